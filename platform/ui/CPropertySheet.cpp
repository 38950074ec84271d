/*
 * Lays out a tab control with the pages over it and switches between them. Create sizes the sheet
 * from the page templates and then activates the start page; other pages get their windows when
 * they are first activated. A change of page asks the old page's OnKillActive and then runs
 * Activate for the new one: SetActivePage does both in one call, a click does them in two steps,
 * one per tab notification. Both paths share m_active, which is -1 until the first activation.
 */
#include "platform/ui/CPropertySheet.h"

#include <algorithm>

#include "platform/ui/CDialog.h"
#include "platform/ui/Cursors.h"
#include "platform/ui/DialogNavigation.h"
#include "platform/ui/NonClient.h"
#include "platform/ui/WindowClass.h"

IMPLEMENT_DYNAMIC(CPropertySheet, CWnd)

CPropertySheet::CPropertySheet() = default;

CPropertySheet::CPropertySheet(UINT nIDCaption, CWnd* pParentWnd, UINT iSelectPage)
    : m_pParentWnd(pParentWnd), m_startPage(iSelectPage) {
  m_caption.LoadString(nIDCaption);
}

CPropertySheet::CPropertySheet(LPCTSTR pszCaption, CWnd* pParentWnd, UINT iSelectPage)
    : m_caption(pszCaption), m_pParentWnd(pParentWnd), m_startPage(iSelectPage) {}

CPropertySheet::~CPropertySheet() {
  // Done here, while m_tab and the page list still exist, because members are destroyed after this
  // body.
  if (m_hWnd) DestroyWindow();
}

void CPropertySheet::AddPage(CPropertyPage* pPage) {
  if (!pPage) return;
  pPage->m_sheet = this;
  m_pages.push_back(pPage);
  if (m_hWnd) m_tab.InsertItem(GetPageCount() - 1, pPage->TabText());
}

BOOL CPropertySheet::Create(CWnd* pParentWnd, DWORD dwStyle, DWORD dwExStyle) {
  // A static initialised by a lambda, so the class is registered once however many sheets are
  // made.
  static const bool registered = [] {
    const WNDCLASS sheet{0, nullptr, LoadCursor(nullptr, IDC_ARROW), nullptr, kPropertySheetClass};
    return AfxRegisterClass(&sheet) != FALSE;
  }();
  (void)registered;
  if (pParentWnd) m_pParentWnd = pParentWnd;
  if (dwStyle == static_cast<DWORD>(-1)) dwStyle = WS_POPUP | WS_CAPTION | WS_SYSMENU | DS_MODALFRAME | WS_VISIBLE;
  // The font and the display area come from the pages' templates.
  CFont* font = nullptr;
  CSize largest;
  for (CPropertyPage* page : m_pages) {
    const DialogTemplate* t = plat::ui::FindDialogTemplate(page->TemplateId());
    if (t && !font) font = plat::ui::TemplateFont(*t);
    const CSize size = page->TemplateSize();
    // Width and height are maximised separately: pages of 200x100 and 150x180 give 200x180, which
    // is neither page's own size.
    largest = CSize(std::max(largest.cx, size.cx), std::max(largest.cy, size.cy));
  }
  if (dwStyle & DS_MODALFRAME) dwExStyle |= WS_EX_DLGMODALFRAME;
  // The window starts hidden and with no size; WS_VISIBLE is honoured at the end, once the layout
  // and the first page are in place.
  if (!CreateEx(dwExStyle | WS_EX_CONTROLPARENT, kPropertySheetClass, m_caption, dwStyle & ~WS_VISIBLE,
                CRect(0, 0, 0, 0), m_pParentWnd, 0)) {
    return FALSE;
  }
  if (font) SetFont(font, FALSE);
  if (!m_tab.Create(WS_CHILD | WS_VISIBLE | WS_TABSTOP | WS_CLIPSIBLINGS, CRect(0, 0, 0, 0), this,
                    AFX_IDC_TAB_CONTROL)) {
    DestroyWindow();
    return FALSE;
  }
  if (font) m_tab.SetFont(font, FALSE);
  for (int i = 0; i < GetPageCount(); ++i) m_tab.InsertItem(i, m_pages[static_cast<std::size_t>(i)]->TabText());
  CRect tab(0, 0, largest.cx, largest.cy);
  // Turns the display area into the tab control's outer rectangle, which reaches past the origin
  // for the tabs and borders, so it is then moved back to 0,0. The opposite call below finds where
  // the display area ended up.
  m_tab.AdjustRect(TRUE, tab);
  tab.OffsetRect(-tab.left, -tab.top);
  m_tab.MoveWindow(tab, FALSE);
  m_display = tab;
  m_tab.AdjustRect(FALSE, m_display);
  // Measures the frame on a trial window of 1000x1000. If its client area is 994 wide, the frame
  // takes 6, and a tab control 300 wide needs a sheet of 306.
  const CRect inside = plat::ui::NonClient::ClientArea(GetStyle(), GetExStyle(), 1000, 1000);
  SetWindowPos(nullptr, 0, 0, tab.Width() + 1000 - inside.Width(), tab.Height() + 1000 - inside.Height(),
               SWP_NOMOVE | SWP_NOZORDER | SWP_NOACTIVATE);
  if (!(dwStyle & WS_CHILD)) CenterWindow();
  // A start page past the end becomes the last one. With no pages the index is -1, Activate
  // refuses it and the sheet stays empty.
  Activate(std::min<int>(static_cast<int>(m_startPage), GetPageCount() - 1));
  if (dwStyle & WS_VISIBLE) ShowWindow((dwStyle & WS_CHILD) ? SW_SHOWNA : SW_SHOW);
  // Page code has run by now and may have destroyed the sheet, so the window is checked again.
  return ::IsWindow(this);
}

CPropertyPage* CPropertySheet::GetPage(int nPage) const {
  return nPage >= 0 && nPage < GetPageCount() ? m_pages[static_cast<std::size_t>(nPage)] : nullptr;
}

CPropertyPage* CPropertySheet::GetActivePage() const { return GetPage(GetActiveIndex()); }

int CPropertySheet::GetPageIndex(CPropertyPage* pPage) const {
  const auto it = std::find(m_pages.begin(), m_pages.end(), pPage);
  return it == m_pages.end() ? -1 : static_cast<int>(it - m_pages.begin());
}

BOOL CPropertySheet::SetActivePage(int nPage) {
  if (!GetPage(nPage)) return FALSE;
  if (!m_hWnd) {
    m_startPage = static_cast<UINT>(nPage);
    return TRUE;
  }
  if (nPage == m_active) return TRUE;
  // A page whose window was never made has no controls to validate and is left without asking.
  if (CPropertyPage* old = GetActivePage(); old && old->m_hWnd && !old->OnKillActive()) return FALSE;
  return Activate(nPage);
}

BOOL CPropertySheet::SetActivePage(CPropertyPage* pPage) { return SetActivePage(GetPageIndex(pPage)); }

BOOL CPropertySheet::MakePageWindow(CPropertyPage* page) {
  if (page->m_hWnd) return TRUE;
  if (!page->CreatePage(this, m_display)) return FALSE;
  // Pages lie over the tab control, which the sheet keeps below them.
  m_tab.SetWindowPos(&CWnd::wndBottom, 0, 0, 0, 0, SWP_NOMOVE | SWP_NOSIZE | SWP_NOACTIVATE);
  return TRUE;
}

BOOL CPropertySheet::Activate(int index) {
  CPropertyPage* page = GetPage(index);
  if (!page || !MakePageWindow(page)) return FALSE;
  CPropertyPage* old = GetActivePage();
  const int before = m_active;
  // Set before OnSetActive so that the page already finds itself active when it asks the sheet; a
  // refusal puts the old index back.
  m_active = index;
  if (!page->OnSetActive() || !::IsWindow(this)) {
    m_active = before;
    // After a click the tab control has already moved to the new tab, so its selection must be
    // returned too.
    if (::IsWindow(this)) m_tab.SetCurSel(before);
    return FALSE;
  }
  m_tab.SetCurSel(index);
  // The old page is hidden only once the new one has accepted, so a refusal leaves it on show.
  if (old && old != page && ::IsWindow(old)) old->ShowWindow(SW_HIDE);
  if (::IsWindow(page)) page->ShowWindow(SW_SHOWNA);
  return TRUE;
}

BOOL CPropertySheet::OnNotify(WPARAM wParam, LPARAM lParam, LRESULT* pResult) {
  const auto* header = reinterpret_cast<const NMHDR*>(lParam);
  if (!header || header->hwndFrom != &m_tab) return CWnd::OnNotify(wParam, lParam, pResult);
  // A TRUE result stops the tab control from changing its selection. OnKillActive is asked here
  // and not again on TCN_SELCHANGE.
  if (header->code == TCN_SELCHANGING) {
    CPropertyPage* old = GetActivePage();
    *pResult = old && old->m_hWnd && !old->OnKillActive() ? TRUE : FALSE;
    return TRUE;
  }
  if (header->code == TCN_SELCHANGE) {
    Activate(m_tab.GetCurSel());
    *pResult = 0;
    return TRUE;
  }
  return CWnd::OnNotify(wParam, lParam, pResult);
}

BOOL CPropertySheet::PreTranslateMessage(MSG* pMsg) {
  if (!m_hWnd || !pMsg) return FALSE;
  // Only these key messages are offered to the dialog navigation; others go on to normal dispatch.
  if (pMsg->message != WM_KEYDOWN && pMsg->message != WM_KEYUP && pMsg->message != WM_CHAR) return FALSE;
  return plat::ui::HandleDialogKey(this, pMsg) ? TRUE : FALSE;
}

LRESULT CPropertySheet::DefWindowProc(UINT message, WPARAM wParam, LPARAM lParam) {
  if (message == WM_ERASEBKGND) return plat::ui::EraseDialogBackground(this, reinterpret_cast<HDC>(wParam));
  return CWnd::DefWindowProc(message, wParam, lParam);
}
