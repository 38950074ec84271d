/*
 * Feeds hand-built messages to the nation's readers for cells, nation data, goals and simulation
 * parameters, then compares what the nation, map and application doubles hold afterwards. The
 * order of calls matters: rule tables come first, because entries with ids they don't define are
 * dropped, and cell data must be accepted before nation data, which is postponed until then. A
 * cell request without blocks is enough to meet that condition, so several tests send one just to
 * get past it. Requests that end too early must leave the nation as it was. The last two tests
 * check the record written back to the server and a whole start-up from independently written
 * encoders.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "NationTestWorld.h"
#include "model/CResourceDef.h"
#include "model/CStockRecord.h"
#include "net/CWireReader.h"
#include "net/ResultCodes.h"
#include "tests/world/WorldRequests.h"
#include "tests/world/Worlds.h"

namespace nation_test {
namespace {

// Loads every rule table in its constructor, so ids in the requests can be resolved from the
// start. Tests that need tables to arrive late, or from another source, use NationTest directly.
class CNationDataInTest : public NationTest {
 protected:
  CNationDataInTest() { LoadRules(); }
  int ApplyGoals(const Bytes& request) { return m_nation.ProcessGoals(request.Data(), 0, request.Length()); }
  int People(int profession) { return m_nation.GetPopulation(profession); }
};

// The first cell carries people, deposits, items and a name, the second just one farmer at a
// position in another block of 248 x 248 cells. Both arrive in one request.
TEST_F(CNationDataInTest, CellsAreStoredByGlobalPositionWithTheirContents) {
  CellSpec home = CellAt(10, 5, {20, 10, 5, 4, 3, 2}, "Harbour");
  home.unassigned = 6;  // 50 people: a village
  home.terrain = 2;
  home.morale = 200;
  home.deposits = {{2, 300, 4}, {9, 50, 1}, {1, 40, 6}};  // resource 9 is unknown
  home.items = {{3, 7}, {200, 1}, {5, 2}};                // item 200 is unknown
  CellSpec far = CellAt(2 * 248 + 3, 248 + 7, {1, 0, 0, 0, 0, 0});
  ASSERT_EQ(ApplyCells(CellRequest({home, far})), 0);

  CCell* cell = m_nation.GetCellAt(10, 5);
  ASSERT_TRUE(cell);
  EXPECT_EQ(cell->m_total, 50);
  EXPECT_EQ(cell->m_unassigned, 6);
  EXPECT_EQ(cell->m_terrainType, 2);
  EXPECT_EQ(cell->m_morale, 200);
  EXPECT_EQ(cell->m_flags & CCell::SETTLEMENT_CLASS_MASK, static_cast<std::uint32_t>(CCell::VILLAGE));
  // The unassigned count towards the whole: 20 farmers of 44 + 6 = 50 people give 0.4.
  EXPECT_FLOAT_EQ(cell->m_shares[CCell::FARMER], 0.4f);
  ASSERT_EQ(cell->DepositCount(), 2);
  EXPECT_EQ(cell->DepositAt(0)->m_definition, m_rules.GetResource(2));
  EXPECT_EQ(cell->DepositAt(0)->m_count, 300);
  EXPECT_EQ(cell->DepositAt(1)->m_workers, 6);
  // 4 workers of the 10 on the two deposits that were kept; the worker sent for unknown resource 9
  // has no part in it.
  EXPECT_FLOAT_EQ(cell->DepositAt(0)->m_share, 0.4f);
  EXPECT_EQ(cell->m_flags & CCell::EXPLORATION_MASK, 0u);
  EXPECT_EQ(cell->FindItem(3), 7);
  EXPECT_EQ(cell->FindItem(5), 2);  // the statue changes nothing and is still held
  EXPECT_EQ(cell->ItemCount(), 2);
  // 14 fixed bytes, 4 for each of the 2 deposits and 3 for each of the 2 items: 28. Unknown
  // entries take no room, since they were never stored.
  EXPECT_EQ(GetCellRecordSize(*cell), 14 + 4 * 2 + 3 * 2);  // and goes back to the server
  EXPECT_TRUE(m_nation.m_ownedItems.testBit(3));
  EXPECT_FALSE(m_nation.m_ownedItems.testBit(200));
  EXPECT_TRUE(cell->m_flags & CCell::NAMED);
  EXPECT_EQ(m_nation.GetCellName(CCellAddress(10, 5)).str(), "Harbour");

  // Position (499, 255) is address [2,1,3,7], because 499 = 2 x 248 + 3 and 255 = 1 x 248 + 7.
  // Without deposits the cell is marked EXPLORED, while the first cell, which has some, carries no
  // exploration bits.
  CCell* other = m_nation.GetCellAt(2 * 248 + 3, 248 + 7);
  ASSERT_TRUE(other);
  EXPECT_EQ(other->m_flags & CCell::EXPLORATION_MASK, static_cast<std::uint32_t>(CCell::EXPLORED));
  EXPECT_EQ(m_nation.GetCellName(CCellAddress(2, 1, 3, 7)).str(), "");
  EXPECT_EQ(People(CCell::FARMER), 21);
  EXPECT_EQ(m_nation.GetStatistic(CStatisticSource::STAT_CELLS), 2);
  EXPECT_EQ(m_nation.IsDataReceived(CNation::DATA_CELLS), 1);
  // One repaint for the request, not one per cell.
  EXPECT_EQ(m_map.repaints, 1);
}

// The second record has 3 + 1 people, which replace the 9 farmers instead of joining them, and the
// nation's farmer total follows with 3, not 12. It brings no name, and that must not erase the
// stored one.
TEST_F(CNationDataInTest, CellsSentAgainReplacePeopleAndKeepNames) {
  ASSERT_EQ(ApplyCells(CellRequest({CellAt(4, 4, {9, 0, 0, 0, 0, 0}, "Keep")})), 0);
  ASSERT_EQ(ApplyCells(CellRequest({CellAt(4, 4, {3, 1, 0, 0, 0, 0})})), 0);
  EXPECT_EQ(m_nation.GetCellAt(4, 4)->m_total, 4);
  EXPECT_EQ(People(CCell::FARMER), 3);
  EXPECT_EQ(m_nation.GetCellName(CCellAddress(4, 4)).str(), "Keep");

  // No blocks at all: the totals start over and the map is still repainted.
  ASSERT_EQ(ApplyCells(CellRequest({})), 0);
  EXPECT_EQ(People(CCell::FARMER), 0);
  EXPECT_EQ(m_map.repaints, 3);
}

// 200 + 60 + 1 + 4 = 265 people are 10 too many. The loss is 5 farmers, 4 miners and the soldier,
// the figures that taking one from each in turn would give; 195 + 56 leaves room for the 4
// unassigned.
TEST_F(CNationDataInTest, PeopleBeyondWhatACellHoldsAreSentAway) {
  CellSpec crowded = CellAt(1, 1, {200, 60, 0, 0, 0, 1});
  crowded.unassigned = 4;
  ASSERT_EQ(ApplyCells(CellRequest({crowded})), 0);
  CCell* cell = m_nation.GetCellAt(1, 1);
  EXPECT_EQ(cell->m_total, 255);
  EXPECT_EQ(cell->m_people[CCell::FARMER], 195);
  EXPECT_EQ(cell->m_people[CCell::MINER], 56);
  EXPECT_EQ(cell->m_people[CCell::SOLDIER], 0);
  EXPECT_EQ(cell->m_flags & CCell::SETTLEMENT_CLASS_MASK, static_cast<std::uint32_t>(CCell::CAPITAL));
  // The nation's totals must use the reduced figures, or they would disagree with the sum over its
  // cells.
  EXPECT_EQ(People(CCell::FARMER), 195);
  EXPECT_EQ(People(CCell::MINER), 56);
  EXPECT_TRUE(m_log.Has("Cell record with 265 people, more than a cell holds: reduced to 255."));
}

// A request is applied whole or not at all: cell (2,2) is complete in many of the shortened
// requests and still must not be stored, nor may a column be created for the other cell.
TEST_F(CNationDataInTest, MalformedCellDataChangesNothing) {
  CellSpec cell = CellAt(3, 3, {5, 5, 5, 5, 5, 5}, "Name");
  cell.deposits = {{1, 10, 1}};
  cell.items = {{3, 2}};
  const Bytes whole = CellRequest({CellAt(2, 2), cell});
  // Tries every shorter length, so the data end in turn inside counts, people, name, deposits and
  // items.
  for (int cut = 1; cut < whole.Length(); ++cut) {
    EXPECT_EQ(ApplyCells(whole.Cut(cut)), RC_MISSING_INFO) << cut;
  }
  Bytes hostile;
  hostile.U8(0).U8(200).U8(0).U8(0).U8(255);  // counts far beyond the bytes
  EXPECT_EQ(ApplyCells(hostile), RC_MISSING_INFO);
  EXPECT_EQ(m_nation.GetCellAt(2, 2), nullptr);
  EXPECT_EQ(m_nation.GetColumn(3), nullptr);
  EXPECT_EQ(m_nation.IsDataReceived(CNation::DATA_CELLS), 0);
  EXPECT_TRUE(m_log.Has("Cell data of 5 bytes ends inside a record. Request dropped."));
  EXPECT_EQ(m_map.repaints, 0);
}

TEST_F(CNationDataInTest, NationDataSetsStatisticsKnowledgeStockAndTechnologies) {
  // These 7 scientists are the ones shared out among the sciences below.
  ASSERT_EQ(ApplyCells(CellRequest({CellAt(0, 0, {0, 0, 0, 7, 0, 0})})), 0);
  NationSpec spec;
  spec.statistics = {11, 22, 33, 44, 55, 66, 7777, 88};
  // Each entry is science, level and scientists. The last is sent as 16 bits, so -5 travels as
  // 65531 and has to be read back as signed.
  spec.sciences = {{1, 2, 3}, {99, 4, 50}, {2, 1, -5 & 0xFFFF}};  // 99 is unknown
  spec.resources = {{2, 50, 30}, {8, 10, 10}};
  spec.items = {{3, 4}, {77, 1}};
  spec.inEffect = {2, 3};  // the Sword is a tool and is left out
  spec.known = {4, 1};
  ASSERT_EQ(ApplyNation(NationRequest(spec)), 0);

  const std::vector<std::pair<int, int>> statistics = {
      {CStatisticSource::STAT_FOOD_RESERVE, 11},     {CStatisticSource::STAT_RESOURCE_POINTS, 22},
      {CStatisticSource::STAT_POINTS_OWED, 33},      {CStatisticSource::STAT_SCRAP_STOCK, 44},
      {CStatisticSource::STAT_DIPLOMACY_POINTS, 55}, {CStatisticSource::STAT_DIPLOMACY_RATING, 66},
      {CStatisticSource::STAT_CYCLES, 7777},          {CStatisticSource::STAT_BATTLES_WON, 88}};
  for (auto [id, value] : statistics) EXPECT_EQ(m_nation.GetStatistic(id), value) << id;

  // Farming 2 learned without a report, with its cascade.
  EXPECT_EQ(m_nation.GetScienceLevel(1), 2);
  // Science 3 was not in the request; its level comes from learning Farming.
  EXPECT_EQ(m_nation.GetScienceLevel(3), 1);
  EXPECT_EQ(m_nation.IsItemKnown(1), 1);
  EXPECT_TRUE(m_link.discoveries.empty());
  EXPECT_TRUE(m_monitor.events.empty());

  // Scientists: Farming asks 3, Mining -5, Metallurgy and Smithing are not listed (0). The 7
  // are topped up one by one from the first row on (6, -3, 2, 2); the negative count assigns
  // nobody and the last row gets what is left.
  RWOrdered rows;
  m_nation.CopyKnownSciences(rows);
  std::vector<int> assigned;
  for (RWCollectable* row : rows) assigned.push_back(static_cast<CStockRow*>(row)->m_workers);
  // Farming takes 6 of the 7, Mining's -3 counts as 0, Metallurgy asks for 2 but finds 1 left, and
  // Smithing gets nothing.
  EXPECT_EQ(assigned, (std::vector<int>{6, 0, 1, 0}));
  EXPECT_EQ(m_nation.GetUnassignedCount(CCell::SCIENTIST), 0);

  EXPECT_EQ(m_nation.GetResourceStock(2), 30);
  EXPECT_FLOAT_EQ(m_nation.GetResourceEntry(2)->m_share, 0.5f);
  EXPECT_EQ(m_nation.GetItemStock(3), 4);
  RWOrdered active;
  m_nation.CopyActiveModifiers(active);
  ASSERT_EQ(active.entries(), 1u);
  EXPECT_EQ(active.at(0), m_rules.GetItem(2));
  EXPECT_EQ(m_nation.IsItemKnown(4), 1);
  EXPECT_EQ(m_nation.IsTerrainSettleable(3), 1);  // Irrigation halves the ice's cost

  EXPECT_EQ(m_app.flags, (std::vector<unsigned char>{0, 0, 0, 1, 0, 0, 0, 2}));
  EXPECT_EQ(m_map.current, "[1,2,3,4]");
  // Both take locks of their own, so the nation's is not held around them.
  EXPECT_TRUE(m_app.nationLockFree);
  EXPECT_TRUE(m_map.nationLockFree);
  EXPECT_EQ(m_nation.IsDataReceived(CNation::DATA_NATION), 1);

  // Stock sent again is added.
  spec.sciences.clear();
  // Applying the same message twice therefore doubles the stock: 30 + 30 = 60 and 4 + 4 = 8.
  ASSERT_EQ(ApplyNation(NationRequest(spec)), 0);
  EXPECT_EQ(m_nation.GetResourceStock(2), 60);
  EXPECT_EQ(m_nation.GetItemStock(3), 8);
}

// Two rounds of 2,000,000,000 make 4,000,000,000, beyond the 2,147,483,647 an int holds, so the
// sum stops at the limit; the negative stock stops at the lower one in the same way. Wrapping
// round would turn a huge stock into a debt.
TEST_F(CNationDataInTest, StockSumsStayWithinTheirRangeAndTakesAreNeverNegative) {
  ASSERT_EQ(ApplyCells(CellRequest({})), 0);
  NationSpec spec;
  spec.resources = {{1, 0, 2000000000}, {2, 0, -2000000000}};
  spec.items = {{3, 60000}};
  for (int round = 0; round < 2; ++round) ASSERT_EQ(ApplyNation(NationRequest(spec)), 0);
  EXPECT_EQ(m_nation.GetResourceStock(1), INT32_MAX);
  EXPECT_EQ(m_nation.GetResourceStock(2), INT32_MIN);
  m_nation.AddItemStock(m_rules.GetItem(3), INT32_MAX);
  EXPECT_EQ(m_nation.GetItemStock(3), INT32_MAX);

  // Subtracting -5 would add 5 to a stock already at the top of its range; a negative take leaves
  // it alone.
  m_nation.RemoveResourceStock(m_rules.GetResource(1), -5);
  m_nation.TakeItemStock(m_rules.GetItem(3), -5);
  EXPECT_EQ(m_nation.GetResourceStock(1), INT32_MAX);
  EXPECT_EQ(m_nation.GetItemStock(3), INT32_MAX);
}

// The last two parts of an address count within a block and must stay below 248. A record with a
// bad address is skipped by itself, unlike a short request, which is dropped whole: the good cell
// (7,7) behind the two bad ones is still stored.
TEST_F(CNationDataInTest, CellsOutsideTheWorldAreNeverStored) {
  CellSpec aliased = CellAt(0, 0, {3, 0, 0, 0, 0, 0});
  aliased.c = 250;  // would be stored as [1,0,2,0]
  CellSpec beyond = CellAt(0, 0);
  beyond.a = 127;
  ASSERT_EQ(ApplyCells(CellRequest({aliased, beyond, CellAt(7, 7)})), 0);
  EXPECT_EQ(m_nation.GetCellAt(250, 0), nullptr);
  EXPECT_EQ(m_nation.GetCellAt(127 * 248, 0), nullptr);
  EXPECT_NE(m_nation.GetCellAt(7, 7), nullptr);
  EXPECT_EQ(m_nation.GetStatistic(CStatisticSource::STAT_CELLS), 1);
  // The 3 farmers of the skipped cell must not reach the nation's totals.
  EXPECT_EQ(People(CCell::FARMER), 0);
  EXPECT_TRUE(m_log.Has("Cell data for [0,0,250,0] outside the world. Cell skipped."));
  EXPECT_TRUE(m_log.Has("Cell data for [127,0,0,0] outside the world. Cell skipped."));

  // The store refuses such an address, and a never-set one, deleting the cell it was given.
  m_nation.ReplaceCell(CCellAddress(0, 0, 250, 0), CCell::CreateDefault());
  m_nation.ReplaceCell(CCellAddress(), CCell::CreateDefault());
  EXPECT_EQ(m_nation.GetCellAt(250, 0), nullptr);
  EXPECT_EQ(m_nation.CountStoredCells(), 1);
  EXPECT_TRUE(m_log.Has("Cell address [-1,-1,-1,-1] is outside the world. Cell not stored."));

  // Storing the cell that is there already keeps it.
  CCell* stored = m_nation.GetCellAt(7, 7);
  // Old and new cell are the same object here, so deleting the old one would leave the store with
  // a dangling pointer. Reading the morale through the pointer afterwards relies on the cell still
  // being alive.
  m_nation.ReplaceCell(CCellAddress(7, 7), stored);
  ASSERT_EQ(m_nation.GetCellAt(7, 7), stored);
  EXPECT_EQ(stored->m_morale, 128);
}

TEST_F(CNationDataInTest, NationDataWaitsForTheCellsAndRefusesShortRequests) {
  NationSpec spec;
  spec.sciences = {{1, 3, 0}};
  spec.resources = {{1, 10, 5}};
  const Bytes whole = NationRequest(spec);
  // Well-formed data that come too early get their own code, distinct from the one for short data,
  // and the same bytes are used again once the cells are in.
  EXPECT_EQ(ApplyNation(whole), RC_POSTPONED);
  ASSERT_EQ(ApplyCells(CellRequest({})), 0);
  for (int cut : {1, 4, 9, 20}) EXPECT_EQ(ApplyNation(whole.Cut(cut)), RC_MISSING_INFO) << cut;
  EXPECT_EQ(m_nation.GetStatistic(CStatisticSource::STAT_FOOD_RESERVE), 0);
  // Farming is not at the 3 that was sent: no part of a short request is applied, even where the
  // missing bytes lie behind the sciences.
  EXPECT_EQ(m_nation.GetScienceLevel(1), 1);
  EXPECT_EQ(m_nation.GetResourceStock(1), 0);
  EXPECT_EQ(m_nation.IsDataReceived(CNation::DATA_NATION), 0);
  EXPECT_TRUE(m_app.flags.empty());
}

// Builds a goals message: goal text, title, item count and ids from 1 up, then a condition count
// and 10 bytes per condition (statistic, operator 3, target, parameter). Condition 15, for
// example, is statistic 16 with target 15,000 and parameter -15.
Bytes GoalsRequest(const std::string& title, int items, int conditions) {
  Bytes b;
  b.Text8("Build a plough").Text8(title).U8(items);
  for (int i = 0; i < items; ++i) b.U8(i + 1);
  b.U8(conditions);
  for (int i = 0; i < conditions; ++i) b.U8(i + 1).U8(3).BE32(1000 * i).BE32(-i);
  return b;
}

// The nation's arrays hold 16 entries each, but the surplus must still be read past, because the
// conditions lie behind the items.
TEST_F(CNationDataInTest, GoalsKeepSixteenOfEachAndPassOverTheRest) {
  const Bytes goals = GoalsRequest("Farmers", 20, 17);
  ASSERT_EQ(ApplyGoals(goals), 0);
  EXPECT_EQ(m_nation.m_firstGoalText.Text().str(), "Build a plough");
  EXPECT_EQ(m_nation.m_scenarioTitle.Text().str(), "Farmers");
  EXPECT_EQ(m_nation.m_goalItemCount, 16);
  EXPECT_EQ(m_nation.m_goalItems[15], 16);
  EXPECT_EQ(m_nation.m_conditionCount, 16);
  EXPECT_EQ(m_nation.m_conditionStatistics[15], 16);
  // This catches a reader that stops after 16 items: it would take id 17 for the condition count,
  // which happens to be right, and then read 19 as the first operator.
  EXPECT_EQ(m_nation.m_conditionOperators[0], 3);
  EXPECT_EQ(m_nation.m_conditionTargets[15], 15000);
  EXPECT_EQ(m_nation.m_conditionParameters[15], -15);
  EXPECT_EQ(ApplyGoals(goals.Cut(1)), RC_MISSING_INFO);
  // A message without title, items or conditions must still contain its counts.
  EXPECT_EQ(ApplyGoals(GoalsRequest("", 0, 0).Cut(1)), RC_MISSING_INFO);
}

TEST_F(CNationDataInTest, TheObjectivesOpenOnlyForANewPlayer) {
  struct Case {
    int newPlayer;
    std::string title;
    int pending, opened;
  };
  // The order of the cases counts: the second leaves the panel pending, and the third has to clear
  // that as well as open the objectives.
  for (const Case& c : {Case{0, "Farmers", 0, 0}, Case{1, "", 1, 0}, Case{1, "Farmers", 0, 1}}) {
    m_link.newPlayer = c.newPlayer;
    m_app.commands.clear();
    ASSERT_EQ(ApplyGoals(GoalsRequest(c.title, 1, 1)), 0);
    EXPECT_EQ(m_nation.m_goalsPanelPending, c.pending) << c.newPlayer << c.title;
    EXPECT_EQ(static_cast<int>(m_app.commands.size()), c.opened) << c.newPlayer << c.title;
  }
}

// With only the terrains loaded, the goals are accepted but the panel is held back. The arrival of
// the item table then sends the command once and clears the pending mark.
TEST_F(NationTest, ObjectivesWaitForTheItemTable) {
  m_link.newPlayer = 1;
  SendTable(RulesWorld::Terrains());
  const Bytes goals = GoalsRequest("Farmers", 1, 1);
  ASSERT_EQ(m_nation.ProcessGoals(goals.Data(), 0, goals.Length()), 0);
  EXPECT_EQ(m_nation.m_goalsPanelPending, 1);
  EXPECT_TRUE(m_app.commands.empty());
  SendTable(RulesWorld::Items());
  EXPECT_EQ(m_app.commands, std::vector<int>{CDriftmantleApp::CMD_OBJECTIVES});
  EXPECT_EQ(m_nation.m_goalsPanelPending, 0);
}

// The size is used to make room before the record is written, so the two must agree for any number
// of deposits and items.
TEST_F(CNationDataInTest, TheOutgoingRecordIsAsLongAsItsSize) {
  CellSpec spec = CellAt(6, 6, {1, 2, 3, 4, 5, 6});
  spec.unassigned = 7;
  spec.morale = 99;
  spec.deposits = {{1, 0x1234, 2}, {2, 5, 0}};
  spec.items = {{1, 3}, {3, 0x0102}, {2, 9}};
  ASSERT_EQ(ApplyCells(CellRequest({spec})), 0);
  CCell& cell = *m_nation.GetCellAt(6, 6);
  cell.m_protection = 0x0A0B;
  cell.m_healing = -2;
  ASSERT_EQ(GetCellRecordSize(cell), 14 + 8 + 9);

  // The filler shows where writing stops: 31 bytes from offset 2 end at 32, so byte 33 must still
  // be 0xEE.
  std::vector<unsigned char> buffer(40, 0xEE);
  WriteCellRecord(cell, buffer.data(), 2);
  // Six professions, the unassigned and the morale take a byte each; protection and healing follow
  // as 16 bits, high byte first, with -2 as FF FE. Then come the deposit count, each deposit as
  // id, 16-bit amount and workers, and the item count.
  const std::vector<unsigned char> head = {1, 2, 3, 4, 5, 6, 7, 99, 0x0A, 0x0B, 0xFF, 0xFE,
                                           2, 1, 0x12, 0x34, 2, 2, 0, 5, 0, 3};
  EXPECT_EQ(std::vector<unsigned char>(buffer.begin() + 2, buffer.begin() + 24), head);
  // The items in the table's order: by parameter, the largest factor first.
  const std::vector<unsigned char> items = {1, 0, 3, 2, 0, 9, 3, 1, 2};
  EXPECT_EQ(std::vector<unsigned char>(buffer.begin() + 24, buffer.begin() + 33), items);
  EXPECT_EQ(buffer[33], 0xEE);
}

// The test world's own encoders, written apart from the nation's readers, bring the default
// world's nation in whole.
TEST_F(NationTest, TheTestWorldsNationArrivesWhole) {
  using namespace testworld;
  WorldDescription world = DefaultWorld();
  const Account& guest = *world.FindAccount("Guest");
  // Handlers get the request from the byte after its code.
  auto apply = [](const Payload& request, auto handler) {
    return handler(request.data(), 1, static_cast<int>(request.size()) - 1);
  };
  // Tables are parsed from byte 0 over their full size, unlike the requests below, which start
  // behind their code byte.
  for (const Payload& table : {EncodeTerrainTable(world.terrains), EncodeScienceTable(world.sciences),
                               EncodeResourceTable(world.resources), EncodeProfessionTable(world.professions),
                               EncodeItemTable(world.items)}) {
    ASSERT_EQ(m_rules.ParseTable(table.data(), 0, static_cast<int>(table.size())), 0);
  }
  CNation& nation = m_nation;
  // Cells go before the nation data, which would otherwise be postponed and fail the next
  // assertion.
  ASSERT_EQ(apply(EncodeNationCells(world, guest.nation),
                  [&](const unsigned char* b, int o, int l) { return nation.ApplyCellRecord(b, o, l); }), 0);
  ASSERT_EQ(apply(EncodeNationData(guest.data),
                  [&](const unsigned char* b, int o, int l) { return nation.ProcessNationData(b, o, l); }), 0);
  ASSERT_EQ(apply(EncodeGoals(*world.FindScenario(guest.scenario)),
                  [&](const unsigned char* b, int o, int l) { return nation.ProcessGoals(b, o, l); }), 0);
  const Payload note = EncodeNationNote("Welcome", "", world.simulationParameters);
  // The parameters follow two texts in the note, so both are read and discarded to bring the
  // reader to them.
  CWireReader reader(note.data(), note.size(), 1);
  reader.Text16();
  reader.Text16();
  ASSERT_TRUE(m_nation.ReadSimulationParameters(reader));
  EXPECT_EQ(m_nation.IsAllDataReceived(), 1);

  const std::vector<CellAddr> cells = world.CellsOf(guest.nation);
  EXPECT_EQ(m_nation.GetStatistic(CStatisticSource::STAT_CELLS), static_cast<int>(cells.size()));
  for (const CellAddr& address : cells) {
    const MapCell& sent = *world.FindCell(address);
    const CCell* cell = m_nation.GetCellAt(address.X(), address.Y());
    ASSERT_TRUE(cell) << address.Text();
    EXPECT_EQ(cell->m_terrainType, sent.terrain);
    EXPECT_EQ(cell->m_morale, sent.record.morale);
    for (int p = 0; p < 6; ++p) EXPECT_EQ(cell->m_people[p], sent.record.people[static_cast<size_t>(p)]);
    EXPECT_EQ(cell->DepositCount(), static_cast<int>(sent.deposits.size()));
    for (const ItemUnits& item : sent.record.items) EXPECT_EQ(cell->FindItem(item.item), item.units);
    EXPECT_EQ(m_nation.GetCellName(CCellAddress(address.a, address.b, address.c, address.d)).str(), sent.name);
  }
  // The order in which the message lists its eight statistics, which is not that of their ids.
  const std::array<int, 8> ids = {1, 3, 7, 8, 9, 35, 6, 14};
  for (size_t i = 0; i < ids.size(); ++i) EXPECT_EQ(m_nation.GetStatistic(ids[i]), guest.data.statistics[i]);
  for (const ScienceLevel& science : guest.data.sciences) {
    // At least the level sent, not exactly: learning one science can raise another through the
    // cascade.
    EXPECT_GE(m_nation.GetScienceLevel(science.science), science.level);
  }
  for (const ResourceStock& stock : guest.data.resources) {
    EXPECT_EQ(m_nation.GetResourceStock(stock.resource), stock.stock);
  }
  for (const ItemUnits& item : guest.data.items) EXPECT_EQ(m_nation.GetItemStock(item.item), item.units);
  for (std::uint8_t id : guest.data.knownTechnologies) EXPECT_EQ(m_nation.IsItemKnown(id), 1) << int{id};
  EXPECT_EQ(m_map.current, guest.data.home.Text());
  EXPECT_EQ(m_nation.m_scenarioTitle.Text().str(), "Green Valley");
  EXPECT_FLOAT_EQ(m_nation.GetFactor(CNation::FACTOR_POINTS_PER_SCRAP), 20.0f);
}

}  // namespace
}  // namespace nation_test
