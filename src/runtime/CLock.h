#pragma once
// A re-entrant mutual-exclusion lock: the thread that holds it may enter it again, and every
// enter is matched by a leave. In test and sanitizer builds each thread's entries are recorded
// (platform/sys/HeldLocks.h), so a box or a modal loop under a lock fails where it is asked for.
#include <mutex>

#include "platform/sys/HeldLocks.h"

class CLock {
 public:
  CLock() = default;
  CLock(const CLock&) = delete;
  CLock& operator=(const CLock&) = delete;

  // Nonzero enters (blocking), zero leaves.
  void Lock(int enter) {
    if (enter) {
      m_mutex.lock();
      if constexpr (plat::kThreadChecks) plat::NoteLockEntered(this);
    } else {
      if constexpr (plat::kThreadChecks) plat::NoteLockLeft(this);
      m_mutex.unlock();
    }
  }

 private:
  std::recursive_mutex m_mutex;
};

// Holds a CLock for one scope.
class CLockScope {
 public:
  explicit CLockScope(CLock& lock) : m_lock(lock) { m_lock.Lock(1); }
  ~CLockScope() { m_lock.Lock(0); }
  CLockScope(const CLockScope&) = delete;
  CLockScope& operator=(const CLockScope&) = delete;

 private:
  CLock& m_lock;
};
