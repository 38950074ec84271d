/*
 * Exercises a reentrant lock and an automatically resetting signal with real threads. The timed
 * waits run on a stepped clock that the test installs and moves by hand, so a deadline falls
 * exactly where the test puts it; short real sleeps give a wrong early wake the chance to show.
 */
#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <thread>

#include "platform/sys/Clock.h"
#include "platform/sys/HeldLocks.h"
#include "runtime/CLock.h"
#include "runtime/CSignal.h"

namespace {

using namespace std::chrono_literals;

TEST(CLock, HolderMayReenterAndOthersWaitForTheLastLeave) {
  CLock lock;
  EXPECT_FALSE(lock.IsHeldByThisThread());
  // An argument of 1 enters and 0 leaves, so each enter needs its own leave.
  lock.Lock(1);
  lock.Lock(1);  // same thread: no deadlock
  std::atomic<bool> entered{false};
  std::atomic<bool> heldThere{false};
  std::thread other([&] {
    EXPECT_FALSE(lock.IsHeldByThisThread()) << "held by another thread";
    lock.Lock(1);
    entered = true;
    heldThere = lock.IsHeldByThisThread();
    lock.Lock(0);
  });
  lock.Lock(0);
  EXPECT_TRUE(lock.IsHeldByThisThread()) << "held once still";
  std::this_thread::sleep_for(30ms);
  // Two enters and one leave leave one entry, so the other thread must still be blocked.
  EXPECT_FALSE(entered);  // still held once
  lock.Lock(0);
  EXPECT_FALSE(lock.IsHeldByThisThread());
  other.join();
  EXPECT_TRUE(entered);
  EXPECT_TRUE(heldThere);
}

TEST(CLock, EachThreadRecordsTheEntriesItHoldsInCheckedBuilds) {
  if (!plat::kThreadChecks) GTEST_SKIP() << "built without the thread checks";
  CLock outer, inner;
  outer.Lock(1);
  outer.Lock(1);
  inner.Lock(1);
  // Reentries count separately: two for outer and one for inner.
  EXPECT_EQ(plat::HeldLockCount(), 3);
  std::thread([&] {
    EXPECT_EQ(plat::HeldLockCount(), 0) << "another thread's locks are not its own";
    EXPECT_FALSE(plat::HoldsLock(&outer));
  }).join();
  // Left out of order: the record follows the leaves, not the order of the enters.
  outer.Lock(0);
  EXPECT_TRUE(plat::HoldsLock(&outer));
  outer.Lock(0);
  EXPECT_FALSE(plat::HoldsLock(&outer));
  EXPECT_TRUE(plat::HoldsLock(&inner));
  inner.Lock(0);
  EXPECT_EQ(plat::HeldLockCount(), 0);
  {
    CLockScope scope(outer);
    EXPECT_EQ(plat::HeldLockCount(), 1);
  }
  EXPECT_EQ(plat::HeldLockCount(), 0);
}

TEST(CSignal, StartsSignalledAndResetsAutomatically) {
  plat::SteppedClock clock;
  plat::SetClock(&clock);
  CSignal signal;
  // This wait also uses up the initial state; without it the two sets below would prove nothing.
  EXPECT_EQ(signal.WaitFor(0), CSignal::kSignalled);  // created signalled
  signal.Set();
  signal.Set();
  EXPECT_EQ(signal.WaitFor(0), CSignal::kSignalled);  // two sets, one wake
  EXPECT_EQ(signal.WaitFor(0), CSignal::kTimeout);
  EXPECT_EQ(CSignal::kTimeout, 258u);
  // The clock is a local object, so it must be uninstalled before it goes out of scope.
  plat::SetClock(nullptr);
}

TEST(CSignal, TimedWaitEndsAtTheSteppedDeadlineOrOnSet) {
  plat::SteppedClock clock;
  plat::SetClock(&clock);
  CSignal signal;
  signal.WaitFor(0);  // consume the initial state

  // A value that is neither result code, so an unfinished wait can be recognised.
  unsigned result = 99;
  std::thread waiter([&] { result = signal.WaitFor(500); });
  while (clock.Waiters() == 0) std::this_thread::yield();
  // Advancing before the waiter has registered would move its deadline along; hence the loop
  // above. 499 leaves the 500 wait one short, and the later step of 1 ends it.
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
