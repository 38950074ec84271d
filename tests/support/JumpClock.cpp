/*
 * Adds a movable offset to the real clock and waits in short slices, rereading the time after each
 * so that a jump shortens waits already under way.
 */
#include "tests/support/JumpClock.h"

#include <algorithm>
#include <chrono>
#include <thread>

namespace dmtest {
namespace {

// How long a waiter goes without looking at the clock.
constexpr std::uint32_t kSliceMs = 10;

}  // namespace

plat::Tick JumpClock::Now() { return m_real.Now() + m_offset.load(); }

void JumpClock::Sleep(std::uint32_t ms) {
  const plat::Tick due = Now() + ms;
  // The difference is signed: with 500 ms left, a jump of 600 gives about -100 and ends the loop.
  for (std::int32_t left = plat::TickDiff(due, Now()); left > 0; left = plat::TickDiff(due, Now())) {
    std::this_thread::sleep_for(std::chrono::milliseconds(std::min<std::uint32_t>(static_cast<std::uint32_t>(left), kSliceMs)));
  }
}

bool JumpClock::WaitFor(std::condition_variable& cv, std::unique_lock<std::mutex>& lock, std::uint32_t ms,
                        const std::function<bool()>& ready) {
  const plat::Tick due = Now() + ms;
  for (std::int32_t left = plat::TickDiff(due, Now()); left > 0; left = plat::TickDiff(due, Now())) {
    const auto slice = std::chrono::milliseconds(std::min<std::uint32_t>(static_cast<std::uint32_t>(left), kSliceMs));
    if (cv.wait_for(lock, slice, ready)) return true;
  }
  // Also answers a wait of 0 ms, for which the loop never runs.
  return ready();
}

}  // namespace dmtest
