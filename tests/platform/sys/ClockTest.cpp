/*
 * Checks the wrapping 32-bit millisecond counter, the clock that moves only when stepped, and the
 * global clock behind TickCount. The threaded tests follow one pattern: start a thread that blocks
 * on the stepped clock, spin until Waiters shows it there, then step the time or signal the
 * condition. Without that spin the time could move before the waiter had worked out its deadline,
 * and it would sleep forever.
 */
#include "platform/sys/Clock.h"

#include <gtest/gtest.h>

#include <atomic>
#include <thread>

namespace {

TEST(Tick, ComparisonsHoldAcrossTheWrap) {
  // 0x100 ticks remain up to the wrap and 0x100 follow it, 512 together, although the later value
  // is the smaller number.
  const plat::Tick beforeWrap = 0xFFFFFF00u;
  const plat::Tick afterWrap = 0x00000100u;  // 512 ms later
  EXPECT_EQ(plat::TickDiff(afterWrap, beforeWrap), 512);
  EXPECT_EQ(plat::TickDiff(beforeWrap, afterWrap), -512);
  EXPECT_TRUE(plat::TickReached(afterWrap, beforeWrap));
  EXPECT_FALSE(plat::TickReached(beforeWrap, afterWrap));
  EXPECT_TRUE(plat::TickReached(5, 5));
}

TEST(SteppedClock, SleeperWakesOnlyWhenTimeIsStepped) {
  plat::SteppedClock clock(100);
  std::atomic<bool> woke{false};
  std::thread sleeper([&] {
    clock.Sleep(50);
    woke = true;
  });
  while (clock.Waiters() == 0) std::this_thread::yield();
  clock.Advance(49);
  // Real time passes here, so that a sleeper woken too early has a chance to set the flag.
  std::this_thread::sleep_for(std::chrono::milliseconds(20));
  EXPECT_FALSE(woke);
  clock.Advance(1);
  sleeper.join();
  EXPECT_TRUE(woke);
  EXPECT_EQ(clock.Now(), 150u);
}

TEST(SteppedClock, TimedWaitEndsOnConditionOrSteppedDeadline) {
  plat::SteppedClock clock;
  std::mutex m;
  std::condition_variable cv;
  bool ready = false;

  std::thread waiter([&] {
    std::unique_lock<std::mutex> lock(m);
    // The condition stays false, so the wait ends through the stepped deadline and returns false.
    EXPECT_FALSE(clock.WaitFor(cv, lock, 1000, [&] { return ready; }));
  });
  while (clock.Waiters() == 0) std::this_thread::yield();
  clock.Advance(1000);
  waiter.join();

  std::thread waiter2([&] {
    std::unique_lock<std::mutex> lock(m);
    EXPECT_TRUE(clock.WaitFor(cv, lock, 1000, [&] { return ready; }));
  });
  while (clock.Waiters() == 0) std::this_thread::yield();
  {
    // Changed under the mutex so that the waiter cannot miss it between testing the condition and
    // going to sleep.
    std::lock_guard<std::mutex> guard(m);
    ready = true;
  }
  cv.notify_all();
  waiter2.join();
}

TEST(Clock, InstalledClockServesTickCount) {
  plat::SteppedClock clock(0xFFFFFFF0u);
  plat::SetClock(&clock);
  EXPECT_EQ(plat::TickCount(), 0xFFFFFFF0u);
  // 0xFFFFFFF0 + 0x20 passes the 32-bit limit and leaves 0x10.
  clock.Advance(0x20);
  EXPECT_EQ(plat::TickCount(), 0x10u);
  // Must come before the local clock is destroyed, or the global pointer would dangle.
  plat::SetClock(nullptr);
}

TEST(Clock, AscTimeHasTheCLibraryLayout) {
  std::string t = plat::AscTimeNow();
  ASSERT_EQ(t.size(), 25u);  // "Www Mmm dd hh:mm:ss yyyy\n"
  EXPECT_EQ(t[3], ' ');
  EXPECT_EQ(t[13], ':');
  EXPECT_EQ(t.back(), '\n');
}

}  // namespace
