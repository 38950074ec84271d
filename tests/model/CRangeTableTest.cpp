/*
 * Exercises a pointer array that can start at any index and grow at either end, and the table of
 * stock rows built for simulation parameters. An item is added with a count, gets one row, and
 * that row is filed under each parameter its modifiers name, largest factor first. Total depends
 * on that order when it hands workers to the rows, and Consume uses the operators an item needs to
 * decide how many units are used up. The CRangeTableRows fixture owns the item definitions, which
 * the rows refer to by pointer.
 */
#include "model/CRangeTable.h"

#include <gtest/gtest.h>

#include <memory>
#include <vector>

#include "ModelTestLog.h"
#include "model/CItemDef.h"
#include "model/CResourceDef.h"
#include "model/CStockRecord.h"

namespace {

// Used for their addresses alone; the tests compare these pointers and never read through them.
int Marker[4];
void* V = &Marker[0];
void* W = &Marker[1];
void* Default = &Marker[2];

TEST(CRangeTableTest, ArrayGrowsAtBothEnds) {
  CRangeArray array(Default);
  EXPECT_EQ(array.GetAt(5), Default);
  // The first entry fixes the start: 16 slots cover 5 to 20. Storing at 2 then adds three slots in
  // front, giving 19 that cover 2 to 20, so index 21 is the first one outside.
  array.SetAt(V, 5);
  EXPECT_EQ(array.FirstIndex(), 5);
  EXPECT_EQ(array.Capacity(), 16);
  array.SetAt(W, 2);
  EXPECT_EQ(array.FirstIndex(), 2);
  EXPECT_EQ(array.Capacity(), 19);
  EXPECT_EQ(array.GetAt(5), V);
  EXPECT_EQ(array.GetAt(2), W);
  EXPECT_EQ(array.GetAt(3), Default);
  EXPECT_EQ(array.GetAt(4), Default);
  EXPECT_EQ(array.GetAt(1), Default);
  EXPECT_EQ(array.GetAt(2 + 19), Default);

  struct Case {
    int index, capacity;
  };
  // From 16 slots starting at 0, index 15 still fits, index 17 leads to 24 slots, and index 30,
  // which 24 would not cover, gets just the 31 it needs.
  for (Case c : {Case{30, 31}, Case{17, 24}, Case{15, 16}}) {
    CRangeArray grown;
    grown.SetAt(V, 0);
    grown.SetAt(W, c.index);
    EXPECT_EQ(grown.Capacity(), c.capacity) << c.index;
    EXPECT_EQ(grown.GetAt(c.index), W);
    EXPECT_EQ(grown.GetAt(0), V);
  }

  // Reset forgets the entries and the start index but keeps the 19 slots for reuse.
  array.Reset();
  EXPECT_EQ(array.FirstIndex(), -1);
  EXPECT_EQ(array.Capacity(), 19);
  EXPECT_EQ(array.GetAt(5), Default);

  // A capacity of 0 must still grow on the first store, and entries must survive a Resize; index 8
  // is now inside the array and holds the null default.
  CRangeArray none(nullptr, 0);
  none.SetAt(V, 7);
  EXPECT_EQ(none.Capacity(), 1);
  EXPECT_EQ(none.GetAt(7), V);
  none.Resize(4);
  EXPECT_EQ(none.GetAt(7), V);
  EXPECT_EQ(none.GetAt(8), nullptr);
}

TEST(CRangeTableTest, GetOrCreateMakesEachSlotOnce) {
  CRangeArray columns;
  const CRangeArray prototype;
  // As the first index used, 31000 becomes the start of the array, so it costs no slots for the
  // indexes below it.
  CRangeArray* column = columns.GetOrCreate(31000, prototype);
  ASSERT_TRUE(column);
  EXPECT_EQ(columns.GetOrCreate(31000, prototype), column);
  EXPECT_EQ(column->FirstIndex(), -1);
  EXPECT_EQ(column->Capacity(), 16);
  delete column;
}

// CRangeTableRows filed by simulation parameter, each affecting the parameters it lists.
class CRangeTableRows : public testing::Test {
 protected:
  // Parameters and factors pair up by position. Each item lives in its own allocation, so the
  // pointers kept in the table stay valid while m_items grows.
  CItemDef* Make(int id, std::vector<int> parameters, std::vector<float> factors, int operators,
                 int profession = 1) {
    auto item = std::make_unique<CItemDef>();
    item->m_id = id;
    item->m_modifiers.Set(parameters, factors);
    item->m_operators = operators;
    item->m_operatorProfession = profession;
    m_items.push_back(std::move(item));
    return m_items.back().get();
  }
  std::vector<float> Keys(int parameter) const {
    std::vector<float> keys;
    if (COwningList* list = m_table.ListAt(parameter)) {
      for (RWCollectable* row : *list) keys.push_back(static_cast<CStockRow*>(row)->m_key);
    }
    return keys;
  }

  // Declared before m_table, so the table is destroyed first, while the definitions its rows point
  // to still exist.
  std::vector<std::unique_ptr<CItemDef>> m_items;
  CRangeTable m_table;
};

TEST_F(CRangeTableRows, AddFilesOneRowPerDefinitionSortedByFactor) {
  CItemDef* plough = Make(1, {1, 2}, {1.5f, 1.1f}, 3);
  CItemDef* hoe = Make(2, {1}, {2.0f}, 1);
  CItemDef* rake = Make(3, {1}, {1.5f}, 1);
  // Add answers 1 when it creates a row and 0 when it merely raises the count of an existing one.
  EXPECT_EQ(m_table.Add(plough, 1), 1);
  EXPECT_EQ(m_table.Add(plough, 1), 0);
  EXPECT_EQ(m_table.Add(hoe, 4), 1);
  EXPECT_EQ(m_table.Add(rake, 1), 1);
  EXPECT_EQ(m_table.RegisteredCount(), 3);
  EXPECT_EQ(Keys(1), (std::vector<float>{2.0f, 1.5f, 1.5f}));
  auto* first = static_cast<CStockRow*>(m_table.ListAt(1)->at(1));
  EXPECT_EQ(first->m_modifier, plough);  // rake came later with an equal factor
  EXPECT_EQ(first->m_count, 2);
  EXPECT_EQ(first->m_workers, 3);
  EXPECT_EQ(first->m_definition, plough);
  EXPECT_EQ(m_table.FindById(3)->m_modifier, rake);
  EXPECT_EQ(m_table.FindById(9), nullptr);

  // One row per definition, whatever the number of parameters it is filed under.
  CIterator* rows = m_table.Iterate();
  std::vector<int> ids;
  while (rows->HasMore()) ids.push_back(static_cast<CStockRow*>(rows->Next())->m_modifier->GetId());
  EXPECT_EQ(ids, (std::vector<int>{2, 1, 3}));
}

TEST_F(CRangeTableRows, TakeCountRemovesEmptiedRowsAndLists) {
  ScopedModelLog log;
  CItemDef* plough = Make(1, {1, 2}, {1.5f, 1.1f}, 3);
  CItemDef* hoe = Make(2, {1}, {2.0f}, 1);
  m_table.Add(plough, 3);
  m_table.Add(hoe, 1);
  // The answer is 1 only when the row is gone: 3 - 1 leaves two units, so the row stays. Asking
  // for 5 of those 2 then takes what there is and removes it.
  EXPECT_EQ(m_table.TakeCount(plough, 1), 0);
  EXPECT_EQ(m_table.FindById(1)->m_count, 2);
  EXPECT_EQ(m_table.TakeCount(plough, 5), 1);
  EXPECT_EQ(m_table.FindById(1), nullptr);
  // The plough was the only item under parameter 2, so the emptied list goes with its row.
  EXPECT_EQ(m_table.ListAt(2), nullptr);
  EXPECT_EQ(m_table.RegisteredCount(), 1);
  EXPECT_FALSE(log.Has("Requested item not found!"));

  EXPECT_EQ(m_table.TakeCount(plough, 1), 0);  // parameter 1 still has the hoe's list
  EXPECT_TRUE(log.Has("Requested item not found!"));
  EXPECT_EQ(m_table.FindById(2)->m_count, 1);

  m_table.Clear();
  EXPECT_EQ(m_table.ListAt(1), nullptr);
  EXPECT_EQ(m_table.RegisteredCount(), 0);
  EXPECT_FALSE(m_table.Iterate()->HasMore());
}

TEST_F(CRangeTableRows, ADefinitionWithoutParametersIsStillFoundCountedAndWalked) {
  CItemDef* statue = Make(5, {}, {}, 0);
  CItemDef* plough = Make(1, {1}, {1.5f}, 2);
  m_table.Add(statue, 2);
  m_table.Add(plough, 1);
  EXPECT_EQ(m_table.RegisteredCount(), 2);
  ASSERT_TRUE(m_table.FindById(5));
  EXPECT_EQ(m_table.FindById(5)->m_count, 2);
  std::vector<int> walked;
  CIterator* rows = m_table.Iterate();
  while (rows->HasMore()) walked.push_back(static_cast<CStockRow*>(rows->Next())->m_modifier->GetId());
  EXPECT_EQ(walked, (std::vector<int>{5, 1}));
  EXPECT_FLOAT_EQ(m_table.Total(1, 0, CRangeTable::TOTAL_MULTIPLICATIVE), 1.5f);  // the statue changes nothing

  EXPECT_EQ(m_table.TakeCount(statue, 2), 1);
  EXPECT_EQ(m_table.FindById(5), nullptr);
  EXPECT_EQ(m_table.RegisteredCount(), 1);
}

TEST_F(CRangeTableRows, TotalCombinesTheRowsOfAParameter) {
  // With no rows, a product is the neutral 1, and a sum counts each of the 7 workers once.
  EXPECT_EQ(m_table.Total(1, 0, CRangeTable::TOTAL_MULTIPLICATIVE), 1.0f);
  EXPECT_EQ(m_table.Total(1, 7, CRangeTable::TOTAL_ADDITIVE), 7.0f);

  m_table.Add(Make(1, {1}, {1.5f}, 3), 2);
  EXPECT_FLOAT_EQ(m_table.Total(1, 10, CRangeTable::TOTAL_ADDITIVE), 13.0f);  // 1.5 x 6 + 4
  // Zero workers means fully staffed: 2 units x 3 operators x 1.5 = 9. The multiplicative total
  // takes factor x units instead, 1.5 x 2 = 3.
  EXPECT_FLOAT_EQ(m_table.Total(1, 0, CRangeTable::TOTAL_ADDITIVE), 9.0f);
  EXPECT_FLOAT_EQ(m_table.Total(1, 0, CRangeTable::TOTAL_MULTIPLICATIVE), 3.0f);

  // Larger factors serve first; the workers run out inside the second row.
  m_table.Add(Make(2, {1}, {2.0f}, 2), 1);
  m_table.Add(Make(3, {1}, {1.2f}, 1), 5);
  EXPECT_FLOAT_EQ(m_table.Total(1, 5, CRangeTable::TOTAL_ADDITIVE), 2.0f * 2 + 1.5f * 3);
  // Only whole units are staffed. After the first row takes 2 of the 4 workers, the remaining 2
  // cannot run a unit that needs 3, so they pass on to the last row, which needs 1 each.
  EXPECT_FLOAT_EQ(m_table.Total(1, 4, CRangeTable::TOTAL_ADDITIVE), 2.0f * 2 + 1.5f * 0 + 1.2f * 2);
  EXPECT_FLOAT_EQ(m_table.Total(1, 0, CRangeTable::TOTAL_MULTIPLICATIVE), 2.0f * 3.0f * 6.0f);

  // A definition that needs no operators puts all its units to work without a division.
  CRangeTable events;
  events.Add(Make(4, {6}, {0.6f}, 0), 1);
  events.Add(Make(5, {6}, {0.9f}, 0), 1);
  EXPECT_FLOAT_EQ(events.Total(6, 0, CRangeTable::TOTAL_MULTIPLICATIVE), 0.54f);
  EXPECT_FLOAT_EQ(events.Total(6, 10, CRangeTable::TOTAL_MULTIPLICATIVE), 0.54f);
  // Rows that need no operators add nothing to a sum, so the 10 workers count once each.
  EXPECT_FLOAT_EQ(events.Total(6, 10, CRangeTable::TOTAL_ADDITIVE), 10.0f);
}

TEST_F(CRangeTableRows, ConsumeTakesTheUnitsThatOperatorsKeepBusy) {
  CItemDef* plough = Make(1, {1}, {1.5f}, 2, /*farmers*/ 1);
  CItemDef* sword = Make(2, {1}, {1.2f}, 1, /*soldiers*/ 6);
  CItemDef* charm = Make(3, {1}, {1.1f}, 0, 0);      // needs nobody
  CItemDef* orphan = Make(4, {1}, {1.0f}, 1, 0);     // names no profession
  m_table.Add(plough, 3);
  m_table.Add(sword, 2);
  m_table.Add(charm, 1);
  m_table.Add(orphan, 2);

  COwningList stock;
  for (CItemDef* item : {plough, sword, charm, orphan}) {
    auto* row = new CStockRow;
    row->m_definition = item;
    row->m_count = m_table.FindById(item->m_id)->m_count;
    stock.append(row);
  }
  // Demands are indexed by profession id minus one. Five farmers at two per plough run 2 ploughs,
  // and the fifth stays idle.
  const int demands[6] = {5, 0, 0, 0, 0, 1};  // 5 farmers, 1 soldier
  m_table.Consume(1, demands, 6, stock);

  std::vector<std::pair<int, int>> left;
  for (RWCollectable* member : stock) {
    auto* row = static_cast<CStockRow*>(member);
    left.emplace_back(row->m_definition->m_id, row->m_count);
  }
  // 2 ploughs busy (4 farmers), 1 sword busy, the charm always at work, the orphan never.
  EXPECT_EQ(left, (std::vector<std::pair<int, int>>{{1, 1}, {2, 1}, {4, 2}}));
  stock.clearAndDestroy();

  // Units come off the record of the item itself, not off a later record of another kind that
  // shares its id.
  CResourceDef wood;
  wood.m_id = 1;
  auto* ploughs = new CStockRow;
  ploughs->m_definition = plough;
  ploughs->m_count = 3;
  auto* logs = new CStockRow;
  logs->m_definition = &wood;
  logs->m_count = 9;
  stock.append(ploughs);
  stock.append(logs);
  // The table still counts three ploughs, as Consume lowers the stock records and not its rows, so
  // two are taken again: 3 - 2 = 1.
  m_table.Consume(1, demands, 6, stock);
  EXPECT_EQ(ploughs->m_count, 1);
  EXPECT_EQ(logs->m_count, 9);
  stock.clearAndDestroy();
}

}  // namespace
