/*
 * Implements a list box as a window that works through messages. The accessors send LB_ messages
 * to the window itself; DefWindowProc offers each message to the scroll bars first, then passes it
 * to a handler that works on m_items. Clicks, drags and most keys meet in Choose, which applies
 * the selection mode, moves caret and anchor, scrolls and tells the parent, while LB_ messages
 * change the selection without telling it. The vertical bar's position is the first visible line,
 * so a change to the number or height of lines must be followed by Rescroll. Caret and anchor are
 * line indexes, -1 for none.
 */
#include "platform/ui/CListBox.h"

#include <strings.h>
#include <algorithm>
#include <cctype>
#include <cstring>

#include "platform/ui/CDC.h"
#include "platform/ui/ControlPaint.h"
#include "platform/ui/DialogNavigation.h"
#include "platform/ui/DialogTemplate.h"

IMPLEMENT_DYNAMIC(CListBox, CWnd)

namespace {

constexpr int kTextIndent = 2;

// GetKeyState sets the high bit while the key is down, which makes its signed result negative.
bool Held(UINT vk) { return GetKeyState(static_cast<int>(vk)) < 0; }

}  // namespace

BOOL CListBox::Create(DWORD dwStyle, const RECT& rect, CWnd* pParentWnd, UINT nID) {
  // The window class must exist before CreateEx asks for WC_LISTBOX.
  plat::ui::RegisterControlClasses();
  return CreateEx(0, WC_LISTBOX, "", dwStyle | WS_CHILD, rect, pParentWnd, nID);
}

// --- The interface over the messages ---------------------------------------------------------

namespace {

// SendMessage is not const, so the cast lets the getters be const. The result is narrowed to T:
// int suits counts, indexes and LB_ERR, while item data needs the full pointer width.
template <class T = int>
T Ask(const CWnd* w, UINT message, WPARAM wParam = 0, LPARAM lParam = 0) {
  return static_cast<T>(const_cast<CWnd*>(w)->SendMessage(message, wParam, lParam));
}

}  // namespace

int CListBox::GetCount() const { return Ask(this, LB_GETCOUNT); }
int CListBox::AddString(LPCTSTR lpszItem) { return Ask(this, LB_ADDSTRING, 0, reinterpret_cast<LPARAM>(lpszItem)); }
int CListBox::InsertString(int nIndex, LPCTSTR lpszItem) {
  return Ask(this, LB_INSERTSTRING, static_cast<WPARAM>(nIndex), reinterpret_cast<LPARAM>(lpszItem));
}
int CListBox::DeleteString(UINT nIndex) { return Ask(this, LB_DELETESTRING, nIndex); }
void CListBox::ResetContent() { SendMessage(LB_RESETCONTENT); }
int CListBox::GetText(int nIndex, LPTSTR lpszBuffer) const {
  return Ask(this, LB_GETTEXT, static_cast<WPARAM>(nIndex), reinterpret_cast<LPARAM>(lpszBuffer));
}
void CListBox::GetText(int nIndex, CString& rString) const {
  // The length is asked first to size the buffer, with one more byte for the terminator. A bad
  // index gives LB_ERR, which is negative, and leaves the string empty.
  const int length = GetTextLen(nIndex);
  if (length < 0) {
    rString.Empty();
    return;
  }
  std::vector<char> buffer(static_cast<std::size_t>(length) + 1, '\0');
  GetText(nIndex, buffer.data());
  rString = buffer.data();
}
int CListBox::GetTextLen(int nIndex) const { return Ask(this, LB_GETTEXTLEN, static_cast<WPARAM>(nIndex)); }
DWORD_PTR CListBox::GetItemData(int nIndex) const {
  // A bad index comes back as LB_ERR converted to DWORD_PTR, the same value as stored data of that
  // pattern.
  return Ask<DWORD_PTR>(this, LB_GETITEMDATA, static_cast<WPARAM>(nIndex));
}
int CListBox::SetItemData(int nIndex, DWORD_PTR dwItemData) {
  return Ask(this, LB_SETITEMDATA, static_cast<WPARAM>(nIndex), static_cast<LPARAM>(dwItemData));
}
int CListBox::FindString(int nStartAfter, LPCTSTR lpszItem) const {
  return Ask(this, LB_FINDSTRING, static_cast<WPARAM>(nStartAfter), reinterpret_cast<LPARAM>(lpszItem));
}
int CListBox::FindStringExact(int nIndexStart, LPCTSTR lpszFind) const {
  return Ask(this, LB_FINDSTRINGEXACT, static_cast<WPARAM>(nIndexStart), reinterpret_cast<LPARAM>(lpszFind));
}
int CListBox::GetCurSel() const { return Ask(this, LB_GETCURSEL); }
int CListBox::SetCurSel(int nSelect) { return Ask(this, LB_SETCURSEL, static_cast<WPARAM>(nSelect)); }
int CListBox::GetSel(int nIndex) const { return Ask(this, LB_GETSEL, static_cast<WPARAM>(nIndex)); }
// Here the flag travels in wParam and the index in lParam, the reverse of most calls above. Index
// -1 means all lines.
int CListBox::SetSel(int nIndex, BOOL bSelect) { return Ask(this, LB_SETSEL, static_cast<WPARAM>(bSelect), nIndex); }
int CListBox::GetSelCount() const { return Ask(this, LB_GETSELCOUNT); }
int CListBox::GetSelItems(int nMaxItems, LPINT rgIndex) const {
  return Ask(this, LB_GETSELITEMS, static_cast<WPARAM>(nMaxItems), reinterpret_cast<LPARAM>(rgIndex));
}
int CListBox::SelItemRange(BOOL bSelect, int nFirstItem, int nLastItem) {
  // Both ends are packed into 16-bit halves, so they must lie between 0 and 65535.
  return Ask(this, LB_SELITEMRANGE, static_cast<WPARAM>(bSelect), MAKELPARAM(nFirstItem, nLastItem));
}
int CListBox::GetCaretIndex() const { return Ask(this, LB_GETCARETINDEX); }
int CListBox::SetCaretIndex(int nIndex, BOOL bScroll) {
  // The message's flag has the opposite sense: nonzero means do not scroll.
  return Ask(this, LB_SETCARETINDEX, static_cast<WPARAM>(nIndex), bScroll ? 0 : 1);
}
int CListBox::GetTopIndex() const { return Ask(this, LB_GETTOPINDEX); }
int CListBox::SetTopIndex(int nIndex) { return Ask(this, LB_SETTOPINDEX, static_cast<WPARAM>(nIndex)); }
int CListBox::GetItemHeight(int nIndex) const { return Ask(this, LB_GETITEMHEIGHT, static_cast<WPARAM>(nIndex)); }
int CListBox::SetItemHeight(int nIndex, UINT cyItemHeight) {
  return Ask(this, LB_SETITEMHEIGHT, static_cast<WPARAM>(nIndex), static_cast<LPARAM>(cyItemHeight));
}
int CListBox::GetItemRect(int nIndex, LPRECT lpRect) const {
  return Ask(this, LB_GETITEMRECT, static_cast<WPARAM>(nIndex), reinterpret_cast<LPARAM>(lpRect));
}
UINT CListBox::ItemFromPoint(CPoint pt, BOOL& bOutside) const {
  const auto answer = Ask<DWORD>(this, LB_ITEMFROMPOINT, 0, MAKELPARAM(pt.x, pt.y));
  bOutside = HIWORD(answer) != 0;
  return LOWORD(answer);
}

// --- The control -----------------------------------------------------------------------------

CListBox::Mode CListBox::SelectionMode() const {
  // The order of the tests sets precedence: no selection wins over all, and a style with both the
  // extended and the multiple bit counts as extended.
  const DWORD style = GetStyle();
  if (style & LBS_NOSEL) return Mode::None;
  if (style & LBS_EXTENDEDSEL) return Mode::Extended;
  if (style & LBS_MULTIPLESEL) return Mode::Multiple;
  return Mode::Single;
}

// Counts whole lines only: a client height of 100 with 16-pixel lines gives 6. It is at least 1
// even in a tiny window, and the inner max avoids dividing by zero while the line height is still
// unset.
int CListBox::VisibleRows() const {
  CRect client;
  GetClientRect(client);
  return std::max(1, client.Height() / std::max(1, m_itemHeight));
}

int CListBox::RowAt(int y) const {
  if (y < 0 || m_itemHeight <= 0) return -1;
  const int row = m_bars.vertical.Pos() + y / m_itemHeight;
  return row < Count() ? row : -1;
}

// Needs an index from 0 to Count().
void CListBox::Insert(int index, const char* text) {
  m_items.insert(m_items.begin() + index, Item{text ? text : "", 0, false});
  // Caret and anchor move along with their lines: a caret on 3 becomes 4 when a line is inserted
  // at 3. A value of -1 stays, as it is below any valid index.
  if (m_caret >= index) ++m_caret;
  if (m_anchor >= index) ++m_anchor;
  Rescroll();
}

void CListBox::SetRowSelected(int index, bool selected) {
  // Ignoring a bad index is what lets SelectOnly(-1) serve as "clear everything".
  if (index < 0 || index >= Count()) return;
  m_items[static_cast<std::size_t>(index)].selected = selected;
}

void CListBox::SelectOnly(int index) {
  for (Item& item : m_items) item.selected = false;
  SetRowSelected(index, true);
}

// Takes its ends in either order and only adds to the selection; callers clear first if they want
// the range alone.
void CListBox::SelectRange(int from, int to) {
  if (from > to) std::swap(from, to);
  for (int i = std::max(from, 0); i <= to && i < Count(); ++i) m_items[static_cast<std::size_t>(i)].selected = true;
}

void CListBox::EnsureVisible(int index) {
  if (index < 0) return;
  const int top = m_bars.vertical.Pos();
  if (index < top) m_bars.vertical.SetPos(index);
  if (index >= top + VisibleRows()) m_bars.vertical.SetPos(index - VisibleRows() + 1);
  plat::ui::ScrollBars::Refresh(this);
}

void CListBox::Rescroll() {
  // Resized calls this method too, so a size message raised while the bar is being fitted would
  // otherwise recurse.
  if (m_fitting) return;
  m_fitting = true;
  const int rows = std::max(1, VisibleRows());
  // The range goes in first because Needed is asked about it just below.
  m_bars.vertical.SetRange(Count(), rows);
  // A bar appears only if the list was created with WS_VSCROLL; LBS_DISABLENOSCROLL then keeps it
  // even when all lines fit.
  const bool show = m_wantsBar && (m_bars.vertical.Needed() || (GetStyle() & LBS_DISABLENOSCROLL));
  m_bars.Fit(this, show, false);
  m_fitting = false;
  Invalidate();
}

void CListBox::FitHeight() {
  if ((GetStyle() & LBS_NOINTEGRALHEIGHT) || m_itemHeight <= 0 || m_fittingHeight) return;
  CRect window, client;
  GetWindowRect(window);
  GetClientRect(client);
  // Whole lines of the height asked for, at least one.
  const int frame = window.Height() - client.Height();
  // With 105 asked for, a frame of 4 and 16-pixel lines, 101 / 16 gives 6 lines and a height of
  // 100. The min below keeps the result from exceeding the height asked for when not even one line
  // fits.
  const int lines = std::max(1, (m_askedHeight - frame) / m_itemHeight);
  const int height = std::min(m_askedHeight, frame + lines * m_itemHeight);
  // Noted before the window is resized, so that Resized can tell this height from one set by the
  // owner. m_askedHeight stays as it was, which lets a later font change fit against the original
  // request.
  m_fittedHeight = height;
  if (height == window.Height()) return;
  m_fittingHeight = true;
  SetWindowPos(nullptr, 0, 0, window.Width(), height, SWP_NOMOVE | SWP_NOZORDER | SWP_NOACTIVATE);
  m_fittingHeight = false;
}

// Applies a user's choice of a line. `toggle` is true for clicks and the space bar, and false for
// moves by key, drag or letter, which in multiple mode, or in extended mode with `ctrl` alone,
// leave the selection as it is.
void CListBox::Choose(int index, bool shift, bool ctrl, bool toggle) {
  if (index < 0 || index >= Count()) return;
  // A copy of the old selection, compared at the end to decide whether the parent hears of a
  // change.
  std::vector<bool> before;
  for (const Item& item : m_items) before.push_back(item.selected);
  switch (SelectionMode()) {
    case Mode::None: break;
    case Mode::Single: SelectOnly(index); break;
    case Mode::Multiple:
      if (toggle) SetRowSelected(index, !m_items[static_cast<std::size_t>(index)].selected);
      break;
    case Mode::Extended:
      if (shift) {
        if (!ctrl) SelectOnly(-1);
        // The anchor is not moved here, so successive shift choices pivot on it: with anchor 2,
        // choosing 5 selects 2 to 5, and then choosing 3 leaves 2 to 3.
        SelectRange(m_anchor < 0 ? index : m_anchor, index);
      } else if (ctrl) {
        // Ctrl flips one line and keeps the others; the flipped line becomes the anchor for the
        // next range.
        if (toggle) {
          SetRowSelected(index, !m_items[static_cast<std::size_t>(index)].selected);
          m_anchor = index;
        }
      } else {
        SelectOnly(index);
        m_anchor = index;
      }
      break;
  }
  m_caret = index;
  // A range needs a fixed end, so the first line ever chosen becomes the anchor if no branch above
  // set one.
  if (m_anchor < 0) m_anchor = index;
  EnsureVisible(index);
  Invalidate();
  bool changed = toggle;  // a click always tells, the keys only when something changed
  for (std::size_t i = 0; i < before.size() && !changed; ++i) changed = before[i] != m_items[i].selected;
  if (changed && SelectionMode() != Mode::None && (GetStyle() & LBS_NOTIFY)) {
    // Sent last, when selection, caret and scroll position are settled, because the parent's
    // handler can query or change the list from inside this call.
    plat::ui::NotifyCommand(this, LBN_SELCHANGE);
  }
}

void CListBox::OnKey(UINT key) {
  if (key == VK_SPACE) {
    if (Count() && (SelectionMode() == Mode::Multiple || SelectionMode() == Mode::Extended)) {
      Choose(std::max(m_caret, 0), false, true, true);
    }
    return;
  }
  // The page step is one less than the visible lines, which keeps a line in common between pages,
  // but at least 1 so that a one-line box still moves.
  const int next = plat::ui::RowForKey(key, m_caret, Count(), std::max(1, VisibleRows() - 1));
  if (next < 0) return;
  const bool ctrl = Held(VK_CONTROL);
  // In these cases the keys only walk the caret and space then flips the line. Shift in extended
  // mode goes on to Choose and extends the range.
  if (SelectionMode() == Mode::Multiple || (SelectionMode() == Mode::Extended && ctrl && !Held(VK_SHIFT))) {
    m_caret = next;  // the caret moves alone
    EnsureVisible(next);
    Invalidate();
    return;
  }
  Choose(next, Held(VK_SHIFT), ctrl, false);
}

void CListBox::Paint() {
  CPaintDC dc(this);
  CRect client;
  GetClientRect(client);
  // Must come before the colours are read from the context below, so that the rows use whatever it
  // set there.
  HBRUSH brush = plat::ui::PrepareColors(this, dc, WM_CTLCOLORLISTBOX);
  plat::ui::FillWithBrush(dc, client, brush);
  const bool enabled = IsWindowEnabled() != FALSE;
  const COLORREF text = enabled ? dc.GetTextColor() : GetSysColor(COLOR_GRAYTEXT);
  const UINT format = DT_LEFT | DT_SINGLELINE | DT_NOPREFIX | DT_VCENTER |
                      ((GetStyle() & LBS_USETABSTOPS) ? static_cast<UINT>(DT_EXPANDTABS) : 0u);
  const bool focused = GetFocus() == this;
  const int top = m_bars.vertical.Pos();
  const COLORREF background = dc.GetBkColor();
  const int mode = dc.GetBkMode();
  // Runs while a row's top edge is inside the client area, so a last line that is only partly
  // visible is drawn too.
  for (int i = top; i < Count() && (i - top) * m_itemHeight < client.bottom; ++i) {
    const Item& item = m_items[static_cast<std::size_t>(i)];
    const CRect row(0, (i - top) * m_itemHeight, client.right, (i - top + 1) * m_itemHeight);
    const bool selected = item.selected && SelectionMode() != Mode::None;
    if (selected) dc.FillSolidRect(row, GetSysColor(COLOR_HIGHLIGHT));
    // Colour and mode are set anew for each row, since a selected row before it has changed them.
    dc.SetTextColor(selected ? GetSysColor(COLOR_HIGHLIGHTTEXT) : text);
    dc.SetBkMode(selected ? TRANSPARENT : mode);
    dc.SetBkColor(background);
    CRect label(row.left + kTextIndent, row.top, row.right, row.bottom);
    dc.DrawText(item.text.c_str(), static_cast<int>(item.text.size()), label, format);
    if (focused && i == m_caret) plat::ui::DrawFocusDots(dc, row);
  }
  // An empty list still shows that it has the focus, with dots where the first line would be.
  if (focused && Count() == 0) {
    dc.SetTextColor(text);
    plat::ui::DrawFocusDots(dc, CRect(0, 0, client.right, m_itemHeight));
  }
}

LRESULT CListBox::DefWindowProc(UINT message, WPARAM wParam, LPARAM lParam) {
  LRESULT result = 0;
  // The bars come first because they may consume scrolling messages; what they handle must not
  // reach the switch.
  if (m_bars.HandleAndRepaint(this, message, wParam, lParam, &result)) return result;
  // Going through the 32-bit LONG turns a wParam made from -1 back into -1. Both values are
  // decoded for each message but mean something only where a case uses them.
  const auto index = static_cast<int>(static_cast<LONG>(wParam));
  const auto* text = reinterpret_cast<const char*>(lParam);
  switch (message) {
    case WM_CREATE: return Created();
    case WM_SETFONT: return TakeFont(wParam, lParam);
    case WM_SIZE: return Resized();
    case WM_GETDLGCODE: return DLGC_WANTARROWS | DLGC_WANTCHARS;
    case WM_SETFOCUS: return FocusChanged(LBN_SETFOCUS);
    case WM_KILLFOCUS: return FocusChanged(LBN_KILLFOCUS);
    case WM_LBUTTONDOWN: return PressAt(GET_Y_LPARAM(lParam), wParam);
    case WM_MOUSEMOVE: return DragTo(GET_Y_LPARAM(lParam));
    case WM_LBUTTONUP: return Release();
    case WM_CAPTURECHANGED: return StopTracking();
    case WM_KEYDOWN: OnKey(static_cast<UINT>(wParam)); return 0;
    case WM_CHAR: return JumpToLetter(static_cast<UINT>(wParam));
    case LB_GETCOUNT: return Count();
    case LB_ADDSTRING: return AddLine(text);
    case LB_INSERTSTRING: return InsertLine(index, text);
    case LB_DELETESTRING: return DeleteLine(index);
    case LB_RESETCONTENT: return ResetLines();
    case LB_GETTEXT: return CopyLineText(index, reinterpret_cast<char*>(lParam));
    case LB_GETTEXTLEN:
      return Valid(index) ? static_cast<LRESULT>(m_items[static_cast<std::size_t>(index)].text.size()) : LB_ERR;
    case LB_GETITEMDATA:
      return Valid(index) ? static_cast<LRESULT>(m_items[static_cast<std::size_t>(index)].data) : LB_ERR;
    case LB_SETITEMDATA: return SetLineData(index, static_cast<DWORD_PTR>(lParam));
    case LB_FINDSTRING: return FindLine(index, text, false);
    case LB_FINDSTRINGEXACT: return FindLine(index, text, true);
    case LB_GETCURSEL: return CurrentSelection();
    case LB_SETCURSEL: return SelectLine(index);
    case LB_GETSEL: return Valid(index) ? (m_items[static_cast<std::size_t>(index)].selected ? 1 : 0) : LB_ERR;
    // Index and flag are swapped in this message, so the shared `index` is not used.
    case LB_SETSEL: return SetLineSelected(static_cast<int>(lParam), wParam != 0);
    case LB_SELITEMRANGE:
      return SelectLines(wParam != 0, LOWORD(static_cast<WPARAM>(lParam)), HIWORD(static_cast<WPARAM>(lParam)));
    case LB_GETSELCOUNT: return SelectedCount();
    // Here `index` carries the most lines the caller's array can take.
    case LB_GETSELITEMS: return SelectedLines(index, reinterpret_cast<int*>(lParam));
    case LB_GETCARETINDEX: return m_caret;
    case LB_SETCARETINDEX: return PlaceCaret(index, lParam != 0);
    case LB_GETANCHORINDEX: return m_anchor;
    case LB_SETANCHORINDEX: return PlaceAnchor(index);
    case LB_GETTOPINDEX: return m_bars.vertical.Pos();
    case LB_SETTOPINDEX: return ScrollToLine(index);
    case LB_GETITEMHEIGHT: return m_itemHeight;
    case LB_SETITEMHEIGHT: return SetLineHeight(static_cast<int>(lParam));
    case LB_GETITEMRECT: return LineRect(index, reinterpret_cast<RECT*>(lParam));
    case LB_ITEMFROMPOINT: return LineAtPoint(GET_Y_LPARAM(lParam));
    default: return plat::ui::CommonOrDefault(this, message, wParam, lParam, [this] { Paint(); });
  }
}

// --- The messages ----------------------------------------------------------------------------

bool CListBox::Single() const {
  // A list without selection counts as single, so the messages for several lines answer LB_ERR
  // there as well.
  const Mode mode = SelectionMode();
  return mode == Mode::Single || mode == Mode::None;
}

LRESULT CListBox::Created() {
  m_wantsBar = (GetStyle() & WS_VSCROLL) != 0;
  CRect window;
  GetWindowRect(window);
  // The height given at creation is kept as the request before FitHeight trims it, and the line
  // height must be known by then too.
  m_askedHeight = window.Height();
  m_itemHeight = plat::ui::ControlFont(this).Metrics().height;
  FitHeight();
  Rescroll();
  return 0;
}

LRESULT CListBox::TakeFont(WPARAM wParam, LPARAM lParam) {
  // The base class has to take the font first, so that ControlFont answers the new one.
  CWnd::DefWindowProc(WM_SETFONT, wParam, lParam);
  // A height set with LB_SETITEMHEIGHT outlives font changes.
  if (!m_ownHeight) m_itemHeight = plat::ui::ControlFont(this).Metrics().height;
  FitHeight();
  Rescroll();
  return 0;
}

LRESULT CListBox::Resized() {
  if (!m_fittingHeight) {
    // Sized by its owner: that is the height asked for now.
    CRect window;
    GetWindowRect(window);
    // A size message that repeats the fitted height, such as one for a change of width, is not a
    // new request; taking it as one would lose the height first asked for.
    if (window.Height() != m_fittedHeight) {
      m_askedHeight = window.Height();
      FitHeight();
    }
  }
  Rescroll();
  return 0;
}

LRESULT CListBox::FocusChanged(UINT notification) {
  // Gaining or losing the focus ends a drag; the repaint then adds or removes the focus dots.
  m_tracking = false;
  Invalidate();
  plat::ui::NotifyCommand(this, notification);
  return 0;
}

LRESULT CListBox::PressAt(int y, WPARAM keys) {
  SetFocus();
  // Moving the focus runs handlers that may destroy this window, in which case no member may be
  // touched.
  if (!::IsWindow(this)) return 0;
  const int row = RowAt(y);
  if (row < 0) return 0;
  // Set after SetFocus, because FocusChanged clears it. The capture is taken before Choose, whose
  // notification may move the focus elsewhere.
  m_tracking = true;
  SetCapture();
  Choose(row, (keys & MK_SHIFT) != 0, (keys & MK_CONTROL) != 0, true);
  return 0;
}

LRESULT CListBox::DragTo(int y) {
  const Mode mode = SelectionMode();
  if (!m_tracking || mode == Mode::Multiple || mode == Mode::None) return 0;
  // Above the client area the target is the line just over the top one, so each mouse move scrolls
  // up by one.
  int row = y < 0 ? m_bars.vertical.Pos() - 1 : RowAt(y);
  if (y >= 0 && row < 0) row = std::min(Count() - 1, m_bars.vertical.Pos() + VisibleRows());
  // Staying on the caret line does nothing, which avoids repainting for each small movement.
  if (row < 0 || row == m_caret) return 0;
  // In extended mode a drag counts as shift, so it selects from the anchor set by the press.
  Choose(row, mode == Mode::Extended, false, false);
  return 0;
}

LRESULT CListBox::Release() {
  // A press whose selection moved the focus away has stopped tracking, but still holds the mouse.
  if (GetCapture() == this) ReleaseCapture();
  return StopTracking();
}

LRESULT CListBox::StopTracking() {
  m_tracking = false;
  return 0;
}

LRESULT CListBox::JumpToLetter(UINT letter) {
  // A letter goes to the next line that starts with it.
  if (letter <= ' ' || Count() == 0) return 0;
  const int c = std::tolower(static_cast<int>(letter));
  for (int step = 1; step <= Count(); ++step) {
    // Starts after the caret and wraps: with caret 3 of 5 lines the order is 4, 0, 1, 2, 3. Typing
    // the same letter again thus cycles through its lines.
    const int i = (std::max(m_caret, 0) + step) % Count();
    const std::string& text = m_items[static_cast<std::size_t>(i)].text;
    if (text.empty() || std::tolower(static_cast<unsigned char>(text[0])) != c) continue;
    // As with the arrow keys, multiple mode moves only the caret.
    if (SelectionMode() == Mode::Multiple) {
      m_caret = i;
      EnsureVisible(i);
      Invalidate();
    } else {
      Choose(i, false, false, false);
    }
    break;
  }
  return 0;
}

LRESULT CListBox::AddLine(const char* text) {
  int index = Count();
  if (GetStyle() & LBS_SORT) {
    index = static_cast<int>(
        std::find_if(m_items.begin(), m_items.end(),
                     [&](const Item& item) { return strcasecmp(item.text.c_str(), text ? text : "") > 0; }) -
        m_items.begin());
  }
  Insert(index, text);
  return index;
}

// A negative index appends and an index equal to the count is allowed. LBS_SORT is not considered
// here.
LRESULT CListBox::InsertLine(int index, const char* text) {
  if (index < 0) index = Count();
  if (index > Count()) return LB_ERR;
  Insert(index, text);
  return index;
}

LRESULT CListBox::DeleteLine(int index) {
  if (!Valid(index)) return LB_ERR;
  m_items.erase(m_items.begin() + index);
  // Follows the caret's line when one above it goes. Deleting a last line that has the caret moves
  // it up one, and deleting the only line leaves -1; elsewhere the index stays and now names the
  // line that followed.
  if (m_caret > index || m_caret >= Count()) --m_caret;
  if (m_anchor > index || m_anchor >= Count()) --m_anchor;
  Rescroll();
  return Count();
}

LRESULT CListBox::ResetLines() {
  m_items.clear();
  m_caret = m_anchor = -1;
  // Back to the top before the bar is fitted to an empty range.
  m_bars.vertical.SetPos(0);
  Rescroll();
  return 0;
}

LRESULT CListBox::CopyLineText(int index, char* buffer) const {
  if (!Valid(index)) return LB_ERR;
  const std::string& text = m_items[static_cast<std::size_t>(index)].text;
  // The buffer must hold the text and its terminator. A null buffer just asks for the length.
  if (buffer) std::memcpy(buffer, text.c_str(), text.size() + 1);
  return static_cast<LRESULT>(text.size());
}

LRESULT CListBox::SetLineData(int index, DWORD_PTR data) {
  if (!Valid(index)) return LB_ERR;
  m_items[static_cast<std::size_t>(index)].data = data;
  return LB_OKAY;
}

LRESULT CListBox::FindLine(int start, const char* text, bool exact) const {
  const std::size_t length = text ? std::strlen(text) : 0;
  for (int step = 1; step <= Count(); ++step) {
    const int i = ((start < 0 ? -1 : start) + step) % Count();
    const std::string& item = m_items[static_cast<std::size_t>(i)].text;
    // Both forms ignore case. Without `exact` the text is a prefix, so an empty text matches the
    // first line visited.
    const bool match = exact ? strcasecmp(item.c_str(), text ? text : "") == 0
                             : strncasecmp(item.c_str(), text ? text : "", length) == 0;
    if (match) return i;
  }
  return LB_ERR;
}

LRESULT CListBox::CurrentSelection() const {
  // With several selections possible, the answer is the caret line, selected or not.
  if (!Single()) return Count() ? std::max(m_caret, 0) : LB_ERR;
  for (int i = 0; i < Count(); ++i) {
    if (m_items[static_cast<std::size_t>(i)].selected) return i;
  }
  return LB_ERR;
}

LRESULT CListBox::SelectLine(int index) {
  if (!Single()) return LB_ERR;
  // A bad index, usually -1, clears the selection; the call then answers LB_ERR although the
  // clearing took place.
  SelectOnly(Valid(index) ? index : -1);
  if (Valid(index)) {
    m_caret = m_anchor = index;
    EnsureVisible(index);
  }
  Invalidate();
  return Valid(index) ? index : LB_ERR;
}

LRESULT CListBox::SetLineSelected(int index, bool select) {
  if (Single()) return LB_ERR;
  // -1 sets or clears all lines and leaves the caret alone, while a single line also takes the
  // caret.
  if (index == -1) {
    for (Item& item : m_items) item.selected = select;
  } else if (Valid(index)) {
    m_items[static_cast<std::size_t>(index)].selected = select;
    m_caret = index;
  } else {
    return LB_ERR;
  }
  Invalidate();
  return LB_OKAY;
}

LRESULT CListBox::SelectLines(bool select, int first, int last) {
  if (Single()) return LB_ERR;
  // Ends outside the list are clipped, and a first above the last changes nothing, since the ends
  // are not swapped here.
  for (int i = std::max(first, 0); i <= last && i < Count(); ++i)
    m_items[static_cast<std::size_t>(i)].selected = select;
  Invalidate();
  return LB_OKAY;
}

LRESULT CListBox::SelectedCount() const {
  if (Single()) return LB_ERR;
  return std::count_if(m_items.begin(), m_items.end(), [](const Item& item) { return item.selected; });
}

LRESULT CListBox::SelectedLines(int most, int* out) const {
  if (Single()) return LB_ERR;
  int n = 0;
  // Stops once `most` indexes are written, so `out` needs room for that many. They come in
  // ascending order.
  for (int i = 0; i < Count() && n < most; ++i) {
    if (m_items[static_cast<std::size_t>(i)].selected) out[n++] = i;
  }
  return n;
}

// Moves the caret without touching selection or anchor.
LRESULT CListBox::PlaceCaret(int index, bool noScroll) {
  if (!Valid(index)) return LB_ERR;
  m_caret = index;
  if (!noScroll) EnsureVisible(m_caret);
  Invalidate();
  return LB_OKAY;
}

LRESULT CListBox::PlaceAnchor(int index) {
  if (!Valid(index)) return LB_ERR;
  m_anchor = index;
  return LB_OKAY;
}

LRESULT CListBox::ScrollToLine(int index) {
  if (!Valid(index) && !(index == 0 && Count() == 0)) return LB_ERR;
  m_bars.vertical.SetPos(index);
  plat::ui::ScrollBars::Refresh(this);
  Invalidate();
  return LB_OKAY;
}

LRESULT CListBox::SetLineHeight(int height) {
  // Accepts 1 to 255. Zero must stay out because line positions are found by dividing by this
  // height.
  if (height <= 0 || height > 255) return LB_ERR;
  m_itemHeight = height;
  m_ownHeight = true;
  Rescroll();
  return LB_OKAY;
}

LRESULT CListBox::LineRect(int index, RECT* out) const {
  if (!Valid(index) && !(index == 0 && Count() == 0)) return LB_ERR;
  CRect client;
  GetClientRect(client);
  const int row = index - m_bars.vertical.Pos();
  *out = CRect(0, row * m_itemHeight, client.right, (row + 1) * m_itemHeight);
  return LB_OKAY;
}

LRESULT CListBox::LineAtPoint(int y) const {
  const int row = RowAt(y);
  if (row >= 0) return MAKELPARAM(row, 0);
  // The 1 in the high word marks the point as outside; the line is then the last one, or 0 in an
  // empty list.
  return MAKELPARAM(std::max(Count() - 1, 0), 1);
}
