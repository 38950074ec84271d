#pragma once
// The list view in report view: rows of texts in columns of pixel widths under an optional
// header (LVS_NOCOLUMNHEADER hides it), each row with a picture of a small-icon image list, a
// value and a state (selected, focused). One row (LVS_SINGLESEL) or several may be selected;
// LVS_SHOWSELALWAYS keeps the selection shown without the focus. Colours are the control's own
// (SetBkColor, SetTextColor, SetTextBkColor). Scroll bars come when rows or columns do not fit.
//
// LVN_ITEMCHANGED reaches the parent after every change of a row: of its state (by the player
// or the program), with LVIF_STATE in uChanged and the old and new state, and of its texts or
// picture, with LVIF_TEXT or LVIF_IMAGE and no LVIF_STATE.
#include <memory>
#include <string>
#include <vector>

#include "platform/ui/CImageList.h"
#include "platform/ui/CWnd.h"
#include "platform/ui/ScrollBar.h"

constexpr DWORD LVS_ICON = 0x0000;
constexpr DWORD LVS_REPORT = 0x0001;
constexpr DWORD LVS_SMALLICON = 0x0002;
constexpr DWORD LVS_LIST = 0x0003;
constexpr DWORD LVS_TYPEMASK = 0x0003;
constexpr DWORD LVS_SINGLESEL = 0x0004;
constexpr DWORD LVS_SHOWSELALWAYS = 0x0008;
constexpr DWORD LVS_SHAREIMAGELISTS = 0x0040;
constexpr DWORD LVS_NOSCROLL = 0x2000;
constexpr DWORD LVS_NOCOLUMNHEADER = 0x4000;
constexpr DWORD LVS_NOSORTHEADER = 0x8000;

constexpr int LVSIL_NORMAL = 0;
constexpr int LVSIL_SMALL = 1;
constexpr int LVSIL_STATE = 2;

constexpr UINT LVIF_TEXT = 0x0001;
constexpr UINT LVIF_IMAGE = 0x0002;
constexpr UINT LVIF_PARAM = 0x0004;
constexpr UINT LVIF_STATE = 0x0008;

constexpr UINT LVIS_FOCUSED = 0x0001;
constexpr UINT LVIS_SELECTED = 0x0002;

constexpr UINT LVNI_ALL = 0x0000;
constexpr UINT LVNI_FOCUSED = 0x0001;
constexpr UINT LVNI_SELECTED = 0x0002;

constexpr UINT LVCF_FMT = 0x0001;
constexpr UINT LVCF_WIDTH = 0x0002;
constexpr UINT LVCF_TEXT = 0x0004;
constexpr UINT LVCF_SUBITEM = 0x0008;

constexpr int LVCFMT_LEFT = 0x0000;
constexpr int LVCFMT_RIGHT = 0x0001;
constexpr int LVCFMT_CENTER = 0x0002;

constexpr int LVSCW_AUTOSIZE = -1;
constexpr int LVSCW_AUTOSIZE_USEHEADER = -2;

constexpr UINT LVIR_BOUNDS = 0;
constexpr UINT LVIR_ICON = 1;
constexpr UINT LVIR_LABEL = 2;

constexpr UINT LVHT_NOWHERE = 0x0001;
constexpr UINT LVHT_ONITEMICON = 0x0002;
constexpr UINT LVHT_ONITEMLABEL = 0x0004;
constexpr UINT LVHT_ONITEM = LVHT_ONITEMICON | LVHT_ONITEMLABEL;

constexpr UINT LVN_FIRST = 0u - 100u;
constexpr UINT LVN_ITEMCHANGED = LVN_FIRST - 1;

constexpr COLORREF CLR_NONE = 0xFFFFFFFFu;

struct LVITEM {
  UINT mask;
  int iItem;
  int iSubItem;
  UINT state;
  UINT stateMask;
  LPTSTR pszText;
  int cchTextMax;
  int iImage;
  LPARAM lParam;
};
using LV_ITEM = LVITEM;

struct LVCOLUMN {
  UINT mask;
  int fmt;
  int cx;
  LPTSTR pszText;
  int cchTextMax;
  int iSubItem;
};
using LV_COLUMN = LVCOLUMN;

struct NMLISTVIEW {
  NMHDR hdr;
  int iItem;
  int iSubItem;
  UINT uNewState;
  UINT uOldState;
  UINT uChanged;
  POINT ptAction;
  LPARAM lParam;
};
using NM_LISTVIEW = NMLISTVIEW;

class CListCtrl : public CWnd {
  DECLARE_DYNAMIC(CListCtrl)

 public:
  CListCtrl() = default;
  BOOL Create(DWORD dwStyle, const RECT& rect, CWnd* pParentWnd, UINT nID);

  COLORREF GetBkColor() const { return m_bkColor; }
  BOOL SetBkColor(COLORREF cr);
  COLORREF GetTextColor() const { return m_textColor; }
  BOOL SetTextColor(COLORREF cr);
  COLORREF GetTextBkColor() const { return m_textBkColor; }
  BOOL SetTextBkColor(COLORREF cr);
  // The list is not owned; its pictures are shared while they are shown. Answers the list set
  // before.
  CImageList* SetImageList(CImageList* pImageList, int nImageListType);
  CImageList* GetImageList(int nImageList) const;

  int InsertColumn(int nCol, const LVCOLUMN* pColumn);
  int InsertColumn(int nCol, LPCTSTR lpszColumnHeading, int nFormat = LVCFMT_LEFT, int nWidth = -1,
                   int nSubItem = -1);
  BOOL DeleteColumn(int nCol);
  // FALSE past the last column.
  BOOL GetColumn(int nCol, LVCOLUMN* pColumn) const;
  int GetColumnWidth(int nCol) const;
  BOOL SetColumnWidth(int nCol, int cx);
  int GetStringWidth(LPCTSTR lpsz) const;

  int GetItemCount() const { return static_cast<int>(m_rows.size()); }
  int InsertItem(const LVITEM* pItem);
  int InsertItem(int nItem, LPCTSTR lpszItem);
  int InsertItem(int nItem, LPCTSTR lpszItem, int nImage);
  int InsertItem(UINT nMask, int nItem, LPCTSTR lpszItem, UINT nState, UINT nStateMask, int nImage, LPARAM lParam);
  BOOL DeleteItem(int nItem);
  BOOL DeleteAllItems();
  BOOL GetItem(LVITEM* pItem) const;
  BOOL SetItem(const LVITEM* pItem);
  BOOL SetItem(int nItem, int nSubItem, UINT nMask, LPCTSTR lpszItem, int nImage, UINT nState, UINT nStateMask,
               LPARAM lParam);
  CString GetItemText(int nItem, int nSubItem) const;
  int GetItemText(int nItem, int nSubItem, LPTSTR lpszText, int nLen) const;
  BOOL SetItemText(int nItem, int nSubItem, LPCTSTR lpszText);
  DWORD_PTR GetItemData(int nItem) const;
  BOOL SetItemData(int nItem, DWORD_PTR dwData);
  UINT GetItemState(int nItem, UINT nMask) const;
  // nItem -1 changes every row.
  BOOL SetItemState(int nItem, UINT nState, UINT nMask);
  BOOL SetItemState(int nItem, const LVITEM* pItem);
  // The next row after nItem (-1: from the first) with the flags (LVNI_SELECTED, LVNI_FOCUSED).
  int GetNextItem(int nItem, int nFlags) const;
  UINT GetSelectedCount() const;

  int GetTopIndex() const;
  int GetCountPerPage() const;
  BOOL EnsureVisible(int nItem, BOOL bPartialOK);
  BOOL GetItemRect(int nItem, LPRECT lpRect, UINT nCode) const;
  int HitTest(CPoint pt, UINT* pFlags = nullptr) const;
  BOOL RedrawItems(int nFirst, int nLast);
  BOOL Update(int nItem);

  LRESULT DefWindowProc(UINT message, WPARAM wParam, LPARAM lParam) override;

 private:
  using CWnd::Create;  // named so it is not hidden; callers use the Create above
  struct Row {
    std::vector<std::string> texts;  // one per column, at least one
    int image = -1;
    UINT state = 0;
    LPARAM param = 0;
  };
  struct Column {
    std::string text;
    int format = LVCFMT_LEFT;
    int width = 0;
  };

  bool HasHeader() const { return !(GetStyle() & LVS_NOCOLUMNHEADER) && (GetStyle() & LVS_TYPEMASK) == LVS_REPORT; }
  int HeaderHeight() const;
  int RowHeight() const;
  int TotalWidth() const;
  CRect RowsArea() const;
  int RowAt(CPoint client) const;
  // The pixels of a row's first column taken by its picture and its label.
  CRect IconRect(int row) const;
  CRect LabelRect(int row) const;
  const gfx::Font& Font() const;
  bool Valid(int row) const { return row >= 0 && row < GetItemCount(); }
  // Changes the state of one row and tells the parent; false when the control went meanwhile.
  bool ChangeState(int row, UINT state, UINT mask);
  bool Notify(int row, UINT changed, UINT oldState, UINT newState);
  // The player's choice of a row: selected and focused, the others not (unless `toggle` keeps
  // them for Ctrl in a multiple-selection list). -1 clears the selection.
  void Choose(int row, bool toggle);
  void Rescroll();
  void OnKey(UINT key);
  void Paint();
  void PaintHeader(CDC& dc, const CRect& client);
  void PaintRow(CDC& dc, int row, const CRect& area, bool focused);

  std::vector<Column> m_columns;
  std::vector<Row> m_rows;
  COLORREF m_bkColor = GetSysColor(COLOR_WINDOW);
  COLORREF m_textColor = GetSysColor(COLOR_WINDOWTEXT);
  COLORREF m_textBkColor = GetSysColor(COLOR_WINDOW);
  CImageList* m_imageLists[3] = {};
  std::shared_ptr<plat::ui::ImageListData> m_small;  // shown pictures
  bool m_fitting = false;
  plat::ui::ScrollBars m_bars;  // vertical in rows, horizontal in pixels
};
