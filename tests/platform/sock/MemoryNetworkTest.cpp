/*
 * Checks that datagrams between two endpoints of one in-process network arrive immediately and in
 * order, and how addresses are given out. The fixture opens a sender and a receiver on fixed
 * ports, Send pushes text from one to the other, and Drain empties the receiver while checking the
 * sender's address. No clock or pump is involved, so a datagram is readable as soon as SendTo
 * returns.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "platform/sock/MemoryNetwork.h"
#include "platform/sock/Poll.h"

using namespace plat;

namespace {

class MemoryNetworkTest : public ::testing::Test {
 protected:
  void SetUp() override {
    m_a = m_net.Open(1966);
    m_b = m_net.Open(1965);
    ASSERT_TRUE(m_a && m_b);
  }
  void Send(const std::string& text) {
    // A fatal failure here leaves only this helper; the calling test goes on.
    ASSERT_TRUE(m_a->SendTo(text.data(), text.size(), m_b->LocalAddress()));
  }
  // Everything waiting at b, in arrival order.
  std::vector<std::string> Drain() {
    std::vector<std::string> got;
    char buffer[256];
    SockAddr from;
    int n;
    while ((n = m_b->RecvFrom(buffer, sizeof buffer, &from)) >= 0) {
      EXPECT_EQ(from, m_a->LocalAddress());
      got.emplace_back(buffer, n);
    }
    return got;
  }

  MemoryNetwork m_net;
  std::unique_ptr<DatagramEndpoint> m_a, m_b;
};

}  // namespace

TEST_F(MemoryNetworkTest, DeliversAtOnceInOrderAndSignalsTheWaitHandle) {
  PollItem item{m_b->WaitHandle()};
  EXPECT_EQ(WaitReadable(&item, 1, 0), 0);
  Send("one");
  // An empty datagram must survive as an entry of its own and not be taken for an empty queue.
  Send("");
  EXPECT_EQ(WaitReadable(&item, 1, 0), 1);
  EXPECT_EQ(Drain(), (std::vector<std::string>{"one", ""}));
  EXPECT_EQ(WaitReadable(&item, 1, 0), 0);
}

TEST_F(MemoryNetworkTest, AddressesAreExclusiveAndUnknownOnesSwallowDatagrams) {
  EXPECT_FALSE(m_net.Open(1966));
  auto other = m_net.OpenAt(SockAddr{0x7F000002u, 1966});
  ASSERT_TRUE(other);
  EXPECT_EQ(other->LocalAddress(), (SockAddr{0x7F000002u, 1966}));
  // Port 0 asks for a free port, so the address must be read back from the endpoint.
  auto any = m_net.Open(0);
  ASSERT_TRUE(any);
  EXPECT_NE(any->LocalAddress().port, 0);

  ASSERT_TRUE(m_a->SendTo("x", 1, SockAddr{kLoopbackIp, 7}));
  // Sending to an address nobody holds still reports success, as with UDP; only the counter shows
  // the loss.
  EXPECT_EQ(m_net.Stats().undeliverable, 1u);
  std::vector<char> tooBig(kMaxMemoryDatagram + 1);
  EXPECT_FALSE(m_a->SendTo(tooBig.data(), tooBig.size(), m_b->LocalAddress()));
}
