/*
 * Checks how item counts are added to, ordered in and taken from a list of stock records, using
 * five definitions with ids 1 to 5 that are set up anew for each test. Records still listed at the
 * end are destroyed in TearDown, while a record that a take hands back has left the list and is
 * the test's to free.
 */
#include "model/ItemCountList.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <memory>
#include <sstream>

#include "model/CDefinition.h"
#include "runtime/LogWriter.h"

namespace {

class ItemCountListTest : public ::testing::Test {
 protected:
  void SetUp() override {
    for (int i = 0; i < 5; ++i) m_defs[i].m_id = i + 1;
  }
  void TearDown() override { m_list.clearAndDestroy(); }

  // Call it once per definition: AddItemCount answers null when the definition is already listed,
  // so a second call would give no row to compare.
  CStockRow* AddRow(int def, float key, int count) {
    CStockRow prototype;
    prototype.m_key = key;
    return static_cast<CStockRow*>(AddItemCount(m_list, &m_defs[def], count, prototype));
  }

  CDefinition m_defs[5];
  COwningList m_list;
};

TEST_F(ItemCountListTest, AddingToAListedItemChangesOnlyItsFirstRecord) {
  CStockEntry entry;
  ASSERT_NE(AddItemCount(m_list, &m_defs[0], 3, entry), nullptr);
  EXPECT_EQ(AddItemCount(m_list, &m_defs[0], 4, entry), nullptr);
  ASSERT_EQ(m_list.entries(), 1u);
  auto* record = static_cast<CStockRecord*>(m_list.at(0));
  EXPECT_EQ(record->m_count, 7);
  EXPECT_EQ(record->isA(), CID_STOCK_ENTRY);
  EXPECT_EQ(FindItemIndex(m_list, &m_defs[0]), 0);
  EXPECT_EQ(FindItemIndex(m_list, &m_defs[1]), -1);
}

TEST_F(ItemCountListTest, SortedRowsGoLargestKeyFirstAndEqualKeysKeepArrivalOrder) {
  CStockRow* k5 = AddRow(0, 5, 1);
  CStockRow* k3a = AddRow(1, 3, 1);
  CStockRow* k3b = AddRow(2, 3, 1);
  CStockRow* k1 = AddRow(3, 1, 1);
  // Arrives after key 1 yet belongs before it, behind the two earlier rows of key 3.
  CStockRow* k3c = AddRow(4, 3, 1);
  ASSERT_EQ(m_list.entries(), 5u);
  RWCollectable* expected[] = {k5, k3a, k3b, k3c, k1};
  for (size_t i = 0; i < 5; ++i) EXPECT_EQ(m_list.at(i), expected[i]) << i;
}

TEST_F(ItemCountListTest, TakingAllRemovesTheRecordTakingLessKeepsIt) {
  CStockEntry entry;
  AddItemCount(m_list, &m_defs[0], 5, entry);
  EXPECT_EQ(TakeItemCount(m_list, &m_defs[0], 2), nullptr);
  EXPECT_EQ(static_cast<CStockRecord*>(m_list.at(0))->m_count, 3);
  // Three are left of the five, so asking for nine empties the record: its count stops at 0 rather
  // than going to -6.
  std::unique_ptr<CStockRecord> taken(TakeItemCount(m_list, &m_defs[0], 9));  // more than held
  ASSERT_TRUE(taken);
  EXPECT_EQ(taken->m_count, 0);
  EXPECT_TRUE(m_list.isEmpty());
}

TEST_F(ItemCountListTest, TakingAnAbsentItemIsLogged) {
  auto dir = std::filesystem::temp_directory_path() / "dm-itemcount-log";
  // The folder name is fixed, so a log left by an earlier run could satisfy the search below.
  std::filesystem::remove_all(dir);
  std::filesystem::create_directories(dir);
  SetLogFolder(dir.c_str());
  EXPECT_EQ(TakeItemCount(m_list, &m_defs[2], 1), nullptr);
  SetLogFolder(nullptr);
  std::ifstream in(dir / "DMLog.txt");
  std::stringstream s;
  s << in.rdbuf();
  EXPECT_NE(s.str().find("  Requested item not found!\n"), std::string::npos);
  std::filesystem::remove_all(dir);
}

}  // namespace
