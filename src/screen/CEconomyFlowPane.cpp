/*
 * Opens a dialog, places pictures in it and writes shortened numbers into its value fields. Create
 * must come first: without a live dialog the calls that fill, move or show the pane do nothing. A
 * value's index picks its colour, highlight, number form and control id, so the tables and the
 * resource ids must keep the same order.
 */
#include "screen/CEconomyFlowPane.h"

#include <cstdio>
#include <cstdlib>
#include <memory>

#include "panels/CEconomyFlowDialog.h"
#include "panels/PaneDialogs.h"
#include "panels/PanelResource.h"

namespace {

// Each value's text colour, whether it is shown in full up to 999,999, and whether it stands on
// the light grey of the stocks' box.
constexpr COLORREF kColours[CEconomyFlowPane::kValues] = {
    PALETTERGB(255, 0, 0),   PALETTERGB(255, 0, 0),     PALETTERGB(0, 255, 0),    PALETTERGB(0, 128, 0),
    PALETTERGB(0, 255, 0),   PALETTERGB(255, 255, 255), PALETTERGB(255, 255, 255)};
constexpr bool kFullNumber[CEconomyFlowPane::kValues] = {true, false, true, false, true, true, false};
constexpr int kHighlight[CEconomyFlowPane::kValues] = {0, 1, 0, 1, 0, 0, 1};

}  // namespace

CEconomyFlowPane::CEconomyFlowPane() = default;

CEconomyFlowPane::~CEconomyFlowPane() {
  // The pictures are children of the dialog, which deletes itself with its window.
  for (CPictureWnd& picture : m_pictures) {
    if (picture.m_hWnd) picture.DestroyWindow();
  }
}

CEconomyFlowDialog* CEconomyFlowPane::GetDialog() {
  if (m_dialog && !IsWindow(m_dialog)) m_dialog = nullptr;
  return m_dialog;
}

void CEconomyFlowPane::Create(CWnd* parent, CImage* const pictures[kPictures], int) {
  auto dialog = std::make_unique<CEconomyFlowDialog>(parent);
  dialog->SetValueLook(kColours, kHighlight);
  m_dialog = OpenInPane(std::move(dialog), parent);
  if (!m_dialog) return;
  for (int i = 0; i < kPictures; ++i) {
    CRect place;
    // A picture with no place in the dialog, or whose window cannot be made, is skipped and the
    // others still appear.
    if (!GetControlPlace(m_dialog, IDC_PANE_PICTURE_FIRST + i, place) || !m_pictures[i].Create(m_dialog)) continue;
    m_pictures[i].MoveWindow(place);
    m_pictures[i].DrawImageInWindow(pictures ? pictures[i] : nullptr, FALSE);
  }
}

void CEconomyFlowPane::SetValues(const int values[], int count) {
  CLockScope lock(m_lock);
  CEconomyFlowDialog* dialog = GetDialog();
  if (!dialog) return;
  // Values beyond kValues are ignored; with fewer, the remaining fields keep their old text.
  for (int i = 0; i < count && i < kValues; ++i) {
    dialog->SetDlgItemText(IDC_PANE_VALUE_FIRST + i, FormatValue(values[i], kFullNumber[i]));
  }
}

void CEconomyFlowPane::Clear() {
  CLockScope lock(m_lock);
  CEconomyFlowDialog* dialog = GetDialog();
  if (!dialog) return;
  for (int i = 0; i < kValues; ++i) dialog->SetDlgItemText(IDC_PANE_VALUE_FIRST + i, "");
}

void CEconomyFlowPane::SetPosition(int x, int y) {
  if (CEconomyFlowDialog* dialog = GetDialog()) {
    // SWP_NOSIZE makes the two zeros for width and height count for nothing.
    dialog->SetWindowPos(nullptr, x, y, 0, 0, SWP_NOSIZE | SWP_NOZORDER | SWP_NOACTIVATE);
  }
}

void CEconomyFlowPane::ShowPane(bool show) {
  if (CEconomyFlowDialog* dialog = GetDialog()) dialog->ShowWindow(show ? SW_SHOWNORMAL : SW_HIDE);
}

CString CEconomyFlowPane::FormatValue(int value, bool full) {
  // The division comes before the scaling, so a shown value is never above the true one.
  const long long n = std::llabs(static_cast<long long>(value));
  char text[32];
  // A full value of 123456 is printed as it is, while one not marked full becomes "123K". Above
  // 999,999 both kinds are shortened.
  if ((full && n <= 999999) || n <= 999) {
    std::snprintf(text, sizeof text, "%d", value);
  } else if (n <= 9999) {
    // The whole-number division drops the digits not shown, so that printf cannot round them up:
    // 1239 becomes 123 and then "1.23K".
    std::snprintf(text, sizeof text, "%.2fK", (value / 10) * 0.01);
  } else if (n <= 99999) {
    std::snprintf(text, sizeof text, "%.1fK", (value / 100) * 0.1);
  } else if (n <= 999999) {
    std::snprintf(text, sizeof text, "%dK", value / 1000);
  } else if (n <= 9999999) {
    std::snprintf(text, sizeof text, "%.2fM", (value / 10000) * 0.01);
  } else if (n <= 99999999) {
    // Each range keeps about three digits: 12,345,678 becomes 123 and then "12.3M".
    std::snprintf(text, sizeof text, "%.1fM", (value / 100000) * 0.1);
  } else if (n <= 999999999) {
    std::snprintf(text, sizeof text, "%dM", value / 1000000);
  } else {
    // The last range needs no upper limit: the largest int, 2,147,483,647, gives 214 and then
    // "2.14B".
    std::snprintf(text, sizeof text, "%.2fB", (value / 10000000) * 0.01);
  }
  return CString(text);
}
