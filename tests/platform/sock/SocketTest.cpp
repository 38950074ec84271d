/*
 * Exercises address parsing, UDP, TCP, waiting and error mapping against the operating system's
 * real sockets on the loopback interface. Ports are picked by the system and read back, so the
 * tests don't depend on a fixed port being free. Delivery is not immediate here, so reads that
 * expect data first wait on the handle with a generous limit. Receive calls keep three results
 * apart: a positive length, 0, and kRecvNothing when no data is there.
 */
#include <gtest/gtest.h>

#include <cerrno>
#include <chrono>
#include <thread>
#include <vector>

#include "platform/sock/Poll.h"
#include "platform/sock/SocketError.h"
#include "platform/sock/StreamSocket.h"
#include "platform/sock/UdpEndpoint.h"

using namespace plat;

namespace {

SockAddr Loopback(std::uint16_t port) { return SockAddr{kLoopbackIp, port}; }

// True only if the handle became readable in time; a timeout of 0 just looks at its present state.
bool WaitFor(int handle, int timeoutMs) {
  PollItem item{handle};
  return WaitReadable(&item, 1, timeoutMs) == 1 && item.readable;
}

}  // namespace

TEST(SockAddrTest, ParsesOnlyDottedAddresses) {
  struct Case {
    const char* text;
    bool ok;
    std::uint32_t ip;
  } cases[] = {
      {"127.0.0.1", true, 0x7F000001u}, {"192.0.2.255", true, 0xC00002FFu},
      {"localhost", false, 0},          {"", false, 0},
      {"1.2.3", false, 0},              {"256.1.1.1", false, 0},
      {"1.2.3.4 ", false, 0},
  };
  for (const Case& c : cases) {
    std::uint32_t ip = 0;
    EXPECT_EQ(ParseDottedAddress(c.text, &ip), c.ok) << c.text;
    // The address is compared only after a successful parse; what a refused text leaves in ip is
    // not laid down.
    if (c.ok) {
      EXPECT_EQ(ip, c.ip) << c.text;
    }
  }
  EXPECT_EQ(FormatAddress(SockAddr{0xC00002FFu, 1965}), "192.0.2.255:1965");
}

TEST(SockAddrTest, LooksUpLocalhostAndRefusesEmptyName) {
  std::uint32_t ip = 0;
  ASSERT_TRUE(LookupHost("localhost", &ip));
  EXPECT_EQ(ip, kLoopbackIp);
  EXPECT_FALSE(LookupHost("", &ip));
}

TEST(UdpEndpointTest, ExchangesDatagramsWithTheSendersAddress) {
  auto a = UdpEndpoint::Open(Loopback(0));
  auto b = UdpEndpoint::Open(Loopback(0));
  ASSERT_TRUE(a && b);
  ASSERT_NE(a->LocalAddress().port, 0);

  std::uint8_t buffer[kMaxDatagram];
  SockAddr from;
  EXPECT_EQ(b->RecvFrom(buffer, sizeof buffer, &from), kRecvNothing);

  // A large datagram arrives whole, an empty one as length 0 (not as "nothing").
  std::vector<std::uint8_t> big(60023);
  // As 7 is odd, the pattern runs through all 256 byte values before repeating, which exposes
  // shifted or missing pieces.
  for (size_t i = 0; i < big.size(); ++i) big[i] = static_cast<std::uint8_t>(i * 7);
  ASSERT_TRUE(a->SendTo(big.data(), big.size(), b->LocalAddress()));
  ASSERT_TRUE(a->SendTo(big.data(), 0, b->LocalAddress()));
  ASSERT_TRUE(WaitFor(b->WaitHandle(), 2000));
  ASSERT_EQ(b->RecvFrom(buffer, sizeof buffer, &from), static_cast<int>(big.size()));
  EXPECT_EQ(std::vector<std::uint8_t>(buffer, buffer + big.size()), big);
  EXPECT_EQ(from, a->LocalAddress());
  // The empty datagram is waited for separately, as it may come in after the large one has been
  // read.
  ASSERT_TRUE(WaitFor(b->WaitHandle(), 2000));
  EXPECT_EQ(b->RecvFrom(buffer, sizeof buffer, &from), 0);
}

TEST(UdpEndpointTest, ATakenPortFailsWithAddressInUse) {
  auto a = UdpEndpoint::Open(Loopback(0));
  ASSERT_TRUE(a);
  EXPECT_FALSE(UdpEndpoint::Open(a->LocalAddress()));
  // Read straight after the failed call, before another socket call can replace the error.
  EXPECT_EQ(LastSocketError(), kSockErrAddressInUse);
}

TEST(PollTest, TimesOutAndIsEndedByAWakeFromAnotherThread) {
  WakeEvent wake;
  ASSERT_TRUE(wake.Valid());
  EXPECT_FALSE(WaitFor(wake.Handle(), 20));

  const auto start = std::chrono::steady_clock::now();
  // Sets the event about 30 ms into a wait that could last 5 seconds. Ending within 2 seconds
  // proves that the wake, not the timeout, finished the wait.
  std::thread waker([&] {
    std::this_thread::sleep_for(std::chrono::milliseconds(30));
    wake.Set();
  });
  EXPECT_TRUE(WaitFor(wake.Handle(), 5000));
  waker.join();
  EXPECT_LT(std::chrono::steady_clock::now() - start, std::chrono::seconds(2));
  // The event stays set after a wait has seen it, so it must be cleared before the next wait can
  // block.
  wake.Clear();
  EXPECT_FALSE(WaitFor(wake.Handle(), 0));
}

TEST(StreamSocketTest, AcceptsReadsAndSeesThePeerClose) {
  auto listener = TcpListener::Open(Loopback(0), 5);
  ASSERT_TRUE(listener);
  EXPECT_FALSE(listener->Accept());  // nothing pending

  auto client = StreamSocket::Connect(listener->LocalAddress());
  ASSERT_TRUE(client);
  ASSERT_TRUE(WaitFor(listener->WaitHandle(), 2000));
  auto served = listener->Accept();
  ASSERT_TRUE(served);
  EXPECT_EQ(served->Peer().ip, kLoopbackIp);

  char buffer[64];
  // The connection is open but silent, which must give kRecvNothing at once and not the 0 that
  // means the peer has closed.
  EXPECT_EQ(served->Recv(buffer, sizeof buffer), kRecvNothing);
  ASSERT_TRUE(client->Send("hello", 5));
  // Closes the connection right after sending. The five bytes must still be readable, and only the
  // read after them reports the end with 0.
  client.reset();
  ASSERT_TRUE(WaitFor(served->WaitHandle(), 2000));
  ASSERT_EQ(served->Recv(buffer, sizeof buffer), 5);
  EXPECT_EQ(std::string(buffer, 5), "hello");
  ASSERT_TRUE(WaitFor(served->WaitHandle(), 2000));
  EXPECT_EQ(served->Recv(buffer, sizeof buffer), 0);
}

TEST(StreamSocketTest, ConnectingToAClosedPortIsRefused) {
  std::uint16_t port;
  {
    auto listener = TcpListener::Open(Loopback(0), 1);
    ASSERT_TRUE(listener);
    // The number outlives the listener, which closes at the end of this block and leaves a port
    // where nobody listens.
    port = listener->LocalAddress().port;
  }
  EXPECT_FALSE(StreamSocket::Connect(Loopback(port)));
  EXPECT_EQ(LastSocketError(), kSockErrConnectionRefused);
}

TEST(SocketErrorTest, MapsKnownFailuresAndPassesOthersThrough) {
  EXPECT_EQ(SocketErrorCode(ECONNRESET), kSockErrConnectionReset);
  EXPECT_EQ(SocketErrorCode(EAGAIN), kSockErrWouldBlock);
  // A code without a mapping of its own comes back unchanged.
  EXPECT_EQ(SocketErrorCode(ENOENT), ENOENT);
}
