#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <thread>

#include "platform/sys/Clock.h"
#include "runtime/CLock.h"
#include "runtime/CSignal.h"

namespace {

using namespace std::chrono_literals;

TEST(CLock, HolderMayReenterAndOthersWaitForTheLastLeave) {
  CLock lock;
  lock.Lock(1);
  lock.Lock(1);  // same thread: no deadlock
  std::atomic<bool> entered{false};
  std::thread other([&] {
    lock.Lock(1);
    entered = true;
    lock.Lock(0);
  });
  lock.Lock(0);
  std::this_thread::sleep_for(30ms);
  EXPECT_FALSE(entered);  // still held once
  lock.Lock(0);
  other.join();
  EXPECT_TRUE(entered);
}

TEST(CSignal, StartsSignalledAndResetsAutomatically) {
  plat::SteppedClock clock;
  plat::SetClock(&clock);
  CSignal signal;
  EXPECT_EQ(signal.WaitFor(0), CSignal::kSignalled);  // created signalled
  signal.Set();
  signal.Set();
  EXPECT_EQ(signal.WaitFor(0), CSignal::kSignalled);  // two sets, one wake
  EXPECT_EQ(signal.WaitFor(0), CSignal::kTimeout);
  EXPECT_EQ(CSignal::kTimeout, 258u);
  plat::SetClock(nullptr);
}

TEST(CSignal, TimedWaitEndsAtTheSteppedDeadlineOrOnSet) {
  plat::SteppedClock clock;
  plat::SetClock(&clock);
  CSignal signal;
  signal.WaitFor(0);  // consume the initial state

  unsigned result = 99;
  std::thread waiter([&] { result = signal.WaitFor(500); });
  while (clock.Waiters() == 0) std::this_thread::yield();
  clock.Advance(499);
  std::this_thread::sleep_for(20ms);
  EXPECT_EQ(result, 99u);
  clock.Advance(1);
  waiter.join();
  EXPECT_EQ(result, CSignal::kTimeout);

  std::thread waiter2([&] { result = signal.WaitFor(CSignal::kInfinite); });
  std::this_thread::sleep_for(20ms);
  signal.Set();
  waiter2.join();
  EXPECT_EQ(result, CSignal::kSignalled);
  plat::SetClock(nullptr);
}

}  // namespace
