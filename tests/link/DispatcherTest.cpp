// The dispatcher: routing by code, the start-up bookkeeping, the server's replies, and requests
// that are short or malformed.
#include <algorithm>
#include <functional>
#include <string>

#include "LinkFixture.h"

using namespace linktest;

namespace {

Bytes Text(std::uint8_t code, const std::string& text) {
  return RequestWriter(code).Text8(text).Take();
}

// The answered code, the result and a zero byte follow the code 0x0F, so the data begin at offset
// 4. Reply(0x23, 24), for instance, is the four bytes 0F 23 18 00.
Bytes Reply(int answered, int result, const Bytes& data = {}) {
  return RequestWriter(0x0F).U8(static_cast<unsigned>(answered)).U8(static_cast<unsigned>(result)).U8(0).Bytes(data).Take();
}

testworld::CellAddr Cell(std::uint8_t a, std::uint8_t b, std::uint8_t c, std::uint8_t d) {
  return testworld::CellAddr{a, b, c, d};
}

}  // namespace

class DispatcherTest : public LinkFixture {};

// The cases share one fixture and run in table order, on top of the state the earlier ones left. A
// case passes when its request answers 0 and its check then finds the effect in a double, the log,
// the link, the rules or the nation.
TEST_F(DispatcherTest, EveryCodeReachesItsHandler) {
  const testworld::Account& tester = m_world.accounts[0];
  // The check is a closure over the fixture that runs after the request was processed, so it sees
  // the state of that moment and not of the time the table was built.
  struct Case {
    const char* what;
    Bytes request;
    std::function<bool()> reached;
  };
  // The order matters: the block list 0x48 stands before the cell states 0x22, because MapDouble
  // postpones 0x22 while it knows no blocks. The {1, 8} of the region is the offset and length
  // handed to the map, the eight bytes of two cell addresses after the code byte. For 0x46 the 400
  // sent has to read back as the factor 4.0.
  const Case cases[] = {
      {"0x0D status text", Text(0x0D, "Hello"), [&] { return m_screen.Statuses().back() == Status{"Hello", false}; }},
      {"0x0E status text as an error", Text(0x0E, "Hello"), [&] { return m_screen.Statuses().back() == Status{"Hello", true}; }},
      {"0x13 region", testworld::EncodeRegion(Cell(0, 0, 1, 2), Cell(0, 0, 3, 4)),
       [&] { return m_map.Centred() == std::vector<std::pair<int, int>>{{1, 8}}; }},
      {"0x14 log-off by the server", testworld::EncodeServerLogOff("Bye"),
       [&] { return m_screen.Boxes().back().box->text == "Bye" && m_screen.Boxes().back().box->purpose == 6; }},
      {"0x1A nothing", {0x1A}, [] { return true; }},
      {"0x24 terrains", RulesTables()[0], [&] { return m_rules.GetCount(84) == 2; }},
      {"0x27 professions", RulesTables()[1], [&] { return m_rules.GetCount(80) == 6; }},
      {"0x26 resources", RulesTables()[2], [&] { return m_rules.GetCount(82) == 1; }},
      {"0x28 items", RulesTables()[3], [&] { return m_rules.GetCount(77) == 1; }},
      {"0x25 sciences", RulesTables()[4], [&] { return m_rules.GetCount(83) == 2; }},
      {"0x48 blocks", testworld::EncodeWorldBlocks(m_world.Blocks()), [&] { return m_map.Codes().back() == 0x48; }},
      {"0x21 tiles", testworld::EncodeCellStates(testworld::MapStateRects(m_world, 1)), [&] { return m_map.Codes().back() == 0x21; }},
      {"0x22 cell states", testworld::EncodeCellOwnership(testworld::MapStateRuns(m_world, 1, 0, 0, testworld::kWorldCells - 1, testworld::kWorldCells - 1)),
       [&] { return m_map.AreBlocksReceived(); }},
      {"0x23 the nation's cells", testworld::EncodeNationCells(m_world, 1),
       [&] { return m_nation.IsDataReceived(CNation::DATA_CELLS) != 0; }},
      {"0x20 cells", testworld::EncodeExploreResult(Cell(0, 0, 1, 1), {}), [&] { return m_map.Codes().back() == 0x20; }},
      {"0x30 nation data", testworld::EncodeNationData(tester.data),
       [&] { return m_nation.IsDataReceived(CNation::DATA_NATION) != 0; }},
      {"0x1F goals", testworld::EncodeGoals(m_world.scenarios[0]), [&] { return m_log.Count("Processing request: 31\n") == 1; }},
      {"0x46 economy constants", testworld::EncodeNationNote("", "", {100, 200, 300, 400, 5000, 6000, 7000}),
       [&] { return m_nation.IsDataReceived(CNation::DATA_SIM_PARAMETERS) && m_nation.GetFactor(CNation::FACTOR_POINTS_PER_SCRAP) == 4.0f; }},
      {"0x3F world time", testworld::EncodeWorldTime(7200, 7000), [&] { return m_link.GetWorldClock() == 7200; }},
      {"0x35 show event", testworld::EncodeShowEvent('~', 1, 0, 0, "Story", "", ""),
       [&] { return m_screen.Notices().back().paged && m_screen.Notices().back().paged->text == "Story"; }},
      {"0x43 history", testworld::EncodeHistory({{7, 120, {1}, "Tester"}}),
       [&] { return m_screen.Notices().back().newsletter != nullptr; }},
      {"0x38 nation destroyed", testworld::EncodeNationDestroyed("Arvenia"),
       [&] { return m_screen.Boxes().back().box->purpose == 2; }},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    EXPECT_EQ(Process(c.request), 0);
    EXPECT_TRUE(c.reached());
  }
  EXPECT_TRUE(m_nation.IsAllDataReceived());
  EXPECT_EQ(m_log.Count("Unknown request received"), 0);
}

TEST_F(DispatcherTest, UnknownCodesAndTransportTypesAreLoggedAndIgnored) {
  // The log gives the code in decimal, so 0x0C is looked for as 12. The point after the number
  // keeps a search for 1 from matching the line for 16.
  for (int code : {0, 1, 2, 3, 4, 5, 6, 7, 0x0C, 0x10, 0x29, 0x2F, 0x41, 0x42, 0x45, 0x49, 0xFF}) {
    EXPECT_EQ(Process({static_cast<std::uint8_t>(code), 1, 2}), 0) << code;
    EXPECT_EQ(m_log.Count("Unknown request received: " + std::to_string(code) + ".  Ignoring...\n"), 1) << code;
  }
  EXPECT_EQ(m_screen.EventCount(), 0u);
  EXPECT_EQ(m_link.ProcessRequest(nullptr, 0), 0);  // nothing to dispatch
}

TEST_F(DispatcherTest, TheStartUpIsCompleteWhenEachAwaitedCodeHasArrivedOnce) {
  // Every awaited request, the terrain table last.
  std::vector<Bytes> startup = RulesTables();
  // Moves the first table, the terrains, behind the others, so that the last awaited arrival is
  // also the message used as the malformed sample below.
  std::rotate(startup.begin(), startup.begin() + 1, startup.end());
  startup.insert(startup.begin(), {testworld::EncodeWorldBlocks(m_world.Blocks()),
                                   testworld::EncodeCellStates(testworld::MapStateRects(m_world, 1)),
                                   testworld::EncodeCellOwnership(testworld::MapStateRuns(m_world, 1, 0, 0, testworld::kWorldCells - 1, testworld::kWorldCells - 1)),
                                   testworld::EncodeNationCells(m_world, 1),
                                   testworld::EncodeNationData(m_world.accounts[0].data),
                                   testworld::EncodeGoals(m_world.scenarios[0]),
                                   testworld::EncodeNationNote("", "", {})});
  // A malformed one does not count as arrived.
  Bytes cut = startup.back();
  // Four bytes are too few for the terrain table. If its code were marked before the parse
  // succeeded, the check ahead of the last message in the loop would already find 1.
  cut.resize(4);
  EXPECT_EQ(Process(cut), RC_MISSING_INFO);
  for (size_t i = 0; i < startup.size(); ++i) {
    EXPECT_EQ(m_link.AreAwaitedCodesReceived(), 0) << i;
    const int result = Process(startup[i]);
    // RC_POSTPONED is accepted because the rules tables come after the nation's messages in this
    // order. Nothing is sent a second time, yet the flag has to be 1 after the loop.
    EXPECT_TRUE(result == 0 || result == RC_POSTPONED) << i;
  }
  EXPECT_EQ(m_link.AreAwaitedCodesReceived(), 1);
  // Once complete, it stays complete until the reset.
  EXPECT_EQ(Process(RulesTables()[0]), 0);
  EXPECT_EQ(m_link.AreAwaitedCodesReceived(), 1);
  m_link.Reset();
  EXPECT_EQ(m_link.AreAwaitedCodesReceived(), 0);
  // A second arrival of one code marks nothing more.
  EXPECT_EQ(Process(RulesTables()[0]), 0);
  EXPECT_EQ(Process(RulesTables()[0]), 0);
  EXPECT_EQ(m_link.AreAwaitedCodesReceived(), 0);
}

TEST_F(DispatcherTest, ADestroyedNationCompletesTheStartUpAndEndsItsWait) {
  // With the wait running, the message has three things to do at once: complete the awaited codes,
  // stop the wait and end the busy state.
  m_link.StartDataWait();
  EXPECT_EQ(Process(testworld::EncodeNationDestroyed("Arvenia")), 0);
  EXPECT_EQ(m_link.AreAwaitedCodesReceived(), 1);
  EXPECT_FALSE(m_link.IsDataWaitRunning());
  EXPECT_EQ(m_screen.Busy(), (std::vector<int>{6, -6}));
  ASSERT_EQ(m_screen.Boxes().size(), 1u);
  EXPECT_EQ(m_screen.Boxes()[0].box->text,
            "Unfortunately, your nation was completely destroyed by Arvenia. You can start with a "
            "new player/scenario and start planning your sweet revenge...");
  // However long it is until the player answers, no box of missing data follows.
  m_link.Tick();
  EXPECT_EQ(m_screen.Boxes().size(), 1u);
}

TEST_F(DispatcherTest, RepliesGoByTheCodeTheyAnswer) {
  // Log-in replies reach the log-in only while one of ours is outstanding (WorldLinkTest tells
  // each of them): here none is.
  for (int code : {0x0B, 0x0C}) {
    // A success and a failure are sent for both codes: the success must not start the data wait,
    // and the failure must not show an error or close a notice.
    for (int result : {0, 19}) EXPECT_EQ(Process(Reply(code, result)), 0);
  }
  EXPECT_TRUE(m_screen.Errors().empty());
  EXPECT_TRUE(m_screen.Closed().empty());
  EXPECT_FALSE(m_link.IsDataWaitRunning());

  // The save failure is logged and told; success is silent.
  EXPECT_EQ(Process(Reply(0x23, 0)), 0);
  EXPECT_TRUE(m_screen.Boxes().empty());
  EXPECT_EQ(Process(Reply(0x23, 24)), 0);
  EXPECT_EQ(m_log.Count("ERROR: Unable to save sim info, error: 24"), 1);
  ASSERT_EQ(m_screen.Boxes().size(), 1u);
  EXPECT_EQ(m_screen.Boxes()[0].box->purpose, 4);
  EXPECT_EQ(m_screen.Boxes()[0].box->mode, 0);
  // Position 0 means that the text begins with these words; the rest of the wording is left open.
  EXPECT_EQ(m_screen.Boxes()[0].box->text.find("The game server could not save the latest game data. This may"), 0u);

  // Cell commands go to the map with the data that follow the reply's fourth byte.
  EXPECT_EQ(Process(Reply(0x2A, 9, {3, 4, 10, 200, 0})), 0);
  ASSERT_EQ(m_map.Replies().size(), 1u);
  EXPECT_EQ(m_map.Replies()[0].code, 0x2A);
  EXPECT_EQ(m_map.Replies()[0].result, 9);
  EXPECT_EQ(m_map.Replies()[0].data, (std::vector<unsigned char>{3, 4, 10, 200, 0}));
  // Answers to codes the client never sends change nothing.
  const size_t events = m_screen.EventCount();
  EXPECT_EQ(Process(Reply(0x2D, 0)), 0);
  EXPECT_EQ(m_screen.EventCount(), events);
}

TEST_F(DispatcherTest, ShortAndMalformedRequestsAnswer11AndChangeNothing) {
  // The rules and the nation's cells are in place first, so that a cut request is refused for its
  // length and not postponed for data it depends on.
  LoadRules();
  ASSERT_EQ(Process(testworld::EncodeNationCells(m_world, 1)), 0);  // the nation data wait for it
  // The three-byte replies are a head without its last byte. They are tried with one and two
  // bytes, and the listed three bytes themselves are not sent.
  const std::vector<Bytes> requests = {
      Text(0x0D, "Hello"),
      Text(0x0E, "Hello"),
      {0x0F, 0x0C, 0},
      {0x0F, 0x0B, 0},
      {0x0F, 0x14, 0},
      {0x0F, 0x23, 24},
      Reply(0x2A, 0, {1, 2, 3, 4}),
      testworld::EncodeServerLogOff("Bye"),
      testworld::EncodeGoals(m_world.scenarios[0]),
      testworld::EncodeNationData(m_world.accounts[0].data),
      testworld::EncodeShowEvent('~', 1, 2, 3, "Story", "ab", "cd"),
      testworld::EncodeNationDestroyed("Arvenia"),
      testworld::EncodeWorldTime(7200, 7000),
      testworld::EncodeHistory({{2, 120, {3, 'A', 'r', 'v', 1}, "Tester"}, {7, 180, {1}, "Tester"}}),
      testworld::EncodeNationNote("a", "b", {1, 2, 3, 4, 5, 6, 7}),
      RulesTables()[0],
      RulesTables()[3],
  };
  const size_t events = m_screen.EventCount();
  for (const Bytes& whole : requests) {
    // Cutting at every length lets the data end inside one field after another. It starts at 1 so
    // that the code is still there and stops one byte short of the entry: the eight-byte reply for
    // 0x2A is tried with 1 to 7 bytes.
    for (size_t cut = 1; cut < whole.size(); ++cut) {
      const Bytes request(whole.begin(), whole.begin() + static_cast<std::ptrdiff_t>(cut));
      EXPECT_EQ(Process(request), RC_MISSING_INFO) << "code " << int(whole[0]) << " cut to " << cut;
    }
  }
  // No cut may leave an event behind, so a handler has to read its whole message before it shows
  // anything.
  EXPECT_EQ(m_screen.EventCount(), events);
  EXPECT_TRUE(m_map.Replies().empty());
  EXPECT_FALSE(m_link.IsClockRunning());
  EXPECT_FALSE(m_nation.IsDataReceived(CNation::DATA_NATION));
  EXPECT_FALSE(m_nation.IsDataReceived(CNation::DATA_SIM_PARAMETERS));
  EXPECT_EQ(m_link.AreAwaitedCodesReceived(), 0);
  // A handler that suspends the nation while it reads has to resume it on the short path as well;
  // a count left above 0 would show here.
  EXPECT_EQ(m_nation.GetSuspendCount(), 0);
  EXPECT_TRUE(Sent().empty());
}
