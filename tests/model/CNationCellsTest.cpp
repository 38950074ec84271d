/*
 * Checks how a nation stores its cells by global position and what it derives from them: names,
 * territory bounds, settlement classes, known resources, events, abandonment and the choice of
 * weak or random cells. Tests that need stored cells send specifications through one request
 * helper, then read or alter the stored records directly. Outside effects are read back from
 * objects that record what reached the world link, the trend monitor and the log. Address lists
 * filled by the nation hold objects that the test has to destroy.
 */
#include <gtest/gtest.h>

#include <atomic>
#include <string>
#include <thread>
#include <vector>

#include "NationTestWorld.h"
#include "model/CCellEventKind.h"
#include "model/CRangeTable.h"
#include "model/CStockRecord.h"
#include "net/CWireReader.h"
#include "platform/sys/Random.h"

namespace nation_test {
namespace {

// Loads the rules but no cells, so a test can first check what happens with an empty store.
class CNationCellsTest : public NationTest {
 protected:
  CNationCellsTest() { LoadRules(); }
  void Cells(const std::vector<CellSpec>& cells) { ASSERT_EQ(ApplyCells(CellRequest(cells)), 0); }
  std::vector<std::string> Addresses(const RWOrdered& list) {
    std::vector<std::string> found;
    for (RWCollectable* member : list) found.push_back(static_cast<CCellAddress*>(member)->Format().str());
    return found;
  }
};

TEST_F(CNationCellsTest, TheStoreHoldsCellsByGlobalPosition) {
  Cells({CellAt(10, 5), CellAt(10, 8)});
  // The column's capacity shows that a lookup far outside its range only answers null and doesn't
  // enlarge the array.
  CRangeArray* column = m_nation.GetColumn(10);
  ASSERT_TRUE(column);
  const int capacity = column->Capacity();
  EXPECT_EQ(m_nation.GetCellAt(10, 1000), nullptr);  // outside the range: no growth
  EXPECT_EQ(m_nation.GetCellAt(-3, 5), nullptr);
  EXPECT_EQ(column->Capacity(), capacity);
  EXPECT_EQ(m_nation.CountStoredCells(), 2);

  CCell* claimed = CCell::CreateDefault();
  m_nation.ReplaceCell(CCellAddress(300, 7), claimed);
  // An address splits a global position into blocks of 248: 300 = 1 x 248 + 52, so both forms name
  // the same cell.
  EXPECT_EQ(m_nation.FindCell(CCellAddress(1, 0, 52, 7)), claimed);
  EXPECT_EQ(claimed->m_morale, 128);
  m_nation.ReplaceCell(CCellAddress(10, 5), nullptr);
  EXPECT_EQ(m_nation.GetCellAt(10, 5), nullptr);
  EXPECT_EQ(m_nation.CountStoredCells(), 2);
  // The stored-cell count is the cycle's to keep; the store operations leave it.
  EXPECT_EQ(m_nation.GetStatistic(CStatisticSource::STAT_CELLS), 2);
}

TEST_F(CNationCellsTest, NamesAreSetClearedAndListed) {
  Cells({CellAt(1, 1, {1, 0, 0, 0, 0, 0}, "North"), CellAt(2, 1)});
  m_nation.SetCellName(CCellAddress(2, 1), "South");
  m_nation.SetCellName(CCellAddress(9, 9), "Nowhere");  // no cell there
  RWOrdered named;
  // The result says whether there are named cells, not how many: it is 1 for two listed addresses.
  EXPECT_EQ(m_nation.ListNamedCells(named), 1);
  EXPECT_EQ(Addresses(named), (std::vector<std::string>{"[0,0,1,1]", "[0,0,2,1]"}));
  named.clearAndDestroy();

  m_nation.SetCellName(CCellAddress(1, 1), "");
  m_nation.SetCellName(CCellAddress(2, 1), nullptr);
  EXPECT_EQ(m_nation.GetCellName(CCellAddress(1, 1)).str(), "");
  EXPECT_FALSE(m_nation.GetCellAt(1, 1)->m_flags & CCell::NAMED);
  EXPECT_EQ(m_nation.ListNamedCells(named), 0);
}

TEST_F(CNationCellsTest, TerritoryBoundsAndTheBlocksTheyCover) {
  Cells({CellAt(10, 5), CellAt(12, 9)});
  CTerritoryBounds bounds = m_nation.GetTerritoryBounds();
  EXPECT_EQ(bounds.minY, 5);
  EXPECT_EQ(bounds.minX, 10);
  // Height and width are differences between the corners, not counts of cells: 9 - 5 = 4 and 12 -
  // 10 = 2.
  EXPECT_EQ(bounds.height, 4);
  EXPECT_EQ(bounds.width, 2);
  EXPECT_EQ(bounds.farCorner.Format().str(), "[0,0,12,9]");
  EXPECT_EQ(m_nation.GetBlockCount(), 1);
  EXPECT_EQ(m_nation.HasBlock(0, 0), 1);

  // A column whose index range crosses row 248 covers two blocks; cached bounds stay until
  // they are invalidated.
  Cells({CellAt(500, 240)});
  EXPECT_EQ(m_nation.GetTerritoryBounds().width, 2);
  m_nation.InvalidateTerritoryBounds();
  bounds = m_nation.GetTerritoryBounds();
  EXPECT_EQ(bounds.width, 490);
  EXPECT_EQ(bounds.height, 235);
  // The blocks start at (0,0), (0,496) and (248,496), row first; column 500 lies in the one from 2
  // x 248 = 496. Row 240 alone wouldn't reach 248, but the column's index range does.
  EXPECT_EQ(m_nation.GetBlockCount(), 3);
  EXPECT_EQ(m_nation.HasBlock(0, 496), 1);
  EXPECT_EQ(m_nation.HasBlock(248, 496), 1);
}

TEST_F(CNationCellsTest, ASingleCellsFarCornerIsOneBeyondIt) {
  Cells({CellAt(300, 20)});
  const CTerritoryBounds bounds = m_nation.GetTerritoryBounds();
  EXPECT_EQ(bounds.nearCorner.Format().str(), "[1,0,52,20]");
  // With one cell the corners would coincide and the size would be 0, so the far corner moves one
  // step out in both directions.
  EXPECT_EQ(bounds.farCorner.Format().str(), "[1,0,53,21]");
  EXPECT_EQ(bounds.height, 1);
  EXPECT_EQ(bounds.width, 1);
}

TEST_F(CNationCellsTest, SettlingAndSettlementClasses) {
  EXPECT_EQ(m_nation.IsTerrainSettleable(1), 1);
  EXPECT_EQ(m_nation.IsTerrainSettleable(3), 0);  // costs 40
  EXPECT_EQ(m_nation.IsTerrainSettleable(0), 0);
  EXPECT_EQ(m_nation.IsTerrainSettleable(4), 0);
  CellSpec ice = CellAt(7, 3);
  ice.terrain = 3;
  Cells({CellAt(7, 2), ice});
  RWOrdered unsettleable, none;
  m_nation.ListUnsettleableCells(0, unsettleable);
  m_nation.ListUnsettleableCells(1, none);
  EXPECT_EQ(Addresses(unsettleable), std::vector<std::string>{"[0,0,7,3]"});
  EXPECT_TRUE(none.isEmpty());
  unsettleable.clearAndDestroy();

  CCell cell;
  // Where several class flags are set, the highest one names the cell: CITY with TOWN is a City.
  const std::vector<std::pair<std::uint32_t, std::string>> classes = {
      {0, "Settlement"}, {CCell::VILLAGE, "Village"}, {CCell::TOWN, "Town"},
      {CCell::CITY | CCell::TOWN, "City"}, {CCell::CAPITAL | CCell::VILLAGE, "Capital"}};
  for (const auto& [flags, name] : classes) {
    cell.m_flags = flags;
    EXPECT_EQ(m_nation.GetSettlementClassName(cell), name);
  }
}

TEST_F(CNationCellsTest, KnownResourcesOfACell) {
  CellSpec cell = CellAt(4, 4, {0, 3, 0, 0, 0, 0});
  cell.deposits = {{2, 10, 1}, {1, 10, 2}};
  Cells({cell, CellAt(5, 4)});
  RWOrdered known;
  EXPECT_EQ(m_nation.HasKnownCellResource(*m_nation.GetCellAt(4, 4)), 1);
  EXPECT_EQ(m_nation.HasKnownCellResource(*m_nation.GetCellAt(5, 4)), 0);
  m_nation.ListKnownCellResources(*m_nation.GetCellAt(4, 4), known);
  // The cell has two deposits, but the nation knows only resource 1.
  ASSERT_EQ(known.entries(), 1u);
  EXPECT_EQ(static_cast<CStockRecord*>(known.at(0))->m_definition->m_id, 1);
}

// The deposits are read by one thread while the server's data replace them on another.
TEST_F(CNationCellsTest, KnownResourcesAreReadWhileTheDepositsChange) {
  CellSpec spec = CellAt(4, 4, {0, 3, 0, 0, 0, 0});
  spec.deposits = {{1, 10, 2}};
  Cells({spec});
  CCell& cell = *m_nation.GetCellAt(4, 4);
  std::atomic<bool> stop{false};
  std::thread reader([&] {
    int found = 0;
    // Testing stop after the body gives at least one read even if the writer finishes first.
    // Resource 1 is in the first and in each later set of deposits, so that read finds it.
    do {
      RWOrdered known;
      found += m_nation.HasKnownCellResource(cell);
      m_nation.ListKnownCellResources(cell, known);
    } while (!stop);
    EXPECT_GT(found, 0);
  });
  Bytes deposits;
  // A count of 2, then 4 bytes for each deposit: resource, 16-bit amount with the high byte first,
  // miners. That makes 1 + 2 x 4 = 9, the number the read returns.
  deposits.U8(2).U8(1).BE16(10).U8(2).U8(2).BE16(5).U8(1);
  for (int round = 0; round < 2000; ++round) {
    CWireReader wire(deposits.Data(), static_cast<size_t>(deposits.Length()));
    ASSERT_EQ(m_nation.ReadCellDeposits(cell, wire), 9);
  }
  // The reader loops until it sees stop, so the flag must be set before the join or the join would
  // wait forever.
  stop = true;
  reader.join();
}

TEST_F(CNationCellsTest, MovingPeopleStopsAt255) {
  struct Case {
    std::vector<int> source, target;
    int profession, n, moved;
  };
  // Profession -1 moves up to n people of each of the six: 4 x 6 = 24, while 60 asked for into a
  // cell of 250 stop at 5. A single profession gives at most what it has, and 7, beyond the six,
  // moves nobody.
  const std::vector<Case> cases = {
      {{10, 10, 10, 10, 10, 10}, {250, 0, 0, 0, 0, 0}, -1, 10, 5},
      {{10, 10, 10, 10, 10, 10}, {0, 0, 0, 0, 0, 0}, -1, 4, 24},
      {{3, 0, 0, 0, 0, 0}, {1, 0, 0, 0, 0, 0}, CCell::FARMER, 10, 3},
      {{3, 0, 0, 0, 0, 0}, {1, 0, 0, 0, 0, 0}, 7, 10, 0},
  };
  for (const Case& c : cases) {
    Cells({CellAt(1, 1, c.source), CellAt(2, 1, c.target)});
    EXPECT_EQ(m_nation.MovePeople(CCellAddress(1, 1), CCellAddress(2, 1), c.profession, c.n), c.moved);
    const CCell* source = m_nation.GetCellAt(1, 1);
    const CCell* target = m_nation.GetCellAt(2, 1);
    int sourceSum = 0, targetSum = 0;
    for (int p = 0; p < CCell::kProfessions; ++p) {
      sourceSum += source->m_people[p];
      targetSum += target->m_people[p];
    }
    EXPECT_EQ(source->m_total, sourceSum);
    EXPECT_EQ(target->m_total, targetSum);
    EXPECT_LE(target->m_total, 255);
  }
  EXPECT_EQ(m_nation.MovePeople(CCellAddress(1, 1), CCellAddress(40, 40), -1, 5), 0);
}

TEST_F(CNationCellsTest, RandomCellsAreChosenAmongThePeopled) {
  CCellAddress address;
  m_nation.PickRandomCell(1, address);  // no cells: unchanged
  EXPECT_EQ(address.m_c, -1);

  Cells({CellAt(0, 0), CellAt(1, 0, {1, 0, 0, 0, 0, 0}), CellAt(2, 0, {4, 0, 0, 0, 0, 0})});
  m_nation.GetCellAt(2, 0)->m_flags |= CCell::EPIDEMIC;
  // Only (1,0) qualifies: (0,0) has no people and (2,0) already has the epidemic. Repeated draws
  // make a wrong candidate likely to show.
  for (int i = 0; i < 20; ++i) {
    CCellAddress picked;
    m_nation.PickRandomCell(1, picked);
    EXPECT_EQ(picked.Format().str(), "[0,0,1,0]");
  }
  m_nation.GetCellAt(1, 0)->m_flags |= CCell::EPIDEMIC;
  CCellAddress none;
  m_nation.PickRandomCell(1, none);
  EXPECT_EQ(none.m_c, -1);
  m_nation.PickRandomCell(2, none);  // a riot may go where an epidemic runs
  EXPECT_GE(none.m_c, 1);
}

TEST_F(CNationCellsTest, EpidemicsAndRiotsStartInAPeopledCell) {
  EXPECT_EQ(m_nation.StartEpidemic(), 0);
  Cells({CellAt(3, 3, {5, 0, 0, 0, 0, 0})});
  EXPECT_EQ(m_nation.StartEpidemic(), 1);
  EXPECT_EQ(m_nation.StartRiot(), 1);
  EXPECT_EQ(m_nation.StartRiot(), 0);  // one riot at a time
  CCell* cell = m_nation.GetCellAt(3, 3);
  EXPECT_TRUE(cell->m_flags & CCell::EPIDEMIC);
  EXPECT_TRUE(cell->m_flags & CCell::RIOT);
  EXPECT_EQ(cell->EventCount(), 2);
  // The multiplicative total is the product of both events' factors, 0.54.
  EXPECT_FLOAT_EQ(cell->Events()->Total(CNation::SIM_BIRTH_RATE, 0, CRangeTable::TOTAL_MULTIPLICATIVE), 0.6f * 0.9f);
  ASSERT_EQ(m_monitor.Codes(), (std::vector<int>{16, 17}));
  EXPECT_EQ(reinterpret_cast<CCellAddress*>(m_monitor.events[0].second)->Format().str(), "[0,0,3,3]");
  EXPECT_EQ(m_link.cellEvents, (std::vector<int>{16, 17}));
  EXPECT_EQ(m_nation.GetSuspendCount(), 0);
}

TEST_F(CNationCellsTest, WithoutATrendMonitorTheEventsRecordIsFreed) {
  m_wiring.trendMonitor = nullptr;
  m_nation.SetWiring(m_wiring);
  Cells({CellAt(3, 3, {5, 0, 0, 0, 0, 0})});
  EXPECT_EQ(m_nation.StartEpidemic(), 1);  // the address copy would otherwise leak
  EXPECT_TRUE(m_monitor.events.empty());
}

TEST_F(CNationCellsTest, CellsTheMapDoesNotShowClaimedAreAbandoned) {
  Cells({CellAt(1, 1), CellAt(1, 2), CellAt(2, 2)});
  // Only the claimed flag decides: (1,2) has a state without it and (2,2) none at all, so both go.
  // The command passes on 2 for the one and 0 for the other.
  m_map.states["[0,0,1,1]"] = CellManager::STATE_CLAIMED | 3;
  m_map.states["[0,0,1,2]"] = 2;
  EXPECT_EQ(m_nation.AbandonUnclaimedCells(), 0);
  EXPECT_NE(m_nation.GetCellAt(1, 1), nullptr);
  EXPECT_EQ(m_nation.GetCellAt(1, 2), nullptr);
  EXPECT_EQ(m_nation.GetCellAt(2, 2), nullptr);
  const std::vector<RecordingWorldLink::Command> expected = {{"[0,0,1,2]", 0x2C, 2}, {"[0,0,2,2]", 0x2C, 0}};
  EXPECT_EQ(m_link.commands, expected);
  EXPECT_TRUE(m_log.Has("Cell [0,0,1,2] belonging to this player isn't marked as claimed! Abandoning..."));
}

TEST_F(CNationCellsTest, ActingOnForeignCells) {
  m_nation.m_storedCellCount = 2000;
  m_nation.m_simulationCycles = 599;
  int acts = 0;
  for (int i = 0; i < 1000; ++i) acts += m_nation.MayActOnCells();
  EXPECT_EQ(acts, 0);
  m_nation.m_simulationCycles = 600;
  for (int i = 0; i < 1000; ++i) acts += m_nation.MayActOnCells();
  // acts is still 0 from the first loop. At a chance of 0.3, 1000 tries have a standard deviation
  // of about 14.5, so a margin of 60 is roughly four of them.
  EXPECT_NEAR(acts, 300, 60);

  for (int i = 0; i < 50; ++i) {
    CCell cell;
    m_nation.RandomizeForeignCell(cell);
    const int total = cell.m_total;
    EXPECT_LE(total, 253);
    EXPECT_EQ(cell.m_people[CCell::SOLDIER] + cell.m_people[CCell::HEALER], total);
    const int soldiers = cell.m_people[CCell::SOLDIER];
    // A fifth of the others counts, rounded to the nearest, and each soldier counts whole: 23
    // people with 10 soldiers give (13 + 2) / 5 + 10 = 13.
    EXPECT_EQ(cell.m_protection, (total - soldiers + 2) / 5 + soldiers);  // no items known
    EXPECT_EQ(cell.m_healing, cell.m_people[CCell::HEALER]);
    EXPECT_GE(cell.m_morale, 0);
    EXPECT_LE(cell.m_morale, total ? 255 : 0);
  }
}

TEST_F(CNationCellsTest, KnownToolsAppearInForeignCells) {
  m_nation.SetScienceLevel(1, 2, 0);  // knows the Sword
  CCell cell;
  cell.m_people[CCell::SOLDIER] = 40;
  int produced = 0;
  // Making an item is a matter of chance, so the loop tries until it succeeds. The 1 returned
  // isn't the number of swords, which can reach the 40 soldiers.
  for (int i = 0; i < 40 && !produced; ++i) produced = m_nation.ProduceRandomItems(cell, CNation::SIM_ATTACK);
  ASSERT_EQ(produced, 1);
  EXPECT_GT(cell.FindItem(3), 0);
  EXPECT_LE(cell.FindItem(3), 40);
  EXPECT_EQ(m_nation.ProduceRandomItems(cell, CNation::SIM_TRAVEL), 0);  // nothing filed there
}

TEST_F(CNationCellsTest, WeakCells) {
  CCellAddress address;
  EXPECT_EQ(m_nation.FindWeakBorderCell(address), 0);
  std::vector<CellSpec> column;
  for (int y = 0; y < 16; ++y) column.push_back(CellAt(20, y));
  Cells(column);
  // Protection falls from 50 at y = 0 to 35 at y = 15. The checks below accept whichever cell of
  // the column the search picks.
  for (int y = 0; y < 16; ++y) m_nation.GetCellAt(20, y)->m_protection = static_cast<std::int16_t>(50 - y);
  ASSERT_EQ(m_nation.FindWeakBorderCell(address), 1);
  EXPECT_EQ(address.GetX(), 20);
  EXPECT_NE(m_nation.FindCell(address), nullptr);

  RWOrdered addresses;
  CCellAddress a(20, 3), missing(90, 90), b(20, 10), c(20, 10);
  // The list points at local variables, so its members must not be destroyed through it. b and c
  // share a cell with protection 40, below a's 47; the earlier, at index 2, wins, and the address
  // without a cell is passed over.
  for (CCellAddress* entry : {&a, &missing, &b, &c}) addresses.append(entry);
  EXPECT_EQ(m_nation.IndexOfWeakestCell(addresses), 2);  // ties keep the earlier one
  RWOrdered single;
  single.append(&missing);
  // With no stored cell in the list the answer is still 0, so the index alone doesn't prove that a
  // cell was found.
  EXPECT_EQ(m_nation.IndexOfWeakestCell(single), 0);
}

}  // namespace
}  // namespace nation_test
