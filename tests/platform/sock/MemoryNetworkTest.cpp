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
    SetClock(&m_clock);
    m_a = m_net.Open(1966);
    m_b = m_net.Open(1965);
    ASSERT_TRUE(m_a && m_b);
  }
  void TearDown() override { SetClock(nullptr); }

  void Send(const std::string& text) {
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

  SteppedClock m_clock{1000};
  MemoryNetwork m_net;
  std::unique_ptr<DatagramEndpoint> m_a, m_b;
};

}  // namespace

TEST_F(MemoryNetworkTest, DeliversAtOnceWithoutFaultsAndSignalsTheWaitHandle) {
  PollItem item{m_b->WaitHandle()};
  EXPECT_EQ(WaitReadable(&item, 1, 0), 0);
  Send("one");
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
  auto any = m_net.Open(0);
  ASSERT_TRUE(any);
  EXPECT_NE(any->LocalAddress().port, 0);

  ASSERT_TRUE(m_a->SendTo("x", 1, SockAddr{kLoopbackIp, 7}));
  EXPECT_EQ(m_net.Stats().undeliverable, 1u);
  std::vector<char> tooBig(kMaxMemoryDatagram + 1);
  EXPECT_FALSE(m_a->SendTo(tooBig.data(), tooBig.size(), m_b->LocalAddress()));
}

TEST_F(MemoryNetworkTest, DelayedDatagramsWaitForSteppedTimeAndReorder) {
  FaultProfile profile;
  profile.delayMinMs = profile.delayMaxMs = 10;
  profile.reorder = 1.0;  // the first is held back by 40 ms more
  profile.reorderDelayMs = 40;
  m_net.SetFaults(profile, 1);
  Send("first");
  profile.reorder = 0;
  m_net.SetFaults(profile, 1);
  Send("second");

  Tick due = 0;
  ASSERT_TRUE(m_net.NextDue(&due));
  EXPECT_EQ(due, 1010u);
  EXPECT_TRUE(Drain().empty());
  m_clock.Advance(10);
  m_net.Pump();
  EXPECT_EQ(Drain(), (std::vector<std::string>{"second"}));
  m_clock.Advance(40);
  EXPECT_EQ(Drain(), (std::vector<std::string>{"first"}));
  EXPECT_EQ(m_net.InFlight(), 0u);
}

TEST_F(MemoryNetworkTest, LossAndDuplicationFollowTheSeededProfile) {
  auto run = [&](std::uint32_t seed) {
    FaultProfile profile;
    profile.loss = 0.3;
    profile.duplicate = 0.1;
    m_net.SetFaults(profile, seed);
    std::vector<std::string> all;
    for (int i = 0; i < 2000; ++i) {
      Send(std::to_string(i));
      for (auto& s : Drain()) all.push_back(s);
    }
    return all;
  };
  const NetworkStats before = m_net.Stats();
  const std::vector<std::string> first = run(42);
  const NetworkStats stats = m_net.Stats();
  const double lost = double(stats.lost - before.lost) / 2000;
  const double duplicated = double(stats.duplicated - before.duplicated) / (2000 * 0.7);
  EXPECT_NEAR(lost, 0.3, 0.04);
  EXPECT_NEAR(duplicated, 0.1, 0.03);
  EXPECT_EQ(first.size(), 2000 - (stats.lost - before.lost) + (stats.duplicated - before.duplicated));
  EXPECT_EQ(run(42), first);  // same seed, same fate for every datagram
  EXPECT_NE(run(43), first);
}
