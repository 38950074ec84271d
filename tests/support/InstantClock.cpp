/*
 * Keeps a tick count under a mutex, moved on by Sleep, Advance and a WaitFor that times out; Sleep
 * alone also records its length.
 */
#include "tests/support/InstantClock.h"

#include <chrono>

namespace dmtest {

plat::Tick InstantClock::Now() {
  std::lock_guard lock(m_mutex);
  return m_now;
}

void InstantClock::Sleep(std::uint32_t ms) {
  std::lock_guard lock(m_mutex);
  m_now += ms;
  m_sleeps.push_back(ms);
}

bool InstantClock::WaitFor(std::condition_variable& cv, std::unique_lock<std::mutex>& lock, std::uint32_t ms,
                           const std::function<bool()>& ready) {
  const bool done = cv.wait_for(lock, std::chrono::milliseconds(ms), ready);
  // The caller's lock is held again here while Advance takes m_mutex. A wait that ends ready
  // leaves the clock unmoved.
  if (!done) Advance(ms);
  return done;
}

void InstantClock::Advance(std::uint32_t ms) {
  std::lock_guard lock(m_mutex);
  m_now += ms;
}

std::vector<std::uint32_t> InstantClock::Sleeps() const {
  std::lock_guard lock(m_mutex);
  return m_sleeps;
}

void InstantClock::ClearSleeps() {
  std::lock_guard lock(m_mutex);
  m_sleeps.clear();
}

}  // namespace dmtest
