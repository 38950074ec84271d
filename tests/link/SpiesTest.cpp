// Spies both ways: into cells (the view's side) and into nations (the world link's side), each
// real exchange beside its forged twin; the nation chooser's answer and the chat commands.
#include <gtest/gtest.h>

#include <climits>
#include <fstream>
#include <string>
#include <vector>

#include "PeerFixture.h"
#include "model/CCell.h"
#include "model/CNationSpyRecord.h"
#include "model/CStockRecord.h"
#include "platform/sys/Random.h"
#include "tests/support/ProfileFolder.h"
#include "tests/world/ClientRequests.h"
#include "tests/world/PeerRequests.h"

using namespace linktest;
using testworld::CellAddr;

namespace {

// Feeds encoded messages to one client link through Process and checks what it sends, charges,
// records, shows and logs. Most tests first send a spy, because an outcome or a report is taken
// only while one of ours is out, and taking it uses that spy up. A confession likewise needs an
// earlier capture. Sent and SentOf empty the outgoing queue as they read it, so tests also call
// Sent just to discard messages they don't check.
const CellAddr kForeign{3, 4, 1, 2};  // a cell of someone else's
const CellAddr kHome{3, 4, 8, 8};     // the tester's own cell

testworld::SpyFindingsBlock Owned(const char* owner) {
  testworld::SpyFindingsBlock findings;
  findings.owner = owner;
  return findings;
}

// The receiver is fixed at 1, the number of the tester's own nation. Figures and lists keep their
// defaults unless a test fills them.
testworld::NationReport Report(std::uint16_t about, std::uint8_t flag, std::uint8_t level) {
  testworld::NationReport report;
  report.about = about;
  report.to = 1;
  report.flag = flag;
  report.level = level;
  return report;
}

class SpiesTest : public PeerFixture {
 protected:
  std::unique_ptr<CNationSpyRecord> Record(const char* name) { return m_map.CopyNationSpyRecord(name); }
  int Year() { return m_nation.GetStatistic(CStatisticSource::STAT_YEAR); }
  int NoticesOf(int type) {
    int n = 0;
    for (const Notice& notice : m_screen.Notices()) n += notice.type == type;
    return n;
  }
  // An outcome of a spy into the foreign cell, as the spied client sends it.
  Bytes Outcome(int level, const testworld::SpyFindingsBlock& findings = Owned("Arvenia")) {
    // The level goes in twice, once in the message header and once to choose which findings the
    // block carries. The two must agree for the block to be readable.
    return testworld::EncodeSpyOutcome(kForeign, 1, static_cast<std::uint8_t>(level),
                                       testworld::EncodeSpyFindings(findings, level));
  }
};

// ---- Spies into cells ----

TEST_F(SpiesTest, ASpyIntoACellIsPaidSentAndEachOutcomeLevelChargesAndReportsOnce) {
  // The charge comes on top of the price of sending, which is 1000 resource points and 100
  // diplomacy points.
  struct Case {
    int level, charge;
    const char* line;
  };
  const Case cases[] = {{0, 200, "Spy captured and confesses"}, {1, 100, "Patriots end spy's career"},
                        {2, 50, "Spy captured but denies everything"}, {3, 0, "Spy returns empty-handed"},
                        {4, 0, "Local leader bribed"}, {5, 0, "Spy steals item inventory"},
                        {6, 0, "Spy successfully poses as advisor"}, {7, 0, "Economic advisor blackmailed"}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.level);
    // Points are reset for each case so that its charge is measured from 4000. Level 1, for
    // example, ends at 5000 - 1000 - 100 = 3900.
    SetPoints(5000, 500);
    // Each case needs a spy of its own, since the outcome of the case before used up the last one.
    ASSERT_EQ(m_link.SendSpyToCell(Address(kForeign), 40), 0);
    const auto sent = testworld::ReadSpyCell(SentOf(0x31).at(0));
    ASSERT_TRUE(sent);
    EXPECT_EQ(sent->cell, kForeign);
    EXPECT_EQ(sent->rating, 40);
    EXPECT_EQ(Points(), 4000);
    EXPECT_EQ(m_nation.GetStatistic(CStatisticSource::STAT_DIPLOMACY_POINTS), 400);

    EXPECT_EQ(Process(Outcome(c.level)), 0);
    EXPECT_EQ(Points(), 4000 - c.charge);
    // The forged twin: the same outcome again, with no spy of ours left out there.
    EXPECT_EQ(Process(Outcome(c.level)), 0);
    // The repeated outcome also returned 0, so the return value doesn't tell whether an outcome
    // was taken. Only the points and the log do.
    EXPECT_EQ(Points(), 4000 - c.charge);
  }
  // All cases used the same cell, so one report has gathered their lines in order.
  const auto report = m_map.CopySpyReport(Address(kForeign));
  ASSERT_TRUE(report);
  EXPECT_EQ(report->GetOwnerName(), "Arvenia");
  const std::vector<CString> history = report->GetHistory();
  // Sixteen outcomes were processed, but only the eight real ones may add a line and a notice.
  ASSERT_EQ(history.size(), 8u);
  EXPECT_EQ(history[0], "Yr." + std::to_string(Year()) + ": Spy captured and confesses");
  EXPECT_EQ(history[7], "Yr." + std::to_string(Year()) + ": Economic advisor blackmailed");
  EXPECT_EQ(NoticesOf(NT_CELL_SPY_INFO), 8);
  EXPECT_EQ(m_log.Count("without a spy of ours there"), 8);
}

TEST_F(SpiesTest, ForgedOutcomesChangeNothing) {
  ASSERT_EQ(m_link.SendSpyToCell(Address(kForeign), 40), 0);
  Sent();
  const int points = Points();
  // Another cell, a level out of range, a block cut short of its header.
  EXPECT_EQ(Process(testworld::EncodeSpyOutcome({3, 4, 1, 3}, 1, 0, {0})), 0);
  // Level 9 fits its byte but lies above 7, the highest level in the table of outcomes. It is
  // logged and ignored with a return of 0.
  EXPECT_EQ(Process(Outcome(9)), 0);
  // A message that can't be read in full returns an error, unlike a complete one that is merely
  // refused.
  EXPECT_NE(Process(Bytes{0x32, 3, 4, 1}), 0);
  EXPECT_EQ(Points(), points);
  EXPECT_FALSE(m_map.CopySpyReport(Address(kForeign)));
  EXPECT_EQ(m_log.Count("out of range"), 1);
  // The spy is still out: its real outcome comes through.
  EXPECT_EQ(Process(Outcome(0)), 0);
  // The points were read after the spy was paid for, so only the level 0 charge of 200 separates
  // the two amounts.
  EXPECT_EQ(Points(), points - 200);
}

TEST_F(SpiesTest, FindingsFillTheReportAndItsNotice) {
  ASSERT_EQ(m_link.SendSpyToCell(Address(kForeign), 40), 0);
  testworld::SpyFindingsBlock findings = Owned("Arvenia");
  findings.total = 60;
  // Has to come back as 255 and not as a negative number.
  findings.morale = 255;
  findings.people = {10, 20, 30};
  findings.items = {{1, 4}, {99, 5}};
  findings.protection = 70;
  findings.casualties = 3;
  findings.scrap = 12;
  findings.food = 34;
  findings.resources = {1, 1, 77};
  // Level 7 is used because its block carries all the findings checked below.
  ASSERT_EQ(Process(Outcome(7, findings)), 0);
  const auto report = m_map.CopySpyReport(Address(kForeign));
  ASSERT_TRUE(report);
  EXPECT_EQ(report->m_total, 60);
  EXPECT_EQ(report->m_morale, 255);
  EXPECT_EQ(report->m_people[2], 30);
  EXPECT_EQ(report->FindItem(1), 4);  // item 99 is unknown to the rules
  EXPECT_EQ(report->ItemCount(), 1);
  EXPECT_EQ(report->m_protection, 70);
  EXPECT_EQ(report->m_scrapMined, 12);
  EXPECT_EQ(report->m_foodProduced, 34);
  EXPECT_EQ(report->DepositCount(), 1);  // resource 1 once; 77 unknown
  const std::vector<Notice> notices = m_screen.Notices();
  ASSERT_FALSE(notices.empty());
  const auto& info = notices.back().spyInfo;
  ASSERT_TRUE(info);
  // The counts must match the professions one for one.
  EXPECT_EQ(info->professionCounts.size(), info->professions.size());
  // Only the count of the known item is passed on. The 5 belonging to item 99 must not appear.
  ASSERT_EQ(info->itemCounts, std::vector<int>{4});
  // The cell notice answers to the view, while the nation chooser answers to the link.
  EXPECT_EQ(notices.back().sink, &m_map);
}

TEST_F(SpiesTest, AnArrivingSpyIsAnsweredWithItsFindings) {
  // Into a cell the player does not hold: empty-handed, nothing found.
  ASSERT_EQ(Process(testworld::EncodeForeignSpy(kForeign, 10, kArvenia, "Arvenia")), 0);
  auto outcome = testworld::ReadSpyOutcome(Sent().at(0));
  ASSERT_TRUE(outcome);
  // Level 3 is the same level that the sending side reports as returning empty-handed.
  EXPECT_EQ(outcome->value8, 3);
  EXPECT_TRUE(outcome->block.empty());
  // The answer carries the number of the nation that sent the spy.
  EXPECT_EQ(outcome->value16, kArvenia);

  // Into the home cell: whatever the draw, the block is what its level carries.
  plat::Srand(11);
  int captured = 0;
  for (int i = 0; i < 200; ++i) {
    ASSERT_EQ(Process(testworld::EncodeForeignSpy(kHome, 0, kArvenia, "Arvenia")), 0);
    const std::vector<Bytes> sent = Sent();
    // The outcome is the last message sent, because a capture puts its announcement in front.
    outcome = testworld::ReadSpyOutcome(sent.back());
    ASSERT_TRUE(outcome);
    ASSERT_LE(outcome->value8, 7);
    // The block doesn't say which findings it holds, so it can only be read with the level from
    // its header.
    const auto findings = testworld::ReadSpyFindings(outcome->block, outcome->value8);
    ASSERT_TRUE(findings) << "level " << int(outcome->value8);
    // From level 4 up the findings include the people, six counts in all.
    if (outcome->value8 >= 4) {
      EXPECT_EQ(findings->people.size(), 6u);
    }
    if (outcome->value8 == 0) {
      ++captured;
      EXPECT_EQ(sent.size(), 2u);  // the capture goes to every contact first
    }
  }
  // Without at least one capture in the 200 runs, the check on the announcement would never have
  // run.
  EXPECT_GT(captured, 0);
}

// ---- Spies into nations ----

TEST_F(SpiesTest, PayingForASpyTakesResourcePointsFirst) {
  struct Case {
    int resources, diplomacy;
    const char* error;
    int resourcesLeft;
  };
  // The first case is one point short of the price. In the second the 1000 resource points are
  // gone before the diplomacy points are looked at, which leaves 0 although no spy is sent.
  const Case cases[] = {{999, 500, "Not enough resource points to pay spy.", 999},
                        {1000, 50, "Not enough diplomacy points to pay spy. ", 0},
                        {1000, 100, nullptr, 0}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.resources);
    SetPoints(c.resources, c.diplomacy);
    // Errors pile up across the cases, so each case counts from where the last one ended.
    const size_t before = m_screen.Errors().size();
    // Returns 0 even when the spy can't be paid. The failure shows only as an error on the screen.
    EXPECT_EQ(m_link.SpyOnNation(kBorell, 33), 0);
    EXPECT_EQ(Points(), c.resourcesLeft);
    const std::vector<Bytes> sent = Sent();
    if (c.error) {
      EXPECT_TRUE(sent.empty());
      ASSERT_EQ(m_screen.Errors().size(), before + 1);
      EXPECT_EQ(m_screen.Errors().back(), c.error);
      continue;
    }
    const auto spy = testworld::ReadSpyNation(sent.at(0));
    ASSERT_TRUE(spy);
    // The client leaves its own number out, as it does when it sends an offering.
    EXPECT_EQ(spy->sender, 0);
    EXPECT_EQ(spy->target, kBorell);
    EXPECT_EQ(spy->rating, 33);
    EXPECT_EQ(m_screen.Statuses().back().text, "Sent spy to investigate nation led by Borell");
  }
}

TEST_F(SpiesTest, AReportIsTakenOnlyForAnInvestigationOfOursAndFillsTheRecord) {
  testworld::NationReport sent = Report(kArvenia, 1, 3);
  // Twelve figures, the full set that a report block holds.
  sent.figures = {900, 1200, 300, 40, 6, 70, 15, 8, 100, 200, 5, 6};
  sent.sciences = {{1, 3}, {42, 1}};
  sent.resources = {{1, 25}};
  sent.items = {{1, 2}};
  const Bytes report = testworld::EncodeNationReport(kArvenia, 1, 1, 3, testworld::EncodeNationReportBlock(sent));

  // Forged: nobody asked.
  EXPECT_EQ(Process(report), 0);
  // Level 0 is a record that no report has filled yet.
  EXPECT_EQ(Record("Arvenia")->m_level, 0);
  EXPECT_EQ(m_log.Count("no action of ours awaits"), 1);

  ASSERT_EQ(m_link.SpyOnNation(kArvenia, 10), 0);
  Sent();
  EXPECT_EQ(Process(report), 0);
  auto record = Record("Arvenia");
  EXPECT_EQ(record->m_level, 3);
  // The year in the text is our own current year, not a figure from the report.
  EXPECT_EQ(record->m_reportText.Text(), "Our spy returns with treasury items in year " + std::to_string(Year()) + ".");
  EXPECT_EQ(record->m_figures[CNationSpyRecord::POPULATION], 900);
  EXPECT_EQ(record->m_figures[CNationSpyRecord::TERRITORY_HEIGHT], 6);
  EXPECT_EQ(record->m_sciences.entries(), 1u);  // science 42 is unknown to the rules
  EXPECT_EQ(record->m_resources.entries(), 1u);
  EXPECT_EQ(record->m_items.entries(), 1u);
  const auto lines = m_screen.Ticker().Lines();
  ASSERT_EQ(lines.size(), 1u);
  EXPECT_EQ(lines[0].text, "Spy returns with information on Arvenia");
  EXPECT_EQ(lines[0].colour, PALETTERGB(0, 255, 0));

  // Consumed: the same report again is forged.
  EXPECT_EQ(Process(report), 0);
  // The count rises from 1 to 2, so the accepted report in between logged nothing.
  EXPECT_EQ(m_log.Count("no action of ours awaits"), 2);

  // A later level-1 report replaces figures and sciences only; the level stays.
  ASSERT_EQ(m_link.SpyOnNation(kArvenia, 10), 0);
  Sent();
  // Carries a single figure and no sciences, so that replaced parts can be told from kept ones.
  testworld::NationReport lower = Report(kArvenia, 1, 1);
  lower.figures = {1000};
  ASSERT_EQ(Process(testworld::EncodeNationReport(kArvenia, 1, 1, 1, testworld::EncodeNationReportBlock(lower))), 0);
  record = Record("Arvenia");
  EXPECT_EQ(record->m_level, 3);
  EXPECT_EQ(record->m_figures[CNationSpyRecord::POPULATION], 1000);
  // The empty list of the new report replaces the old one; it isn't merged with it.
  EXPECT_EQ(record->m_sciences.entries(), 0u);
  EXPECT_EQ(record->m_resources.entries(), 1u);
  EXPECT_EQ(record->m_items.entries(), 1u);

  // A click on the line opens the chooser with that nation first.
  ASSERT_TRUE(m_screen.Ticker().Click(0));
  const std::vector<Notice> notices = m_screen.Notices();
  ASSERT_TRUE(notices.back().nations);
  // The nation comes from the ticker line that was clicked.
  EXPECT_EQ(notices.back().nations->selected, kArvenia);
  EXPECT_EQ(notices.back().sink, &m_link);
}

TEST_F(SpiesTest, AResetLeavesNoReportOrRecordOfTheOldGame) {
  ASSERT_EQ(m_link.SpyOnNation(kArvenia, 10), 0);
  testworld::NationReport sent = Report(kArvenia, 1, 3);
  sent.figures = {900};
  sent.sciences = {{1, 3}};
  sent.resources = {{1, 25}};
  sent.items = {{1, 2}};
  ASSERT_EQ(Process(testworld::EncodeNationReport(kArvenia, 1, 1, 3, testworld::EncodeNationReportBlock(sent))), 0);
  ASSERT_EQ(m_link.SendSpyToCell(Address(kForeign), 40), 0);
  ASSERT_EQ(Process(Outcome(3)), 0);
  // Shows that there is something to lose, so that the zeros after the reset mean something.
  ASSERT_EQ(Record("Arvenia")->m_sciences.entries(), 1u);
  ASSERT_TRUE(m_map.CopySpyReport(Address(kForeign)));

  // As the Exit does: the view, the nation, the link, then the tables the records pointed into.
  m_map.ResetWorld();
  m_nation.ClearCells();
  m_link.Reset();
  m_rules.Clear();
  EXPECT_FALSE(m_map.CopySpyReport(Address(kForeign)));
  const auto record = Record("Arvenia");
  // Level and text are compared with a newly built record, so the test doesn't depend on what
  // their starting values are.
  const CNationSpyRecord fresh("Arvenia");
  EXPECT_EQ(record->m_level, fresh.m_level);
  EXPECT_EQ(record->m_reportText.Text(), fresh.m_reportText.Text());
  EXPECT_EQ(record->m_figures[CNationSpyRecord::POPULATION], 0);
  EXPECT_EQ(record->m_sciences.entries(), 0u);
  EXPECT_EQ(record->m_resources.entries(), 0u);
  EXPECT_EQ(record->m_items.entries(), 0u);
  // And no report is taken for the old game's investigation.
  LoadRules();
  ASSERT_EQ(Process(testworld::EncodeNationReport(kArvenia, 1, 1, 3, testworld::EncodeNationReportBlock(sent))), 0);
  // The rules were loaded again first, so the refusal can't come from unknown sciences or items.
  EXPECT_EQ(Record("Arvenia")->m_level, 0);
}

TEST_F(SpiesTest, ACapturedSpyIsTurnedAndOurReportGoesOnlyToTheCaptor) {
  ASSERT_EQ(m_link.SpyOnNation(kArvenia, 10), 0);
  Sent();
  // Level 6 is a spy captured and turned. It comes with an empty block, as there is nothing to
  // report.
  ASSERT_EQ(Process(testworld::EncodeNationReport(kArvenia, 1, 1, 6, {})), 0);
  const auto lines = m_screen.Ticker().Lines();
  ASSERT_EQ(lines.size(), 1u);
  EXPECT_EQ(lines[0].text, "Spy captured and turned by Arvenia");
  EXPECT_EQ(lines[0].colour, PALETTERGB(255, 0, 0));
  EXPECT_EQ(Record("Arvenia")->m_figures[CNationSpyRecord::POPULATION], 0);
  // Our own figures must leave exactly once and be addressed to the captor alone.
  const std::vector<Bytes> sent = SentOf(0x3A);
  ASSERT_EQ(sent.size(), 1u);
  const auto ours = testworld::ReadNationReport(sent[0]);
  ASSERT_TRUE(ours);
  EXPECT_EQ(ours->about, 1);
  EXPECT_EQ(ours->to, kArvenia);
  // Flag 0 marks information got from a captured spy, while flag 1 marks the answer to an
  // investigation.
  EXPECT_EQ(ours->flag, 0);
  EXPECT_EQ(ours->level, 2);
  EXPECT_EQ(ours->figures[0], m_nation.GetStatistic(CStatisticSource::STAT_POPULATION));
  // After 48 bytes of figures, each list is a 4-byte count and 8 bytes per entry. With two
  // sciences and one resource that gives 48 + 4 + 16 + 4 + 8 = 80. At level 2 there is no list of
  // items.
  EXPECT_EQ(ours->length, 48u + 4 + 8 * ours->sciences.size() + 4 + 8 * ours->resources.size());

  // The same capture forged a second time reveals nothing.
  ASSERT_EQ(Process(testworld::EncodeNationReport(kArvenia, 1, 1, 6, {})), 0);
  // The first capture used up the investigation, so a repeat can't draw our figures out again.
  EXPECT_TRUE(SentOf(0x3A).empty());
}

TEST_F(SpiesTest, AnInvestigationIsAnsweredAndAConfessionIsTakenOnlyAfterACapture) {
  // A confession nobody captured is forged.
  testworld::NationReport confession = Report(kBorell, 0, 0);
  // Encoded once and processed twice: the same bytes are refused here and taken after the capture.
  const Bytes confessed = testworld::EncodeNationReport(kBorell, 1, 0, 0, testworld::EncodeNationReportBlock(confession));
  EXPECT_EQ(Process(confessed), 0);
  EXPECT_EQ(m_log.Count("no action of ours awaits"), 1);

  // Borell's spy, much weaker than us, is captured sooner or later.
  plat::Srand(5);
  // Set high against the spy's rating of 0 so that a capture comes within the 50 tries.
  m_nation.SetDiplomacyPoints(100000);
  bool caught = false;
  // Stops at the first capture, so exactly one confession is due afterwards.
  for (int i = 0; i < 50 && !caught; ++i) {
    ASSERT_EQ(Process(testworld::EncodeNationSpied(kBorell, 1, 0)), 0);
    const std::vector<Bytes> sent = Sent();
    const auto answer = testworld::ReadNationReport(sent.back());
    ASSERT_TRUE(answer);
    EXPECT_EQ(answer->flag, 1);
    EXPECT_EQ(answer->to, kBorell);
    // Levels 4 and up are captures; below 4 the spy gets away with a report.
    if (answer->level >= 4) {
      caught = true;
      // A captured spy brings home no figures, so the block is empty.
      EXPECT_EQ(answer->length, 0u);
      ASSERT_EQ(sent.size(), 2u);  // the capture announced to the contacts first
      const auto mail = testworld::ReadPlayerMessage(sent[0]);
      ASSERT_TRUE(mail);
      EXPECT_EQ(mail->text, "Spy sent by Borell has been captured by .");
    }
  }
  // If no try led to a capture, the confession below would rightly be refused and the test would
  // mislead.
  ASSERT_TRUE(caught);
  EXPECT_EQ(Process(confessed), 0);
  EXPECT_EQ(Record("Borell")->m_reportText.Text(),
            "Their spy was captured and reveals statistics in year " + std::to_string(Year()) + ".");
  EXPECT_EQ(m_screen.Ticker().Lines().back().text, "Captured spy supplies information on Borell");
}

TEST_F(SpiesTest, ALevelZeroReportBlockIsTheFiguresAlone) {
  ASSERT_EQ(m_link.SendNationReport(1, kArvenia, 1, 0), 0);
  const auto report = testworld::ReadNationReport(Sent().at(0));
  ASSERT_TRUE(report);
  // Twelve figures of 4 bytes each. Even the counts of the lists are absent at level 0.
  EXPECT_EQ(report->length, 48u);
  // Position 6 of the figures is the year.
  EXPECT_EQ(report->figures[6], Year());
}

TEST_F(SpiesTest, EqualRatingsLetHalfTheSpiesEscape) {
  plat::Srand(21);
  m_nation.SetDiplomacyPoints(0);
  // Read after the points are set, so that spy and defender are compared at the same rating.
  const int rating = m_nation.GetStatistic(CStatisticSource::STAT_DIPLOMACY_RATING);
  int escaped = 0;
  const int runs = 2000;
  for (int i = 0; i < runs; ++i) {
    ASSERT_EQ(Process(testworld::EncodeNationSpied(kBorell, 1, rating)), 0);
    const auto answer = testworld::ReadNationReport(Sent().back());
    ASSERT_TRUE(answer);
    escaped += answer->level < 4;
  }
  // For a fair half over 2000 runs the standard deviation is about 0.011, so 0.05 allows more than
  // four of them. Between 900 and 1100 escapes pass.
  EXPECT_NEAR(escaped / double(runs), 0.5, 0.05);
}

// ---- Names, the chooser and chat ----

TEST_F(SpiesTest, NationNamesComeFromTheContacts) {
  EXPECT_EQ(m_link.GetNationName(kBorell).Text(), "Borell");
  // Number 3 belongs to no contact, and -1 is no nation at all. The two get different names.
  EXPECT_EQ(m_link.GetNationName(3).Text(), "Outlander");
  EXPECT_EQ(m_link.GetNationName(-1).Text(), "Unknown");
}

TEST_F(SpiesTest, TheChooserSpiesOnEachNationItPaysForAndResumes) {
  // Enough for two spies at 1000 each. The 500 left over can't pay for a third, though the
  // diplomacy points could.
  SetPoints(2500, 500);
  m_link.OpenNationChooser(-1);
  EXPECT_TRUE(m_nation.IsSimulationSuspended());
  // Arvenia is listed twice on purpose. The error for the third entry shows that a repeated nation
  // is tried again and not merged with the first.
  NationsResult answer{NationsResult::ACTION_SPY, {kArvenia, kBorell, kArvenia}};
  m_screen.Answer(NT_NATIONS, answer);
  EXPECT_EQ(Sent().size(), 2u);  // the third could not be paid
  EXPECT_EQ(m_screen.Errors().back(), "Not enough resource points to pay spy.");
  // The simulation must resume even though one of the spies could not be paid.
  EXPECT_FALSE(m_nation.IsSimulationSuspended());
  EXPECT_EQ(m_screen.Closed().back(), NT_NATIONS);

  // An empty answer only resumes and closes.
  m_link.OpenNationChooser(-1);
  NationsResult empty{NationsResult::ACTION_SPY, {}};
  m_screen.Answer(NT_NATIONS, empty);
  // The queue was emptied by the check above, so any message here would come from the empty
  // answer.
  EXPECT_TRUE(Sent().empty());
  EXPECT_FALSE(m_nation.IsSimulationSuspended());
}

TEST_F(SpiesTest, ChatCommandsFollowTheirSettings) {
  dmtest::ProfileFolder folder;
  // The folder has to exist first, because opening the file for writing doesn't create it.
  std::filesystem::create_directories(folder.Path() / "Belvo");
  {
    // The surrounding braces close the stream, so the settings are on disk before a command is
    // run.
    std::ofstream ini(folder.Path() / "Belvo" / "Driftmantle.ini");
    ini << "[ChatCommands]\nAddResourcePoints=::Gold\nAddFood=\n";
  }
  struct Case {
    const char* text;
    int answer, resources, diplomacy;
  };
  SetPoints(0, 0);
  // The cases run in order on one nation, so each row gives the totals reached so far. ::Quendral
  // brings diplomacy to 1000, and ::Dux then sets it outright: text that isn't a number gives 0, a
  // number too large stops at INT_MAX, and negative numbers are kept.
  const Case cases[] = {
      {"::Tovek", 0, 0, 0},           // renamed away
      {"::Gold", 1, 10000, 0},        // its new word
      {"::Plimsoret", 0, 10000, 0},   // turned off
      {"::Quendral", 1, 10000, 1000},
      {"::Quendral ", 0, 10000, 1000},  // whole words only
      {"::Dux:abc", 1, 10000, 0},
      {"::Dux:99999999999999", 1, 10000, INT_MAX},
      {"::Dux:-12", 1, 10000, -12},
      {"::Vay:Gold", 1, 10000, -12},  // no such resource: still a command
      {"hello", 0, 10000, -12},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.text);
    // An answer of 1 means the text was a command, even if it changed nothing. An answer of 0
    // leaves it as ordinary chat.
    EXPECT_EQ(m_link.RunChatCommand(c.text), c.answer);
    EXPECT_EQ(Points(), c.resources);
    EXPECT_EQ(m_nation.GetStatistic(CStatisticSource::STAT_DIPLOMACY_POINTS), c.diplomacy);
  }
  // Read after the table has run, so only the next command can account for the difference.
  const int iron = m_nation.GetResourceStock(1);
  EXPECT_EQ(m_link.RunChatCommand("::Vay:Iron"), 1);
  EXPECT_EQ(m_nation.GetResourceStock(1), iron + 100000);
  // Command words must not turn up in the log, whether they were carried out or not.
  EXPECT_EQ(m_log.Count("::"), 0);
}

}  // namespace
