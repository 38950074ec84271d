#pragma once
// Waiting until one of several handles is readable, and a wake event that ends such a wait
// from another thread.
#include <cstddef>

namespace plat {

struct PollItem {
  int handle = -1;
  bool readable = false;  // filled by WaitReadable; also set on error or hang-up, so a read tells
};

// Waits at most `timeoutMs` (negative: without limit) of real time. Answers the number of
// readable items (0 on time-out or an interrupted wait), or -1 on failure with
// LastSocketError() set.
int WaitReadable(PollItem* items, std::size_t count, int timeoutMs);
// Tests only: while `error` is nonzero, every WaitReadable fails at once with that socket error.
void SetWaitFailure(int error);

// A handle that is readable from Set until Clear.
class WakeEvent {
 public:
  WakeEvent();
  ~WakeEvent();
  WakeEvent(const WakeEvent&) = delete;
  WakeEvent& operator=(const WakeEvent&) = delete;

  bool Valid() const { return m_fd >= 0; }
  int Handle() const { return m_fd; }
  void Set();
  void Clear();

 private:
  int m_fd;
};

}  // namespace plat
