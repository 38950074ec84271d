#pragma once
// The property sheet: a tab control with a tab per page and the active page over its display
// area. Made with Create as a child window (WS_CHILD; no buttons of its own) or as a popup;
// its size is the tab control's, whose display area fits the largest page. A click on a tab
// leaves the active page (OnKillActive, which may refuse) and shows the page of the tab
// (OnSetActive; the page's window is made the first time). Keys work across the tab control
// and the active page's controls as in a dialog.
#include <vector>

#include "platform/ui/CPropertyPage.h"
#include "platform/ui/CTabCtrl.h"
#include "platform/ui/CWnd.h"

// The sheet's tab control.
constexpr UINT AFX_IDC_TAB_CONTROL = 0x3020;
// The window class of sheets.
constexpr const char* kPropertySheetClass = "DmPropertySheet";

class CPropertySheet : public CWnd {
  DECLARE_DYNAMIC(CPropertySheet)

 public:
  CPropertySheet();
  explicit CPropertySheet(UINT nIDCaption, CWnd* pParentWnd = nullptr, UINT iSelectPage = 0);
  explicit CPropertySheet(LPCTSTR pszCaption, CWnd* pParentWnd = nullptr, UINT iSelectPage = 0);
  ~CPropertySheet() override;

  // The page is not owned. Pages are added before the sheet is made.
  void AddPage(CPropertyPage* pPage);
  // dwStyle -1: a popup with a caption.
  virtual BOOL Create(CWnd* pParentWnd = nullptr, DWORD dwStyle = static_cast<DWORD>(-1), DWORD dwExStyle = 0);

  int GetPageCount() const { return static_cast<int>(m_pages.size()); }
  CPropertyPage* GetPage(int nPage) const;
  CPropertyPage* GetActivePage() const;
  // Before the sheet is made: the page it will start on.
  int GetActiveIndex() const { return m_hWnd ? m_active : static_cast<int>(m_startPage); }
  int GetPageIndex(CPropertyPage* pPage) const;
  // Leaves the active page and shows another; FALSE when either refuses.
  BOOL SetActivePage(int nPage);
  BOOL SetActivePage(CPropertyPage* pPage);
  CTabCtrl* GetTabControl() const { return const_cast<CTabCtrl*>(&m_tab); }

  BOOL PreTranslateMessage(MSG* pMsg) override;
  BOOL OnNotify(WPARAM wParam, LPARAM lParam, LRESULT* pResult) override;
  LRESULT DefWindowProc(UINT message, WPARAM wParam, LPARAM lParam) override;

 private:
  using CWnd::Create;  // named so it is not hidden; callers use the Create above
  friend class CPropertyPage;
  BOOL MakePageWindow(CPropertyPage* page);
  // Shows page `index` after the one before was left.
  BOOL Activate(int index);

  std::vector<CPropertyPage*> m_pages;
  CTabCtrl m_tab;
  CString m_caption;
  CWnd* m_pParentWnd = nullptr;
  UINT m_startPage = 0;
  int m_active = -1;
  CRect m_display;  // the pages' place, in the sheet's client coordinates
};
