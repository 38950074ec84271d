/*
 * Builds the legend from small tables and keeps three numberings of its entries in step. Value
 * texts and icon controls count from the top down, m_icons and m_iconRects from the bottom up, and
 * kHoverTexts has an order of its own. OnInitDialog measures the icons once they are bound,
 * OnMouseMove tests the stored rectangles, and OnCtlColor applies the colours left by
 * SetLegendColours.
 */
#include "panels/CGraphLegendDialog.h"

#include <algorithm>

#include "panels/PanelResource.h"
#include "platform/ui/CDC.h"
#include "model/CScreenServices.h"

namespace {

// The icons' places, first to last, and the program's bitmap each shows.
constexpr struct {
  int bitmap, y;
} kIcons[CGraphLegendDialog::kEntries] = {{156, 1}, {154, 12}, {160, 23}, {155, 33}, {159, 44}};
constexpr const char* kValueTexts[CGraphLegendDialog::kEntries] = {"Food", "RP", "People", "Scrap", "Diplomacy"};
constexpr int kValueY[CGraphLegendDialog::kEntries] = {1, 12, 23, 33, 45};

std::vector<DialogItem> LegendItems() {
  std::vector<DialogItem> items;
  for (int i = 0; i < CGraphLegendDialog::kEntries; ++i) {
    items.push_back(LText(kValueTexts[i], IDC_PANE_VALUE_FIRST + i, 14, kValueY[i], 36, 8));
  }
  items.push_back(LText("Graphs", IDC_PANE_BOX, 50, 15, 46, 29).Not(WS_VISIBLE));
  for (int i = 0; i < CGraphLegendDialog::kEntries; ++i) {
    const std::string name = "#" + std::to_string(kIcons[i].bitmap);
    // Width and height are 0 because an SS_BITMAP static takes its size from its bitmap; "#156"
    // names the bitmap by resource number.
    items.push_back(Control(name.c_str(), IDC_PANE_PICTURE_FIRST + i, WC_STATIC, SS_BITMAP, 1, kIcons[i].y, 0, 0));
  }
  return items;
}

const bool kGraphLegendRegistered = plat::ui::RegisterDialogTemplate(DialogResource(
    IDD_GRAPH_LEGEND, 0, 0, 97, 59, WS_CHILD | WS_CLIPCHILDREN | DS_SETFONT, "", LegendItems()));

// Hover texts in the order the icons are looked for, by the icon's control.
constexpr struct {
  UINT id;
  const char* text;
} kHoverTexts[] = {{IDC_PANE_PICTURE_FIRST, "Food reserves"},
                   {IDC_PANE_PICTURE_FIRST + 3, "Scrap reserves"},
                   {IDC_PANE_PICTURE_FIRST + 1, "Resource points"},
                   {IDC_PANE_PICTURE_FIRST + 2, "Population"},
                   {IDC_PANE_PICTURE_FIRST + 4, "Diplomacy points"}};

}  // namespace

CGraphLegendDialog::CGraphLegendDialog(CScreenServices* services, CWnd* pParent)
    : CPanelDialog(IDD_GRAPH_LEGEND, pParent), m_services(services) {}

void CGraphLegendDialog::SetLegendColours(const COLORREF colours[], int count) {
  // A count of 7 copies five colours and -1 copies none. With fewer than five, the other entries
  // keep what they had, at first black.
  std::copy_n(colours, std::clamp(count, 0, kEntries), m_colours);
}

void CGraphLegendDialog::DoDataExchange(CDataExchange* pDX) {
  CPanelDialog::DoDataExchange(pDX);
  // i = 0 binds the control at offset 4, i = 4 the one at offset 0; OnMouseMove relies on this
  // reversal.
  for (int i = 0; i < kEntries; ++i) DDX_Control(pDX, IDC_PANE_PICTURE_FIRST + kEntries - 1 - i, m_icons[i]);
}

BOOL CGraphLegendDialog::OnInitDialog() {
  CPanelDialog::OnInitDialog();
  for (int i = 0; i < kEntries; ++i) {
    m_icons[i].GetWindowRect(m_iconRects[i]);
    // Mouse points arrive in client coordinates. The rectangles are taken once, so an icon moved
    // later would still be hit at its old place.
    ScreenToClient(m_iconRects[i]);
  }
  return TRUE;
}

HBRUSH CGraphLegendDialog::OnCtlColor(CDC* pDC, CWnd* pWnd, UINT nCtlColor) {
  HBRUSH brush = CPanelDialog::OnCtlColor(pDC, pWnd, nCtlColor);
  const int entry = pWnd ? pWnd->GetDlgCtrlID() - static_cast<int>(IDC_PANE_VALUE_FIRST) : -1;
  if (nCtlColor == CTLCOLOR_STATIC && entry >= 0 && entry < kEntries) pDC->SetTextColor(m_colours[entry]);
  return brush;
}

void CGraphLegendDialog::OnMouseMove(UINT nFlags, CPoint point) {
  CPanelDialog::OnMouseMove(nFlags, point);
  int hover = -1;
  for (int i = 0; i < kEntries && hover < 0; ++i) {
    // m_icons runs from the last control to the first.
    const int icon = kEntries - 1 - static_cast<int>(kHoverTexts[i].id - IDC_PANE_PICTURE_FIRST);
    if (m_iconRects[icon].PtInRect(point)) hover = i;
  }
  // The status text is written only when the hovered entry changes; moving off an icon clears it
  // once.
  if (hover == m_lastHover) return;
  m_lastHover = hover;
  if (m_services) m_services->SetStatusText(hover >= 0 ? kHoverTexts[hover].text : "", false);
}
