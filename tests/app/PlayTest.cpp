// A player's session from start to end: the world-entry panel, log-in with a demo account, the
// start-up data and the map, the game running, Exit back to the world-entry panel, log-in again,
// and the window closed with the log-off reaching the world.
#include <gtest/gtest.h>

#include <chrono>
#include <csignal>
#include <thread>

#include "model/CNation.h"
#include "model/CStatisticSource.h"
#include "map/CellManager.h"
#include "net/CNetTransport.h"
#include "net/ResultCodes.h"
#include "panels/PanelResource.h"
#include "platform/ui/CStatic.h"
#include "screen/CFramedLabelWnd.h"
#include "screen/CGameScreen.h"
#include "tests/app/ProgramFixture.h"
#include "tests/world/Protocol.h"

namespace apptest {

namespace {

// The position of the first request of `code` in the world's record, -1 when none came.
long FirstOf(const std::vector<testworld::RecordedRequest>& entries, std::uint8_t code) {
  for (size_t i = 0; i < entries.size(); ++i) {
    if (entries[i].code == code) return static_cast<long>(i);
  }
  return -1;
}

// The status line's text, and how many of its pixels are drawn in `colour`.
struct StatusShown {
  std::string text;
  int pixels = 0;
};

}  // namespace

class LogInStatus : public ProgramTest {
 protected:
  StatusShown Status(COLORREF colour) {
    ui.WaitUntilPainted();
    StatusShown shown;
    CRect label;
    OnUi([&] {
      CStatic& line = app.GetGameScreen()->GetStatusLine().GetLabel();
      CString text;
      line.GetWindowText(text);
      shown.text = text.c_str();
      line.GetWindowRect(label);
      return true;
    });
    const dmtest::Capture desktop = ui.CaptureDesktop();
    for (int y = label.top; y < label.bottom; ++y) {
      for (int x = label.left; x < label.right; ++x) {
        const gfx::PaletteEntry& e = desktop.palette[static_cast<std::size_t>(desktop.At(x, y))];
        shown.pixels += RGB(e.red, e.green, e.blue) == (colour & 0xFFFFFF);
      }
    }
    return shown;
  }

  // Answers the world-entry panel as a player does and waits for the reply's status text.
  bool Enter(const char* name, const char* password, bool newPlayer, const std::string& expected) {
    return SendLogIn(name, password, newPlayer) && ui.WaitOnUiThread([&] { return StatusText() == expected; }, 10000);
  }
};

// Every status on the way in and every refusal, not only the first, is drawn in the status line.
TEST_F(LogInStatus, EveryStatusAndEveryRefusalOfTheWayInIsDrawn) {
  // The start-up data stays incomplete: the end of its wait clears the status line, which would
  // race with looking at the last status.
  world.SetStartupSkipped(testworld::NR_NATION_NOTE, true);
  StartWorld();
  const int code = RunWithPlayer([&] {
    ASSERT_TRUE(WaitForWorldEntry());
    const StatusShown found = Status(CGameScreen::kStatusColour);
    EXPECT_EQ(found.text, "Game server found and connected");
    EXPECT_GT(found.pixels, 0) << "drawn";
    const struct {
      const char* name;
      const char* password;
      bool newPlayer;
      std::string text;
    } refusals[] = {
        {"Guest", "wrong", false, std::string("Unable to connect this player! Error: ") + ResultCodeText(RC_INVALID_PASSWORD)},
        {"Nobody", "nothing", false, std::string("Unable to connect this player! Error: ") + ResultCodeText(RC_NOT_FOUND)},
        {"Guest", "guest", true, std::string("Unable to create this player! Error: ") + ResultCodeText(RC_DUPLICATE_ENTRY)},
        {"Guest", "wrong", false, std::string("Unable to connect this player! Error: ") + ResultCodeText(RC_INVALID_PASSWORD)},
    };
    for (const auto& refusal : refusals) {
      SCOPED_TRACE(refusal.text);
      ASSERT_TRUE(Enter(refusal.name, refusal.password, refusal.newPlayer, refusal.text)) << Status(0).text;
      EXPECT_GT(Status(CGameScreen::kErrorColour).pixels, 0) << "drawn";
    }
    ASSERT_TRUE(Enter("Guest", "guest", false, "Player connected successfully"));
    const StatusShown connected = Status(CGameScreen::kStatusColour);
    EXPECT_EQ(connected.text, "Player connected successfully");
    EXPECT_GT(connected.pixels, 0) << "drawn";
    CloseMainWindow();
  });
  EXPECT_EQ(0, code);
}

TEST_F(ProgramTest, ASessionLogsInPlaysExitsLogsInAgainAndLogsOffWhenTheWindowCloses) {
  StartWorld();
  const int threadsBefore = ThreadCount();
  bool mapShown = false, simulated = false, backAtWorldEntry = false, transportKept = false;
  const int code = RunWithPlayer([&] {
    ASSERT_TRUE(LogIn("Guest", "guest"));
    mapShown = OnUi([this] { return app.GetCellManager()->IsMapReady() && app.GetCellManager()->IsWindowVisible(); });
    // A few seconds of play: the nation's cycles run.
    const int cycles = app.GetNation()->GetStatistic(CStatisticSource::STAT_CYCLES);
    simulated = ui.WaitOnUiThread(
        [&] { return app.GetNation()->GetStatistic(CStatisticSource::STAT_CYCLES) >= cycles + 2; }, 10000);

    // Exit: logged off, everything emptied but the transport, the world-entry panel again.
    world.Record().Clear();
    Command(CDriftmantleApp::CMD_EXIT);
    backAtWorldEntry = WaitForWorldEntry();
    transportKept = app.GetTransport()->IsConnected() != 0;
    EXPECT_EQ(1, world.Record().Count(testworld::NR_PLAYER_LOGOFF));
    EXPECT_EQ(0, app.GetNation()->CountStoredCells());

    ASSERT_TRUE(LogIn("Guest", "guest"));
    // No status goes out before the nation's first cycle has run.
    ASSERT_TRUE(ui.WaitOnUiThread([&] { return app.GetNation()->IsStatusValid() != 0; }, 10000));
    world.Record().Clear();
    CloseMainWindow();
  });
  EXPECT_EQ(0, code);
  EXPECT_TRUE(mapShown);
  EXPECT_TRUE(simulated);
  EXPECT_TRUE(backAtWorldEntry);
  EXPECT_TRUE(transportKept);
  EXPECT_EQ(DM_DATA_DIR "/", std::string(app.GetRootFolder().c_str())) << "the separator appended";
  const auto entries = world.Record().Entries();
  EXPECT_GE(FirstOf(entries, testworld::NR_NATION_STATUS), 0) << "the status saved on the way out";
  const long logoff = FirstOf(entries, testworld::NR_PLAYER_LOGOFF);
  const long transportLogoff = FirstOf(entries, testworld::NR_LOGOFF);
  EXPECT_GE(logoff, 0) << "the player's log-off reached the world";
  EXPECT_GT(transportLogoff, logoff) << "then the transport's";
  EXPECT_EQ(threadsBefore, ThreadCount()) << "every thread of the client ended";
}

// A termination signal closes the program the way its close button does: the nation's status
// saved, the player's log-off that the world sees, then the transport's, and a normal end.
TEST_F(ProgramTest, ATerminationSignalClosesTheProgramAsItsCloseButtonDoes) {
  StartWorld();
  bool closing = false;
  const int code = RunWithPlayer([&] {
    ASSERT_TRUE(LogIn("Guest", "guest"));
    ASSERT_TRUE(ui.WaitOnUiThread([&] { return app.GetNation()->IsStatusValid() != 0; }, 10000));
    world.Record().Clear();
    std::raise(SIGTERM);
    closing = ui.WaitOnUiThread([&] { return app.IsShuttingDown(); }, 10000);
  });
  EXPECT_EQ(0, code);
  EXPECT_TRUE(closing) << "the signal began the close";
  const auto entries = world.Record().Entries();
  const long status = FirstOf(entries, testworld::NR_NATION_STATUS);
  const long logoff = FirstOf(entries, testworld::NR_PLAYER_LOGOFF);
  EXPECT_GE(status, 0) << "the status saved on the way out";
  EXPECT_GT(logoff, status) << "then the player's log-off reached the world";
  EXPECT_GT(FirstOf(entries, testworld::NR_LOGOFF), logoff) << "then the transport's";
}

// While the client still looks for its server there is no game to close: the wait ends, with
// no box, and the start with it.
TEST_F(ProgramTest, AnInterruptWhileLookingForTheServerEndsTheStartWithoutABox) {
  StartWorld();
  world.SetAnswerProbes(false);
  bool waiting = false;
  std::atomic<bool> done{false};
  std::thread interrupt([&] {
    // The screen says so once the wait pumps messages; the signals are watched long before.
    waiting = ui.WaitOnUiThread([&] { return app.GetGameScreen() != nullptr; });
    if (waiting) std::raise(SIGINT);
    done = true;
  });
  const auto start = std::chrono::steady_clock::now();
  const int code = Run();
  AnswerUntil(done);
  interrupt.join();
  ASSERT_TRUE(waiting);
  EXPECT_EQ(1, code);
  EXPECT_LT(std::chrono::steady_clock::now() - start, std::chrono::seconds(20)) << "long before the wait's 30 s";
  EXPECT_TRUE(ui.MessageBoxes().empty());
}

// A player's step that comes as the program ends (a check, the window closed once more) is
// answered, and the run ends.
TEST_F(ProgramTest, APlayersStepAfterTheProgramEndedIsAnswered) {
  StartWorld();
  bool answered = false;
  const int code = RunWithPlayer([&] {
    ASSERT_TRUE(WaitForWorldEntry());
    CloseMainWindow();
    for (int i = 0; i < 400 && !ProgramEnded(); ++i) std::this_thread::sleep_for(std::chrono::milliseconds(50));
    ASSERT_TRUE(ProgramEnded());
    answered = OnUi([] { return true; });
  });
  EXPECT_EQ(0, code);
  EXPECT_TRUE(answered);
}

}  // namespace apptest
