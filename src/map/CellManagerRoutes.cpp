// The map as the route search's graph: roads run over the player's own cells, each cell costing
// its terrain's travel difficulty.
#include <cstdlib>
#include <optional>

#include "map/CRouteSearch.h"
#include "map/CellManager.h"
#include "model/CCell.h"
#include "model/CNation.h"
#include "model/CRulesTables.h"
#include "model/CTerrainDef.h"

// Gives a distance in steps from columns and rows. From x 2, y 2 to x 4, y 3, dx is 2 and dy is 1;
// the start row is even and the target not to the left, so dx becomes 3 and the result is 3.
int CellManager::Estimate(const CCellAddress& a, const CCellAddress& b) {
  const int ax = a.GetX(), ay = a.GetY(), bx = b.GetX(), by = b.GetY();
  int dx = std::abs(ax - bx);
  const int dy = std::abs(ay - by);
  if (ay == by) return dx;
  // Odd rows sit half a cell further on: reaching a cell on the far side of the shift costs one
  // more step.
  if (((ay & 1) == 0 && bx >= ax) || ((ay & 1) != 0 && bx < ax)) ++dx;
  return std::max(dx, dy);
}

// Adds a new address for each adjoining cell that is claimed. Directions without a neighbour and
// cells without a state row are left out.
void CellManager::Neighbours(COwningList& list, const CCellAddress& cell) {
  for (int direction = 1; direction <= 6; ++direction) {
    CCellAddress next = cell;
    if (!cell.GetNeighbour(direction, next)) continue;
    const CCellStateRow* row = FindStateRow(next.m_a, next.m_b, next.m_c);
    if (row && (row->GetState(next.m_d) & STATE_CLAIMED)) list.append(new CCellAddress(next));
  }
}

int CellManager::Cost(const CCellAddress&, const CCellAddress& to) { return GetEnteringCost(to); }

// Yields kNoEntry whenever the cell, its terrain or the rules cannot be found.
int CellManager::GetEnteringCost(const CCellAddress& cell) {
  if (!m_nation || !m_rules) return CRouteSearch::kNoEntry;
  int terrain = 0;
  {
    // The lock covers the record's use; the terrain number is copied out and looked up without it.
    CLockScope world(WorldLock);
    const CCell* record = m_nation->FindCell(cell);
    if (!record) return CRouteSearch::kNoEntry;
    terrain = record->m_terrainType;
  }
  if (terrain < 1 || terrain > m_rules->GetCount(CRulesTables::TABLE_TERRAINS)) return CRouteSearch::kNoEntry;
  const CTerrainDef* definition = m_rules->GetTerrain(terrain);
  return definition ? definition->GetValue(CTerrainDef::VALUE_TRAVEL) : CRouteSearch::kNoEntry;
}

// A list of lists: the cells of the roads go first, then the roads.
void CellManager::ClearRoutes() {
  for (RWCollectable* road : m_destinations) static_cast<COwningList*>(road)->clearAndDestroy();
  m_destinations.clearAndDestroy();
}

// All or nothing: one origin without a road discards the rest and returns null. The result is the
// member list itself, valid until the next plan.
COwningList* CellManager::PlanRoutes(const RWOrdered& origins, const CCellAddress* destination) {
  // Old outlines are erased first, while their cells still exist.
  for (RWCollectable* road : m_destinations) MarkRoute(*static_cast<RWOrdered*>(road), false);
  ClearRoutes();
  if (origins.isEmpty() || !destination) return nullptr;
  for (RWCollectable* origin : origins) {
    COwningList* road = CRouteSearch::FindRoute(*static_cast<const CCellAddress*>(origin), *destination, *this);
    if (!road || road->isEmpty()) {
      // Not yet in m_destinations, so ClearRoutes would miss it.
      delete road;
      ClearRoutes();
      return nullptr;
    }
    m_destinations.append(road);
  }
  for (RWCollectable* road : m_destinations) MarkRoute(*static_cast<RWOrdered*>(road), true);
  return &m_destinations;
}

void CellManager::MarkRoute(const RWOrdered& road, bool show) {
  if (!GetSafeHwnd()) return;
  CLockScope draw(m_drawLock);
  CClientDC dc(this);
  DrawCellOutlines(nullptr, &dc, road, show ? CMapCanvas::kGreen : CMapCanvas::kBlack, true);
  const CCellAddress current = GetCurrentCell();
  // The road may have painted over the current cell's outline.
  if (current.m_c >= 0 && current.m_d >= 0) DrawCellOutlineOnWindow(&dc, current, CMapCanvas::kGreen, 0);
}

// Costs follow the road's order, its first cell included.
void CellManager::BuildRouteCosts(const RWOrdered& road, RWOrdered& costs) {
  for (RWCollectable* cell : road) costs.append(new RWCollectableInt(GetEnteringCost(*static_cast<const CCellAddress*>(cell))));
}
