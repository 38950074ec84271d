// The per-cell cycle's rules one at a time: morale, the population's limits, deposits, the
// settlement class and the news of notable cells.
#include <gtest/gtest.h>

#include "SimulationTestWorld.h"
#include "model/CCellEventKind.h"
#include "model/ModelEventRecords.h"

namespace nation_test {
namespace {

using S = CStatisticSource;

std::vector<std::string> NewsTexts(const RecordingTrendMonitor& monitor) {
  std::vector<std::string> texts;
  for (auto [code, value] : monitor.events) {
    if (code == CTrendMonitor::EV_CELL_NEWS) texts.push_back(reinterpret_cast<CCellNewsRecord*>(value)->text);
  }
  return texts;
}

NationSpec Nation() {
  NationSpec nation;
  nation.statistics = {1000, 10000, 0, 0, 0, 0, 100, 0};
  nation.sciences = {{2, 51, 0}};
  return nation;
}

// 10 people without healers and no starvation: crowding leaves 128, the missing healing takes
// 64, so morale is 64 whatever it was.
TEST_F(SimulationTest, MoraleComesFromCrowdingAndHealingNotFromLastCycle) {
  std::vector<CellSpec> cells;
  for (int before : {1, 128, 255}) {
    cells.push_back(CellAt(static_cast<int>(cells.size()) * 2, 0, {10, 0, 0, 0, 0, 0}));
    cells.back().morale = before;
  }
  StartSimulation(cells, Nation());
  m_nation.RunCycle();
  for (int x : {0, 2, 4}) EXPECT_EQ(Cell(x, 0).m_morale, 64) << "cell " << x;
}

// 12 miners share three deposits equally (4 each) in a cell of 16 with 4 healers (morale 160,
// 1.25 x the base): Wood 2.0 x 4 x 1.25 = 10 of 100; Iron 0.5 x 4 x 1.25 = 2.5 takes its last
// 2 units and leaves the list; Gold, moved into its place, is still mined: 0.25 x 4 x 1.25 =
// 1.25, whole 1. The 4 miners the used-up Iron had go back to scrap: 2 x 4 x 1.25 = 10.
TEST_F(SimulationTest, ADepositUsedUpInTheMiddleOfTheListLeavesTheNextOneMined) {
  CellSpec cell = CellAt(0, 0, {0, 12, 0, 0, 4, 0});
  cell.deposits = {{1, 100, 4}, {2, 2, 4}, {3, 50, 4}};
  StartSimulation({cell}, Nation());
  m_nation.RunCycle();
  CCell& home = Cell(0, 0);
  EXPECT_EQ(home.m_morale, 160);
  EXPECT_EQ(home.DepositCount(), 2);
  EXPECT_EQ(Deposit(home, 1), 90);
  EXPECT_EQ(Deposit(home, 2), -1);
  EXPECT_EQ(Deposit(home, 3), 49);
  EXPECT_EQ(home.m_scrapMined, 10);
  EXPECT_EQ(home.m_idle[CCell::MINER], 4);
  EXPECT_EQ(m_nation.GetResourceStock(1), 10);
  EXPECT_EQ(m_nation.GetResourceStock(2), 2);
  EXPECT_EQ(m_nation.GetResourceStock(3), 1);
  ASSERT_TRUE(HasCode(CTrendMonitor::EV_RESOURCE_USED_UP));
  for (auto [code, value] : m_monitor.events) {
    if (code != CTrendMonitor::EV_RESOURCE_USED_UP) continue;
    auto* record = reinterpret_cast<CResourceEventRecord*>(value);
    EXPECT_EQ(record->resource->m_id, 2);
    ASSERT_NE(record->cell, nullptr);
    EXPECT_EQ(record->cell->Format().str(), "[0,0,0,0]");
  }
  EXPECT_FALSE(RandomNationEventHappened());
}

TEST_F(SimulationTest, ACellFallingOneClassKeepsItWhileNearTheLimit) {
  struct Case {
    int people;
    std::uint32_t before, after;
    const char* news;  // null: the class stays
  };
  const Case cases[] = {
      {145, CCell::CITY, CCell::TOWN, nullptr},  // 5 below 150
      {140, CCell::CITY, CCell::TOWN, "Cell [0,0,0,0] becomes a Town."},
      {95, CCell::TOWN, CCell::VILLAGE, nullptr},
      {49, CCell::VILLAGE, 0, "Cell [0,0,0,0] becomes a Settlement."},  // no class at once
      {120, CCell::CAPITAL, CCell::TOWN, "Cell [0,0,0,0] becomes a Town."},  // two classes
      {200, CCell::CITY, CCell::CAPITAL, "Cell [0,0,0,0] becomes a Capital."},
  };
  StartSimulation({CellAt(0, 0)}, Nation());
  const CCellAddress address(0, 0);
  for (const Case& c : cases) {
    CCell cell;
    cell.m_total = static_cast<std::int16_t>(c.people);
    cell.m_flags = c.before | CCell::NOTABLE_FARMING;
    m_monitor.Clear();
    EXPECT_EQ(m_nation.ChangeSettlementClass(address, cell, c.after), c.news != nullptr) << c.people;
    EXPECT_EQ(cell.m_flags, (c.news ? c.after : c.before) | CCell::NOTABLE_FARMING);
    if (!c.news) continue;
    ASSERT_EQ(m_monitor.events.size(), 1u);
    auto* record = reinterpret_cast<CCellNewsRecord*>(m_monitor.events[0].second);
    EXPECT_STREQ(record->text, c.news);
    EXPECT_EQ(record->oldFlags, c.before | CCell::NOTABLE_FARMING);
    EXPECT_EQ(record->newFlags, c.after | CCell::NOTABLE_FARMING);
  }
}

TEST_F(SimulationTest, ANamedCellIsCalledByItsName) {
  StartSimulation({CellAt(0, 0, {10, 0, 0, 0, 0, 0}, "Home")}, Nation());
  CCell& home = Cell(0, 0);
  home.m_total = 60;
  EXPECT_TRUE(m_nation.ChangeSettlementClass(CCellAddress(0, 0), home, CCell::VILLAGE));
  EXPECT_EQ(NewsTexts(m_monitor), std::vector<std::string>{"Home becomes a Village."});
  EXPECT_EQ(m_nation.FormatNotableText(CCellAddress(0, 0), CCell::NOTABLE_MINING,
                                       CCell::NAMED | CCell::NOTABLE_FARMING | CCell::NOTABLE_SCIENCE).str(),
            "Home becomes an important\rcenter for farming, science, but is no longer\rimportant for mining");
}

// However full its growth, a cell of 255 stays at 255, a Capital.
TEST_F(SimulationTest, ACellNeverGrowsBeyond255) {
  StartSimulation({CellAt(0, 0, {255, 0, 0, 0, 0, 0})}, Nation());
  Cell(0, 0).m_growth = 32000;
  m_nation.RunCycle();
  EXPECT_EQ(Cell(0, 0).m_total, 255);
  EXPECT_EQ(Cell(0, 0).m_flags & CCell::SETTLEMENT_CLASS_MASK, CCell::CAPITAL);
}

// 255 farmers at a yield of 200: crowding and no healers leave morale 23, and the food would be
// 255 x 4 x 200 x 23/128 = 36,656, beyond a cell's 16-bit figure: it stops at 32,767.
TEST_F(SimulationTest, ACellsFoodStopsAtItsLargestFigure) {
  Economy economy;
  economy.initialYield = 2000000;
  economy.minimumYield = 2000000;
  StartSimulation({CellAt(0, 0, {255, 0, 0, 0, 0, 0})}, Nation(), economy);
  m_nation.RunCycle();
  EXPECT_EQ(Cell(0, 0).m_morale, 23);
  EXPECT_EQ(Cell(0, 0).m_foodProduced, 32767);
  EXPECT_EQ(Stat(S::STAT_FOOD_GROWN), 32767);
}

TEST_F(SimulationTest, AnEmptyCellKeepsItsRecordLosesItsClassAndItsEvents) {
  CellSpec empty = CellAt(0, 0);
  StartSimulation({empty}, Nation());
  CCell& cell = Cell(0, 0);
  cell.m_flags |= CCell::VILLAGE;
  cell.m_morale = 90;
  const CCellEventKind* festival = CCellEventKind::Get(CCellEventKind::FESTIVAL);
  cell.AddEvent(festival->CreateInstance(), festival->FlagBit());
  m_nation.RunCycle();
  EXPECT_EQ(m_nation.GetCellAt(0, 0), &cell);
  EXPECT_EQ(cell.m_morale, 0);
  EXPECT_EQ(cell.m_flags & CCell::SETTLEMENT_CLASS_MASK, 0u);
  EXPECT_EQ(cell.EventCount(), 0);
  EXPECT_EQ(cell.m_flags & CCell::FESTIVAL, 0u);
  EXPECT_EQ(Stat(S::STAT_AVERAGE_MORALE), 128);  // no populated cell
}

// A (0,0) of 8 farmers grows food; B (1,0) of 8 miners none, so A is notable for farming from
// the first cycles on. When A's people stop working, the news says so, but not in the first 10
// cycles, and not in the cycle in which the count of stored cells changed (C of 8 idle people
// arrives). Protection, (8 + 2) / 5 = 2 everywhere, marks no cell.
TEST_F(SimulationTest, NotableNewsWaitsFor10CyclesAndForASettledStore) {
  StartSimulation({CellAt(0, 0, {8, 0, 0, 0, 0, 0}), CellAt(1, 0, {0, 8, 0, 0, 0, 0})}, Nation());
  for (int i = 0; i < 11; ++i) m_nation.RunCycle();
  EXPECT_TRUE(NewsTexts(m_monitor).empty());
  EXPECT_TRUE(Cell(0, 0).m_flags & CCell::NOTABLE_FARMING);

  std::fill(std::begin(Cell(0, 0).m_shares), std::end(Cell(0, 0).m_shares), 0.0f);
  CellSpec idle = CellAt(2, 0);
  idle.unassigned = 8;
  ASSERT_EQ(ApplyCells(CellRequest({idle})), 0);
  m_nation.RunCycle();
  EXPECT_TRUE(NewsTexts(m_monitor).empty());
  m_nation.RunCycle();
  EXPECT_EQ(Cell(0, 0).m_unassigned, 8);
  EXPECT_EQ(NewsTexts(m_monitor), std::vector<std::string>{"Cell [0,0,0,0] is no longer\rimportant for farming"});
}

}  // namespace
}  // namespace nation_test
