// The transport's threads over the machine's loopback, against a scripted server socket.
#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <thread>

#include "NetTestKit.h"
#include "net/CNetTransport.h"
#include "net/CRequestProcessor.h"
#include "platform/sock/MemoryNetwork.h"
#include "platform/sock/Poll.h"
#include "platform/sock/StreamSocket.h"
#include "platform/sock/UdpEndpoint.h"

using namespace nettest;
using namespace std::chrono_literals;

namespace {

// Runs a transport's threads against scripted peers and checks what arrives, which thread reports
// an error and how stopping behaves. Most tests use real loopback sockets: the fixture opens a
// server socket, joins a request processor to the transport through its queues and wake call, and
// points the transport at that server. A test then starts the transport and answers its probes
// before it sends requests. Since the work happens on other threads, results are polled for with a
// time limit instead of being read at once. The later tests build their own transport, the last
// one on an in-memory network and a stepped clock.
template <typename Condition>
bool Eventually(Condition condition, std::chrono::milliseconds limit = 3s) {
  // The limit is measured on the real steady clock, so it still holds in a test that replaces the
  // process's clock. The condition runs at least once and may run many times, so one that drains a
  // socket must keep its results outside itself.
  const auto end = std::chrono::steady_clock::now() + limit;
  while (!condition()) {
    if (std::chrono::steady_clock::now() > end) return false;
    std::this_thread::sleep_for(1ms);
  }
  return true;
}

class TransportThreadsTest : public ::testing::Test {
 protected:
  void SetUp() override {
    // Port 0 lets the system pick a free port, so the test cannot clash with one already in use.
    m_server = std::make_unique<ScriptedPeer>(plat::UdpEndpoint::Open({plat::kLoopbackIp, 0}));
    m_transport.SetQueues(m_processor.Inbound(), m_processor.Outbound(), &m_processor);
    m_processor.SetTransportWake(&m_transport);
    ASSERT_EQ(m_transport.SetLocalPort(0), 1);
    ASSERT_EQ(m_transport.SetServer("127.0.0.1", m_server->Endpoint().LocalAddress().port), 1);
  }
  // Some tests have already called Stop by now, so Stop must bear a second call.
  void TearDown() override { m_transport.Stop(); }

  // The local port was set to 0, so this address is of use only after Start has bound a real one.
  plat::SockAddr Client() const { return {plat::kLoopbackIp, m_transport.LocalPort()}; }
  // Waits for the client's probes and answers them.
  void AnswerProbes() {
    // The probes may be spread over several drains, so they are gathered here until ten are in;
    // the answer then acknowledges sequence 10.
    std::vector<Received> got;
    ASSERT_TRUE(Eventually([&] {
      for (auto& r : m_server->Drain()) got.push_back(r);
      return got.size() >= 10;
    }));
    Trailer answer;
    answer.flags = 0xA0;
    answer.ackType = NR_PROBE;
    answer.ackSeq = 10;
    m_server->Send(Packet({}, answer), Client());
    ASSERT_TRUE(Eventually([&] { return m_transport.IsConnected() != 0; }));
  }

  TempLog m_log;
  std::unique_ptr<ScriptedPeer> m_server;
  CRequestProcessor m_processor;
  // Declared last and so destroyed first, while the processor whose queues it was given still
  // exists.
  CNetTransport m_transport;
};

}  // namespace

TEST_F(TransportThreadsTest, ProbesConnectsSendsQueuedRequestsAndStopsAtOnce) {
  ASSERT_EQ(m_transport.Start(), 1);
  EXPECT_NE(m_transport.LocalPort(), 0);
  EXPECT_EQ(m_transport.SetLocalPort(1966), 0);  // running: unchanged
  AnswerProbes();
  EXPECT_EQ(m_transport.GetVersionState(), VS_CURRENT);

  unsigned char* request = AllocMessageBuffer(3);
  request[0] = 0x2E;
  request[1] = 1;
  request[2] = 2;
  ASSERT_EQ(m_processor.Send(request, 3, 0), 1);
  std::vector<Received> got;
  ASSERT_TRUE(Eventually([&] {
    for (auto& r : m_server->Drain()) {
      // Other datagrams may still be arriving, so only those whose trailer type equals the
      // request's first byte are kept.
      if (r.trailer.type == 0x2E) got.push_back(r);
    }
    return !got.empty();
  }));
  EXPECT_EQ(got[0].payload, (Bytes{0x2E, 1, 2}));
  EXPECT_EQ(got[0].trailer.port, m_transport.LocalPort());
  EXPECT_EQ(got[0].from, Client());  // requests leave from the client's own port

  // The receive thread waits up to 5 s and the timer 30 s; stopping does not wait them out.
  const auto start = std::chrono::steady_clock::now();
  m_transport.Stop();
  EXPECT_LT(std::chrono::steady_clock::now() - start, 2s);
  // The same call gave 0 while the threads ran; after Stop the port can be set again.
  EXPECT_EQ(m_transport.SetLocalPort(1966), 1);
}

// While the sender thread sleeps, a request leaves on the thread that queues it, before the
// send returns, in order; a socket failure there is still reported by the sender thread, since
// the queuing thread may hold locks no box may be shown under.
TEST_F(TransportThreadsTest, ARequestLeavesOnTheQueuingThreadAndAFailureIsReportedByTheSender) {
  // The sink captures nothing, so its result needs static storage, and it is atomic because
  // another thread writes it. A default id belongs to no thread and here means "not reported yet".
  static std::atomic<std::thread::id> reportedOn;
  SetSocketErrorSink([](const char*) { reportedOn = std::this_thread::get_id(); });
  ASSERT_EQ(m_transport.Start(), 1);
  AnswerProbes();
  // Leftover datagrams must be gone first, or the exact count of one per send below would fail.
  ASSERT_TRUE(Eventually([&] { return m_server->Drain().empty(); }));  // the timeout packet
  for (unsigned char i = 0; i < 20; ++i) {
    unsigned char* request = AllocMessageBuffer(2);
    request[0] = 0x2E;
    request[1] = i;
    ASSERT_EQ(m_processor.Send(request, 2, 0), 1);
    // Loopback delivers a datagram before its send returns: it is there already.
    const std::vector<Received> got = m_server->Drain();
    ASSERT_EQ(got.size(), 1u) << int{i};
    EXPECT_EQ(got[0].payload, (Bytes{0x2E, i}));
  }
  // Sending to a broadcast address without leave to broadcast fails.
  ASSERT_EQ(m_transport.SetServer("255.255.255.255", m_server->Endpoint().LocalAddress().port), 1);
  unsigned char* request = AllocMessageBuffer(1);
  request[0] = 0x2E;
  // Send still returns 1 although the datagram cannot leave: the failure shows only through the
  // sink.
  ASSERT_EQ(m_processor.Send(request, 1, 0), 1);
  ASSERT_TRUE(Eventually([] { return reportedOn.load() != std::thread::id(); }));
  EXPECT_NE(reportedOn.load(), std::this_thread::get_id());
  m_transport.Stop();
  SetSocketErrorSink(nullptr);
}

TEST_F(TransportThreadsTest, ServerStreamConnectionsAreReadOnceAndDroppedWhenClosed) {
  ASSERT_EQ(m_transport.Start(), 1);
  AnswerProbes();
  Trailer t;
  t.type = 0x0D;
  t.seq = 1;
  {
    // The stream lives only in this block; leaving it closes the connection, which brings the
    // socket count back to 0.
    auto stream = plat::StreamSocket::Connect(Client());
    ASSERT_TRUE(stream);
    ASSERT_TRUE(Eventually([&] { return m_transport.SocketCount() == 1; }));
    const Bytes packet = Packet({0x0D, 2, 'h', 'i'}, t);
    ASSERT_TRUE(stream->Send(packet.data(), packet.size()));
    ASSERT_TRUE(Eventually([&] { return m_processor.Inbound()->Count() == 1; }));
  }
  EXPECT_TRUE(Eventually([&] { return m_transport.SocketCount() == 0; }));
  // Taken after the connection has gone: a packet already read stays in the queue.
  IOQEntryPtr entry = m_processor.Inbound()->Take();
  EXPECT_EQ(Bytes(entry->data, entry->data + entry->length), (Bytes{0x0D, 2, 'h', 'i'}));
}

TEST_F(TransportThreadsTest, StreamsFromOtherHostsAndBeyondEightAreRefused) {
  ASSERT_EQ(m_transport.Start(), 1);
  std::vector<std::unique_ptr<plat::StreamSocket>> streams;
  for (int i = 0; i < 9; ++i) {
    streams.push_back(plat::StreamSocket::Connect(Client()));
    ASSERT_TRUE(streams.back());
    // Waiting for each of the first eight (i = 0 waits for a count of 1) makes sure that the ninth
    // is the one over the limit. Its own connect still succeeds, because the system completes the
    // connection before the transport decides on it.
    if (i < 8) {
      ASSERT_TRUE(Eventually([&] { return m_transport.SocketCount() == i + 1; }));
    }
  }
  // The count is already 8, so polling for 8 would pass at once; the pause gives a ninth time to
  // show up.
  std::this_thread::sleep_for(50ms);
  EXPECT_EQ(m_transport.SocketCount(), 8);
  // The ninth was closed by the client.
  char byte;
  // A closed connection also becomes readable, and Recv then returns 0, the end of the stream.
  plat::PollItem item{streams.back()->WaitHandle()};
  ASSERT_EQ(plat::WaitReadable(&item, 1, 2000), 1);
  EXPECT_EQ(streams.back()->Recv(&byte, 1), 0);

  // A connection from another address of this machine is closed at once.
  streams.clear();
  ASSERT_TRUE(Eventually([&] { return m_transport.SocketCount() == 0; }));
  // The expected server moves instead of the caller: the test still connects from its usual
  // loopback address, which no longer matches.
  ASSERT_EQ(m_transport.SetServer("127.0.0.2", 1965), 1);
  auto stranger = plat::StreamSocket::Connect(Client());
  ASSERT_TRUE(stranger);
  item = plat::PollItem{stranger->WaitHandle()};
  ASSERT_EQ(plat::WaitReadable(&item, 1, 2000), 1);
  EXPECT_EQ(stranger->Recv(&byte, 1), 0);
  EXPECT_EQ(m_transport.SocketCount(), 0);
}

TEST(TransportServerTest, ResolvesDottedAddressesAndNamesAndRefusesEmptyOnes) {
  TempLog log;
  CNetTransport transport;
  EXPECT_EQ(transport.SetServer("127.0.0.1", 1965), 1);
  EXPECT_EQ(transport.SetServer("localhost", 1965), 1);
  EXPECT_EQ(transport.SetServer("", 1965), 0);
  // Both the dotted address and the name log a success; the empty string logs the one failure.
  EXPECT_EQ(log.Count("getaddress return true"), 2);
  EXPECT_EQ(log.Count("get address return false"), 1);
}

TEST(TransportStartTest, AFailingSocketStopsTheStartAndShowsTheBox) {
  TempLog log;
  // Held open to the end of the test, so the transport's attempt to bind the same port must fail.
  auto taken = plat::UdpEndpoint::Open({plat::kAnyIp, 0});
  ASSERT_TRUE(taken);
  static std::string shown;
  SetSocketErrorSink([](const char* text) { shown = text; });
  CNetTransport transport;
  transport.SetLocalPort(taken->LocalAddress().port);
  EXPECT_EQ(transport.Start(), 0);
  EXPECT_EQ(shown, "The specified address is already in use.");
  // One failure goes to two places: the sink gets the text, the log gets the number.
  EXPECT_EQ(log.Count("Unable to create socket: 10048"), 1);
  SetSocketErrorSink(nullptr);
  // Stop must also be harmless after a Start that failed.
  transport.Stop();
}

TEST(SocketErrorTextTest, KnownCodesHaveTheirTextsOthersAnUnknownLine) {
  EXPECT_EQ(SocketErrorText(10061), "Connection refused.");
  // The comparison is exact, so the leading space counts.
  EXPECT_EQ(SocketErrorText(10022),
            " Listen was not invoked prior to accept or The socket has not been bound with Bind.");
  // An unlisted code is given in decimal and in hex: 11001 is 0x2AF9.
  EXPECT_EQ(SocketErrorText(11001), "Unknown error: 11001 (0x2AF9)");
}

TEST(TransportReceiveTest, AFailingPollIsTriedAgainAfterAPauseNotAtOnce) {
  TempLog log;
  // Time on this clock moves only through Advance, so the pause cannot run out during the real
  // sleep below. It is declared before the transport and so outlives it.
  plat::SteppedClock clock(100000);
  plat::SetClock(&clock);
  static std::atomic<int> shown{0};
  SetSocketErrorSink([](const char*) { ++shown; });
  plat::MemoryNetwork net;
  CNetTransport transport(&net);
  ASSERT_EQ(transport.SetServer("127.0.0.1", 1965), 1);
  // Set before Start, so that the receive thread's first wait already fails.
  plat::SetWaitFailure(10022);
  ASSERT_EQ(transport.Start(), 1);
  ASSERT_TRUE(Eventually([] { return shown.load() >= 1; }));
  std::this_thread::sleep_for(30ms);  // time enough to spin, were it spinning
  EXPECT_EQ(shown.load(), 1);
  // The pause runs on the process's clock.
  EXPECT_TRUE(Eventually([&] {
    // Each round steps the clock by 100 until a second failure is shown, so the test need not know
    // the length of the pause.
    clock.Advance(100);
    return shown.load() >= 2;
  }));
  plat::SetWaitFailure(0);
  // The threads are stopped before the sink and the clock they use are taken away.
  transport.Stop();
  SetSocketErrorSink(nullptr);
  plat::SetClock(nullptr);
}
