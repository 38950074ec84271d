// The nation's balances, the building of items, the losses and the sharing of producers.
#include <gtest/gtest.h>

#include <climits>

#include "NationTestWorld.h"
#include "model/CResourceDef.h"
#include "model/CStockRecord.h"
#include "platform/sys/Random.h"

namespace nation_test {
namespace {

using S = CStatisticSource;

// The Statue (item 5) sent again with its cost in resource points, its diplomacy cost and the
// resources it needs (id, units).
Bytes Statue(int cost, int diplomacy, const std::vector<std::pair<int, int>>& resources) {
  Bytes b = RulesWorld::Table(0x28, 1);
  b.U8(5).Text8("Statue").Text8("").BE16(cost).BE16(diplomacy).U8(0).Text8("");
  b.Counted({}).Counted({}).Pairs({}).U8(0);
  b.U8(static_cast<int>(resources.size()));
  for (auto [id, units] : resources) b.U8(id).BE16(units);
  return b.U8(0).Text8("");
}

class BalancesTest : public NationTest {
 protected:
  void SetUp() override { StartNation(CellAt(0, 0, {1, 1, 4, 0, 0, 0})); }  // RP 200, food 100
  int Stat(int id) { return m_nation.GetStatistic(id); }
  CItemDef* Item(int id) { return m_rules.GetItem(id); }
};

TEST_F(BalancesTest, BalancesMoveAsAskedAndStopAtThe32BitEnds) {
  m_nation.SetDiplomacyPoints(0);
  m_nation.AddDiplomacyPoints(10);
  EXPECT_EQ(m_nation.TrySpendDiplomacyPoints(4), 1);
  EXPECT_EQ(m_nation.TrySpendDiplomacyPoints(7), 0);
  EXPECT_EQ(Stat(S::STAT_DIPLOMACY_POINTS), 6);
  EXPECT_EQ(Stat(S::STAT_DIPLOMACY_RATING), 10);  // spending leaves the rating

  EXPECT_EQ(m_nation.TrySpendResourcePoints(201), 0);
  EXPECT_EQ(m_nation.TrySpendResourcePoints(200), 1);
  m_nation.SubtractResourcePoints(50);
  EXPECT_EQ(Stat(S::STAT_RESOURCE_POINTS), -50);
  m_nation.SubtractFood(150);
  EXPECT_EQ(Stat(S::STAT_FOOD_RESERVE), -50);

  m_nation.AddResourcePoints(INT_MAX);
  m_nation.AddResourcePoints(INT_MAX);
  EXPECT_EQ(Stat(S::STAT_RESOURCE_POINTS), INT_MAX);
  m_nation.AddFood(INT_MIN);
  m_nation.SubtractFood(INT_MAX);
  EXPECT_EQ(Stat(S::STAT_FOOD_RESERVE), INT_MIN);
}

// Five ploughs (30 points each) wanted for the cell, 2 in the treasury and 59 points: the
// treasury's 2 go first, one more is paid for, and the fourth finds the points short.
TEST_F(BalancesTest, BuildingTakesTheTreasurysUnitsFirstAndStopsAtTheFirstShortfall) {
  m_nation.SetStatistic(S::STAT_RESOURCE_POINTS, 59);
  m_nation.AddItemStock(Item(1), 2);
  CCell* cell = m_nation.GetCellAt(0, 0);
  EXPECT_EQ(m_nation.BuildItems(cell, Item(1), 5), 3);
  EXPECT_EQ(cell->FindItem(1), 3);
  EXPECT_EQ(m_nation.GetItemStock(1), 0);
  EXPECT_EQ(Stat(S::STAT_RESOURCE_POINTS), 29);
  EXPECT_TRUE(m_nation.m_ownedItems.testBit(1));
  EXPECT_EQ(m_screen.status, (std::vector<std::pair<std::string, bool>>{
                                 {"You don't have enough resource points to build a Plough", true}}));

  m_nation.SetStatistic(S::STAT_RESOURCE_POINTS, 30);
  EXPECT_EQ(m_nation.BuildItems(nullptr, Item(1), 1), 1);  // no cell: into the treasury
  EXPECT_EQ(m_nation.GetItemStock(1), 1);

  EXPECT_EQ(m_nation.BuildItems(cell, Item(1), 0), 0);
  EXPECT_EQ(m_nation.BuildItems(cell, Item(1), -3), 0);
  EXPECT_EQ(m_nation.BuildItems(cell, nullptr, 2), 0);
  EXPECT_EQ(m_nation.GetItemStock(1), 1);
  EXPECT_EQ(m_screen.status.size(), 1u);
}

TEST_F(BalancesTest, TheFirstCostThatCannotBePaidIsNamed) {
  struct Case {
    int cost, diplomacy;
    std::vector<std::pair<int, int>> resources;
    const char* reason;
  };
  // Lists of resources are kept when a table sent again has none, so the cases go in this order.
  const Case cases[] = {
      {300, 0, {}, "You don't have enough resource points to build a Statue"},
      {10, 4, {}, "You don't have enough diplomacy points to build a Statue"},
      {10, 0, {{1, 5}}, "You need 5 units of Wood to build a Statue"},
      {10, 0, {{9, 5}}, "You don't have enough resources to build a Statue"},
  };
  m_nation.SetDiplomacyPoints(3);
  m_nation.AddResourceStock(m_rules.GetResource(1), 4);
  for (const Case& c : cases) {
    SendTable(Statue(c.cost, c.diplomacy, c.resources));
    m_screen.status.clear();
    EXPECT_EQ(m_nation.CanBuildItem(Item(5)), 0) << c.reason;
    ASSERT_EQ(m_screen.status.size(), 1u);
    EXPECT_EQ(m_screen.status[0].first, c.reason);
  }

  SendTable(Statue(10, 3, {{1, 4}}));
  m_screen.status.clear();
  EXPECT_EQ(m_nation.CanBuildItem(Item(5)), 1);
  EXPECT_TRUE(m_screen.status.empty());
  m_nation.PayItemCost(Item(5));
  EXPECT_EQ(Stat(S::STAT_RESOURCE_POINTS), 190);
  EXPECT_EQ(Stat(S::STAT_DIPLOMACY_POINTS), 0);
  EXPECT_EQ(m_nation.GetResourceStock(1), 0);
}

TEST_F(BalancesTest, ASaboteurTakesATenthAndSaysHowMuch) {
  m_nation.SetStatistic(S::STAT_FOOD_RESERVE, 9);
  EXPECT_EQ(m_nation.LoseFood(), 0);
  EXPECT_EQ(Stat(S::STAT_FOOD_RESERVE), 9);
  EXPECT_EQ(m_nation.LoseResourcePoints(), 1);
  EXPECT_EQ(Stat(S::STAT_RESOURCE_POINTS), 180);
  // A debt is no wealth to destroy: it stays as it is, and nothing is said to be lost.
  m_nation.SetStatistic(S::STAT_RESOURCE_POINTS, -1000);
  EXPECT_EQ(m_nation.LoseResourcePoints(), 0);
  EXPECT_EQ(Stat(S::STAT_RESOURCE_POINTS), -1000);
  EXPECT_EQ(m_monitor.events, (std::vector<std::pair<int, std::intptr_t>>{{CTrendMonitor::EV_FOOD_LOST, 0},
                                                                         {CTrendMonitor::EV_POINTS_LOST, 20},
                                                                         {CTrendMonitor::EV_POINTS_LOST, 0}}));
  EXPECT_EQ(m_nation.GetSuspendCount(), 0);
}

TEST_F(BalancesTest, ALostBattleTakesRandomPartsButNeverMore) {
  plat::Srand(99);
  m_nation.AddItemStock(Item(1), 40);
  m_nation.AddResourceStock(m_rules.GetResource(1), 500);
  CCell* cell = m_nation.GetCellAt(0, 0);
  m_nation.LootTreasury(0.0, cell);
  EXPECT_EQ(Stat(S::STAT_FOOD_RESERVE), 100);
  EXPECT_EQ(Stat(S::STAT_RESOURCE_POINTS), 200);
  EXPECT_EQ(m_nation.GetItemStock(1), 40);
  EXPECT_EQ(m_nation.GetResourceStock(1), 500);

  // Without a cell to leave them in, the items stay in the treasury.
  m_nation.LootTreasury(1.0, nullptr);
  EXPECT_EQ(m_nation.GetItemStock(1), 40);
  EXPECT_LE(Stat(S::STAT_FOOD_RESERVE), 100);
  EXPECT_LE(Stat(S::STAT_RESOURCE_POINTS), 200);
  EXPECT_LE(m_nation.GetResourceStock(1), 500);

  for (int i = 0; i < 20; ++i) m_nation.LootTreasury(1.0, cell);
  EXPECT_LT(m_nation.GetItemStock(1), 40);
  EXPECT_EQ(m_nation.GetItemStock(1) + cell->FindItem(1), 40);
  EXPECT_GE(m_nation.GetResourceStock(1), 0);
  EXPECT_EQ(m_nation.GetSuspendCount(), 0);
}

TEST_F(BalancesTest, ProducersAreSharedOverAsManyEntriesAsBothListsHold) {
  CStockEntry wood, iron;
  RWOrdered entries;
  entries.append(&wood);
  entries.append(&iron);
  // 4 producers: the second entry's 3 is cut to 1; the third count has no entry.
  EXPECT_EQ(m_nation.DistributeCounts(&entries, 5, {3, 3, 9}), 0);
  EXPECT_EQ(wood.m_workers, 3);
  EXPECT_EQ(iron.m_workers, 1);
  EXPECT_FLOAT_EQ(iron.m_share, 0.25f);
  // One count for two entries: the second keeps what it had; 3 producers stay unassigned.
  EXPECT_EQ(m_nation.DistributeCounts(&entries, 2, {1}), 1);
  EXPECT_EQ(wood.m_workers, 1);
  EXPECT_EQ(iron.m_workers, 1);
  EXPECT_EQ(m_nation.GetUnassignedCount(CCell::PRODUCER), 3);
  EXPECT_EQ(m_nation.DistributeCounts(nullptr, 2, {1, 1}), 0);
}

TEST_F(BalancesTest, TheResourcesPageListsScrapThenEveryResourceHeld) {
  m_nation.m_scrapStock = 7;
  m_nation.m_lastCycle[CNationData::LAST_SCRAP_PRODUCED] = 5;
  m_nation.m_scrapConsumed = 4;
  m_nation.AddResourceStock(m_rules.GetResource(1), 12);
  m_nation.m_resourcesConverted[0] = 2;
  RWOrdered rows;
  m_nation.BuildScrapAndResourceRows(rows);
  std::vector<std::vector<std::string>> texts;
  for (RWCollectable* row : rows) {
    auto* list = static_cast<COwningList*>(row);
    texts.emplace_back();
    for (RWCollectable* text : *list) texts.back().push_back(static_cast<CCollectableString*>(text)->Text().str());
    list->clearAndDestroy();
    delete list;
  }
  // No yield before the first cycle: the scrap's points are 0. Wood: 2 converted x 3 points.
  EXPECT_EQ(texts, (std::vector<std::vector<std::string>>{{"Scrap", "7", "5", "4", "0"},
                                                          {"Wood", "12", "12", "2", "6"}}));
}

}  // namespace
}  // namespace nation_test
