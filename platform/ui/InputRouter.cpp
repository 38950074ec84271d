/*
 * Turns one raw input event at a time into at most one message for the caller to deliver, and
 * keeps the desktop's capture, focus, active window, key table and pointer position in step with
 * it. Mouse input goes first to a running caption track, then to the capture, then to the window
 * under the pointer; keys go to an open menu, then to the focus, then to the active window.
 * Changes to capture, focus, activation and pointer position are made under the desktop's mutex,
 * which is released before any window is told. Handlers run inside those sends and may move the
 * focus or destroy windows, so state is read again and liveness checked afterwards.
 */
#include "platform/ui/InputRouter.h"

#include <algorithm>
#include <mutex>

#include "platform/sys/Clock.h"
#include "platform/ui/Backend.h"
#include "platform/ui/CWinApp.h"
#include "platform/ui/Cursors.h"
#include "platform/ui/MenuWindow.h"
#include "platform/ui/MessageQueue.h"
#include "platform/ui/WindowTree.h"

namespace plat::ui {

namespace {

using Guard = std::lock_guard<std::recursive_mutex>;

// The layer's own use of the mouse: dragging a window by its caption, or holding a caption
// button down. Kept on the user-interface thread.
struct Track {
  // kDrag moves the window with the pointer; kButton waits for the release that decides whether
  // the button's command is sent.
  enum Kind { kNone, kDrag, kButton };
  Kind kind = kNone;
  CWnd* wnd = nullptr;
  // Taken when the track begins and checked with the pointer, so the track ends if that window is
  // gone.
  std::uint64_t serial = 0;
  int hit = 0;
  // For kButton, whether the pointer is over the button now; it follows the pointer in and out
  // while the mouse button is held.
  bool pressed = false;
  CPoint grab;  // pointer position relative to the window's top-left when the drag began
};
Track g_track;

// Counts the ancestor itself as inside and answers false for a null `w`, so callers can pass an
// empty focus or capture directly.
bool Inside(const CWnd* ancestor, const CWnd* w) { return w && (w == ancestor || ancestor->IsChild(w)); }

// Climbs until the parent is the desktop's root, so a control yields the frame or dialog it lies
// in and a top-level window yields itself.
CWnd* TopLevelOf(CWnd* w) {
  Desktop* d = Desktop::Get();
  while (w && WindowTree::Parent(w) && WindowTree::Parent(w) != d->Root()) w = WindowTree::Parent(w);
  return w;
}

// Follows the whole owner chain, so a dialog owned by another dialog also belongs to the first
// one's owner. A window is not its own owner here.
bool OwnedBy(const CWnd* w, const CWnd* owner) {
  for (const CWnd* o = w->GetOwner(); o; o = o->GetOwner()) {
    if (o == owner) return true;
  }
  return false;
}

UINT KeyFlags(const Desktop& d) {
  UINT flags = 0;
  if (d.m_keys[VK_LBUTTON] & 0x80) flags |= MK_LBUTTON;
  if (d.m_keys[VK_RBUTTON] & 0x80) flags |= MK_RBUTTON;
  if (d.m_keys[VK_MBUTTON] & 0x80) flags |= MK_MBUTTON;
  if (d.m_keys[VK_SHIFT] & 0x80) flags |= MK_SHIFT;
  if (d.m_keys[VK_CONTROL] & 0x80) flags |= MK_CONTROL;
  return flags;
}

// The button is clamped to 0..2 before it indexes the tables, so a button number of 4 is treated
// as 2. Events other than a press or release become a move.
UINT MouseMessage(const InputEvent& e, bool client) {
  static const UINT down[3] = {WM_LBUTTONDOWN, WM_RBUTTONDOWN, WM_MBUTTONDOWN};
  static const UINT up[3] = {WM_LBUTTONUP, WM_RBUTTONUP, WM_MBUTTONUP};
  static const UINT ncDown[3] = {WM_NCLBUTTONDOWN, WM_NCRBUTTONDOWN, WM_NCLBUTTONDOWN};
  static const UINT ncUp[3] = {WM_NCLBUTTONUP, WM_NCRBUTTONUP, WM_NCLBUTTONUP};
  const int b = std::clamp(e.button, 0, 2);
  switch (e.kind) {
    case InputEvent::Kind::ButtonDown: return client ? down[b] : ncDown[b];
    case InputEvent::Kind::ButtonUp: return client ? up[b] : ncUp[b];
    default: return client ? WM_MOUSEMOVE : WM_NCMOUSEMOVE;
  }
}

// The focus is emptied before WM_KILLFOCUS goes out, so a handler that asks for the focus sees
// none and may set a new one without it being overwritten here.
void ClearFocus(Desktop& d) {
  CWnd* old = d.m_focus;
  if (!old) return;
  {
    Guard lock(d.Mutex());
    d.m_focus = nullptr;
  }
  if (WindowTree::IsLive(old)) old->SendMessage(WM_KILLFOCUS, 0);
}

// Another window takes over when the active one goes: its owner, if that can be active.
void PassActivation(Desktop& d, CWnd* going) {
  // Only the active window itself passes activation on; hiding or destroying one of its children
  // changes nothing here.
  if (d.m_active != going) return;
  {
    Guard lock(d.Mutex());
    d.m_active = nullptr;
  }
  CWnd* owner = going->GetOwner();
  if (owner && WindowTree::IsLive(owner) && owner->IsWindowVisible() && owner->IsWindowEnabled()) {
    owner->SetActiveWindow();
  }
}

// The track is cleared before the frame is marked and the capture released, so the button is no
// longer reported as pressed and handlers reached through ReleaseCapture find no track running.
void EndTrack(Desktop& d) {
  const Track ended = g_track;
  g_track = Track{};
  if (!ended.wnd || !WindowTree::IsLive(ended.wnd, ended.serial)) return;
  if (ended.kind == Track::kButton) WindowTree::MarkFrame(ended.wnd);
  if (d.m_capture == ended.wnd) ReleaseCapture();
}

// Asks the window through WM_NCHITTEST, so a class with its own hit testing also decides where its
// caption buttons are.
int CaptionHit(CWnd* w, POINT screen) {
  return static_cast<int>(w->SendMessage(WM_NCHITTEST, 0, MAKELPARAM(screen.x, screen.y)));
}

// Mouse input while the layer tracks the caption; may answer a WM_SYSCOMMAND to deliver.
bool TrackMouse(Desktop& d, const InputEvent& e, MSG* out) {
  // A track lives only as long as its window holds the capture. Once that is lost the track is
  // dropped, and this event goes no further.
  if (!WindowTree::IsLive(g_track.wnd, g_track.serial) || d.m_capture != g_track.wnd) {
    g_track = Track{};
    return false;
  }
  CWnd* w = g_track.wnd;
  const CPoint pos = d.m_cursorPos;
  if (g_track.kind == Track::kDrag) {
    if (e.kind == InputEvent::Kind::MouseMove) {
      // Keeps the grabbed point under the pointer: grabbed at (30, 10) and with the pointer now at
      // (200, 90), the window's top-left goes to (170, 80).
      w->SetWindowPos(nullptr, pos.x - g_track.grab.x, pos.y - g_track.grab.y, 0, 0,
                      SWP_NOSIZE | SWP_NOZORDER | SWP_NOACTIVATE);
    } else if (e.kind == InputEvent::Kind::ButtonUp && e.button == 0) {
      EndTrack(d);
    }
    return false;
  }
  const bool over = CaptionHit(w, pos) == g_track.hit;
  if (e.kind == InputEvent::Kind::MouseMove) {
    // The frame is repainted only when the pointer crosses the button's edge, not for every move.
    if (over != g_track.pressed) {
      g_track.pressed = over;
      WindowTree::MarkFrame(w);
    }
    return false;
  }
  if (e.kind != InputEvent::Kind::ButtonUp || e.button != 0) return false;
  // The hit code is copied first because EndTrack resets g_track. Releasing the capture there runs
  // handlers, hence the second liveness check before a command is made for the window.
  const int hit = g_track.hit;
  EndTrack(d);
  if (!over || !WindowTree::IsLive(w)) return false;
  *out = MSG{w, WM_SYSCOMMAND, hit == HTCLOSE ? SC_CLOSE : SC_MINIMIZE, MAKELPARAM(pos.x, pos.y), TickCount(), pos};
  return true;
}

bool RouteMouse(Desktop& d, const InputEvent& e, MSG* out) {
  {
    Guard lock(d.Mutex());
    // Holds the pointer on the desktop: with a width of 640, an x of 700 becomes 639 and an x of
    // -5 becomes 0.
    d.m_cursorPos = CPoint(std::clamp(e.x, 0, d.Config().width - 1), std::clamp(e.y, 0, d.Config().height - 1));
  }
  static const UINT buttons[3] = {VK_LBUTTON, VK_RBUTTON, VK_MBUTTON};
  const UINT vk = buttons[std::clamp(e.button, 0, 2)];
  // The button table is updated before the message is built, so a press reports its own button in
  // the MK_ flags and a release no longer does.
  if (e.kind == InputEvent::Kind::ButtonDown) d.m_keys[vk] = 0x80;
  if (e.kind == InputEvent::Kind::ButtonUp) d.m_keys[vk] = 0;
  if (g_track.kind != Track::kNone) return TrackMouse(d, e, out);

  const CPoint pos = d.m_cursorPos;
  CWnd* target = nullptr;
  // Stays HTCLIENT when a window holds the capture, so that window gets client messages even for
  // points outside it. With its client origin at (100, 50), a pointer at (90, 60) arrives as (-10,
  // 10).
  int hit = HTCLIENT;
  if (d.m_capture && WindowTree::IsLive(d.m_capture)) {
    target = d.m_capture;
  } else {
    target = WindowTree::HitTest(pos, &hit);
    if (!target) return false;
  }
  const UINT message = MouseMessage(e, hit == HTCLIENT);
  // Activation and the cursor query are left out while the mouse is captured.
  if (!d.m_capture) {
    if (e.kind == InputEvent::Kind::ButtonDown) {
      // A press activates the window before the click is delivered. The activation handlers may
      // destroy the target, in which case the click is dropped.
      CWnd* top = TopLevelOf(target);
      if (top && top != d.m_active) top->SetActiveWindow();
      if (!WindowTree::IsLive(target)) return false;
    }
    // Sent for presses and releases as well as moves, ahead of the mouse message; the high word
    // names the client form of the message even over the frame.
    target->SendMessage(WM_SETCURSOR, reinterpret_cast<WPARAM>(target), MAKELPARAM(hit, MouseMessage(e, true)));
    if (!WindowTree::IsLive(target)) return false;
  }
  if (hit == HTCLIENT) {
    CPoint p;
    {
      Guard lock(d.Mutex());
      p = pos - WindowTree::ClientOrigin(target);
    }
    *out = MSG{target, message, KeyFlags(d), MAKELPARAM(p.x, p.y), TickCount(), pos};
  } else {
    *out = MSG{target, message, static_cast<WPARAM>(hit), MAKELPARAM(pos.x, pos.y), TickCount(), pos};
  }
  return true;
}

bool RouteKey(Desktop& d, const InputEvent& e, MSG* out) {
  // Masked to index the 256-entry key state; a Char event still passes its full value on below.
  const UINT vk = e.value & 0xFF;
  const bool wasDown = (d.m_keys[vk] & 0x80) != 0;
  if (e.kind == InputEvent::Kind::KeyDown) d.m_keys[vk] = 0x80;
  if (e.kind == InputEvent::Kind::KeyUp) d.m_keys[vk] = 0;
  // An open menu takes the keys; Alt+Space opens the active window's system menu.
  CWnd* target = MenuWindow::Current();
  // Control must be up, so Ctrl+Alt+Space remains an ordinary key. The command goes to the active
  // window whatever has the focus.
  if (!target && e.kind == InputEvent::Kind::KeyDown && vk == VK_SPACE && (d.m_keys[VK_MENU] & 0x80) &&
      !(d.m_keys[VK_CONTROL] & 0x80)) {
    CWnd* active = d.m_active;
    if (!active || !WindowTree::IsLive(active) || !active->IsWindowEnabled()) return false;
    *out = MSG{active, WM_SYSCOMMAND, SC_KEYMENU, ' ', TickCount(), d.m_cursorPos};
    return true;
  }
  if (!target) target = d.m_focus ? d.m_focus : d.m_active;
  if (!target || !WindowTree::IsLive(target)) return false;
  // A disabled window anywhere from the target up to its top-level window blocks the key. The key
  // table has already been updated by then.
  for (CWnd* w = target; w && w != d.Root(); w = WindowTree::Parent(w)) {
    if (!w->IsWindowEnabled()) return false;
  }
  UINT message = WM_CHAR;
  // The low bits are a repeat count of 1, bit 30 says the key was already down and bit 31 that it
  // is being released: a first press gives 1, a held key 0x40000001, a release 0xC0000001.
  LPARAM lParam = 1;
  if (e.kind == InputEvent::Kind::KeyDown) {
    message = WM_KEYDOWN;
    if (wasDown) lParam |= 1 << 30;
  } else if (e.kind == InputEvent::Kind::KeyUp) {
    message = WM_KEYUP;
    lParam |= 3u << 30;
  }
  *out = MSG{target, message, e.kind == InputEvent::Kind::Char ? e.value : vk, lParam, TickCount(), d.m_cursorPos};
  return true;
}

}  // namespace

bool InputRouter::Route(Desktop& d, const InputEvent& e, MSG* out) {
  switch (e.kind) {
    case InputEvent::Kind::MouseMove:
    case InputEvent::Kind::ButtonDown:
    case InputEvent::Kind::ButtonUp:
      return RouteMouse(d, e, out);
    case InputEvent::Kind::KeyDown:
    case InputEvent::Kind::KeyUp:
    case InputEvent::Kind::Char:
      return RouteKey(d, e, out);
    // Handled at once by sending messages from here, so nothing is left for the caller to deliver.
    case InputEvent::Kind::AppActivate:
      ActivateApp(d, e.value != 0);
      return false;
    // Ignored while the main window is disabled, as it is behind a modal dialog.
    case InputEvent::Kind::CloseRequest: {
      CWnd* main = AfxGetMainWnd();
      if (!main || !WindowTree::IsLive(main) || !main->IsWindowEnabled()) return false;
      *out = MSG{main, WM_CLOSE, 0, 0, TickCount(), d.m_cursorPos};
      return true;
    }
    case InputEvent::Kind::AppMinimized: {
      CWnd* main = AfxGetMainWnd();
      if (main && WindowTree::IsLive(main)) main->ShowWindow(e.value ? SW_MINIMIZE : SW_RESTORE);
      return false;
    }
  }
  return false;
}

// The focus is cleared before activation passes to the owner, so the owner's activation handlers
// do not find it still inside the hidden window.
void InputRouter::WindowHidden(CWnd* w) {
  Desktop* d = Desktop::Get();
  if (!d) return;
  if (g_track.wnd && Inside(w, g_track.wnd)) EndTrack(*d);
  if (Inside(w, d->m_focus)) ClearFocus(*d);
  PassActivation(*d, w);
}

void InputRouter::WindowDisabled(CWnd* w) {
  Desktop* d = Desktop::Get();
  if (!d) return;
  // Cancel mode: the window is told, and so is a descendant that holds the capture, which
  // then loses it.
  w->SendMessage(WM_CANCELMODE);
  // The capture is read again after each send, since a WM_CANCELMODE handler may have released it
  // or given it to another window.
  CWnd* capture = d->m_capture;
  if (capture && capture != w && Inside(w, capture) && WindowTree::IsLive(capture)) capture->SendMessage(WM_CANCELMODE);
  if (Inside(w, d->m_capture)) ReleaseCapture();
  if (Inside(w, d->m_focus)) ClearFocus(*d);
}

// Capture and focus are emptied without WM_CAPTURECHANGED or WM_KILLFOCUS, and the track is reset
// directly, because the windows concerned are going away.
void InputRouter::WindowDestroyed(CWnd* w) {
  Desktop* d = Desktop::Get();
  if (!d) return;
  if (g_track.wnd && Inside(w, g_track.wnd)) g_track = Track{};
  {
    Guard lock(d->Mutex());
    if (Inside(w, d->m_capture)) d->m_capture = nullptr;
    if (Inside(w, d->m_focus)) d->m_focus = nullptr;
  }
  PassActivation(*d, w);
}

void InputRouter::BeginCaptionTrack(CWnd* w, int hitCode) {
  Desktop* d = Desktop::Get();
  if (!d || !d->IsUiThread()) return;
  CRect window;
  w->GetWindowRect(window);
  // The track is in place before SetCapture, which may send WM_CAPTURECHANGED to the previous
  // holder. A button starts out pressed, and its frame is marked to show it.
  g_track = Track{hitCode == HTCAPTION ? Track::kDrag : Track::kButton, w, WindowTree::Serial(w), hitCode, true,
                  d->m_cursorPos - window.TopLeft()};
  w->SetCapture();
  if (g_track.kind == Track::kButton) WindowTree::MarkFrame(w);
}

int InputRouter::PressedCaptionButton(const CWnd* w) {
  return g_track.kind == Track::kButton && g_track.wnd == w && g_track.pressed ? g_track.hit : 0;
}

void InputRouter::ActivateApp(Desktop& d, bool active) {
  // A repeated notice changes nothing, so windows get WM_ACTIVATEAPP once per real change.
  if (d.m_appActive == active) return;
  d.m_appActive = active;
  if (!active && d.m_capture) {
    CWnd* capture = d.m_capture;
    if (WindowTree::IsLive(capture)) capture->SendMessage(WM_CANCELMODE);
    if (d.m_capture) ReleaseCapture();
  }
  // A copy, because handlers may create, destroy or reorder top-level windows during the loop;
  // each window is checked before use.
  const std::vector<CWnd*> tops = WindowTree::Children(d.Root());
  for (CWnd* top : tops) {
    if (!WindowTree::IsLive(top)) continue;
    top->SendMessage(WM_ACTIVATEAPP, active ? TRUE : FALSE, d.UiThreadId());
    if (WindowTree::IsLive(top)) WindowTree::MarkFrame(top);
  }
  if (active && d.m_active && WindowTree::IsLive(d.m_active)) d.m_active->SendMessage(WM_QUERYNEWPALETTE);
}

// Answers true for the active window and for windows owned by it, directly or through other
// owners, and false for everything while the application is inactive.
bool InputRouter::IsCaptionActive(const CWnd* w) {
  Desktop* d = Desktop::Get();
  if (!d || !d->m_appActive || !d->m_active) return false;
  return w == d->m_active || OwnedBy(w, d->m_active);
}

}  // namespace plat::ui

using plat::ui::Desktop;
using plat::ui::InputRouter;
using plat::ui::WindowTree;

// --- Capture, focus and activation -----------------------------------------------------------

CWnd* CWnd::SetCapture() {
  // Answers the previous holder, or null if there was none or the call was refused. Taking a
  // capture already held sends no message.
  Desktop* d = Desktop::Get();
  if (!d || !d->IsUiThread() || !m_hWnd) return nullptr;
  CWnd* old = d->m_capture;
  if (old == this) return old;
  {
    std::lock_guard<std::recursive_mutex> lock(d->Mutex());
    d->m_capture = this;
  }
  if (old && WindowTree::IsLive(old)) old->SendMessage(WM_CAPTURECHANGED, 0, reinterpret_cast<LPARAM>(this));
  return old;
}

CWnd* CWnd::GetCapture() {
  Desktop* d = Desktop::Get();
  if (!d) return nullptr;
  std::lock_guard<std::recursive_mutex> lock(d->Mutex());
  return d->m_capture;
}

// Succeeds with nothing captured. The capture is emptied before the old holder is told, so a
// handler calling this again does no harm.
BOOL ReleaseCapture() {
  Desktop* d = Desktop::Get();
  if (!d || !d->IsUiThread()) return FALSE;
  CWnd* old = d->m_capture;
  if (!old) return TRUE;
  {
    std::lock_guard<std::recursive_mutex> lock(d->Mutex());
    d->m_capture = nullptr;
  }
  // The window under the pointer hears of it before the next click, as it would have had the
  // pointer moved.
  d->Queue().PointerMovedInPlace();
  if (WindowTree::IsLive(old)) old->SendMessage(WM_CAPTURECHANGED, 0, 0);
  return TRUE;
}

CWnd* CWnd::SetFocus() {
  Desktop* d = Desktop::Get();
  if (!d || !d->IsUiThread() || !m_hWnd) return nullptr;
  for (CWnd* w = this; w && w != d->Root(); w = WindowTree::Parent(w)) {
    if (!w->IsWindowEnabled()) return nullptr;
  }
  CWnd* old = d->m_focus;
  if (old == this) return old;
  CWnd* top = plat::ui::TopLevelOf(this);
  // Activation comes first, since it takes the focus away from the old active window. Its handlers
  // may already have focused this window or destroyed it, and then there is nothing left to do.
  if (top && top != d->m_active) {
    top->SetActiveWindow();
    if (d->m_focus == this || !m_hWnd) return old;
  }
  // Read again because activation may have moved the focus; WM_KILLFOCUS must go to the window
  // that has it now.
  old = d->m_focus;
  {
    std::lock_guard<std::recursive_mutex> lock(d->Mutex());
    d->m_focus = this;
  }
  if (old && WindowTree::IsLive(old)) old->SendMessage(WM_KILLFOCUS, reinterpret_cast<WPARAM>(this));
  // A WM_KILLFOCUS handler may have sent the focus elsewhere, so WM_SETFOCUS goes out only if it
  // is still here.
  if (d->m_focus == this && m_hWnd) SendMessage(WM_SETFOCUS, reinterpret_cast<WPARAM>(old));
  return old;
}

CWnd* CWnd::GetFocus() {
  Desktop* d = Desktop::Get();
  if (!d) return nullptr;
  std::lock_guard<std::recursive_mutex> lock(d->Mutex());
  return d->m_focus;
}

CWnd* CWnd::SetActiveWindow() {
  Desktop* d = Desktop::Get();
  if (!d || !d->IsUiThread() || !m_hWnd) return nullptr;
  CWnd* top = plat::ui::TopLevelOf(this);
  CWnd* old = d->m_active;
  if (!top || top == old) return old;
  if (!top->IsWindowEnabled()) return nullptr;
  // The focus leaves the old window before activation changes; focus lying in some other window is
  // left alone.
  if (old && d->m_focus && (d->m_focus == old || old->IsChild(d->m_focus))) plat::ui::ClearFocus(*d);
  {
    std::lock_guard<std::recursive_mutex> lock(d->Mutex());
    d->m_active = top;
    // The window goes to the top, and the windows it owns stay above it.
    auto& tops = WindowTree::Children(d->Root());
    // The last child of the root is the topmost. Owned windows follow `top` in their present
    // order: with A1 owned by A, activating A turns A, B, A1, C into B, C, A, A1.
    std::vector<CWnd*> raised{top};
    for (CWnd* w : tops) {
      if (w != top && plat::ui::OwnedBy(w, top)) raised.push_back(w);
    }
    for (CWnd* w : raised) {
      tops.erase(std::remove(tops.begin(), tops.end(), w), tops.end());
      tops.push_back(w);
      if (WindowTree::IsShown(w)) WindowTree::Expose(d->Root(), WindowTree::ScreenWindowRect(w));
    }
    WindowTree::Changed();
  }
  if (old && WindowTree::IsLive(old)) {
    old->SendMessage(WM_NCACTIVATE, FALSE);
    old->SendMessage(WM_ACTIVATE, WA_INACTIVE, reinterpret_cast<LPARAM>(top));
  }
  // The first of the program's windows to become active brings the program to the front.
  if (!old && d->m_appActive) {
    for (CWnd* w : std::vector<CWnd*>(WindowTree::Children(d->Root()))) {
      if (WindowTree::IsLive(w)) w->SendMessage(WM_ACTIVATEAPP, TRUE, d->UiThreadId());
    }
  }
  // The deactivation handlers may have activated another window or destroyed this one, so it is
  // told only if it is still the active one.
  if (d->m_active == top && WindowTree::IsLive(top)) {
    top->SendMessage(WM_NCACTIVATE, TRUE);
    top->SendMessage(WM_ACTIVATE, WA_ACTIVE, reinterpret_cast<LPARAM>(old));
    if (d->m_appActive && d->m_active == top && WindowTree::IsLive(top)) top->SendMessage(WM_QUERYNEWPALETTE);
  }
  // Windows owned by either one draw their captions with their owner.
  for (CWnd* w : WindowTree::Children(d->Root())) {
    if ((old && plat::ui::OwnedBy(w, old)) || plat::ui::OwnedBy(w, top)) WindowTree::MarkFrame(w);
  }
  return old;
}

CWnd* CWnd::GetActiveWindow() {
  Desktop* d = Desktop::Get();
  if (!d) return nullptr;
  std::lock_guard<std::recursive_mutex> lock(d->Mutex());
  return d->m_active;
}

// Reads the table that routing keeps, so it reflects input already routed. Only the down bit is
// reported, as a negative value; the toggle bit stays 0.
short GetKeyState(int nVirtKey) {
  Desktop* d = Desktop::Get();
  if (!d || nVirtKey < 0 || nVirtKey > 255) return 0;
  return (d->m_keys[nVirtKey] & 0x80) ? static_cast<short>(0x8000) : 0;
}

BOOL GetCursorPos(LPPOINT lpPoint) {
  Desktop* d = Desktop::Get();
  if (!d || !lpPoint) return FALSE;
  std::lock_guard<std::recursive_mutex> lock(d->Mutex());
  *lpPoint = d->m_cursorPos;
  return TRUE;
}

// The backend is told only when the cursor changes, so setting the same one on every mouse move
// costs little.
HCURSOR SetCursor(HCURSOR hCursor) {
  Desktop* d = Desktop::Get();
  if (!d) return nullptr;
  HCURSOR old = d->m_cursor;
  if (old == hCursor) return old;
  d->m_cursor = hCursor;
  if (d->GetBackend()) d->GetBackend()->SetCursor(hCursor);
  return old;
}
