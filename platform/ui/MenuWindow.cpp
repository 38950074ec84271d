/*
 * Shows a window's system menu as a captured pop-up and sends the chosen entry's id back as a
 * command. OpenSystemMenu builds the object on the heap, Show sizes and creates its window and
 * takes the capture, and the input handlers then move the highlight or end in Close. Close
 * destroys the window, PostNcDestroy deletes the object, and only then is the command sent, so the
 * object must not be touched after Close or a failed Show. The menu open now is kept in a global
 * pointer with its serial.
 */
#include "platform/ui/MenuWindow.h"

#include <algorithm>
#include <cctype>

#include "platform/ui/CDC.h"
#include "platform/ui/ControlPaint.h"
#include "platform/ui/Cursors.h"
#include "platform/ui/Desktop.h"
#include "platform/ui/NonClient.h"
#include "platform/ui/WindowClass.h"
#include "platform/ui/WindowTree.h"

namespace plat::ui {

namespace {

constexpr int kBorder = 3;       // the raised edge and a pixel of space
constexpr int kMarkColumn = 17;  // the room left of the text (for check marks)
constexpr int kRightSpace = 17;  // the room right of the text (for the arrow of a submenu)
constexpr int kSeparatorHeight = 8;

// Pointer and serial are checked together by Current(), so a menu that has gone is never handed
// out.
MenuWindow* g_current = nullptr;
std::uint64_t g_currentSerial = 0;

CFont* MenuFont() { return CFont::FromHandle(static_cast<HFONT>(GetStockObject(DEFAULT_GUI_FONT))); }

void RegisterMenuClass() {
  // A function-local static, so the class is registered on the first menu shown and not again.
  static const bool registered = [] {
    const WNDCLASS menu{0, nullptr, LoadCursor(nullptr, IDC_ARROW), nullptr, kMenuClass};
    return AfxRegisterClass(&menu) != FALSE;
  }();
  (void)registered;
}

}  // namespace

// The entries are copied, so later changes to the menu do not affect one already on screen.
MenuWindow::MenuWindow(const MenuObject& menu, UINT command) : m_entries(menu.entries), m_command(command) {}

bool MenuWindow::OpenSystemMenu(CWnd* w, bool byKeyboard) {
  Desktop* d = Desktop::Get();
  if (!d || !d->IsUiThread() || !w || !::IsWindow(w)) return false;
  CMenu* menu = w->GetSystemMenu(FALSE);
  if (!menu || !menu->m_hMenu) return false;
  CRect window;
  w->GetWindowRect(window);
  const CRect bar = NonClient::CaptionBar(w);
  // A window without a caption bar gets the menu at its top-left corner; otherwise the bar's
  // coordinates, relative to the window, are moved to the screen and the menu starts one pixel
  // below it.
  const CPoint at = bar.IsRectEmpty() ? window.TopLeft() : CPoint(window.left + bar.left, window.top + bar.bottom + 1);
  auto* popup = new MenuWindow(*menu->m_hMenu, WM_SYSCOMMAND);
  popup->m_target = w;
  popup->m_targetSerial = WindowTree::Serial(w);
  // Show may already have deleted the object, so only its answer is used.
  return popup->Show(w, at, byKeyboard);
}

MenuWindow* MenuWindow::Current() {
  return g_current && WindowTree::IsLive(g_current, g_currentSerial) ? g_current : nullptr;
}

bool MenuWindow::Show(CWnd* owner, CPoint at, bool byKeyboard) {
  RegisterMenuClass();
  // Closed before this one is recorded, so the old menu gives up its capture and the global
  // pointer first.
  if (MenuWindow* open = Current()) open->Close();
  Desktop& d = *Desktop::Get();
  // The size: the widest text between the mark column and the right space, the entries' rows.
  int textWidth = 0;
  {
    CDC* dc = d.Root()->GetDC();
    CFont* old = dc->SelectObject(MenuFont());
    TEXTMETRIC tm{};
    dc->GetTextMetrics(&tm);
    // Needed by EntryHeight, so it is set before the heights are added up: a font 13 pixels high
    // gives rows of 18.
    m_lineHeight = tm.tmHeight + 5;
    for (const MenuEntry& entry : m_entries) {
      CRect measure(0, 0, 0, 0);
      if (!entry.separator) dc->DrawText(entry.text, measure, DT_CALCRECT | DT_SINGLELINE);
      textWidth = std::max(textWidth, static_cast<int>(measure.Width()));
    }
    dc->SelectObject(old);
    d.Root()->ReleaseDC(dc);
  }
  int height = 2 * kBorder;
  for (int i = 0; i < static_cast<int>(m_entries.size()); ++i) height += EntryHeight(i);
  // With the widest text at 60 pixels this is 6 + 17 + 60 + 17 = 100. Three entries and a
  // separator, in rows of 18, are 6 + 54 + 8 = 68 high.
  const int width = 2 * kBorder + kMarkColumn + textWidth + kRightSpace;
  // Kept on the desktop.
  at.x = std::max(0, std::min<int>(at.x, d.Config().width - width));
  at.y = std::max(0, std::min<int>(at.y, d.Config().height - height));
  if (!CreateEx(0, kMenuClass, "", WS_POPUP, at.x, at.y, width, height, owner, 0)) {
    delete this;  // never became a window
    return false;
  }
  g_current = this;
  g_currentSerial = WindowTree::Serial(this);
  ShowWindow(SW_SHOWNA);
  SetCapture();
  if (byKeyboard) Highlight(NextEntry(true));
  return true;
}

// --- Layout ----------------------------------------------------------------------------------

int MenuWindow::EntryHeight(int index) const {
  return m_entries[static_cast<std::size_t>(index)].separator ? kSeparatorHeight : m_lineHeight;
}

// Adds up the rows above the entry: after a row of 18 and a separator of 8, entry 2 starts at 3 +
// 18 + 8 = 29. An index out of range, such as -1 for no highlight, gives an empty rectangle.
CRect MenuWindow::EntryRect(int index) const {
  if (index < 0 || index >= static_cast<int>(m_entries.size())) return CRect();
  CRect client;
  GetClientRect(client);
  int top = kBorder;
  for (int i = 0; i < index; ++i) top += EntryHeight(i);
  return CRect(kBorder, top, client.right - kBorder, top + EntryHeight(index));
}

// Separators and the border answer -1, so they can be neither highlighted nor chosen.
int MenuWindow::EntryAt(CPoint point) const {
  for (int i = 0; i < static_cast<int>(m_entries.size()); ++i) {
    if (!m_entries[static_cast<std::size_t>(i)].separator && EntryRect(i).PtInRect(point)) return i;
  }
  return -1;
}

int MenuWindow::NextEntry(bool down) const {
  const int count = static_cast<int>(m_entries.size());
  // With no highlight the search starts just outside the list, so down finds the first entry and
  // up the last.
  int at = m_highlight < 0 ? (down ? -1 : count) : m_highlight;
  for (int step = 0; step < count; ++step) {
    // Adding count keeps the remainder from going negative: among 5 entries, up from 0 gives (0 -
    // 1 + 5) % 5 = 4. After count steps a menu of separators alone answers -1.
    at = (at + (down ? 1 : -1) + count) % count;
    if (!m_entries[static_cast<std::size_t>(at)].separator) return at;
  }
  return -1;
}

void MenuWindow::Highlight(int index) {
  if (index == m_highlight) return;
  // Both rows are worked out before the index changes, and only those two are repainted. An empty
  // one means no entry was or will be lit.
  const CRect before = EntryRect(m_highlight), after = EntryRect(index);
  m_highlight = index;
  if (!before.IsRectEmpty()) InvalidateRect(before, FALSE);
  if (!after.IsRectEmpty()) InvalidateRect(after, FALSE);
}

// --- Painting --------------------------------------------------------------------------------

void MenuWindow::OnPaint() {
  CPaintDC dc(this);
  CRect client;
  GetClientRect(client);
  dc.FillSolidRect(client, GetSysColor(COLOR_MENU));
  DrawRaisedEdge(dc, client);
  CFont* old = dc.SelectObject(MenuFont());
  dc.SetBkMode(TRANSPARENT);
  for (int i = 0; i < static_cast<int>(m_entries.size()); ++i) {
    const CRect r = EntryRect(i);
    const MenuEntry& entry = m_entries[static_cast<std::size_t>(i)];
    if (entry.separator) {
      // An etched line across the middle.
      const int y = r.top + r.Height() / 2 - 1;
      dc.FillSolidRect(r.left, y, r.Width(), 1, GetSysColor(COLOR_BTNSHADOW));
      dc.FillSolidRect(r.left, y + 1, r.Width(), 1, GetSysColor(COLOR_BTNHIGHLIGHT));
      continue;
    }
    const bool lit = i == m_highlight;
    if (lit) dc.FillSolidRect(r, GetSysColor(COLOR_HIGHLIGHT));
    dc.SetTextColor(GetSysColor(lit ? COLOR_HIGHLIGHTTEXT : COLOR_MENUTEXT));
    CRect text(r.left + kMarkColumn, r.top, r.right - kRightSpace, r.bottom);
    dc.DrawText(entry.text, text, DT_LEFT | DT_VCENTER | DT_SINGLELINE);
  }
  dc.SelectObject(old);
}

BOOL MenuWindow::OnEraseBkgnd(CDC*) { return TRUE; }  // painted with the rest

// --- Input -----------------------------------------------------------------------------------

void MenuWindow::OnMouseMove(UINT, CPoint point) { Highlight(EntryAt(point)); }

// The capture brings presses outside the menu here as well; such a press closes the menu and is
// not passed on to the window under it.
void MenuWindow::OnLButtonDown(UINT, CPoint point) {
  CRect client;
  GetClientRect(client);
  if (!client.PtInRect(point)) return Close();
  Highlight(EntryAt(point));
}

// A release over an entry chooses it; elsewhere (the release of the press that opened the
// menu) it leaves the menu open.
void MenuWindow::OnLButtonUp(UINT, CPoint point) {
  const int index = EntryAt(point);
  if (index < 0) return;
  CPoint screen = point;
  ClientToScreen(&screen);
  Close(index, MAKELPARAM(screen.x, screen.y));
}

void MenuWindow::OnRButtonDown(UINT, CPoint point) {
  CRect client;
  GetClientRect(client);
  if (!client.PtInRect(point)) Close();
}

void MenuWindow::OnKeyDown(UINT nChar, UINT, UINT) {
  switch (nChar) {
    case VK_UP:
    case VK_DOWN:
      Highlight(NextEntry(nChar == VK_DOWN));
      break;
    case VK_RETURN:
      // Return with nothing highlighted leaves the menu open.
      if (m_highlight >= 0) Close(m_highlight);
      break;
    case VK_ESCAPE:
      Close();
      break;
    default:
      break;
  }
}

void MenuWindow::OnChar(UINT nChar, UINT, UINT) {
  // The range check comes first because isalnum is defined only for unsigned char values and EOF.
  if (nChar > 0xFF || !std::isalnum(static_cast<int>(nChar))) return;
  const char key = static_cast<char>(std::tolower(static_cast<int>(nChar)));
  for (int i = 0; i < static_cast<int>(m_entries.size()); ++i) {
    const MenuEntry& entry = m_entries[static_cast<std::size_t>(i)];
    // The first entry with a matching mnemonic is chosen at once, without being highlighted. The
    // loop must end here, as Close deletes the object.
    if (!entry.separator && MnemonicOf(entry.text) == key) return Close(i);
  }
}

void MenuWindow::OnCaptureChanged(CWnd*) {
  if (!m_closing) Close();  // another window took the mouse: the menu ends unchosen
}

// --- Closing ---------------------------------------------------------------------------------

void MenuWindow::Close(int index, LPARAM lParam) {
  // Destroying the window can lead back here through a capture change; the flag makes the second
  // call do nothing.
  if (m_closing) return;
  m_closing = true;
  // Everything needed for the command is copied to locals, because DestroyWindow leads to
  // PostNcDestroy, which deletes this object.
  CWnd* target = m_target;
  const std::uint64_t serial = m_targetSerial;
  const UINT command = m_command;
  const UINT id = index >= 0 ? m_entries[static_cast<std::size_t>(index)].id : 0;
  DestroyWindow();  // the object goes with its window
  // The target is checked by serial, since it may have been destroyed while the menu was open. A
  // menu closed without a choice sends nothing.
  if (index >= 0 && WindowTree::IsLive(target, serial)) target->SendMessage(command, id, lParam);
}

void MenuWindow::PostNcDestroy() {
  // Compared first, so an older menu going away cannot clear the record of a newer one.
  if (g_current == this) g_current = nullptr;
  delete this;
}

}  // namespace plat::ui
