// A game server that goes away, as the player meets it in the whole program against the test
// world: the world stopped during play with a claim waiting for it, and a long wait at the
// world-entry panel before a failed and a good log-in. Where the real waits take minutes, the
// program's clock is moved on at once; the program's own times stay as they are.
#include <gtest/gtest.h>

#include <chrono>
#include <cstdint>
#include <functional>
#include <optional>
#include <thread>

#include "net/CNetTransport.h"
#include "widgets/CBusyIndicator.h"
#include "tests/app/MapPlay.h"
#include "tests/support/JumpClock.h"

namespace apptest {
namespace {

class ServerLostTest : public MapPlayTest {
 protected:
  // The world stops while the clock is still the test's.
  ~ServerLostTest() override { world.Stop(); }

  // Moves the program's clock on by `stepMs` every `pauseMs` of real time until `done`, at
  // most by `totalMs`: the clock time it took, or nothing. The pause lets the program's threads
  // keep up with the clock, so what it took is the program's time, not the test's haste.
  std::optional<std::uint32_t> RunClockUntil(const std::function<bool()>& done, std::uint32_t totalMs,
                                             std::uint32_t stepMs = 1000, std::uint32_t pauseMs = 20) {
    for (std::uint32_t passed = 0; passed <= totalMs; passed += stepMs) {
      if (done()) return passed;
      clock.Jump(stepMs);
      std::this_thread::sleep_for(std::chrono::milliseconds(pauseMs));
    }
    return std::nullopt;
  }
  // The word of a lost server, shown or waiting to be shown.
  bool LostServerTold() {
    return OnUi([&] { return Screen().GetCurrentNoticeType() == NT_INFO_TEXT || Screen().IsNoticeQueued(NT_INFO_TEXT); });
  }
  bool Busy(int reason) {
    return OnUi([&] {
      CBusyIndicator* busy = Screen().GetBusyIndicator();
      for (int slot = 0; busy && slot < CBusyIndicator::kSlots; ++slot) {
        if (busy->GetReason(slot) == reason && busy->GetUseCount(slot) > 0) return true;
      }
      return false;
    });
  }

  dmtest::JumpClock clock;
  plat::ClockScope clockScope{&clock};
};

TEST_F(ServerLostTest, AWorldStoppedInPlayIsToldWithinAMinuteAndTheClaimWaitingForItIsPaidBack) {
  StartWorld();
  const int code = RunWithPlayer([&] {
    ASSERT_TRUE(Enter());
    ASSERT_TRUE(WaitForNoNotice());
    const auto free = FreeNeighbour();
    ASSERT_TRUE(free);
    const int looks = world.Record().Count(testworld::NR_CELL_FLAG);
    ClickCell(*free);  // an explored cell is looked at again and selected
    ASSERT_TRUE(Selected(*free));
    ASSERT_TRUE(WaitForRequests(testworld::NR_CELL_FLAG, looks + 1));
    const int points = Points();

    world.Stop();
    CellCommand(CellManager::CMD_CLAIM);
    EXPECT_EQ(points - 200, Points());
    EXPECT_TRUE(OnUi([&] { return View().IsClaimPending(*free); }));
    const auto told = RunClockUntil([&] { return LostServerTold(); }, 60000, 500, 50);
    ASSERT_TRUE(told) << "the player is told within a minute";
    EXPECT_TRUE(ui.WaitOnUiThread([&] { return Points() == points; }, 5000)) << "the claim's points came back";
    EXPECT_FALSE(OnUi([&] { return View().IsClaimPending(*free); }));
    EXPECT_FALSE(Busy(CGameScreen::BUSY_CLAIMING)) << "its wait ended";
    EXPECT_EQ(0, State(*free) & CellManager::STATE_CLAIMED);

    // The player reads the word and closes the program.
    WaitForNotice(NT_INFO_TEXT).Click(IDOK);
    CloseMainWindow();
  });
  EXPECT_EQ(0, code) << "the player chose to close";
}

TEST_F(ServerLostTest, ALongWaitAtTheWorldEntryPanelAndAFailedLogInBringNoFalseWordOfALostServer) {
  StartWorld();
  const int code = RunWithPlayer([&] {
    ASSERT_TRUE(WaitForWorldEntry());
    // Ten minutes at the panel: the world forgets the silent client, which hears no keep-alive.
    RunClockUntil([] { return false; }, 600000, 5000);
    EXPECT_TRUE(app.GetTransport()->IsLost()) << "long enough to take the server for lost";
    EXPECT_FALSE(LostServerTold()) << "nobody plays at the world-entry panel";

    ASSERT_TRUE(SendLogIn("Guest", "not the password"));
    ASSERT_TRUE(StatusShows("Unable to connect this player! Error: Invalid password")) << StatusText();
    ASSERT_TRUE(LogIn("Guest", "guest"));
    // Two minutes of play: the server is there, and nothing says otherwise.
    EXPECT_FALSE(RunClockUntil([&] { return LostServerTold(); }, 120000));
    EXPECT_FALSE(app.GetTransport()->IsLost());
    CloseMainWindow();
  });
  EXPECT_EQ(0, code);
}

}  // namespace
}  // namespace apptest
