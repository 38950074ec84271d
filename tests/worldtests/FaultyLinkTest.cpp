/*
 * Checks that a link which spoils datagrams on purpose does so at the rates it is given and counts
 * what it did. The tests lay a FaultyLink with a fixed seed over a QueueLink, pass numbered
 * datagrams through and compare what comes out with what went in. Time is a stepped clock
 * installed for the whole process, so a delay runs out only when a test advances it, and a later
 * call to Receive then moves what has fallen due. Random faults are measured against their
 * expected count with a tolerance.
 */
#include "tests/world/FaultyLink.h"

#include <gtest/gtest.h>

#include "WorldTestSupport.h"

namespace testworld {
namespace {

using support::kClient;
using support::QueueLink;

// The number goes into the first two bytes, high byte first: 300 becomes 0x01 0x2C. That is unique
// up to 65535, well above what the tests send. The other four bytes give truncation and corruption
// something to work on.
std::vector<std::uint8_t> Numbered(int n) {
  return {static_cast<std::uint8_t>(n >> 8), static_cast<std::uint8_t>(n), 0xAA, 0xBB, 0xCC, 0xDD};
}

// Needs at least two bytes, so it is not used on truncated datagrams.
int NumberOf(const Datagram& d) { return (d.bytes[0] << 8) | d.bytes[1]; }

class FaultyLinkTest : public ::testing::Test {
 protected:
  // The clock is global to the process. It is taken out again in TearDown because the stepped
  // clock is a member and dies with the fixture.
  void SetUp() override { plat::SetClock(&m_clock); }
  void TearDown() override { plat::SetClock(nullptr); }

  // Sends `count` numbered datagrams outbound and answers the numbers that came through, in
  // the order they arrived.
  std::vector<int> SendThrough(FaultyLink& link, int count) {
    for (int i = 0; i < count; ++i) link.Send(kClient, Numbered(i));
    std::vector<int> arrived;
    for (Datagram& d : m_inner.Sent()) arrived.push_back(NumberOf(d));
    // Emptied so that a later run over the same inner link, as in the seed test, starts from
    // nothing.
    m_inner.Sent().clear();
    return arrived;
  }

  plat::SteppedClock m_clock{5000};
  QueueLink m_inner;
};

TEST_F(FaultyLinkTest, LosesCloseToTheRateAskedFor) {
  FaultyLink link(&m_inner, 7);
  LinkFaults faults;
  faults.loss = 0.2;
  link.SetFaults(LinkDirection::Outbound, faults);
  const auto arrived = SendThrough(link, 10000);
  // A loss of 0.2 leaves about 8000 of 10000. The tolerance of 0.03 allows 300 either way, while
  // the standard deviation is about 40.
  EXPECT_NEAR(static_cast<double>(arrived.size()) / 10000, 0.8, 0.03);
  const LinkStats stats = link.Stats(LinkDirection::Outbound);
  EXPECT_EQ(stats.seen, 10000);
  // Loss is the sole fault set, so each datagram seen was either lost or passed.
  EXPECT_EQ(stats.lost + stats.passed, 10000);
}

TEST_F(FaultyLinkTest, LosesInBurstsOfTheLengthAskedFor) {
  FaultyLink link(&m_inner, 3);
  LinkFaults faults;
  faults.burstStart = 0.02;
  faults.burstLength = 5;
  link.SetFaults(LinkDirection::Outbound, faults);
  const auto arrived = SendThrough(link, 5000);
  // Every gap in the numbers is a whole number of bursts.
  int bursts = 0;
  for (size_t i = 1; i < arrived.size(); ++i) {
    // The numbers missing between two neighbours: 6 followed by 12 is a gap of 5, one burst.
    // Bursts that follow each other directly merge into a gap of 10 or more, hence the remainder
    // and not equality.
    const int gap = arrived[i] - arrived[i - 1] - 1;
    EXPECT_EQ(gap % 5, 0) << "at " << arrived[i];
    bursts += gap / 5;
  }
  EXPECT_GT(bursts, 50);
  // A burst starts on average at every 50th datagram outside one, so a cycle is 49 passed and 5
  // lost. 5000 / 54 cycles of 5 give about 463 lost, which is what the formula yields.
  EXPECT_NEAR(5000.0 - static_cast<double>(arrived.size()), 5000 * 5 * 0.02 / (1 + 4 * 0.02), 120);
}

TEST_F(FaultyLinkTest, SameSeedSameFates) {
  LinkFaults faults;
  faults.loss = 0.3;
  faults.duplicate = 0.1;
  // Builds a new link for each run, so that the random sequence starts over from the seed.
  auto fates = [&](std::uint32_t seed) {
    FaultyLink link(&m_inner, seed);
    link.SetFaults(LinkDirection::Outbound, faults);
    return SendThrough(link, 500);
  };
  EXPECT_EQ(fates(11), fates(11));
  EXPECT_NE(fates(11), fates(12));
}

TEST_F(FaultyLinkTest, DuplicatesTruncatesAndCorrupts) {
  // One fault at a time, with the check that fits it. The checks are handed all that reached the
  // inner link.
  struct Case {
    const char* name;
    LinkFaults faults;
    std::function<void(const std::vector<Datagram>&)> check;
  };
  LinkFaults duplicate, truncate, corrupt;
  duplicate.duplicate = 0.25;
  truncate.truncate = 1;
  corrupt.corrupt = 1;
  const Case cases[] = {
      {"duplicate", duplicate,
       [](const std::vector<Datagram>& out) {
         // Each of the 1000 datagrams has a chance of 0.25 of a second copy, so 1250 are expected.
         EXPECT_NEAR(static_cast<double>(out.size()), 1250, 60);
       }},
      {"truncate", truncate,
       [](const std::vector<Datagram>& out) {
         ASSERT_EQ(out.size(), 1000u);
         for (const Datagram& d : out) EXPECT_LT(d.bytes.size(), 6u);
       }},
      {"corrupt", corrupt,
       [](const std::vector<Datagram>& out) {
         // Stops the check on a wrong count, since the loop below matches datagrams to their
         // numbers by position.
         ASSERT_EQ(out.size(), 1000u);
         for (size_t i = 0; i < out.size(); ++i) {
           const std::vector<std::uint8_t> sent = Numbered(static_cast<int>(i));
           int changed = 0;
           // Each comparison adds 0 or 1, so this counts the bytes that differ. Corruption must
           // alter exactly one and leave the order alone.
           for (size_t k = 0; k < sent.size(); ++k) changed += sent[k] != out[i].bytes[k];
           EXPECT_EQ(changed, 1);
         }
       }},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    FaultyLink link(&m_inner, 5);
    link.SetFaults(LinkDirection::Outbound, c.faults);
    for (int i = 0; i < 1000; ++i) link.Send(kClient, Numbered(i));
    c.check(m_inner.Sent());
    m_inner.Sent().clear();
  }
}

TEST_F(FaultyLinkTest, DelaysWithJitterAndLetsHeldBackDatagramsBeOvertaken) {
  FaultyLink link(&m_inner, 9);
  LinkFaults faults;
  faults.delayMs = 100;
  faults.jitterMs = 20;
  faults.reorder = 0.3;
  faults.reorderMs = 50;
  link.SetFaults(LinkDirection::Outbound, faults);
  for (int i = 0; i < 200; ++i) link.Send(kClient, Numbered(i));
  Datagram none;
  m_clock.Advance(99);
  // Nothing is queued inbound, so false is expected. The call is made because Receive is also what
  // lets due outbound datagrams go.
  EXPECT_FALSE(link.Receive(&none, 0));
  EXPECT_TRUE(m_inner.Sent().empty());
  // The longest delay is 100 + 20 + 50 = 170 ms, and 99 ms have already passed.
  m_clock.Advance(71);  // 170 ms: past the longest delay
  link.Receive(&none, 0);
  std::vector<int> arrived;
  for (const Datagram& d : m_inner.Sent()) arrived.push_back(NumberOf(d));
  ASSERT_EQ(arrived.size(), 200u);
  EXPECT_FALSE(std::is_sorted(arrived.begin(), arrived.end()));
  const LinkStats stats = link.Stats(LinkDirection::Outbound);
  EXPECT_EQ(stats.delayed, 200);
  // 200 datagrams at a rate of 0.3 make 60.
  EXPECT_NEAR(stats.reordered, 60, 20);
}

TEST_F(FaultyLinkTest, InboundFaultsApplyToWhatIsReceived) {
  FaultyLink link(&m_inner, 2);
  LinkFaults faults;
  faults.delayMs = 40;
  link.SetFaults(LinkDirection::Inbound, faults);
  m_inner.Incoming().push_back({kClient, Numbered(1)});
  Datagram d;
  // This first call takes the datagram from the inner link and starts its 40 ms. If the clock
  // moved before it, the delay would begin too late for the second call.
  EXPECT_FALSE(link.Receive(&d, 0));
  m_clock.Advance(40);
  ASSERT_TRUE(link.Receive(&d, 0));
  EXPECT_EQ(NumberOf(d), 1);
  EXPECT_EQ(d.from, kClient);
}

TEST_F(FaultyLinkTest, SilenceDropsBothDirectionsForAStretch) {
  FaultyLink link(&m_inner, 1);
  link.Silence(1000);
  link.Send(kClient, Numbered(1));
  EXPECT_TRUE(m_inner.Sent().empty());
  m_inner.Incoming().push_back({kClient, Numbered(2)});
  Datagram d;
  // The datagram is taken in and dropped, not held back: the inbound count of silenced ones at the
  // end shows it.
  EXPECT_FALSE(link.Receive(&d, 0));
  // The stretch is over at exactly 1000 ms, so the next datagram passes.
  m_clock.Advance(1000);
  link.Send(kClient, Numbered(3));
  ASSERT_EQ(m_inner.Sent().size(), 1u);
  EXPECT_EQ(link.Stats(LinkDirection::Outbound).silenced, 1);
  EXPECT_EQ(link.Stats(LinkDirection::Inbound).silenced, 1);
}

}  // namespace
}  // namespace testworld
