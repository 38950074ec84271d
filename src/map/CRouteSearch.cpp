#include "map/CRouteSearch.h"

#include <algorithm>

#include "map/CRouteGraph.h"

namespace {

using NodeList = std::vector<std::unique_ptr<CRouteNode>>;

NodeList::iterator FindNode(NodeList& list, const CCellAddress& cell) {
  return std::find_if(list.begin(), list.end(),
                      [&](const std::unique_ptr<CRouteNode>& node) { return node->m_cell.isEqual(&cell); });
}

// Before the first node whose f is at least the node's, so that among equal f the newest
// comes first.
void InsertOpen(NodeList& open, std::unique_ptr<CRouteNode> node) {
  auto at = std::find_if(open.begin(), open.end(),
                         [&](const std::unique_ptr<CRouteNode>& other) { return other->m_f >= node->m_f; });
  open.insert(at, std::move(node));
}

COwningList* BuildRoad(const CRouteNode& last) {
  std::vector<const CRouteNode*> nodes;
  for (const CRouteNode* node = &last; node; node = node->m_parent) nodes.push_back(node);
  auto* road = new COwningList(nodes.size());
  for (auto it = nodes.rbegin(); it != nodes.rend(); ++it) road->append(new CCellAddress((*it)->m_cell));
  return road;
}

}  // namespace

COwningList* CRouteSearch::FindRoute(const CCellAddress& start, const CCellAddress& goal, CRouteGraph& graph) {
  NodeList open, closed;
  auto first = std::make_unique<CRouteNode>();
  first->m_h = graph.Estimate(start, goal);
  first->m_f = first->m_h;
  first->m_cell = start;
  open.push_back(std::move(first));

  COwningList next;
  while (!open.empty()) {
    std::unique_ptr<CRouteNode> current = std::move(open.front());
    open.erase(open.begin());
    if (current->m_cell.isEqual(&goal)) return BuildRoad(*current);

    next.clearAndDestroy();
    graph.Neighbours(next, current->m_cell);
    for (size_t i = 0; i < next.entries(); ++i) {
      const auto& cell = *static_cast<const CCellAddress*>(next.at(i));
      // A cost below 0 would let the search circle for ever; a cell that cannot be entered is
      // no step of a road, and no road's cost may run past the largest value.
      const int cost = std::max(0, graph.Cost(current->m_cell, cell));
      if (cost == kNoEntry) continue;
      const std::int64_t sum = static_cast<std::int64_t>(current->m_g) + cost;
      if (sum >= kNoEntry) continue;
      const int g = static_cast<int>(sum);

      CRouteNode* node = nullptr;
      std::unique_ptr<CRouteNode> reopened;
      auto inOpen = FindNode(open, cell);
      if (inOpen != open.end()) {
        if ((*inOpen)->m_g <= g) continue;
        node = inOpen->get();
      } else if (auto inClosed = FindNode(closed, cell); inClosed != closed.end()) {
        if ((*inClosed)->m_g <= g) continue;
        reopened = std::move(*inClosed);
        closed.erase(inClosed);
        node = reopened.get();
      } else {
        reopened = std::make_unique<CRouteNode>();
        node = reopened.get();
      }
      node->m_cell = cell;
      node->m_parent = current.get();
      node->m_g = g;
      node->m_h = graph.Estimate(cell, goal);
      node->m_f = g + node->m_h;
      // A node already open keeps its place although its f went down.
      if (reopened) InsertOpen(open, std::move(reopened));
    }
    next.clearAndDestroy();
    closed.push_back(std::move(current));
  }
  return nullptr;
}
