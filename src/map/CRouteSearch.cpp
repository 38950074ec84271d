#include "map/CRouteSearch.h"

#include <algorithm>
#include <unordered_map>
#include <vector>

#include "map/COpenRouteList.h"
#include "map/CRouteGraph.h"

namespace {

COwningList* BuildRoad(const std::vector<CRouteNode>& nodes, int last) {
  std::vector<int> path;
  for (int node = last; node >= 0; node = nodes[static_cast<size_t>(node)].m_parent) path.push_back(node);
  auto* road = new COwningList(path.size());
  for (auto it = path.rbegin(); it != path.rend(); ++it) road->append(new CCellAddress(nodes[static_cast<size_t>(*it)].m_cell));
  return road;
}

}  // namespace

COwningList* CRouteSearch::FindRoute(const CCellAddress& start, const CCellAddress& goal, CRouteGraph& graph) {
  std::vector<CRouteNode> nodes;
  // Every visited cell's node: in the open list, or closed once expanded.
  std::unordered_map<std::uint32_t, int> visited;
  COpenRouteList open;
  CRouteNode& first = nodes.emplace_back();
  first.m_h = graph.Estimate(start, goal);
  first.m_f = first.m_h;
  first.m_cell = start;
  visited.emplace(start.hash(), 0);
  open.Insert(0, first.m_f);

  struct Cells : COwningList {
    ~Cells() { clearAndDestroy(); }
  } next;
  while (!open.IsEmpty()) {
    const int current = open.TakeFirst();
    if (nodes[static_cast<size_t>(current)].m_cell.isEqual(&goal)) return BuildRoad(nodes, current);

    next.clearAndDestroy();
    graph.Neighbours(next, nodes[static_cast<size_t>(current)].m_cell);
    for (size_t i = 0; i < next.entries(); ++i) {
      const auto& cell = *static_cast<const CCellAddress*>(next.at(i));
      // A cost below 0 would let the search circle for ever; a cell that cannot be entered is
      // no step of a road, and no road's cost may run past the largest value.
      const int cost = std::max(0, graph.Cost(nodes[static_cast<size_t>(current)].m_cell, cell));
      if (cost == kNoEntry) continue;
      const std::int64_t sum = static_cast<std::int64_t>(nodes[static_cast<size_t>(current)].m_g) + cost;
      if (sum >= kNoEntry) continue;
      const int g = static_cast<int>(sum);

      int node = -1;
      const auto [found, isNew] = visited.try_emplace(cell.hash(), static_cast<int>(nodes.size()));
      if (isNew) {
        nodes.emplace_back();
      } else if (nodes[static_cast<size_t>(found->second)].m_g <= g) {
        continue;
      }
      node = found->second;
      CRouteNode& reached = nodes[static_cast<size_t>(node)];
      reached.m_cell = cell;
      reached.m_parent = current;
      reached.m_g = g;
      reached.m_h = graph.Estimate(cell, goal);
      reached.m_f = g + reached.m_h;
      // A node already open keeps its place although its f went down; a new or closed one
      // enters by its f.
      if (open.Contains(node)) {
        open.Lower(node, reached.m_f);
      } else {
        open.Insert(node, reached.m_f);
      }
    }
  }
  return nullptr;
}
