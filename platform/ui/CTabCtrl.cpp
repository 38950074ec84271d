/*
 * Keeps a row of tabs, each a text and a parameter, and paints them above a framed area.
 * GetItemRect lays out the row from the text widths, and both TabAt and Paint build on it, so
 * clicks and drawing use the same geometry. Mouse and arrow keys arrive in DefWindowProc and
 * change the selection through Pick, which consults the parent; SetCurSel, inserting and deleting
 * change it without notifying. m_current is -1 exactly when there are no tabs.
 */
#include "platform/ui/CTabCtrl.h"

#include <algorithm>
#include <cstring>

#include "platform/ui/CDC.h"
#include "platform/ui/ControlPaint.h"
#include "platform/ui/DialogNavigation.h"
#include "platform/ui/DialogTemplate.h"

IMPLEMENT_DYNAMIC(CTabCtrl, CWnd)

namespace {

constexpr int kTextPad = 6;    // either side of a tab's text
constexpr int kMinTab = 24;
constexpr int kFirstTab = 2;   // from the control's left edge
constexpr int kRaise = 2;      // the selected tab stands this much higher and wider
constexpr int kMargin = 4;     // between the frame's outside and the display area

}  // namespace

BOOL CTabCtrl::Create(DWORD dwStyle, const RECT& rect, CWnd* pParentWnd, UINT nID) {
  plat::ui::RegisterControlClasses();
  return CreateEx(0, WC_TABCONTROL, "", dwStyle | WS_CHILD, rect, pParentWnd, nID);
}

BOOL CTabCtrl::GetItem(int nItem, TCITEM* pItem) const {
  if (!pItem || nItem < 0 || nItem >= GetItemCount()) return FALSE;
  const Tab& tab = m_tabs[static_cast<std::size_t>(nItem)];
  // The caller supplies the buffer. Longer text is cut to leave room for the terminator: with
  // cchTextMax 8, a text of 10 characters yields 7 and a NUL.
  if ((pItem->mask & TCIF_TEXT) && pItem->pszText && pItem->cchTextMax > 0) {
    const std::size_t n = std::min(tab.text.size(), static_cast<std::size_t>(pItem->cchTextMax - 1));
    std::memcpy(pItem->pszText, tab.text.data(), n);
    pItem->pszText[n] = '\0';
  }
  if (pItem->mask & TCIF_PARAM) pItem->lParam = tab.param;
  return TRUE;
}

BOOL CTabCtrl::SetItem(int nItem, TCITEM* pItem) {
  if (!pItem || nItem < 0 || nItem >= GetItemCount()) return FALSE;
  Tab& tab = m_tabs[static_cast<std::size_t>(nItem)];
  // Fields outside the mask keep their values; a null text under TCIF_TEXT empties the label.
  if (pItem->mask & TCIF_TEXT) tab.text = pItem->pszText ? pItem->pszText : "";
  if (pItem->mask & TCIF_PARAM) tab.param = pItem->lParam;
  Invalidate();
  return TRUE;
}

BOOL CTabCtrl::InsertItem(int nItem, TCITEM* pItem) {
  if (!pItem || nItem < 0) return FALSE;
  // An index past the end appends.
  nItem = std::min(nItem, GetItemCount());
  m_tabs.insert(m_tabs.begin() + nItem, Tab{});
  // The selection follows its tab: with tab 1 current, inserting at 0 makes it 2. The first tab
  // put into an empty control becomes current.
  if (m_current >= nItem) ++m_current;
  if (m_current < 0) m_current = 0;
  // Must follow the insertion, because SetItem rejects an index that does not exist yet. It also
  // requests the repaint.
  SetItem(nItem, pItem);
  return TRUE;
}

BOOL CTabCtrl::InsertItem(int nItem, LPCTSTR lpszItem) {
  TCITEM item{TCIF_TEXT, 0, 0, const_cast<LPTSTR>(lpszItem), 0, -1, 0};
  return InsertItem(nItem, &item);
}

BOOL CTabCtrl::DeleteItem(int nItem) {
  if (nItem < 0 || nItem >= GetItemCount()) return FALSE;
  m_tabs.erase(m_tabs.begin() + nItem);
  // Runs after the erase, so the count is already the new one. With three tabs and 2 current,
  // deleting 0 moves the index to 1 (same tab), and deleting 2 also gives 1 (the left neighbour).
  // Deleting a current tab that has a right neighbour selects that neighbour; deleting the sole
  // tab gives -1.
  if (m_current > nItem || m_current >= GetItemCount()) --m_current;
  Invalidate();
  return TRUE;
}

BOOL CTabCtrl::DeleteAllItems() {
  m_tabs.clear();
  m_current = -1;
  Invalidate();
  return TRUE;
}

int CTabCtrl::SetCurSel(int nItem) {
  // A control with tabs has a selection, so -1 can only mean that the index was refused.
  if (nItem < 0 || nItem >= GetItemCount()) return -1;
  const int old = m_current;
  m_current = nItem;
  Invalidate();
  return old;
}

int CTabCtrl::TabHeight() const { return plat::ui::ControlFont(this).Metrics().height + 6; }

BOOL CTabCtrl::GetItemRect(int nItem, LPRECT lpRect) const {
  if (!lpRect || nItem < 0 || nItem >= GetItemCount()) return FALSE;
  const gfx::Font& font = plat::ui::ControlFont(this);
  // Tabs sit edge to edge, so a position is the sum of the widths before it. Text widths of 30 and
  // 5 give tabs at 2..44 and 44..68, the second held at kMinTab. The top starts at kRaise to leave
  // room for the selected tab to grow upwards.
  int x = kFirstTab;
  for (int i = 0; i <= nItem; ++i) {
    const std::string& text = m_tabs[static_cast<std::size_t>(i)].text;
    const int width = std::max(kMinTab, plat::ui::TextWidth(font, text.c_str(), static_cast<int>(text.size())) + 2 * kTextPad);
    if (i == nItem) *lpRect = CRect(x, kRaise, x + width, TabHeight());
    x += width;
  }
  return TRUE;
}

void CTabCtrl::AdjustRect(BOOL bLarger, LPRECT lpRect) const {
  if (!lpRect) return;
  // With a tab height of 20, a control of (0, 0, 200, 100) has the display area (4, 24, 196, 96);
  // bLarger applies the same offsets in reverse.
  const int top = TabHeight() + kMargin;
  if (bLarger) {
    *lpRect = CRect(lpRect->left - kMargin, lpRect->top - top, lpRect->right + kMargin, lpRect->bottom + kMargin);
  } else {
    *lpRect = CRect(lpRect->left + kMargin, lpRect->top + top, lpRect->right - kMargin, lpRect->bottom - kMargin);
  }
}

int CTabCtrl::TabAt(CPoint p) const {
  for (int i = 0; i < GetItemCount(); ++i) {
    CRect r;
    GetItemRect(i, r);
    // Grown as in Paint, so a click on the raised edge of the selected tab counts as on it.
    if (i == m_current) r.InflateRect(kRaise, kRaise);
    if (r.PtInRect(p)) return i;
  }
  return -1;
}

bool CTabCtrl::Pick(int index) {
  // The range check lets the arrow keys pass m_current - 1 or + 1 unchecked; at either end nothing
  // happens. Picking the current tab again notifies nobody.
  if (index < 0 || index >= GetItemCount() || index == m_current) return false;
  NMHDR header{};
  // The parent's handler may destroy this control, so the window is checked before any member is
  // touched again. During this call GetCurSel still answers the old tab.
  if (plat::ui::NotifyParent(this, header, TCN_SELCHANGING) != 0 || !::IsWindow(this)) return false;
  m_current = index;
  Invalidate();
  // Sent after m_current changes so that the handler reads the new tab. No member is used
  // afterwards, as this handler too may destroy the control.
  plat::ui::NotifyParent(this, header, TCN_SELCHANGE);
  return true;
}

void CTabCtrl::Paint() {
  CPaintDC dc(this);
  CRect client;
  GetClientRect(client);
  // The strip beside the tabs shows the dialog's background.
  CWnd* parent = GetParent();
  HBRUSH brush = parent ? reinterpret_cast<HBRUSH>(parent->SendMessage(WM_CTLCOLORDLG, reinterpret_cast<WPARAM>(dc.m_hDC),
                                                                       reinterpret_cast<LPARAM>(parent)))
                        : nullptr;
  // Reached with no parent, or when the parent's answer is null.
  if (!brush) brush = GetSysColorBrush(COLOR_BTNFACE);
  plat::ui::FillWithBrush(dc, CRect(client.left, client.top, client.right, TabHeight()), brush);
  const CRect frame(client.left, TabHeight(), client.right, client.bottom);
  dc.FillSolidRect(frame, GetSysColor(COLOR_BTNFACE));
  plat::ui::DrawButtonEdge(dc, frame);
  dc.SelectObject(CFont::FromHandle(plat::ui::ControlFontHandle(this)));
  dc.SetBkMode(TRANSPARENT);
  dc.SetTextColor(GetSysColor(COLOR_BTNTEXT));
  const COLORREF light = GetSysColor(COLOR_BTNHIGHLIGHT), dark = GetSysColor(COLOR_3DDKSHADOW),
                 shadow = GetSysColor(COLOR_BTNSHADOW), face = GetSysColor(COLOR_BTNFACE);
  // Back to front: the selected tab last, over its neighbours and the frame's top line.
  std::vector<int> order;
  for (int i = 0; i < GetItemCount(); ++i) {
    if (i != m_current) order.push_back(i);
  }
  if (m_current >= 0) order.push_back(m_current);
  for (int i : order) {
    CRect r;
    GetItemRect(i, r);
    const bool selected = i == m_current;
    if (selected) r.InflateRect(kRaise, kRaise);
    // The extra row joins the selected tab to the display area. With a tab height of 20 its
    // rectangle grows from 2..20 to 0..22, and the fill also covers row 22, hiding the frame's top
    // edge below the tab.
    dc.FillSolidRect(r.left, r.top, r.Width(), r.Height() + (selected ? 1 : 0), face);
    dc.FillSolidRect(r.left, r.top + 2, 1, r.Height() - 2 + (selected ? 1 : 0), light);  // left
    dc.FillSolidRect(r.left + 1, r.top + 1, 1, 1, light);                                 // corner
    dc.FillSolidRect(r.left + 2, r.top, r.Width() - 4, 1, light);                         // top
    dc.FillSolidRect(r.right - 2, r.top + 1, 1, 1, dark);                                 // corner
    dc.FillSolidRect(r.right - 1, r.top + 2, 1, r.Height() - 2, dark);                    // right
    dc.FillSolidRect(r.right - 2, r.top + 2, 1, r.Height() - 2, shadow);
    CRect text = r;
    const std::string& label = m_tabs[static_cast<std::size_t>(i)].text;
    dc.DrawText(label.c_str(), static_cast<int>(label.size()), text, DT_CENTER | DT_VCENTER | DT_SINGLELINE);
    if (selected && GetFocus() == this) {
      CRect dots = r;
      dots.DeflateRect(3, 3);
      plat::ui::DrawFocusDots(dc, dots);
    }
  }
}

LRESULT CTabCtrl::DefWindowProc(UINT message, WPARAM wParam, LPARAM lParam) {
  LRESULT result = 0;
  if (plat::ui::HandleCommonMessage(this, message, wParam, lParam, [this] { Paint(); }, &result)) return result;
  switch (message) {
    case WM_SETFOCUS:
    case WM_KILLFOCUS:
      // The focus dots in Paint depend on who has the focus.
      Invalidate();
      return 0;
    case WM_GETDLGCODE:
      // Keeps dialog navigation from using the arrow keys to move the focus, so they arrive as
      // WM_KEYDOWN.
      return DLGC_WANTARROWS;
    case WM_LBUTTONDOWN: {
      const int tab = TabAt(CPoint(GET_X_LPARAM(lParam), GET_Y_LPARAM(lParam)));
      if (tab < 0) return 0;
      if (!(GetStyle() & TCS_FOCUSNEVER)) SetFocus();
      // Moving the focus runs other windows' handlers, which may have destroyed this control. Pick
      // checks the index again in case tabs were removed.
      if (::IsWindow(this)) Pick(tab);
      return 0;
    }
    case WM_KEYDOWN:
      if (wParam == VK_LEFT) Pick(m_current - 1);
      if (wParam == VK_RIGHT) Pick(m_current + 1);
      return 0;
    default:
      return CWnd::DefWindowProc(message, wParam, lParam);
  }
}
