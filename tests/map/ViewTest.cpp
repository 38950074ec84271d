// The view's life: its pictures, its tick with the goals check and the periodic redraw, the
// held cells, the music notice and the reset.
#include <gtest/gtest.h>

#include <atomic>
#include <thread>

#include "model/CNation.h"
#include "net/ResultCodes.h"
#include "platform/audio/Audio.h"
#include "tests/map/support/MapFixture.h"
#include "tests/model/ModelTestLog.h"

namespace maptest {
namespace {

using namespace testworld;

// Members are built in declaration order and destroyed in reverse, so the window and its view go
// before the components the view is wired to.
class View : public testing::Test {
 protected:
  View() {
    // Attaching comes first because the tables parsed in StartWorld reach the nation, the screen
    // and the map as listeners. Pumping and then clearing lets each test begin with empty call
    // lists.
    components.Attach(window.View());
    components.StartWorld(window.View(), MapWorld(), 1);
    window.Ui().PumpUntilIdle();
    components.screen.Clear();
  }
  CellManager& Map() { return window.View(); }
  std::vector<std::string> Notices() {
    std::vector<std::string> notices;
    for (const std::string& line : components.screen.Statuses()) {
      if (line.rfind("notice", 0) == 0) notices.push_back(line);
    }
    return notices;
  }

  ScopedModelLog log;
  MapComponents components;
  MapWindow window{800, 600};
};

TEST_F(View, TheGoalsAreCheckedEverySixthTickAndReachedOnce) {
  {
    // The inner block gives the lock back before the ticks, since the recording screen registers
    // NationLock as one that must not be held when a notice is posted.
    CLockScope lock(NationLock);
    components.nation.m_bestScore = 100;
  }
  for (int tick = 0; tick < 5; ++tick) Map().Tick();
  EXPECT_TRUE(Notices().empty());
  Map().Tick();
  const std::string reached =
      "notice 18 30 You have reached your objectives! You can continue playing or move on to new scenarios and "
      "challenges!";
  EXPECT_EQ(Notices(), std::vector<std::string>{reached});
  EXPECT_EQ(components.link.Achievements(), std::vector<std::string>{"Grow your nation to ten cells."});
  // Twelve more ticks take in two more checks, at ticks 12 and 18, and neither may repeat the
  // notice.
  for (int tick = 0; tick < 12; ++tick) Map().Tick();
  EXPECT_EQ(Notices().size(), 1u);
}

TEST_F(View, PastTheTimeLimitTheCheckTellsOnceAndStops) {
  {
    CLockScope lock(NationLock);
    components.nation.m_goalsOpen = 0;
  }
  for (int tick = 0; tick < 18; ++tick) Map().Tick();
  ASSERT_EQ(Notices().size(), 1u);
  EXPECT_EQ(Notices()[0].rfind("notice 18 2 You have exceeded time limit for this scenario!", 0), 0u);
  EXPECT_TRUE(components.link.Achievements().empty());
  // A new world checks again.
  Map().ResetWorld();
  {
    CLockScope lock(NationLock);
    components.nation.m_goalsOpen = 1;
    components.nation.m_bestScore = 100;
  }
  for (int tick = 0; tick < 6; ++tick) Map().Tick();
  // The records were not cleared, so 2 means the time limit notice plus one new notice after the
  // reset.
  EXPECT_EQ(Notices().size(), 2u);
}

TEST_F(View, TheTickRestsWhileTheSimulationIsSuspendedAndElseRedrawsEverySixthSecond) {
  components.nation.SuspendSimulation();
  CRect update;
  Map().ValidateRect(nullptr);
  for (int tick = 0; tick < 12; ++tick) Map().Tick();
  EXPECT_FALSE(Map().GetUpdateRect(update));
  EXPECT_TRUE(components.screen.SubPanes().empty());
  components.nation.ResumeSimulation();

  Map().SelectCell(CCellAddress(6 * 248, 6 * 248), true);
  components.screen.Clear();
  // Nothing validates the view after SelectCell, so the check below also needs the selection
  // itself to leave no area pending. The first five ticks each renew the cell panes, and only the
  // sixth invalidates the map.
  for (int tick = 0; tick < 5; ++tick) Map().Tick();
  EXPECT_FALSE(Map().GetUpdateRect(update));
  EXPECT_EQ(components.screen.SubPanes().size(), 5u);  // the cell panes follow the cell each second
  Map().Tick();
  EXPECT_TRUE(Map().GetUpdateRect(update));
}

TEST_F(View, PicturesWithoutABitmapGiveEmptySectionsAndNoCrash) {
  // A screen that has no pictures at all: the map loads nothing and draws no markers.
  class NoPictures : public RecordingScreen {
   public:
    CImage* LoadRequiredImage(const char* name, bool required) override {
      loaded.push_back(std::string(name) + (required ? " required" : ""));
      return nullptr;
    }
    std::vector<std::string> loaded;
  } screen;
  MapComponents bare;
  CellManager plain;
  // The wiring is changed before Attach hands it out, so the map asks this screen for its
  // pictures. The frame pictures were already loaded through bare.screen in the constructor and do
  // not count among the 33.
  bare.wiring.gameScreen = &screen;
  screen.SetRules(&bare.rules);
  bare.Attach(plain);
  ASSERT_EQ(screen.loaded.size(), 33u);
  EXPECT_EQ(screen.loaded[0], "CellObjects required");
  EXPECT_EQ(screen.loaded[1], "PopGauges required");
  EXPECT_EQ(screen.loaded[2], "landstrip required");
  EXPECT_EQ(screen.loaded[3], "path01 required");
  EXPECT_EQ(plain.GetRoutePicture(CellManager::RouteCode(1, 3)), nullptr);
}

TEST_F(View, RoutePicturesExistForThroughRoutesButNotForSharpTurns) {
  for (int entry = 0; entry <= 6; ++entry) {
    for (int exit = 0; exit <= 6; ++exit) {
      // Adding 6 keeps the remainder from going negative: entry 1 and exit 3 give 4, which has a
      // picture, while entry 1 and exit 2 give 5, which has none. With exactly one side 0 there is
      // a picture, with both 0 there is none.
      const int turn = (entry - exit + 6) % 6;
      const bool piece = (entry == 0) != (exit == 0) || (entry != 0 && exit != 0 && turn >= 2 && turn <= 4);
      EXPECT_EQ(Map().GetRoutePicture(CellManager::RouteCode(entry, exit)) != nullptr, piece) << entry << exit;
    }
  }
  EXPECT_EQ(Map().GetRoutePicture(-1), nullptr);
  EXPECT_EQ(Map().GetRoutePicture(64), nullptr);
}

TEST_F(View, HeldCellsAreTheNoticesOwnAndTheMusicNoticeGoesToTheScreen) {
  COwningList held;
  // The test allocates this address and frees it itself after ClearHeldCells, so the view must not
  // delete the entries it was handed.
  held.append(new CCellAddress(1, 2, 3, 4));
  Map().SetHeldCells(held);
  EXPECT_TRUE(Map().IsHeldCell(CCellAddress(1, 2, 3, 4)));
  EXPECT_FALSE(Map().IsHeldCell(CCellAddress(1, 2, 3, 5)));
  Map().ClearHeldCells();
  EXPECT_FALSE(Map().IsHeldCell(CCellAddress(1, 2, 3, 4)));
  held.clearAndDestroy();

  Map().SendMessage(plat::MM_MCINOTIFY, plat::MCI_NOTIFY_SUCCESSFUL, 7);
  EXPECT_EQ(components.screen.LocatorCalls().back(), "music 1 7");
}

TEST_F(View, ARepaintAskedFromAnotherThreadWaitsForTheUserInterfaceThread) {
  Map().ValidateRect(nullptr);
  // The join makes sure the request was made before the check. The area is then still pending,
  // because the paint waits until this thread pumps its messages.
  std::thread worker([this] { Map().RepaintNow(); });
  worker.join();
  CRect update;
  EXPECT_TRUE(Map().GetUpdateRect(update));
  window.Ui().PumpUntilIdle();
  EXPECT_FALSE(Map().GetUpdateRect(update));
}

// The server's requests on one thread, the tick's and the nation's reads on another, and the
// paint on the user-interface thread, all at once: nothing may tear or race.
TEST_F(View, RequestsReadsAndPaintsRunSideBySide) {
  std::atomic<bool> done{false};
  std::thread requests([&] {
    for (int round = 0; round < 40; ++round) {
      // The terrain runs from 3 to 8, and the last round, 39, leaves 3 + 3 = 6. The 64 states fill
      // the 8 by 8 square from 0,0 to 7,7.
      const std::uint8_t terrain = static_cast<std::uint8_t>(3 + round % 6);
      std::vector<std::uint8_t> states(64, static_cast<std::uint8_t>(0x80 | terrain));
      MapComponents::Send(Map(), EncodeCellStates({{6, 6, 0, 0, 7, 7, states}}));
      MapComponents::Send(Map(), EncodeCellOwnership({{6, 6, {{0, 0, std::vector<std::uint8_t>(8, 0x80)}}}}));
      // These single changes walk along 1,0 to 1,7, so they never touch the 0,0 cell read at the
      // end.
      CCellAddress cell(6, 6, 1, static_cast<int>(round % 8));
      cell.m_tag = 0x83;
      Map().SetCellState(cell);
    }
    done = true;
  });
  std::thread readers([&] {
    int seen = 0;
    // A last pass after the requests ended, so the states are seen however the threads ran.
    for (bool ended = false; !ended;) {
      // The flag is read before the pass, not after it, so a true value is still followed by one
      // full pass.
      ended = done;
      for (int d = 0; d < 8; ++d) seen += Map().GetCellState(CCellAddress(6, 6, 0, d));
      COwningList free;
      Map().FindFreeNeighbours(CCellAddress(6, 6, 0, 0), 6, 0, free, 1);
      free.clearAndDestroy();
      Map().HasNeighbourWithState(CCellAddress(6, 6, 2, 2), 0x40);
      CCellAddress first, last;
      Map().GetTerritoryBounds(first, last);
      Map().RedrawCell(1);
      Map().Tick();
    }
    EXPECT_GT(seen, 0);
  });
  while (!done) {
    Map().Invalidate(FALSE);
    window.Ui().PumpUntilIdle();
  }
  requests.join();
  readers.join();
  // Redraws asked for during the last passes may still be queued, so they are drained before the
  // final check.
  window.Ui().PumpUntilIdle();
  EXPECT_EQ(Map().GetCellState(CCellAddress(6, 6, 0, 0)) & CellManager::STATE_TERRAIN, 3 + 39 % 6);
}

}  // namespace
}  // namespace maptest
