/*
 * Checks the bookkeeping of a cell: its people by profession, the deposits its miners work, and
 * the items, events and caravans in it. Head counts, shares and workers depend on one another, so
 * the tests change people or workers first, then call the recompute or distribute step, then read
 * the results. Ownership differs by content: the cell deletes its running events, while item and
 * resource definitions and caravans stay with the caller.
 */
#include "model/CCell.h"

#include <gtest/gtest.h>

#include <memory>
#include <vector>

#include "model/CItemDef.h"
#include "model/CRangeTable.h"
#include "model/CResourceDef.h"
#include "model/CStockRecord.h"

namespace {

// A running cell event: filed under its parameters, operated by nobody, owned by the cell.
class FakeEvent : public CDefinition, public CModifierInfo {
 public:
  FakeEvent(int id, std::vector<int> parameters, std::vector<float> factors, int& deleted)
      : m_parameters(std::move(parameters)), m_factors(std::move(factors)), m_deleted(deleted) {
    m_id = id;
  }
  ~FakeEvent() override { ++m_deleted; }
  // The pointer leads into the vector and is good only while the event lives; entry i belongs to
  // entry i of GetFactors.
  const int* GetModifiers(int& count) const override {
    count = static_cast<int>(m_parameters.size());
    return m_parameters.data();
  }
  const float* GetFactors() const override { return m_factors.data(); }
  int GetOperators() const override { return 0; }
  int GetId() const override { return m_id; }

 private:
  std::vector<int> m_parameters;
  std::vector<float> m_factors;
  int& m_deleted;
};

// Each parameter gets the factor 1.5. The caller owns the item and the cell only points at it, so
// the item has to outlive its use there.
std::unique_ptr<CItemDef> Item(int id, std::vector<int> parameters, int operators, int profession) {
  auto item = std::make_unique<CItemDef>();
  item->m_id = id;
  item->m_modifiers.Set(parameters, std::vector<float>(parameters.size(), 1.5f));
  item->m_operators = operators;
  item->m_operatorProfession = profession;
  return item;
}

TEST(CCellTest, PeopleNeverPass255) {
  struct Case {
    int total, add, added;
  };
  // The room left is 255 minus the total: 250 leaves room for 5 of the 10 asked for, and an empty
  // cell takes 255 of 300.
  for (Case c : {Case{250, 10, 5}, Case{255, 10, 0}, Case{0, 300, 255}, Case{100, 20, 20}}) {
    CCell cell;
    cell.m_total = static_cast<std::int16_t>(c.total);
    cell.m_unassigned = static_cast<std::int16_t>(c.total);
    EXPECT_EQ(cell.AddPeople(c.add, CCell::SOLDIER), c.added) << c.total << " + " << c.add;
    EXPECT_EQ(cell.m_people[CCell::SOLDIER], c.added);
    EXPECT_EQ(cell.m_total, c.total + c.added);
  }
}

TEST(CCellTest, RemoveAndReducePeople) {
  CCell cell;
  cell.AddPeople(2, CCell::MINER);
  cell.AddPeople(4, CCell::HEALER);
  // The result is the number of people left in the cell, not the number removed: five are asked
  // for, two miners go, four healers remain.
  EXPECT_EQ(cell.RemovePeople(5, CCell::MINER), 4);
  EXPECT_EQ(cell.m_people[CCell::MINER], 0);
  EXPECT_EQ(cell.RemovePeople(5, CCell::FARMER), 4);  // nobody to remove

  // One from each profession in turn, from the first, stopping at the limit.
  CCell crowded;
  crowded.m_people[CCell::FARMER] = 200;
  crowded.m_people[CCell::MINER] = 60;
  crowded.m_people[CCell::SOLDIER] = 1;
  crowded.m_total = 261;
  // Six have to go: a farmer, a miner and the soldier, then a farmer and a miner, then a farmer,
  // which leaves 197, 58 and 0.
  crowded.ReducePeople(255);
  EXPECT_EQ(crowded.m_total, 255);
  EXPECT_EQ(crowded.m_people[CCell::FARMER], 197);
  EXPECT_EQ(crowded.m_people[CCell::MINER], 58);
  EXPECT_EQ(crowded.m_people[CCell::SOLDIER], 0);

  // When the professions run dry the rest leaves the unassigned people.
  CCell idle;
  idle.m_people[CCell::FARMER] = 2;
  idle.m_unassigned = 270;
  idle.m_total = 272;
  // Seventeen have to go: the two farmers, then 15 of the 270 unassigned.
  idle.ReducePeople(255);
  EXPECT_EQ(idle.m_total, 255);
  EXPECT_EQ(idle.m_people[CCell::FARMER], 0);
  EXPECT_EQ(idle.m_unassigned, 255);
}

TEST(CCellTest, RatiosAndDominantProfession) {
  CCell cell;
  // Seventeen people, with miners and producers tied at 7: the profession that comes first wins
  // the tie.
  const int counts[] = {3, 7, 7, 0, 0, 0};
  for (int p = 0; p < CCell::kProfessions; ++p) cell.AddPeople(counts[p], p);
  cell.RecomputeRatios(CCell::RATIO_PROFESSIONS);
  EXPECT_EQ(cell.m_dominantProfession, CCell::MINER);
  EXPECT_FLOAT_EQ(cell.m_shares[CCell::FARMER], 3.0f / 17.0f);
  EXPECT_FLOAT_EQ(cell.m_shares[CCell::PRODUCER], 7.0f / 17.0f);

  CCell unassigned;  // people, none in a profession: the dominant profession stays
  unassigned.m_dominantProfession = CCell::HEALER;
  unassigned.m_total = unassigned.m_unassigned = 5;
  unassigned.RecomputeRatios(CCell::RATIO_ALL);
  EXPECT_EQ(unassigned.m_dominantProfession, CCell::HEALER);
  EXPECT_EQ(unassigned.m_shares[CCell::FARMER], 0.0f);
}

TEST(CCellTest, NewAndClearedCells) {
  std::unique_ptr<CCell> claimed(CCell::CreateDefault());
  EXPECT_EQ(claimed->m_morale, 128);
  EXPECT_EQ(claimed->m_flags, CCell::NOT_EXPLORED);
  // CreateNew makes a blank cell, not a copy of the one it is called on, and the caller owns the
  // result.
  std::unique_ptr<CCell> made(claimed->CreateNew());
  EXPECT_EQ(made->m_morale, 0);
  EXPECT_EQ(made->isA(), kRWCollectableId);

  CCell cell;
  cell.m_terrainType = 3;
  cell.AddPeople(10, CCell::FARMER);
  cell.m_unassigned = 2;
  cell.m_total = 12;
  cell.RecomputeRatios(CCell::RATIO_PROFESSIONS);
  cell.m_morale = 200;
  cell.m_flags = CCell::EXPLORED | CCell::NAMED | CCell::TOWN;
  CResourceDef iron;
  cell.AddDeposit(&iron, 50);
  // Clear(false) zeroes the total but leaves the ten farmers and their shares, so the professions
  // and the total disagree until Clear(true) drops them too. The terrain is kept.
  cell.Clear(false);
  EXPECT_EQ(cell.m_people[CCell::FARMER], 10);
  EXPECT_GT(cell.m_shares[CCell::FARMER], 0.0f);
  EXPECT_EQ(cell.m_total, 0);
  EXPECT_EQ(cell.m_unassigned, 0);
  EXPECT_EQ(cell.m_morale, 0);
  EXPECT_EQ(cell.m_flags, CCell::NOT_EXPLORED);
  EXPECT_EQ(cell.m_terrainType, 3);
  EXPECT_EQ(cell.DepositCount(), 0);
  cell.Clear(true);
  EXPECT_EQ(cell.m_people[CCell::FARMER], 0);
  EXPECT_EQ(cell.m_shares[CCell::FARMER], 0.0f);
}

TEST(CCellTest, DepositsShareOutTheMiners) {
  CResourceDef iron, coal, gold;
  CCell cell;
  cell.AddPeople(10, CCell::MINER);
  cell.AddDeposit(&iron, 100);
  cell.AddDeposit(&coal, 40);
  cell.AddDeposit(&iron, 20);
  ASSERT_EQ(cell.DepositCount(), 2);
  EXPECT_EQ(cell.DepositAt(0)->m_count, 120);
  EXPECT_EQ(cell.DepositAt(2), nullptr);

  cell.DepositAt(0)->m_workers = 6;
  cell.DepositAt(1)->m_workers = 3;
  // Shares are of all ten miners, not of the nine at work: 6 / 10 and 3 / 10.
  cell.RecomputeRatios(CCell::RATIO_DEPOSITS);
  EXPECT_FLOAT_EQ(cell.DepositAt(0)->m_share, 0.6f);
  EXPECT_FLOAT_EQ(cell.DepositAt(1)->m_share, 0.3f);

  cell.RemovePeople(3, CCell::MINER);  // 7 miners: 4 and 2, one idle
  // Workers are the share times the miners, rounded down: 0.6 x 7 = 4.2 and 0.3 x 7 = 2.1. The
  // shares had to be computed before the miners left, since they carry the old proportions over.
  cell.DistributeByRatio();
  EXPECT_EQ(cell.DepositAt(0)->m_workers, 4);
  EXPECT_EQ(cell.DepositAt(1)->m_workers, 2);
  EXPECT_EQ(cell.m_idle[CCell::MINER], 1);

  cell.DepositAt(0)->m_share = 0.9f;  // shares that overbook the miners are cut
  cell.DepositAt(1)->m_share = 0.9f;
  // The first deposit gets 0.9 x 7 = 6.3, so 6; the second would get 6 as well, but only one miner
  // is left.
  cell.DistributeByRatio();
  EXPECT_EQ(cell.DepositAt(0)->m_workers, 6);
  EXPECT_EQ(cell.DepositAt(1)->m_workers, 1);
  EXPECT_EQ(cell.m_idle[CCell::MINER], 0);

  // A used-up deposit leaves the list, and its share with it.
  cell.MineDeposit(&iron, 120);
  ASSERT_EQ(cell.DepositCount(), 1);
  EXPECT_EQ(cell.DepositAt(0)->m_definition, &coal);
  cell.MineDeposit(&coal, 15);
  EXPECT_EQ(cell.DepositAt(0)->m_count, 25);

  cell.CreateDeposits(3);  // new deposits data replace the old
  EXPECT_EQ(cell.DepositCount(), 0);
  cell.AddDeposit(&gold, 5);
  cell.RecomputeRatios(CCell::RATIO_DEPOSITS);
  EXPECT_EQ(cell.DepositAt(0)->m_share, 0.0f);
}

TEST(CCellTest, ItemsAreFiledByParameter) {
  auto plough = Item(1, {1, 2}, 2, 1);
  CCell cell;
  // A cell without items answers 0 or false, and BeginItems still gives an iterator, one with
  // nothing in it.
  EXPECT_EQ(cell.FindItem(1), 0);
  EXPECT_EQ(cell.ItemCount(), 0);
  EXPECT_FALSE(cell.BeginItems()->HasMore());
  EXPECT_FALSE(cell.RemoveItem(plough.get(), 1));

  ASSERT_TRUE(cell.AddItem(plough.get(), 3));
  ASSERT_TRUE(cell.AddItem(plough.get(), 1));
  // An item counts once, whatever its units and however many parameters it is filed under.
  EXPECT_EQ(cell.ItemCount(), 1);
  EXPECT_EQ(cell.FindItem(1), 4);
  EXPECT_EQ(cell.FindItemEntry(1)->m_modifier, plough.get());
  EXPECT_EQ(cell.Items()->ListAt(2)->entries(), 1u);
  // Units multiply the factor: 4 x 1.5 = 6, not 1.5 to the fourth power.
  EXPECT_FLOAT_EQ(cell.Items()->Total(1, 0, CRangeTable::TOTAL_MULTIPLICATIVE), 6.0f);

  CIterator* items = cell.BeginItems();
  ASSERT_TRUE(items->HasMore());
  EXPECT_EQ(static_cast<CStockRow*>(items->Next())->m_count, 4);
  EXPECT_FALSE(items->HasMore());

  EXPECT_TRUE(cell.RemoveItem(plough.get(), 4));
  EXPECT_EQ(cell.FindItem(1), 0);
  EXPECT_EQ(cell.ItemCount(), 0);
  cell.AddItem(plough.get(), 1);
  cell.FreeItems();
  EXPECT_EQ(cell.Items(), nullptr);
}

TEST(CCellTest, CollectItemsListsTheSpareUnits) {
  // Operator professions are numbered from 1 here, while the cell's own arrays start with the
  // farmers at 0.
  auto plough = Item(1, {1}, 2, /*farmers*/ 1);
  auto sword = Item(2, {4}, 1, /*soldiers*/ 6);
  CCell cell;
  cell.AddPeople(5, CCell::FARMER);
  cell.AddItem(plough.get(), 3);
  cell.AddItem(sword.get(), 2);

  COwningList spare;
  cell.CollectItems(spare);
  ASSERT_EQ(spare.entries(), 2u);
  auto* first = static_cast<CStockRow*>(spare.at(0));
  auto* second = static_cast<CStockRow*>(spare.at(1));
  EXPECT_EQ(first->m_definition, plough.get());
  EXPECT_EQ(first->m_count, 1);  // two ploughs keep four farmers busy
  EXPECT_EQ(second->m_definition, sword.get());
  EXPECT_EQ(second->m_count, 2);  // no soldiers to use the swords
  // The rows belong to the caller, who has to delete them; the item definitions they point at are
  // left alone.
  spare.clearAndDestroy();

  cell.AddPeople(2, CCell::SOLDIER);
  cell.CollectItems(spare);
  ASSERT_EQ(spare.entries(), 1u);  // every sword in use: gone from the list
  EXPECT_EQ(static_cast<CStockRow*>(spare.at(0))->m_definition, plough.get());
  spare.clearAndDestroy();
}

TEST(CCellTest, TheCellOwnsItsRunningEvents) {
  int deleted = 0;
  CCell cell;
  // The cell takes over both events, so the test never deletes them, and riot is a dead pointer
  // once RemoveEvent has run.
  auto* riot = new FakeEvent(2, {6, 1}, {0.9f, 0.5f}, deleted);
  auto* epidemic = new FakeEvent(1, {6}, {0.6f}, deleted);
  cell.AddEvent(riot, CCell::RIOT);
  cell.AddEvent(epidemic, CCell::EPIDEMIC);
  EXPECT_EQ(cell.EventCount(), 2);
  EXPECT_EQ(cell.m_flags, CCell::NOT_EXPLORED | CCell::RIOT | CCell::EPIDEMIC);
  EXPECT_FLOAT_EQ(cell.Events()->Total(6, 0, CRangeTable::TOTAL_MULTIPLICATIVE), 0.54f);

  cell.RemoveEvent(riot, CCell::RIOT);
  EXPECT_EQ(deleted, 1);
  EXPECT_EQ(cell.EventCount(), 1);
  EXPECT_EQ(cell.m_flags & CCell::RIOT, 0u);
  // The riot was the only event under parameter 1, so that list goes with it.
  EXPECT_EQ(cell.Events()->ListAt(1), nullptr);

  // This event is filed under four parameters, so a cleanup that deleted list by list would delete
  // it four times. The 3 deletions are the riot, the epidemic and this one.
  cell.AddEvent(new FakeEvent(3, {5, 1, 2, 3}, {1.5f, 1.2f, 1.2f, 1.2f}, deleted), CCell::FESTIVAL);
  cell.Clear(true);  // deletes every instance once
  EXPECT_EQ(deleted, 3);
  EXPECT_EQ(cell.EventCount(), 0);
}

TEST(CCellTest, AFieldCopySharesTheContentsAndFreesNothing) {
  int deleted = 0;
  auto plough = Item(1, {1}, 1, 1);
  CResourceDef iron;
  RWCollectable caravan;
  CCell cell;
  cell.AddPeople(9, CCell::SCIENTIST);
  cell.m_morale = 140;
  cell.AddDeposit(&iron, 30);
  cell.AddItem(plough.get(), 2);
  cell.AddGroup(&caravan);
  cell.AddEvent(new FakeEvent(1, {6}, {0.6f}, deleted), CCell::EPIDEMIC);
  {
    CCell copy;
    // Both cells now point at the same lists. The copy is cleared and destroyed inside this block,
    // and neither step may delete what the first cell still holds.
    copy.AssignFields(cell);
    EXPECT_EQ(copy.m_people[CCell::SCIENTIST], 9);
    EXPECT_EQ(copy.m_morale, 140);
    EXPECT_EQ(copy.Deposits(), cell.Deposits());
    EXPECT_EQ(copy.Items(), cell.Items());
    EXPECT_EQ(copy.GroupAt(0), &caravan);
    copy.Clear(true);
  }
  EXPECT_EQ(deleted, 0);
  EXPECT_EQ(cell.DepositAt(0)->m_count, 30);
  EXPECT_EQ(cell.FindItem(1), 2);
  EXPECT_EQ(cell.GroupCount(), 1);
  EXPECT_EQ(cell.EventCount(), 1);
}

TEST(CCellTest, CaravansStandingInTheCell) {
  RWCollectable first, second, stranger;
  CCell cell;
  EXPECT_EQ(cell.GroupCount(), 0);
  EXPECT_EQ(cell.GroupAt(0), nullptr);
  cell.AddGroup(&first);
  cell.AddGroup(&second);
  EXPECT_EQ(cell.GroupAt(1), &second);
  EXPECT_EQ(cell.GroupAt(2), nullptr);
  EXPECT_EQ(cell.GroupAt(-1), nullptr);
  // RemoveGroup gives back the pointer it took out, or null when the caravan is not in the cell.
  EXPECT_EQ(cell.RemoveGroup(&stranger), nullptr);
  EXPECT_EQ(cell.RemoveGroup(&first), &first);
  EXPECT_EQ(cell.GroupAt(0), &second);
  cell.Clear(true);  // the caravans belong to the caravan code
  EXPECT_EQ(cell.GroupCount(), 0);
}

}  // namespace
