// A second game in the same process: Exit leaves nothing of the first game behind, the notices it
// drops are answered as their sinks expect, and the next log-in starts as the first one did.
#include <gtest/gtest.h>

#include <chrono>
#include <thread>

#include "model/CAdvisor.h"
#include "model/CNationSpyRecord.h"
#include "tests/app/MapPlay.h"
#include "tests/world/PeerRelay.h"
#include "tests/world/PeerRequests.h"
#include "tests/world/SabotageRequests.h"
#include "tests/world/WorldRequests.h"

namespace apptest {
namespace {

constexpr std::uint16_t kArvenia = 2, kColdmarch = 3, kWildfolk = 4;

class ResetPlayTest : public MapPlayTest {
 protected:
  // Arvenia answers spies with a report of every level and keeps the offerings it is answered;
  // Coldmarch attacks.
  void AddBots() {
    world.WithPeers([](testworld::PeerRelay& peers) {
      testworld::BotNation arvenia;
      arvenia.id = kArvenia;
      arvenia.name = "Arvenia";
      arvenia.reportLevel = 3;
      arvenia.report.figures = {900, 1200, 300, 40, 6, 70, 15, 8, 100, 200, 5, 6};
      arvenia.report.sciences = {{1, 3}};
      arvenia.report.resources = {{1, 25}};
      arvenia.report.items = {{1, 2}};
      peers.AddBot(arvenia);
      peers.Gifts().SetPolicy(kArvenia, testworld::GiftPolicy{});
      testworld::BotNation coldmarch;
      coldmarch.id = kColdmarch;
      coldmarch.name = "Coldmarch";
      peers.AddBot(coldmarch);
    });
  }
  int SpyLevel(const char* name) {
    const auto record = View().CopyNationSpyRecord(name);
    return record ? record->m_level : -1;
  }
  int Outstanding(int kind, std::uint32_t target) {
    return app.GetWorldLink()->GetOutstandingActions().Count(kind, target);
  }
  // From a thread that is not the user-interface thread, as the tick and the requests run.
  void OnWorker(const std::function<void()>& f) { std::thread(f).join(); }
  bool Waiting(int type) {
    return ui.WaitOnUiThread(
        [&] { return Screen().GetCurrentNoticeType() == type || Screen().IsNoticeQueued(type); }, 10000);
  }
  void QueueAdvice(const char* text) {
    OnWorker([&] { app.GetAdvisor()->QueueAdvice(CAdviceEntry(text, "", "", 9), CAdvisor::kNoKey); });
  }
  std::vector<testworld::OfferRequest> OffersTo(std::uint16_t bot) {
    std::vector<testworld::OfferRequest> offers;
    world.WithPeers([&](testworld::PeerRelay& peers) {
      for (const auto& bytes : peers.FindBot(bot)->received) {
        if (auto offer = testworld::ReadOffer(bytes)) offers.push_back(*offer);
      }
    });
    return offers;
  }
};

TEST_F(ResetPlayTest, ExitLeavesNothingOfTheFirstGameAndAnswersWhatItDrops) {
  StartWorld();
  AddBots();
  const int code = RunWithPlayer([&] {
    ASSERT_TRUE(LogIn("Guest", "guest"));
    ASSERT_TRUE(ui.WaitOnUiThread([&] { return Nation().IsStatusValid() != 0; }, 15000));

    // Spies bring a report on Arvenia (sciences, resources and items of the rules); an offering
    // to Wildfolk stays unanswered.
    ASSERT_TRUE(OnUi([&] { return app.GetWorldLink()->SpyOnNation(kArvenia, 10) == 0; }));
    ASSERT_TRUE(ui.WaitOnUiThread([&] { return SpyLevel("Arvenia") == 3; }, 10000));
    ASSERT_TRUE(OnUi([&] {
      COwningList goods(64);
      app.GetWorldLink()->BuildOfferLists(goods);
      while (goods.entries() > 1) delete goods.removeLast();
      const bool sent = !goods.isEmpty() && app.GetWorldLink()->SendOffering(0x3D, 0, kWildfolk, 0, goods, "") == 0;
      goods.clearAndDestroy();
      return sent;
    }));
    ASSERT_EQ(Outstanding(COutstandingActions::OFFERING, kWildfolk), 1);

    // Coldmarch attacks the home cell and the player would rather talk: the round is kept.
    bool attacked = false;
    world.WithPeers([&](testworld::PeerRelay& peers) {
      attacked = peers.Attacks().BotAttack(kColdmarch, WorldAddr(Near(0, 0)), {{WorldAddr(Near(7, 7)), 0, {4, 4}}});
    });
    ASSERT_TRUE(attacked);
    WaitForNotice(NT_CELL_ATTACKED).Click(IDOK);
    ASSERT_TRUE(ui.WaitOnUiThread([&] { return View().CountRememberedAttacks() == 1; }, 10000));

    // Behind the talks: advice, a gift from Arvenia and word of a lost server.
    QueueAdvice("Advice of the first game");
    ASSERT_TRUE(Waiting(NT_ADVICE));
    ASSERT_TRUE(world.SendRequest(testworld::EncodeOffer({0x3D, kArvenia, 1, 0, {{3, 0, 40}}, "A gift"})));
    ASSERT_TRUE(Waiting(NT_GIFT_OFFER));
    OnWorker([&] { app.GetWorldLink()->ShowServerLost(); });
    ASSERT_TRUE(Waiting(NT_INFO_TEXT));

    world.Record().Clear();
    Command(CDriftmantleApp::CMD_EXIT);
    ASSERT_TRUE(WaitForWorldEntry());
    // The gift went back to its giver before the log-off.
    const auto offers = OffersTo(kArvenia);
    ASSERT_EQ(offers.size(), 1u);
    EXPECT_EQ(offers[0].code, 0x3E);
    EXPECT_EQ(offers[0].kind, 2) << "rejected";
    EXPECT_EQ(offers[0].goods, (std::vector<testworld::WireGoods>{{3, 0, 40}}));
    const auto entries = world.Record().Entries();
    long rejection = -1, logoff = -1;
    for (size_t i = 0; i < entries.size(); ++i) {
      if (entries[i].code == testworld::NR_OFFER_REPLY && rejection < 0) rejection = static_cast<long>(i);
      if (entries[i].code == testworld::NR_PLAYER_LOGOFF && logoff < 0) logoff = static_cast<long>(i);
    }
    EXPECT_GE(rejection, 0);
    EXPECT_GT(logoff, rejection);
    // Nothing of the first game stays.
    EXPECT_EQ(View().CountRememberedAttacks(), 0);
    EXPECT_EQ(SpyLevel("Arvenia"), 0);
    EXPECT_EQ(Outstanding(COutstandingActions::OFFERING, kWildfolk), 0);
    EXPECT_EQ(app.GetAdvisor()->GetQueuedCount(), 0);

    // The second game: the chooser and the sabotage panel read what the spies know of it.
    ASSERT_TRUE(LogIn("Guest", "guest"));
    Command(CDriftmantleApp::CMD_NATIONS);
    WaitForNotice(NT_NATIONS);
    // Ended as a reset ends it: its buttons may lie past the pane's edge, which is not this
    // test's matter.
    OnUi([&] {
      app.GetWorldLink()->OnNoticeReply(NT_NATIONS, nullptr);
      return true;
    });
    ASSERT_TRUE(WaitForNoNotice()) << Screen().GetCurrentNoticeType();
    OnUi([&] {
      app.GetWorldLink()->OpenSabotagePanel(kArvenia);
      return true;
    });
    WaitForNotice(NT_SABOTAGE);
    OnUi([&] {
      app.GetWorldLink()->OnNoticeReply(NT_SABOTAGE, nullptr);
      return true;
    });
    ASSERT_TRUE(WaitForNoNotice()) << Screen().GetCurrentNoticeType();
    // Advice shows again, and a lost server is told again.
    QueueAdvice("Advice of the second game");
    EXPECT_TRUE(ui.WaitOnUiThread([&] { return Screen().GetCurrentNoticeType() == NT_ADVICE; }, 5000));
    OnWorker([&] { app.GetWorldLink()->ShowServerLost(); });
    EXPECT_TRUE(Waiting(NT_INFO_TEXT));
    // Play goes on with the emptied components until the nation's status is uploaded (the
    // upload comes every half a minute).
    const int uploads = world.Record().Count(testworld::NR_NATION_STATUS);
    EXPECT_TRUE(world.Record().WaitFor(testworld::NR_NATION_STATUS, 90000, uploads + 1));
    CloseMainWindow();
  });
  EXPECT_EQ(code, 0);
}

TEST_F(ResetPlayTest, ALogInReplyThatComesDuringExitLeavesTheWorldEntryPanelOpen) {
  StartWorld();
  const int code = RunWithPlayer([&] {
    ASSERT_TRUE(LogIn("Guest", "guest"));
    // The world never answers the log-off; meanwhile it answers a log-in nobody sent.
    world.SetIgnored(testworld::NR_PLAYER_LOGOFF, true);
    world.Record().Clear();
    Command(CDriftmantleApp::CMD_EXIT);
    // The user-interface thread waits out the log-off: the world is watched from here.
    const auto start = std::chrono::steady_clock::now();
    while (world.Record().Count(testworld::NR_PLAYER_LOGOFF) == 0 &&
           std::chrono::steady_clock::now() - start < std::chrono::seconds(60)) {
      std::this_thread::sleep_for(std::chrono::milliseconds(20));
    }
    ASSERT_EQ(world.Record().Count(testworld::NR_PLAYER_LOGOFF), 1);
    ASSERT_TRUE(world.SendRequest(testworld::EncodeReply(testworld::NR_CONNECT_PLAYER, 0)));
    ASSERT_TRUE(WaitForWorldEntry());
    // Whatever was posted before the reset has been handled by now.
    std::this_thread::sleep_for(std::chrono::milliseconds(500));
    ui.PumpUntilIdle();
    EXPECT_TRUE(WaitForWorldEntry(1000)) << "the panel stays";
    EXPECT_FALSE(app.GetWorldLink()->IsDataWaitRunning());

    world.SetIgnored(testworld::NR_PLAYER_LOGOFF, false);
    EXPECT_TRUE(LogIn("Guest", "guest")) << "and takes the next log-in";
    CloseMainWindow();
  });
  EXPECT_EQ(code, 0);
}

TEST_F(ResetPlayTest, AnExitASecondAfterTheLogInLeavesTheNextLogInToCompleteItsStartUp) {
  StartWorld();
  const int code = RunWithPlayer([&] {
    for (const bool lossy : {false, true}) {
      SCOPED_TRACE(lossy ? "under loss" : "without loss");
      if (lossy) {
        for (auto direction : {plat::FaultDirection::Inbound, plat::FaultDirection::Outbound}) {
          world.SetFaults(direction, {.loss = 0.15});
        }
      }
      // Exit while the start-up data are still coming: the world keeps the first game.
      ASSERT_TRUE(SendLogIn("Guest", "guest"));
      ASSERT_TRUE(ui.WaitOnUiThread([&] { return app.GetWorldLink()->IsDataWaitRunning(); }, 30000));
      std::this_thread::sleep_for(std::chrono::seconds(1));
      Command(CDriftmantleApp::CMD_EXIT);
      ASSERT_TRUE(WaitForWorldEntry(60000));
      ASSERT_TRUE(LogIn("Guest", "guest", 60000)) << "the second start-up completes";
      EXPECT_TRUE(OnUi([&] { return View().AreBlocksReceived(); }));
      Command(CDriftmantleApp::CMD_EXIT);
      ASSERT_TRUE(WaitForWorldEntry(60000));
    }
    CloseMainWindow();
  });
  EXPECT_EQ(code, 0);
}

}  // namespace
}  // namespace apptest
