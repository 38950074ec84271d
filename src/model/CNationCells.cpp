// The nation's cells: a sparse store of columns by global x holding cells by global y, the
// names the player gave them, the territory they cover, and the operations that pick, move
// and judge cells.
#include <algorithm>
#include <climits>
#include <new>

#include "model/CWorldPort.h"
#include "model/CMapPort.h"
#include "model/CCell.h"
#include "model/CCellEventKind.h"
#include "model/CCollectableIntPair.h"
#include "model/CItemDef.h"
#include "model/CNation.h"
#include "model/CRulesTables.h"
#include "model/CStockRecord.h"
#include "model/CTerrainDef.h"
#include "model/CTrendMonitor.h"
#include "platform/sys/Random.h"
#include "runtime/LogWriter.h"

namespace {

// The shared empty name of cells without one.
const CString& EmptyName() {
  // Built on the first call and shared from then on, so looking up a nameless cell creates no new
  // empty object here.
  static const CString empty;
  return empty;
}

// Moves the bounds so that they take (x, y) in.
void Extend(CTerritoryBounds& bounds, int x, int y) {
  // The upper edge is worked out before the lower one is overwritten, because it depends on it.
  // From minY 10 and height 5, taking in row 8 gives minY 8 and height 7, with the upper edge
  // still at 15.
  const int minY = std::min(bounds.minY, y);
  const int maxY = std::max(bounds.minY + bounds.height, y);
  bounds.minY = minY;
  bounds.height = maxY - minY;
  const int minX = std::min(bounds.minX, x);
  const int maxX = std::max(bounds.minX + bounds.width, x);
  bounds.minX = minX;
  bounds.width = maxX - minX;
}

// The last slot of the range, which may be empty. It means something only when FirstIndex is not
// negative, so callers check that first.
int LastIndex(const CRangeArray& array) { return array.FirstIndex() + array.Capacity() - 1; }

// A global row or column inside the world.
bool IsInWorld(int coordinate) { return coordinate >= 0 && coordinate < CCellAddress::kWorldSize; }

}  // namespace

// Gives null when either the column or the cell is missing. The lock ends with the call, so code
// that goes on to use the cell under protection takes WorldLock itself, as MovePeople does; the
// lock is then taken twice, nested.
CCell* CNation::GetCellAt(int x, int y) {
  CLockScope world(WorldLock);
  auto* column = static_cast<CRangeArray*>(m_cellStore.GetAt(x));
  return column ? static_cast<CCell*>(column->GetAt(y)) : nullptr;
}

CCell* CNation::FindCell(const CCellAddress& address) { return GetCellAt(address.GetX(), address.GetY()); }

CRangeArray* CNation::GetColumn(int x) {
  CLockScope world(WorldLock);
  return static_cast<CRangeArray*>(m_cellStore.GetAt(x));
}

CCell* CNation::GetOrCreateCell(int x, int y, const CCell& cellTemplate, const CRangeArray& columnTemplate) {
  // Tested before the store is touched, so a bad coordinate doesn't leave a new column behind.
  if (!IsInWorld(x) || !IsInWorld(y)) return nullptr;
  CRangeArray* column = m_cellStore.GetOrCreate(x, columnTemplate);
  return column ? column->GetOrCreate(y, cellTemplate) : nullptr;
}

// Takes over the cell it is given: it is stored or, if that can't be done, deleted. Passing null
// empties the place, which is how AbandonUnclaimedCells drops a cell.
void CNation::ReplaceCell(const CCellAddress& address, CCell* cell) {
  // An address outside the world would store the cell under another cell's place, or where
  // no walk of the store finds it.
  if (!address.IsInWorld()) {
    WriteLog("Cell address %s is outside the world. Cell not stored.", address.Format().c_str());
    delete cell;
    return;
  }
  CLockScope world(WorldLock);
  static const CRangeArray columnTemplate;
  CRangeArray* column = m_cellStore.GetOrCreate(address.GetX(), columnTemplate);
  if (!column) {
    delete cell;
    return;
  }
  auto* stored = static_cast<CCell*>(column->GetAt(address.GetY()));
  // Storing the cell that is already there must stop here, or the next line would delete the very
  // object about to be stored.
  if (stored == cell) return;
  delete stored;
  column->SetAt(cell, address.GetY());
}

int CNation::CountStoredCells() {
  CLockScope world(WorldLock);
  // A count of 0 is answered without a walk, so cells that the map stored itself are not reported
  // here, unlike in RunCellCycle.
  if (m_storedCellCount == 0) return 0;
  int count = 0;
  ForEachStoredCell([&count](int, int, CCell*) { ++count; });
  return count;
}

CString CNation::GetCellName(const CCellAddress& address) {
  CLockScope world(WorldLock);
  auto* name = static_cast<CCollectableString*>(m_cellNames.findValue(&address));
  return name ? name->Text() : EmptyName();
}

// Removes the old name and then stores the new one, keeping the NAMED flag in step with the table.
// A null or empty name just removes. Nothing happens where the nation has no cell.
void CNation::SetCellName(const CCellAddress& address, const char* name) {
  CLockScope world(WorldLock);
  CCell* cell = GetCellAt(address.GetX(), address.GetY());
  if (!cell) return;
  cell->m_flags &= ~static_cast<std::uint32_t>(CCell::NAMED);
  RWCollectable* oldName = nullptr;
  // The table hands back both its key and its value, and both are deleted here; without an old
  // name both are null.
  delete m_cellNames.removeKeyAndValue(&address, oldName);
  delete oldName;
  if (!name || !*name) return;
  InsertOwned(m_cellNames, new (std::nothrow) CCellAddress(address), new (std::nothrow) CCollectableString(name));
  // The flag is set only after the table is seen to hold the name, so a failed insertion leaves
  // the cell unnamed. CellNewsName relies on the flag before it looks a name up.
  if (m_cellNames.contains(&address)) cell->m_flags |= CCell::NAMED;
}

// Appends copies of the addresses, so the list does not depend on the name table and its entries
// have to be freed by whoever takes them. Returns 1 if there were names at all, not their number.
int CNation::ListNamedCells(RWOrdered& list) {
  CLockScope world(WorldLock);
  if (m_cellNames.isEmpty()) return 0;
  for (const auto& association : m_cellNames.associations()) {
    auto* copy = new (std::nothrow) CCellAddress(*static_cast<CCellAddress*>(association.key));
    if (copy) list.append(copy);
  }
  return 1;
}

void CNation::InvalidateTerritoryBounds() {
  CLockScope world(WorldLock);
  // Zero height and width stand for bounds that are not worked out; the next GetTerritoryBounds
  // computes them anew.
  m_bounds.minY = m_bounds.minX = m_bounds.height = m_bounds.width = 0;
}

CTerritoryBounds CNation::GetTerritoryBounds() {
  CLockScope world(WorldLock);
  if (m_bounds.height < 1 || m_bounds.width < 1) ComputeBounds();
  return m_bounds;
}

// Walks the columns, widens the bounds by the first and last cell of each, and rebuilds the set of
// blocks on the way. The bounds must have been reset before, since it only ever widens them.
void CNation::ComputeBounds() {
  m_blocks.clearAndDestroy();
  const int firstX = m_cellStore.FirstIndex();
  // A negative first index means an empty store, and the loop then doesn't run at all.
  for (int x = firstX; firstX >= 0 && x <= LastIndex(m_cellStore); ++x) {
    auto* column = static_cast<CRangeArray*>(m_cellStore.GetAt(x));
    if (!column || column->FirstIndex() < 0) continue;
    int y0 = column->FirstIndex();
    while (y0 <= LastIndex(*column) && !column->GetAt(y0)) ++y0;
    // A column can exist without holding a cell; it adds neither to the bounds nor to the blocks.
    if (y0 > LastIndex(*column)) continue;
    if (m_bounds.height < 1 || m_bounds.width < 1) {
      m_bounds.minY = y0;
      m_bounds.minX = x;
      // Starts at 1 rather than 0, because 0 would read as not computed and the bounds would be
      // worked out again at every request.
      m_bounds.height = m_bounds.width = 1;
    }
    Extend(m_bounds, x, y0);
    int y1 = LastIndex(*column);
    while (y1 > column->FirstIndex() && !column->GetAt(y1)) --y1;
    // The two ends are enough, as the cells between them cannot widen the bounds.
    if (y1 > column->FirstIndex()) Extend(m_bounds, x, y1);
    AddBlocksOf(x, *column);
  }
  m_bounds.nearCorner = CCellAddress(m_bounds.minX, m_bounds.minY);
  m_bounds.farCorner = CCellAddress(m_bounds.minX + m_bounds.width, m_bounds.minY + m_bounds.height);
}

// Notes each block that the column's range of slots touches, whether or not a cell lies in that
// part. After the first row it jumps from one block border to the next; if blocks were 16 rows
// high, row 20 would be followed by 32.
void CNation::AddBlocksOf(int x, const CRangeArray& column) {
  const int end = column.FirstIndex() + column.Capacity();
  for (int y = column.FirstIndex(); y < end; y = (y / kBlockSize + 1) * kBlockSize) {
    // The row comes first in the key and the column second; HasBlock has to build its key in the
    // same order.
    CCollectableIntPair key(kBlockSize * (y / kBlockSize), kBlockSize * (x / kBlockSize));
    // Neighbouring columns fall into the same blocks, so most keys would otherwise come up again
    // and again.
    if (m_blocks.contains(&key)) continue;
    InsertOwned(m_blocks, new (std::nothrow) CCollectableIntPair(key), new (std::nothrow) CCollectableIntPair(key));
  }
}

int CNation::GetBlockCount() {
  CLockScope world(WorldLock);
  return static_cast<int>(m_blocks.entries());
}

int CNation::HasBlock(int firstY, int firstX) {
  CLockScope world(WorldLock);
  // Matches the first row and column of a block exactly, so both have to be multiples of
  // kBlockSize. The answer is as fresh as the last ComputeBounds.
  CCollectableIntPair key(firstY, firstX);
  return m_blocks.contains(&key) ? 1 : 0;
}

void CNation::ComputeSettlementCosts() {
  // The terrain and nation data may arrive in either order; until both are there the costs stay as
  // they are.
  if (!IsDataReceived(DATA_TERRAIN) || !IsDataReceived(DATA_NATION) || !m_rules) return;
  CLockScope nation(NationLock);
  const float factor = m_technologiesInEffect.Total(SIM_SETTLEMENT, 0, CRangeTable::TOTAL_MULTIPLICATIVE);
  for (int id = 1; id <= m_terrainCount && id <= kMaxId; ++id) {
    CTerrainDef* terrain = m_rules->GetTerrain(id);
    // The cast drops the fraction: a cost of 30 at a factor of 0.75 becomes 22. Terrains that the
    // rules don't have keep their previous entry.
    if (terrain) m_settlementCosts[id] = static_cast<int>(static_cast<float>(terrain->m_settlementCost) * factor);
  }
}

int CNation::GetSettlementCost(int terrainId) {
  // Ids outside the table are unsettleable, so callers can pass a cell's terrain without checking
  // it.
  if (terrainId < 0 || terrainId > kMaxId) return kUnsettleable;
  return m_settlementCosts[terrainId];
}

int CNation::IsTerrainSettleable(int terrainId) {
  const int cost = GetSettlementCost(terrainId);
  // The marker value is tested on its own, so the answer doesn't depend on whether it lies above
  // or below the cost limit.
  return cost != kUnsettleable && cost <= kMaxSettlementCost ? 1 : 0;
}

void CNation::ListUnsettleableCells(int selector, RWOrdered& list) {
  if (selector != 0) return;
  ForEachStoredCell([&](int x, int y, CCell* cell) {
    if (IsTerrainSettleable(cell->m_terrainType)) return;
    if (auto* address = new (std::nothrow) CCellAddress(x, y)) list.append(address);
  });
}

int CNation::HasKnownCellResource(const CCell& cell) {
  CNationAndWorldScope locks;  // the known set, then the cell's deposits
  for (int i = 0; i < cell.DepositCount(); ++i) {
    CStockRecord* deposit = cell.DepositAt(i);
    if (deposit && deposit->m_definition && IsResourceKnown(deposit->m_definition->m_id)) return 1;
  }
  return 0;
}

void CNation::ListKnownCellResources(const CCell& cell, RWOrdered& list) {
  CNationAndWorldScope locks;
  for (int i = 0; i < cell.DepositCount(); ++i) {
    CStockRecord* deposit = cell.DepositAt(i);
    // The list gets the cell's own deposit records, not copies, so they must not be freed through
    // it and are good only while the cell keeps them.
    if (deposit && deposit->m_definition && IsResourceKnown(deposit->m_definition->m_id)) list.append(deposit);
  }
}

const char* CNation::GetSettlementClassName(const CCell& cell) const {
  // Tested from the largest class down, so the highest one set decides; without a class bit the
  // cell is a plain settlement.
  if (cell.m_flags & CCell::CAPITAL) return "Capital";
  if (cell.m_flags & CCell::CITY) return "City";
  if (cell.m_flags & CCell::TOWN) return "Town";
  if (cell.m_flags & CCell::VILLAGE) return "Village";
  return "Settlement";
}

// Moves up to n people of one profession, or of each profession for -1, and returns how many went.
// For -1 the limit n applies to each profession separately: with n at 5 and three professions up
// to 15 people can move.
int CNation::MovePeople(const CCellAddress& from, const CCellAddress& to, int profession, int n) {
  CLockScope world(WorldLock);
  CCell* source = GetCellAt(from.GetX(), from.GetY());
  CCell* target = GetCellAt(to.GetX(), to.GetY());
  if (!source || !target) return 0;
  int first = profession, last = profession;
  if (profession == -1) {
    first = 0;
    last = std::min(ProfessionCount(), kProfessions) - 1;
  }
  if (first < 0 || last >= kProfessions) return 0;
  int moved = 0;
  for (int p = first; p <= last && target->m_total < kMaxPeople; ++p) {
    // The smallest of the wish, the people present and the room left: asking for 20 with 12 there
    // and room for 5 moves 5.
    const int k = std::min({n, static_cast<int>(source->m_people[p]), kMaxPeople - target->m_total});
    if (k <= 0) continue;
    target->m_people[p] = static_cast<std::uint8_t>(target->m_people[p] + k);
    source->m_people[p] = static_cast<std::uint8_t>(source->m_people[p] - k);
    target->m_total = static_cast<std::int16_t>(target->m_total + k);
    source->m_total = static_cast<std::int16_t>(source->m_total - k);
    moved += k;
  }
  // Done after all moves, so that the shares of both cells are worked out from the final numbers.
  // Resplit later divides the people by those shares.
  source->RecomputeRatios(CCell::RATIO_PROFESSIONS);
  target->RecomputeRatios(CCell::RATIO_PROFESSIONS);
  return moved;
}

// Picks a populated cell that doesn't already have the event asked for. If none fits, the address
// stays as it was, so the caller has to pass one that is still unset to tell the difference.
void CNation::PickRandomCell(int kind, CCellAddress& address) {
  CLockScope world(WorldLock);
  std::uint32_t mask = 0;
  if (kind == CCellEventKind::EPIDEMIC) mask = CCell::EPIDEMIC;
  if (kind == CCellEventKind::RIOT) mask = CCell::RIOT;
  if (m_storedCellCount == 0) return;
  // Counts slots on the way, empty ones included, not cells. The draw therefore sets where the
  // search begins to accept rather than which cell it takes.
  int k = static_cast<int>(plat::RandUnit() * (m_storedCellCount - 1));
  const int firstX = m_cellStore.FirstIndex();
  for (int x = firstX; firstX >= 0 && x <= LastIndex(m_cellStore); ++x) {
    auto* column = static_cast<CRangeArray*>(m_cellStore.GetAt(x));
    if (!column || column->FirstIndex() < 0) continue;
    for (int y = column->FirstIndex(); y <= LastIndex(*column); ++y) {
      --k;
      auto* cell = static_cast<CCell*>(column->GetAt(y));
      if (!cell || cell->m_total <= 0 || (cell->m_flags & mask)) continue;
      // The first fitting cell is noted as a fallback in case the countdown never ends; after
      // that, the first fitting cell met once k has run out replaces it.
      if (address.m_c < 0 || address.m_d < 0 || k <= 0) address = CCellAddress(x, y);
      if (k <= 0) return;
    }
  }
}

int CNation::StartEpidemic() { return StartCellEvent(CCellEventKind::EPIDEMIC); }

int CNation::StartRiot() { return StartCellEvent(CCellEventKind::RIOT); }

// Starts an event in a random cell without the tests that CheckCellEvent makes. The simulation is
// held meanwhile, and the inner block gives up the world lock before it resumes. Returns 0 when no
// cell fits.
int CNation::StartCellEvent(int kind) {
  SuspendSimulation();
  int started = 0;
  {
    CLockScope world(WorldLock);
    CCellAddress address;
    PickRandomCell(kind, address);
    const CCellEventKind* eventKind = CCellEventKind::Get(kind);
    CCell* cell = address.m_c >= 0 ? FindCell(address) : nullptr;
    CCellEventKind* instance = cell && eventKind ? eventKind->CreateInstance() : nullptr;
    if (instance) {
      cell->AddEvent(instance, eventKind->FlagBit());
      if (auto* copy = new (std::nothrow) CCellAddress(address)) {
        Post(eventKind->EventCode(), reinterpret_cast<std::intptr_t>(copy));
      }
      if (m_worldLink) m_worldLink->MaybeReportCellEvent(eventKind->EventCode());
      started = 1;
    }
  }
  ResumeSimulation();
  return started;
}

// Drops the stored cells that the map doesn't show as claimed and reports each one over the link.
// Without a map port there is nothing to compare with, so no cell is touched.
int CNation::AbandonUnclaimedCells() {
  CLockScope world(WorldLock);
  if (!m_cellManager) return 0;
  ForEachStoredCell([this](int x, int y, CCell*) {
    CCellAddress address(x, y);
    const int state = m_cellManager->GetCellState(address);
    if (state & CMapPort::STATE_CLAIMED) return;
    WriteLog("Cell %s belonging to this player isn't marked as claimed! Abandoning...", address.Format().c_str());
    ReplaceCell(address, nullptr);
    if (m_worldLink) m_worldLink->SendCellCommand(&address, NR_ABANDON_CELL, state);
  });
  return 0;
}

int CNation::MayActOnCells() {
  if (m_simulationCycles < 600) return 0;
  // Each cell adds a thousandth: 50 cells give 0.05, and from 300 cells on the chance stays at
  // 0.3.
  const double chance = std::min(0.3, m_storedCellCount * 0.001);
  return plat::RandUnit() < chance ? 1 : 0;
}

// Makes up plausible figures for a cell: people, items, then healing, protection and morale
// derived from them much as the cycle does, but without events or technology factors.
void CNation::RandomizeForeignCell(CCell& cell) {
  const int total = static_cast<int>(plat::RandUnit() * 254);
  // At least a third of the people are soldiers and the rest healers. With 90 people, a draw of
  // 0.5 gives 45 of each.
  const int soldiers = static_cast<int>((plat::RandUnit() + 1.0) * (total / 3));
  const int healers = total - soldiers;
  cell.m_total = static_cast<std::int16_t>(total);
  cell.m_people[CCell::SOLDIER] = static_cast<std::uint8_t>(soldiers);
  cell.m_people[CCell::HEALER] = static_cast<std::uint8_t>(healers);
  // The items have to be handed out first, because the healing and protection below are read from
  // them.
  const int withProtection = ProduceRandomItems(cell, SIM_ATTACK);
  const int withHealing = ProduceRandomItems(cell, SIM_HEALING);

  const double need = total * 0.166;
  const int healing = withHealing ? static_cast<int>(cell.Items()->Total(SIM_HEALING, healers, CRangeTable::TOTAL_ADDITIVE) + 0.5)
                                  : healers;
  cell.m_healing = static_cast<std::int16_t>(healing);
  const int effectiveSoldiers =
      withProtection ? static_cast<int>(cell.Items()->Total(SIM_ATTACK, soldiers, CRangeTable::TOTAL_ADDITIVE) + 0.5)
                     : soldiers;
  cell.m_protection = static_cast<std::int16_t>((total - soldiers + 2) / 5 + effectiveSoldiers);
  // With nobody there the need is 0, and the ratio below would divide by it.
  if (total == 0) {
    cell.m_morale = 0;
    return;
  }
  const double ratio = std::min((healing - need) / need, 1.0);
  // The random part is shifted by -64 to +64 for care, as in UpdateMorale, and can leave the range
  // on either side before the clamp.
  const int morale = 255 - static_cast<int>(plat::RandUnit() * 255) + static_cast<int>(ratio * 64);
  cell.m_morale = static_cast<std::int16_t>(std::clamp(morale, 0, 255));
}

// Gives the cell a random number of one known item that affects the parameter, and returns 1 so
// that the caller knows the cell's items are worth asking. Returns 0 when no item was handed out.
int CNation::ProduceRandomItems(CCell& cell, int parameter) {
  COwningList* rows = m_toolEffects.ListAt(parameter);
  if (!rows) return 0;
  for (RWCollectable* member : *rows) {
    auto* item = dynamic_cast<CItemDef*>(static_cast<CStockRow*>(member)->m_modifier);
    if (!item || !IsItemKnown(item->m_id) || !(item->m_flags & 2) || item->m_operators < 1) continue;
    if (plat::RandUnit() <= 0.5) continue;
    // The item's profession counts from 1 and the people array from 0, so an item without one
    // gives -1 and is passed over.
    const int profession = item->m_operatorProfession - 1;
    if (profession < 0 || profession >= kProfessions) continue;
    // Only as many items as there are full crews: 23 people at 5 operators each can serve 4.
    const int n = cell.m_people[profession] / item->m_operators;
    const int k = static_cast<int>(plat::RandUnit() * n);
    if (k > 0) {
      cell.AddItem(item, k);
      return 1;
    }
  }
  return 0;
}

// Samples five places near the edge of the territory and gives the one with the least protection.
// It is a guess, not a search: samples may hit gaps or repeat, and 0 is returned, with the address
// unchanged, when none finds a cell.
int CNation::FindWeakBorderCell(CCellAddress& address) {
  CLockScope world(WorldLock);
  const CTerritoryBounds bounds = GetTerritoryBounds();
  int best = INT_MAX, bestX = 0, bestY = 0;
  bool found = false;
  for (int attempt = 0; attempt < 5; ++attempt) {
    const int x = bounds.minX + static_cast<int>(plat::RandUnit() * bounds.width);
    auto* column = static_cast<CRangeArray*>(m_cellStore.GetAt(x));
    if (!column || column->FirstIndex() < 0) continue;
    int y;
    // In the outermost columns any row lies on the border. In the others just the two ends of the
    // column do, so one of these is drawn.
    if (x == bounds.minX || x == bounds.minX + bounds.width) {
      const int count = column->Capacity();
      // The limit keeps the index inside the column even if the draw reaches its top value.
      y = column->FirstIndex() + std::min(static_cast<int>(count * plat::RandUnit()), count - 1);
    } else {
      y = plat::RandUnit() > 0.5 ? column->FirstIndex() : LastIndex(*column);
    }
    auto* cell = static_cast<CCell*>(column->GetAt(y));
    if (cell && cell->m_protection < best) {
      best = cell->m_protection;
      bestX = x;
      bestY = y;
      found = true;
    }
  }
  if (!found) return 0;
  address = CCellAddress(bestX, bestY);
  return 1;
}

// Gives the position in the list, with the earlier one winning a tie. Addresses without a cell of
// this nation are passed over; if none has one the result is 0, the same as for the first entry.
int CNation::IndexOfWeakestCell(const RWOrdered& addresses) {
  CLockScope world(WorldLock);
  int weakest = 0, lowest = INT_MAX;
  for (size_t i = 0; i < addresses.entries(); ++i) {
    auto* address = static_cast<const CCellAddress*>(addresses.at(i));
    CCell* cell = address ? FindCell(*address) : nullptr;
    if (cell && cell->m_protection < lowest) {
      lowest = cell->m_protection;
      weakest = static_cast<int>(i);
    }
  }
  return weakest;
}
