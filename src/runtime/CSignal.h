#pragma once
// An auto-reset event, created signalled. One wait consumes every Set made since the last wait.
#include <condition_variable>
#include <mutex>

class CSignal {
 public:
  static constexpr unsigned kSignalled = 0;
  static constexpr unsigned kTimeout = 258;
  static constexpr unsigned kInfinite = 0xFFFFFFFFu;

  CSignal() = default;
  CSignal(const CSignal&) = delete;
  CSignal& operator=(const CSignal&) = delete;

  void Set();
  // Waits at most `milliseconds` (a value with the top bit set waits without limit);
  // kSignalled or kTimeout.
  unsigned WaitFor(unsigned milliseconds);
  unsigned Wait() { return WaitFor(1000); }

 private:
  std::mutex m_mutex;
  std::condition_variable m_cv;
  bool m_signalled = true;
};
