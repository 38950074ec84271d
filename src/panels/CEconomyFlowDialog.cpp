/*
 * Draws a flow chart of seven numbers around a grey box. EconomyItems builds the template from two
 * position tables, numbering the controls in table order, so a control's id leads back to its
 * index. SetValueLook stores the colours by that same index, and OnCtlColor looks them up whenever
 * a field is painted. The box is painted with the background, so the numbers stand on top of it.
 */
#include "panels/CEconomyFlowDialog.h"

#include <algorithm>

#include "panels/PaneDialogs.h"
#include "panels/PanelResource.h"
#include "platform/ui/CDC.h"

namespace {

constexpr COLORREF kLightGrey = RGB(192, 192, 192);
constexpr COLORREF kBoxEdge = RGB(0, 128, 0);

std::vector<DialogItem> EconomyItems() {
  // The values: food grown, food reserve, scrap produced, scrap stock, scrap consumed, points
  // from scrap, points in all. The stocks stand centred in the box.
  const struct {
    // Centred fields are 20 wide from x = 38, so they cover 38 to 58 and stay inside the box,
    // which runs from 37 to 59.
    int x, y;
    bool centred;
  } values[CEconomyFlowDialog::kValues] = {{17, 14, false}, {38, 1, true},   {17, 42, false}, {38, 20, true},
                                            {61, 12, false}, {61, 46, false}, {38, 38, true}};
  // The pictures: farmers, food production, food, miners, scrap, producers, money, scrap
  // conversion, point production, scrap production.
  const struct {
    const char* name;
    int x, y;
  } pictures[CEconomyFlowDialog::kPictures] = {{"1-Fm", 4, 1},   {"2-FP", 4, 12},  {"3-Fd", 43, 9},   {"4-Mn", 4, 29},
                                               {"5-Sc", 43, 28}, {"6-Pr", 84, 0},  {"7-RP", 43, 47},  {"8-SC", 84, 11},
                                               {"9-RPp", 84, 45}, {"10-Sp", 4, 40}};
  std::vector<DialogItem> items;
  for (int i = 0; i < CEconomyFlowDialog::kValues; ++i) {
    const UINT id = IDC_PANE_VALUE_FIRST + i;
    items.push_back(values[i].centred ? CText("0", id, values[i].x, values[i].y, 20, 8)
                                      : LText("0", id, values[i].x, values[i].y, 20, 8));
  }
  for (int i = 0; i < CEconomyFlowDialog::kPictures; ++i) {
    items.push_back(
        LText(pictures[i].name, IDC_PANE_PICTURE_FIRST + i, pictures[i].x, pictures[i].y, 10, 10).Not(WS_VISIBLE));
  }
  // Hidden, like the picture places: only its rectangle is used, by OnInitDialog.
  items.push_back(LText("", IDC_PANE_BOX, 37, 0, 22, 59, WS_BORDER).Not(WS_VISIBLE));
  return items;
}

// WS_VISIBLE is left out, so the window is created hidden and has to be shown separately.
const bool kEconomyFlowRegistered = plat::ui::RegisterDialogTemplate(DialogResource(
    IDD_ECONOMY_FLOW, 0, 0, 97, 59, WS_CHILD | WS_CLIPCHILDREN | DS_SETFONT, "", EconomyItems()));

}  // namespace

CEconomyFlowDialog::CEconomyFlowDialog(CWnd* pParent) : CPanelDialog(IDD_ECONOMY_FLOW, pParent) {}

// Copies both arrays, so the caller's may go afterwards. It does not repaint, so fields already on
// screen keep their look until they are next drawn.
void CEconomyFlowDialog::SetValueLook(const COLORREF colours[kValues], const int highlight[kValues]) {
  std::copy_n(colours, kValues, m_colours);
  std::copy_n(highlight, kValues, m_highlight);
}

BOOL CEconomyFlowDialog::OnInitDialog() {
  CPanelDialog::OnInitDialog();
  // Kept for OnEraseBkgnd, which needs the box in client coordinates at each repaint.
  GetControlPlace(this, IDC_PANE_BOX, m_boxRect);
  return TRUE;
}

HBRUSH CEconomyFlowDialog::OnCtlColor(CDC* pDC, CWnd* pWnd, UINT nCtlColor) {
  HBRUSH brush = CPanelDialog::OnCtlColor(pDC, pWnd, nCtlColor);
  // Turns the control id back into a value index: the first id plus 3 gives 3. Other controls fall
  // outside 0 to 6 and keep the base look.
  const int value = pWnd ? pWnd->GetDlgCtrlID() - static_cast<int>(IDC_PANE_VALUE_FIRST) : -1;
  if (nCtlColor != CTLCOLOR_STATIC || value < 0 || value >= kValues) return brush;
  pDC->SetTextColor(m_colours[value]);
  if (!m_highlight[value]) return brush;
  // The text background and the returned brush must be the same grey, or the digits would stand in
  // a patch of another colour. The stock brush needs no deleting.
  pDC->SetBkColor(kLightGrey);
  return static_cast<HBRUSH>(GetStockObject(LTGRAY_BRUSH));
}

BOOL CEconomyFlowDialog::OnEraseBkgnd(CDC* pDC) {
  CPanelDialog::OnEraseBkgnd(pDC);
  CPen edge(PS_SOLID, 1, kBoxEdge);
  CPen* oldPen = pDC->SelectObject(&edge);
  CBrush* oldBrush = static_cast<CBrush*>(pDC->SelectStockObject(LTGRAY_BRUSH));
  pDC->Rectangle(m_boxRect);
  // The old pen goes back before edge is destroyed at the end of the method, since a pen must not
  // be deleted while a device context holds it.
  pDC->SelectObject(oldPen);
  pDC->SelectObject(oldBrush);
  return TRUE;
}
