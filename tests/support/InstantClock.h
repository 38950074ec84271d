#pragma once
// Time for tests whose own user-interface thread sleeps (a blinking cell, a fading text): a
// sleep moves the clock on at once and returns, so the routine runs at full speed and the test
// can read what it slept. A stepped clock would wait for another thread to advance it.
// Timed waits wait in real time for their readiness, at most the time asked, then move the
// clock on by that time.
#include <cstdint>
#include <mutex>
#include <vector>

#include "platform/sys/Clock.h"

namespace dmtest {

class InstantClock final : public plat::Clock {
 public:
  explicit InstantClock(plat::Tick start = 0) : m_now(start) {}

  plat::Tick Now() override;
  void Sleep(std::uint32_t ms) override;
  bool WaitFor(std::condition_variable& cv, std::unique_lock<std::mutex>& lock, std::uint32_t ms,
               const std::function<bool()>& ready) override;

  // Moves the clock on as a routine's own work would.
  void Advance(std::uint32_t ms);
  // Every sleep, in order.
  std::vector<std::uint32_t> Sleeps() const;
  void ClearSleeps();

 private:
  mutable std::mutex m_mutex;
  plat::Tick m_now;
  std::vector<std::uint32_t> m_sleeps;
};

// Makes a clock the process's for one scope.
class ClockScope {
 public:
  explicit ClockScope(plat::Clock& clock) { plat::SetClock(&clock); }
  ~ClockScope() { plat::SetClock(nullptr); }
  ClockScope(const ClockScope&) = delete;
  ClockScope& operator=(const ClockScope&) = delete;
};

}  // namespace dmtest
