/*
 * Tests the message queue and the processor that feeds queued requests to a handler. A scripted
 * handler answers by the first byte of each request: 0 means done, 17 asks for another try in a
 * later pass, and 24 is logged as an error. Its list of calls shows the order in which requests
 * were tried. Passes are mostly run by hand; one test starts the processor's own thread, and the
 * last runs a pass and a reset on two threads.
 */
#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <functional>
#include <future>
#include <map>
#include <thread>
#include <vector>

#include "NetTestKit.h"
#include "net/CRequestProcessor.h"
#include "platform/sys/Clock.h"

namespace {

// Writes just the first byte, so the length must be at least 1.
IOQEntryPtr Incoming(unsigned char code, int length = 1) {
  IOQEntryPtr entry(new IOQEntry);
  entry->data = AllocMessageBuffer(length);
  entry->data[0] = code;
  entry->length = length;
  return entry;
}

// Answers a scripted result per code and records the order of the calls.
class ScriptedWorldLink : public CRequestHandler {
 public:
  int ProcessRequest(const unsigned char* data, int length) override {
    calls.push_back(data[0]);
    lengths.push_back(length);
    auto it = results.find(data[0]);
    // A code without a script counts as handled, as 40 and 41 do below.
    if (it == results.end()) return 0;
    return it->second(data[0]);
  }
  std::vector<int> calls;
  std::vector<int> lengths;
  std::map<int, std::function<int(int)>> results;
};

class CountingWake : public CWakeInterface {
 public:
  void Notify() override { ++count; }
  int count = 0;
};

}  // namespace

TEST(MessageQueueTest, KeepsOrderAndNotesEveryTakeEvenOnAnEmptyQueue) {
  plat::SteppedClock clock(5000);
  plat::SetClock(&clock);
  CMessageQueue queue;
  // A new queue counts from its creation, not from tick 0, although the clock stands at 5000.
  EXPECT_EQ(queue.IdleTime(), 0u);
  EXPECT_FALSE(queue.HasMessages());
  queue.Put(Incoming(20));
  queue.Put(Incoming(21));
  EXPECT_EQ(queue.Count(), 2);

  EXPECT_EQ(queue.Take()->data[0], 20);
  clock.Advance(250);
  EXPECT_EQ(queue.IdleTime(), 250u);
  EXPECT_EQ(queue.Take()->data[0], 21);
  EXPECT_EQ(queue.Take(), nullptr);  // empty, yet the take is noted
  clock.Advance(40);
  EXPECT_EQ(queue.IdleTime(), 40u);
  queue.ResetIdle();
  EXPECT_EQ(queue.IdleTime(), 0u);

  // Across the wrap of the tick counter.
  clock.Set(0xFFFFFFF0u);
  EXPECT_EQ(queue.Take(), nullptr);
  // The counter wraps to 0x20, and the unsigned difference from the last take is still 0x30.
  clock.Advance(0x30);
  EXPECT_EQ(queue.IdleTime(), 0x30u);
  queue.Put(Incoming(22));  // dropped with the queue
  // The clock is a local, so it must be uninstalled before it goes out of scope.
  plat::SetClock(nullptr);
}

TEST(RequestProcessorTest, SendQueuesTheEntryAndWakesTheTransport) {
  CRequestProcessor processor;
  CountingWake wake;
  processor.SetTransportWake(&wake);
  unsigned char* buffer = AllocMessageBuffer(1);
  buffer[0] = 0x14;
  ASSERT_EQ(processor.Send(buffer, 1, 1), 1);
  EXPECT_EQ(wake.count, 1);
  IOQEntryPtr entry = processor.Outbound()->Take();
  ASSERT_NE(entry, nullptr);
  // The entry carries the caller's own buffer, not a copy.
  EXPECT_EQ(entry->data, buffer);
  EXPECT_EQ(entry->length, 1);
  // Taken from the first byte of the buffer, as Send is given no code.
  EXPECT_EQ(entry->code, 0x14);
  EXPECT_EQ(entry->critical, 1);
}

TEST(RequestProcessorTest, PostponedRequestsMoveBehindNewArrivalsAndAreTriedEachPass) {
  nettest::TempLog log;
  CRequestProcessor processor;
  ScriptedWorldLink link;
  processor.SetWorldLink(&link);
  int tries = 0;
  // Postponed on the first three tries, done on the fourth.
  link.results[30] = [&](int) { return ++tries < 4 ? 17 : 0; };
  link.results[31] = [](int) { return 24; };

  processor.Inbound()->Put(Incoming(30));
  processor.Inbound()->Put(Incoming(31, 5));
  processor.ProcessPass();
  EXPECT_EQ(link.calls, (std::vector<int>{30, 31}));
  EXPECT_EQ(link.lengths, (std::vector<int>{1, 5}));
  EXPECT_EQ(log.Count("Error processing request 31. Error: 24"), 1);

  processor.Inbound()->Put(Incoming(40));
  processor.ProcessPass();  // 30 postponed again, now behind 40
  processor.ProcessPass();
  processor.Inbound()->Put(Incoming(41));
  processor.ProcessPass();  // fourth try succeeds
  // Request 30 is tried once in each pass; trying it again within the same pass could keep that
  // pass from ending. Request 31 failed with an error and does not come back.
  EXPECT_EQ(link.calls, (std::vector<int>{30, 31, 30, 40, 30, 30, 41}));
  EXPECT_FALSE(processor.Inbound()->HasMessages());
}

TEST(RequestProcessorTest, AtMost32PostponedPerPassTheRestDiscardedWithAWarning) {
  nettest::TempLog log;
  CRequestProcessor processor;
  ScriptedWorldLink link;
  processor.SetWorldLink(&link);
  // Codes 11 to 50 are all postponed: 11 to 42 fill the 32 places, and 43 to 50 make the eight
  // warnings.
  for (int code = 11; code < 11 + 40; ++code) {
    link.results[code] = [](int) { return 17; };
    processor.Inbound()->Put(Incoming(static_cast<unsigned char>(code)));
  }
  processor.ProcessPass();
  EXPECT_EQ(processor.Inbound()->Count(), 32);
  EXPECT_EQ(log.Count("WARNING: Too many postponed entries! Discarding request: "), 8);
  EXPECT_EQ(log.Count("Discarding request: 43"), 1);
  EXPECT_EQ(log.Count("Discarding request: 42"), 0);
  // The 32 kept ones come back in their order.
  EXPECT_EQ(processor.Inbound()->Take()->data[0], 11);
}

TEST(RequestProcessorTest, ADeliveryWakesTheThreadAtOnce) {
  CRequestProcessor processor;
  ScriptedWorldLink link;
  std::atomic<int> handled{0};
  link.results[50] = [&](int) {
    ++handled;
    return 0;
  };
  processor.SetWorldLink(&link);
  processor.Start();
  std::this_thread::sleep_for(std::chrono::milliseconds(20));  // now waiting its second
  const auto start = std::chrono::steady_clock::now();
  processor.Inbound()->Put(Incoming(50));
  processor.NotifyIncoming();
  while (handled == 0 && std::chrono::steady_clock::now() - start < std::chrono::seconds(5)) {
    std::this_thread::sleep_for(std::chrono::milliseconds(1));
  }
  EXPECT_EQ(handled, 1);
  // Without the wake the thread would sleep out most of its second, well past this limit.
  EXPECT_LT(std::chrono::steady_clock::now() - start, std::chrono::milliseconds(500));
  // Stopped while the handler and its counter still exist; both are destroyed before the
  // processor.
  processor.Stop();
}

TEST(RequestProcessorTest, ThePassLockWaitsOutAWholePassAndWhatIsDroppedUnderItStaysDropped) {
  nettest::TempLog log;
  CRequestProcessor processor;
  ScriptedWorldLink link;
  processor.SetWorldLink(&link);
  // The first promise tells the test that the pass is inside the handler of 60, with 30 already
  // postponed but not yet put back. The second lets that handler return.
  std::promise<void> entered, release;
  link.results[30] = [](int) { return 17; };  // postponed: put back at the end of the pass
  link.results[60] = [&](int) {
    entered.set_value();
    release.get_future().wait();
    return 0;
  };
  processor.Inbound()->Put(Incoming(30));
  processor.Inbound()->Put(Incoming(60));
  std::thread pass([&] { processor.ProcessPass(); });
  entered.get_future().wait();

  // As the reset does: hold the handlers off, then drop what waits.
  std::atomic<bool> held{false};
  std::thread reset([&] {
    CLockScope hold(processor.PassLock());
    held = true;
    processor.DropInbound();
  });
  // Gives the reset thread time to reach the lock and block on it.
  std::this_thread::sleep_for(std::chrono::milliseconds(50));
  EXPECT_FALSE(held) << "not while a handler runs";
  release.set_value();
  pass.join();
  reset.join();
  EXPECT_TRUE(held);
  // Were the lock released before the postponed request is put back, 30 could slip in after the
  // drop and the count would be 1.
  EXPECT_EQ(processor.Inbound()->Count(), 0) << "the postponed request went back before the drop";
  processor.ProcessPass();
  EXPECT_EQ(link.calls, (std::vector<int>{30, 60}));
}
