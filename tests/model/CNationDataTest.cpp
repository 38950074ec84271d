/*
 * Checks the nation's stored state in CNationData: a budget tree with a fixed set of categories
 * under a root, and tables of item and resource stock addressed by id. The first two tests book
 * amounts into the tree, then clear or reset it and compare the category names in order. The
 * StockTest fixture sizes both tables for ids 1 to 3 before a test runs, because stock can only be
 * kept for ids the tables cover. Its tests then add, take, resize, replace and reset stock,
 * reading the results back through the getters.
 */
#include "model/CNationData.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "model/CItemDef.h"
#include "model/CResourceDef.h"
#include "model/CStockRecord.h"

namespace {

// Returns the keys in the order the entries iterate. The callers compare the whole vector, so a
// category that moved fails them just as a missing one does.
std::vector<std::string> EntryNames(const CBudgetNode& node) {
  std::vector<std::string> names;
  for (const auto& association : node.m_entries.associations()) {
    names.push_back(static_cast<CCollectableString*>(association.key)->Text().str());
  }
  return names;
}

// Bookings with the same account and name share one entry: two incomes of 40 leave a single
// "Scrap" entry holding 80. The side is a bit in m_kind, so Irrigation, booked once as income and
// once as cost, ends with both bits set.
TEST(CNationDataTest, BookingsAddUpPerNameAndSide) {
  CNationData data;
  data.AddToAccount(CNationData::ACCOUNT_PRODUCED, CBudgetNode::INCOME, "Scrap", 40, 0);
  data.AddToAccount(CNationData::ACCOUNT_PRODUCED, CBudgetNode::INCOME, "Scrap", 40, 0);
  data.AddToAccount(CNationData::ACCOUNT_TECHNOLOGY, CBudgetNode::INCOME, "Irrigation", 5, 0);
  data.AddToAccount(CNationData::ACCOUNT_TECHNOLOGY, CBudgetNode::COST, "Irrigation", 0, 12);

  const CBudgetNode* produced = data.GetAccount(CNationData::ACCOUNT_PRODUCED);
  ASSERT_EQ(produced->m_entries.entries(), 1u);
  const CBudgetNode* scrap = produced->FindEntry("Scrap");
  ASSERT_TRUE(scrap);
  EXPECT_EQ(scrap->m_income, 80);
  EXPECT_EQ(scrap->m_kind, CBudgetNode::INCOME);
  EXPECT_EQ(data.GetAccount(CNationData::ACCOUNT_TECHNOLOGY)->FindEntry("Irrigation")->m_kind,
            CBudgetNode::INCOME | CBudgetNode::COST);
  // Upkeep is looked up by name and answers the cost side alone: 12, untouched by the income of 5.
  EXPECT_EQ(data.GetUpkeep("Irrigation"), 12);
  EXPECT_EQ(data.GetUpkeep("Roads"), 0);  // nothing booked last cycle
  // The root is no category of its own: bookings to it are refused.
  data.AddToAccount(CNationData::ACCOUNT_ROOT, CBudgetNode::COST, "Stray", 0, 1);
  EXPECT_EQ(data.GetBudgetRoot()->m_entries.entries(), 6u);
}

TEST(CNationDataTest, ClearingAndResettingKeepTheSixCategories) {
  CNationData data;
  const std::vector<std::string> categories = {"Produced", "Salaries", "Settlement", "Technology",
                                               "Communications", "Total"};
  EXPECT_EQ(EntryNames(*data.GetBudgetRoot()), categories);
  EXPECT_EQ(data.GetBudgetRoot()->m_name.Text().str(), "Root");
  EXPECT_EQ(data.GetAccount(CNationData::ACCOUNT_TOTAL)->m_kind, 11);

  data.AddToAccount(CNationData::ACCOUNT_SALARIES, CBudgetNode::COST, "Farmer", 0, 9);
  // The category's own cost is set by hand so that it can be told apart from its entries:
  // ClearAccounts empties the entries but leaves this figure standing.
  data.GetAccount(CNationData::ACCOUNT_SALARIES)->m_cost = 9;
  data.ClearAccounts();
  EXPECT_TRUE(data.GetAccount(CNationData::ACCOUNT_SALARIES)->m_entries.isEmpty());
  EXPECT_EQ(data.GetAccount(CNationData::ACCOUNT_SALARIES)->m_cost, 9);  // until the next cycle

  data.AddToAccount(CNationData::ACCOUNT_SETTLEMENT, CBudgetNode::COST, "Hills", 0, 3);
  data.Reset();
  EXPECT_EQ(EntryNames(*data.GetBudgetRoot()), categories);
  // The loop starts at ACCOUNT_PRODUCED to pass over the root, whose entries are the categories
  // themselves and must survive the reset.
  for (int account = CNationData::ACCOUNT_PRODUCED; account < CNationData::ACCOUNT_COUNT; ++account) {
    EXPECT_TRUE(data.GetAccount(account)->m_entries.isEmpty()) << account;
  }
}

class StockTest : public testing::Test {
 protected:
  // Ids start at 1 while the arrays start at 0, so id n sits at index n - 1. Tests that pass
  // &m_items[1] are therefore working with item 2.
  StockTest() {
    for (int id = 1; id <= 3; ++id) {
      m_items[id - 1].m_id = id;
      m_resources[id - 1].m_id = id;
    }
    m_data.SetItemCount(3);
    m_data.SetResourceCount(3);
  }
  CItemDef m_items[3];
  CResourceDef m_resources[3];
  CNationData m_data;
};

TEST_F(StockTest, StockIsKeptByIdAndNeverGoesBelowZero) {
  m_data.AddItemStock(&m_items[1], 5);
  m_data.AddItemStock(&m_items[1], 2);
  EXPECT_EQ(m_data.GetItemStock(2), 7);
  // Taking 10 from a stock of 7 stops at 0 instead of leaving -3.
  m_data.TakeItemStock(2, 10);
  EXPECT_EQ(m_data.GetItemStock(2), 0);
  ASSERT_TRUE(m_data.GetItemRow(2));  // the row stays
  m_data.TakeItemStock(3, 4);         // never stocked: nothing happens
  EXPECT_EQ(m_data.GetItemRow(3), nullptr);

  // Adding an amount of 0 still creates an entry for resource 1. That is why two entries are
  // counted below although only resource 3 has stock.
  m_data.AddResourceStock(&m_resources[0], 0);
  m_data.AddResourceStock(&m_resources[2], 6);
  m_data.AddResourceStock(&m_resources[2], 1);
  EXPECT_EQ(m_data.GetResourceStock(3), 7);
  // The gained figures are indexed by id - 1, so index 2 belongs to resource 3 and adds up 6 + 1.
  EXPECT_EQ(m_data.m_resourcesGained[2], 7);
  EXPECT_EQ(m_data.m_resourceEntryCount, 2);
  EXPECT_EQ(m_data.GetResourceEntry(1)->m_definition, &m_resources[0]);

  // Ids outside the tables have no slot.
  CItemDef stray;
  stray.m_id = 9;
  m_data.AddItemStock(&stray, 1);
  EXPECT_EQ(m_data.GetItemStock(9), 0);
  EXPECT_EQ(m_data.GetItemStock(0), 0);
}

TEST_F(StockTest, TablesSentAgainKeepTheStock) {
  m_data.AddItemStock(&m_items[0], 4);
  m_data.AddResourceStock(&m_resources[1], 8);
  // Setting the same count again, or a larger one as for the resources, must leave existing rows
  // and gained figures alone.
  m_data.SetItemCount(3);
  m_data.SetResourceCount(4);
  EXPECT_EQ(m_data.GetItemStock(1), 4);
  EXPECT_EQ(m_data.GetResourceStock(2), 8);
  EXPECT_EQ(m_data.m_resourcesGained[1], 8);
  EXPECT_EQ(m_data.GetResourceCount(), 4);
  m_data.SetItemCount(0);  // a shrinking table deletes what falls out of it
  EXPECT_EQ(m_data.GetItemStock(1), 0);
}

// Items are stocked in the order 3, 1, 2 but come back as 1, 3: iteration follows the ids, and
// item 2 is left out because its count is 0.
TEST_F(StockTest, OwnedItemsInIdOrderAndReplacedStock) {
  m_data.AddItemStock(&m_items[2], 3);
  m_data.AddItemStock(&m_items[0], 1);
  m_data.AddItemStock(&m_items[1], 0);
  std::vector<int> ids;
  CIterator* owned = m_data.IterateOwnedItems();
  while (owned->HasMore()) ids.push_back(static_cast<CStockRow*>(owned->Next())->m_definition->m_id);
  EXPECT_EQ(ids, (std::vector<int>{1, 3}));

  COwningList rows;
  CStockRow a, b;
  a.m_definition = &m_items[1];
  a.m_count = 2;
  b.m_definition = &m_items[1];
  b.m_count = 5;
  rows.append(&a);
  rows.append(&b);
  // Replacing drops whatever was held before, so items 1 and 3 lose their stock. The two rows for
  // item 2 are added together, 2 + 5 = 7, rather than the later one winning.
  m_data.ReplaceItemStock(rows);
  EXPECT_EQ(m_data.GetItemStock(1), 0);
  EXPECT_EQ(m_data.GetItemRow(1), nullptr);
  EXPECT_EQ(m_data.GetItemStock(2), 7);
  EXPECT_EQ(m_data.GetItemStock(3), 0);
}

TEST_F(StockTest, ResetForgetsEverything) {
  m_data.AddItemStock(&m_items[0], 4);
  m_data.m_resourcePoints = 50;
  m_data.m_scienceLevels[4] = 3;
  m_data.m_knownItems.setBit(1);
  m_data.m_firstGoalText.SetText("Build");
  m_data.Reset();
  EXPECT_EQ(m_data.GetItemCount(), 0);
  EXPECT_EQ(m_data.GetItemStock(1), 0);
  EXPECT_EQ(m_data.m_resourcePoints, 0);
  // A reset level is -1 and not 0, because 0 is a real level that can satisfy a requirement of 0.
  EXPECT_EQ(m_data.m_scienceLevels[4], -1);
  EXPECT_FALSE(m_data.m_knownItems.testBit(1));
  EXPECT_EQ(m_data.m_firstGoalText.Length(), 0);
}

}  // namespace
