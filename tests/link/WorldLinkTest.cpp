// The world link against the test world, on the in-memory network in stepped time: log-in, the
// start-up data wait, log-off, the world clock and history, and the cell and nation requests,
// each end to end through the client's transport and request processor.
#include <gtest/gtest.h>

#include <algorithm>
#include <atomic>
#include <fstream>
#include <functional>
#include <string>
#include <thread>

#include "app/FillPorts.h"
#include "LinkDoubles.h"
#include "StoredMail.h"
#include "model/CComponentWiring.h"
#include "link/CWorldLink.h"
#include "model/CCellAddress.h"
#include "model/CNation.h"
#include "model/CRulesTables.h"
#include "model/CStatisticSource.h"
#include "net/ResultCodes.h"
#include "platform/coll/RWOrdered.h"
#include "platform/ui/MessageBox.h"
#include "tests/wire/WireRig.h"
#include "tests/world/ClientRequests.h"
#include "tests/world/RequestWriter.h"
#include "tests/world/WorldRequests.h"

using namespace linktest;

namespace {

using Bytes = std::vector<std::uint8_t>;
using testworld::RequestWriter;

constexpr const char* kPassword = "Tr0ub4dor&3";

}  // namespace

class WorldLinkTest : public ::testing::Test {
 protected:
  WorldLinkTest() {
    m_wiring.gameScreen = &m_screen;
    m_wiring.cellManager = &m_map;
    m_wiring.worldLink = &m_link;
    m_wiring.requestProcessor = &m_rig.Processor();
    m_wiring.transport = &m_rig.Client();
    m_wiring.rulesTables = &m_rules;
    m_wiring.nation = &m_nation;
    m_wiring.app = &m_app;
    FillPorts(m_wiring);
    m_link.SetWiring(m_wiring);
    m_nation.SetWiring(m_wiring);
    m_rules.AddListener(&m_nation);
    m_rig.SetHandler(&m_link);
    m_rig.World().WithWorld([](testworld::WorldDescription& world) { world.accounts[0].password = kPassword; });
  }
  void SetUp() override { m_rig.StartConnected(); }

  // Runs `call` as the user-interface thread would, stepping the clock until it returns.
  int OnUiThread(const std::function<int()>& call, std::uint32_t limitMs = 60000) {
    std::atomic<bool> done{false};
    int result = -1;
    std::thread ui([&] {
      m_screen.SetUiThread();
      result = call();
      done = true;
    });
    EXPECT_TRUE(m_rig.StepUntil([&] { return done.load(); }, limitMs));
    ui.join();
    m_screen.SetUiThread();
    return result;
  }
  // Answers the world-entry notice; the notice is shown meanwhile.
  void Enter(int newPlayer, const std::string& name, const std::string& password, int scenario = -1,
             int reset = 0) {
    m_screen.SetCurrentNotice(NT_WORLD_ENTRY);
    m_screen.EnsureOpen(NT_WORLD_ENTRY, &m_link);
    OnUiThread([&] {
      m_screen.Answer(NT_WORLD_ENTRY, LoginResult{newPlayer, name, password, scenario, reset});
      return 0;
    });
  }
  // Waits until the reply to the log-in has been told in the status line, the last thing its
  // handler does, after the first `statuses` lines.
  bool Answered(size_t statuses) {
    return m_rig.StepUntil([&] {
      const std::vector<Status> lines = m_screen.Statuses();
      for (size_t i = statuses; i < lines.size(); ++i) {
        if (lines[i].text.rfind("Player ", 0) == 0 || lines[i].text.rfind("Unable to ", 0) == 0) return true;
      }
      return false;
    }, 10000);
  }
  // Logs in as the guest and ticks until the start-up data are in.
  void LogInAndWait() {
    const size_t statuses = m_screen.Statuses().size();
    Enter(0, "Guest", kPassword);
    ASSERT_TRUE(Answered(statuses));
    ASSERT_TRUE(m_link.IsDataWaitRunning());
    // Once everything is in, the next tick ends the wait.
    ASSERT_TRUE(m_rig.StepUntil([&] {
      return m_link.AreAwaitedCodesReceived() && m_nation.IsAllDataReceived() && m_map.AreBlocksReceived();
    }, 10000));
    m_link.Tick();
    ASSERT_FALSE(m_link.IsDataWaitRunning());
    m_screen.SetCurrentNotice(0);
  }
  std::vector<Bytes> WorldGot(std::uint8_t code) { return m_rig.WorldGot(code); }

  // The first tick that finds the nation's cells: it polls at once. The tick that ended the data
  // wait may have been it, when the nation had counted its cells by then.
  void FirstCountedTick() {
    if (!m_rig.StepUntil([&] { return !WorldGot(0x2E).empty(); }, 300)) m_link.Tick();
    ASSERT_TRUE(m_rig.StepUntil([&] { return WorldGot(0x2E).size() == 1; }, 5000)) << "polled at once";
  }

  RecordingScreen m_screen;
  RecordingApp m_app;
  CRulesTables m_rules;
  CNation m_nation;
  MapDouble m_map{&m_nation};
  CWorldLink m_link;
  CComponentWiring m_wiring;
  wiretest::Rig m_rig;  // stops its threads first, while the link and the model still stand
};

TEST_F(WorldLinkTest, ConnectingAPlayerReceivesTheStartUpDataAndValidatesThem) {
  LogInAndWait();
  const std::vector<Bytes> logins = WorldGot(0x0C);
  ASSERT_EQ(logins.size(), 1u);
  EXPECT_EQ(logins[0], RequestWriter(0x0C).Text8("Guest").Text8(kPassword).U8(1).U8(1).Take());
  EXPECT_EQ(m_screen.Panel(), std::vector<int>{-1});  // disabled while the request was out
  EXPECT_EQ(m_screen.Closed(), std::vector<int>{NT_WORLD_ENTRY});
  EXPECT_EQ(m_screen.Busy(), (std::vector<int>{1, -1, 6, -6}));
  EXPECT_EQ(m_screen.Panes(), (std::vector<int>{0, 1}));
  const std::vector<Status> statuses = m_screen.Statuses();
  const std::vector<Status> tail(statuses.end() - 3, statuses.end());
  EXPECT_EQ(tail, (std::vector<Status>{{"Player connected successfully", false},
                                       {"Validating data...", false},
                                       {"", false}}));
  EXPECT_EQ(m_map.Scanned(), 1);
  EXPECT_TRUE(m_nation.IsAllDataReceived());
  EXPECT_EQ(m_nation.CountStoredCells(), 3);  // none abandoned: the map shows all three claimed
  EXPECT_EQ(m_app.Profile(), (std::map<std::string, std::string>{{"Init/GameName", "Guest"}}));
  EXPECT_EQ(m_link.GetNewPlayerFlag(), 0);
  // The economy constants of the nation note reached the nation.
  EXPECT_FLOAT_EQ(m_nation.GetFactor(CNation::FACTOR_POINTS_PER_SCRAP), 20.0f);
  EXPECT_FLOAT_EQ(m_nation.GetInitialYieldFactor(), 1.0f);
}

TEST_F(WorldLinkTest, CreatingAPlayerSendsTheScenarioAndTheResetChoice) {
  Enter(1, "Newcomer", "newcomer", 3);
  ASSERT_TRUE(Answered(0));
  EXPECT_EQ(WorldGot(0x0B), std::vector<Bytes>{RequestWriter(0x0B).Text8("Newcomer").Text8("newcomer").U8(3).U8(0).U8(1).U8(1).Take()});
  EXPECT_EQ(m_screen.Statuses().back(), (Status{"Player created successfully", false}));
  EXPECT_EQ(m_link.GetNewPlayerFlag(), 1);
  m_rig.World().WithWorld([](testworld::WorldDescription& world) {
    EXPECT_EQ(world.accounts[1].scenario, 3);
    EXPECT_NE(world.accounts[1].nation, 0);
  });
}

TEST_F(WorldLinkTest, EachRefusalOfTheWorldReachesTheWorldEntryNotice) {
  struct Case {
    const char* what;
    int newPlayer;
    std::string name, password;
    int scenario;
    std::optional<std::uint8_t> forced;
    std::string error;
  };
  const Case cases[] = {
      {"unknown name", 0, "Nobody", "x", -1, {}, "Unable to connect this player! Error: Database entry not found"},
      {"wrong password", 0, "Guest", "guest", -1, {}, "Unable to connect this player! Error: Invalid password"},
      {"a nation already", 1, "Guest", kPassword, 1, {},
       "Unable to create this player! Error: Duplicate database entry found. Check 'Reset' to overwrite existing player"},
      {"in the game elsewhere", 0, "Guest", kPassword, -1, 18,
       "Unable to connect this player! Error: This player is already in the game"},
      {"no such scenario", 1, "Newcomer", "newcomer", 9, {}, "Unable to create this player! Error: Incorrect parameter passed"},
      {"accepted", 0, "Guest", kPassword, -1, {}, ""},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    m_rig.World().SetReplyResult(0x0C, c.forced);
    const size_t statuses = m_screen.Statuses().size();
    Enter(c.newPlayer, c.name, c.password, c.scenario);
    ASSERT_TRUE(Answered(statuses));
    EXPECT_EQ(m_screen.Reopened().back(), NT_WORLD_ENTRY);  // kept open, whatever the answer
    if (c.error.empty()) {
      EXPECT_EQ(m_screen.Closed().back(), NT_WORLD_ENTRY);
      EXPECT_EQ(m_screen.Statuses().back(), (Status{"Player connected successfully", false}));
    } else {
      EXPECT_EQ(m_screen.Errors().back(), c.error);
      EXPECT_EQ(m_screen.Panel().back(), 1);  // enabled again for the next try
    }
    const std::vector<int> busy = m_screen.Busy();
    EXPECT_EQ(std::count(busy.begin(), busy.end(), 1), std::count(busy.begin(), busy.end(), -1));
  }
  EXPECT_TRUE(m_link.IsDataWaitRunning());
  // An empty password is not sent.
  const size_t logins = WorldGot(0x0C).size();
  Enter(0, "Guest", "");
  EXPECT_EQ(m_screen.Errors().back(), "Please enter Game name and Password");
  EXPECT_EQ(WorldGot(0x0C).size(), logins);
}

TEST_F(WorldLinkTest, EveryRefusalIsToldWithItsCodesTextAndOnlyAnUnknownNameToCreateAsksAboutAnAccount) {
  struct Box {
    std::string text;
    unsigned type = 0;
  };
  std::vector<Box> boxes;
  plat::ui::SetMessageBoxHook([&](const plat::ui::MessageBoxCall& call) {
    boxes.push_back({call.text.str(), call.type});
    return IDNO;
  });
  for (std::uint8_t code : {0x0B, 0x0C}) {
    const std::string verb = code == 0x0B ? "create" : "connect";
    for (int result = 1; result < kResultCodeCount; ++result) {
      SCOPED_TRACE(testing::Message() << verb << " " << result);
      m_rig.World().SetReplyResult(code, static_cast<std::uint8_t>(result));
      const size_t statuses = m_screen.Statuses().size();
      Enter(code == 0x0B ? 1 : 0, "Guest", kPassword, 1);
      ASSERT_TRUE(Answered(statuses));
      EXPECT_EQ(m_screen.Errors().back(), "Unable to " + verb + " this player! Error: " + ResultCodeText(result));
      EXPECT_EQ(m_screen.Panel().back(), 1);
    }
    m_rig.World().SetReplyResult(code, std::nullopt);
  }
  plat::ui::SetMessageBoxHook(nullptr);
  ASSERT_EQ(boxes.size(), 1u);
  EXPECT_EQ(boxes[0].type, unsigned(MB_YESNO | MB_ICONQUESTION));
  EXPECT_EQ(boxes[0].text.find("Your game name was not found."), 0u);
  EXPECT_TRUE(m_screen.Closed().empty());
  EXPECT_FALSE(m_link.IsDataWaitRunning());
}

TEST_F(WorldLinkTest, WithoutAnswerWithinFifteenSecondsTheLogInGivesUp) {
  m_rig.World().Silence(60000);  // not even NR_CONNECT is acknowledged
  EXPECT_EQ(OnUiThread([&] { return m_link.ConnectPlayer("Guest", kPassword); }), RC_CANNOT_CONNECT);
  EXPECT_EQ(m_screen.Errors().back(), "Unable to establish connection!");
  EXPECT_EQ(m_screen.Panel(), (std::vector<int>{-1, 1}));
  EXPECT_TRUE(WorldGot(0x0C).empty());
}

TEST_F(WorldLinkTest, AStartUpRequestTheWorldLeavesOutEndsTheWaitAfterThirtySeconds) {
  m_rig.World().SetStartupSkipped(0x46, true);
  Enter(0, "Guest", kPassword);
  ASSERT_TRUE(m_rig.StepUntil([&] { return m_link.IsDataWaitRunning(); }, 10000));
  // Everything else arrives; 29 seconds on the wait still runs.
  ASSERT_TRUE(m_rig.StepUntil([&] { return m_nation.IsDataReceived(CNation::DATA_NATION) != 0; }, 10000));
  for (int second = 0; second < 29; ++second) {
    m_rig.Advance(1000);
    m_link.Tick();
  }
  EXPECT_TRUE(m_link.IsDataWaitRunning());
  EXPECT_TRUE(m_screen.Boxes().empty());
  m_rig.Advance(2000);
  m_link.Tick();
  EXPECT_FALSE(m_link.IsDataWaitRunning());
  ASSERT_EQ(m_screen.Boxes().size(), 1u);
  EXPECT_EQ(m_screen.Boxes()[0].box->purpose, CWorldLink::BOX_GAME_OVER);
  EXPECT_EQ(m_screen.Boxes()[0].box->text,
            "Unable to receive all the necessary information about your nation (possibly due to a "
            "bad connection). Please try logging on again.");
  EXPECT_EQ(m_screen.Busy().back(), -6);
  EXPECT_EQ(m_map.Scanned(), 0);
}

TEST_F(WorldLinkTest, LogOffWaitsForTheServersReplyThenSaysGoodbyeFiveTimes) {
  LogInAndWait();
  EXPECT_EQ(OnUiThread([&] { return m_link.LogOff(); }), 0);
  // The world had the request before the transport's goodbye (five copies, taken as one).
  ASSERT_TRUE(m_rig.StepUntil([&] { return m_rig.World().Record().Count(testworld::NR_LOGOFF) == 1; }, 5000));
  const std::vector<testworld::RecordedRequest> record = m_rig.World().Record().Entries();
  ASSERT_GE(record.size(), 2u);
  EXPECT_EQ(record[record.size() - 2].code, 0x14);
  EXPECT_EQ(record.back().code, testworld::NR_LOGOFF);
  EXPECT_EQ(m_rig.Log().Count("Send out NR_LOGOFF"), 1);
  EXPECT_FALSE(m_link.IsLoggingOff());
  EXPECT_EQ(m_map.Disbanded(), 1);
  const std::vector<Status> statuses = m_screen.Statuses();
  const std::vector<Status> tail(statuses.end() - 3, statuses.end());
  EXPECT_EQ(tail, (std::vector<Status>{{"Saving nation's status, please wait...", false},
                                       {"Logging off...", false},
                                       {"", false}}));
  // With the world-entry notice shown nobody is in the world: nothing is sent.
  m_screen.SetCurrentNotice(NT_WORLD_ENTRY);
  EXPECT_EQ(m_link.LogOff(), 0);
  EXPECT_EQ(WorldGot(0x14).size(), 1u);
}

TEST_F(WorldLinkTest, ALogOffWithoutReplyIsForgottenByTheReset) {
  LogInAndWait();
  m_rig.World().SetIgnored(0x14, true);
  EXPECT_EQ(OnUiThread([&] { return m_link.LogOff(); }), 0);  // gave up waiting
  EXPECT_TRUE(m_link.IsLoggingOff());
  m_screen.SetCurrentNotice(NT_WORLD_ENTRY);
  m_screen.EnsureOpen(NT_WORLD_ENTRY, &m_link);
  m_screen.Answer(NT_WORLD_ENTRY, LoginResult{0, "Guest", kPassword, -1, 0});
  EXPECT_EQ(m_screen.Errors().back(), "Please wait for the logoff sequence to finish!");
  m_link.Reset();
  EXPECT_FALSE(m_link.IsLoggingOff());
}

TEST_F(WorldLinkTest, ALogInReplyIsTakenOnlyForALogInOfOursOutstandingAndOnce) {
  const auto reply = [&](std::uint8_t code) {
    const Bytes bytes = testworld::EncodeReply(code, 0);
    return m_link.ProcessRequest(bytes.data(), static_cast<int>(bytes.size()));
  };
  // A world that answers a log-in nobody sent (late, after an Exit; or a resent one).
  EXPECT_EQ(reply(0x0C), 0);
  EXPECT_TRUE(m_screen.Closed().empty()) << "the world-entry panel stays";
  EXPECT_FALSE(m_link.IsDataWaitRunning());

  LogInAndWait();
  const size_t closed = m_screen.Closed().size();
  EXPECT_EQ(reply(0x0C), 0);
  EXPECT_EQ(reply(0x0B), 0);
  EXPECT_EQ(m_screen.Closed().size(), closed) << "the log-in was answered once already";
  EXPECT_FALSE(m_link.IsDataWaitRunning());

  // One sent and then forgotten by a reset takes no reply either.
  m_link.Reset();
  m_screen.SetCurrentNotice(NT_WORLD_ENTRY);
  m_rig.World().SetIgnored(0x0C, true);
  Enter(0, "Guest", kPassword);
  m_link.Reset();
  EXPECT_EQ(reply(0x0C), 0);
  EXPECT_EQ(m_screen.Closed().size(), closed);
  EXPECT_FALSE(m_link.IsDataWaitRunning());
}

TEST_F(WorldLinkTest, AResetAfterPlayLeavesTheLinkAsAFreshOne) {
  LogInAndWait();
  ASSERT_EQ(m_link.SpyOnNation(2, 10), 0);
  // The tick that ended the data wait polled the contacts: an answer taken after the reset
  // would refill the list, so it is waited for.
  ASSERT_TRUE(m_rig.StepUntil([&] {
    const std::vector<int> kinds = m_screen.MessageKinds();
    return !WorldGot(0x2E).empty() && std::count(kinds.begin(), kinds.end(), 1) == 2;
  }, 5000));
  const auto state = [](CWorldLink& link) {
    std::vector<std::string> s = {link.GetPlayerName().Text().str()};
    for (int value : {link.GetWorldClock(), link.IsClockRunning(), link.GetLastReportedTime(), link.GetNewPlayerFlag(),
                      link.GetOwnId(), link.AreAwaitedCodesReceived(), link.IsLoggingOff(),
                      static_cast<int>(link.IsDataWaitRunning()),
                      link.GetOutstandingActions().Count(COutstandingActions::NATION_SPY, 2)}) {
      s.push_back(std::to_string(value));
    }
    s.push_back(std::to_string(StoredContactNames(link).size()));
    return s;
  };
  CWorldLink fresh;
  ASSERT_NE(state(m_link), state(fresh));
  m_link.Reset();
  EXPECT_EQ(state(m_link), state(fresh));
}

TEST_F(WorldLinkTest, TheWorldClockAndTheNewsletter) {
  m_rig.World().SetWorldTime(200000);
  LogInAndWait();
  ASSERT_TRUE(m_rig.StepUntil([&] { return m_link.IsClockRunning() != 0; }, 5000));
  const int clock = m_link.GetWorldClock();
  EXPECT_GE(clock, 200000);
  // A new account has asked for no history yet: it gets the last twelve hours (give or take the
  // seconds the log-in ticked).
  EXPECT_GE(m_link.GetLastReportedTime(), 200000 - CWorldLink::kDayLength);
  EXPECT_LE(clock - m_link.GetLastReportedTime(), CWorldLink::kDayLength + 2);
  EXPECT_GE(clock - m_link.GetLastReportedTime(), CWorldLink::kDayLength);
  // The player's achievement goes into the world's history and comes back in the newsletter.
  EXPECT_EQ(m_link.ReportAchievement("the Green Valley"), 0);
  ASSERT_TRUE(m_rig.StepUntil([&] {
    bool kept = false;
    m_rig.World().WithWorld([&](testworld::WorldDescription& world) { kept = !world.history.empty(); });
    return kept;
  }, 5000));
  m_rig.Advance(3000);
  for (int i = 0; i < 3; ++i) m_link.Tick();
  EXPECT_EQ(m_link.RequestHistory(), 1);
  ASSERT_TRUE(m_rig.StepUntil([&] { return !m_screen.Notices().empty(); }, 5000));
  const Notice newsletter = m_screen.Notices().back();
  ASSERT_TRUE(newsletter.newsletter);
  const std::string line = newsletter.newsletter->texts[CWorldLink::HK_ACHIEVEMENTS].Text().str();
  EXPECT_EQ(line.find("Guest has achieved the Green Valley in year "), 0u) << line;
  EXPECT_EQ(newsletter.newsletter->year, m_link.GetWorldClock() / 60);
  EXPECT_EQ(m_nation.GetSuspendCount(), 1);
  // The next request asks from where this one ended; an empty history is not answered.
  EXPECT_EQ(m_link.RequestHistory(), 1);
  ASSERT_TRUE(m_rig.StepUntil([&] { return WorldGot(0x43).size() == 2; }, 5000));
  EXPECT_EQ(testworld::ReadHistoryRequest(WorldGot(0x43)[1])->from, testworld::ReadHistoryRequest(WorldGot(0x43)[0])->to);
  EXPECT_EQ(m_screen.Notices().size(), 1u);
}

TEST_F(WorldLinkTest, CellCommandsRegionsTilesNamesAndListsReachTheWorldAndItsAnswersTheMap) {
  LogInAndWait();
  testworld::CellAddr free, home;
  m_rig.World().WithWorld([&](testworld::WorldDescription& world) {
    free = world.startCells[0];
    home = world.accounts[0].data.home;
  });
  CCellAddress freeCell = Address(free);
  CCellAddress homeCell = Address(home);
  EXPECT_EQ(m_link.SendCellCommand(&freeCell, NR_CLAIM_CELL, 0x83), 0);
  ASSERT_TRUE(m_rig.StepUntil([&] { return !m_map.Replies().empty(); }, 5000));
  const MapDouble::Reply claimed = m_map.Replies()[0];
  EXPECT_EQ(claimed.code, 0x2A);
  EXPECT_EQ(claimed.result, 0);
  EXPECT_EQ(std::vector<unsigned char>(claimed.data.begin(), claimed.data.begin() + 4),
            (std::vector<unsigned char>{free.a, free.b, free.c, free.d}));

  const size_t mapRequests = m_map.Codes().size();
  EXPECT_EQ(m_link.SendRegionRequest(homeCell, homeCell), 0);
  EXPECT_EQ(m_link.SendTileRequest(homeCell, homeCell), 0);
  ASSERT_TRUE(m_rig.StepUntil([&] { return m_map.Codes().size() == mapRequests + 2; }, 5000));
  const std::vector<int> codes = m_map.Codes();
  EXPECT_EQ(std::vector<int>(codes.end() - 2, codes.end()), (std::vector<int>{0x22, 0x21}));

  EXPECT_EQ(m_link.SendCellText(&homeCell, "Harbour of the North Wind and Sea", 1), 0);
  RWOrdered cells;
  cells.insert(&freeCell);
  EXPECT_EQ(m_link.SendCellList(&homeCell, cells), 0);
  ASSERT_TRUE(m_rig.StepUntil([&] { return !WorldGot(0x41).empty(); }, 5000));
  EXPECT_EQ(testworld::ReadCellList(WorldGot(0x41)[0])->cells.size(), 1u);
  std::string name;
  m_rig.World().WithWorld([&](testworld::WorldDescription& world) { name = world.FindCell(home)->name; });
  EXPECT_EQ(name, "Harbour of the North Wind and S");  // 31 characters

  // The next log-in's cell records carry the name.
  EXPECT_EQ(OnUiThread([&] { return m_link.LogOff(); }), 0);
  m_link.Reset();
  LogInAndWait();
  EXPECT_EQ(std::string(m_nation.GetCellName(homeCell)), "Harbour of the North Wind and S");
}

TEST_F(WorldLinkTest, ADestroyedNationTellsTheWorldAndTheWorldTellsTheClient) {
  LogInAndWait();
  EXPECT_EQ(m_link.SendNationDestroyed(2), 0);
  ASSERT_TRUE(m_rig.StepUntil([&] { return !WorldGot(0x38).empty() && !WorldGot(0x42).empty(); }, 5000));
  m_rig.World().WithWorld([](testworld::WorldDescription& world) {
    EXPECT_TRUE(world.FindNation(1)->destroyed);
    ASSERT_EQ(world.history.size(), 1u);
    EXPECT_EQ(world.history[0].kind, CWorldLink::HK_ARMISTICES);
    EXPECT_EQ(world.history[0].reporter, "Guest");
  });

  ASSERT_TRUE(m_rig.World().SendRequest(testworld::EncodeNationDestroyed("Arvenia")));
  ASSERT_TRUE(m_rig.World().SendRequest(testworld::EncodeShowEvent('|', 1, 5, 5, "Once  a time", "upon", "")));
  ASSERT_TRUE(m_rig.StepUntil([&] { return m_screen.Notices().size() == 2; }, 5000));
  const std::vector<Notice> notices = m_screen.Notices();
  EXPECT_EQ(notices[0].box->purpose, CWorldLink::BOX_NATION_DESTROYED);
  EXPECT_EQ(notices[1].paged->text, "Once upon a time");
  // Both end the game or resume the simulation when answered.
  m_screen.Answer(NT_MESSAGE_BOX, MessageBoxResult{1, CWorldLink::BOX_NATION_DESTROYED, 0});
  m_screen.AnswerNull(NT_PAGED_TEXT);
  EXPECT_EQ(m_app.Commands(), std::vector<int>{CDriftmantleApp::CMD_EXIT});
  EXPECT_EQ(m_nation.GetSuspendCount(), 0);
}

TEST_F(WorldLinkTest, ThePasswordIsSentButNeitherLoggedNorStoredNorKept) {
  LogInAndWait();
  ASSERT_EQ(WorldGot(0x0C).size(), 1u);
  // The notice keeps its result until the user-interface thread closes it: wiped already.
  const LoginResult* kept = m_screen.LastResult<LoginResult>(NT_WORLD_ENTRY);
  ASSERT_TRUE(kept);
  EXPECT_TRUE(kept->password.empty());
  EXPECT_EQ(m_link.GetPlayerName().Text(), "Guest");
  for (const auto& [entry, value] : m_app.Profile()) EXPECT_EQ(value.find(kPassword), std::string::npos) << entry;
  EXPECT_EQ(m_rig.Log().Text().find(kPassword), std::string::npos);
  EXPECT_NE(m_rig.Log().Text().find("Processing request: 15"), std::string::npos);  // the log was written
  for (const Status& status : m_screen.Statuses()) EXPECT_EQ(status.text.find(kPassword), std::string::npos);
}

namespace {

// Whether each request of the code the world got was critical, in order.
std::vector<bool> CriticalFlags(testworld::TestWorld& world, std::uint8_t code) {
  std::vector<bool> flags;
  for (const auto& request : world.Record().WithCode(code)) flags.push_back(request.critical);
  return flags;
}

}  // namespace

TEST_F(WorldLinkTest, TheTickPollsAndAnnouncesOnceTheNationHoldsCells) {
  // Nothing goes out before the log-in.
  for (int i = 0; i < 40; ++i) m_link.Tick();
  EXPECT_FALSE(m_rig.StepUntil([&] { return !WorldGot(0x2E).empty() || !WorldGot(0x23).empty(); }, 500));
  LogInAndWait();
  FirstCountedTick();
  m_rig.World().Record().Clear();
  // 185 more ticks: polls every 25th (7), unreliable; the history on counted tick 61; the end of
  // the cycle on counted tick 181.
  for (int tick = 2; tick <= 186; ++tick) m_link.Tick();
  // (This world's nation has too few professions for a status upload: none is seen here.)
  ASSERT_TRUE(m_rig.StepUntil([&] { return WorldGot(0x2E).size() == 7; }, 10000));
  EXPECT_EQ(CriticalFlags(m_rig.World(), 0x2E), std::vector<bool>(7, false));
  EXPECT_EQ(WorldGot(0x43).size(), 1u);
  const auto lines = m_screen.Ticker().Lines();
  ASSERT_EQ(lines.size(), 1u);
  EXPECT_EQ(lines[0].text, "End of economic cycle. Click here to view and adjust economy settings.");
  EXPECT_EQ(lines[0].colour, PALETTERGB(0, 255, 0));
  EXPECT_EQ(lines[0].seconds, 10);
  EXPECT_EQ(m_screen.Sounds(), std::vector<int>{14});
  m_screen.Ticker().ReleaseAll();
}

TEST_F(WorldLinkTest, WhileTheSimulationIsSuspendedTheCycleAndHistoryStandStill) {
  LogInAndWait();
  FirstCountedTick();
  m_rig.World().Record().Clear();
  m_nation.SuspendSimulation();
  for (int tick = 1; tick <= 100; ++tick) m_link.Tick();
  m_nation.ResumeSimulation();
  for (int tick = 2; tick <= 180; ++tick) m_link.Tick();
  EXPECT_TRUE(m_screen.Ticker().Lines().empty()) << "181 counted ticks not reached yet";
  m_link.Tick();
  EXPECT_EQ(m_screen.Ticker().Lines().size(), 1u);
  m_screen.Ticker().ReleaseAll();
  ASSERT_TRUE(m_rig.StepUntil([&] { return WorldGot(0x43).size() == 1; }, 5000));
}

TEST_F(WorldLinkTest, ABusyServerIsAnnouncedEveryThirtyFirstTickAndALostOneByANotice) {
  LogInAndWait();
  ASSERT_TRUE(m_rig.World().SendPacket(testworld::NR_SERVER_BUSY));
  ASSERT_TRUE(m_rig.StepUntil([&] { return m_rig.Client().IsServerBusy() != 0; }, 5000));
  for (int tick = 1; tick <= 30; ++tick) m_link.Tick();
  EXPECT_TRUE(m_screen.Ticker().Lines().empty());
  m_link.Tick();
  EXPECT_EQ(m_rig.Client().IsServerBusy(), 0) << "cleared with the announcement";
  ASSERT_EQ(m_screen.Ticker().Lines().size(), 1u);
  const auto busy = m_screen.Ticker().Lines()[0];
  EXPECT_EQ(busy.text, "The game server is not responding. We recommend that you exit the game and try again later.");
  EXPECT_EQ(busy.colour, PALETTERGB(255, 0, 0));
  EXPECT_EQ(busy.seconds, 20);
  EXPECT_EQ(busy.sink, nullptr);

  // Silence for more than 180 seconds loses the server.
  m_rig.World().SetKeepAlivePeriod(0);
  for (int second = 0; second <= 181 && !m_rig.Client().IsLost(); ++second) {
    m_rig.Advance(1000);
    m_rig.Client().Tick();
  }
  ASSERT_TRUE(m_rig.Client().IsLost());
  // A news text the player opened from the ticker is up already.
  m_screen.EnsureOpen(NT_INFO_TEXT, &m_link);
  const size_t before = m_screen.Notices().size();
  m_link.Tick();
  ASSERT_EQ(m_screen.Notices().size(), before + 1);
  const Notice lost = m_screen.Notices().back();
  ASSERT_TRUE(lost.info);
  EXPECT_EQ(lost.info->text,
            "The game server is no longer available. You can continue playing but none of your game info will be "
            "updated. We suggest you exit the game and try again in a few minutes.  We apologize for any "
            "inconvenience.");
  EXPECT_EQ(lost.info->sound, 2);
  // Not again while it waits, whatever other text the player reads; 61 ticks after the first
  // once it was read.
  for (int tick = 1; tick <= 61; ++tick) m_link.Tick();
  EXPECT_EQ(m_screen.Notices().size(), before + 1);
  m_screen.Answer(NT_INFO_TEXT, InfoTextResult{"Rain in the east", nullptr});  // the news, the older one
  for (int tick = 1; tick <= 61; ++tick) m_link.Tick();
  EXPECT_EQ(m_screen.Notices().size(), before + 1) << "another text's answer is not the lost notice's";
  ASSERT_NE(lost.sink, &m_link);
  ASSERT_TRUE(m_screen.IsOpen(NT_INFO_TEXT)) << "the lost notice waits";
  m_screen.Answer(NT_INFO_TEXT, InfoTextResult{});
  EXPECT_FALSE(m_screen.IsOpen(NT_INFO_TEXT));
  for (int tick = 1; tick <= 61; ++tick) m_link.Tick();
  ASSERT_EQ(m_screen.Notices().size(), before + 2);

  // A reset forgets the one waiting: the next game is told at once.
  m_link.Reset();
  for (int tick = 1; tick <= 61; ++tick) m_link.Tick();
  EXPECT_EQ(m_screen.Notices().size(), before + 3);
  m_screen.Ticker().ReleaseAll();  // the ends of cycles announced meanwhile
}

TEST_F(WorldLinkTest, ALostServerIsToldOnTheFirstTickOfEachLossAndNotAtTheWorldEntryPanel) {
  LogInAndWait();
  m_rig.World().SetKeepAlivePeriod(0);
  const auto lose = [&] {
    for (int second = 0; second <= 181 && !m_rig.Client().IsLost(); ++second) {
      m_rig.Advance(1000);
      m_rig.Client().Tick();
    }
    ASSERT_TRUE(m_rig.Client().IsLost());
  };
  lose();
  // Nobody plays at the world-entry panel: no game is lost there.
  m_screen.SetCurrentNotice(NT_WORLD_ENTRY);
  const size_t before = m_screen.Notices().size();
  for (int tick = 0; tick < 70; ++tick) m_link.Tick();
  EXPECT_EQ(m_screen.Notices().size(), before);
  m_screen.SetCurrentNotice(0);
  m_link.Tick();
  ASSERT_EQ(m_screen.Notices().size(), before + 1);
  ASSERT_TRUE(m_screen.AnswerNull(NT_INFO_TEXT)) << "read by the player";

  // The server is heard from again, then lost anew: told on the first tick of the new loss.
  ASSERT_TRUE(m_rig.World().SendPacket(testworld::NR_KEEPALIVE));
  ASSERT_TRUE(m_rig.StepUntil([&] {
    m_rig.Client().Tick();
    return !m_rig.Client().IsLost();
  }, 5000));
  for (int tick = 0; tick < 5; ++tick) m_link.Tick();
  EXPECT_EQ(m_screen.Notices().size(), before + 1);
  lose();
  m_link.Tick();
  EXPECT_EQ(m_screen.Notices().size(), before + 2);
}

TEST_F(WorldLinkTest, ARequestTheTransportGaveUpIsAnsweredAsALostLink) {
  // A log-in the world never answers: it ends, and the world-entry panel may be used again.
  m_rig.World().SetIgnored(testworld::NR_CONNECT_PLAYER, true);
  Enter(0, "Guest", "x");
  ASSERT_TRUE(m_rig.StepUntil([&] { return !WorldGot(testworld::NR_CONNECT_PLAYER).empty(); }, 5000));
  const Bytes login = WorldGot(testworld::NR_CONNECT_PLAYER).back();
  m_link.OnRequestGivenUp(login.data(), static_cast<int>(login.size()));
  m_rig.World().SetIgnored(testworld::NR_CONNECT_PLAYER, false);
  EXPECT_EQ(m_screen.Errors().back(), "Unable to connect this player! Error: Communication link disconnected");
  EXPECT_EQ(m_screen.Panel().back(), 1);
  EXPECT_EQ(m_screen.Busy().back(), -1);
  EXPECT_TRUE(m_screen.Notices().empty()) << "no game was lost at the world-entry panel";

  // In the world: a claim gets its points back, and the player hears the server is lost.
  LogInAndWait();
  m_map.SetWiring(m_wiring);
  const CCellAddress cell(6 * 248 + 1, 6 * 248 + 2);
  m_map.AddPendingClaim(cell);
  const int points = m_nation.GetStatistic(CStatisticSource::STAT_RESOURCE_POINTS);
  const Bytes claim = {0x2A, 0x2A, 1, 0, static_cast<std::uint8_t>(cell.m_a), static_cast<std::uint8_t>(cell.m_b), 1,
                       static_cast<std::uint8_t>(cell.m_c), 1, static_cast<std::uint8_t>(cell.m_d), 0x43};
  const size_t notices = m_screen.Notices().size();
  m_link.OnRequestGivenUp(claim.data(), static_cast<int>(claim.size()));
  EXPECT_EQ(m_nation.GetStatistic(CStatisticSource::STAT_RESOURCE_POINTS), points + 200);
  EXPECT_FALSE(m_map.IsClaimPending(cell));
  ASSERT_EQ(m_screen.Notices().size(), notices + 1);
  EXPECT_TRUE(m_screen.Notices().back().info);
  // Any other request given up tells the same, once while the word waits to be read.
  const Bytes upload = {0x23, 0};
  m_link.OnRequestGivenUp(upload.data(), static_cast<int>(upload.size()));
  EXPECT_EQ(m_screen.Notices().size(), notices + 1);
}

