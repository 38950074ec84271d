#pragma once
// Real time that a test can move on at once, for whole-program tests whose real waits would be
// minutes long: every timer, time-out and count of the program (and of the test world in the
// same process) sees the jump, while sleeps and timed waits still pass in real time otherwise.
// Waiters look at the clock at least every few milliseconds, so a jump past their deadline
// ends their wait.
#include <atomic>
#include <cstdint>

#include "platform/sys/Clock.h"

namespace dmtest {

class JumpClock final : public plat::Clock {
 public:
  plat::Tick Now() override;
  void Sleep(std::uint32_t ms) override;
  bool WaitFor(std::condition_variable& cv, std::unique_lock<std::mutex>& lock, std::uint32_t ms,
               const std::function<bool()>& ready) override;

  // Moves the clock on by `ms` at once.
  void Jump(std::uint32_t ms) { m_offset += ms; }

 private:
  plat::SystemClock m_real;
  std::atomic<plat::Tick> m_offset{0};
};

}  // namespace dmtest
