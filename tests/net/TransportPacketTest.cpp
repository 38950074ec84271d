#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <functional>
#include <thread>
#include <utility>

#include "TransportFixture.h"

#if defined(__SANITIZE_ADDRESS__)
#include <sanitizer/asan_interface.h>
#endif

using namespace nettest;

namespace {
Trailer Critical(std::uint8_t type, std::uint32_t seq) {
  Trailer t;
  t.type = type;
  t.seq = seq;
  t.flags = 0x40;
  return t;
}
Trailer Plain(std::uint8_t type, std::uint32_t seq) {
  Trailer t;
  t.type = type;
  t.seq = seq;
  return t;
}
}  // namespace

TEST(ExtractHeaderTest, AcceptsOnlyAWholeTrailerWithMagicAndLength) {
  const Bytes good = Packet({0x20, 1, 2}, Trailer{});
  // The good packet with the byte `fromEnd` places before its end replaced, built by appending
  // so that no write can look as if it went past the end.
  auto changed = [&](size_t fromEnd, std::uint8_t value) {
    Bytes b(good.begin(), good.end() - static_cast<std::ptrdiff_t>(fromEnd));
    b.push_back(value);
    b.insert(b.end(), good.end() - static_cast<std::ptrdiff_t>(fromEnd) + 1, good.end());
    return b;
  };
  struct Case {
    const char* what;
    Bytes bytes;
    int valid;
  } cases[] = {
      {"good", good, 1},
      {"trailer only", Packet({}, Trailer{}), 1},
      {"too short", Bytes{'N', 'M', 'P', 'H'}, 0},
      {"length byte 23 but only 8 bytes", Bytes{0, 0, 0, 23, 'N', 'M', 'P', 'H'}, 0},
      {"bad magic", changed(1, 'X'), 0},
      {"length byte not 23", changed(5, 22), 0},
      {"empty", Bytes{}, 0},
  };
  for (const Case& c : cases) {
    int length = static_cast<int>(c.bytes.size());
    PacketHeader header;
    EXPECT_EQ(CNetTransport::ExtractHeader(c.bytes.data(), &length, &header), c.valid) << c.what;
    if (c.valid) {
      EXPECT_EQ(length, static_cast<int>(c.bytes.size()) - 23) << c.what;
    }
  }
}

// What the transport tells its listener.
class RecordingListener : public CTransportListener {
 public:
  void OnRequestGivenUp(const unsigned char* request, int length) override { givenUp.emplace_back(request, request + length); }
  void OnServerRestarted() override { ++restarts; }
  std::vector<Bytes> givenUp;
  int restarts = 0;
};

class TransportPacketTest : public TransportFixture {
 protected:
  void SetUp() override {
    TransportFixture::SetUp();
    m_transport.SetListener(&m_listener);
  }
  // Probing ended and a keep-alive seen: the lost check runs.
  void Connected() {
    EndProbing(0);
    Trailer keepAlive;
    keepAlive.type = NR_KEEPALIVE;
    keepAlive.seq = ++m_keepAlives;
    ServerSends({}, keepAlive);
  }
  void KeepAlive(std::uint32_t seq) {
    Trailer keepAlive;
    keepAlive.type = NR_KEEPALIVE;
    keepAlive.seq = seq;
    ServerSends({}, keepAlive);
  }
  // The server acknowledges the first NR_CONNECT.
  void AcknowledgeConnect() {
    Trailer ack;
    ack.flags = 0x80;
    ack.ackType = NR_CONNECT;
    ack.ackSeq = 1;
    ServerSends({}, ack);
  }
  // The acknowledgements the client sent, as (type, seq).
  std::vector<std::pair<int, std::uint32_t>> Acks() {
    std::vector<std::pair<int, std::uint32_t>> acks;
    for (const Received& r : m_server.Drain()) {
      if (r.trailer.type == 0) acks.emplace_back(r.trailer.ackType, r.trailer.ackSeq);
    }
    return acks;
  }

  RecordingListener m_listener;
  std::uint32_t m_keepAlives = 0;
};

TEST_F(TransportPacketTest, RequestsBeforeAnyServerPacketVanishSilently) {
  const std::string before = m_log.Text();
  EXPECT_EQ(SendRequest(Payload(0x2D, 10), 1), 0);
  EXPECT_TRUE(m_server.Drain().empty());
  EXPECT_EQ(m_transport.Timer().GetCount(), 0);
  EXPECT_EQ(m_log.Text(), before);
}

TEST_F(TransportPacketTest, SplitsLongRequestsIntoChunksOf4000) {
  Greet();
  struct Case {
    int length;
    std::vector<int> chunkSizes;
    std::vector<int> splits;
    int lastSize;
  } cases[] = {
      {4000, {4000}, {0x10}, 0},
      {4001, {4000, 1}, {0x20, 0x21}, 1},
      {8000, {4000, 4000}, {0x20, 0x21}, 126},
      {4000 + 95, {4000, 95}, {0x20, 0x21}, 3},
  };
  std::uint32_t seq = 0;
  for (const Case& c : cases) {
    const Bytes payload = Payload(0x23, c.length, c.length);
    ASSERT_EQ(SendRequest(payload, 0), 1);
    ++seq;
    const std::vector<Received> got = m_server.Drain();
    ASSERT_EQ(got.size(), c.chunkSizes.size()) << c.length;
    Bytes joined;
    for (size_t i = 0; i < got.size(); ++i) {
      EXPECT_EQ(static_cast<int>(got[i].payload.size()), c.chunkSizes[i]) << c.length;
      EXPECT_EQ(got[i].trailer.split, c.splits[i]) << c.length;
      EXPECT_EQ(got[i].trailer.lastSize, c.lastSize) << c.length;
      EXPECT_EQ(got[i].trailer.type, 0x23);
      EXPECT_EQ(got[i].trailer.seq, seq);
      EXPECT_EQ(got[i].trailer.flags, 0);
      EXPECT_EQ(got[i].trailer.port, 1966);
      EXPECT_EQ(got[i].from, kClient);
      joined.insert(joined.end(), got[i].payload.begin(), got[i].payload.end());
    }
    EXPECT_EQ(joined, payload) << c.length;
  }
  // 15 chunks is the most a request can have; anything longer is not sent.
  ASSERT_EQ(SendRequest(Payload(0x23, 60000), 0), 1);
  EXPECT_EQ(m_server.Drain().size(), 15u);
  EXPECT_EQ(SendRequest(Payload(0x23, 60001), 0), 0);
  EXPECT_EQ(SendRequest(Payload(73, 10), 0), 0);  // no per-type state beyond code 72
  EXPECT_TRUE(m_server.Drain().empty());
}

TEST_F(TransportPacketTest, ReassemblesSplitRequestsInAnyOrderAndOnlyOnce) {
  Greet();
  const Bytes payload = Payload(0x28, 8000, 5);
  auto chunk = [&](int index, std::uint32_t seq) {
    Trailer t = Critical(0x28, seq);
    t.split = static_cast<std::uint8_t>(0x20 | index);
    t.lastSize = 126;
    return Packet(Bytes(payload.begin() + index * 4000, payload.begin() + (index + 1) * 4000), t);
  };
  m_server.Send(chunk(1, 1), kClient);
  m_server.Send(chunk(1, 1), kClient);  // again: changes nothing
  Pump();
  EXPECT_TRUE(Delivered().empty());
  m_server.Send(chunk(0, 1), kClient);
  Pump();
  EXPECT_EQ(Delivered(), std::vector<Bytes>{payload});
  m_server.Send(chunk(0, 1), kClient);  // a resend after completion is dropped
  Pump();
  EXPECT_TRUE(Delivered().empty());
  // Every chunk was acknowledged, the duplicates too.
  std::vector<int> acked;
  for (const Received& r : m_server.Drain()) {
    EXPECT_EQ(r.trailer.flags, 0x80);
    EXPECT_EQ(r.trailer.type, 0);
    EXPECT_EQ(r.trailer.ackType, 0x28);
    EXPECT_EQ(r.trailer.ackSeq, 1u);
    acked.push_back(r.trailer.ackChunk);
  }
  EXPECT_EQ(acked, (std::vector<int>{1, 1, 0, 0}));

  // A chunk longer than its place is dropped; the request completes with a proper one.
  Trailer t = Critical(0x28, 2);
  t.split = 0x21;
  t.lastSize = 1;  // last chunk: at most 32 bytes
  m_server.Send(Packet(Payload(0x28, 33), t), kClient);
  Pump();
  t.split = 0x20;
  m_server.Send(Packet(Payload(0x28, 4000), t), kClient);
  t.split = 0x21;
  m_server.Send(Packet(Bytes(32, 7), t), kClient);
  Pump();
  const std::vector<Bytes> got = Delivered();
  ASSERT_EQ(got.size(), 1u);
  EXPECT_EQ(got[0].size(), 4032u);
}

TEST_F(TransportPacketTest, AChunkShortOfItsPlaceIsDroppedSoNoRequestHasAGap) {
  Greet();
  const Bytes payload = Payload(0x28, 4100, 9);
  Trailer t = Critical(0x28, 1);
  t.lastSize = 4;  // 100 bytes in the last chunk
  t.split = 0x20;
  m_server.Send(Packet(Bytes(payload.begin(), payload.begin() + 3000), t), kClient);
  t.split = 0x21;
  m_server.Send(Packet(Bytes(payload.begin() + 4000, payload.end()), t), kClient);
  Pump();
  EXPECT_TRUE(Delivered().empty());
  // The whole first chunk completes the request, byte for byte.
  t.split = 0x20;
  m_server.Send(Packet(Bytes(payload.begin(), payload.begin() + 4000), t), kClient);
  Pump();
  EXPECT_EQ(Delivered(), std::vector<Bytes>{payload});
}

TEST_F(TransportPacketTest, ADeliveredRequestEndsWhereItsPayloadEnds) {
#if defined(__SANITIZE_ADDRESS__)
  Greet();
  ServerSends({0x0D, 2, 'h', 'i'}, Plain(0x0D, 1));
  IOQEntryPtr entry = m_inbound.Take();
  ASSERT_TRUE(entry);
  ASSERT_EQ(entry->length, 4);
  EXPECT_FALSE(__asan_address_is_poisoned(entry->data + 3));
  // The trailer that came with it is not part of it.
  EXPECT_TRUE(__asan_address_is_poisoned(entry->data + 4));
#else
  GTEST_SKIP() << "needs AddressSanitizer";
#endif
}

TEST_F(TransportPacketTest, IncompleteSplitRequestsAreCappedOldestFirst) {
  Greet();
  auto firstChunk = [&](std::uint32_t seq) {
    Trailer t = Critical(0x28, seq);
    t.split = 0x20;
    t.lastSize = 1;
    m_server.Send(Packet(Payload(0x28, 4000), t), kClient);
  };
  for (std::uint32_t seq = 1; seq <= 30; ++seq) firstChunk(seq);  // window of type 0x28
  Pump();
  for (int type = 0x24; type <= 0x27; ++type) {
    for (std::uint32_t seq = 1; seq <= 9; ++seq) {
      Trailer t = Critical(static_cast<std::uint8_t>(type), seq);
      t.split = 0x20;
      t.lastSize = 1;
      m_server.Send(Packet(Payload(static_cast<std::uint8_t>(type), 4000), t), kClient);
      Pump();
      m_clock.Advance(1);
    }
  }
  // 66 records were begun; the two oldest (0x28 seq 1 and 2) made room.
  EXPECT_EQ(m_log.Count("Dropped incomplete split packet"), 2);
  EXPECT_EQ(m_log.Count("Dropped incomplete split packet, Type: 40, Seq: 1\n"), 1);
  // Old ones go by age too.
  m_clock.Advance(CNetTransport::kPacketBufMaxAgeMs + 1);
  firstChunk(31);
  Pump();
  EXPECT_EQ(m_log.Count("Dropped incomplete split packet"), 2 + 64);
}

TEST_F(TransportPacketTest, CriticalWindowOf32PerType) {
  Greet();
  struct Step {
    std::uint32_t seq;
    bool delivered;
  } steps[] = {
      {1, true},  {1, false},  // duplicate
      {3, true},  {2, true},   // out of order within the window
      {40, true},              // 40 ahead: the window moves by 8 (base 8)
      {9, true},  {8, false},  // 9 is the oldest number still in the window; 8 is stale
      {108, true},             // 100 ahead: the window empties (base 76)
      {77, true}, {76, false},
  };
  for (const Step& s : steps) {
    ServerSends({0x2D, static_cast<std::uint8_t>(s.seq)}, Critical(0x2D, s.seq));
    EXPECT_EQ(Delivered().size(), s.delivered ? 1u : 0u) << s.seq;
  }
  // Each arrival was acknowledged, duplicates too, as their acknowledgement may have been lost;
  // the two older than the window were dropped unused and are not.
  const auto acks = Acks();
  EXPECT_EQ(acks.size(), std::size(steps) - 2);
  EXPECT_EQ(std::count(acks.begin(), acks.end(), std::pair<int, std::uint32_t>{0x2D, 1}), 2);
  EXPECT_EQ(std::count(acks.begin(), acks.end(), std::pair<int, std::uint32_t>{0x2D, 8}), 0);
  EXPECT_EQ(std::count(acks.begin(), acks.end(), std::pair<int, std::uint32_t>{0x2D, 76}), 0);
  EXPECT_EQ(m_transport.StaleCriticalCount(), 2);
  EXPECT_EQ(m_log.Count("Critical packet older than the receive window dropped, Type: 45, Seq: 8"), 1);
}

TEST_F(TransportPacketTest, UnreliablePacketsOnlyMoveForward) {
  Greet();
  ServerSends({0x47, 7}, Plain(0x47, 7));
  ServerSends({0x47, 5}, Plain(0x47, 5));
  ServerSends({0x47, 8}, Plain(0x47, 8));
  ServerSends({0x2D, 5}, Plain(0x2D, 5));  // another type counts on its own
  const std::vector<Bytes> got = Delivered();
  EXPECT_EQ(got, (std::vector<Bytes>{{0x47, 7}, {0x47, 8}, {0x2D, 5}}));
  EXPECT_TRUE(m_server.Drain().empty());  // nothing to acknowledge
}

TEST_F(TransportPacketTest, AnUnreliablePacketCarriesTheCriticalMarksOfItsTypeAlong) {
  // One type mixes both kinds (a status upload is critical every sixth time): a later critical
  // packet must not be taken for one received before the unreliable packet moved the base.
  Greet();
  struct Step {
    std::uint32_t seq;
    bool critical;
    bool delivered;
  } steps[] = {
      {1, true, true},  {2, true, true}, {3, true, true}, {5, true, true},
      {6, false, true},                   // base 6; the marks of 1..5 move with it
      {7, true, true},  {8, true, true},  {7, true, false},  // a resend of 7 is still a duplicate
      {4, true, false},                   // older than the window now
      {9, false, true}, {10, true, true},
      {60, false, true},                  // a move of 32 or more empties the window
      {61, true, true}, {62, true, true},
  };
  for (const Step& s : steps) {
    ServerSends({0x23, static_cast<std::uint8_t>(s.seq)},
                s.critical ? Critical(0x23, s.seq) : Plain(0x23, s.seq));
    EXPECT_EQ(Delivered().size(), s.delivered ? 1u : 0u) << s.seq;
  }
  EXPECT_EQ(m_transport.StaleCriticalCount(), 1);
}

TEST_F(TransportPacketTest, PacketsOfOtherSendersEmptyOnesAndUnknownTypesAreNotDelivered) {
  // Another host can neither set the version nor deliver.
  ScriptedPeer stranger(m_net.OpenAt(plat::SockAddr{0x7F000002u, 1965}));
  Trailer old = Plain(0x2D, 1);
  old.versionMajor = 16;
  stranger.Send(Packet({0x2D}, old), kClient);
  Pump();
  EXPECT_FALSE(m_transport.IsVersionKnown());
  EXPECT_TRUE(Delivered().empty());

  ServerSends({}, Critical(0x2D, 1));          // empty request: acknowledged, not delivered
  ServerSends({0x49, 1}, Critical(0x49, 1));   // no such type: neither used nor acknowledged
  ServerSends({0x06, 1}, Plain(NR_SELFWAKE, 1));
  EXPECT_TRUE(Delivered().empty());
  EXPECT_EQ(Acks(), (std::vector<std::pair<int, std::uint32_t>>{{0x2D, 1}}));
  EXPECT_EQ(m_transport.GetVersionState(), VS_CURRENT);
}

TEST_F(TransportPacketTest, VersionOfTheFirstPacketDecidesOnce) {
  struct Case {
    std::uint8_t major, minor;
    int state;
  } cases[] = {{16, 0, VS_OUT_OF_DATE}, {15, 1, VS_NOT_LATEST}, {15, 0, VS_CURRENT}, {14, 9, VS_CURRENT}};
  for (const Case& c : cases) {
    nettest::TempLog log;
    plat::MemoryNetwork net;
    ScriptedPeer server(net.OpenAt(kServer));
    CMessageQueue inbound, outbound;
    CNetTransport transport(&net);
    transport.SetQueues(&inbound, &outbound, nullptr);
    transport.SetServer("127.0.0.1", kServer.port);
    ASSERT_EQ(transport.OpenSockets(), 1);
    Trailer first = Plain(0x2D, 1);
    first.versionMajor = c.major;
    first.versionMinor = c.minor;
    server.Send(Packet({0x2D, 1}, first), kClient);
    server.Send(Packet({0x2D, 2}, Plain(0x2D, 2)), kClient);  // 15.0 later: changes nothing
    transport.ProcessDataStream(transport.DatagramSocket());
    transport.ProcessDataStream(transport.DatagramSocket());
    EXPECT_EQ(transport.GetVersionState(), c.state);
    const bool out = c.state == VS_OUT_OF_DATE;
    EXPECT_EQ(inbound.Count(), out ? 0 : 2);
    IOQEntryPtr entry(new IOQEntry);
    entry->data = AllocMessageBuffer(1);
    entry->data[0] = 0x2D;
    entry->length = 1;
    entry->code = 0x2D;
    EXPECT_EQ(transport.SendEntry(std::move(entry)), out ? 0 : 1);
    EXPECT_EQ(server.Drain().size(), out ? 0u : 1u);
  }
}

TEST_F(TransportPacketTest, CriticalRequestsAreResentTenTimesThenGivenUp) {
  EndProbing(200);
  ASSERT_EQ(SendRequest(Payload(0x2A, 12), 1), 1);
  ASSERT_EQ(m_server.Drain().size(), 1u);
  for (int i = 0; i < 10; ++i) {
    Step(3199);
    EXPECT_TRUE(m_server.Drain().empty());
    Step(1);
    const std::vector<Received> resent = m_server.Drain();
    ASSERT_EQ(resent.size(), 1u) << i;
    EXPECT_EQ(resent[0].payload, Payload(0x2A, 12));
    EXPECT_EQ(resent[0].trailer.seq, 1u);
  }
  EXPECT_FALSE(m_transport.IsLost());
  EXPECT_TRUE(m_listener.givenUp.empty());
  Step(3200);
  EXPECT_TRUE(m_server.Drain().empty());
  EXPECT_TRUE(m_transport.IsLost());
  EXPECT_EQ(m_transport.GivenUpCount(), 1);
  EXPECT_EQ(m_transport.Timer().GetCount(), 0);
  EXPECT_EQ(m_log.Count("ReSend type = 42, Seq = 1"), 10);
  // The listener hears of it at once, with the request as it was sent.
  EXPECT_EQ(m_listener.givenUp, std::vector<Bytes>{Payload(0x2A, 12)});
}

TEST_F(TransportPacketTest, AGivenUpRequestKeepsTheServerLostUntilTheNextKeepAlive) {
  Connected();
  ASSERT_EQ(SendRequest(Payload(0x2A, 12), 1), 1);
  for (int i = 0; i < 11; ++i) Step(3000);
  ASSERT_TRUE(m_transport.IsLost());
  // The keep-alive came a little over half a minute ago: the loss stays all the same.
  m_transport.Tick();
  EXPECT_TRUE(m_transport.IsLost());
  m_clock.Advance(1000);
  KeepAlive(++m_keepAlives);
  m_transport.Tick();
  EXPECT_FALSE(m_transport.IsLost());
  EXPECT_EQ(m_listener.givenUp.size(), 1u);
}

TEST_F(TransportPacketTest, AServerThatAnswersNrConnectIsNoLongerLost) {
  Connected();
  m_clock.Advance(CNetTransport::kKeepAliveLimitMs + 1000);
  m_transport.Tick();
  ASSERT_TRUE(m_transport.IsLost());
  ASSERT_EQ(m_transport.Connect(), 1);
  AcknowledgeConnect();
  EXPECT_FALSE(m_transport.IsLost());
  m_transport.Tick();
  EXPECT_FALSE(m_transport.IsLost()) << "the answer counts as hearing from the server";
}

TEST_F(TransportPacketTest, ARestartedServerIsToldAndItsRequestsAreTakenFromTheirFirstNumber) {
  Connected();
  for (std::uint32_t seq = 1; seq <= 40; ++seq) ServerSends({0x22, static_cast<std::uint8_t>(seq)}, Critical(0x22, seq));
  EXPECT_EQ(Delivered().size(), 40u);
  KeepAlive(++m_keepAlives);
  KeepAlive(m_keepAlives);  // a keep-alive twice is no restart
  Acks();
  // The restarted server numbers from 1 again: before its keep-alive tells of the restart,
  // its request looks older than the window and is neither used nor acknowledged...
  ServerSends({0x22, 1}, Critical(0x22, 1));
  EXPECT_TRUE(Delivered().empty());
  EXPECT_TRUE(Acks().empty());
  EXPECT_EQ(m_listener.restarts, 0);
  // ...then its first keep-alive: the listener is told, and the resent request is taken.
  KeepAlive(1);
  EXPECT_EQ(m_listener.restarts, 1);
  EXPECT_EQ(m_log.Count("The server's numbering began again: it was restarted"), 1);
  ServerSends({0x22, 1}, Critical(0x22, 1));
  EXPECT_EQ(Delivered(), (std::vector<Bytes>{Bytes{0x22, 1}}));
  EXPECT_EQ(Acks(), (std::vector<std::pair<int, std::uint32_t>>{{0x22, 1}}));
  KeepAlive(2);
  EXPECT_EQ(m_listener.restarts, 1);
  // A new connection numbers afresh on both sides: its first keep-alive is no restart.
  ASSERT_EQ(m_transport.Connect(), 1);
  KeepAlive(1);
  EXPECT_EQ(m_listener.restarts, 1);
}

TEST_F(TransportPacketTest, AChunkDroppedUnusedIsNotAcknowledged) {
  Greet();
  Trailer t = Critical(0x28, 1);
  t.split = 0x21;
  t.lastSize = 1;  // the last chunk holds at most 32 bytes
  m_server.Send(Packet(Payload(0x28, 33), t), kClient);
  Pump();
  EXPECT_TRUE(Acks().empty()) << "a chunk longer than its place";
  t.split = 0x20;
  m_server.Send(Packet(Payload(0x28, 4000), t), kClient);
  t.split = 0x21;
  m_server.Send(Packet(Bytes(32, 7), t), kClient);
  Pump();
  EXPECT_EQ(Delivered().size(), 1u);
  EXPECT_EQ(Acks().size(), 2u);
  // 40 numbers on, the window has moved past the first request: its chunk is old news.
  for (std::uint32_t seq : {41u, 2u}) {
    t = Critical(0x28, seq);
    t.split = 0x20;
    t.lastSize = 1;
    m_server.Send(Packet(Payload(0x28, 4000), t), kClient);
    Pump();
  }
  const auto acks = Acks();
  EXPECT_EQ(acks, (std::vector<std::pair<int, std::uint32_t>>{{0x28, 41}}));
}

TEST_F(TransportPacketTest, AnAcknowledgedChunkIsNotResentAndGivingUpATimeoutKeepsTheLink) {
  EndProbing(0);
  ASSERT_EQ(SendRequest(Payload(0x23, 8001), 1), 1);
  ASSERT_EQ(m_server.Drain().size(), 3u);
  Trailer ack;
  ack.flags = 0x80;
  ack.ackType = 0x23;
  ack.ackSeq = 1;
  ack.ackChunk = 1;
  ServerSends({}, ack);
  Step(3000);
  std::vector<Received> resent = m_server.Drain();
  ASSERT_EQ(resent.size(), 2u);
  EXPECT_EQ(resent[0].trailer.split, 0x30);
  EXPECT_EQ(resent[1].trailer.split, 0x32);
  ack.ackChunk = 0;
  ServerSends({}, ack);
  ack.ackChunk = 2;
  ServerSends({}, ack);
  EXPECT_EQ(m_transport.Timer().GetCount(), 0);

  // NR_TIMEOUT and NR_CONNECT give up without marking the server lost.
  ASSERT_EQ(m_transport.SendTimeout(), 1);
  for (int i = 0; i < 11; ++i) Step(3000);
  EXPECT_EQ(m_server.Drain().size(), 11u);
  EXPECT_EQ(m_transport.Timer().GetCount(), 0);
  EXPECT_FALSE(m_transport.IsLost());
}

TEST_F(TransportPacketTest, DatagramsFromAnotherPortOfTheServersHostChangeNothingAndAreNotAcknowledged) {
  ScriptedPeer neighbour(m_net.OpenAt(plat::SockAddr{kServer.ip, 1967}));
  ASSERT_EQ(m_transport.SendProbe(), 1);
  m_server.Drain();
  Trailer newer = Critical(0x2D, 20);  // as the first packet: the client would quit out of date
  newer.versionMajor = 16;
  Trailer probeAnswer;
  probeAnswer.flags = 0xA0;
  probeAnswer.ackType = NR_PROBE;
  probeAnswer.ackSeq = 10;
  Trailer ack;
  ack.flags = 0x80;
  ack.ackType = 0x10;
  ack.ackSeq = 1;
  Trailer connected;
  connected.flags = 0x80;
  connected.ackType = NR_CONNECT;
  const std::pair<Bytes, Trailer> forged[] = {
      {{0x2D, 1}, newer}, {{0x2D, 2}, Plain(0x2D, 30)}, {{0x2D, 3}, Critical(0x2D, 1)},
      {{}, probeAnswer},  {{}, connected},              {{}, Plain(NR_SERVER_BUSY, 1)},
  };
  auto forge = [&] {
    for (const auto& [payload, trailer] : forged) neighbour.Send(Packet(payload, trailer), kClient);
    neighbour.Send(Packet({}, ack), kClient);
    Pump();
    EXPECT_TRUE(Delivered().empty());
    EXPECT_TRUE(m_server.Drain().empty()) << "nothing acknowledged to the server";
    EXPECT_TRUE(neighbour.Drain().empty());
    EXPECT_FALSE(m_transport.IsConnected());
    EXPECT_FALSE(m_transport.IsServerBusy());
  };
  forge();
  EXPECT_FALSE(m_transport.IsVersionKnown());

  // Once the server spoke, a request of ours awaits the server's own acknowledgement.
  Greet();
  ASSERT_EQ(SendRequest({0x10, 1}, 1), 1);
  m_server.Drain();
  const int pending = m_transport.Timer().GetCount();
  ASSERT_GT(pending, 0);
  forge();
  EXPECT_EQ(m_transport.Timer().GetCount(), pending);

  // The server's own requests of that type are still new to the receive window.
  ServerSends({0x2D, 4}, Critical(0x2D, 1));
  ServerSends({0x2D, 5}, Plain(0x2D, 2));
  EXPECT_EQ(Delivered(), (std::vector<Bytes>{{0x2D, 4}, {0x2D, 5}}));
  EXPECT_EQ(m_transport.GetVersionState(), VS_CURRENT);
}

TEST_F(TransportPacketTest, ProbingMeasuresTheResendTimeoutAndSendsIt) {
  ASSERT_EQ(m_transport.SendProbe(), 1);
  const std::vector<Received> probes = m_server.Drain();
  ASSERT_EQ(probes.size(), 10u);
  for (std::uint32_t i = 0; i < 10; ++i) {
    EXPECT_EQ(probes[i].trailer.type, NR_PROBE);
    EXPECT_EQ(probes[i].trailer.seq, i + 1);
    EXPECT_EQ(probes[i].trailer.flags, i == 9 ? 0x60 : 0x20);
    EXPECT_TRUE(probes[i].payload.empty());
  }
  // Answers after 100 and 300 ms; the answer to the tenth ends the probing.
  Trailer answer;
  answer.flags = 0x80;
  answer.ackType = NR_PROBE;
  m_clock.Advance(100);
  answer.ackSeq = 1;
  ServerSends({}, answer);
  m_clock.Advance(200);
  answer.ackSeq = 10;
  answer.flags = 0xA0;
  ServerSends({}, answer);
  EXPECT_TRUE(m_transport.IsConnected());
  EXPECT_EQ(m_transport.ResendTimeout(), (100 + 300) / 2 + 3000);
  EXPECT_EQ(m_transport.Timer().GetCount(), 1);  // NR_TIMEOUT waits for its acknowledgement
  const std::vector<Received> timeout = m_server.Drain();
  ASSERT_EQ(timeout.size(), 1u);
  EXPECT_EQ(timeout[0].trailer.type, NR_TIMEOUT);
  EXPECT_EQ(timeout[0].trailer.flags, 0x40);
  EXPECT_EQ(timeout[0].payload, (Bytes{0, 0, 0x0C, 0x80}));  // 3200
  // A late answer does not change the measured timeout.
  answer.ackSeq = 5;
  answer.flags = 0x80;
  ServerSends({}, answer);
  EXPECT_EQ(m_transport.ResendTimeout(), 3200);
}

TEST_F(TransportPacketTest, ADuplicatedProbeAnswerCountsOnceInTheMean) {
  ASSERT_EQ(m_transport.SendProbe(), 1);
  Trailer answer;
  answer.flags = 0x80;
  answer.ackType = NR_PROBE;
  answer.ackSeq = 1;
  m_clock.Advance(100);
  ServerSends({}, answer);
  m_clock.Advance(400);
  ServerSends({}, answer);  // the world's copy of the same answer
  answer.ackSeq = 10;
  answer.flags = 0xA0;
  ServerSends({}, answer);
  EXPECT_EQ(m_transport.ResendTimeout(), (100 + 500) / 2 + 3000);
}

TEST_F(TransportPacketTest, AnAnswerToAProbeNeverSentMeasuresNothing) {
  Trailer answer;
  answer.flags = 0x80;
  answer.ackType = NR_PROBE;
  answer.ackSeq = 3;
  ServerSends({}, answer);  // nothing was sent yet: its send time is unknown
  ASSERT_EQ(m_transport.SendProbe(), 1);
  m_clock.Advance(100);
  answer.ackSeq = 10;
  answer.flags = 0xA0;
  ServerSends({}, answer);
  EXPECT_EQ(m_transport.ResendTimeout(), 100 + 3000);
}

TEST_F(TransportPacketTest, UnansweredProbingGivesUpAndMarksTheServerLost) {
  ASSERT_EQ(m_transport.SendProbe(), 1);
  m_server.Drain();
  Step(9999);
  EXPECT_TRUE(m_server.Drain().empty());
  Step(1);  // first resend after 10 s, the others at once
  EXPECT_EQ(m_server.Drain().size(), 10u);
  EXPECT_TRUE(m_transport.IsLost());
  EXPECT_FALSE(m_transport.IsConnected());
}

TEST_F(TransportPacketTest, ARecordTakenForResendingBeforeAResetIsNotResent) {
  Greet();
  ASSERT_EQ(SendRequest(Payload(0x2A, 11), 1), 1);
  m_server.Drain();
  m_clock.Advance(static_cast<std::uint32_t>(m_transport.ResendTimeout()) + 1);
  std::uint32_t wait;
  std::unique_ptr<CritData> due = m_transport.Timer().PopDue(&wait);  // the timer thread's take
  ASSERT_TRUE(due);
  ASSERT_EQ(m_transport.Connect(), 1);
  m_transport.OnResendTimer(std::move(due));
  const std::vector<Received> sent = m_server.Drain();
  ASSERT_EQ(sent.size(), 1u);
  EXPECT_EQ(sent[0].trailer.type, NR_CONNECT);
  EXPECT_EQ(m_transport.Timer().GetCount(), 1);  // NR_CONNECT alone
}

TEST_F(TransportPacketTest, KeepAlivesKeepTheLinkAndTheirAbsenceLosesIt) {
  Trailer t;
  t.flags = 0xA0;
  t.ackType = NR_PROBE;
  t.ackSeq = 10;
  ServerSends({}, t);  // probing ends: connected
  Trailer keepAlive;
  keepAlive.type = NR_KEEPALIVE;
  m_transport.Tick();
  EXPECT_FALSE(m_transport.IsLost());  // no keep-alive seen yet: no check
  for (int i = 1; i <= 4; ++i) {
    keepAlive.seq = i;
    ServerSends({}, keepAlive);
    m_clock.Advance(60000);
    m_transport.Tick();
    EXPECT_FALSE(m_transport.IsLost());
  }
  EXPECT_TRUE(Delivered().empty());
  m_clock.Advance(121000);  // 181 s since the last
  m_transport.Tick();
  EXPECT_TRUE(m_transport.IsLost());
  EXPECT_EQ(m_log.Count("Lost or unable to establish server connection"), 1);
  keepAlive.seq = 5;
  ServerSends({}, keepAlive);
  EXPECT_TRUE(m_transport.IsLost());
  m_transport.Tick();
  EXPECT_FALSE(m_transport.IsLost());
  // After the log-off no keep-alive is expected.
  ASSERT_EQ(m_transport.SendLogoff(), 1);
  EXPECT_EQ(m_server.Drain().size(), 5u + 1u);  // five NR_LOGOFF and the NR_TIMEOUT
  m_clock.Advance(200000);
  m_transport.Tick();
  EXPECT_FALSE(m_transport.IsLost());
}

TEST_F(TransportPacketTest, ConnectRestartsSequencesAndItsAcknowledgementConnects) {
  Greet();
  ASSERT_EQ(SendRequest(Payload(0x2D, 3), 0), 1);
  for (int round = 0; round < 2; ++round) {
    ASSERT_EQ(m_transport.Connect(), 1);
    EXPECT_FALSE(m_transport.IsConnected());
    const std::vector<Received> got = m_server.Drain();
    ASSERT_EQ(got.back().trailer.type, NR_CONNECT);
    EXPECT_EQ(got.back().trailer.seq, 1u);
    EXPECT_EQ(got.back().trailer.flags, 0x40);
  }
  AcknowledgeConnect();
  EXPECT_TRUE(m_transport.IsConnected());
  EXPECT_EQ(m_transport.Timer().GetCount(), 0);
  ASSERT_EQ(SendRequest(Payload(0x2D, 3), 0), 1);
  EXPECT_EQ(m_server.Drain()[0].trailer.seq, 1u);

  Trailer busy;
  busy.type = NR_SERVER_BUSY;
  ServerSends({}, busy);
  EXPECT_TRUE(m_transport.IsServerBusy());
}

namespace {

// Runs a hook after each datagram the client's endpoints sent and before the send returns, as
// a fast peer and the receive thread can do while the sending thread is still on its way back.
class HookedNetwork final : public plat::DatagramNetwork {
 public:
  explicit HookedNetwork(plat::MemoryNetwork& inner) : m_inner(inner) {}
  std::function<void()> afterSend;

  std::unique_ptr<plat::DatagramEndpoint> Open(std::uint16_t port) override {
    return std::make_unique<Endpoint>(*this, m_inner.Open(port));
  }

 private:
  class Endpoint final : public plat::DatagramEndpoint {
   public:
    Endpoint(HookedNetwork& owner, std::unique_ptr<plat::DatagramEndpoint> inner)
        : m_owner(owner), m_inner(std::move(inner)) {}
    bool SendTo(const void* data, std::size_t length, const plat::SockAddr& to) override {
      const bool sent = m_inner->SendTo(data, length, to);
      if (auto hook = std::exchange(m_owner.afterSend, nullptr)) hook();
      return sent;
    }
    int RecvFrom(void* buffer, std::size_t capacity, plat::SockAddr* from) override {
      return m_inner->RecvFrom(buffer, capacity, from);
    }
    int WaitHandle() const override { return m_inner->WaitHandle(); }
    plat::SockAddr LocalAddress() const override { return m_inner->LocalAddress(); }

   private:
    HookedNetwork& m_owner;
    std::unique_ptr<plat::DatagramEndpoint> m_inner;
  };
  plat::MemoryNetwork& m_inner;
};

}  // namespace

TEST(TransportAcknowledgementTest, AnAcknowledgementBackBeforeTheSendReturnedFindsThePacketPending) {
  TempLog log;
  plat::MemoryNetwork net;
  HookedNetwork hooked(net);
  ScriptedPeer server(net.OpenAt(kServer));
  CMessageQueue inbound, outbound;
  CNetTransport transport(&hooked);
  transport.SetQueues(&inbound, &outbound, nullptr);
  ASSERT_EQ(transport.SetServer("127.0.0.1", kServer.port), 1);
  ASSERT_EQ(transport.OpenSockets(), 1);
  Trailer hello;
  hello.flags = 0x80;
  server.Send(Packet({}, hello), kClient);
  transport.ProcessDataStream(transport.DatagramSocket());

  std::thread receiver;
  Trailer ack;
  ack.flags = 0x80;
  struct Case {
    const char* what;
    std::uint8_t type;
    std::function<int()> send;
  } cases[] = {
      {"request", 0x2A, [&] {
         IOQEntryPtr entry(new IOQEntry);
         entry->data = AllocMessageBuffer(3);
         entry->data[0] = 0x2A;
         entry->length = 3;
         entry->critical = 1;
         entry->code = 0x2A;
         return transport.SendEntry(std::move(entry));
       }},
      {"NR_CONNECT", NR_CONNECT, [&] { return transport.Connect(); }},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    hooked.afterSend = [&] {
      ack.ackType = c.type;
      ack.ackSeq = 1;
      server.Send(Packet({}, ack), kClient);
      receiver = std::thread([&] { transport.ProcessDataStream(transport.DatagramSocket()); });
      std::this_thread::sleep_for(std::chrono::milliseconds(50));
    };
    ASSERT_EQ(c.send(), 1);
    receiver.join();
    EXPECT_EQ(transport.Timer().GetCount(), 0);
  }
  transport.Stop();
}

TEST(TransportResetTest, ARequestNumberedBeforeAResetIsOnTheWireBeforeNrConnect) {
  TempLog log;
  plat::MemoryNetwork net;
  HookedNetwork hooked(net);
  ScriptedPeer server(net.OpenAt(kServer));
  CMessageQueue inbound, outbound;
  CNetTransport transport(&hooked);
  transport.SetQueues(&inbound, &outbound, nullptr);
  ASSERT_EQ(transport.SetServer("127.0.0.1", kServer.port), 1);
  ASSERT_EQ(transport.OpenSockets(), 1);
  Trailer hello;
  hello.flags = 0x80;
  server.Send(Packet({}, hello), kClient);
  transport.ProcessDataStream(transport.DatagramSocket());

  // Another thread resets the transport while the first of two chunks is on its way.
  std::thread connecting;
  hooked.afterSend = [&] {
    connecting = std::thread([&] { transport.Connect(); });
    std::this_thread::sleep_for(std::chrono::milliseconds(50));
  };
  IOQEntryPtr entry(new IOQEntry);
  entry->length = 5000;
  entry->data = AllocMessageBuffer(entry->length);
  std::fill(entry->data, entry->data + entry->length, 0x28);
  entry->code = 0x28;
  ASSERT_EQ(transport.SendEntry(std::move(entry)), 1);
  connecting.join();

  const std::vector<Received> sent = server.Drain();
  ASSERT_EQ(sent.size(), 3u);
  EXPECT_EQ(sent[0].trailer.type, 0x28);
  EXPECT_EQ(sent[1].trailer.type, 0x28);
  EXPECT_EQ(sent[2].trailer.type, NR_CONNECT);
  transport.Stop();
}
