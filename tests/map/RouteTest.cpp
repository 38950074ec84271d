// Route search: the best-first search on a graph of our own, and the map as the graph over the
// player's own cells.
#include <gtest/gtest.h>

#include <climits>
#include <map>
#include <memory>
#include <random>
#include <set>

#include "map/CRouteSearch.h"
#include "net/ResultCodes.h"
#include "tests/map/support/MapFixture.h"
#include "tests/model/ModelTestLog.h"

namespace maptest {
namespace {

using namespace testworld;

// Open cells of the hexagonal grid with a cost each (1 unless set); the neighbours of a cell
// are its open neighbours in direction order.
class GridGraph : public CRouteGraph {
 public:
  explicit GridGraph(CellManager& estimator) : m_estimator(estimator) {}
  void Open(int x, int y, int cost = 1) { m_costs[{x, y}] = cost; }
  void Close(int x, int y) { m_costs.erase({x, y}); }

  int Estimate(const CCellAddress& a, const CCellAddress& b) override { return flat ? 0 : m_estimator.Estimate(a, b); }
  void Neighbours(COwningList& list, const CCellAddress& cell) override {
    expanded.push_back({cell.GetX(), cell.GetY()});
    for (int direction = 1; direction <= 6; ++direction) {
      CCellAddress next = cell;
      if (cell.GetNeighbour(direction, next) && m_costs.count({next.GetX(), next.GetY()})) list.append(new CCellAddress(next));
    }
  }
  int Cost(const CCellAddress&, const CCellAddress& to) override { return m_costs.at({to.GetX(), to.GetY()}); }

  bool flat = false;
  std::vector<std::pair<int, int>> expanded;

 private:
  CellManager& m_estimator;
  std::map<std::pair<int, int>, int> m_costs;
};

// The road as global (x, y) pairs, empty for no road.
std::vector<std::pair<int, int>> Road(COwningList* road) {
  std::vector<std::pair<int, int>> cells;
  if (!road) return cells;
  for (RWCollectable* item : *road) {
    const auto* cell = static_cast<const CCellAddress*>(item);
    cells.emplace_back(cell->GetX(), cell->GetY());
  }
  road->clearAndDestroy();
  delete road;
  return cells;
}

class Routes : public testing::Test {
 protected:
  std::vector<std::pair<int, int>> Find(int x0, int y0, int x1, int y1) {
    return Road(CRouteSearch::FindRoute(CCellAddress(x0, y0), CCellAddress(x1, y1), graph));
  }
  // A block of open cells, rows x0..x1 and columns y0..y1.
  void OpenArea(int x0, int y0, int x1, int y1) {
    for (int x = x0; x <= x1; ++x) {
      for (int y = y0; y <= y1; ++y) graph.Open(x, y);
    }
  }

  CellManager estimator;
  GridGraph graph{estimator};
};

TEST_F(Routes, TheEstimateCountsTheStepsThatTheShiftOfOddColumnsAdds) {
  struct Case {
    int x0, y0, x1, y1, steps;
  };
  const Case cases[] = {
      {10, 4, 12, 7, 3}, {10, 5, 12, 7, 2}, {10, 4, 10, 4, 0}, {10, 4, 16, 4, 6}, {10, 4, 9, 9, 5}, {10, 5, 9, 6, 2},
  };
  for (const Case& c : cases)
    EXPECT_EQ(estimator.Estimate(CCellAddress(c.x0, c.y0), CCellAddress(c.x1, c.y1)), c.steps) << c.x0 << "," << c.y0;
}

TEST_F(Routes, StraightAroundWaterOrNone) {
  OpenArea(0, 0, 8, 8);
  // The start is the whole road when it is the goal.
  EXPECT_EQ(Find(3, 3, 3, 3), (std::vector<std::pair<int, int>>{{3, 3}}));
  // Straight down a column.
  EXPECT_EQ(Find(1, 4, 5, 4), (std::vector<std::pair<int, int>>{{1, 4}, {2, 4}, {3, 4}, {4, 4}, {5, 4}}));
  // Water across the column except at its right end: the road goes round.
  for (int y = 0; y <= 7; ++y) graph.Close(3, y);
  const auto around = Find(1, 4, 5, 4);
  ASSERT_FALSE(around.empty());
  EXPECT_EQ(around.front(), (std::pair<int, int>{1, 4}));
  EXPECT_EQ(around.back(), (std::pair<int, int>{5, 4}));
  EXPECT_NE(std::find(around.begin(), around.end(), std::pair<int, int>{3, 8}), around.end());
  for (size_t i = 1; i < around.size(); ++i) {
    EXPECT_TRUE(CCellAddress(around[i - 1].first, around[i - 1].second)
                    .IsAdjacent(CCellAddress(around[i].first, around[i].second)));
  }
  // With the gap closed too there is no road; neither to a cell that is not open.
  graph.Close(3, 8);
  EXPECT_TRUE(Find(1, 4, 5, 4).empty());
  EXPECT_TRUE(Find(1, 4, 1, 40).empty());
}

TEST_F(Routes, ACheaperDetourBeatsADearStraightWay) {
  OpenArea(0, 0, 6, 6);
  graph.Open(3, 3, 20);
  const auto road = Find(1, 3, 5, 3);
  ASSERT_FALSE(road.empty());
  EXPECT_EQ(std::find(road.begin(), road.end(), std::pair<int, int>{3, 3}), road.end());
  EXPECT_LE(road.size(), 7u);
}

TEST_F(Routes, CostsAtTheLimitNeitherLoopNorOverflow) {
  OpenArea(0, 0, 4, 4);
  // A cell that cannot be entered is never part of a road ...
  for (int y = 0; y <= 4; ++y) graph.Open(2, y, CRouteSearch::kNoEntry);
  EXPECT_TRUE(Find(0, 2, 4, 2).empty());
  // ... and two steps of nearly that much would run past the largest cost.
  for (int y = 0; y <= 4; ++y) graph.Open(2, y, INT_MAX - 1);
  for (int y = 0; y <= 4; ++y) graph.Open(3, y, INT_MAX - 1);
  EXPECT_TRUE(Find(0, 2, 4, 2).empty());
  // Negative costs count as nothing: the search ends and the road is a shortest one.
  OpenArea(0, 0, 4, 4);
  for (int x = 0; x <= 4; ++x) {
    for (int y = 0; y <= 4; ++y) graph.Open(x, y, -5);
  }
  const auto road = Find(0, 0, 4, 0);
  EXPECT_EQ(road.size(), 5u);
}

TEST_F(Routes, OfEqualFTheNodeOpenedLastIsExpandedFirst) {
  graph.flat = true;  // every node of the same cost then has the same f
  OpenArea(5, 5, 7, 7);
  Find(6, 6, 0, 0);
  ASSERT_GE(graph.expanded.size(), 2u);
  EXPECT_EQ(graph.expanded[0], (std::pair<int, int>{6, 6}));
  // The neighbour in direction 6 (up-left) was opened last.
  CCellAddress last(6, 6);
  CCellAddress(6, 6).GetNeighbour(6, last);
  EXPECT_EQ(graph.expanded[1], (std::pair<int, int>{last.GetX(), last.GetY()}));
}

// The search as it was with linear open and closed lists, kept to hold the search to the same
// roads: membership by scanning, sorted insertion before the first node whose f is at least the
// new one's, and a node already open keeping its place when its f goes down.
std::vector<std::pair<int, int>> ListSearch(const CCellAddress& start, const CCellAddress& goal, CRouteGraph& graph) {
  struct Node {
    int g = 0, h = 0, f = 0;
    CCellAddress cell;
    const Node* parent = nullptr;
  };
  using List = std::vector<std::unique_ptr<Node>>;
  auto find = [](List& list, const CCellAddress& cell) {
    return std::find_if(list.begin(), list.end(), [&](const std::unique_ptr<Node>& n) { return n->cell.isEqual(&cell); });
  };
  List open, closed;
  auto first = std::make_unique<Node>();
  first->h = first->f = graph.Estimate(start, goal);
  first->cell = start;
  open.push_back(std::move(first));
  while (!open.empty()) {
    std::unique_ptr<Node> current = std::move(open.front());
    open.erase(open.begin());
    if (current->cell.isEqual(&goal)) {
      std::vector<std::pair<int, int>> road;
      for (const Node* n = current.get(); n; n = n->parent) road.insert(road.begin(), {n->cell.GetX(), n->cell.GetY()});
      return road;
    }
    COwningList next;
    graph.Neighbours(next, current->cell);
    for (RWCollectable* item : next) {
      const auto& cell = *static_cast<const CCellAddress*>(item);
      const int cost = std::max(0, graph.Cost(current->cell, cell));
      if (cost == CRouteSearch::kNoEntry) continue;
      const long long sum = static_cast<long long>(current->g) + cost;
      if (sum >= CRouteSearch::kNoEntry) continue;
      const int g = static_cast<int>(sum);
      Node* node = nullptr;
      std::unique_ptr<Node> moved;
      if (auto at = find(open, cell); at != open.end()) {
        if ((*at)->g <= g) continue;
        node = at->get();
      } else if (auto shut = find(closed, cell); shut != closed.end()) {
        if ((*shut)->g <= g) continue;
        moved = std::move(*shut);
        closed.erase(shut);
        node = moved.get();
      } else {
        moved = std::make_unique<Node>();
        node = moved.get();
      }
      node->cell = cell;
      node->parent = current.get();
      node->g = g;
      node->h = graph.Estimate(cell, goal);
      node->f = g + node->h;
      if (moved) {
        const int f = moved->f;
        open.insert(std::find_if(open.begin(), open.end(), [&](const std::unique_ptr<Node>& n) { return n->f >= f; }),
                    std::move(moved));
      }
    }
    next.clearAndDestroy();
    closed.push_back(std::move(current));
  }
  return {};
}

// Random worlds of open cells with costs from 0 (which lets the estimate overshoot, so closed
// nodes open again and open ones are lowered) to 9, with and without the estimate: the search
// finds the road the list search finds, expanding the same cells in the same order.
TEST_F(Routes, FindsTheRoadsOfTheListSearchOnRandomWorlds) {
  std::mt19937 random(42);
  int roads = 0;
  for (int world = 0; world < 300; ++world) {
    GridGraph cells(estimator);
    const int rows = 4 + static_cast<int>(random() % 20), columns = 4 + static_cast<int>(random() % 20);
    const int water = static_cast<int>(random() % 40);
    for (int x = 0; x < rows; ++x) {
      for (int y = 0; y < columns; ++y) {
        if (static_cast<int>(random() % 100) >= water) cells.Open(x, y, static_cast<int>(random() % 10));
      }
    }
    cells.flat = world % 5 == 0;
    for (int trip = 0; trip < 4; ++trip) {
      const CCellAddress from(static_cast<int>(random() % rows), static_cast<int>(random() % columns));
      const CCellAddress to(static_cast<int>(random() % rows), static_cast<int>(random() % columns));
      SCOPED_TRACE(testing::Message() << "world " << world << " from " << Text(from) << " to " << Text(to));
      cells.expanded.clear();
      const auto expected = ListSearch(from, to, cells);
      const auto listOrder = cells.expanded;
      cells.expanded.clear();
      EXPECT_EQ(Road(CRouteSearch::FindRoute(from, to, cells)), expected);
      EXPECT_EQ(cells.expanded, listOrder);
      roads += !expected.empty();
    }
  }
  EXPECT_GT(roads, 300);  // most trips have a road
}

// The map as the graph: roads over the player's cells of the map world, each cell costing its
// terrain's travel difficulty.
class MapRoutes : public testing::Test {
 protected:
  MapRoutes() {
    components.Attach(map);
    components.StartWorld(map, world, 1);
  }

  ScopedModelLog log;
  MapComponents components;
  CellManager map;
  WorldDescription world = MapWorld();
};

TEST_F(MapRoutes, RoadsRunOverOwnCellsAndCostTheirTerrain) {
  COwningList origins;
  origins.append(new CCellAddress(At(-1, 0)));
  origins.append(new CCellAddress(At(2, 0)));
  const CCellAddress destination = At(0, 2);
  COwningList* roads = map.PlanRoutes(origins, &destination);
  ASSERT_EQ(roads, &map.GetDestinations());
  ASSERT_EQ(roads->entries(), 2u);
  for (size_t i = 0; i < 2; ++i) {
    const auto& road = *static_cast<COwningList*>(roads->at(i));
    EXPECT_EQ(Text(*static_cast<CCellAddress*>(road.first())), Text(*static_cast<CCellAddress*>(origins.at(i))));
    EXPECT_EQ(Text(*static_cast<CCellAddress*>(road.last())), Text(destination));
    for (RWCollectable* cell : road) EXPECT_TRUE(map.GetCellState(*static_cast<CCellAddress*>(cell)) & CellManager::STATE_CLAIMED);
    RWOrdered costs;
    map.BuildRouteCosts(road, costs);
    ASSERT_EQ(costs.entries(), road.entries());
    for (size_t k = 0; k < road.entries(); ++k) {
      const auto& cell = *static_cast<CCellAddress*>(road.at(k));
      const int terrain = map.GetCellState(cell) & CellManager::STATE_TERRAIN;
      EXPECT_EQ(static_cast<RWCollectableInt*>(costs.at(k))->value(), world.terrains[static_cast<size_t>(terrain - 1)].travel);
    }
    costs.clearAndDestroy();
  }
  origins.clearAndDestroy();
}

TEST_F(MapRoutes, OneOriginWithoutARoadLeavesNoRoadsAtAll) {
  // An own cell that the nation keeps no record of cannot be entered; one cut off from the
  // others by it has no road.
  ASSERT_EQ(MapComponents::Send(map, EncodeCellOwnership({{6, 6, {{9, 9, {0xC3}}}}})), RC_NONE);
  COwningList origins;
  origins.append(new CCellAddress(At(-1, 0)));
  origins.append(new CCellAddress(At(9, 9)));
  const CCellAddress destination = At(0, 2);
  EXPECT_EQ(map.PlanRoutes(origins, &destination), nullptr);
  EXPECT_EQ(map.GetDestinations().entries(), 0u);
  // A destination that is not the player's is never entered.
  origins.removeAndDestroy(origins.last());
  const CCellAddress foreign = At(7, 7);
  EXPECT_EQ(map.PlanRoutes(origins, &foreign), nullptr);
  EXPECT_EQ(map.PlanRoutes(origins, nullptr), nullptr);
  EXPECT_EQ(map.GetEnteringCost(foreign), CRouteSearch::kNoEntry);
  origins.clearAndDestroy();
}

}  // namespace
}  // namespace maptest
