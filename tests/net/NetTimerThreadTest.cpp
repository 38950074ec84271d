/*
 * Drives the queue of packets waiting to be resent, under a clock that moves only when a test
 * advances it. The first two tests call the timer directly on their own thread and never start it.
 * The last one starts the thread and sees its record come back through the target. The fixture
 * installs the clock before a test builds its timer, and the timer is destroyed before the clock
 * is taken away.
 */
#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <thread>
#include <vector>

#include "net/CNetTimerThread.h"
#include "platform/sys/Clock.h"

namespace {

class RecordingTarget : public CResendTarget {
 public:
  void OnResendTimer(std::unique_ptr<CritData> record) override {
    fired.push_back(record->seq);
    ++count;
  }
  std::vector<std::uint32_t> fired;
  // Atomic because the timer thread raises it while the test polls it. The plain vector gets its
  // entry before the count goes up.
  std::atomic<int> count{0};
};

std::unique_ptr<CritData> Record(std::uint32_t seq, plat::Tick due, int chunks = 1) {
  auto record = std::make_unique<CritData>();
  record->type = 20;
  record->seq = seq;
  record->due = due;
  record->chunkCount = chunks;
  // One low bit per chunk: 3 chunks give 7, a single chunk gives 1.
  record->mask = static_cast<std::uint16_t>((1u << chunks) - 1);
  return record;
}

class NetTimerThreadTest : public ::testing::Test {
 protected:
  void SetUp() override { plat::SetClock(&m_clock); }
  void TearDown() override { plat::SetClock(nullptr); }
  plat::SteppedClock m_clock{0xFFFFFF00u};  // the wrap of the tick counter lies ahead
  RecordingTarget m_target;
};

}  // namespace

TEST_F(NetTimerThreadTest, FiresInDueOrderAcrossTheWrapAndSameDueInReverse) {
  CNetTimerThread timer(&m_target);
  const plat::Tick now = plat::TickCount();
  // This due time wraps to 0x100, numerically below the 0xFFFFFF80 of the next two, so a plain
  // comparison would put it first.
  timer.Schedule(Record(1, now + 0x200));  // due after the wrap
  timer.Schedule(Record(2, now + 0x80));
  timer.Schedule(Record(3, now + 0x80));  // same due time: goes in front of 2
  std::uint32_t wait = 0;
  EXPECT_EQ(timer.PopDue(&wait), nullptr);
  EXPECT_EQ(wait, 0x80u);

  m_clock.Advance(0x200);
  std::vector<std::uint32_t> order;
  while (auto record = timer.PopDue(&wait)) order.push_back(record->seq);
  EXPECT_EQ(order, (std::vector<std::uint32_t>{3, 2, 1}));
  EXPECT_EQ(wait, CNetTimerThread::kIdleWaitMs);
}

TEST_F(NetTimerThreadTest, AcknowledgedChunksLeaveTheRecordOnlyWhenAllAreIn) {
  CNetTimerThread timer(&m_target);
  timer.Schedule(Record(7, plat::TickCount() + 100, 3));
  EXPECT_EQ(timer.Acknowledge(20, 7, 1), 0);
  EXPECT_EQ(timer.Acknowledge(20, 8, 0), 0);   // another packet
  EXPECT_EQ(timer.Acknowledge(20, 7, 1), 0);   // again: nothing changes
  EXPECT_EQ(timer.Acknowledge(20, 7, 40), 0);  // no such chunk
  EXPECT_EQ(timer.Acknowledge(20, 7, 0), 0);
  EXPECT_EQ(timer.GetCount(), 1);
  // The last missing chunk completes the set, so this call returns 1 and the record is gone.
  EXPECT_EQ(timer.Acknowledge(20, 7, 2), 1);
  EXPECT_EQ(timer.GetCount(), 0);
  EXPECT_EQ(timer.CancelMatching(20, 7), nullptr);
}

TEST_F(NetTimerThreadTest, TheThreadWakesForANewHeadAndFiresWhenSteppedTimeComes) {
  CNetTimerThread timer(&m_target);
  timer.Start();
  // Idle: waiting its 30 s.
  while (m_clock.Waiters() == 0) std::this_thread::sleep_for(std::chrono::milliseconds(1));
  timer.Schedule(Record(9, plat::TickCount() + 5));
  // Real time passes while stepped time stands still: waking for the new head must not fire it
  // early.
  std::this_thread::sleep_for(std::chrono::milliseconds(30));
  EXPECT_EQ(m_target.count, 0);
  m_clock.Advance(5);
  for (int i = 0; i < 2000 && m_target.count == 0; ++i) {
    std::this_thread::sleep_for(std::chrono::milliseconds(1));
  }
  EXPECT_EQ(m_target.count, 1);
  const auto start = std::chrono::steady_clock::now();
  timer.Stop();  // does not wait out the 30 s
  EXPECT_LT(std::chrono::steady_clock::now() - start, std::chrono::seconds(2));
}
