/*
 * Passes a wake-up between threads through a flag guarded by a mutex.
 */
#include "runtime/CSignal.h"

#include "platform/sys/Clock.h"

void CSignal::Set() {
  {
    std::lock_guard<std::mutex> guard(m_mutex);
    m_signalled = true;
  }
  // Notified after unlocking, so the woken thread need not block on the mutex.
  m_cv.notify_one();
}

unsigned CSignal::WaitFor(unsigned milliseconds) {
  std::unique_lock<std::mutex> lock(m_mutex);
  // The flag keeps a Set made before the wait and filters out spurious wake-ups.
  auto ready = [this] { return m_signalled; };
  if (milliseconds & 0x80000000u) {
    m_cv.wait(lock, ready);
  } else if (!plat::GetClock().WaitFor(m_cv, lock, milliseconds, ready)) {
    return kTimeout;
  }
  m_signalled = false;
  return kSignalled;
}
