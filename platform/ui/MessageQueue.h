#pragma once
// The message queue of the user-interface thread: posted window and thread messages, raw
// input (turned into mouse and key messages when it reaches the head, so capture and focus
// are those of that moment), calls from other threads that must run on this one, the quit
// request, and paint messages made up while nothing else waits.
#include <condition_variable>
#include <cstdint>
#include <deque>
#include <functional>
#include <mutex>

#include "platform/ui/CWnd.h"
#include "platform/ui/Desktop.h"

namespace plat::ui {

class MessageQueue {
 public:
  explicit MessageQueue(Desktop& desktop) : m_desktop(desktop) {}

  // Any thread. `serial` identifies the target window (0 for a thread message). False once the
  // queue has shut down: nothing will take the message.
  bool Post(const MSG& msg, std::uint64_t serial);
  void PostInput(const InputEvent& event);
  void PostQuit(int exitCode);
  // Any thread but the user-interface thread: runs `call` there and waits for it. FALSE when
  // the desktop stopped first.
  bool CallOnUiThread(const std::function<void()>& call);
  // Any thread: runs `call` on the user-interface thread later, without waiting for it. Calls
  // still waiting when the desktop stops are dropped.
  void PostCall(std::function<void()> call);
  // Wakes a waiting loop (new paint work).
  void Wake();
  // The window under the pointer may have changed without the pointer moving (the capture was
  // given up): before any further input it gets a mouse move at the pointer, so that a click
  // that follows acts on the window it falls on.
  void PointerMovedInPlace();

  // User-interface thread. Runs waiting calls, then answers the next message in the filter
  // range (min = max = 0: all), removing it with `remove`. FALSE when nothing is waiting.
  bool Peek(MSG* msg, UINT filterMin, UINT filterMax, bool remove);
  // Waits for the next message; FALSE for WM_QUIT.
  bool Get(MSG* msg);
  // Ends every waiting call (the desktop stops) and drops what remains.
  void Shutdown();
  // Drops window messages for a window that is gone.
  void Forget(const CWnd* wnd);

  // Thread messages still queued; handed out once when the loop ends so nothing posted is
  // lost.
  bool TakeThreadMessage(MSG* msg);

 private:
  struct Call {
    const std::function<void()>* call = nullptr;
    bool done = false;
  };
  struct Entry {
    MSG msg{};
    std::uint64_t serial = 0;  // of the target window
    std::uint64_t sequence = 0;
    bool isInput = false;
    InputEvent input;
  };

  bool Push(Entry entry, bool front);
  // Caller holds m_mutex: marks the loop woken, and wakes the backend it sleeps in.
  void WakeLocked();
  void RunCalls();
  // Turns raw input at the head of the queue into the message it becomes.
  void RouteInput();
  bool TakePosted(MSG* msg, UINT filterMin, UINT filterMax, bool remove);
  bool TakeQuit(MSG* msg, UINT filterMin, UINT filterMax, bool remove);
  static bool InRange(UINT message, UINT filterMin, UINT filterMax);

  Desktop& m_desktop;
  std::mutex m_mutex;
  std::condition_variable m_wake;
  std::condition_variable m_callDone;
  std::deque<Entry> m_entries;
  std::deque<Call*> m_calls;
  std::deque<std::function<void()>> m_postedCalls;
  bool m_quit = false;
  int m_quitCode = 0;
  bool m_shutdown = false;
  bool m_woken = false;
  bool m_pointerMoved = false;
  // The user-interface thread sleeps in the backend's wait rather than on m_wake.
  bool m_backendWaiting = false;
  std::uint64_t m_sequence = 0;
};

}  // namespace plat::ui
