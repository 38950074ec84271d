/*
 * Feeds the user-interface thread's loop from several sources. Threads add entries, calls or a
 * quit request under m_mutex and wake the loop; Get waits, and Peek runs waiting calls, routes raw
 * input and then picks a posted message, the quit or a paint, in that order. Calls, input routing
 * and the backend's pump run with m_mutex released, since they may come back to the queue.
 * Shutdown refuses later entries and releases threads blocked in CallOnUiThread.
 */
#include "platform/ui/MessageQueue.h"

#include <algorithm>
#include <chrono>
#include <utility>

#include "platform/ui/Backend.h"
#include "platform/ui/InputRouter.h"
#include "platform/ui/WindowTree.h"

namespace plat::ui {

// Lock order: a thread holding the desktop lock may take the queue's; never the reverse.

// The backend is woken under the queue's lock: the user-interface thread takes that lock
// before it leaves the wait, so the backend is still there, and nothing the backend's wake
// locks ever waits for the queue.
void MessageQueue::WakeLocked() {
  // Remembered until Get clears it, so a wake that comes between Peek finding nothing and the wait
  // isn't lost.
  m_woken = true;
  if (!m_backendWaiting) return;
  // Cleared here so that further pushes during the same sleep don't wake the backend again.
  m_backendWaiting = false;
  if (Backend* backend = m_desktop.GetBackend()) backend->Wake();
}

bool MessageQueue::Push(Entry entry, bool front) {
  {
    std::lock_guard<std::mutex> lock(m_mutex);
    if (m_shutdown) return false;
    // The number identifies the entry after the lock has been dropped, when an iterator may no
    // longer be valid.
    entry.sequence = ++m_sequence;
    if (front) {
      m_entries.push_front(std::move(entry));
    } else {
      m_entries.push_back(std::move(entry));
    }
    WakeLocked();
  }
  m_wake.notify_all();
  return true;
}

bool MessageQueue::Post(const MSG& msg, std::uint64_t serial) {
  Entry entry;
  entry.msg = msg;
  entry.serial = serial;
  return Push(std::move(entry), false);
}

void MessageQueue::PostInput(const InputEvent& event) {
  Entry entry;
  entry.isInput = true;
  entry.input = event;
  Push(std::move(entry), false);
}

void MessageQueue::PostQuit(int exitCode) {
  {
    std::lock_guard<std::mutex> lock(m_mutex);
    // Quit is a flag rather than an entry, so messages already posted are delivered before it. A
    // second request made before the first is taken replaces its exit code.
    m_quit = true;
    m_quitCode = exitCode;
    WakeLocked();
  }
  m_wake.notify_all();
}

void MessageQueue::Wake() {
  {
    std::lock_guard<std::mutex> lock(m_mutex);
    WakeLocked();
  }
  m_wake.notify_all();
}

bool MessageQueue::CallOnUiThread(const std::function<void()>& call) {
  // The record lives on this stack frame and the queue holds a pointer to it.
  Call record;
  record.call = &call;
  std::unique_lock<std::mutex> lock(m_mutex);
  if (m_shutdown) return false;
  m_calls.push_back(&record);
  WakeLocked();
  m_wake.notify_all();
  // The wait releases m_mutex, which lets the user-interface thread take the call and report it
  // done.
  m_callDone.wait(lock, [&] { return record.done || m_shutdown; });
  if (!record.done) {
    // Removes a call that wasn't started, since its pointer would dangle once this function
    // returns.
    m_calls.erase(std::remove(m_calls.begin(), m_calls.end(), &record), m_calls.end());
    return false;
  }
  return true;
}

void MessageQueue::PostCall(std::function<void()> call) {
  {
    std::lock_guard<std::mutex> lock(m_mutex);
    if (m_shutdown) return;
    m_postedCalls.push_back(std::move(call));
    WakeLocked();
  }
  m_wake.notify_all();
}

// Runs until both lists are empty, with waited-for calls ahead of posted ones. Each is popped
// before it runs, and runs unlocked, because it may open a box whose nested loop enters RunCalls
// again; the nested pass then can't run the same call twice.
void MessageQueue::RunCalls() {
  for (;;) {
    Call* call = nullptr;
    std::function<void()> posted;
    {
      std::lock_guard<std::mutex> lock(m_mutex);
      if (m_calls.empty() && m_postedCalls.empty()) return;
      if (m_calls.empty()) {
        posted = std::move(m_postedCalls.front());
        m_postedCalls.pop_front();
      } else {
        call = m_calls.front();
        m_calls.pop_front();
      }
    }
    if (posted) {
      posted();
      continue;
    }
    (*call->call)();
    {
      std::lock_guard<std::mutex> lock(m_mutex);
      // Set under the lock, so the waiting thread can't miss it between testing its condition and
      // going to sleep.
      call->done = true;
    }
    m_callDone.notify_all();
  }
}

void MessageQueue::PointerMovedInPlace() {
  {
    std::lock_guard<std::mutex> lock(m_mutex);
    m_pointerMoved = true;
    WakeLocked();
  }
  m_wake.notify_all();
}

void MessageQueue::RouteInput() {
  for (;;) {
    Entry front;
    bool inPlace = false;
    {
      std::lock_guard<std::mutex> lock(m_mutex);
      // A pending in-place move goes ahead of queued input, so that a click behind it finds the
      // right window.
      inPlace = std::exchange(m_pointerMoved, false);
      if (!inPlace) {
        // Input is routed only at the head: posted messages in front of it are handled first and
        // may change the focus or capture.
        if (m_entries.empty() || !m_entries.front().isInput) return;
        front = m_entries.front();
        m_entries.pop_front();
      }
    }
    if (inPlace) {
      // Taken after the queue's lock has been released, which keeps the lock order.
      std::lock_guard<std::recursive_mutex> lock(m_desktop.Mutex());
      front.input.kind = InputEvent::Kind::MouseMove;
      front.input.x = m_desktop.m_cursorPos.x;
      front.input.y = m_desktop.m_cursorPos.y;
    }
    MSG routed{};
    // False means there is no message to deliver for this input, so the next one is tried.
    if (!InputRouter::Route(m_desktop, front.input, &routed)) continue;
    Entry entry;
    entry.msg = routed;
    {
      std::lock_guard<std::recursive_mutex> lock(m_desktop.Mutex());
      auto it = m_desktop.m_live.find(routed.hwnd);
      if (it == m_desktop.m_live.end()) continue;
      // The serial lets TakePosted recognise that the window has since been destroyed.
      entry.serial = it->second;
    }
    // Goes back to the front, ahead of anything posted later. Routing stops after one message, so
    // the next input sees the state this one leaves behind.
    Push(std::move(entry), true);
    return;
  }
}

bool MessageQueue::InRange(UINT message, UINT filterMin, UINT filterMax) {
  return (filterMin == 0 && filterMax == 0) || (message >= filterMin && message <= filterMax);
}

bool MessageQueue::TakePosted(MSG* msg, UINT filterMin, UINT filterMax, bool remove) {
  for (;;) {
    Entry found;
    {
      std::lock_guard<std::mutex> lock(m_mutex);
      auto it = std::find_if(m_entries.begin(), m_entries.end(), [&](const Entry& e) {
        return !e.isInput && InRange(e.msg.message, filterMin, filterMax);
      });
      if (it == m_entries.end()) return false;
      found = *it;
      if (remove) m_entries.erase(it);
    }
    // Checked with m_mutex released, so that any use of the desktop's lock keeps the lock order.
    if (found.msg.hwnd && !WindowTree::IsLive(found.msg.hwnd, found.serial)) {
      // The window went: drop its message.
      std::lock_guard<std::mutex> lock(m_mutex);
      // Looked up by sequence because the deque may have changed meanwhile. If the entry was
      // already removed above, nothing matches.
      m_entries.erase(std::remove_if(m_entries.begin(), m_entries.end(),
                                     [&](const Entry& e) { return e.sequence == found.sequence; }),
                      m_entries.end());
      continue;
    }
    *msg = found.msg;
    return true;
  }
}

bool MessageQueue::TakeQuit(MSG* msg, UINT filterMin, UINT filterMax, bool remove) {
  std::lock_guard<std::mutex> lock(m_mutex);
  if (!m_quit || !InRange(WM_QUIT, filterMin, filterMax)) return false;
  *msg = MSG{nullptr, WM_QUIT, static_cast<WPARAM>(m_quitCode), 0, 0, {}};
  if (remove) m_quit = false;
  return true;
}

bool MessageQueue::Peek(MSG* msg, UINT filterMin, UINT filterMax, bool remove) {
  for (int pass = 0; pass < 2; ++pass) {
    RunCalls();
    RouteInput();
    if (TakePosted(msg, filterMin, filterMax, remove)) return true;
    if (TakeQuit(msg, filterMin, filterMax, remove)) return true;
    // Painting comes last. The message isn't stored, so `remove` makes no difference: the window
    // is offered again as long as NextToPaint reports it.
    if (InRange(WM_PAINT, filterMin, filterMax)) {
      if (CWnd* w = WindowTree::NextToPaint(m_desktop.Root())) {
        *msg = MSG{w, WM_PAINT, 0, 0, 0, {}};
        return true;
      }
    }
    // Out of work: let the backend deliver input and show the desktop, then look once more.
    if (pass == 0 && m_desktop.GetBackend()) m_desktop.GetBackend()->Pump();
  }
  return false;
}

bool MessageQueue::Get(MSG* msg) {
  for (;;) {
    if (Peek(msg, 0, 0, true)) return msg->message != WM_QUIT;
    Backend* backend = m_desktop.GetBackend();
    // Asked before the queue's lock is taken: the backend may look at the desktop.
    const int interval = backend ? backend->PumpIntervalMs() : -1;
    std::unique_lock<std::mutex> lock(m_mutex);
    const auto ready = [&] {
      return m_woken || !m_entries.empty() || !m_calls.empty() || !m_postedCalls.empty() || m_quit ||
             m_shutdown;
    };
    if (backend && backend->CanWait()) {
      // The backend sleeps until its input, the next frame or a wake from WakeLocked.
      if (!ready()) {
        // Set before the lock is released, so that a push arriving in between also wakes the
        // backend.
        m_backendWaiting = true;
        lock.unlock();
        backend->WaitForEvents(interval);
        lock.lock();
        m_backendWaiting = false;
      }
    } else if (interval < 0) {
      m_wake.wait(lock, ready);
    } else {
      // When the interval runs out the loop goes round again, and Peek pumps the backend.
      m_wake.wait_for(lock, std::chrono::milliseconds(interval), ready);
    }
    // Nothing is lost by clearing it, as the next Peek looks at every source again.
    m_woken = false;
    if (m_shutdown) {
      *msg = MSG{nullptr, WM_QUIT, 0, 0, 0, {}};
      return false;
    }
  }
}

// m_calls is left alone: the threads waiting in CallOnUiThread wake up and remove their own
// records.
void MessageQueue::Shutdown() {
  {
    std::lock_guard<std::mutex> lock(m_mutex);
    m_shutdown = true;
    m_entries.clear();
    m_postedCalls.clear();
  }
  m_wake.notify_all();
  m_callDone.notify_all();
}

void MessageQueue::Forget(const CWnd* wnd) {
  std::lock_guard<std::mutex> lock(m_mutex);
  // Raw input is kept, since it has no target window until it is routed.
  m_entries.erase(std::remove_if(m_entries.begin(), m_entries.end(),
                                 [&](const Entry& e) { return !e.isInput && e.msg.hwnd == wnd; }),
                  m_entries.end());
}

bool MessageQueue::TakeThreadMessage(MSG* msg) {
  std::lock_guard<std::mutex> lock(m_mutex);
  // A thread message is one without a window. Repeated calls hand them out in queue order until
  // the result is false.
  auto it = std::find_if(m_entries.begin(), m_entries.end(),
                         [](const Entry& e) { return !e.isInput && !e.msg.hwnd; });
  if (it == m_entries.end()) return false;
  *msg = it->msg;
  m_entries.erase(it);
  return true;
}

}  // namespace plat::ui
