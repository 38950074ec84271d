#pragma once
// The tab control: a row of tabs over a framed display area. A click on a tab (or the arrow
// keys while it has the focus) asks the parent with TCN_SELCHANGING (a nonzero answer keeps
// the current tab), selects it and tells TCN_SELCHANGE; SetCurSel by the program tells
// nothing.
#include <string>
#include <vector>

#include "platform/ui/CWnd.h"

constexpr DWORD TCS_FOCUSNEVER = 0x8000;

constexpr UINT TCIF_TEXT = 0x0001;
constexpr UINT TCIF_IMAGE = 0x0002;
constexpr UINT TCIF_PARAM = 0x0008;

constexpr UINT TCN_FIRST = 0u - 550u;
constexpr UINT TCN_SELCHANGE = TCN_FIRST - 1;
constexpr UINT TCN_SELCHANGING = TCN_FIRST - 2;

struct TCITEM {
  UINT mask;
  DWORD dwState;
  DWORD dwStateMask;
  LPTSTR pszText;
  int cchTextMax;
  int iImage;
  LPARAM lParam;
};
using TC_ITEM = TCITEM;

class CTabCtrl : public CWnd {
  DECLARE_DYNAMIC(CTabCtrl)

 public:
  CTabCtrl() = default;
  BOOL Create(DWORD dwStyle, const RECT& rect, CWnd* pParentWnd, UINT nID);

  int GetItemCount() const { return static_cast<int>(m_tabs.size()); }
  BOOL GetItem(int nItem, TCITEM* pTabCtrlItem) const;
  BOOL SetItem(int nItem, TCITEM* pTabCtrlItem);
  BOOL InsertItem(int nItem, TCITEM* pTabCtrlItem);
  BOOL InsertItem(int nItem, LPCTSTR lpszItem);
  BOOL DeleteItem(int nItem);
  BOOL DeleteAllItems();
  int GetCurSel() const { return m_current; }
  int SetCurSel(int nItem);
  BOOL GetItemRect(int nItem, LPRECT lpRect) const;
  int GetRowCount() const { return 1; }
  // bLarger: the control's rectangle for a display area; otherwise the display area inside a
  // control's rectangle.
  void AdjustRect(BOOL bLarger, LPRECT lpRect) const;

  LRESULT DefWindowProc(UINT message, WPARAM wParam, LPARAM lParam) override;

 private:
  using CWnd::Create;  // named so it is not hidden; callers use the Create above
  struct Tab {
    std::string text;
    LPARAM param = 0;
  };

  int TabHeight() const;
  int TabAt(CPoint p) const;
  // The player picks a tab; answers whether it changed.
  bool Pick(int index);
  void Paint();

  std::vector<Tab> m_tabs;
  int m_current = -1;
};
