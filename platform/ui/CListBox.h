#pragma once
// The list box: lines of text with a value each, sorted (LBS_SORT) or in the order given, with
// one line selected, several (LBS_MULTIPLESEL: each click toggles; LBS_EXTENDEDSEL: Shift and
// Ctrl as usual) or none (LBS_NOSEL), and a vertical scroll bar when the lines do not fit.
// Unless LBS_NOINTEGRALHEIGHT the control is made as high as a whole number of lines.
// LBN_SELCHANGE reaches the parent (with LBS_NOTIFY) only when the player changes the
// selection, never when the program does. Colours come from WM_CTLCOLORLISTBOX.
#include <string>
#include <vector>

#include "platform/ui/CWnd.h"
#include "platform/ui/ScrollBar.h"

constexpr DWORD LBS_NOTIFY = 0x0001;
constexpr DWORD LBS_SORT = 0x0002;
constexpr DWORD LBS_NOREDRAW = 0x0004;
constexpr DWORD LBS_MULTIPLESEL = 0x0008;
constexpr DWORD LBS_HASSTRINGS = 0x0040;
constexpr DWORD LBS_USETABSTOPS = 0x0080;
constexpr DWORD LBS_NOINTEGRALHEIGHT = 0x0100;
constexpr DWORD LBS_WANTKEYBOARDINPUT = 0x0400;
constexpr DWORD LBS_EXTENDEDSEL = 0x0800;
constexpr DWORD LBS_DISABLENOSCROLL = 0x1000;
constexpr DWORD LBS_NOSEL = 0x4000;
constexpr DWORD LBS_STANDARD = LBS_NOTIFY | LBS_SORT | WS_VSCROLL | WS_BORDER;

constexpr int LB_OKAY = 0;
constexpr int LB_ERR = -1;

constexpr UINT LBN_SELCHANGE = 1;
constexpr UINT LBN_DBLCLK = 2;
constexpr UINT LBN_SETFOCUS = 4;
constexpr UINT LBN_KILLFOCUS = 5;

constexpr UINT LB_ADDSTRING = 0x0180;
constexpr UINT LB_INSERTSTRING = 0x0181;
constexpr UINT LB_DELETESTRING = 0x0182;
constexpr UINT LB_RESETCONTENT = 0x0184;
constexpr UINT LB_SETSEL = 0x0185;
constexpr UINT LB_SETCURSEL = 0x0186;
constexpr UINT LB_GETSEL = 0x0187;
constexpr UINT LB_GETCURSEL = 0x0188;
constexpr UINT LB_GETTEXT = 0x0189;
constexpr UINT LB_GETTEXTLEN = 0x018A;
constexpr UINT LB_GETCOUNT = 0x018B;
constexpr UINT LB_SELECTSTRING = 0x018C;
constexpr UINT LB_GETTOPINDEX = 0x018E;
constexpr UINT LB_FINDSTRING = 0x018F;
constexpr UINT LB_GETSELCOUNT = 0x0190;
constexpr UINT LB_GETSELITEMS = 0x0191;
constexpr UINT LB_SETTOPINDEX = 0x0197;
constexpr UINT LB_GETITEMRECT = 0x0198;
constexpr UINT LB_GETITEMDATA = 0x0199;
constexpr UINT LB_SETITEMDATA = 0x019A;
constexpr UINT LB_SELITEMRANGE = 0x019B;
constexpr UINT LB_SETANCHORINDEX = 0x019C;
constexpr UINT LB_GETANCHORINDEX = 0x019D;
constexpr UINT LB_SETCARETINDEX = 0x019E;
constexpr UINT LB_GETCARETINDEX = 0x019F;
constexpr UINT LB_SETITEMHEIGHT = 0x01A0;
constexpr UINT LB_GETITEMHEIGHT = 0x01A1;
constexpr UINT LB_FINDSTRINGEXACT = 0x01A2;
constexpr UINT LB_ITEMFROMPOINT = 0x01A9;

class CListBox : public CWnd {
  DECLARE_DYNAMIC(CListBox)

 public:
  CListBox() = default;
  BOOL Create(DWORD dwStyle, const RECT& rect, CWnd* pParentWnd, UINT nID);

  int GetCount() const;
  int AddString(LPCTSTR lpszItem);
  int InsertString(int nIndex, LPCTSTR lpszItem);  // -1: at the end
  int DeleteString(UINT nIndex);
  void ResetContent();
  int GetText(int nIndex, LPTSTR lpszBuffer) const;
  void GetText(int nIndex, CString& rString) const;
  int GetTextLen(int nIndex) const;
  DWORD_PTR GetItemData(int nIndex) const;
  int SetItemData(int nIndex, DWORD_PTR dwItemData);
  int FindString(int nStartAfter, LPCTSTR lpszItem) const;
  int FindStringExact(int nIndexStart, LPCTSTR lpszFind) const;

  // Single selection; -1 selects nothing.
  int GetCurSel() const;
  int SetCurSel(int nSelect);
  // Several selections; nIndex -1 means every line.
  int GetSel(int nIndex) const;
  int SetSel(int nIndex, BOOL bSelect = TRUE);
  int GetSelCount() const;
  int GetSelItems(int nMaxItems, LPINT rgIndex) const;
  int SelItemRange(BOOL bSelect, int nFirstItem, int nLastItem);
  int GetCaretIndex() const;
  int SetCaretIndex(int nIndex, BOOL bScroll = TRUE);

  int GetTopIndex() const;
  int SetTopIndex(int nIndex);
  int GetItemHeight(int nIndex) const;
  int SetItemHeight(int nIndex, UINT cyItemHeight);
  int GetItemRect(int nIndex, LPRECT lpRect) const;
  // The line at a client point (HIWORD 1 when the point lies below the last line).
  UINT ItemFromPoint(CPoint pt, BOOL& bOutside) const;

  LRESULT DefWindowProc(UINT message, WPARAM wParam, LPARAM lParam) override;

 private:
  using CWnd::Create;  // named so it is not hidden; callers use the Create above
  struct Item {
    std::string text;
    DWORD_PTR data = 0;
    bool selected = false;
  };
  enum class Mode { Single, Multiple, Extended, None };

  Mode SelectionMode() const;
  int Count() const { return static_cast<int>(m_items.size()); }
  int VisibleRows() const;
  int RowAt(int y) const;  // -1 outside the lines
  void Insert(int index, const char* text);
  void SetRowSelected(int index, bool selected);
  void SelectOnly(int index);
  void SelectRange(int from, int to);
  void EnsureVisible(int index);
  void Rescroll();
  void FitHeight();
  // The player moved to line `index` (with the keys or the mouse held on `toggle` for Ctrl).
  void Choose(int index, bool shift, bool ctrl, bool toggle);
  void OnKey(UINT key);
  void Paint();
  bool Single() const;  // one line selected at most
  bool Valid(int index) const { return index >= 0 && index < Count(); }

  // The messages, one member each.
  LRESULT Created();
  LRESULT TakeFont(WPARAM wParam, LPARAM lParam);
  LRESULT Resized();
  LRESULT FocusChanged(UINT notification);
  LRESULT PressAt(int y, WPARAM keys);
  LRESULT DragTo(int y);
  LRESULT Release();
  LRESULT StopTracking();
  LRESULT JumpToLetter(UINT letter);
  LRESULT AddLine(const char* text);
  LRESULT InsertLine(int index, const char* text);
  LRESULT DeleteLine(int index);
  LRESULT ResetLines();
  LRESULT CopyLineText(int index, char* buffer) const;
  LRESULT SetLineData(int index, DWORD_PTR data);
  LRESULT FindLine(int start, const char* text, bool exact) const;
  LRESULT CurrentSelection() const;
  LRESULT SelectLine(int index);
  LRESULT SetLineSelected(int index, bool select);
  LRESULT SelectLines(bool select, int first, int last);
  LRESULT SelectedCount() const;
  LRESULT SelectedLines(int most, int* out) const;
  LRESULT PlaceCaret(int index, bool noScroll);
  LRESULT PlaceAnchor(int index);
  LRESULT ScrollToLine(int index);
  LRESULT SetLineHeight(int height);
  LRESULT LineRect(int index, RECT* out) const;
  LRESULT LineAtPoint(int y) const;

  std::vector<Item> m_items;
  int m_caret = -1;
  int m_anchor = -1;
  int m_itemHeight = 0;  // 0 until the font is known
  bool m_ownHeight = false;
  bool m_wantsBar = false;  // made with WS_VSCROLL
  bool m_tracking = false;
  bool m_fitting = false;
  bool m_fittingHeight = false;
  int m_askedHeight = 0;    // the window's height before it was cut to whole lines
  int m_fittedHeight = -1;  // the height it was cut to
  plat::ui::ScrollBars m_bars;
};
