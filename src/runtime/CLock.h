#pragma once
// A re-entrant mutual-exclusion lock: the thread that holds it may enter it again, and every
// enter is matched by a leave. In test and sanitizer builds each thread's entries are recorded
// (platform/sys/HeldLocks.h), so a box or a modal loop under a lock fails where it is asked for.
#include <atomic>
#include <mutex>
#include <thread>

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
      if (m_depth++ == 0) m_owner.store(std::this_thread::get_id(), std::memory_order_relaxed);
      if constexpr (plat::kThreadChecks) plat::NoteLockEntered(this);
    } else {
      if constexpr (plat::kThreadChecks) plat::NoteLockLeft(this);
      if (--m_depth == 0) m_owner.store(std::thread::id(), std::memory_order_relaxed);
      m_mutex.unlock();
    }
  }

  // The calling thread holds the lock (in every build): work that must not run under it is put
  // off instead. Only the holder stores its own id, so a relaxed read is exact for the caller.
  bool IsHeldByThisThread() const { return m_owner.load(std::memory_order_relaxed) == std::this_thread::get_id(); }

 private:
  std::recursive_mutex m_mutex;
  std::atomic<std::thread::id> m_owner{};
  int m_depth = 0;  // enters of the holder, touched only under the lock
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
