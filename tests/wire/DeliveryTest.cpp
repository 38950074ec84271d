// Requests both ways between the client's transport and the test world: splits, duplicates,
// loss, the order of unreliable requests, one type of both kinds, and the request processor's
// postponement, in stepped time on the in-memory network.
#include <gtest/gtest.h>

#include <atomic>
#include <map>

#include "WireRig.h"

using namespace wiretest;
using plat::FaultDirection;

namespace {

// Each request of `got` is the one its id names, and no id comes twice.
void ExpectEachOnceUnchanged(const std::vector<Bytes>& got, std::uint8_t code,
                             const std::function<int(std::uint32_t)>& lengthOf) {
  std::map<std::uint32_t, int> seen;
  for (const Bytes& request : got) {
    const std::uint32_t id = RequestId(request);
    EXPECT_EQ(++seen[id], 1) << "request " << id << " came twice";
    EXPECT_EQ(request, Request(code, lengthOf(id), id)) << "request " << id << " changed";
  }
}

bool StrictlyRising(const std::vector<Bytes>& got) {
  for (size_t i = 1; i < got.size(); ++i) {
    if (RequestId(got[i]) <= RequestId(got[i - 1])) return false;
  }
  return true;
}

}  // namespace

TEST(WireDeliveryTest, SplitRequestsOf4001And60000BytesCrossBothWaysWhole) {
  Rig rig;
  rig.StartConnected();
  const int acksBefore = rig.World().Counters().acksSent;
  for (int length : {4001, 60000}) {
    rig.Send(Request(0x42, length, length), true);
    ASSERT_TRUE(rig.World().SendRequest(Request(0x28, length, length)));
  }
  ASSERT_TRUE(Eventually([&] {
    return rig.WorldGot(0x42).size() == 2 && rig.Handler().Count(0x28) == 2 &&
           rig.World().PendingCount() == 0 && rig.Client().Timer().GetCount() == 0;
  }));
  const std::vector<Bytes> expectedOut{Request(0x42, 4001, 4001), Request(0x42, 60000, 60000)};
  const std::vector<Bytes> expectedIn{Request(0x28, 4001, 4001), Request(0x28, 60000, 60000)};
  EXPECT_EQ(rig.WorldGot(0x42), expectedOut);
  EXPECT_EQ(rig.Handler().Handled(0x28), expectedIn);
  EXPECT_EQ(rig.World().Counters().acksSent - acksBefore, 2 + 15);  // one per chunk
}

TEST(WireDeliveryTest, ThroughLossDuplicationAndReorderingEveryCriticalRequestArrivesOnce) {
  Rig rig(RigOptions{.networkSeed = 1966});
  rig.StartConnected();
  plat::DatagramFaults faults{
      .loss = 0.1, .duplicate = 0.2, .delayMs = 10, .jitterMs = 50, .reorder = 0.2, .reorderMs = 300};
  rig.SetNetworkFaults(faults);
  // Some of what the world sends is cut short: with no trailer left it counts as lost.
  faults.truncate = 0.1;
  rig.World().SetFaults(FaultDirection::Outbound, faults);
  constexpr int kRequests = 30;  // within one receive window per type
  auto lengthOf = [](std::uint32_t id) { return id % 3 == 0 ? 9000 : id % 3 == 1 ? 4001 : 100; };
  for (std::uint32_t id = 0; id < kRequests; ++id) {
    rig.Send(Request(0x42, lengthOf(id), id), true);
    ASSERT_TRUE(rig.World().SendRequest(Request(0x28, lengthOf(id), id)));
  }
  ASSERT_TRUE(rig.StepUntil([&] {
    return rig.WorldGot(0x42).size() >= kRequests && rig.Handler().Count(0x28) >= kRequests &&
           rig.Client().Timer().GetCount() == 0 && rig.World().PendingCount() == 0 &&
           rig.Network().Held() == 0 && rig.World().Held() == 0;
  }, 200000, 100));
  // Giving up takes eleven failed round trips in a row: at these rates (about 27% each) one
  // of the 120 chunks would be given up in one run of some ten thousand.
  EXPECT_EQ(rig.Client().GivenUpCount(), 0);
  EXPECT_EQ(rig.World().Counters().givenUp, 0);
  ExpectEachOnceUnchanged(rig.WorldGot(0x42), 0x42, lengthOf);
  ExpectEachOnceUnchanged(rig.Handler().Handled(0x28), 0x28, lengthOf);
  EXPECT_EQ(rig.WorldGot(0x42).size(), static_cast<size_t>(kRequests));
  EXPECT_EQ(rig.Handler().Count(0x28), kRequests);
  EXPECT_EQ(rig.Client().StaleCriticalCount(), 0);
  // Copies did arrive twice, and the world dropped them; the client dropped what was cut short.
  EXPECT_GT(rig.Network().Stats(FaultDirection::Outbound).duplicated, 0);
  EXPECT_GT(rig.World().Counters().dropped, 0);
  EXPECT_GT(rig.Log().Count("ExtractHeader failed"), 0);
}

TEST(WireDeliveryTest, UnreliableRequestsOvertakenOnTheWayAreDroppedBothWays) {
  Rig rig(RigOptions{.networkSeed = 5});
  rig.StartConnected();
  rig.SetNetworkFaults({.delayMs = 10, .reorder = 0.3, .reorderMs = 200});
  const int seenBefore = rig.World().Stats(FaultDirection::Inbound).seen;
  constexpr int kRequests = 40;
  for (std::uint32_t id = 1; id <= kRequests; ++id) {
    rig.Send(Request(0x2F, 12, id), false);
    ASSERT_TRUE(rig.World().SendRequest(Request(0x47, 12, id), false));
    ASSERT_TRUE(Eventually([&] { return rig.Processor().Outbound()->Count() == 0; }));
    rig.Advance(20);  // one apart; only those held back are overtaken
  }
  ASSERT_TRUE(rig.StepUntil([&] {
    return rig.Network().Held() == 0 && rig.World().Held() == 0 &&
           rig.World().Stats(FaultDirection::Inbound).seen - seenBefore == kRequests;
  }, 10000, 10));
  // Nothing unreliable was acknowledged: the world heard only the requests themselves.
  EXPECT_EQ(rig.World().Stats(FaultDirection::Inbound).seen - seenBefore, kRequests);
  // A critical request each way behind them: once it is through, so is everything before it.
  rig.Send(Request(0x42, 12, 99), true);
  ASSERT_TRUE(rig.World().SendRequest(Request(0x0D, 12, 99)));
  ASSERT_TRUE(rig.StepUntil(
      [&] { return rig.WorldGot(0x42).size() == 1 && rig.Handler().Count(0x0D) == 1; }, 10000, 10));
  struct Side {
    const char* what;
    std::vector<Bytes> got;
    std::uint8_t code;
  } sides[] = {{"to the world", rig.WorldGot(0x2F), 0x2F},
               {"to the client", rig.Handler().Handled(0x47), 0x47}};
  for (const Side& side : sides) {
    SCOPED_TRACE(side.what);
    EXPECT_TRUE(StrictlyRising(side.got));
    EXPECT_LT(side.got.size(), static_cast<size_t>(kRequests));  // some were overtaken
    EXPECT_GT(side.got.size(), static_cast<size_t>(kRequests / 4));
    ExpectEachOnceUnchanged(side.got, side.code, [](std::uint32_t) { return 12; });
  }
}

TEST(WireDeliveryTest, OneTypeCarryingUnreliableAndCriticalRequestsLosesNoCriticalOne) {
  // As the status upload does: every sixth critical, the others unreliable.
  Rig rig;
  rig.StartConnected();
  constexpr int kRequests = 18;
  for (std::uint32_t id = 1; id <= kRequests; ++id) {
    const bool critical = id % 6 == 0;
    rig.Send(Request(0x23, 20, id), critical);
    ASSERT_TRUE(rig.World().SendRequest(Request(0x23, 20, id), critical));
  }
  EXPECT_TRUE(Eventually([&] {
    return rig.WorldGot(0x23).size() == kRequests && rig.Handler().Count(0x23) == kRequests &&
           rig.World().PendingCount() == 0 && rig.Client().Timer().GetCount() == 0;
  }));
  EXPECT_EQ(rig.Client().StaleCriticalCount(), 0);
}

TEST(WireDeliveryTest, TheProcessorPutsBackAtMost32PostponedRequestsBehindNewArrivals) {
  Rig rig;
  rig.StartConnected();
  // A first request holds the processor inside its pass until the 41 others are all queued, so
  // the next pass meets 40 that ask to be postponed and one that arrived after them, however
  // the threads are scheduled.
  std::atomic<bool> gateEntered{false}, ready{false};
  rig.Handler().SetAnswer([&](const Bytes& request) {
    if (request[0] == 0x2E) {
      gateEntered = true;
      Eventually([&] { return rig.Processor().Inbound()->Count() == 41; });
      return 0;
    }
    if (request[0] == 0x0D) ready = true;
    return request[0] == 0x1F && !ready ? 17 : 0;
  });
  ASSERT_TRUE(rig.World().SendRequest(Request(0x2E, 8, 0)));
  ASSERT_TRUE(Eventually([&] { return gateEntered.load(); }));
  for (std::uint32_t id = 1; id <= 40; ++id) ASSERT_TRUE(rig.World().SendRequest(Request(0x1F, 8, id)));
  ASSERT_TRUE(rig.World().SendRequest(Request(0x0D, 8, 41)));
  ASSERT_TRUE(Eventually([&] { return rig.Handler().Calls().size() == 1 + 41 + 32; }));

  std::vector<std::uint32_t> order;
  std::vector<int> results;
  for (const auto& call : rig.Handler().Calls()) {
    order.push_back(RequestId(call.request));
    results.push_back(call.result);
  }
  std::vector<std::uint32_t> expectedOrder{0};
  std::vector<int> expectedResults{0};
  for (std::uint32_t id = 1; id <= 40; ++id) expectedOrder.push_back(id);
  expectedOrder.push_back(41);
  for (std::uint32_t id = 1; id <= 32; ++id) expectedOrder.push_back(id);
  expectedResults.insert(expectedResults.end(), 40, 17);
  expectedResults.push_back(0);
  expectedResults.insert(expectedResults.end(), 32, 0);
  EXPECT_EQ(order, expectedOrder);
  EXPECT_EQ(results, expectedResults);
  EXPECT_EQ(rig.Log().Count("WARNING: Too many postponed entries! Discarding request: 31\n"), 8);
}
