#pragma once
// Where the game screen shows panels, at its 640 x 480 in the dialog font (base units 6 x 13),
// for tests that open a panel in a pane of the same size without the screen; the screen's own
// tests hold the screen to these figures.
#include <algorithm>
#include <climits>

#include "platform/ui/CRect.h"

namespace dmtest {

constexpr int kBaseUnitX = 6;
constexpr int kBaseUnitY = 13;
constexpr int kPaneFrame = 5;  // a framed pane's border, inside which its panel lies

constexpr int kLeftColumnWidth = 170;
constexpr int kCaptionHeight = 19;
constexpr int kBottomRowHeight = kBaseUnitY + 2 * kPaneFrame;
// The cell view's whole rectangle: the dialog pane of a notice takes its lower part.
constexpr int kViewWidth = 640 - kLeftColumnWidth;
constexpr int kViewHeight = 480 - kCaptionHeight - 2 * kBottomRowHeight;

// The dialog pane of a notice whose panel is `units` vertical dialog units high (INT_MAX: the
// whole view).
constexpr int NoticePaneHeight(int units) {
  return units == INT_MAX ? kViewHeight : std::min(kViewHeight, units * kBaseUnitY / 8 + 2 * kPaneFrame + 10);
}

// The client area of the floating messages window, all of it the side pane (no frame).
constexpr int kMessagesPaneWidth = 346;
constexpr int kMessagesPaneHeight = 197;

// A cell sub-pane: beside the cell panel's tab buttons, as high as the cell panel.
inline const CSize kCellSubPane(147, 87);
// The place beside the top panel's buttons where the graph legend or the economy flow shows.
inline const CSize kTopPanelBeside(147, 97);

}  // namespace dmtest
