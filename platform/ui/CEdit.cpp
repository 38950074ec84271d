/*
 * An edit control that does its own layout, editing and painting over one string. Most public
 * methods just send an EM_ message, which DefWindowProc passes to a small handler. Relayout cuts
 * m_text into m_lines, which the caret, mouse, scrolling and painting read, so a change of text,
 * width or font needs a new layout before they run; Changed and LayOutAgain see to that. The
 * selection lies between m_anchor and m_caret, in either order. The parent may destroy the edit
 * while answering a notification, so members must not be touched afterwards without a window
 * check.
 */
#include "platform/ui/CEdit.h"

#include <algorithm>
#include <cstring>

#include "platform/ui/CDC.h"
#include "platform/ui/ControlPaint.h"
#include "platform/ui/DialogNavigation.h"
#include "platform/ui/DialogTemplate.h"

IMPLEMENT_DYNAMIC(CEdit, CWnd)

namespace {

constexpr int kMargin = 1;
// The cap on the text limit, also used when a limit of 0 is asked for; it fits an int, as m_limit
// needs.
constexpr int kMostText = 0x7FFFFFFE;

// GetKeyState sets the top bit of its short while the key is down, which makes the value negative.
bool Shift() { return GetKeyState(VK_SHIFT) < 0; }

}  // namespace

BOOL CEdit::Create(DWORD dwStyle, const RECT& rect, CWnd* pParentWnd, UINT nID) {
  plat::ui::RegisterControlClasses();
  return CreateEx(0, WC_EDIT, "", dwStyle | WS_CHILD, rect, pParentWnd, nID);
}

void CEdit::LimitText(int nChars) { SendMessage(EM_LIMITTEXT, static_cast<WPARAM>(nChars)); }
UINT CEdit::GetLimitText() const { return static_cast<UINT>(const_cast<CEdit*>(this)->SendMessage(EM_GETLIMITTEXT)); }

void CEdit::SetSel(int nStartChar, int nEndChar, BOOL bNoScroll) {
  SendMessage(EM_SETSEL, static_cast<WPARAM>(nStartChar), nEndChar);
  // EM_SETSEL moves the selection without scrolling, so bringing the caret into view takes a
  // second message.
  if (!bNoScroll) SendMessage(EM_SCROLLCARET);
}

void CEdit::SetSel(DWORD dwSelection, BOOL bNoScroll) {
  // The words are sign-extended so that 0xFFFF arrives as -1: 0xFFFF0000 means start 0, end -1,
  // which selects everything. Positions above 32767 need the two-int form.
  SetSel(static_cast<short>(LOWORD(dwSelection)), static_cast<short>(HIWORD(dwSelection)), bNoScroll);
}

// The result packs both ends into 16 bits each; for longer texts use the overload with two ints,
// which gets the full values.
DWORD CEdit::GetSel() const { return static_cast<DWORD>(const_cast<CEdit*>(this)->SendMessage(EM_GETSEL)); }

void CEdit::GetSel(int& nStartChar, int& nEndChar) const {
  DWORD start = 0, end = 0;
  const_cast<CEdit*>(this)->SendMessage(EM_GETSEL, reinterpret_cast<WPARAM>(&start), reinterpret_cast<LPARAM>(&end));
  nStartChar = static_cast<int>(start);
  nEndChar = static_cast<int>(end);
}

void CEdit::ReplaceSel(LPCTSTR lpszNewText, BOOL bCanUndo) {
  SendMessage(EM_REPLACESEL, static_cast<WPARAM>(bCanUndo), reinterpret_cast<LPARAM>(lpszNewText));
}

BOOL CEdit::SetReadOnly(BOOL bReadOnly) { return static_cast<BOOL>(SendMessage(EM_SETREADONLY, bReadOnly)); }
BOOL CEdit::GetModify() const { return static_cast<BOOL>(const_cast<CEdit*>(this)->SendMessage(EM_GETMODIFY)); }
void CEdit::SetModify(BOOL bModified) { SendMessage(EM_SETMODIFY, static_cast<WPARAM>(bModified)); }
int CEdit::GetLineCount() const { return static_cast<int>(const_cast<CEdit*>(this)->SendMessage(EM_GETLINECOUNT)); }

// Returns the number of characters copied. No terminating null is written, so the caller has to
// use the count.
int CEdit::GetLine(int nIndex, LPTSTR lpszBuffer, int nMaxLength) const {
  if (!lpszBuffer || nMaxLength <= 0) return 0;
  // The buffer's first word carries its size, as the message has it.
  if (nMaxLength >= 2) {
    const WORD size = static_cast<WORD>(std::min(nMaxLength, 0xFFFF));
    std::memcpy(lpszBuffer, &size, sizeof size);
  } else {
    lpszBuffer[0] = static_cast<char>(nMaxLength);
  }
  return static_cast<int>(const_cast<CEdit*>(this)->SendMessage(EM_GETLINE, static_cast<WPARAM>(nIndex),
                                                                reinterpret_cast<LPARAM>(lpszBuffer)));
}

int CEdit::LineIndex(int nLine) const {
  return static_cast<int>(const_cast<CEdit*>(this)->SendMessage(EM_LINEINDEX, static_cast<WPARAM>(nLine)));
}

// Despite its name the argument is a character index, not a line number: the handler looks up the
// line that holds that character.
int CEdit::LineLength(int nLine) const {
  return static_cast<int>(const_cast<CEdit*>(this)->SendMessage(EM_LINELENGTH, static_cast<WPARAM>(nLine)));
}

int CEdit::LineFromChar(int nIndex) const {
  return static_cast<int>(const_cast<CEdit*>(this)->SendMessage(EM_LINEFROMCHAR, static_cast<WPARAM>(nIndex)));
}

int CEdit::GetFirstVisibleLine() const {
  return static_cast<int>(const_cast<CEdit*>(this)->SendMessage(EM_GETFIRSTVISIBLELINE));
}

void CEdit::LineScroll(int nLines, int nChars) { SendMessage(EM_LINESCROLL, static_cast<WPARAM>(nChars), nLines); }

// --- Layout ----------------------------------------------------------------------------------

std::string CEdit::Shown(int from, int count) const {
  // One star per character, so that indexes into the shown string match indexes into m_text.
  if (GetStyle() & ES_PASSWORD) return std::string(static_cast<std::size_t>(count), '*');
  return m_text.substr(static_cast<std::size_t>(from), static_cast<std::size_t>(count));
}

CRect CEdit::FormatRect() const {
  CRect r;
  GetClientRect(r);
  r.DeflateRect(kMargin, 0);
  // A one-line edit 20 high with a line height of 14 gets top 3 and bottom 17. When the control is
  // lower than the line, the text starts at 0 and runs out at the bottom.
  if (!Multi()) {
    // One line, in the middle of the control's height.
    const int top = std::max(0, (r.Height() - LineHeight()) / 2);
    r.top += top;
    r.bottom = r.top + LineHeight();
  }
  // A control narrower than its two margins gets width 0 instead of a negative one.
  if (r.right < r.left) r.right = r.left;
  return r;
}

int CEdit::LineHeight() const { return plat::ui::ControlFont(this).Metrics().height; }

// A line cut off at the bottom does not count: 50 pixels at 16 a line give 3. The result is at
// least 1, so that paging and scrolling still move.
int CEdit::VisibleLines() const { return std::max(1, FormatRect().Height() / std::max(1, LineHeight())); }

// Rebuilds m_lines from m_text as start and length pairs, leaving line breaks out of both
// neighbours. It leaves at least one line, even for empty text; LineOf, XOf and others index
// m_lines relying on that.
void CEdit::Relayout() {
  m_lines.clear();
  const gfx::Font& font = plat::ui::ControlFont(this);
  const int width = FormatRect().Width();
  const int n = static_cast<int>(m_text.size());
  const bool wrap = Multi() && !(GetStyle() & ES_AUTOHSCROLL);
  int start = 0;
  for (;;) {
    int end = start;
    // A paragraph ends at "\n" or "\r\n"; a '\r' without '\n' after it is ordinary text.
    while (end < n && m_text[static_cast<std::size_t>(end)] != '\n' &&
           !(m_text[static_cast<std::size_t>(end)] == '\r' && end + 1 < n &&
             m_text[static_cast<std::size_t>(end) + 1] == '\n')) {
      ++end;
    }
    // A one-line edit keeps the whole text as a single line, even if it holds line breaks.
    if (!Multi()) end = n;
    // Break the paragraph start..end at the width: after the spaces that follow a word; a word
    // wider than the line is broken where it no longer fits.
    int from = start;
    // The body runs once even when the paragraph is empty, so that a blank line gets its entry.
    do {
      int pen = 0, stop = end, lastBreak = -1;
      for (int i = from; i < end && wrap; ++i) {
        const char c = m_text[static_cast<std::size_t>(i)];
        pen += font.Advance(static_cast<unsigned char>((GetStyle() & ES_PASSWORD) ? '*' : c));
        // A space does not start a new line by itself, even past the width; it marks the place
        // after it as the latest break. With 5-pixel characters and width 25, "aa bbb" overflows
        // at index 5 and goes back to 3, giving lines {0,3} and {3,3}.
        if (c == ' ') {
          lastBreak = i + 1;
          continue;
        }
        // The first character of a line stays however narrow the control is; without this `from`
        // would not advance and the loop would not end.
        if (pen <= width || i == from) continue;
        stop = lastBreak > from ? lastBreak : i;
        break;
      }
      while (stop < end && m_text[static_cast<std::size_t>(stop)] == ' ') ++stop;
      m_lines.push_back(Line{from, stop - from});
      from = stop;
    } while (from < end);
    if (end >= n) break;
    start = end + (m_text[static_cast<std::size_t>(end)] == '\r' ? 2 : 1);
    // Text that ends in a line break has an empty last line for the caret: "ab\r\n" gives {0,2}
    // and {4,0}.
    if (start >= n) {
      m_lines.push_back(Line{n, 0});
      break;
    }
  }
  if (m_lines.empty()) m_lines.push_back(Line{});
}

int CEdit::LineOf(int index) const {
  for (int i = static_cast<int>(m_lines.size()) - 1; i >= 0; --i) {
    if (m_lines[static_cast<std::size_t>(i)].start <= index) return i;
  }
  return 0;
}

int CEdit::XOf(int index) const {
  const Line& line = m_lines[static_cast<std::size_t>(LineOf(index))];
  // An index inside the line break is measured as the end of the line. The result counts from the
  // line's start and leaves m_scrollX out.
  const int count = std::min(index, line.start + line.length) - line.start;
  const std::string shown = Shown(line.start, std::max(0, count));
  return plat::ui::TextWidth(plat::ui::ControlFont(this), shown.c_str(), static_cast<int>(shown.size()));
}

int CEdit::IndexAtX(int lineIndex, int x) const {
  const Line& line = m_lines[static_cast<std::size_t>(lineIndex)];
  const gfx::Font& font = plat::ui::ControlFont(this);
  const std::string shown = Shown(line.start, line.length);
  int pen = 0;
  for (int i = 0; i < line.length; ++i) {
    const int advance = font.Advance(static_cast<unsigned char>(shown[static_cast<std::size_t>(i)]));
    // The nearer side of a character wins: if it is 10 wide, x 4 falls before it and x 5 after it.
    // x is measured from the line's start, with scrolling already added.
    if (x < pen + advance / 2) return line.start + i;
    pen += advance;
  }
  // Past the end: the end of the line, before the spaces a wrapped line ends with.
  int end = line.start + line.length;
  // If the next line starts exactly where this one ends, the line was wrapped, and LineOf would
  // put `end` on the next line. Stepping back one keeps the caret on the line asked for.
  const bool wrapped = &line != &m_lines.back() && m_lines[static_cast<std::size_t>(lineIndex) + 1].start == end;
  if (wrapped && end > line.start) --end;
  return end;
}

int CEdit::IndexAt(CPoint client) const {
  const CRect f = FormatRect();
  int line = Multi() ? m_bars.vertical.Pos() + (client.y - f.top) / std::max(1, LineHeight()) : 0;
  // Division rounds towards zero, so a point just above the text would still give the first
  // visible line. Taking the line before it lets an upward drag scroll.
  if (client.y < f.top && Multi()) line = m_bars.vertical.Pos() - 1;
  line = std::clamp(line, 0, static_cast<int>(m_lines.size()) - 1);
  return IndexAtX(line, client.x - f.left + m_scrollX);
}

void CEdit::ScrollToCaret() {
  const CRect f = FormatRect();
  if (Multi()) {
    const int line = LineOf(m_caret);
    int first = m_bars.vertical.Pos();
    if (line < first) first = line;
    if (line >= first + VisibleLines()) first = line - VisibleLines() + 1;
    m_bars.vertical.SetPos(first);
    return;
  }
  const int x = XOf(m_caret);
  if (x < m_scrollX) m_scrollX = x;
  if (x >= m_scrollX + f.Width()) m_scrollX = x - f.Width() + 1;
  if (m_scrollX < 0) m_scrollX = 0;
}

void CEdit::UpdateBars() {
  if (!Multi()) return;
  m_bars.vertical.SetRange(static_cast<int>(m_lines.size()), VisibleLines());
  plat::ui::ScrollBars::Refresh(this);
}

// --- Editing ---------------------------------------------------------------------------------

bool CEdit::Fits(const std::string& text) const {
  // Width limits the text just in a one-line edit without ES_AUTOHSCROLL; the others can wrap or
  // scroll.
  if (Multi() || (GetStyle() & ES_AUTOHSCROLL)) return true;
  const std::string shown = (GetStyle() & ES_PASSWORD) ? std::string(text.size(), '*') : text;
  return plat::ui::TextWidth(plat::ui::ControlFont(this), shown.c_str(), static_cast<int>(shown.size())) <=
         FormatRect().Width();
}

// Replaces the selection with `text` and returns whether the text changed. Typed input must
// respect the length limit and the width; text from EM_REPLACESEL (typed false) skips both checks.
bool CEdit::Insert(std::string text, bool typed) {
  // A one-line edit takes the text up to its first line break; with no break, find_first_of gives
  // npos and everything is kept.
  if (!Multi()) text = text.substr(0, text.find_first_of("\r\n"));
  if (GetStyle() & ES_UPPERCASE) std::transform(text.begin(), text.end(), text.begin(), ::toupper);
  if (GetStyle() & ES_LOWERCASE) std::transform(text.begin(), text.end(), text.begin(), ::tolower);
  const int from = std::min(m_caret, m_anchor), to = std::max(m_caret, m_anchor);
  // The selected characters are about to go, so they count as free: limit 10, 10 characters and 3
  // of them selected leave room for 3.
  const int room = m_limit - (static_cast<int>(m_text.size()) - (to - from));
  bool cut = false;
  if (typed && static_cast<int>(text.size()) > room) {
    // The room is negative when the text is already longer than the limit, since setting a limit
    // does not shorten the text.
    text.resize(static_cast<std::size_t>(std::max(room, 0)));
    cut = true;
  }
  std::string next = m_text;
  next.replace(static_cast<std::size_t>(from), static_cast<std::size_t>(to - from), text);
  if (typed && !Fits(next)) return false;
  // Nothing to insert and nothing selected means no change, so EN_CHANGE is not sent, but the
  // parent still hears that the limit was hit.
  if (text.empty() && from == to) {
    if (cut) plat::ui::NotifyCommand(this, EN_MAXTEXT);
    return false;
  }
  m_text = std::move(next);
  m_caret = m_anchor = from + static_cast<int>(text.size());
  Changed();
  // EN_CHANGE has gone out by now and the parent may have destroyed the edit, hence the window
  // check.
  if (cut && ::IsWindow(this)) plat::ui::NotifyCommand(this, EN_MAXTEXT);
  return true;
}

// Clamps the range first, so callers may reach past the end: Delete behind the last character
// becomes an empty range and sends no EN_CHANGE.
void CEdit::Erase(int from, int to) {
  from = std::clamp(from, 0, static_cast<int>(m_text.size()));
  to = std::clamp(to, from, static_cast<int>(m_text.size()));
  if (from == to) return;
  m_text.erase(static_cast<std::size_t>(from), static_cast<std::size_t>(to - from));
  m_caret = m_anchor = from;
  Changed();
}

// Runs after each edit of m_text, with the caret already set. byPlayer becomes the modified flag,
// so WM_SETTEXT clears it while typing and EM_REPLACESEL set it.
void CEdit::Changed(bool byPlayer) {
  m_modified = byPlayer;
  m_goalX = -1;
  Relayout();
  // The bar needs the new line count before ScrollToCaret sets a position in it, and needs a
  // second update to show that position.
  UpdateBars();
  ScrollToCaret();
  UpdateBars();
  Invalidate();
  // Sent last, when text, lines and caret agree, because the parent may read the edit or destroy
  // it in its handler.
  plat::ui::NotifyCommand(this, EN_CHANGE);
}

// Clamps the index, so callers may pass one step before the start or past the end. With `extend`
// the anchor stays and the selection grows or shrinks; otherwise it collapses to the caret.
void CEdit::MoveCaret(int index, bool extend) {
  m_caret = std::clamp(index, 0, static_cast<int>(m_text.size()));
  if (!extend) m_anchor = m_caret;
  ScrollToCaret();
  UpdateBars();
  Invalidate();
}

void CEdit::OnKey(UINT key) {
  const bool extend = Shift();
  const int from = std::min(m_caret, m_anchor), to = std::max(m_caret, m_anchor);
  const int line = LineOf(m_caret);
  // `line` and `l` describe the layout before the key; Erase rebuilds m_lines, so they must not be
  // used after it.
  const Line& l = m_lines[static_cast<std::size_t>(line)];
  auto vertical = [&](int lines) {
    // The x is taken from the caret just when none is remembered, so that going down through a
    // short line and on to a long one returns to the same column.
    if (m_goalX < 0) m_goalX = XOf(m_caret);
    const int goal = m_goalX;
    const int target = std::clamp(line + lines, 0, static_cast<int>(m_lines.size()) - 1);
    MoveCaret(IndexAtX(target, goal), extend);
    m_goalX = goal;
  };
  switch (key) {
    case VK_LEFT: {
      int at = m_caret - 1;
      // Without Shift, a selection collapses to its left end instead of moving a step.
      if (!extend && from != to) at = from;
      // A line break is one step.
      if (at > 0 && m_text[static_cast<std::size_t>(at)] == '\n' && m_text[static_cast<std::size_t>(at) - 1] == '\r')
        --at;
      MoveCaret(at, extend);
      break;
    }
    case VK_RIGHT: {
      int at = m_caret + 1;
      if (!extend && from != to) at = to;
      // Having stepped over '\r', it goes past the '\n' too: in "ab\r\ncd" the caret goes from 2
      // to 4, and Left goes from 4 back to 2.
      if (at < static_cast<int>(m_text.size()) && m_text[static_cast<std::size_t>(at) - 1] == '\r') ++at;
      MoveCaret(at, extend);
      break;
    }
    case VK_HOME: MoveCaret(l.start, extend); break;
    case VK_END:
      // An x far beyond the text makes IndexAtX return the last position that still belongs to
      // this line, which on a wrapped line is before its final character. The last line has no
      // follower, so its plain end will do.
      MoveCaret(line + 1 < static_cast<int>(m_lines.size()) ? IndexAtX(line, 1 << 20) : l.start + l.length, extend);
      break;
    case VK_UP:
      if (Multi()) vertical(-1);
      break;
    case VK_DOWN:
      if (Multi()) vertical(1);
      break;
    case VK_PRIOR:
      if (Multi()) vertical(-VisibleLines());
      break;
    case VK_NEXT:
      if (Multi()) vertical(VisibleLines());
      break;
    case VK_DELETE:
      // A read-only edit still lets the caret move and select; just the deletion is refused.
      if (ReadOnly()) break;
      if (from != to) {
        Erase(from, to);
      } else {
        // "\r\n" is deleted as a whole, so that no half of a line break stays behind.
        const bool pair = m_caret + 1 < static_cast<int>(m_text.size()) &&
                          m_text[static_cast<std::size_t>(m_caret)] == '\r' &&
                          m_text[static_cast<std::size_t>(m_caret) + 1] == '\n';
        Erase(m_caret, m_caret + (pair ? 2 : 1));
      }
      break;
    default: break;
  }
}

void CEdit::OnCharacter(UINT c) {
  if (ReadOnly()) return;
  const int from = std::min(m_caret, m_anchor), to = std::max(m_caret, m_anchor);
  if (c == '\b') {
    if (from != to) {
      Erase(from, to);
    } else if (m_caret > 0) {
      // Backspace takes both halves of a "\r\n" before the caret, like Delete does for one after
      // it.
      const bool pair = m_caret >= 2 && m_text[static_cast<std::size_t>(m_caret) - 1] == '\n' &&
                        m_text[static_cast<std::size_t>(m_caret) - 2] == '\r';
      Erase(m_caret - (pair ? 2 : 1), m_caret);
    }
    return;
  }
  if (c == '\r') {
    // Enter makes a line break just in a multi-line edit with ES_WANTRETURN; elsewhere it is
    // swallowed here.
    if (Multi() && (GetStyle() & ES_WANTRETURN)) Insert("\r\n", true);
    return;
  }
  // Control characters, Tab among them, and codes that do not fit one byte are dropped, as the
  // text holds one byte per character.
  if (c < ' ' || c == 0x7F || c > 0xFF) return;
  Insert(std::string(1, static_cast<char>(c)), true);
}

// --- Painting --------------------------------------------------------------------------------

void CEdit::Paint() {
  CPaintDC dc(this);
  CRect client;
  GetClientRect(client);
  const bool enabled = IsWindowEnabled() != FALSE;
  // Read-only and disabled edits ask for their colours as static text does.
  HBRUSH brush = plat::ui::PrepareColors(this, dc, ReadOnly() || !enabled ? WM_CTLCOLORSTATIC : WM_CTLCOLOREDIT);
  plat::ui::FillWithBrush(dc, client, brush);
  // Set after PrepareColors, so that the grey overrides the text colour chosen there.
  if (!enabled) dc.SetTextColor(GetSysColor(COLOR_GRAYTEXT));
  const bool focused = GetFocus() == this;
  const bool showSelection = focused || (GetStyle() & ES_NOHIDESEL);
  const int selFrom = std::min(m_caret, m_anchor), selTo = std::max(m_caret, m_anchor);
  const CRect f = FormatRect();
  const int height = LineHeight();
  const gfx::Font& font = plat::ui::ControlFont(this);
  const int first = Multi() ? m_bars.vertical.Pos() : 0;
  // One line more than VisibleLines, so that a line partly visible at the bottom is painted too.
  const int last = std::min(static_cast<int>(m_lines.size()), first + VisibleLines() + 1);
  const COLORREF text = dc.GetTextColor();
  const COLORREF background = dc.GetBkColor();
  for (int i = first; i < last; ++i) {
    const Line& line = m_lines[static_cast<std::size_t>(i)];
    const int top = f.top + (i - first) * height;
    const int x = f.left - m_scrollX;
    const std::string shown = Shown(line.start, line.length);
    CRect row(x, top, f.right, top + height);
    dc.DrawText(shown.c_str(), static_cast<int>(shown.size()), row, DT_LEFT | DT_SINGLELINE | DT_NOPREFIX);
    // Cuts the selection down to this line: for line {3,3} a selection 1..5 becomes 3..5. Lines
    // outside it get a equal to b and are skipped below.
    const int a = std::clamp(selFrom, line.start, line.start + line.length);
    const int b = std::clamp(selTo, line.start, line.start + line.length);
    if (!showSelection || a >= b) continue;
    // The line has been drawn whole in normal colours; the selected part is now drawn over it,
    // placed by the width of the text before it.
    const int left = x + plat::ui::TextWidth(font, shown.c_str(), a - line.start);
    const std::string part = shown.substr(static_cast<std::size_t>(a - line.start), static_cast<std::size_t>(b - a));
    CRect selected(left, top, left + plat::ui::TextWidth(font, part.c_str(), static_cast<int>(part.size())),
                   top + height);
    // Keeps the highlight out of the margins when the text is scrolled sideways or wider than the
    // control.
    selected &= CRect(f.left, top, f.right, top + height);
    dc.FillSolidRect(selected, GetSysColor(COLOR_HIGHLIGHT));
    const COLORREF old = dc.SetTextColor(GetSysColor(COLOR_HIGHLIGHTTEXT));
    const int mode = dc.SetBkMode(TRANSPARENT);
    CRect partRect(left, top, f.right, top + height);
    dc.DrawText(part.c_str(), static_cast<int>(part.size()), partRect, DT_LEFT | DT_SINGLELINE | DT_NOPREFIX);
    // Mode and colours go back to their earlier values, because the next line is drawn with the
    // same dc.
    dc.SetBkMode(mode);
    dc.SetTextColor(old);
    dc.SetBkColor(background);
  }
  if (focused) {
    const int line = LineOf(m_caret);
    // The caret is a one-pixel bar painted with the text, so moving it needs a repaint, and it is
    // left out when scrolled out of view.
    if (line >= first && line < first + VisibleLines()) {
      const int x = f.left - m_scrollX + XOf(m_caret);
      if (x >= f.left - 1 && x <= f.right) dc.FillSolidRect(x, f.top + (line - first) * height, 1, height, text);
    }
  }
}

// --- Messages --------------------------------------------------------------------------------

LRESULT CEdit::DefWindowProc(UINT message, WPARAM wParam, LPARAM lParam) {
  LRESULT result = 0;
  // The scroll bars see each message first; what they handle does not reach the edit.
  if (m_bars.HandleAndRepaint(this, message, wParam, lParam, &result)) return result;
  switch (message) {
    case WM_CREATE: return TakeCreateText(reinterpret_cast<const CREATESTRUCT*>(lParam));
    case WM_SIZE: return LayOutAgain();
    case WM_SETFONT: return TakeFont(wParam, lParam);
    case WM_SETTEXT: return TakeText(reinterpret_cast<const char*>(lParam));
    case WM_GETTEXT: return CopyText(reinterpret_cast<char*>(lParam), static_cast<int>(wParam));
    case WM_GETTEXTLENGTH: return static_cast<LRESULT>(m_text.size());
    case WM_GETDLGCODE: return DialogCode(reinterpret_cast<const MSG*>(lParam));
    case WM_SETFOCUS: return FocusChanged(EN_SETFOCUS);
    case WM_KILLFOCUS: return FocusChanged(EN_KILLFOCUS);
    case WM_LBUTTONDOWN: return PressAt(CPoint(GET_X_LPARAM(lParam), GET_Y_LPARAM(lParam)), (wParam & MK_SHIFT) != 0);
    case WM_MOUSEMOVE: return DragTo(CPoint(GET_X_LPARAM(lParam), GET_Y_LPARAM(lParam)));
    case WM_LBUTTONUP: return Release();
    case WM_CAPTURECHANGED: return StopTracking();
    case WM_KEYDOWN: OnKey(static_cast<UINT>(wParam)); return 0;
    case WM_CHAR: OnCharacter(static_cast<UINT>(wParam)); return 0;
    case EM_GETSEL: return Selection(reinterpret_cast<DWORD*>(wParam), reinterpret_cast<DWORD*>(lParam));
    // Going through LONG keeps the low 32 bits, so a start of -1 is still -1 where WPARAM is wider
    // than int.
    case EM_SETSEL: return Select(static_cast<int>(static_cast<LONG>(wParam)), static_cast<int>(lParam));
    case EM_SCROLLCARET: return ShowCaret();
    case EM_REPLACESEL: return ReplaceSelection(reinterpret_cast<const char*>(lParam));
    case EM_LIMITTEXT: return Limit(wParam);
    case EM_GETLIMITTEXT: return m_limit;
    case EM_SETREADONLY: return MakeReadOnly(wParam != 0);
    case EM_GETMODIFY: return m_modified ? TRUE : FALSE;
    case EM_SETMODIFY: return Modified(wParam != 0);
    case EM_GETLINECOUNT: return static_cast<LRESULT>(m_lines.size());
    case EM_GETLINE: return CopyLine(static_cast<int>(wParam), reinterpret_cast<char*>(lParam));
    case EM_LINEINDEX: return StartOfLine(static_cast<int>(static_cast<LONG>(wParam)));
    case EM_LINELENGTH: return LengthOfLineAt(static_cast<int>(static_cast<LONG>(wParam)));
    case EM_LINEFROMCHAR: return LineOf(CharOrCaret(static_cast<int>(static_cast<LONG>(wParam))));
    case EM_GETFIRSTVISIBLELINE: return Multi() ? m_bars.vertical.Pos() : 0;
    case EM_LINESCROLL: return ScrollLines(static_cast<int>(lParam));
    default: return plat::ui::CommonOrDefault(this, message, wParam, lParam, [this] { Paint(); });
  }
}

LRESULT CEdit::TakeCreateText(const CREATESTRUCT* cs) {
  // Sets the text without Changed, so that making the control sends no EN_CHANGE.
  m_text = cs && cs->lpszName ? cs->lpszName : "";
  return LayOutAgain();
}

// For a new size or font, where the lines break differently but the text, caret and selection
// stay. The bar gets its new range before the scroll position is corrected.
LRESULT CEdit::LayOutAgain() {
  Relayout();
  UpdateBars();
  ScrollToCaret();
  Invalidate();
  return 0;
}

LRESULT CEdit::TakeFont(WPARAM wParam, LPARAM lParam) {
  // The base class has to take the font first, because the layout measures with the control's
  // font.
  CWnd::DefWindowProc(WM_SETFONT, wParam, lParam);
  return LayOutAgain();
}

LRESULT CEdit::TakeText(const char* text) {
  m_text = text ? text : "";
  // The old caret may lie beyond the new text, so caret and scrolling go to the start before
  // Changed lays out and scrolls.
  m_caret = m_anchor = 0;
  m_scrollX = 0;
  m_bars.vertical.SetPos(0);
  Changed(false);  // the edit may be gone after it
  return TRUE;
}

LRESULT CEdit::CopyText(char* buffer, int room) const {
  if (!buffer || room <= 0) return 0;
  // `room` includes the terminating null: with room 4, "hello" is copied as "hel" and 3 is
  // returned.
  const int n = std::min(room - 1, static_cast<int>(m_text.size()));
  std::memcpy(buffer, m_text.data(), static_cast<std::size_t>(n));
  buffer[n] = '\0';
  return n;
}

LRESULT CEdit::DialogCode(const MSG* msg) const {
  UINT code = DLGC_WANTCHARS | DLGC_HASSETSEL | DLGC_WANTARROWS;
  // Enter is claimed just for its own key message in a multi-line edit with ES_WANTRETURN;
  // otherwise the dialog can use it for its default button.
  if (Multi() && msg && msg->message == WM_KEYDOWN && msg->wParam == VK_RETURN && (GetStyle() & ES_WANTRETURN)) {
    code |= DLGC_WANTALLKEYS;
  }
  return code;
}

LRESULT CEdit::FocusChanged(UINT notification) {
  m_tracking = false;
  // The caret and, without ES_NOHIDESEL, the highlight show just while focused, so a change of
  // focus needs a repaint.
  Invalidate();
  plat::ui::NotifyCommand(this, notification);
  return 0;
}

LRESULT CEdit::PressAt(CPoint point, bool extend) {
  SetFocus();
  // Taking the focus notifies the parent, which may destroy the edit. FocusChanged also clears
  // m_tracking, so tracking has to start after SetFocus.
  if (!::IsWindow(this)) return 0;
  MoveCaret(IndexAt(point), extend);
  m_tracking = true;
  // With the capture the drag goes on outside the control, where IndexAt clamps to the nearest
  // line.
  SetCapture();
  return 0;
}

LRESULT CEdit::DragTo(CPoint point) {
  if (m_tracking) MoveCaret(IndexAt(point), true);
  return 0;
}

LRESULT CEdit::Release() {
  // Releasing can bring WM_CAPTURECHANGED, which stops the tracking as well; stopping twice does
  // no harm.
  if (m_tracking && GetCapture() == this) ReleaseCapture();
  return StopTracking();
}

LRESULT CEdit::StopTracking() {
  m_tracking = false;
  return 0;
}

LRESULT CEdit::Selection(DWORD* from, DWORD* to) const {
  const DWORD start = static_cast<DWORD>(std::min(m_caret, m_anchor));
  const DWORD end = static_cast<DWORD>(std::max(m_caret, m_anchor));
  if (from) *from = start;
  if (to) *to = end;
  // The pointers get full values, the return value just the low 16 bits of each end; the smaller
  // one comes first.
  return static_cast<LRESULT>(MAKELPARAM(static_cast<int>(start), static_cast<int>(end)));
}

LRESULT CEdit::Select(int start, int end) {
  const int length = static_cast<int>(m_text.size());
  // A negative start drops the selection and leaves the caret; a negative end means the end of the
  // text. The caret goes to `end` even if that is the smaller: 5, 2 puts the anchor at 5 and the
  // caret at 2.
  if (start < 0) {
    m_anchor = m_caret;
  } else {
    if (end < 0) end = length;
    m_anchor = std::clamp(start, 0, length);
    m_caret = std::clamp(end, 0, length);
  }
  m_goalX = -1;
  Invalidate();
  return 0;
}

LRESULT CEdit::ShowCaret() {
  ScrollToCaret();
  UpdateBars();
  Invalidate();
  return TRUE;
}

LRESULT CEdit::ReplaceSelection(const char* text) {
  Insert(text ? text : "", false);
  return 0;
}

LRESULT CEdit::Limit(WPARAM most) {
  // 0 asks for the largest limit. The minimum is taken as WPARAM, before the cast, so that a huge
  // value cannot turn negative.
  m_limit = most ? static_cast<int>(std::min<WPARAM>(most, kMostText)) : kMostText;
  return 0;
}

LRESULT CEdit::MakeReadOnly(bool readOnly) {
  ModifyStyle(readOnly ? 0 : ES_READONLY, readOnly ? ES_READONLY : 0);
  Invalidate();
  return TRUE;
}

LRESULT CEdit::Modified(bool modified) {
  m_modified = modified;
  return 0;
}

LRESULT CEdit::CopyLine(int index, char* buffer) const {
  if (!buffer || index < 0 || index >= static_cast<int>(m_lines.size())) return 0;
  WORD room = 0;  // the buffer's first word says how much it holds
  // The size has to be read before the copy overwrites it. The line is copied without its line
  // break and without a terminating null.
  std::memcpy(&room, buffer, sizeof room);
  const Line& line = m_lines[static_cast<std::size_t>(index)];
  const int n = std::min<int>(room, line.length);
  std::memcpy(buffer, m_text.data() + line.start, static_cast<std::size_t>(n));
  return n;
}

LRESULT CEdit::StartOfLine(int index) const {
  // A negative index means the caret's line; one past the last line gives -1.
  const int line = index < 0 ? LineOf(m_caret) : index;
  return line < static_cast<int>(m_lines.size()) ? m_lines[static_cast<std::size_t>(line)].start : -1;
}

LRESULT CEdit::LengthOfLineAt(int index) const {
  // The length includes the spaces a wrapped line ends with, but not a line break.
  return m_lines[static_cast<std::size_t>(LineOf(CharOrCaret(index)))].length;
}

LRESULT CEdit::ScrollLines(int lines) {
  // Repaints just when SetPos reports a change; the caret stays where it is, even if it scrolls
  // out of view.
  if (Multi() && m_bars.vertical.SetPos(m_bars.vertical.Pos() + lines)) {
    UpdateBars();
    Invalidate();
  }
  return TRUE;
}
