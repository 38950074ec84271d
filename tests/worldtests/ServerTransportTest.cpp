/*
 * Drives the server's transport layer by hand, without sockets or threads, and checks the packets
 * it sends and the requests it hands on. Datagrams built as a client would build them go in
 * through OnDatagram. Replies collect in a CaptureLink, and complete requests arrive in
 * m_delivered through the deliver callback. Resends, keep-alives and the forgetting of silent
 * clients happen in OnTimer, so those tests advance the stepped clock first and then call it.
 */
#include "tests/world/ServerTransport.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <numeric>

#include "WorldTestSupport.h"

namespace testworld {
namespace {

using support::CaptureLink;
using support::ClientAck;
using support::ClientPacket;
using support::ClientRequest;
using support::kClient;

// Holds one transport per test, with keep-alives off so that the captured packets are just the
// answers to what the test did. Tests that need other settings change them through Options() on
// the running transport.
class ServerTransportTest : public ::testing::Test {
 protected:
  void SetUp() override {
    // Comes before the transport is made, so that it reads stepped time from its first moment.
    plat::SetClock(&m_clock);
    TransportOptions options;
    options.keepAlivePeriodMs = 0;
    options.resendTimeoutMs = 1000;
    m_transport = std::make_unique<ServerTransport>(m_link, options);
    m_transport->SetDeliver([this](RecordedRequest&& r) { m_delivered.push_back(std::move(r)); });
  }
  void TearDown() override { plat::SetClock(nullptr); }

  std::vector<std::uint8_t> Codes() const {
    std::vector<std::uint8_t> codes;
    for (const RecordedRequest& r : m_delivered) codes.push_back(r.code);
    return codes;
  }

  plat::SteppedClock m_clock{1000};
  CaptureLink m_link;
  std::unique_ptr<ServerTransport> m_transport;
  std::vector<RecordedRequest> m_delivered;
};

TEST_F(ServerTransportTest, AnswersEachProbeAndMarksTheTenthAnswer) {
  for (std::uint32_t seq = 1; seq <= 10; ++seq) {
    // The tenth probe has the extra bit 0x40. Its answer is marked in turn, with 0xA0 in place of
    // 0x80.
    m_transport->OnDatagram(ClientPacket(NR_PROBE, seq, seq == 10 ? 0x60 : 0x20));
  }
  const auto acks = m_link.Packets();
  ASSERT_EQ(acks.size(), 10u);
  for (std::uint32_t i = 0; i < 10; ++i) {
    const Trailer& t = acks[i].trailer;
    EXPECT_EQ(acks[i].to, kClient);
    EXPECT_EQ(t.type, NR_ACK);
    // Acknowledgements are not numbered themselves. What they answer stands in ackType and ackSeq.
    EXPECT_EQ(t.seq, 0u);
    EXPECT_EQ(t.ackType, NR_PROBE);
    EXPECT_EQ(t.ackSeq, i + 1);
    EXPECT_EQ(t.flags, i == 9 ? 0xA0 : 0x80) << i;
    EXPECT_EQ(t.port, kDefaultServerPort);
    // The high half of split is the number of chunks and the low half the index, so 0x10 is a
    // whole request in one datagram.
    EXPECT_EQ(t.split, 0x10);
  }
  // Probes are dealt with inside the transport and do not reach the world.
  EXPECT_TRUE(m_delivered.empty());
}

TEST_F(ServerTransportTest, AcknowledgesEveryCopyOfACriticalRequestAndDeliversItOnce) {
  const std::vector<std::uint8_t> poll = {0x2E};
  m_transport->OnDatagram(ClientRequest(poll, 1));
  m_transport->OnDatagram(ClientRequest(poll, 1));  // its acknowledgement was lost
  const auto acks = m_link.Packets(NR_ACK);
  // The copy must be acknowledged as well: were it dropped in silence, a client that missed the
  // first acknowledgement would go on resending.
  ASSERT_EQ(acks.size(), 2u);
  for (const auto& ack : acks) {
    EXPECT_EQ(ack.trailer.ackType, 0x2E);
    EXPECT_EQ(ack.trailer.ackSeq, 1u);
    EXPECT_EQ(ack.trailer.flags, kFlagAck);
  }
  ASSERT_EQ(m_delivered.size(), 1u);
  EXPECT_EQ(m_delivered[0].bytes, poll);
  EXPECT_TRUE(m_delivered[0].critical);
  EXPECT_EQ(m_transport->Counters().dropped, 1);
}

// Feeds sequences of numbers to a single request type and notes which are handed on. Critical
// requests may come in any order within a window of 32 numbers ending at the highest seen, each
// number once; unreliable ones must be newer than what came before.
TEST_F(ServerTransportTest, ReceiveWindowsFollowTheSequenceRules) {
  struct Case {
    const char* name;
    std::vector<std::pair<std::uint32_t, bool>> packets;  // seq, critical
    std::vector<bool> delivered;
  };
  // After 41 the window runs from 41 - 31 = 10, so 9 is too old and 10 still fits. After 105 it
  // runs from 74, so 73 is refused.
  const Case cases[] = {
      {"critical out of order",
       {{3, true}, {1, true}, {2, true}, {1, true}},
       {true, true, true, false}},
      {"40 ahead moves the window by 8",
       {{1, true}, {41, true}, {9, true}, {10, true}},
       {true, true, false, true}},
      {"100 ahead empties the window",
       {{5, true}, {105, true}, {73, true}, {74, true}},
       {true, true, false, true}},
      {"unreliable keeps only newer",
       {{7, false}, {5, false}, {8, false}, {8, false}},
       {true, false, true, false}},
      // A status upload goes critical every sixth time, unreliable otherwise, numbered as one.
      {"mixed kinds in one type",
       {{5, false}, {6, true}, {7, false}, {11, false}, {12, true}, {12, true}},
       {true, true, true, true, true, false}},
  };
  for (const Case& c : cases) {
    // The same connect with number 1 opens each case and takes effect every time. It is itself
    // delivered, which is why the list is cleared after it and not before.
    m_transport->OnDatagram(ClientPacket(NR_CONNECT, 1, kFlagCritical));  // fresh windows
    m_delivered.clear();
    std::vector<bool> delivered;
    for (const auto& [seq, critical] : c.packets) {
      // A request counts as delivered if the list grew during the call.
      const size_t before = m_delivered.size();
      m_transport->OnDatagram(ClientPacket(0x2E, seq, critical ? kFlagCritical : 0, {0x2E}));
      delivered.push_back(m_delivered.size() > before);
    }
    EXPECT_EQ(delivered, c.delivered) << c.name;
  }
}

TEST_F(ServerTransportTest, ConnectResetsTheClientsReceiveWindows) {
  // Code, length and name, length and password, then two closing bytes.
  const std::vector<std::uint8_t> login = {0x0C, 1, 'a', 1, 'b', 1, 1};
  m_transport->OnDatagram(ClientPacket(NR_CONNECT, 1, kFlagCritical));
  m_transport->OnDatagram(ClientRequest(login, 1));
  m_transport->OnDatagram(ClientRequest(login, 1));                     // a resend: dropped
  m_transport->OnDatagram(ClientPacket(NR_CONNECT, 1, kFlagCritical));  // the next log-in
  m_transport->OnDatagram(ClientRequest(login, 1));
  // The log-in with number 1 shows up twice because a connect lies between. The copy without one
  // in between is missing.
  EXPECT_EQ(Codes(), (std::vector<std::uint8_t>{NR_CONNECT, 0x0C, NR_CONNECT, 0x0C}));
  // Every NR_CONNECT was acknowledged by type and seq.
  const auto acks = m_link.Packets(NR_ACK);
  EXPECT_EQ(std::count_if(acks.begin(), acks.end(),
                          [](const auto& a) {
                            return a.trailer.ackType == NR_CONNECT && a.trailer.ackSeq == 1;
                          }),
            2);
}

TEST_F(ServerTransportTest, ReassemblesASixtyThousandByteRequestAndAcknowledgesEachChunk) {
  std::vector<std::uint8_t> big(60000);
  // The byte values wrap at 256, and 4000 is no multiple of that: the first chunks start at 0, 160
  // and 64, so swapped neighbours would show in the comparison.
  std::iota(big.begin(), big.end(), std::uint8_t{0});
  // The first byte of a request is its code and has to agree with the packet type used below.
  big[0] = 0x23;
  // Chunks arrive out of order, one of them twice.
  std::vector<int> order(15);
  std::iota(order.begin(), order.end(), 0);
  std::reverse(order.begin(), order.end());
  // The order becomes 14, 13, 12, 11, 10, 3, 9 and so on down to 0, with 3 coming again in its
  // turn: 16 datagrams for 15 chunks.
  order.insert(order.begin() + 5, 3);
  for (int i : order) {
    const std::vector<std::uint8_t> chunk(big.begin() + 4000 * i, big.begin() + 4000 * (i + 1));
    m_transport->OnDatagram(
        ClientPacket(0x23, 1, kFlagCritical, chunk, static_cast<std::uint8_t>(i | 0xF0), 126));
  }
  ASSERT_EQ(m_delivered.size(), 1u);
  EXPECT_EQ(m_delivered[0].bytes, big);
  std::vector<int> ackedChunks;
  for (const auto& ack : m_link.Packets(NR_ACK)) ackedChunks.push_back(ack.trailer.ackChunk);
  // One acknowledgement per datagram in order of arrival, the repeated chunk included.
  EXPECT_EQ(ackedChunks, order);
}

TEST_F(ServerTransportTest, RefusesChunksThatDoNotFitTheirPlace) {
  // Two chunks of a 4001-byte request; room for the last is 32 bytes.
  const std::vector<std::uint8_t> first(4000, 0x2D), shortFirst(3999, 0x2D), last(1, 7),
      tooLong(33, 7);
  // A chunk that is not the last must have the full 4000 bytes, since the place of the next one
  // depends on it. One byte less is refused.
  m_transport->OnDatagram(ClientPacket(0x2D, 1, kFlagCritical, shortFirst, 0x20, 1));
  m_transport->OnDatagram(ClientPacket(0x2D, 1, kFlagCritical, tooLong, 0x21, 1));
  // Had both been accepted, the request would now be complete and delivered.
  EXPECT_TRUE(m_delivered.empty());
  // The same number still works: refused chunks neither use it up nor leave anything behind.
  m_transport->OnDatagram(ClientPacket(0x2D, 1, kFlagCritical, first, 0x20, 1));
  m_transport->OnDatagram(ClientPacket(0x2D, 1, kFlagCritical, last, 0x21, 1));
  ASSERT_EQ(m_delivered.size(), 1u);
  EXPECT_EQ(m_delivered[0].bytes.size(), 4001u);
  EXPECT_EQ(m_delivered[0].bytes.back(), 7);
}

TEST_F(ServerTransportTest, UnfinishedSplitRequestsHoldTheirChunksOnlyAndAreBoundedInCountAndAge) {
  constexpr NetAddress kOther{0x7F000002u, 1966};
  const std::vector<std::uint8_t> chunk(4000, 0x42);
  // The first chunk of a request of fifteen, for `seq`.
  auto firstOfFifteen = [&](std::uint32_t seq) {
    m_transport->OnDatagram(ClientPacket(0x42, seq, kFlagCritical, chunk, 0xF0, 126));
  };
  // Sent one millisecond before the others, which makes number 1 the clear choice when room is
  // needed.
  firstOfFifteen(1);
  m_clock.Advance(1);
  // 62 more requests, 63 with the first. The other client's makes 64, the limit.
  for (std::uint32_t seq = 2; seq <= 63; ++seq) firstOfFifteen(seq);
  // A request of another client counts with them.
  m_transport->OnDatagram(ClientPacket(0x42, 1, kFlagCritical, chunk, 0xF0, 126, kOther));
  EXPECT_EQ(m_transport->UnfinishedCount(), 64);
  // Each holds the 4000 bytes received so far, not the 60000 it announces.
  EXPECT_EQ(m_transport->UnfinishedBytes(), 64u * 4000);
  // A 65th makes room by dropping the oldest, which can no longer complete.
  m_clock.Advance(1);
  firstOfFifteen(65);
  EXPECT_EQ(m_transport->UnfinishedCount(), 64);
  EXPECT_EQ(m_transport->Counters().unfinished, 1);
  // Completes request 65 and offers the rest of number 1 alongside. Number 1 has lost its first
  // chunk and stays undelivered.
  for (int i = 1; i < 15; ++i) {
    m_transport->OnDatagram(
        ClientPacket(0x42, 65, kFlagCritical, chunk, static_cast<std::uint8_t>(0xF0 | i), 126));
    m_transport->OnDatagram(
        ClientPacket(0x42, 1, kFlagCritical, chunk, static_cast<std::uint8_t>(0xF0 | i), 126));
  }
  // Requests are handed on when their last outstanding chunk arrives, so number 65 is the sole
  // one.
  ASSERT_EQ(m_delivered.size(), 1u);
  EXPECT_EQ(m_delivered[0].seq, 65u);
  // Past 120 s a new request drops those that are still unfinished.
  m_clock.Advance(120000);
  // The 63 left over began at 1001 on the clock and it is now 121002, so they are 120001 ms old,
  // just past the limit. That the count is 63 also shows that the late chunks of number 1 opened
  // no new entry.
  firstOfFifteen(66);
  EXPECT_EQ(m_transport->UnfinishedCount(), 1);
  EXPECT_EQ(m_transport->Counters().unfinished, 1 + 63);
}

TEST_F(ServerTransportTest, ForgetsAClientSilentForThePeerTimeOutAndNumbersOnWhenItComesBack) {
  // Same address as a client on the loopback may have, but its own port: a peer is told apart by
  // both.
  constexpr NetAddress kTalker{0x7F000001u, 2000};
  m_transport->Options().keepAlivePeriodMs = 60000;
  m_transport->Options().peerTimeoutMs = 180000;
  m_transport->OnDatagram(ClientPacket(NR_PROBE, 1, kFlagProbe));
  m_transport->OnDatagram(ClientPacket(NR_PROBE, 1, kFlagProbe, {}, 0x10, 0, kTalker));
  // Takes number 1 of type 0x0D for this client. The last line of the test builds on it.
  ASSERT_TRUE(m_transport->Send(kClient, {0x0D, 0}, false));
  // For three minutes the talker alone is heard from. The other client has then been silent for
  // exactly 180000 ms, which is not yet too long; the single millisecond below tips it over.
  for (int minute = 1; minute <= 3; ++minute) {
    m_clock.Advance(60000);
    m_transport->OnDatagram(ClientPacket(0x2E, static_cast<std::uint32_t>(minute), 0, {0x2E}, 0x10, 0,
                                         kTalker));
    m_transport->OnTimer();
  }
  EXPECT_EQ(m_transport->Peers().size(), 2u);
  m_clock.Advance(1);
  // Drops the keep-alives sent while both were known, so that those checked below are from after
  // the forgetting.
  m_link.Clear();
  m_transport->OnTimer();
  EXPECT_EQ(m_transport->Peers(), std::vector<NetAddress>{kTalker});
  EXPECT_EQ(m_transport->Counters().forgotten, 1);
  m_clock.Advance(60000);
  m_transport->OnTimer();
  ASSERT_FALSE(m_link.Packets(NR_KEEPALIVE).empty());
  for (const auto& p : m_link.Packets(NR_KEEPALIVE)) EXPECT_EQ(p.to, kTalker);
  // Sent to again, it is numbered on from where it was.
  ASSERT_TRUE(m_transport->Send(kClient, {0x0D, 0}, false));
  // Number 2 and not 1: the counters for sending outlive the entry of the peer.
  EXPECT_EQ(m_link.Packets(0x0D).back().trailer.seq, 2u);
}

TEST_F(ServerTransportTest, SplitsWhatItSendsIntoChunksOfFourThousand) {
  struct Case {
    size_t length;
    std::vector<std::uint8_t> splits;
    std::vector<size_t> chunkLengths;
    std::uint8_t lastSize;
  };
  // An exact multiple of 4000 adds no empty chunk: 8000 bytes are two full ones. lastSize fits
  // length / 32 + 1 of the last chunk, 1 / 32 + 1 = 1 and 4000 / 32 + 1 = 126, and is 0 when
  // nothing is split.
  const Case cases[] = {
      {4000, {0x10}, {4000}, 0},
      {4001, {0x20, 0x21}, {4000, 1}, 1},
      {8000, {0x20, 0x21}, {4000, 4000}, 126},
  };
  for (const Case& c : cases) {
    m_link.Clear();
    // Sent as unreliable, so nothing waits for an acknowledgement and the cases stay independent.
    ASSERT_TRUE(m_transport->Send(kClient, std::vector<std::uint8_t>(c.length, 0x21), false));
    const auto packets = m_link.Packets();
    ASSERT_EQ(packets.size(), c.splits.size());
    for (size_t i = 0; i < packets.size(); ++i) {
      EXPECT_EQ(packets[i].trailer.split, c.splits[i]) << c.length;
      EXPECT_EQ(packets[i].payload.size(), c.chunkLengths[i]) << c.length;
      EXPECT_EQ(packets[i].trailer.lastSize, c.lastSize) << c.length;
      // The chunks of a request share one sequence number; the index in split tells them apart.
      EXPECT_EQ(packets[i].trailer.seq, packets[0].trailer.seq);
    }
  }
  // 60000 bytes are fifteen chunks, the most that the half byte for the count can express. One
  // byte more would need a sixteenth, so Send refuses.
  EXPECT_FALSE(m_transport->Send(kClient, std::vector<std::uint8_t>(60001, 0x21), true));
}

// Each type has its own counter, and critical or not makes no difference to it. Keep-alives are
// numbered in the same way.
TEST_F(ServerTransportTest, NumbersEachTypeFromOne) {
  m_transport->Send(kClient, {0x0D, 0}, false);
  m_transport->Send(kClient, {0x0D, 0}, false);
  m_transport->Send(kClient, {0x0F, 0x0C, 0, 0}, true);
  m_transport->SendPacket(kClient, NR_KEEPALIVE, {}, false);
  std::vector<std::pair<int, std::uint32_t>> numbered;
  for (const auto& p : m_link.Packets()) numbered.emplace_back(p.trailer.type, p.trailer.seq);
  EXPECT_EQ(numbered, (std::vector<std::pair<int, std::uint32_t>>{
                          {0x0D, 1}, {0x0D, 2}, {0x0F, 1}, {NR_KEEPALIVE, 1}}));
  EXPECT_EQ(m_link.Packets()[2].trailer.flags, kFlagCritical);
}

TEST_F(ServerTransportTest, ResendsUnacknowledgedChunksTenTimesThenGivesUp) {
  ASSERT_TRUE(m_transport->Send(kClient, std::vector<std::uint8_t>(8000, 0x23), true));
  m_link.Clear();
  // From here on chunk 1 alone is outstanding, so resends must carry split 0x21 and not the whole
  // request.
  m_transport->OnDatagram(ClientAck(0x23, 1, 0));  // the client acknowledges chunk 0 only

  // One millisecond short of the timeout of 1000 ms, so nothing goes out.
  m_clock.Advance(999);
  m_transport->OnTimer();
  EXPECT_TRUE(m_link.Packets().empty());
  // Each step is a full timeout after the last sending, so each call to OnTimer resends the chunk
  // once.
  for (int i = 0; i < 10; ++i) {
    m_clock.Advance(1000);
    m_transport->OnTimer();
  }
  const auto resent = m_link.Packets();
  ASSERT_EQ(resent.size(), 10u);
  for (const auto& p : resent) EXPECT_EQ(p.trailer.split, 0x21);
  // After the tenth resend the request still waits one more timeout for its acknowledgement. Only
  // then is it given up, without a further packet.
  EXPECT_EQ(m_transport->PendingCount(), 1);
  m_clock.Advance(1000);
  m_transport->OnTimer();
  EXPECT_EQ(m_transport->PendingCount(), 0);
  EXPECT_EQ(m_transport->Counters().givenUp, 1);
  EXPECT_EQ(m_link.Packets().size(), 10u);
}

TEST_F(ServerTransportTest, SendsKeepAlivesFromTheFirstContactOnTheirPeriod) {
  m_transport->Options().keepAlivePeriodMs = 20000;
  m_transport->OnTimer();
  EXPECT_TRUE(m_link.Packets().empty());  // no client known yet
  m_transport->OnDatagram(ClientPacket(NR_PROBE, 1, kFlagProbe));
  // The first keep-alive is due at once on contact; the period counts from there.
  m_transport->OnTimer();
  EXPECT_EQ(m_link.Packets(NR_KEEPALIVE).size(), 1u);
  // The argument is the upper limit of the answer. The keep-alive in 20000 ms comes sooner than
  // 60000.
  EXPECT_EQ(m_transport->TimeToNextEvent(60000), 20000u);
  m_clock.Advance(19999);
  m_transport->OnTimer();
  EXPECT_EQ(m_link.Packets(NR_KEEPALIVE).size(), 1u);
  m_clock.Advance(1);
  m_transport->OnTimer();
  const auto keepAlives = m_link.Packets(NR_KEEPALIVE);
  ASSERT_EQ(keepAlives.size(), 2u);
  EXPECT_EQ(keepAlives[1].trailer.seq, 2u);
  EXPECT_EQ(keepAlives[1].trailer.flags, 0);
  EXPECT_TRUE(keepAlives[1].payload.empty());
}

TEST_F(ServerTransportTest, WritesTheVersionItIsGiven) {
  m_transport->Options().versionMajor = 16;
  m_transport->Options().versionMinor = 2;
  m_transport->OnDatagram(ClientPacket(NR_PROBE, 1, kFlagProbe));
  const auto packets = m_link.Packets();
  ASSERT_EQ(packets.size(), 1u);
  EXPECT_EQ(packets[0].trailer.versionMajor, 16);
  EXPECT_EQ(packets[0].trailer.versionMinor, 2);
}

TEST_F(ServerTransportTest, IgnoresDatagramsWithoutATrailer) {
  // Three bytes are too few to hold a trailer.
  m_transport->OnDatagram({kClient, {1, 2, 3}});
  Datagram cut = ClientRequest({0x2E}, 1);
  // The trailer stands at the end of a datagram, so losing a single last byte is enough to make it
  // unreadable.
  cut.bytes.pop_back();
  m_transport->OnDatagram(cut);
  EXPECT_TRUE(m_link.Packets().empty());
  EXPECT_TRUE(m_delivered.empty());
  EXPECT_EQ(m_transport->Counters().invalid, 2);
}

TEST_F(ServerTransportTest, RecordsTheClientsResendTimeout) {
  // The four payload bytes are a number with the high byte first: 0x0BC2 is 3010 ms.
  m_transport->OnDatagram(ClientPacket(NR_TIMEOUT, 1, kFlagCritical, {0, 0, 0x0B, 0xC2}));
  EXPECT_EQ(m_transport->ClientTimeout(kClient), 3010u);
  // Unlike a probe, the timeout is also handed on as a request.
  EXPECT_EQ(Codes(), std::vector<std::uint8_t>{NR_TIMEOUT});
}

}  // namespace
}  // namespace testworld
