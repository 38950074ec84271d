/*
 * Tests a thread that calls its listeners in turn on every tick, using a stepped clock so that
 * intervals pass only when a test advances it. The listeners write their ids to a shared recorder,
 * and the order and number of those ids show what the ticker did. Some tests hold the first
 * listener inside its tick, which gives them a fixed moment at which to stop the ticker or ask for
 * its lock.
 */
#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <mutex>
#include <thread>
#include <vector>

#include "platform/sys/Clock.h"
#include "runtime/CTickThread.h"

namespace {

using namespace std::chrono_literals;

class Recorder {
 public:
  void Note(int id) {
    std::lock_guard<std::mutex> guard(m_mutex);
    m_calls.push_back(id);
  }
  // Returns a copy, so the caller can look through it while the ticker goes on adding.
  std::vector<int> Calls() {
    std::lock_guard<std::mutex> guard(m_mutex);
    return m_calls;
  }

 private:
  std::mutex m_mutex;
  std::vector<int> m_calls;
};

class Listener : public CTickListener {
 public:
  Listener(Recorder& recorder, int id) : m_recorder(recorder), m_id(id) {}
  void Tick() override {
    m_recorder.Note(m_id);
    // The id is noted before the hook runs, so a recorded call can mean a listener that is still
    // inside its tick.
    if (m_onTick) m_onTick();
  }
  Recorder& m_recorder;
  int m_id;
  std::function<void()> m_onTick;
};

class TickThreadTest : public ::testing::Test {
 protected:
  void SetUp() override { plat::SetClock(&m_clock); }
  void TearDown() override { plat::SetClock(nullptr); }
  // Polls without a limit: a ticker that never makes the calls hangs the test instead of failing
  // it.
  void WaitForCalls(size_t n) {
    while (m_recorder.Calls().size() < n) std::this_thread::sleep_for(1ms);
  }
  // Starts the ticker with two listeners, the first held inside its tick until m_release.
  void StartHeldInFirstListener(CTickThread& ticker) {
    m_first.m_onTick = [&] {
      while (!m_release) std::this_thread::sleep_for(1ms);
    };
    ticker.AddListener(&m_first);
    ticker.AddListener(&m_second);
    ticker.Start();
    // When this returns, the first listener is in its hook and the second has not been called. The
    // caller must set m_release, or the tick never ends.
    WaitForCalls(1);
  }
  plat::SteppedClock m_clock;
  Recorder m_recorder;
  Listener m_first{m_recorder, 1}, m_second{m_recorder, 2};
  std::atomic<bool> m_release{false};
};

TEST_F(TickThreadTest, ListenersRunInOrderTwiceAtStartThenOncePerInterval) {
  CTickThread ticker(1000);
  std::vector<std::unique_ptr<Listener>> listeners;
  for (int i = 0; i < 8; ++i) {
    listeners.push_back(std::make_unique<Listener>(m_recorder, i));
    ticker.AddListener(listeners.back().get());
  }
  ticker.Start();
  WaitForCalls(16);  // the signal starts set: the second tick follows at once
  std::this_thread::sleep_for(30ms);
  // Two ticks of eight listeners give 16. The stepped clock has not moved, so a third tick here
  // would be one that ignored the interval.
  EXPECT_EQ(m_recorder.Calls().size(), 16u);
  m_clock.Advance(1000);
  WaitForCalls(24);
  // The ticker holds plain pointers to listeners that are destroyed before it is, so it has to
  // stop first.
  ticker.Stop();
  std::vector<int> calls = m_recorder.Calls();
  ASSERT_EQ(calls.size(), 24u);
  for (size_t i = 0; i < calls.size(); ++i) EXPECT_EQ(calls[i], static_cast<int>(i % 8));
}

TEST_F(TickThreadTest, StopEndsALongWaitAtOnce) {
  // With the clock standing still this wait cannot run out, so only the stop request can end it.
  CTickThread ticker(1000000);
  ticker.Start();
  std::this_thread::sleep_for(20ms);
  auto start = std::chrono::steady_clock::now();
  ticker.Stop();
  EXPECT_LT(std::chrono::steady_clock::now() - start, 2s);
}

TEST_F(TickThreadTest, StopDuringATickSkipsTheRemainingListeners) {
  CTickThread ticker(1000);
  StartHeldInFirstListener(ticker);
  std::thread stopper([&] { ticker.Stop(); });
  std::this_thread::sleep_for(30ms);  // let the stop request arrive
  m_release = true;
  stopper.join();
  // The request arrived while the first listener was held, so the second is not called even for
  // the tick already begun.
  EXPECT_EQ(m_recorder.Calls(), std::vector<int>{1});
}

TEST_F(TickThreadTest, TheTickLockWaitsOutARunningTickAndHoldsTheNextOff) {
  CTickThread ticker(1000);
  StartHeldInFirstListener(ticker);
  std::atomic<bool> held{false};
  std::thread holder([&] {
    CLockScope hold(ticker.TickLock());
    held = true;
    // No listener is called while it is held.
    const size_t calls = m_recorder.Calls().size();
    std::this_thread::sleep_for(30ms);
    // The count is taken after the lock is held; a tick starting during the sleep would raise it.
    EXPECT_EQ(m_recorder.Calls().size(), calls);
  });
  std::this_thread::sleep_for(30ms);
  EXPECT_FALSE(held) << "not in the middle of a tick";
  m_release = true;
  holder.join();
  EXPECT_TRUE(held);
  ticker.Stop();
  const std::vector<int> calls = m_recorder.Calls();
  // At least two and not exactly two, because the second tick follows at once and may add calls
  // before the stop.
  ASSERT_GE(calls.size(), 2u);
  EXPECT_EQ(calls[1], 2) << "the tick held off was finished first";
}

TEST_F(TickThreadTest, RemoveListenerTakesOnlyTheFirstEntry) {
  CTickThread ticker(1000);
  Listener a(m_recorder, 1);
  ticker.AddListener(&a);
  ticker.AddListener(&a);
  // The same listener was added twice and takes two entries, so two removals succeed and the third
  // returns 0.
  EXPECT_EQ(ticker.RemoveListener(&a), 1);
  EXPECT_EQ(ticker.RemoveListener(&a), 1);
  EXPECT_EQ(ticker.RemoveListener(&a), 0);
}

}  // namespace
