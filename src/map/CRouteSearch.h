#pragma once
// Best-first search of the cheapest road between two cells over a route graph. Nodes wait in
// the open list ordered by f = g + h (the newest first among equal f) and are closed once
// expanded; a cheaper way to a known cell moves its node back to the open list. Each visited
// cell is found again through a table by cell, not by walking the lists.
#include <cstdint>

#include "model/CCellAddress.h"
#include "model/COwningList.h"

class CRouteGraph;

// One visited cell: the road's cost from the start (g), the estimate to the goal (h) and the
// node it was reached from (an index into the search's nodes, -1 for the start).
class CRouteNode {
 public:
  std::int32_t m_g = 0;
  std::int32_t m_h = 0;
  std::int32_t m_f = 0;
  CCellAddress m_cell;
  int m_parent = -1;
};

class CRouteSearch {
 public:
  // The cost of a cell that cannot be entered.
  static constexpr int kNoEntry = 2147483647;

  // A new list of copies of the road's cells, start and goal included, or null when no road
  // leads there. The caller owns the list and its cells.
  static COwningList* FindRoute(const CCellAddress& start, const CCellAddress& goal, CRouteGraph& graph);
};
