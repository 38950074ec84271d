/*
 * Covers worker threads with a body in Run, plain threads given a procedure, and the registry that
 * counts thread objects. The workers report through atomic members, which the test reads from its
 * own thread.
 */
#include <gtest/gtest.h>

#include <atomic>
#include <memory>
#include <vector>

#include "runtime/CThread.h"
#include "runtime/CWorkerThread.h"

namespace {

class Looper : public CWorkerThread {
 public:
  // Stops here and not in a base destructor, because Run uses m_passes and both belong to this
  // class; they must still exist while the thread runs.
  ~Looper() override { Stop(); }
  void Run() override {
    while (!ShouldStop()) {
      ++m_passes;
      Sleep(1);
    }
  }
  std::atomic<int> m_passes{0};
};

class Finisher : public CWorkerThread {
 public:
  ~Finisher() override { Stop(); }
  void Run() override { m_ran = true; }
  std::atomic<bool> m_ran{false};
};

TEST(CWorkerThread, StopFlagIsSetUntilStartAndClearedWhileRunning) {
  Looper worker;
  EXPECT_TRUE(worker.ShouldStop());
  ASSERT_EQ(worker.Start(), 1);
  EXPECT_FALSE(worker.ShouldStop());
  while (worker.m_passes == 0) std::this_thread::yield();
  EXPECT_EQ(worker.Stop(), 1);
  EXPECT_TRUE(worker.ShouldStop());
  EXPECT_EQ(worker.Stop(), 0);  // no longer started
}

TEST(CWorkerThread, StopAfterTheBodyReturnedEndsAtOnceAndTheWorkerRestarts) {
  Finisher worker;
  ASSERT_EQ(worker.Start(), 1);
  auto start = std::chrono::steady_clock::now();
  EXPECT_EQ(worker.Stop(), 1);
  EXPECT_LT(std::chrono::steady_clock::now() - start, std::chrono::seconds(5));
  // Run ignores the stop flag, so its mark must be there once Stop has waited for the thread,
  // however early the stop was asked for.
  EXPECT_TRUE(worker.m_ran);
  worker.m_ran = false;
  ASSERT_EQ(worker.Start(), 1);
  worker.Stop();
  EXPECT_TRUE(worker.m_ran);
}

std::uint32_t Procedure(void* parameter) {
  static_cast<std::atomic<int>*>(parameter)->store(7);
  return 0;
}

TEST(CThread, RunsAPlainProcedureAndRefusesWithoutABody) {
  std::atomic<int> value{0};
  CThread thread(&Procedure, &value);
  ASSERT_EQ(thread.Start(), 1);
  thread.Stop(1);
  EXPECT_EQ(value, 7);

  // The cast picks the constructor that takes a worker; a bare null would not say which one is
  // meant.
  CThread empty(static_cast<CWorkerThread*>(nullptr));
  EXPECT_EQ(empty.Start(), 0);
  EXPECT_EQ(empty.Stop(1), 0);
}

TEST(CThread, RegistryGrowsBy64AndGoesWhenEmpty) {
  // The counts below are absolute, so threads left by another test would spoil them.
  ASSERT_EQ(CThread::RegisteredCount(), 0);
  std::vector<std::unique_ptr<CThread>> threads;
  // One more than a block of 64, which forces a second block and so a capacity of 128. The threads
  // are never started: constructing them is enough to register them.
  for (int i = 0; i < 65; ++i) threads.push_back(std::make_unique<CThread>(&Procedure, nullptr));
  EXPECT_EQ(CThread::RegisteredCount(), 65);
  EXPECT_GE(CThread::RegistryCapacity(), 128);
  threads.clear();
  EXPECT_EQ(CThread::RegistryCapacity(), 0);
  CThread again(&Procedure, nullptr);
  EXPECT_EQ(CThread::RegisteredCount(), 1);
  EXPECT_EQ(CThread::RegistryCapacity(), 64);
}

}  // namespace
