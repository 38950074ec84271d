/*
 * Runs the whole test world with its serving loop and talks to it from outside, over real UDP on
 * the loopback or over an in-memory network. A RawClient writes trailers and payloads itself and
 * reads back what the world sends, so the tests see the protocol as a client does. The world
 * serves while the test runs, so a test waits on Next or on the record's WaitFor before it looks
 * at results. Two tests leave StartWorld aside and build their own world on a MemoryNetwork.
 */
#include "tests/world/TestWorld.h"

#include <gtest/gtest.h>

#include <chrono>
#include <numeric>

#include "WorldTestSupport.h"
#include "platform/sock/MemoryNetwork.h"
#include "platform/sock/UdpEndpoint.h"
#include "tests/world/Worlds.h"

namespace testworld {
namespace {

using Bytes = std::vector<std::uint8_t>;

// The client's end, spoken byte by byte through a raw datagram endpoint.
class RawClient {
 public:
  struct Packet {
    Trailer trailer;
    Bytes payload;
  };

  RawClient(std::unique_ptr<plat::DatagramEndpoint> endpoint, plat::SockAddr server)
      : m_endpoint(std::move(endpoint)), m_server(server) {}

  // The defaults describe a request in a single datagram. The assertion inside ends just this
  // method on failure, not the test that called it.
  void Send(std::uint8_t type, std::uint32_t seq, std::uint8_t flags, const Bytes& payload = {},
            std::uint8_t split = 0x10, std::uint8_t lastSize = 0) {
    Trailer t;
    t.type = type;
    t.seq = seq;
    t.flags = flags;
    t.port = m_endpoint->LocalAddress().port;
    t.split = split;
    t.lastSize = lastSize;
    const Bytes d = MakeDatagram(payload.data(), payload.size(), t);
    ASSERT_TRUE(m_endpoint->SendTo(d.data(), d.size(), m_server));
  }

  // The next packet within `timeoutMs` of real time, also when the clock is stepped (keep-alives
  // left out unless asked for).
  std::optional<Packet> Next(std::uint32_t timeoutMs, bool keepAlives = false) {
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::milliseconds(timeoutMs);
    Bytes buffer(plat::kMaxDatagram);
    for (;;) {
      plat::SockAddr from;
      // Reads until the queue is empty before looking at the time, so packets that are already
      // there are returned even when the wait has run out.
      const int n = m_endpoint->RecvFrom(buffer.data(), buffer.size(), &from);
      if (n >= 0) {
        Packet p;
        if (!ReadTrailer(buffer.data(), static_cast<size_t>(n), &p.trailer)) continue;
        if (p.trailer.type == NR_KEEPALIVE && !keepAlives) continue;
        // The payload is whatever stands before the trailer, and may be empty.
        p.payload.assign(buffer.begin(),
                         buffer.begin() + n - static_cast<std::ptrdiff_t>(kTrailerBytes));
        return p;
      }
      const auto left = std::chrono::duration_cast<std::chrono::milliseconds>(
          deadline - std::chrono::steady_clock::now());
      if (left.count() <= 0) return std::nullopt;
      plat::PollItem item{m_endpoint->WaitHandle(), false};
      // Waits in slices of at most 20 ms, so a wake-up that does not come costs little and the
      // deadline is seen in time.
      plat::WaitReadable(&item, 1, static_cast<int>(std::min<std::int64_t>(left.count(), 20)));
    }
  }

  // Answers the ten probes and the resend timeout as the client does at start.
  void Probe() {
    for (std::uint32_t seq = 1; seq <= 10; ++seq) Send(NR_PROBE, seq, seq == 10 ? 0x60 : 0x20);
    // 0x0BB8 is a timeout of 3000 ms.
    Send(NR_TIMEOUT, 1, kFlagCritical, {0, 0, 0x0B, 0xB8});
  }

  // Acknowledges a critical packet the way the client does.
  void Ack(const Trailer& t) {
    Trailer ack;
    ack.type = NR_ACK;
    ack.flags = kFlagAck;
    ack.ackType = t.type;
    ack.ackSeq = t.seq;
    // Names the chunk as well, since the server keeps resending each chunk of a split request
    // until that one is acknowledged.
    ack.ackChunk = static_cast<std::uint8_t>(t.ChunkIndex());
    ack.port = m_endpoint->LocalAddress().port;
    const Bytes d = MakeDatagram(nullptr, 0, ack);
    // The result is ignored on purpose of the protocol: if this acknowledgement does not arrive,
    // the packet comes again.
    m_endpoint->SendTo(d.data(), d.size(), m_server);
  }

 private:
  std::unique_ptr<plat::DatagramEndpoint> m_endpoint;
  plat::SockAddr m_server;
};

class TestWorldTest : public ::testing::Test {
 protected:
  void StartWorld(WorldDescription world = DefaultWorld()) {
    TestWorldOptions options;
    options.port = 0;  // a free port of its own
    options.seed = 17;
    // Long enough to keep further keep-alives out of these short tests, while the resend timeout
    // of 100 ms lets lost packets come again quickly.
    options.transport.keepAlivePeriodMs = 60000;
    options.transport.resendTimeoutMs = 100;
    m_world = std::make_unique<TestWorld>(std::move(world), options);
    ASSERT_TRUE(m_world->Start());
    // The client comes after Start, because the world's port is known only then.
    m_client = std::make_unique<RawClient>(plat::UdpEndpoint::Open({plat::kLoopbackIp, 0}),
                                           plat::SockAddr{plat::kLoopbackIp, m_world->Port()});
  }

  std::unique_ptr<TestWorld> m_world;
  std::unique_ptr<RawClient> m_client;
};

TEST_F(TestWorldTest, AnswersTheTenProbesOverUdp) {
  StartWorld();
  m_client->Probe();
  for (std::uint32_t seq = 1; seq <= 10; ++seq) {
    auto answer = m_client->Next(2000);
    ASSERT_TRUE(answer) << seq;
    EXPECT_EQ(answer->trailer.ackType, NR_PROBE);
    EXPECT_EQ(answer->trailer.ackSeq, seq);
    EXPECT_EQ(answer->trailer.flags, seq == 10 ? 0xA0 : 0x80);
    EXPECT_EQ(answer->trailer.port, m_world->Port());
  }
  // The eleventh reply belongs to the timeout sent after the ten probes. It is a critical request
  // and gets an acknowledgement of its own.
  auto ack = m_client->Next(2000);
  ASSERT_TRUE(ack);
  EXPECT_EQ(ack->trailer.ackType, NR_TIMEOUT);
  // The record is filled by the serving loop, so the test waits for the entry before reading its
  // bytes.
  ASSERT_TRUE(m_world->Record().WaitFor(NR_TIMEOUT, 2000));
  EXPECT_EQ(m_world->Record().WithCode(NR_TIMEOUT)[0].bytes, (Bytes{0, 0, 0x0B, 0xB8}));
}

TEST_F(TestWorldTest, ReassemblesASplitRequestAndAcknowledgesEachChunk) {
  StartWorld();
  Bytes big(60000);
  std::iota(big.begin(), big.end(), std::uint8_t{0});
  big[0] = 0x42;
  for (int i = 0; i < 15; ++i) {
    const Bytes chunk(big.begin() + 4000 * i, big.begin() + 4000 * (i + 1));
    // The chunk count of 15 sits in the high half of split, and 126 is the size value of a full
    // last chunk.
    m_client->Send(0x42, 1, kFlagCritical, chunk, static_cast<std::uint8_t>(0xF0 | i), 126);
  }
  std::vector<int> chunks;
  while (auto ack = m_client->Next(300)) chunks.push_back(ack->trailer.ackChunk);
  std::vector<int> expected(15);
  std::iota(expected.begin(), expected.end(), 0);
  // The acknowledgements come in the order of sending, one for each chunk.
  EXPECT_EQ(chunks, expected);
  ASSERT_TRUE(m_world->Record().WaitFor(0x42, 2000));
  EXPECT_EQ(m_world->Record().WithCode(0x42)[0].bytes, big);
}

TEST_F(TestWorldTest, SendsKeepAlivesOnItsPeriod) {
  // In stepped time: the serving loop wakes for each keep-alive as it falls due, and only then.
  plat::SteppedClock clock(1000);
  plat::ClockScope clockScope(&clock);
  plat::MemoryNetwork network;
  TestWorldOptions options;
  options.transport.keepAlivePeriodMs = 100;
  TestWorld world(SmallWorld(), options);
  ASSERT_TRUE(world.Start(network));
  RawClient client(network.Open(1966), {plat::kLoopbackIp, options.port});
  // A world sends keep-alives to clients it has heard from, so this first contact sets them going.
  client.Send(NR_PROBE, 1, kFlagProbe);
  auto nextKeepAlive = [&](std::uint32_t waitMs) {
    std::optional<RawClient::Packet> p;
    // Skips other packets, above all the answer to the probe. It ends on a keep-alive or, with
    // nothing to return, when the wait runs out.
    while ((p = client.Next(waitMs, true)) && p->trailer.type != NR_KEEPALIVE) {
    }
    return p;
  };
  for (std::uint32_t seq = 1; seq <= 4; ++seq) {
    SCOPED_TRACE(seq);
    // The waits here are real time, while the period is stepped time. 5000 ms is a generous limit
    // for the serving loop to wake; the waits of 30 ms show that nothing more comes while the
    // clock stands still.
    auto keepAlive = nextKeepAlive(5000);
    ASSERT_TRUE(keepAlive);
    EXPECT_EQ(keepAlive->trailer.seq, seq);
    EXPECT_FALSE(nextKeepAlive(30));
    clock.Advance(99);
    EXPECT_FALSE(nextKeepAlive(30));
    // Together with the 99 ms this makes the full period, so the next keep-alive falls due for the
    // next round.
    clock.Advance(1);
  }
}

TEST_F(TestWorldTest, ResetsTheClientsWindowsOnConnect) {
  StartWorld();
  // Both rounds use number 1. Without the reset on connect the second 0x2E would be dropped as a
  // copy, and the wait for two below would fail.
  for (int login = 0; login < 2; ++login) {
    m_client->Send(NR_CONNECT, 1, kFlagCritical);
    m_client->Send(0x2E, 1, kFlagCritical, {0x2E});
  }
  ASSERT_TRUE(m_world->Record().WaitFor(0x2E, 2000, 2));
  EXPECT_EQ(m_world->Record().Count(NR_CONNECT), 2);
}

TEST_F(TestWorldTest, DeliversTheStartUpDataThroughALossyLink) {
  StartWorld();
  plat::DatagramFaults faults;
  faults.loss = 0.3;
  faults.duplicate = 0.1;
  faults.reorder = 0.2;
  faults.reorderMs = 20;
  // The faults strike only what the world sends. What the client sends, acknowledgements included,
  // gets through to it untouched by them.
  m_world->SetFaults(plat::FaultDirection::Outbound, faults);
  m_client->Send(NR_CONNECT, 1, kFlagCritical);
  const std::string name = "Guest", password = "guest";
  Bytes login{0x0C, 5};
  login.insert(login.end(), name.begin(), name.end());
  login.push_back(5);
  login.insert(login.end(), password.begin(), password.end());
  login.insert(login.end(), {1, 1});
  // The log-in goes out again until its reply arrives, as the client's resends would.
  const Bytes expected{0x0F, 0x24, 0x27, 0x26, 0x28, 0x25, 0x48, 0x21,
                       0x22, 0x23, 0x30, 0x1F, 0x46, 0x3F, 0x2E, 0x13};
  // Copies and further chunks of a request fall under the same key, so each request is noted in
  // the order list once.
  std::map<std::pair<int, std::uint32_t>, Bytes> received;  // by type and seq, chunks joined
  Bytes order;
  for (int round = 0; round < 100 && order.size() < expected.size(); ++round) {
    // The number stays 1 in all rounds, so the world takes the repeats for copies and logs the
    // client in once.
    m_client->Send(0x0C, 1, kFlagCritical, login);
    // Listens until 150 ms pass in quiet, which is longer than the world's resend timeout of 100
    // ms and so leaves room for lost packets to come again.
    while (auto p = m_client->Next(150)) {
      // Leaves out the protocol's own packets, such as acknowledgements, whose types lie at or
      // below this one.
      if (p->trailer.type <= NR_LOGOFF) continue;
      // Copies are acknowledged too. Without this the world would keep resending and at last give
      // up.
      m_client->Ack(p->trailer);
      Bytes& whole = received[{p->trailer.type, p->trailer.seq}];
      if (whole.empty()) order.push_back(p->trailer.type);
      whole.insert(whole.end(), p->payload.begin(), p->payload.end());
    }
  }
  // Order of first arrival may vary under reordering; every request arrives.
  Bytes sortedOrder = order, sortedExpected = expected;
  std::sort(sortedOrder.begin(), sortedOrder.end());
  std::sort(sortedExpected.begin(), sortedExpected.end());
  EXPECT_EQ(sortedOrder, sortedExpected);
  // These two checks prove that the link really lost packets and that resending made up for it;
  // otherwise the test would pass on a faultless link as well.
  EXPECT_GT(m_world->Counters().resends, 0);
  EXPECT_GT(m_world->Stats(plat::FaultDirection::Outbound).lost, 0);
  EXPECT_EQ(m_world->Record().Count(0x0C), 1);
}

TEST_F(TestWorldTest, ServesTheInMemoryNetworkToo) {
  plat::MemoryNetwork network;
  TestWorldOptions options;
  options.port = 1965;
  TestWorld world(SmallWorld(), options);
  ASSERT_TRUE(world.Start(network));
  RawClient client(network.Open(1966), {plat::kLoopbackIp, 1965});
  client.Probe();
  std::optional<RawClient::Packet> last;
  // The answers arrive in order, so after ten reads the last one is that of the tenth probe, with
  // its marked flags.
  for (int i = 0; i < 10; ++i) last = client.Next(2000);
  ASSERT_TRUE(last);
  EXPECT_EQ(last->trailer.flags, 0xA0);
  // A hook sends a request to the client heard from last.
  ASSERT_TRUE(world.Record().WaitFor(NR_TIMEOUT, 2000));
  // No address is given. The wait above makes sure that the world has heard this client's last
  // packet.
  ASSERT_TRUE(world.SendRequest(EncodeText("Hello", false)));
  std::optional<RawClient::Packet> text;
  // Passes over the acknowledgement of the timeout, which is still queued ahead of the text.
  while ((text = client.Next(2000)) && text->trailer.type != NR_TEXT) {
  }
  ASSERT_TRUE(text);
  // The code 0x0D, the length 5, then the characters without a closing zero.
  EXPECT_EQ(text->payload, (Bytes{0x0D, 5, 'H', 'e', 'l', 'l', 'o'}));
  EXPECT_TRUE(text->trailer.IsCritical());
}

}  // namespace
}  // namespace testworld
