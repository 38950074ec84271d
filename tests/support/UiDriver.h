#pragma once
// A test's hands on the window layer: a desktop of its own (headless backend), windows found
// by control id, class or text, scripted mouse and keyboard input, pumping until nothing is
// left to do, the message-box hook, and captures of the desktop or of any window.
//
// Input and finding may be used from any thread; pumping only on the test's (user-interface)
// thread.
#include <functional>
#include <mutex>
#include <vector>

#include "platform/backend/HeadlessBackend.h"
#include "platform/ui/CWnd.h"
#include "platform/ui/Desktop.h"
#include "platform/ui/MessageBox.h"
#include "tests/support/Capture.h"

namespace dmtest {

class UiDriver {
 public:
  // Starts the desktop on the calling thread, which becomes the user-interface thread, with
  // the headless backend or the one given.
  explicit UiDriver(const plat::ui::DesktopConfig& config = plat::ui::DesktopConfig(),
                    plat::ui::Backend* backend = nullptr);
  // Removes the message-box hook and stops the desktop (every remaining window is destroyed).
  ~UiDriver();
  UiDriver(const UiDriver&) = delete;
  UiDriver& operator=(const UiDriver&) = delete;

  plat::backend::HeadlessBackend& Backend() { return m_backend; }
  plat::ui::Desktop& Desktop() { return *plat::ui::Desktop::Get(); }

  // The first window, front to back and depth first, under `under` (null: the whole desktop).
  CWnd* FindById(int id, CWnd* under = nullptr) const;
  CWnd* FindByClass(const char* className, CWnd* under = nullptr) const;
  CWnd* FindByText(const char* text, CWnd* under = nullptr) const;
  CWnd* Find(const std::function<bool(CWnd*)>& match, CWnd* under = nullptr) const;

  // Mouse, in desktop pixels; `button` 0 left, 1 right, 2 middle.
  void MoveTo(int x, int y);
  void Press(int button = 0) { Button(true, button); }
  void Release(int button = 0) { Button(false, button); }
  void Click(int x, int y, int button = 0);
  // A point of a window's client area (the middle when none is given) as a desktop point.
  static CPoint ScreenPoint(CWnd* w, CPoint client = CPoint(-1, -1));
  void Click(CWnd* w, CPoint client = CPoint(-1, -1), int button = 0);
  // Press at `from`, `steps` moves to `to`, release there.
  void Drag(CPoint from, CPoint to, int steps = 4);

  // Keyboard, to the focus window.
  void KeyDown(UINT vk) { Key(plat::ui::InputEvent::Kind::KeyDown, vk); }
  void KeyUp(UINT vk) { Key(plat::ui::InputEvent::Kind::KeyUp, vk); }
  void PressKey(UINT vk);
  void Type(const char* text);
  void ActivateApp(bool active);

  // System menus, from any thread: a click on the caption's icon of `w` opens its menu; an
  // entry of the open menu is chosen by a click on it, found by its text as the menu holds it
  // ("&Close"); false when no menu is open or it has no such entry.
  void OpenSystemMenu(CWnd* w);
  bool ChooseMenuEntry(const char* text);
  // The open menu (null when none) and its entries' texts, separators empty.
  CWnd* OpenMenu();
  std::vector<CString> MenuEntries();

  // Handles every waiting message and paint (through the application when there is one);
  // answers how many. A WM_QUIT ends the pumping and is remembered.
  int PumpUntilIdle();
  // Pumps until `done` answers true or `timeoutMs` of real time passed; answers `done`.
  bool PumpUntil(const std::function<bool()>& done, int timeoutMs = 5000);
  // Runs `call` on the user-interface thread (at once when this is it) and waits for it; from
  // another thread it runs when the user-interface thread next looks for a message.
  void OnUiThread(const std::function<void()>& call);
  // From a thread of the test's own while the user-interface thread runs a loop (a modal
  // dialog's, the program's): waits until `ready`, run on the user-interface thread, answers
  // true, or `timeoutMs` of real time passed; answers `ready`.
  bool WaitOnUiThread(const std::function<bool()>& ready, int timeoutMs = 20000);
  // The same, until no window has anything left to paint.
  bool WaitUntilPainted(int timeoutMs = 20000);
  bool QuitPosted() const { return m_quit; }
  int QuitCode() const { return m_quitCode; }

  // Every message box is recorded and then answered by `answer` (0: shown as usual).
  void SetMessageBoxAnswer(std::function<int(const plat::ui::MessageBoxCall&)> answer);
  void AnswerMessageBoxes(int answer);
  std::vector<plat::ui::MessageBoxCall> MessageBoxes() const;

  Capture CaptureDesktop();
  // The window as it shows on the desktop, frame included, cut to the desktop.
  Capture CaptureWindow(CWnd* w);
  // Its client area as it shows, once everything waiting is handled; and one pixel of it.
  Capture CaptureClient(CWnd* w);
  int PixelAt(CWnd* w, int x, int y);

 private:
  void Post(const plat::ui::InputEvent& event);
  void Button(bool down, int button);
  void Key(plat::ui::InputEvent::Kind kind, UINT value);
  Capture CaptureScreenRect(CRect r);

  plat::backend::HeadlessBackend m_backend;
  CPoint m_pointer;
  bool m_quit = false;
  int m_quitCode = 0;
  mutable std::mutex m_boxMutex;
  std::vector<plat::ui::MessageBoxCall> m_boxes;
  std::function<int(const plat::ui::MessageBoxCall&)> m_answer;
};

}  // namespace dmtest
