#pragma once
// Pictures of the game screen's skin: command strips, tabs, the clock button, scroll arrows, the
// busy animation, background tiles, frames, goods icons and the advice, profession and item
// pictures.
#include <array>
#include <string>
#include <vector>

#include "assets/art/Canvas.h"
#include "assets/art/Icons.h"
#include "assets/art/Palette.h"

namespace art {

// What one command button shows.
struct ButtonFace {
  Icon icon;
  const char* label;  // empty for an icon alone
};

// A strip of buttons `cellWidth` x `cellHeight`, side by side, in three rows: normal,
// highlighted, pressed.
Canvas DrawButtonStrip(const std::vector<ButtonFace>& faces, int cellWidth, int cellHeight);
// A strip of narrow vertical tabs with stacked lettering, in the same three rows.
Canvas DrawTabStrip(const std::vector<const char*>& labels, int cellWidth, int cellHeight);
// The direction pad: go-to, eight arrows and the locator map, 16 x 16 each, three rows.
Canvas DrawDirectionStrip();
// Pause and resume, 20 x 20 each, three rows.
Canvas DrawClockButtons();
// A 7 x 7 scroll arrow: state 0 normal, 1 pressed, 2 highlighted.
Canvas DrawScrollArrow(bool up, int state);
Canvas DrawBusyTiles();
Canvas DrawClayTile();
Canvas DrawBrownTile();

enum class FrameTheme { Pane, Cell, Msg };
// Left, top, right, bottom borders, then the left-top, right-top, right-bottom and left-bottom
// corners.
std::array<Canvas, 8> DrawFrameSet(FrameTheme theme);

// A goods or event icon of 16 x 16 on `background`; with a badge a small second icon sits in the
// lower right corner.
Canvas DrawSmallIcon(Icon icon, std::uint8_t background);
Canvas DrawBadgedIcon(Icon icon, Icon badge);
// A 48 x 40 advice plate in a ramp's colours with a symbol.
Canvas DrawAdvicePlate(Ramp plate, Icon symbol);
// A 32 x 32 tile in a ramp's colours with a symbol, or with letters when `letters` is set.
Canvas DrawCard(Ramp ramp, Icon symbol, const char* letters = nullptr);
// A symbol alone, 32 x 32, on the key.
Canvas DrawLargeIcon(Icon symbol);

}  // namespace art
