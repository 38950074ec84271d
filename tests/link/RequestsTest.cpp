// The world link's builders and the handlers of world time, history, story texts and the
// nation's destruction.
#include <climits>
#include <string>

#include "LinkFixture.h"
#include "link/DescribeGoodsList.h"
#include "model/CCellAddress.h"
#include "model/CItemDef.h"
#include "model/CScienceDef.h"
#include "model/CStockRecord.h"
#include "platform/coll/RWOrdered.h"
#include "platform/sys/Random.h"
#include "tests/world/History.h"
#include "tests/world/Market.h"

using namespace linktest;

namespace {

// A history report as the world reads it: kind, payload and the reporter's name.
struct Report {
  int kind = 0;
  Bytes payload;
  std::string name;
};

// The expectations here do not stop the test, so a malformed request still gives a partly filled
// Report and the caller's comparisons fail as well. The last check also refuses bytes left over
// after the name.
Report ReadReport(const Bytes& request) {
  CWireReader r(request.data(), request.size());
  EXPECT_EQ(r.U8(), 0x42);
  Report report;
  report.kind = r.U8();
  const size_t n = r.U8();
  const std::uint8_t* payload = r.Span(n);
  // The payload is copied only when the reader gave a span, so a length beyond the request leaves
  // it empty and assign never reads from null.
  if (payload) report.payload.assign(payload, payload + n);
  report.name = r.Text8();
  EXPECT_TRUE(r.Ok() && r.Remaining() == 0);
  return report;
}

}  // namespace

class RequestsTest : public LinkFixture {
 protected:
  void SetUp() override {
    LoadRules();
    // Called for its side effect: what the start-up queued is taken out, so that the tests count
    // and index only their own requests.
    Queued();
  }
  // The newsletter lines of one history request.
  std::vector<std::string> Newsletter(const std::vector<testworld::HistoryRecord>& records) {
    EXPECT_EQ(Process(testworld::EncodeHistory(records)), 0);
    const std::vector<Notice> notices = m_screen.Notices();
    if (notices.empty() || !notices.back().newsletter) return {};
    std::vector<std::string> lines;
    for (const CCollectableString& text : notices.back().newsletter->texts) lines.push_back(text.Text().str());
    return lines;
  }
  // Reports are signed with the name given at the world entry, so a test that compares the
  // reporter's name has to come through here first.
  void LogIn(const std::string& name) {
    m_screen.EnsureOpen(NT_WORLD_ENTRY, &m_link);
    m_screen.Answer(NT_WORLD_ENTRY, LoginResult{0, name, "pw", -1, 0});  // no transport: fails, keeps the name
    m_screen.Statuses();
  }
};

TEST_F(RequestsTest, WorldTimeIsTakenWithTwelveHoursOfHistoryAtMost) {
  // Twelve hours are 43200 seconds. A clock of 100000 moves a last time of 10000 up to 56800 and
  // leaves 90000 alone. A last time below zero becomes 0. INT_MIN has no positive twin in 32 bits,
  // so its clock is expected as INT_MAX, and in the last case the plain difference of clock and
  // last time would overflow.
  struct Case {
    std::int32_t clock, last;
    int wantClock, wantLast;
  } cases[] = {
      {100000, 10000, 100000, 56800},
      {100000, 90000, 100000, 90000},
      {-500, 0, 500, 0},
      {30000, -100, 30000, 0},
      {INT_MIN, 0, INT_MAX, INT_MAX - 43200},
      {2000000000, -2000000000, 2000000000, 2000000000 - 43200},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(Process(testworld::EncodeWorldTime(c.clock, c.last)), 0);
    EXPECT_EQ(m_link.GetWorldClock(), c.wantClock) << c.clock;
    EXPECT_EQ(m_link.GetLastReportedTime(), c.wantLast) << c.clock;
  }
  EXPECT_EQ(m_log.Count("Error: ProcessWorldTimeInfo: Negative world time: -500"), 1);
  // The clock runs one second a tick from then on, and stops with the reset.
  EXPECT_EQ(Process(testworld::EncodeWorldTime(60, 0)), 0);
  // Two ticks take 60 to 62. After the reset the clock is 0 and stopped, so the third tick must
  // leave it there.
  m_link.Tick();
  m_link.Tick();
  EXPECT_EQ(m_link.GetWorldClock(), 62);
  m_link.Reset();
  m_link.Tick();
  EXPECT_EQ(m_link.GetWorldClock(), 0);
  EXPECT_FALSE(m_link.IsClockRunning());
}

TEST_F(RequestsTest, AHistoryRequestAsksFromTheLastTimeToNowUnreliably) {
  EXPECT_EQ(m_link.RequestHistory(), 1);  // before any world time: zeros
  EXPECT_EQ(Process(testworld::EncodeWorldTime(100000, 90000)), 0);
  EXPECT_EQ(m_link.RequestHistory(), 1);
  // Each request moves the last time up to the clock it asked for. The second covers 90000 to
  // 100000, so the third, a tick later, covers just 100000 to 100001 and no event is asked for
  // twice.
  m_link.Tick();
  EXPECT_EQ(m_link.RequestHistory(), 1);
  const auto queued = Queued();
  ASSERT_EQ(queued.size(), 3u);
  // The false beside the bytes is the unreliable send. The other two are compared by their bytes
  // alone.
  EXPECT_EQ(queued[0], std::make_pair(RequestWriter(0x43).BE32(0).BE32(0).Take(), false));
  EXPECT_EQ(queued[1].first, RequestWriter(0x43).BE32(90000).BE32(100000).Take());
  EXPECT_EQ(queued[2].first, RequestWriter(0x43).BE32(100000).BE32(100001).Take());
}

TEST_F(RequestsTest, TheNewsletterShowsTheFirstEventOfEachKind) {
  // Item 1 of the small world is the Plough, resource 1 Iron, science 1 Farming.
  const std::string item = m_world.items[0].name;
  const std::string resource = m_world.resources[0].name;
  const std::string science = m_world.sciences[0].name;
  // A record is kind, time, payload and reporter. A trade payload starts with its number of
  // entries, each being kind, id and a count of four bytes, high byte first: 1, 1, 0, 0, 0, 5 is
  // five of item 1. A year is 60 seconds, rounded down, so 3599 reads as year 59 and the dropped
  // battle would have read as year 60.
  const std::vector<std::string> lines = Newsletter({
      {2, 3599, {7, 'A', 'r', 'v', 'e', 'n', 'i', 'a', 1}, "Tester"},
      {2, 3600, {3, 'O', 'n', 'e', 0}, "Tester"},  // a second battle: dropped
      {1, 60, {3, 1, 1, 0, 0, 0, 5, 2, 1, 0, 0, 0, 7, 4, 1, 0, 0, 0, 2}, "Arvenia"},
      {3, 120, {6, 'T', 'e', 's', 't', 'e', 'r'}, "Coldmarch"},
      {4, 120, {6, 'T', 'e', 's', 't', 'e', 'r'}, "Coldmarch"},
      {5, 7200, {5, 'p', 'e', 'a', 'c', 'e'}, "Tester"},
      {6, 60, {4, 1}, "Tester"},
      {7, 60, {2}, "Tester"},
  });
  ASSERT_EQ(lines.size(), 8u);
  EXPECT_EQ(lines[0], "");
  EXPECT_EQ(lines[1], "Arvenia bought 5 " + item + "(s), 7 unit(s) of " + resource + ", and 2 levels of " + science + " in year 1.");
  EXPECT_EQ(lines[2], "Arvenia won a battle in year 59.");
  // In conquests and captured spies the payload names who did it and the reporter is the one it
  // was done to, so Tester comes first although Coldmarch sent the record.
  EXPECT_EQ(lines[3], "Tester conquered Coldmarch in year 2.");
  EXPECT_EQ(lines[4], "Tester captured a spy sent by Coldmarch in year 2.");
  EXPECT_EQ(lines[5], "Tester has achieved peace in year 120.");
  EXPECT_EQ(lines[6], "Tester has discovered " + science + " in year 1.");
  EXPECT_EQ(lines[7], "One of Tester's cells has experienced a epidemic in year 1.");
  const NewsletterData& data = *m_screen.Notices().back().newsletter;
  // Headlines are indexed by kind just as the texts are.
  EXPECT_EQ(data.headlines[1].Text(), "Business");
  EXPECT_EQ(data.headlines[7].Text(), "Local");
  EXPECT_EQ(m_nation.GetSuspendCount(), 1);  // until the newsletter is answered
  m_screen.AnswerNull(NT_NEWSLETTER);
  EXPECT_EQ(m_nation.GetSuspendCount(), 0);
  EXPECT_EQ(m_screen.Closed(), std::vector<int>{NT_NEWSLETTER});
}

// The world's news of an event and the newsletter's line of it come from two readers of the
// same bytes: they agree.
TEST_F(RequestsTest, TheNewsOfAWorldsEventReadsAsItsNewsletterLine) {
  using namespace testworld;
  // Each record is sent in a history of its own. In one history the second and third discovery
  // would be dropped, as a newsletter keeps one line for a kind.
  const HistoryRecord records[] = {
      {HK_BUSINESS, 3600, BusinessPayload({{MK_RESOURCE, 1, 40}, {MK_FOOD, 0, 9}, {MK_ITEM, 1, 2}}), "Arvenia"},
      {HK_BATTLE, 61, BattlePayload("Coldmarch", true), "Arvenia"},
      {HK_ACHIEVEMENT, 7200, AchievementPayload("a nation of 5 cells"), "Arvenia"},
      {HK_SCIENCE, 60, SciencePayload(DISCOVERED_SCIENCE, 2), "Arvenia"},
      {HK_SCIENCE, 60, SciencePayload(DISCOVERED_ITEM, 1), "Arvenia"},
      {HK_SCIENCE, 60, SciencePayload(DISCOVERED_RESOURCE, 1), "Arvenia"},
      {HK_LOCAL, 60, LocalPayload(LOCAL_RIOT), "Arvenia"},
  };
  for (const HistoryRecord& record : records) {
    const std::string line = HistoryLine(m_world, record);
    // Without this, two readers that both gave nothing would count as agreeing.
    EXPECT_NE(line, "");
    EXPECT_EQ(Newsletter({record}).at(record.kind), line);
  }
}

TEST_F(RequestsTest, TradeLinesJoinTwoEntriesWithAndAndSkipWhatTheRulesDoNotKnow) {
  const std::string item = m_world.items[0].name;
  // Two entries are joined by "and" without a comma, where three take commas. Food and resource
  // points carry id 0, since there is only one of each.
  EXPECT_EQ(Newsletter({{1, 0, {2, 3, 0, 0, 0, 0, 9, 5, 0, 0, 0, 0, 50}, "Arvenia"}})[1],
            "Arvenia bought 9 unit(s) of food and 50 Resource Point(s) in year 0.");
  // Item 99 is unknown: its words are missing but its place in the sentence stays, hence the two
  // spaces before "and". It is logged once and does not stop the entry after it.
  EXPECT_EQ(Newsletter({{1, 0, {2, 1, 99, 0, 0, 0, 1, 1, 1, 0, 0, 0, 4}, "Arvenia"}})[1],
            "Arvenia bought  and 4 " + item + "(s) in year 0.");
  EXPECT_EQ(m_log.Count("ProcessTradeEvent: unhandled trade item type"), 1);
  // Payloads are read inside their own length; what they lack gives no line.
  const std::vector<std::string> lines = Newsletter({{1, 0, {3, 1, 1, 0}, "A"},
                                                     {2, 0, {9, 'x'}, "B"},
                                                     {6, 0, {3, 1}, "C"},
                                                     {7, 0, {4}, "D"},
                                                     {9, 0, {}, "E"}});
  EXPECT_EQ(lines[1], "A bought  in year 0.");
  // The cut trade keeps the frame of its sentence with no goods in it, while the battle whose name
  // runs past its payload, discovery code 3 and local event 4 leave their lines empty. Kind 9 has
  // no line and must not disturb the others.
  for (int kind : {2, 6, 7}) EXPECT_EQ(lines[kind], "") << kind;
  // An empty history shows nothing.
  const size_t notices = m_screen.Notices().size();
  EXPECT_EQ(Process({0x43, 0}), 0);
  EXPECT_EQ(m_screen.Notices().size(), notices);
}

TEST_F(RequestsTest, ReportsCarryTheirKindPayloadAndThePlayersName) {
  LogIn("Tester");
  m_link.ReportBattle("Arvenia", 1);
  m_link.ReportConquest("Coldmarch");
  m_link.ReportSpyCapture("Arvenia");
  m_link.ReportAchievement("peace");
  EXPECT_EQ(m_link.ReportDiscovery(CWorldLink::DISCOVERY_SCIENCE, m_rules.GetScience(1)), 0);
  m_link.ReportCellEvent(CWorldLink::LOCAL_FESTIVAL);
  const std::vector<Bytes> sent = Sent();
  ASSERT_EQ(sent.size(), 6u);
  // Names and texts in a payload carry a length byte in front. A battle adds one byte for its
  // outcome, a discovery is its kind and the science's id, and a cell event is one byte.
  const Report expected[] = {
      {2, {7, 'A', 'r', 'v', 'e', 'n', 'i', 'a', 1}, "Tester"},
      {3, {9, 'C', 'o', 'l', 'd', 'm', 'a', 'r', 'c', 'h'}, "Tester"},
      {4, {7, 'A', 'r', 'v', 'e', 'n', 'i', 'a'}, "Tester"},
      {5, {5, 'p', 'e', 'a', 'c', 'e'}, "Tester"},
      {6, {4, 1}, "Tester"},
      {7, {3}, "Tester"},
  };
  for (size_t i = 0; i < sent.size(); ++i) {
    const Report report = ReadReport(sent[i]);
    EXPECT_EQ(report.kind, expected[i].kind) << i;
    EXPECT_EQ(report.payload, expected[i].payload) << i;
    EXPECT_EQ(report.name, expected[i].name) << i;
  }
  // A payload of 256 bytes is not sent; the text's length byte never wraps.
  m_link.ReportAchievement(std::string(254, 'x').c_str());
  // 254 characters and their length byte make 255, the most the payload's own length byte can
  // tell. The longer text does not fit, so one report is left of the two.
  m_link.ReportAchievement(std::string(300, 'x').c_str());
  EXPECT_EQ(Sent().size(), 1u);
}

TEST_F(RequestsTest, LargeTradesAreReportedAndChanceReportsFollowTheDraw) {
  LogIn("Tester");
  CStockEntry small, many, dear;
  for (CStockEntry* entry : {&small, &many, &dear}) entry->m_definition = m_rules.GetItem(1);
  // Ten at 100 each are too small to report. The second entry has only its count set and passes by
  // that, and the third passes by its price.
  small.m_count = 10;
  small.m_offerPrice = 100.0f;
  many.m_count = 100001;
  dear.m_count = 1000;
  dear.m_offerPrice = 5001.0f;
  RWOrdered entries;
  for (CStockEntry* entry : {&small, &many, &dear}) entries.insert(entry);
  m_link.ReportTrades(entries);
  std::vector<Bytes> sent = Sent();
  ASSERT_EQ(sent.size(), 1u);
  // Both entries go into one report: 0x000186A1 is 100001 and 0x000003E8 is 1000. The small trade
  // is not counted in the leading 2.
  EXPECT_EQ(ReadReport(sent[0]).payload, (Bytes{2, 1, 1, 0, 1, 0x86, 0xA1, 1, 1, 0, 0, 3, 0xE8}));

  // The same draws the link makes, replayed: a report goes with a draw of at most 5%.
  plat::Srand(11);
  int expected = 0;
  for (int i = 0; i < 200; ++i) expected += plat::RandUnit() <= 0.05 ? 1 : 0;
  // Seeding again starts the same row of draws, which holds only while the link makes one draw a
  // call. An extra draw in MaybeReportCellEvent would shift the row and change the count.
  plat::Srand(11);
  for (int i = 0; i < 200; ++i) m_link.MaybeReportCellEvent(i % 2 ? 16 : 17);
  sent = Sent();
  EXPECT_EQ(static_cast<int>(sent.size()), expected);
  EXPECT_GT(expected, 0);
  for (const Bytes& report : sent) EXPECT_TRUE(ReadReport(report).payload == Bytes{1} || ReadReport(report).payload == Bytes{2});
  // With the same seed some of these calls meet a winning draw, so the empty result comes from the
  // code 5 and not from luck.
  plat::Srand(11);
  for (int i = 0; i < 200; ++i) m_link.MaybeReportCellEvent(5);  // no cell event
  EXPECT_TRUE(Sent().empty());
}

TEST_F(RequestsTest, CellRequestsSpreadTheAddressAsTheServerReadsIt) {
  CCellAddress cell(3, 4, 10, 200);
  CCellAddress last(3, 5, 0, 7);
  EXPECT_EQ(m_link.SendCellCommand(&cell, NR_CLAIM_CELL, 0x45), 0);
  EXPECT_EQ(m_link.SendRegionRequest(cell, last), 0);
  EXPECT_EQ(m_link.SendTileRequest(cell, last), 0);
  EXPECT_EQ(m_link.SendCellText(&cell, std::string(40, 'n').c_str(), 1), 0);
  EXPECT_EQ(m_link.SendCellText(&cell, "", 0), 0);
  RWOrdered cells;
  // The last cell goes in first: the list must keep the order of insertion and not sort by
  // address.
  cells.insert(&last);
  cells.insert(&cell);
  EXPECT_EQ(m_link.SendCellList(&cell, cells), 0);
  const unsigned char block[] = {9, 8, 7};
  EXPECT_EQ(m_link.SendSpyOutcome(&cell, 0x1234, 5, block, 3), 1);  // 1: queued
  EXPECT_EQ(m_link.SendNationDestroyed(2), 0);
  const auto queued = Queued();
  // Eight calls give nine requests, because the nation's destruction queues its own and a history
  // report behind it.
  ASSERT_EQ(queued.size(), 9u);
  const std::pair<Bytes, bool> expected[] = {
      {{0x2A, 0x2A, 1, 0, 3, 4, 1, 10, 1, 200, 0x45}, true},
      {{0x13, 3, 4, 10, 200, 3, 5, 0, 7}, false},
      {{0x21, 3, 4, 10, 200, 3, 5, 0, 7}, true},
      {RequestWriter(0x45).U8(3).U8(4).U8(10).U8(200).U8(1).Text8(std::string(31, 'n')).Take(), true},
      {{0x45, 3, 4, 10, 200, 0, 0}, true},
      {{0x41, 3, 4, 10, 200, 2, 3, 5, 0, 7, 3, 4, 10, 200}, true},
      {{0x32, 3, 4, 10, 200, 0x12, 0x34, 5, 0, 0, 0, 3, 9, 8, 7}, true},
      {{0x38, 0, 0, 0, 2}, true},
  };
  for (size_t i = 0; i < 8; ++i) EXPECT_EQ(queued[i], expected[i]) << i;
  // One code byte, four of address, the flag, the length and 31 characters make 38, so the forty
  // characters were cut.
  EXPECT_EQ(queued[3].first.size(), 38u);
  // The conquest goes to the history too, naming a nation the link does not know.
  const Report conquest = ReadReport(queued[8].first);
  EXPECT_EQ(conquest.kind, 3);
  EXPECT_EQ(conquest.payload, (Bytes{9, 'O', 'u', 't', 'l', 'a', 'n', 'd', 'e', 'r'}));
  EXPECT_FALSE(queued[8].second);
}

TEST_F(RequestsTest, StoryTextsTakeTheirInsertsAtPositionsOfTheTextAsReceived) {
  struct Case {
    int p1, p2;
    std::string want;
  } cases[] = {
      {2, 5, "01abc234defg56789"},
      {0, 0, "defgabc0123456789"},
      {5, 2, "01defg234abc56789"},
      {40, 50, "0123456789abcdefg"},
      {3, 40, "012abc3456789defg"},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(Process(testworld::EncodeShowEvent('~', 2, static_cast<std::uint16_t>(c.p1),
                                                  static_cast<std::uint16_t>(c.p2), "0123456789",
                                                  "abc", "defg")),
              0);
    const PagedTextData& paged = *m_screen.Notices().back().paged;
    EXPECT_EQ(paged.text, c.want) << c.p1 << " " << c.p2;
    EXPECT_EQ(paged.separator, '~');
    EXPECT_EQ(paged.skip, 2);
  }
  // Suspensions are counted, so five unanswered texts need five answers before the simulation
  // runs.
  EXPECT_EQ(m_nation.GetSuspendCount(), 5);
  for (int i = 0; i < 5; ++i) m_screen.AnswerNull(NT_PAGED_TEXT);
  EXPECT_EQ(m_nation.GetSuspendCount(), 0);
}

TEST_F(RequestsTest, MessageBoxesOfTheEndOfTheGameExitWhenAnswered) {
  for (int purpose : {2, 3, 4, 5, 6}) {
    m_screen.PostNotice(NT_MESSAGE_BOX, new MessageBoxData{"", purpose, 0, MBM_DONE}, &m_link);
    m_screen.Answer(NT_MESSAGE_BOX, MessageBoxResult{1, purpose, 0});
  }
  // Two of the five purposes give the exit command 18, yet all five boxes are closed.
  EXPECT_EQ(m_app.Commands(), (std::vector<int>{18, 18}));
  EXPECT_EQ(m_screen.Closed(), (std::vector<int>{34, 34, 34, 34, 34}));
  // Any other notice is only closed.
  m_screen.PostNotice(13, nullptr, &m_link);
  m_screen.AnswerNull(13);
  EXPECT_EQ(m_screen.Closed().back(), 13);
}

TEST(DescribeGoodsListTest, JoinsNamesWithCommasAndAnd) {
  struct Case {
    std::vector<const char*> names;
    const char* want;
  } cases[] = {
      {{}, "Gifts: nothing"},
      {{"a"}, "Gifts: a"},
      {{"a", "b"}, "Gifts: a and b"},
      {{"a", "b", "c"}, "Gifts: a, b, and c"},
      {{"a", "b", "c", "d"}, "Gifts: a, b, c, and d"},
  };
  for (const Case& c : cases) {
    // The list holds pointers into this vector, which is filled before any address is taken and
    // must outlive the list.
    std::vector<CCollectableString> names(c.names.begin(), c.names.end());
    RWOrdered list;
    for (CCollectableString& name : names) list.insert(&name);
    // The prefix has no space at its end: the function adds to the text it is given and puts the
    // space in itself, even before "nothing".
    CCollectableString text("Gifts:");
    DescribeGoodsList(list, &text);
    EXPECT_EQ(text.Text(), c.want);
  }
}
