// Whole simulation cycles of small nations, checked against figures worked out by hand from the
// cycle's rules (the working is in the comments), and the tick's handling of the screen,
// suspension and missing start-up data.
#include <gtest/gtest.h>

#include <algorithm>
#include <atomic>
#include <thread>

#include "SimulationTestWorld.h"
#include "model/CResourceDef.h"
#include "model/CScienceDef.h"

namespace nation_test {
namespace {

using S = CStatisticSource;

// One Plains cell (food 4, scrap 2, settling 10) of 8 people: 2 farmers, 2 miners, 2 producers,
// a scientist and a healer, every share a power of two so the re-split is exact. Wood (2 units
// per miner, conversion cost 1, 3 points a unit) lies 100 deep under it, worked by both miners.
// Food 1,000, resource points 10,000, 100 cycles played; Mining (science 2) at level 51, so
// a = 0.2 and b = 0.8; the scientist researches Mining; all Wood goes to the producers.
class OneCellNation : public SimulationTest {
 protected:
  void SetUp() override {
    CellSpec home = CellAt(0, 0, {2, 2, 2, 1, 1, 0});
    home.deposits = {{1, 100, 2}};
    NationSpec nation;
    nation.statistics = {1000, 10000, 0, 0, 0, 0, 100, 0};
    nation.sciences = {{2, 51, 1}};
    nation.resources = {{1, 100, 50}};
    StartSimulation({home}, nation);
  }
};

// Every cycle alike (no deaths: 8 / 10 people is 0, so the death draw counts nothing):
// - morale 128 (8 people do not crowd); healing 1 against a need of 8 x 0.166 = 1.328:
//   (1 - 1.328) / 1.328 x 64 = -15.8, whole -15: morale 113.
// - growth: q = 0, s = 8 - 113 / 128 = 8, s - nearest(8 x 0.2 x 0.1) = 8; births = 8 +
//   nearest(0.2 x (1 - 15/128) x 8 x 247 / 255 = 1.368) = 9: the accumulator (50 at first, half
//   of the threshold 10 x 10) gains 9 - 8 = 1 per cycle and stays below 100: 8 people.
// - food: 2 farmers x 4 x yield 1.0 x 113/128 = 7.06, whole 7; the reserve changes by 7 - 8 = -1.
// - Wood: 2 miners, all on the deposit: 2.0 x 2 x 113/128 = 3.53, whole 3 mined a cycle; the 2
//   producers convert nearest(2 / 1) = 2 units for whole(3 x 2 x 113/128 = 5.3) = 5 points.
// - costs: settling nearest(8 x 10 x 0.1) = 8; wages with 8 x 0.0002 on each: farmers 2,
//   miners 2, producers 2, scientist whole(2.0016) = 2, healer whole(1.5016) = 1: 9;
//   communications ln(8e) = 3.08 x (1 cell x 1.0 + 3 enclosed x 0) = 3: resource points fall
//   by 8 + 9 + 3 - 5 = 15 a cycle.
// - research: the first cycle sets Mining's period to nearest((51/64 + 1) x 60) = 108 cycles
//   and counts 1; each later cycle counts one more.
TEST_F(OneCellNation, ThreeCyclesByHand) {
  struct Expected {
    int population, food, morale, deposit, wood, points, researched, growth, diplomacy;
  };
  const Expected cycles[] = {
      {8, 999, 113, 97, 51, 9985, 1, 51, 10},
      {8, 998, 113, 94, 52, 9970, 2, 52, 10},
      {8, 997, 113, 91, 53, 9955, 3, 53, 10},
  };
  CScienceDef* mining = m_rules.GetScience(2);
  for (const Expected& e : cycles) {
    m_nation.RunCycle();
    SCOPED_TRACE(testing::Message() << "cycle " << Stat(S::STAT_CYCLES) - 100);
    EXPECT_EQ(Stat(S::STAT_POPULATION), e.population);
    EXPECT_EQ(Stat(S::STAT_FOOD_RESERVE), e.food);
    EXPECT_EQ(Stat(S::STAT_AVERAGE_MORALE), e.morale);
    EXPECT_EQ(Cell(0, 0).m_morale, e.morale);
    EXPECT_EQ(Deposit(Cell(0, 0), 1), e.deposit);
    EXPECT_EQ(m_nation.GetResourceStock(1), e.wood);
    EXPECT_EQ(Stat(S::STAT_RESOURCE_POINTS), e.points);
    EXPECT_EQ(mining->m_cyclesCounted, e.researched);
    EXPECT_EQ(mining->m_cyclesNeeded, 108);
    EXPECT_EQ(Cell(0, 0).m_growth, e.growth);
    EXPECT_EQ(Stat(S::STAT_DIPLOMACY_POINTS), e.diplomacy);  // 10 on the first of every five
    EXPECT_EQ(Stat(S::STAT_FOOD_GROWN), 7);
    EXPECT_EQ(Account(CNationData::ACCOUNT_SALARIES), 9);
    EXPECT_EQ(Account(CNationData::ACCOUNT_SETTLEMENT), 8);
    EXPECT_EQ(Account(CNationData::ACCOUNT_COMMUNICATIONS), 3);
    EXPECT_EQ(m_nation.GetAccount(CNationData::ACCOUNT_PRODUCED)->m_income, 5);
    EXPECT_EQ(Stat(S::STAT_POINTS_CONSUMED), 20);
  }
  EXPECT_EQ(Booked(CNationData::ACCOUNT_SETTLEMENT, "Plains"), 8);
  EXPECT_EQ(Booked(CNationData::ACCOUNT_PRODUCED, "Wood"), 5);
  EXPECT_EQ(Booked(CNationData::ACCOUNT_SALARIES, "Scientist"), 2);
  EXPECT_EQ(Stat(S::STAT_CYCLES), 103);
  EXPECT_FALSE(RandomNationEventHappened());
}

// Three cells, in store order: A (0,0) Plains with 2 miners, 2 producers and 12 scientists;
// C (0,1) Ice, empty; B (1,0) Hills (settling 20) with 8 farmers, 4 healers and 4 soldiers.
// No food in store, 10,000 resource points, Mining at 51 (a = 0.2, b = 0.8); the 12
// scientists research Farming (level 0) one cycle before its period of 60 ends. Communications
// cost 1.0 a cell and 0.5 an enclosed cell; producers use 0.5 scrap each for 2 points a unit.
class ThreeCellNation : public SimulationTest {
 protected:
  void SetUp() override {
    CellSpec a = CellAt(0, 0, {0, 2, 2, 12, 0, 0});
    CellSpec c = CellAt(0, 1);
    c.terrain = 3;
    CellSpec b = CellAt(1, 0, {8, 0, 0, 0, 4, 4});
    b.terrain = 2;
    NationSpec nation;
    nation.statistics = {0, 10000, 0, 0, 0, 0, 100, 0};
    nation.sciences = {{1, 0, 12}, {2, 51, 0}};
    Economy economy;
    economy.enclosedComms = 50;
    StartSimulation({a, c, b}, nation, economy);
    CScienceDef* farming = m_rules.GetScience(1);
    farming->m_cyclesNeeded = 60;
    farming->m_cyclesCounted = 59;
  }
};

// Cycle 1 (no hunger yet):
// - A: 16 people, no healer: morale 128 - 64 = 64; growth 50 - 16 + 16 + nearest(0.2 x 0.5 x
//   16 x 239/255 = 1.4996) = 51; no farmers: the reserve loses 16; its 2 idle miners dig scrap
//   whole(2 x 2 x 1.0 x 64/128) = 2; protection (16 + 2) / 5 = 3.
// - C: empty: counted, nothing else.
// - B: 4 healers against a need of 2.656: +32, morale 160; growth 100 - 15 + 20 = 105; food
//   8 x 4 x 160/128 = 40, the reserve gains 40 - 16; protection (16 - 4 + 2) / 5 + 4 = 6.
// - reserve 0 - 16 + 24 = 8; hunger 32 - 8 = 24; average morale (64 + 160) / 2 = 112.
// - the nation: the 2 producers have no resource share, so they burn whole(2 x 0.5) = 1 scrap
//   for 2 points (stock 2 - 1 = 1). Wages with 32 x 0.0002 each: 8 + 2 + 2 + whole(24.08) +
//   whole(6.03) + whole(5.03) = 47. Communications: the cells span 1 x 1, enclosing 2 x 2 - 3
//   = 1 cell: ln(32e) x (3 x 1.0 + 1 x 0.5) = 15.6, whole 15. Settling 16 + 32 = 48.
//   Points: 10,000 - (47 + 15 + 48) + 2 = 9,892. Farming counts its 60th cycle.
// Cycle 2 (starvation nearest(24 x 0.2) = 5: 1 a cell and 2 left over for the first two):
// - A: morale 127 - 64 = 63; growth 51 - (16 + 1 + 1) + 17 = 50; scrap whole(4 x 63/128) = 1.
// - B: morale 127 + 32 = 159; food whole(32 x 159/128 = 39.75) = 39.
// - reserve 8 - 16 + 39 - 16 = 15; scrap 1 + 1 - 1 = 1; points 9,892 - 110 + 2 = 9,784.
// - Farming's period ends: nearest(12 scientists / (sqrt 0 + 20)) = 1 level: Farming 1, which
//   invents the Plough (it needs Farming 1), reported as model event 2.
TEST_F(ThreeCellNation, TwoCyclesByHand) {
  struct Expected {
    int food, moraleA, moraleB, average, scrap, points, farming, counted, growthA, growthB;
  };
  const Expected cycles[] = {
      {8, 64, 160, 112, 1, 9892, 0, 60, 51, 105},
      {15, 63, 159, 111, 1, 9784, 1, 0, 50, 108},
  };
  CScienceDef* farming = m_rules.GetScience(1);
  for (const Expected& e : cycles) {
    m_nation.RunCycle();
    SCOPED_TRACE(testing::Message() << "cycle " << Stat(S::STAT_CYCLES) - 100);
    EXPECT_EQ(Stat(S::STAT_POPULATION), 32);
    EXPECT_EQ(Stat(S::STAT_FOOD_RESERVE), e.food);
    EXPECT_EQ(Cell(0, 0).m_morale, e.moraleA);
    EXPECT_EQ(Cell(1, 0).m_morale, e.moraleB);
    EXPECT_EQ(Cell(0, 1).m_morale, 0);
    EXPECT_EQ(Stat(S::STAT_AVERAGE_MORALE), e.average);
    EXPECT_EQ(Stat(S::STAT_SCRAP_STOCK), e.scrap);
    EXPECT_EQ(Stat(S::STAT_SCRAP_CONSUMED), 1);
    EXPECT_EQ(Stat(S::STAT_RESOURCE_POINTS), e.points);
    EXPECT_EQ(m_nation.GetScienceLevel(1), e.farming);
    EXPECT_EQ(farming->m_cyclesCounted, e.counted);
    EXPECT_EQ(Cell(0, 0).m_growth, e.growthA);
    EXPECT_EQ(Cell(1, 0).m_growth, e.growthB);
    EXPECT_EQ(Account(CNationData::ACCOUNT_SALARIES), 47);
    EXPECT_EQ(Account(CNationData::ACCOUNT_COMMUNICATIONS), 15);
    EXPECT_EQ(Account(CNationData::ACCOUNT_SETTLEMENT), 48);
    EXPECT_EQ(m_nation.GetAccount(CNationData::ACCOUNT_PRODUCED)->m_income, 2);
  }
  EXPECT_EQ(Cell(1, 0).m_foodProduced, 39);
  EXPECT_EQ(Cell(0, 0).m_scrapMined, 1);
  EXPECT_EQ(Cell(0, 0).m_protection, 3);
  EXPECT_EQ(Cell(1, 0).m_protection, 6);
  EXPECT_EQ(Stat(S::STAT_MILITARY_STRENGTH), 9);
  EXPECT_EQ(Booked(CNationData::ACCOUNT_SETTLEMENT, "Hills"), 32);
  EXPECT_EQ(Booked(CNationData::ACCOUNT_SETTLEMENT, "Ice"), -1);  // an empty cell costs nothing
  EXPECT_EQ(m_nation.IsItemKnown(1), 1);
  EXPECT_TRUE(HasCode(CTrendMonitor::EV_ITEM_INVENTED));
  EXPECT_FALSE(RandomNationEventHappened());
}

TEST_F(OneCellNation, TheTickShowsTheClockAndFeedsTheGraphsEveryFifthCycle) {
  m_link.worldClock = 3600;
  for (int i = 0; i < 6; ++i) m_nation.RunCycle();
  ASSERT_EQ(m_screen.clocks.size(), 6u);
  // Age is the nation's year (100 cycles: year 2), year the world's.
  EXPECT_EQ(m_screen.clocks[0], (RecordingGameScreen::Clock{2, 60, false}));
  EXPECT_EQ(m_screen.calls, (std::vector<std::string>{"advance", "economy", "advance", "economy"}));
}

TEST_F(NationTest, WhileStartUpDataAreMissingEveryTickFeedsTheGraphsAndNoCycleRuns) {
  LoadRules();
  for (int i = 0; i < 3; ++i) m_nation.RunCycle();
  EXPECT_EQ(m_screen.clocks.size(), 3u);
  EXPECT_EQ(std::count(m_screen.calls.begin(), m_screen.calls.end(), "advance"), 3);
  EXPECT_EQ(std::count(m_screen.calls.begin(), m_screen.calls.end(), "economy"), 3);
  EXPECT_EQ(m_nation.m_runCycles.load(), 0);
  EXPECT_EQ(m_nation.GetStatistic(S::STAT_CYCLES), 0);
}

TEST_F(OneCellNation, ASuspendedSimulationOnlyShowsTheClockAndRepaintsTheGraphsOnce) {
  m_nation.RunCycle();
  m_screen.calls.clear();
  m_nation.SuspendSimulation();
  for (int i = 0; i < 3; ++i) m_nation.RunCycle();
  EXPECT_EQ(m_screen.clocks.size(), 4u);
  EXPECT_TRUE(m_screen.clocks.back().paused);
  EXPECT_EQ(m_screen.calls, (std::vector<std::string>{"repaint"}));
  EXPECT_EQ(Stat(S::STAT_CYCLES), 101);

  m_nation.ResumeSimulation();
  m_nation.RunCycle();
  EXPECT_EQ(m_screen.calls, (std::vector<std::string>{"repaint", "repaint"}));
  EXPECT_EQ(Stat(S::STAT_CYCLES), 102);
}

// Initial yield 1.5, minimum 0.75, decline 0.0003 after 1,000 cycles: the first cycle sets
// 1.5 - 0.2 x 0.0003 x 1,000 = 1.44 and, being a fifth cycle, takes 0.0003 off; five cycles
// later another.
TEST_F(SimulationTest, TheYieldStartsFromThePlayedCyclesAndDeclinesEveryFifthCycle) {
  NationSpec nation;
  nation.statistics = {1000, 10000, 0, 0, 0, 0, 1000, 0};
  nation.sciences = {{2, 51, 0}};
  StartSimulation({CellAt(0, 0, {2, 2, 2, 1, 1, 0})}, nation, {100, 0, 50, 200, 15000, 7500, 3});
  m_nation.RunCycle();
  EXPECT_NEAR(m_nation.GetYieldFactor(), 1.4397f, 1e-5);
  for (int i = 0; i < 4; ++i) m_nation.RunCycle();
  EXPECT_NEAR(m_nation.GetYieldFactor(), 1.4397f, 1e-5);
  m_nation.RunCycle();
  EXPECT_NEAR(m_nation.GetYieldFactor(), 1.4394f, 1e-5);
}

TEST_F(OneCellNation, ResourcePointsStopAtMinusOneBillion) {
  // The cycle costs 20 and brings 5.
  m_nation.SetStatistic(S::STAT_RESOURCE_POINTS, -999999990);
  m_nation.RunCycle();
  EXPECT_EQ(Stat(S::STAT_RESOURCE_POINTS), -1000000000);
}

// Five producers would convert nearest(5 / 1) = 5 Wood, but only 3 are in store.
TEST_F(SimulationTest, AStockConvertedToItsLastUnitIsReported) {
  NationSpec nation;
  nation.sciences = {{2, 51, 0}};
  nation.resources = {{1, 100, 3}};
  StartSimulation({CellAt(0, 0, {0, 0, 8, 0, 0, 0})}, nation);
  m_nation.RunCycle();
  EXPECT_EQ(m_nation.GetResourceStock(1), 0);
  EXPECT_EQ(m_nation.m_resourcesConverted[0], 3);
  ASSERT_TRUE(HasCode(CTrendMonitor::EV_RESOURCE_USED_UP));
  for (auto [code, value] : m_monitor.events) {
    if (code != CTrendMonitor::EV_RESOURCE_USED_UP) continue;
    auto* record = reinterpret_cast<CResourceEventRecord*>(value);
    EXPECT_EQ(record->resource, m_rules.GetResource(1));
    EXPECT_EQ(record->cell, nullptr);
  }
}

// The faults the cycle avoids: dividing by an empty nation, a cost of zero, no workers.
TEST_F(SimulationTest, EmptyNationsZeroCostsAndNoWorkersDivideByNothing) {
  NationSpec nation;
  nation.statistics = {0, 0, 0, 0, 0, 0, 0, 0};
  nation.sciences = {{2, 51, 0}};
  nation.resources = {{1, 100, 50}};
  StartSimulation({}, nation);
  m_nation.RunCycle();  // no cells: nothing to simulate, nobody to talk to
  EXPECT_EQ(Stat(S::STAT_CYCLES), 1);
  EXPECT_EQ(Account(CNationData::ACCOUNT_COMMUNICATIONS), 0);

  // A cell the map stored before the server counted any (the count of stored cells is 0), and
  // a resource that takes no work to convert.
  CCell* claimed = CCell::CreateDefault();
  claimed->m_terrainType = 1;
  claimed->m_people[CCell::FARMER] = 2;
  claimed->m_people[CCell::PRODUCER] = 2;
  claimed->m_total = 4;
  claimed->RecomputeRatios(CCell::RATIO_PROFESSIONS);
  m_nation.ReplaceCell(CCellAddress(0, 0), claimed);
  Bytes free = RulesWorld::Table(0x26, 1);
  free.U8(1).Text8("Wood").Text8("").U8(2).U8(4).U8(0).U8(3).Pairs({});
  SendTable(free);
  for (int i = 0; i < 3; ++i) m_nation.RunCycle();
  EXPECT_EQ(Stat(S::STAT_CYCLES), 4);
  EXPECT_EQ(Stat(S::STAT_POPULATION), 4);
  EXPECT_EQ(m_nation.GetResourceStock(1), 50);
}

// A cycle running on the tick thread while the user-interface thread suspends the simulation,
// reads figures and resumes: the suspension waits for the running cycle and no cycle runs until
// it is resumed.
TEST_F(OneCellNation, ACycleAndASuspensionOnTwoThreads) {
  std::atomic<bool> stop{false};
  std::thread tick([&] {
    plat::Srand(kSeed);
    while (!stop) m_nation.RunCycle();
  });
  for (int i = 0; i < 200; ++i) {
    m_nation.SuspendSimulation();
    const int cycles = Stat(S::STAT_CYCLES);
    const int population = Stat(S::STAT_POPULATION);
    std::this_thread::yield();
    EXPECT_EQ(Stat(S::STAT_CYCLES), cycles);
    EXPECT_EQ(Stat(S::STAT_POPULATION), population);
    EXPECT_FALSE(m_nation.GetStatisticName(S::STAT_POPULATION).IsEmpty());
    m_nation.ResumeSimulation();
  }
  stop = true;
  tick.join();
  EXPECT_EQ(m_nation.GetSuspendCount(), 0);
}

}  // namespace
}  // namespace nation_test
