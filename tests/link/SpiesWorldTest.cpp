// Spies through the test world: two real clients spying on each other, a bot nation answering
// by its script, and beside each real exchange a forged twin that changes nothing.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "TwoPlayers.h"
#include "model/CCellInfo.h"
#include "model/CNationSpyRecord.h"
#include "tests/world/PeerRequests.h"

using namespace linktest;

namespace {

// Sends spies from the guest's client and checks what the answers do to its points, spy reports
// and nation records. Each test sends a real mission, steps the clock until the answer shows in
// the client's copies, then compares. Arvenia answers from its own client, Coldmarch from the
// script set here, which later missions can change through Script. Forged answers are injected
// afterwards and followed by Settle, so that a check for no change runs only once they have
// arrived.
class SpiesWorldTest : public BotWorldTest {
 protected:
  void ScriptBot(testworld::BotNation& bot) override {
    bot.findings.total = 21;
    bot.findings.morale = 140;
    bot.findings.people = {6, 6, 3, 1, 1, 6};
    bot.findings.items = {{1, 2}};
    // Two entries here become the DepositCount of 2 that the cell test expects.
    bot.findings.resources = {1, 2};
    bot.report.figures = {23, 4000, 800, 30, 3, 55, 9, 12, 10, 20, 3, 2};
  }
  // Sets what the bot answers.
  void Script(std::uint8_t cellSpyLevel, std::uint8_t reportLevel) {
    // The base set-up hands the bot over to the relay, so a later change has to be made on the
    // relay's bot, inside WithPeers.
    m_world.WithPeers([&](testworld::PeerRelay& peers) {
      peers.FindBot(kColdmarchNation)->cellSpyLevel = cellSpyLevel;
      peers.FindBot(kColdmarchNation)->reportLevel = reportLevel;
    });
  }
  // Gives 0 while the guest has no report on the cell, so a wait can start before the first
  // mission is answered.
  size_t HistoryOf(const testworld::CellAddr& cell) {
    const auto report = m_guest.map.CopySpyReport(Address(cell));
    return report ? report->GetHistory().size() : 0;
  }
  // Must stay declared before the two cells, which are initialised from it.
  const testworld::WorldDescription m_map = testworld::DefaultWorld();
  const testworld::CellAddr m_arveniaCell = m_map.CellsOf(kArveniaNation).at(0);
  const testworld::CellAddr m_coldmarchCell = m_map.CellsOf(kColdmarchNation).at(0);
};

TEST_F(SpiesWorldTest, OnePlayerSpiesIntoTheOthersCellAndTheOtherAnswers) {
  const int before = Points(m_guest);
  ASSERT_EQ(m_guest.link.SendSpyToCell(Address(m_arveniaCell), 10), 0);
  ASSERT_TRUE(StepUntil([&] { return HistoryOf(m_arveniaCell) == 1; }, 10000));
  const auto report = m_guest.map.CopySpyReport(Address(m_arveniaCell));
  EXPECT_EQ(report->GetOwnerName(), "Arvenia");
  // The answer is Arvenia's: the world records it on its way.
  const auto answer = testworld::ReadSpyOutcome(m_world.Record().WithCode(testworld::NR_SPY_OUTCOME).back().bytes);
  ASSERT_TRUE(answer);
  const int charges[] = {200, 100, 50};
  // The mission of 10 costs 1000, and an outcome level below 3 costs more: from 100000 points,
  // level 1 leaves 100000 - 1000 - 100 = 98900.
  EXPECT_EQ(Points(m_guest), before - 1000 - (answer->value8 < 3 ? charges[answer->value8] : 0));
  EXPECT_TRUE(testworld::ReadSpyFindings(answer->block, answer->value8));
}

TEST_F(SpiesWorldTest, OnePlayerInvestigatesTheOtherWhoReportsOrTurnsTheSpy) {
  ASSERT_EQ(m_guest.link.SpyOnNation(kArveniaNation, 10), 0);
  ASSERT_TRUE(StepUntil([&] { return !m_guest.map.CopyNationSpyRecord("Arvenia")->m_reportText.Text().IsEmpty(); }, 10000));
  const std::string text = m_guest.map.CopyNationSpyRecord("Arvenia")->m_reportText.Text().str();
  // Either ending is accepted; rfind from position 0 makes this a test of how the text begins.
  if (text.rfind("Our spy was captured", 0) == 0) {
    // Turned: the guest's confession reaches Arvenia, who captured the spy.
    ASSERT_TRUE(StepUntil([&] { return !m_arvenia.map.CopyNationSpyRecord("Guest")->m_reportText.Text().IsEmpty(); }, 10000));
    EXPECT_EQ(m_arvenia.map.CopyNationSpyRecord("Guest")->m_reportText.Text().str().rfind("Their spy was captured", 0), 0u);
  } else {
    EXPECT_EQ(text.rfind("Our spy returns with", 0), 0u) << text;
  }
}

TEST_F(SpiesWorldTest, ABotsCellAnswersAtEachScriptedLevelAndForgedOutcomesChangeNothing) {
  struct Case {
    std::uint8_t level;
    int charge;
  };
  // Level 7 runs twice so that a repeated find meets deposits already listed.
  for (const Case& c : {Case{0, 200}, Case{5, 0}, Case{7, 0}, Case{7, 0}}) {
    SCOPED_TRACE(int(c.level));
    Script(c.level, 0);
    const int before = Points(m_guest);
    // The report keeps its history across missions, so each round waits for one line more than it
    // started with.
    const size_t lines = HistoryOf(m_coldmarchCell);
    ASSERT_EQ(m_guest.link.SendSpyToCell(Address(m_coldmarchCell), 10), 0);
    ASSERT_TRUE(StepUntil([&] { return HistoryOf(m_coldmarchCell) == lines + 1; }, 10000));
    EXPECT_EQ(Points(m_guest), before - 1000 - c.charge);

    // Its forged twins: the same outcome again, another cell, a level out of range.
    const int paid = Points(m_guest);
    // The real outcome has used up the spy, so this one finds none waiting. Had it been accepted,
    // level 0 would cost another 200 points and add a history line.
    Forge(testworld::EncodeSpyOutcome(m_coldmarchCell, kGuestNation, 0, {0}));
    Forge(testworld::EncodeSpyOutcome(m_arveniaCell, kGuestNation, 0, {0}));
    Forge(testworld::EncodeSpyOutcome(m_coldmarchCell, kGuestNation, 9, {0}));
    Settle(m_guest);
    EXPECT_EQ(Points(m_guest), paid);
    EXPECT_EQ(HistoryOf(m_coldmarchCell), lines + 1);
  }
  const auto report = m_guest.map.CopySpyReport(Address(m_coldmarchCell));
  EXPECT_EQ(report->m_total, 21);
  EXPECT_EQ(report->FindItem(1), 2);
  // Two missions that reached the deposits list each of them once.
  EXPECT_EQ(report->DepositCount(), 2);
  // Four rounds with two spyless forgeries each give 8; the level 9 forgery is refused for its
  // range alone, once a round, giving 4.
  EXPECT_EQ(m_log.Count("without a spy of ours there"), 8);
  EXPECT_EQ(m_log.Count("out of range"), 4);
}

TEST_F(SpiesWorldTest, ASpyIntoNobodysCellReturnsEmptyHanded) {
  // Relies on the default world leaving the cell three across and three down from Arvenia's first
  // one unclaimed.
  const testworld::CellAddr free = testworld::CellAddr::FromGlobal(m_arveniaCell.X() + 3, m_arveniaCell.Y() + 3);
  ASSERT_EQ(m_guest.link.SendSpyToCell(Address(free), 10), 0);
  ASSERT_TRUE(StepUntil([&] { return HistoryOf(free) == 1; }, 10000));
  const auto report = m_guest.map.CopySpyReport(Address(free));
  EXPECT_EQ(report->GetOwnerName(), "");
  EXPECT_NE(std::string(report->GetHistory().at(0)).find("Spy returns empty-handed"), std::string::npos);
}

TEST_F(SpiesWorldTest, ABotsReportFillsTheRecordAndACaptureRevealsOnlyToTheCaptor) {
  Script(3, 2);
  ASSERT_EQ(m_guest.link.SpyOnNation(kColdmarchNation, 10), 0);
  ASSERT_TRUE(StepUntil([&] { return m_guest.map.CopyNationSpyRecord("Coldmarch")->m_level == 2; }, 10000));
  EXPECT_EQ(m_guest.map.CopyNationSpyRecord("Coldmarch")->m_figures[CNationSpyRecord::POPULATION], 23);
  const auto spied = testworld::ReadSpyNation(m_world.Record().WithCode(testworld::NR_SPY_NATION).back().bytes);
  ASSERT_TRUE(spied);
  EXPECT_EQ(spied->target, kColdmarchNation);

  // Captured at level 5: the guest reveals its sciences to Coldmarch alone.
  Script(3, 5);
  ASSERT_EQ(m_guest.link.SpyOnNation(kColdmarchNation, 10), 0);
  // Two spy requests and then the confession make three, so the last one received is the
  // confession.
  ASSERT_TRUE(StepUntil([&] { return BotReceived().size() == 3; }, 10000));
  const auto confession = testworld::ReadNationReport(BotReceived().back());
  ASSERT_TRUE(confession);
  EXPECT_EQ(confession->flag, 0);
  EXPECT_EQ(confession->level, 1);
  EXPECT_EQ(confession->to, kColdmarchNation);
  // The length grows by 8 for each science: three would give 48 + 4 + 24 = 76.
  EXPECT_EQ(confession->length, 48u + 4 + 8 * confession->sciences.size());

  // Its forged twin: a capture nobody asked for reveals nothing.
  Forge(testworld::EncodeNationReport(kColdmarchNation, kGuestNation, 1, 5, {}));
  Forge(testworld::EncodeNationReport(kArveniaNation, kGuestNation, 1, 2, {}));
  Settle(m_guest);
  EXPECT_EQ(BotReceived().size(), 3u);
  EXPECT_EQ(m_log.Count("no action of ours awaits"), 2);
}

}  // namespace
