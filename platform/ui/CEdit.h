#pragma once
// The edit control: one line that scrolls sideways with the caret (ES_AUTOHSCROLL; without it
// the text stops at the control's width), or several lines broken between words at the
// control's width (ES_MULTILINE) with a vertical scroll bar. Passwords show as '*'; read-only
// edits take no typing. EN_CHANGE goes to the parent after every change of the text, by the
// player or by the program (WM_SETTEXT, ReplaceSel); EN_MAXTEXT when typing meets the limit.
// Colours come from WM_CTLCOLOREDIT (WM_CTLCOLORSTATIC when read-only or disabled).
#include <string>
#include <vector>

#include "platform/ui/CWnd.h"
#include "platform/ui/ScrollBar.h"

constexpr DWORD ES_LEFT = 0x0000;
constexpr DWORD ES_CENTER = 0x0001;
constexpr DWORD ES_RIGHT = 0x0002;
constexpr DWORD ES_MULTILINE = 0x0004;
constexpr DWORD ES_UPPERCASE = 0x0008;
constexpr DWORD ES_LOWERCASE = 0x0010;
constexpr DWORD ES_PASSWORD = 0x0020;
constexpr DWORD ES_AUTOVSCROLL = 0x0040;
constexpr DWORD ES_AUTOHSCROLL = 0x0080;
constexpr DWORD ES_NOHIDESEL = 0x0100;
constexpr DWORD ES_READONLY = 0x0800;
constexpr DWORD ES_WANTRETURN = 0x1000;

constexpr UINT EN_SETFOCUS = 0x0100;
constexpr UINT EN_KILLFOCUS = 0x0200;
constexpr UINT EN_CHANGE = 0x0300;
constexpr UINT EN_MAXTEXT = 0x0501;

constexpr UINT EM_GETSEL = 0x00B0;
constexpr UINT EM_SETSEL = 0x00B1;
constexpr UINT EM_LINESCROLL = 0x00B6;
constexpr UINT EM_SCROLLCARET = 0x00B7;
constexpr UINT EM_GETMODIFY = 0x00B8;
constexpr UINT EM_SETMODIFY = 0x00B9;
constexpr UINT EM_GETLINECOUNT = 0x00BA;
constexpr UINT EM_LINEINDEX = 0x00BB;
constexpr UINT EM_LINELENGTH = 0x00C1;
constexpr UINT EM_REPLACESEL = 0x00C2;
constexpr UINT EM_GETLINE = 0x00C4;
constexpr UINT EM_LIMITTEXT = 0x00C5;
constexpr UINT EM_SETLIMITTEXT = EM_LIMITTEXT;
constexpr UINT EM_LINEFROMCHAR = 0x00C9;
constexpr UINT EM_GETFIRSTVISIBLELINE = 0x00CE;
constexpr UINT EM_SETREADONLY = 0x00CF;
constexpr UINT EM_GETLIMITTEXT = 0x00D5;

class CEdit : public CWnd {
  DECLARE_DYNAMIC(CEdit)

 public:
  CEdit() = default;
  BOOL Create(DWORD dwStyle, const RECT& rect, CWnd* pParentWnd, UINT nID);

  // 0 lifts the limit (to the most an edit holds).
  void LimitText(int nChars = 0);
  void SetLimitText(UINT nMax) { LimitText(static_cast<int>(nMax)); }
  UINT GetLimitText() const;
  // nEndChar -1 selects to the end; nStartChar -1 removes the selection. The caret goes to the
  // end of the selection and, unless bNoScroll, into view.
  void SetSel(int nStartChar, int nEndChar, BOOL bNoScroll = FALSE);
  void SetSel(DWORD dwSelection, BOOL bNoScroll = FALSE);
  DWORD GetSel() const;
  void GetSel(int& nStartChar, int& nEndChar) const;
  void ReplaceSel(LPCTSTR lpszNewText, BOOL bCanUndo = FALSE);
  BOOL SetReadOnly(BOOL bReadOnly = TRUE);
  BOOL GetModify() const;
  void SetModify(BOOL bModified = TRUE);
  // Lines as shown: a multi-line edit breaks its text between words at its width.
  int GetLineCount() const;
  // Copies at most nMaxLength characters of the line, without a terminating zero; answers how
  // many.
  int GetLine(int nIndex, LPTSTR lpszBuffer, int nMaxLength) const;
  int LineIndex(int nLine = -1) const;
  int LineLength(int nLine = -1) const;
  int LineFromChar(int nIndex = -1) const;
  int GetFirstVisibleLine() const;
  void LineScroll(int nLines, int nChars = 0);

  LRESULT DefWindowProc(UINT message, WPARAM wParam, LPARAM lParam) override;

 private:
  using CWnd::Create;  // named so it is not hidden; callers use the Create above
  struct Line {
    int start = 0;
    int length = 0;  // without the line break
  };

  bool Multi() const { return (GetStyle() & ES_MULTILINE) != 0; }
  bool ReadOnly() const { return (GetStyle() & ES_READONLY) != 0; }
  // What is shown for text[from, from + count): '*' for each character of a password.
  std::string Shown(int from, int count) const;
  CRect FormatRect() const;
  int LineHeight() const;
  int VisibleLines() const;
  void Relayout();
  int LineOf(int index) const;
  int XOf(int index) const;  // in the text's own coordinates (before scrolling)
  int IndexAt(CPoint client) const;
  int IndexAtX(int line, int x) const;
  void ScrollToCaret();
  void UpdateBars();
  bool Fits(const std::string& text) const;
  // Replaces the selection; answers false when nothing could be inserted.
  bool Insert(std::string text, bool typed);
  void Erase(int from, int to);
  // Lays the text out again and tells the parent (last: the parent may destroy the edit).
  void Changed(bool byPlayer = true);
  void MoveCaret(int index, bool extend);
  void OnKey(UINT key);
  void OnCharacter(UINT c);
  void Paint();
  int CharOrCaret(int index) const { return index < 0 ? m_caret : index; }

  // The messages, one member each.
  LRESULT TakeCreateText(const CREATESTRUCT* cs);
  LRESULT LayOutAgain();
  LRESULT TakeFont(WPARAM wParam, LPARAM lParam);
  LRESULT TakeText(const char* text);
  LRESULT CopyText(char* buffer, int room) const;
  LRESULT DialogCode(const MSG* msg) const;
  LRESULT FocusChanged(UINT notification);
  LRESULT PressAt(CPoint point, bool extend);
  LRESULT DragTo(CPoint point);
  LRESULT Release();
  LRESULT StopTracking();
  LRESULT Selection(DWORD* from, DWORD* to) const;
  LRESULT Select(int start, int end);
  LRESULT ShowCaret();
  LRESULT ReplaceSelection(const char* text);
  LRESULT Limit(WPARAM most);
  LRESULT MakeReadOnly(bool readOnly);
  LRESULT Modified(bool modified);
  // EM_GETLINE: the buffer's first word holds its size.
  LRESULT CopyLine(int index, char* buffer) const;
  LRESULT StartOfLine(int index) const;
  LRESULT LengthOfLineAt(int index) const;
  LRESULT ScrollLines(int lines);

  std::string m_text;
  std::vector<Line> m_lines{Line{}};
  int m_caret = 0;
  int m_anchor = 0;
  int m_limit = 30000;
  int m_scrollX = 0;  // single line: pixels scrolled to the left
  int m_goalX = -1;   // where up and down aim
  bool m_tracking = false;
  bool m_modified = false;
  plat::ui::ScrollBars m_bars;
};
