/*
 * Answers questions about the world's plain data and makes the few changes that touch several
 * parts of it at once. Cells sit in a map sorted by global x, then y, which sets the order of the
 * lists built from it; the other tables are searched from the front, so the first match wins.
 * FoundNation ties the parts together, moving an account to a new home cell.
 */
#include "WorldDescription.h"

#include <algorithm>
#include <utility>

namespace testworld {

MapCell* WorldDescription::FindCell(const CellAddr& cell) {
  auto it = cells.find({cell.X(), cell.Y()});
  return it == cells.end() ? nullptr : &it->second;
}

const MapCell* WorldDescription::FindCell(const CellAddr& cell) const {
  auto it = cells.find({cell.X(), cell.Y()});
  return it == cells.end() ? nullptr : &it->second;
}

MapCell& WorldDescription::SetCell(const CellAddr& cell, std::uint8_t terrain) {
  // Creates the cell when the map lacks it; an existing one keeps its owner, record and deposits.
  MapCell& slot = cells[{cell.X(), cell.Y()}];
  slot.terrain = terrain;
  return slot;
}

std::uint8_t WorldDescription::StateByte(const CellAddr& cell, std::uint16_t viewer) const {
  const MapCell* found = FindCell(cell);
  if (found == nullptr) return 0;
  // The terrain fills the low four bits and the flags go above it: terrain 3, explored and owned
  // by the viewer, gives 0x03 + 0x80 + 0x40 = 0xC3; owned by another nation, 0xA3.
  std::uint8_t state = found->terrain & 0x0F;
  if (found->explored) state |= kStateExplored;
  if (found->owner != 0) state |= found->owner == viewer ? kStateOwn : kStateForeign;
  return state;
}

const TerrainDef* WorldDescription::FindTerrain(std::uint8_t id) const {
  for (const TerrainDef& terrain : terrains) {
    if (terrain.id == id) return &terrain;
  }
  return nullptr;
}

Account* WorldDescription::FindAccount(const std::string& accountName) {
  for (Account& account : accounts) {
    if (account.name == accountName) return &account;
  }
  return nullptr;
}

const Scenario* WorldDescription::FindScenario(int number) const {
  for (const Scenario& scenario : scenarios) {
    if (scenario.number == number) return &scenario;
  }
  return nullptr;
}

Nation* WorldDescription::FindNation(std::uint16_t id) {
  // as_const picks the const overload; without it this function would call itself forever.
  return const_cast<Nation*>(std::as_const(*this).FindNation(id));
}

const Nation* WorldDescription::FindNation(std::uint16_t id) const {
  for (const Nation& nation : nations) {
    if (nation.id == id) return &nation;
  }
  return nullptr;
}

const Nation* WorldDescription::NonPlayerNation() const {
  for (const Nation& nation : nations) {
    if (nation.nonPlayer) return &nation;
  }
  return nullptr;
}

std::vector<std::pair<int, int>> WorldDescription::Blocks() const {
  std::vector<std::pair<int, int>> blocks;
  for (const auto& [xy, cell] : cells) {
    const std::pair<int, int> block{xy.first / kBlockCells, xy.second / kBlockCells};
    // The cells of one block are not all neighbours in map order, so the whole list is searched,
    // not just its last entry.
    if (std::find(blocks.begin(), blocks.end(), block) == blocks.end()) blocks.push_back(block);
  }
  return blocks;
}

bool WorldDescription::IsSettleable(const CellAddr& cell) const {
  constexpr int kMaxSettleCost = 32;  // terrains above it cannot be settled
  const MapCell* found = FindCell(cell);
  const TerrainDef* terrain = found != nullptr ? FindTerrain(found->terrain) : nullptr;
  return terrain != nullptr && terrain->land && terrain->settleCost <= kMaxSettleCost;
}

std::vector<Nation> WorldDescription::ContactsOf(std::uint16_t nation) const {
  std::vector<Nation> contacts;
  for (const Nation& other : nations) {
    if (other.id != nation && !other.nonPlayer) contacts.push_back(other);
  }
  return contacts;
}

std::vector<CellAddr> WorldDescription::CellsOf(std::uint16_t nation) const {
  std::vector<CellAddr> owned;
  for (const auto& [xy, cell] : cells) {
    // Owner 0 marks a free cell, so asking for nation 0 yields an empty list instead of all free
    // land.
    if (nation != 0 && cell.owner == nation)
      owned.push_back(CellAddr::FromGlobal(xy.first, xy.second));
  }
  return owned;
}

void WorldDescription::ExploreAround(const CellAddr& cell) {
  for (int dx = -1; dx <= 1; ++dx) {
    for (int dy = -1; dy <= 1; ++dy) {
      // Uses find because indexing would add cells the map does not hold.
      auto it = cells.find({cell.X() + dx, cell.Y() + dy});
      if (it != cells.end()) it->second.explored = true;
    }
  }
}

bool WorldDescription::FoundNation(Account& account, int scenario) {
  const std::uint16_t old = account.nation;
  // The start cell is picked before anything changes, so a failure leaves the world as it was. The
  // old nation's own cells count as free, since they are about to be given back.
  auto start = std::find_if(startCells.begin(), startCells.end(), [&](const CellAddr& cell) {
    const MapCell* found = FindCell(cell);
    return found != nullptr && (found->owner == 0 || found->owner == old);
  });
  if (start == startCells.end()) return false;
  for (const CellAddr& cell : CellsOf(old)) {
    MapCell& freed = *FindCell(cell);
    freed.owner = 0;
    freed.record = {};
  }
  std::uint16_t id = old;
  if (id == 0) {
    // A new id is one above the highest in use: 1, 2 and 7 lead to 8, and an empty list to 1.
    for (const Nation& nation : nations) id = std::max(id, nation.id);
    ++id;
    nations.push_back({id, account.name});
  }
  // The search above proved that this cell exists. It is filled only after the old cells were
  // cleared, as it may be one of them.
  MapCell& home = *FindCell(*start);
  home.owner = id;
  home.record = newCellRecord;
  home.explored = true;
  ExploreAround(*start);
  account.nation = id;
  account.scenario = scenario;
  account.data = newNationData;
  // Must follow the copy of the starting data, which would overwrite it.
  account.data.home = *start;
  return true;
}

}  // namespace testworld
