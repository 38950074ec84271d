// Faults on an endpoint of the in-memory network, outbound and inbound.
#include "platform/sock/FaultyEndpoint.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <functional>
#include <vector>

#include "platform/sock/MemoryNetwork.h"
#include "platform/sock/Poll.h"

using namespace plat;

namespace {

// The number goes big-endian into the first two bytes, so 300 starts with 01 2C, and four fixed
// bytes fill up the rest. Two bytes hold numbers up to 65535; the largest sent here is 9999.
std::vector<std::uint8_t> Numbered(int n) {
  return {static_cast<std::uint8_t>(n >> 8), static_cast<std::uint8_t>(n), 0xAA, 0xBB, 0xCC, 0xDD};
}

// Reverses Numbered and reads two bytes without a length check, so it must not be given datagrams
// cut by the truncate fault.
int NumberOf(const std::vector<std::uint8_t>& d) { return (d[0] << 8) | d[1]; }

// A faulty endpoint at :1966 and a plain peer at :1965.
class FaultyEndpointTest : public ::testing::Test {
 protected:
  // Delays and silences are measured on the installed clock, so time stands still until a test
  // calls Advance. TearDown takes the clock out again because m_clock dies with the fixture.
  void SetUp() override { SetClock(&m_clock); }
  void TearDown() override { SetClock(nullptr); }

  // Opens port 1966 anew on each call. An address can be held by one endpoint at a time, so the
  // previous endpoint must be gone before the next call.
  std::unique_ptr<FaultyEndpoint> Faulty(std::uint32_t seed) {
    return std::make_unique<FaultyEndpoint>(m_net.Open(1966), seed);
  }
  // Everything waiting at `endpoint`, in arrival order.
  static std::vector<std::vector<std::uint8_t>> Drain(DatagramEndpoint& endpoint) {
    std::vector<std::vector<std::uint8_t>> got;
    std::vector<std::uint8_t> buffer(kMaxDatagram);
    SockAddr from;
    int n;
    // An empty datagram returns 0 and is still collected; only a negative result means nothing is
    // waiting.
    while ((n = endpoint.RecvFrom(buffer.data(), buffer.size(), &from)) >= 0) {
      got.emplace_back(buffer.begin(), buffer.begin() + n);
    }
    return got;
  }
  // Sends `count` numbered datagrams to the peer; the numbers that came through, in order.
  std::vector<int> SendThrough(FaultyEndpoint& endpoint, int count) {
    // Everything is sent before the peer is read and nothing is pumped in between, so this suits
    // loss and duplication but not delays.
    for (int i = 0; i < count; ++i) {
      const auto bytes = Numbered(i);
      endpoint.SendTo(bytes.data(), bytes.size(), m_peer->LocalAddress());
    }
    std::vector<int> arrived;
    for (const auto& d : Drain(*m_peer)) arrived.push_back(NumberOf(d));
    return arrived;
  }

  // Starts at 5000 rather than 0, which makes 5000 the base for the due times checked below.
  SteppedClock m_clock{5000};
  MemoryNetwork m_net;
  // Opened from m_net, so it must be declared after it: members are built in this order and
  // destroyed in reverse.
  std::unique_ptr<DatagramEndpoint> m_peer = m_net.Open(1965);
};

}  // namespace

TEST_F(FaultyEndpointTest, LosesCloseToTheRateAskedForTheSameWayForTheSameSeed) {
  // One run of 10000 datagrams with a given seed. Its endpoint is destroyed on return, which frees
  // port 1966 for the next run; the peer is shared but drained each time.
  auto fates = [&](std::uint32_t seed, double loss) {
    auto endpoint = Faulty(seed);
    endpoint->SetFaults(FaultDirection::Outbound, {.loss = loss, .duplicate = 0.1});
    std::vector<int> arrived = SendThrough(*endpoint, 10000);
    const FaultStats stats = endpoint->Stats(FaultDirection::Outbound);
    EXPECT_EQ(stats.seen, 10000);
    // A duplicate adds one to passed without adding to seen. With 10 seen, 2 lost and 1 sent
    // twice, passed is 9, and 2 + 9 - 1 gives 10 again.
    EXPECT_EQ(stats.lost + stats.passed - stats.duplicated, 10000);
    EXPECT_EQ(static_cast<int>(arrived.size()), stats.passed);
    return arrived;
  };
  const std::vector<int> first = fates(7, 0.2);
  // Of all datagrams 80% survive and a tenth of those arrive twice, so 0.88 arrivals per datagram
  // are expected; 8500 to 9100 arrivals are accepted.
  EXPECT_NEAR(static_cast<double>(first.size()) / 10000, 0.8 * 1.1, 0.03);
  // Compares the whole list, so the same numbers must be lost and doubled in the same places, not
  // just equally many.
  EXPECT_EQ(fates(7, 0.2), first);
  EXPECT_NE(fates(8, 0.2), first);
}

TEST_F(FaultyEndpointTest, LosesInBurstsOfTheLengthAskedFor) {
  auto endpoint = Faulty(3);
  endpoint->SetFaults(FaultDirection::Outbound, {.burstStart = 0.02, .burstLength = 5});
  const auto arrived = SendThrough(*endpoint, 5000);
  // Every gap in the numbers is a whole number of bursts.
  int bursts = 0;
  // Only gaps between two arrivals are examined. Losses before the first or after the last arrival
  // are left out, so a burst cut off by the end of the run does not count as a short one.
  for (size_t i = 1; i < arrived.size(); ++i) {
    // Arrivals 12 and 18 give 18 - 12 - 1 = 5 lost, one burst; neighbours give 0. Two bursts back
    // to back give 10, which still divides by 5 and is counted as two.
    const int gap = arrived[i] - arrived[i - 1] - 1;
    EXPECT_EQ(gap % 5, 0) << "at " << arrived[i];
    bursts += gap / 5;
  }
  EXPECT_GT(bursts, 50);
  // Each draw uses up one datagram with chance 0.98 or five with chance 0.02, 1.08 on average, of
  // which 0.1 are lost. That makes 500 / 1.08, about 463 of the 5000, give or take 120.
  EXPECT_NEAR(5000.0 - static_cast<double>(arrived.size()), 5000 * 5 * 0.02 / (1 + 4 * 0.02), 120);
}

TEST_F(FaultyEndpointTest, TruncatesAndCorrupts) {
  struct Case {
    const char* name;
    DatagramFaults faults;
    std::function<void(int, const std::vector<std::uint8_t>&)> check;
  };
  // A rate of 1 makes the fault strike every datagram, so the checks need no statistics.
  const Case cases[] = {
      {"truncate", {.truncate = 1}, [](int, const std::vector<std::uint8_t>& d) { EXPECT_LT(d.size(), 6u); }},
      {"corrupt", {.corrupt = 1}, [](int i, const std::vector<std::uint8_t>& d) {
         const std::vector<std::uint8_t> sent = Numbered(i);
         // Each differing byte adds one; exactly one of the six may change, and the length must
         // stay as sent.
         int changed = 0;
         for (size_t k = 0; k < sent.size(); ++k) changed += sent[k] != d[k];
         EXPECT_EQ(changed, 1);
       }},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    auto endpoint = Faulty(5);
    endpoint->SetFaults(FaultDirection::Outbound, c.faults);
    for (int i = 0; i < 1000; ++i) {
      const auto bytes = Numbered(i);
      endpoint->SendTo(bytes.data(), bytes.size(), m_peer->LocalAddress());
    }
    const auto got = Drain(*m_peer);
    // With nothing lost or added, position i in the list is datagram i. The checks rely on that,
    // because a damaged datagram may no longer carry its own number.
    ASSERT_EQ(got.size(), 1000u);
    for (size_t i = 0; i < got.size(); ++i) c.check(static_cast<int>(i), got[i]);
  }
}

TEST_F(FaultyEndpointTest, DelaysWithJitterTillPumpedAndLetsHeldBackDatagramsBeOvertaken) {
  auto endpoint = Faulty(9);
  endpoint->SetFaults(FaultDirection::Outbound,
                      {.delayMs = 100, .jitterMs = 20, .reorder = 0.3, .reorderMs = 50});
  for (int i = 0; i < 200; ++i) {
    const auto bytes = Numbered(i);
    endpoint->SendTo(bytes.data(), bytes.size(), m_peer->LocalAddress());
  }
  Tick due = 0;
  ASSERT_TRUE(endpoint->NextDue(&due));
  // Jitter only adds to the delay, so even the earliest datagram is due no sooner than 100 ms
  // after the start at 5000.
  EXPECT_GE(TickDiff(due, 5000), 100);
  // One millisecond short of the shortest possible delay, so a pump must release nothing.
  m_clock.Advance(99);
  endpoint->Pump();
  EXPECT_TRUE(Drain(*m_peer).empty());
  // The longest delay is 100 + 20 jitter + 50 for reordering = 170 ms, and 99 + 71 reaches it
  // exactly.
  m_clock.Advance(71);  // 170 ms: past the longest delay
  endpoint->Pump();
  std::vector<int> arrived;
  for (const auto& d : Drain(*m_peer)) arrived.push_back(NumberOf(d));
  ASSERT_EQ(arrived.size(), 200u);
  EXPECT_FALSE(std::is_sorted(arrived.begin(), arrived.end()));
  const FaultStats stats = endpoint->Stats(FaultDirection::Outbound);
  EXPECT_EQ(stats.delayed, 200);
  // 0.3 of 200 datagrams is 60; the margin allows for the spread of random draws.
  EXPECT_NEAR(stats.reordered, 60, 20);
  EXPECT_EQ(endpoint->Held(), 0u);
}

TEST_F(FaultyEndpointTest, InboundFaultsApplyToWhatIsReceivedAndTheHandleTellsWhenItIsDue) {
  auto endpoint = Faulty(2);
  endpoint->SetFaults(FaultDirection::Inbound, {.delayMs = 40});
  PollItem item{endpoint->WaitHandle()};
  EXPECT_EQ(WaitReadable(&item, 1, 0), 0);
  const auto bytes = Numbered(1);
  m_peer->SendTo(bytes.data(), bytes.size(), endpoint->LocalAddress());
  EXPECT_EQ(WaitReadable(&item, 1, 0), 1);  // the wire has it ...
  // The receive call itself takes the datagram off the wire and into the holding queue, which is
  // why the handle is quiet on the next line.
  EXPECT_TRUE(Drain(*endpoint).empty());    // ... but it is held
  EXPECT_EQ(WaitReadable(&item, 1, 0), 0);
  m_clock.Advance(40);
  // Nothing new arrives from the network here; the pump after the full 40 ms is enough for the
  // handle to signal the held datagram.
  endpoint->Pump();
  EXPECT_EQ(WaitReadable(&item, 1, 0), 1);
  const auto got = Drain(*endpoint);
  ASSERT_EQ(got.size(), 1u);
  EXPECT_EQ(NumberOf(got[0]), 1);
}

TEST_F(FaultyEndpointTest, SilenceDropsBothDirectionsForAStretch) {
  auto endpoint = Faulty(1);
  endpoint->Silence(1000);
  const auto bytes = Numbered(1);
  endpoint->SendTo(bytes.data(), bytes.size(), m_peer->LocalAddress());
  m_peer->SendTo(bytes.data(), bytes.size(), endpoint->LocalAddress());
  EXPECT_TRUE(Drain(*m_peer).empty());
  // Read while the silence still lasts, so the datagram sent by the peer is dropped on the inbound
  // side.
  EXPECT_TRUE(Drain(*endpoint).empty());
  // The end of the stretch is exclusive: at exactly 1000 ms datagrams pass again.
  m_clock.Advance(1000);
  endpoint->SendTo(bytes.data(), bytes.size(), m_peer->LocalAddress());
  EXPECT_EQ(Drain(*m_peer).size(), 1u);
  EXPECT_EQ(endpoint->Stats(FaultDirection::Outbound).silenced, 1);
  EXPECT_EQ(endpoint->Stats(FaultDirection::Inbound).silenced, 1);
}

TEST_F(FaultyEndpointTest, ANetworkPutsItsFaultsOnEveryEndpointItOpens) {
  FaultyNetwork network(m_net, 4);
  // Set before the endpoints are opened; both take over these faults from the network.
  network.SetFaults(FaultDirection::Outbound, {.delayMs = 10});
  auto a = network.Open(1000);
  auto b = network.Open(1001);
  const auto bytes = Numbered(1);
  a->SendTo(bytes.data(), bytes.size(), b->LocalAddress());
  b->SendTo(bytes.data(), bytes.size(), a->LocalAddress());
  // One datagram is held by each endpoint, and the network reports the sum; its Pump likewise
  // serves both.
  EXPECT_EQ(network.Held(), 2u);
  m_clock.Advance(10);
  network.Pump();
  EXPECT_EQ(Drain(*a).size() + Drain(*b).size(), 2u);
  a.reset();  // its figures stay with the network
  EXPECT_EQ(network.Stats(FaultDirection::Outbound).delayed, 2);
}
