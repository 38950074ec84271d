/*
 * Drives the window layer for a test: mouse and keyboard input is posted to the desktop as events,
 * while questions about menus run on the user-interface thread through OnUiThread. After input, a
 * test on that thread pumps with PumpUntilIdle or PumpUntil, and one on another thread waits with
 * WaitOnUiThread. Clicks on captions and menu entries first work out a desktop point and then take
 * the same path as other mouse input. The message-box hook shares m_boxes and m_answer with the
 * test under m_boxMutex.
 */
#include "tests/support/UiDriver.h"

#include <chrono>
#include <thread>

#include "platform/ui/CWinApp.h"
#include "platform/ui/DesktopSurface.h"
#include "platform/ui/MenuWindow.h"
#include "platform/ui/MessageQueue.h"
#include "platform/ui/NonClient.h"
#include "platform/ui/WindowTree.h"

namespace dmtest {

using plat::ui::InputEvent;

UiDriver::UiDriver(const plat::ui::DesktopConfig& config, plat::ui::Backend* backend) {
  plat::ui::Desktop::Start(config, backend ? backend : &m_backend);
  // The hook holds m_boxMutex while m_answer runs, so an answer function must not call
  // MessageBoxes or SetMessageBoxAnswer: the mutex is not recursive.
  plat::ui::SetMessageBoxHook([this](const plat::ui::MessageBoxCall& call) {
    std::lock_guard<std::mutex> lock(m_boxMutex);
    m_boxes.push_back(call);
    return m_answer ? m_answer(call) : 0;
  });
}

UiDriver::~UiDriver() {
  // The hook captures this, so it goes before the desktop stops and the members it uses are
  // destroyed.
  plat::ui::SetMessageBoxHook(nullptr);
  plat::ui::Desktop::Stop();
}

// --- Finding ---------------------------------------------------------------------------------

CWnd* UiDriver::Find(const std::function<bool(CWnd*)>& match, CWnd* under) const {
  plat::ui::Desktop* d = plat::ui::Desktop::Get();
  if (!d) return nullptr;
  // The windows in search order, taken under the lock; matched without it, since matching
  // may send messages to the user-interface thread.
  std::vector<CWnd*> order;
  {
    std::lock_guard<std::recursive_mutex> lock(d->Mutex());
    std::vector<CWnd*> stack;
    auto pushChildren = [&stack](CWnd* w) {
      std::vector<CWnd*> children;
      for (CWnd* c = w->GetWindow(GW_CHILD); c; c = c->GetWindow(GW_HWNDNEXT)) children.push_back(c);
      // Children A, B, C from front to back are pushed as C, B, A, so A is popped next and its own
      // children are searched before B.
      stack.insert(stack.end(), children.rbegin(), children.rend());  // the topmost comes out first
    };
    pushChildren(under ? under : d->Root());
    while (!stack.empty()) {
      CWnd* w = stack.back();
      stack.pop_back();
      order.push_back(w);
      pushChildren(w);
    }
  }
  for (CWnd* w : order) {
    // The lock is released by now and an earlier match may have run window code, so a listed
    // window can be gone when its turn comes.
    if (::IsWindow(w) && match(w)) return w;
  }
  return nullptr;
}

CWnd* UiDriver::FindById(int id, CWnd* under) const {
  return Find([id](CWnd* w) { return (w->GetStyle() & WS_CHILD) && w->GetDlgCtrlID() == id; }, under);
}

CWnd* UiDriver::FindByClass(const char* className, CWnd* under) const {
  return Find([className](CWnd* w) { return w->GetClassName().CompareNoCase(className) == 0; }, under);
}

CWnd* UiDriver::FindByText(const char* text, CWnd* under) const {
  return Find(
      [text](CWnd* w) {
        CString own;
        w->GetWindowText(own);
        return own == text;
      },
      under);
}

// --- Input -----------------------------------------------------------------------------------

void UiDriver::Post(const InputEvent& event) {
  if (plat::ui::Desktop* d = plat::ui::Desktop::Get()) d->PostInput(event);
}

void UiDriver::MoveTo(int x, int y) {
  // Button events carry a position too; Button takes it from here, so Press and Release act where
  // the last MoveTo went.
  m_pointer = CPoint(x, y);
  InputEvent e;
  e.kind = InputEvent::Kind::MouseMove;
  e.x = x;
  e.y = y;
  Post(e);
}

void UiDriver::Button(bool down, int button) {
  InputEvent e;
  e.kind = down ? InputEvent::Kind::ButtonDown : InputEvent::Kind::ButtonUp;
  e.x = m_pointer.x;
  e.y = m_pointer.y;
  e.button = button;
  Post(e);
}

void UiDriver::Click(int x, int y, int button) {
  MoveTo(x, y);
  Press(button);
  Release(button);
}

CPoint UiDriver::ScreenPoint(CWnd* w, CPoint client) {
  CRect r;
  w->GetClientRect(r);
  // A negative x alone selects the middle, so a point left of the client area cannot be asked for.
  CPoint p = client.x < 0 ? r.CenterPoint() : client;
  w->ClientToScreen(&p);
  return p;
}

void UiDriver::Click(CWnd* w, CPoint client, int button) {
  const CPoint p = ScreenPoint(w, client);
  Click(p.x, p.y, button);
}

void UiDriver::Drag(CPoint from, CPoint to, int steps) {
  MoveTo(from.x, from.y);
  Press(0);
  for (int i = 1; i <= steps; ++i) {
    // Multiplying before dividing keeps the rounding from adding up and makes the last step land
    // exactly on the target: from 0 to 10 in 4 steps gives 2, 5, 7, 10. With no steps the release
    // happens at the start point.
    MoveTo(from.x + (to.x - from.x) * i / steps, from.y + (to.y - from.y) * i / steps);
  }
  Release(0);
}

void UiDriver::Key(InputEvent::Kind kind, UINT value) {
  InputEvent e;
  e.kind = kind;
  e.value = value;
  Post(e);
}

void UiDriver::PressKey(UINT vk) {
  KeyDown(vk);
  KeyUp(vk);
}

void UiDriver::Type(const char* text) {
  // Where char is signed, a byte such as 0xE4 would otherwise widen to 0xFFFFFFE4 instead of 0xE4.
  for (const char* p = text; *p; ++p) Key(InputEvent::Kind::Char, static_cast<unsigned char>(*p));
}

void UiDriver::ActivateApp(bool active) { Key(InputEvent::Kind::AppActivate, active ? 1 : 0); }

// --- Menus -----------------------------------------------------------------------------------

void UiDriver::OnUiThread(const std::function<void()>& call) {
  plat::ui::Desktop* d = plat::ui::Desktop::Get();
  // Without a desktop the call is dropped, so callers set their result beforehand to the value
  // that means nothing was found.
  if (!d) return;
  if (d->IsUiThread()) {
    call();
  } else {
    d->Queue().CallOnUiThread(call);
  }
}

void UiDriver::OpenSystemMenu(CWnd* w) {
  CPoint icon(-1, -1);
  OnUiThread([&] {
    if (!::IsWindow(w)) return;
    CRect window;
    w->GetWindowRect(window);
    const CRect bar = plat::ui::NonClient::CaptionBar(w);
    // The bar is relative to the window's corner. The icon is taken as a square as high as the
    // bar: with bar.left 4 and height 18 the click goes 13 pixels right of the window's edge.
    if (!bar.IsRectEmpty()) icon = CPoint(window.left + bar.left + bar.Height() / 2, window.top + bar.CenterPoint().y);
  });
  if (icon.x >= 0) Click(icon.x, icon.y);
}

bool UiDriver::ChooseMenuEntry(const char* text) {
  CPoint at(-1, -1);
  OnUiThread([&] {
    plat::ui::MenuWindow* menu = plat::ui::MenuWindow::Current();
    if (!menu) return;
    const auto& entries = menu->Entries();
    for (std::size_t i = 0; i < entries.size(); ++i) {
      // The comparison is exact, including the ampersand and upper or lower case.
      if (entries[i].separator || entries[i].text != text) continue;
      at = menu->EntryRect(static_cast<int>(i)).CenterPoint();
      menu->ClientToScreen(&at);
      return;
    }
  });
  // The point is still at its starting value when no menu was open or no entry matched, and then
  // nothing is clicked.
  if (at.x < 0) return false;
  Click(at.x, at.y);
  return true;
}

CWnd* UiDriver::OpenMenu() {
  CWnd* menu = nullptr;
  OnUiThread([&] { menu = plat::ui::MenuWindow::Current(); });
  return menu;
}

std::vector<CString> UiDriver::MenuEntries() {
  std::vector<CString> texts;
  OnUiThread([&] {
    if (plat::ui::MenuWindow* menu = plat::ui::MenuWindow::Current()) {
      for (const plat::ui::MenuEntry& entry : menu->Entries()) texts.push_back(entry.text);
    }
  });
  return texts;
}

// --- Pumping ---------------------------------------------------------------------------------

int UiDriver::PumpUntilIdle() {
  int handled = 0;
  MSG msg{};
  while (::PeekMessage(&msg, nullptr, 0, 0, PM_REMOVE)) {
    // The quit message is taken off the queue but not counted; messages behind it wait for the
    // next call.
    if (msg.message == WM_QUIT) {
      m_quit = true;
      m_quitCode = static_cast<int>(msg.wParam);
      break;
    }
    ++handled;
    CWinApp* app = AfxGetApp();
    // A message the application has used up itself is not dispatched again, though it counts as
    // handled.
    if (app && app->PreTranslateMessage(&msg)) continue;
    ::TranslateMessage(&msg);
    ::DispatchMessage(&msg);
  }
  return handled;
}

bool UiDriver::PumpUntil(const std::function<bool()>& done, int timeoutMs) {
  const auto end = std::chrono::steady_clock::now() + std::chrono::milliseconds(timeoutMs);
  for (;;) {
    PumpUntilIdle();
    // Tested before the deadline, so even a timeout of 0 pumps and asks once. The deadline is not
    // looked at during a round of pumping.
    if (done()) return true;
    if (std::chrono::steady_clock::now() >= end) return false;
    std::this_thread::sleep_for(std::chrono::milliseconds(1));
  }
}

bool UiDriver::WaitOnUiThread(const std::function<bool()>& ready, int timeoutMs) {
  const auto end = std::chrono::steady_clock::now() + std::chrono::milliseconds(timeoutMs);
  for (;;) {
    bool done = false;
    // If there is no desktop, ready is not run and done stays false until the timeout.
    OnUiThread([&] { done = ready(); });
    if (done) return true;
    if (std::chrono::steady_clock::now() >= end) return false;
    std::this_thread::sleep_for(std::chrono::milliseconds(2));
  }
}

bool UiDriver::WaitUntilPainted(int timeoutMs) {
  return WaitOnUiThread([] { return plat::ui::WindowTree::NextToPaint(plat::ui::Desktop::Get()->Root()) == nullptr; },
                        timeoutMs);
}

// --- Message boxes ---------------------------------------------------------------------------

void UiDriver::SetMessageBoxAnswer(std::function<int(const plat::ui::MessageBoxCall&)> answer) {
  std::lock_guard<std::mutex> lock(m_boxMutex);
  m_answer = std::move(answer);
}

void UiDriver::AnswerMessageBoxes(int answer) {
  SetMessageBoxAnswer([answer](const plat::ui::MessageBoxCall&) { return answer; });
}

std::vector<plat::ui::MessageBoxCall> UiDriver::MessageBoxes() const {
  std::lock_guard<std::mutex> lock(m_boxMutex);
  // Returns a copy made under the lock, so the caller can go through it while the hook records
  // more boxes.
  return m_boxes;
}

// --- Captures --------------------------------------------------------------------------------

Capture UiDriver::CaptureDesktop() {
  plat::ui::Desktop& d = Desktop();
  std::lock_guard<std::recursive_mutex> lock(d.Mutex());
  return CaptureContext(d.Surface().Context());
}

Capture UiDriver::CaptureWindow(CWnd* w) {
  CRect r;
  w->GetWindowRect(r);
  return CaptureScreenRect(r);
}

Capture UiDriver::CaptureClient(CWnd* w) {
  // Because it pumps, this capture belongs on the user-interface thread; CaptureWindow and PixelAt
  // take the surface as it stands.
  PumpUntilIdle();
  CRect r;
  w->GetClientRect(r);
  w->ClientToScreen(r);
  return CaptureScreenRect(r);
}

Capture UiDriver::CaptureScreenRect(CRect r) {
  plat::ui::Desktop& d = Desktop();
  std::lock_guard<std::recursive_mutex> lock(d.Mutex());
  // The row address below needs a rectangle inside the surface. A window 100 wide at x = -10 is
  // cut to 0..90, so the capture is narrower and its first column is the window's eleventh.
  r &= CRect(0, 0, d.Surface().Width(), d.Surface().Height());
  if (r.IsRectEmpty()) return Capture{};
  const gfx::Context& surface = d.Surface().Context();
  return CapturePixels(surface.Row(r.top) + r.left, r.Width(), r.Height(), surface.Pitch(), surface.GetPalette());
}

int UiDriver::PixelAt(CWnd* w, int x, int y) {
  CPoint p(x, y);
  w->ClientToScreen(&p);
  plat::ui::Desktop& d = Desktop();
  std::lock_guard<std::recursive_mutex> lock(d.Mutex());
  return d.Surface().Context().GetPixel(p.x, p.y);
}

}  // namespace dmtest
