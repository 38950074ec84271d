// The client's transport against the test world: probing, versions, connecting, giving up and
// keep-alives, in stepped time on the in-memory network.
#include <gtest/gtest.h>

#include <thread>

#include "WireRig.h"
#include "tests/world/WorldRequests.h"

using namespace wiretest;
using plat::FaultDirection;

namespace {

// Lets the client's threads act on what is due before a test looks for what did not happen.
void Settle() { std::this_thread::sleep_for(std::chrono::milliseconds(30)); }

constexpr std::uint32_t kOneWayMs = 100;  // every datagram's time on the way, where it counts

// Starts with every datagram kOneWayMs on its way and moves time on until the world has answered
// the probes; the answers are then on their way back.
void StartUntilProbesAnswered(Rig& rig) {
  rig.Start();
  ASSERT_TRUE(Eventually([&] { return rig.Network().Held() == 10; }));  // the probes, on their way
  rig.Advance(kOneWayMs);
  ASSERT_TRUE(Eventually([&] { return rig.World().Counters().probesAnswered == 10; }));
}

RigOptions Delayed() {
  RigOptions options;
  options.network.delayMs = kOneWayMs;
  return options;
}

}  // namespace

TEST(WireConnectionTest, ProbingTakesTheResendTimeoutFromTheProbesRoundTrip) {
  Rig rig(Delayed());
  testworld::TestWorld& world = rig.World();
  StartUntilProbesAnswered(rig);
  EXPECT_FALSE(rig.Client().IsConnected());
  rig.Advance(kOneWayMs);
  ASSERT_TRUE(Eventually([&] { return rig.Client().IsConnected() != 0; }));
  EXPECT_EQ(rig.Client().ResendTimeout(), 2 * kOneWayMs + 3000);
  EXPECT_EQ(rig.Client().GetVersionState(), VS_CURRENT);

  // NR_TIMEOUT announces it; the world acknowledges it.
  rig.Advance(kOneWayMs);
  ASSERT_TRUE(Eventually([&] { return world.Record().Count(NR_TIMEOUT) == 1; }));
  EXPECT_EQ(rig.WorldGot(NR_TIMEOUT)[0], (Bytes{0, 0, 0x0C, 0x80}));  // 3200
  rig.Advance(kOneWayMs);
  ASSERT_TRUE(Eventually([&] { return rig.Client().Timer().GetCount() == 0; }));

  // A request whose acknowledgement is lost goes again after that timeout, not before.
  world.SetFaults(FaultDirection::Outbound, {.loss = 1});
  rig.Send(Request(0x2A, 11), true);
  ASSERT_TRUE(Eventually([&] { return rig.Client().Timer().GetCount() == 1; }));
  rig.Advance(3199);
  Settle();
  EXPECT_EQ(rig.Log().Count("ReSend type = 42, Seq = 1\n"), 0);
  rig.Advance(1);
  EXPECT_TRUE(Eventually([&] { return rig.Log().Count("ReSend type = 42, Seq = 1\n") == 1; }));
}

TEST(WireConnectionTest, TheVersionOfTheWorldsFirstPacketDecidesWhatTheClientSendsAndTakes) {
  struct Case {
    std::uint8_t major, minor;
    int state;
  } cases[] = {{15, 0, VS_CURRENT}, {15, 1, VS_NOT_LATEST}, {16, 0, VS_OUT_OF_DATE}};
  for (const Case& c : cases) {
    SCOPED_TRACE(std::to_string(c.major) + "." + std::to_string(c.minor));
    Rig rig;
    rig.World().SetVersion(c.major, c.minor);
    rig.StartConnected();
    EXPECT_EQ(rig.Client().GetVersionState(), c.state);
    rig.Send(Request(0x2F, 9, 1), false);
    rig.Send(Request(0x42, 9, 2), true);
    ASSERT_TRUE(rig.World().SendRequest(testworld::EncodeText("Hello", false)));
    if (c.state != VS_OUT_OF_DATE) {
      EXPECT_TRUE(rig.StepUntil([&] {
        return rig.Handler().Count(0x0D) == 1 && rig.WorldGot(0x2F).size() == 1 &&
               rig.WorldGot(0x42).size() == 1 && rig.World().PendingCount() == 0 &&
               rig.Client().Timer().GetCount() == 0;
      }, 10000));
      continue;
    }
    // Out of date: requests both ways vanish; the world, never acknowledged, sends again.
    ASSERT_TRUE(rig.StepUntil([&] { return rig.World().Counters().resends >= 2; }, 10000));
    EXPECT_TRUE(rig.Handler().Calls().empty());
    EXPECT_TRUE(rig.WorldGot(0x2F).empty());
    EXPECT_TRUE(rig.WorldGot(0x42).empty());
    EXPECT_EQ(rig.Client().Timer().GetCount(), 0);
  }
}

TEST(WireConnectionTest, ConnectRestartsTheNumberingAndTheWorldsAcknowledgementConnects) {
  Rig rig;
  rig.StartConnected();
  for (std::uint32_t id = 1; id <= 3; ++id) rig.Send(Request(0x42, 9, id), true);
  ASSERT_TRUE(Eventually([&] { return rig.WorldGot(0x42).size() == 3; }));

  // Each log-in connects anew: NR_CONNECT with seq 1, requests numbered from 1 again. The world
  // resets its windows, so the request that again carries seq 1 is not taken for a duplicate.
  for (int login = 0; login < 2; ++login) {
    // On loopback the acknowledgement can come back before this thread looks again, so only the
    // outcome is checked here; the state between is checked in stepped time.
    ASSERT_EQ(rig.Client().Connect(), 1);
    ASSERT_TRUE(Eventually([&] { return rig.Client().IsConnected() != 0; }));
    rig.Send(Request(0x42, 9, 4 + login), true);
    ASSERT_TRUE(Eventually([&] { return rig.WorldGot(0x42).size() == 4u + login; }));
  }
  std::vector<std::uint32_t> seqs, ids;
  for (const auto& r : rig.World().Record().WithCode(0x42)) {
    seqs.push_back(r.seq);
    ids.push_back(RequestId(r.bytes));
  }
  EXPECT_EQ(seqs, (std::vector<std::uint32_t>{1, 2, 3, 1, 1}));
  EXPECT_EQ(ids, (std::vector<std::uint32_t>{1, 2, 3, 4, 5}));
  for (const auto& r : rig.World().Record().WithCode(NR_CONNECT)) EXPECT_EQ(r.seq, 1u);
  EXPECT_EQ(rig.World().Record().Count(NR_CONNECT), 2);

  // The world's own numbering goes on; the client's emptied windows take it.
  ASSERT_TRUE(rig.World().SendRequest(testworld::EncodeText("Welcome back", false)));
  EXPECT_TRUE(Eventually([&] { return rig.Handler().Count(0x0D) == 1; }));
}

TEST(WireConnectionTest, UnacknowledgedPacketsGoOutElevenTimesAndOnlyRequestsMarkTheServerLost) {
  Rig rig(Delayed());
  testworld::TestWorld& world = rig.World();
  StartUntilProbesAnswered(rig);
  // From here the world hears nothing, NR_TIMEOUT first.
  world.SetFaults(FaultDirection::Inbound, {.loss = 1});
  rig.Advance(kOneWayMs);
  ASSERT_TRUE(Eventually([&] { return rig.Client().IsConnected() != 0; }));

  struct Case {
    const char* what;
    std::function<void()> send;
    int type;
    bool lost;
  } cases[] = {
      {"NR_TIMEOUT", [] {}, NR_TIMEOUT, false},
      {"NR_CONNECT", [&] { ASSERT_EQ(rig.Client().Connect(), 1); }, NR_CONNECT, false},
      {"request", [&] { rig.Send(Request(0x2A, 11), true); }, 0x2A, true},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    const std::string seq1 = std::to_string(c.type) + ", Seq: 1\n";
    const int before = world.Stats(FaultDirection::Inbound).lost;
    c.send();
    ASSERT_TRUE(Eventually([&] { return rig.Client().Timer().GetCount() == 1; }));
    ASSERT_TRUE(rig.StepUntil([&] { return rig.Log().Count("Gave up CritData, Type: " + seq1) == 1; },
                              60000, 400));
    EXPECT_EQ(rig.Client().Timer().GetCount(), 0);
    EXPECT_EQ(rig.Log().Count("No Ack for CritData, Type: " + seq1), 11);
    // The world's thread may not have taken the last one off its link yet.
    EXPECT_TRUE(Eventually([&] { return world.Stats(FaultDirection::Inbound).lost - before == 11; }));
    EXPECT_EQ(rig.Client().IsLost(), c.lost ? 1 : 0);
  }
  EXPECT_EQ(rig.Client().GivenUpCount(), 1);
}

TEST(WireConnectionTest, UnansweredProbesAreGivenUpAndMarkTheServerLost) {
  Rig rig;
  rig.World().SetAnswerProbes(false);
  rig.Start();
  testworld::TestWorld& world = rig.World();
  ASSERT_TRUE(Eventually([&] { return world.Stats(FaultDirection::Inbound).seen == 10; }));
  // The tenth probe is pending from the time it was sent, before any time passes.
  ASSERT_TRUE(Eventually([&] { return rig.Client().Timer().GetCount() == 1; }));
  rig.Advance(9999);
  Settle();
  EXPECT_EQ(world.Stats(FaultDirection::Inbound).seen, 10);
  // The tenth probe's first resend comes after 10 s; with no round trip measured the others
  // follow at once, and then it is given up.
  rig.Advance(1);
  ASSERT_TRUE(Eventually([&] { return rig.Client().IsLost() != 0; }));
  EXPECT_TRUE(Eventually([&] { return world.Stats(FaultDirection::Inbound).seen == 20; }));
  Settle();
  EXPECT_EQ(world.Stats(FaultDirection::Inbound).seen, 20);
  EXPECT_FALSE(rig.Client().IsConnected());
  EXPECT_EQ(world.Counters().probesAnswered, 0);
}

TEST(WireConnectionTest, SilenceOfMoreThan180SecondsLosesTheServerAndKeepAlivesBringItBack) {
  RigOptions options;
  options.world.transport.keepAlivePeriodMs = 60000;
  Rig rig(options);
  // The world's first keep-alive followed its first probe answer, so the client took it, at the
  // time the clock shows now, before the last answer connected it. From here the world is silent.
  rig.StartConnected();
  rig.World().SetKeepAlivePeriod(0);
  for (int second = 1; second <= 180; ++second) {
    rig.Advance(1000);
    rig.Client().Tick();
  }
  EXPECT_FALSE(rig.Client().IsLost());
  rig.Advance(1000);
  rig.Client().Tick();
  EXPECT_TRUE(rig.Client().IsLost());
  rig.Advance(1000);
  rig.Client().Tick();
  EXPECT_EQ(rig.Log().Count("Lost or unable to establish server connection"), 1);
  // The next keep-alive clears it at the next tick.
  ASSERT_TRUE(rig.World().SendPacket(NR_KEEPALIVE));
  EXPECT_TRUE(Eventually([&] {
    rig.Client().Tick();
    return !rig.Client().IsLost();
  }));
}
