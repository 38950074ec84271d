#pragma once
// SIGTERM and SIGINT taken as a request to close the program the way its own close does. The
// signal handler only writes a byte into a pipe, all a handler may safely do; a thread of the
// watch reads it and calls the request there, outside the signal. The first signal also gives
// both signals their default handling back, so a second one ends a close that hangs.
#include <functional>
#include <thread>

namespace plat {

class TerminationWatch {
 public:
  // Installs the handlers; one watch at a time in the process. `onRequest` runs on the watch's
  // thread, once per signal that is not the program's end.
  explicit TerminationWatch(std::function<void()> onRequest);
  // Puts back the handling found at construction and stops the thread.
  ~TerminationWatch();
  TerminationWatch(const TerminationWatch&) = delete;
  TerminationWatch& operator=(const TerminationWatch&) = delete;

  // False when the handlers could not be installed (another watch runs, or no pipe).
  bool IsWatching() const { return m_watching; }

 private:
  std::function<void()> m_onRequest;
  bool m_watching = false;
  std::thread m_thread;
};

}  // namespace plat
