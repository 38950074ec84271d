// The random nation event: resource units found or lost, and the rich and poor events of
// resource points and food.
#include <gtest/gtest.h>

#include "NationTestWorld.h"
#include "model/CResourceDef.h"
#include "model/ModelEventRecords.h"
#include "platform/sys/Random.h"

namespace nation_test {
namespace {

using S = CStatisticSource;

class RandomEventsTest : public NationTest {
 protected:
  void SetUp() override {
    StartNation(CellAt(0, 0, {10, 0, 0, 0, 0, 0}));
    plat::Srand(4242);
  }
  // A nation of `people` in `cells` cells, as the last cycle left it.
  void Nation(int people, int cells, int points, int food, int cycles) {
    m_nation.m_totalPopulation = people;
    m_nation.m_storedCellCount = cells;
    m_nation.SetStatistic(S::STAT_RESOURCE_POINTS, points);
    m_nation.SetStatistic(S::STAT_FOOD_RESERVE, food);
    m_nation.SetStatistic(S::STAT_CYCLES, cycles);
  }
  // Draws the kind `times` times; answers how often it posted `code`.
  int Draw(int kind, int times, int code) {
    m_monitor.Clear();
    for (int i = 0; i < times; ++i) m_nation.RunRandomNationEvent(kind);
    int found = 0;
    for (int posted : m_monitor.Codes()) found += posted == code;
    return found;
  }
};

// 1,000 people: the rich limit is 300,000 and the poor one 30,000.
TEST_F(RandomEventsTest, ANationBetweenItsLimitsNeverGetsABalanceEvent) {
  Nation(1000, 10, 200000, 200000, 5000);
  EXPECT_EQ(Draw(4, 3000, CTrendMonitor::EV_POINTS_WINDFALL) + Draw(4, 3000, CTrendMonitor::EV_POINTS_LOST), 0);
  EXPECT_EQ(Draw(5, 3000, CTrendMonitor::EV_FOOD_WINDFALL) + Draw(5, 3000, CTrendMonitor::EV_FOOD_LOST), 0);
}

// Average population 1,000 / 7 = 142, so A = 2 and a windfall comes when the draw passes
// 1 - 0.01 x 3 = 0.97; it brings (30,000 - 20,000) / 5 = 2,000 points.
TEST_F(RandomEventsTest, APoorNationGetsAWindfallOfAFifthOfItsShortfall) {
  Nation(1000, 7, 20000, 200000, 0);
  int windfalls = 0;
  for (int i = 0; i < 3000; ++i) {
    m_nation.SetStatistic(S::STAT_RESOURCE_POINTS, 20000);
    const int code = m_nation.RunRandomNationEvent(4);
    if (code == 0) continue;
    ASSERT_EQ(code, CTrendMonitor::EV_POINTS_WINDFALL);
    EXPECT_EQ(m_nation.GetStatistic(S::STAT_RESOURCE_POINTS), 22000);
    ++windfalls;
  }
  EXPECT_GT(windfalls, 45);  // 3 % of 3,000 is 90
  EXPECT_LT(windfalls, 150);
  EXPECT_EQ(m_monitor.events.back(), (std::pair<int, std::intptr_t>{CTrendMonitor::EV_POINTS_WINDFALL, 2000}));
}

// 100 people, food 40,000 against a rich limit of 30,000: a loss of (40,000 - 30,000) / 10,
// but only after 900 cycles.
TEST_F(RandomEventsTest, ARichNationLosesATenthOfItsSurplusOnlyAfter900Cycles) {
  Nation(100, 1, 20000, 40000, 899);
  EXPECT_EQ(Draw(5, 3000, CTrendMonitor::EV_FOOD_LOST), 0);
  m_nation.SetStatistic(S::STAT_CYCLES, 900);
  int code = 0;
  for (int i = 0; i < 5000 && code == 0; ++i) code = m_nation.RunRandomNationEvent(5);
  EXPECT_EQ(code, CTrendMonitor::EV_FOOD_LOST);
  EXPECT_EQ(m_nation.GetStatistic(S::STAT_FOOD_RESERVE), 39000);
}

TEST_F(RandomEventsTest, ResourcesAreLostOnlyAfter900CyclesButFoundAnyTime) {
  m_nation.AddResourceStock(m_rules.GetResource(1), 5000);
  Nation(10, 1, 20000, 20000, 899);
  EXPECT_EQ(Draw(3, 20000, CTrendMonitor::EV_RESOURCES_LOST), 0);
  EXPECT_GT(Draw(3, 20000, CTrendMonitor::EV_RESOURCES_WINDFALL), 0);
  for (auto [code, value] : m_monitor.events) {
    auto* record = reinterpret_cast<CResourceAmountRecord*>(value);
    EXPECT_EQ(record->resource, m_rules.GetResource(1));  // the only resource held
    EXPECT_GE(record->amount, 50);                        // at least a hundredth of 5,000
  }
  m_nation.SetStatistic(S::STAT_CYCLES, 900);
  EXPECT_GT(Draw(3, 20000, CTrendMonitor::EV_RESOURCES_LOST), 0);
}

// No cells, or cells without people: there is nothing to measure the limits by.
TEST_F(RandomEventsTest, ANationWithoutCellsOrPeopleGetsNoEvent) {
  Nation(0, 0, -1000, -1000, 5000);
  EXPECT_TRUE(Draw(4, 3000, 0) == 0 && m_monitor.events.empty());
  Nation(0, 1, -1000, -1000, 5000);
  for (int kind : {4, 5}) {
    Draw(kind, 3000, 0);
    EXPECT_TRUE(m_monitor.events.empty());
  }
  EXPECT_EQ(m_nation.GetStatistic(S::STAT_RESOURCE_POINTS), -1000);
}

}  // namespace
}  // namespace nation_test
