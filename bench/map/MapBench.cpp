// The cell map view's paint, path by path, beside memcpy of the view's bytes: a change of a cell's
// state, a change of a cell record that the map shows, a scroll by one cell and by a screen, a
// redraw of the whole view forced over the terrain kept and one from nothing, each with the
// view's one blit to the window;
// and the route search over the largest territory of the test world and over a far larger one. The scene has every layer
// (terrain, shores, markers, gauges, outlines, names, battle marks, a caravan's road, selected,
// marked and planned cells). Prints each ratio beside its goal.
#include <benchmark/benchmark.h>

#include <cstdio>
#include <cstring>
#include <map>
#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "bench/support/TimesReporter.h"
#include "map/CRouteSearch.h"
#include "model/CCaravan.h"
#include "model/CCell.h"
#include "platform/gfx/Context.h"
#include "tests/map/support/MapFixture.h"

namespace {

using maptest::At;

// The game's 640 x 480 screen: the view takes what the left column and the strips leave.
struct Map {
  Map() {
    components.Attach(window.View());
    components.StartWorld(window.View(), testworld::MapWorld(), 1);
    CellManager& view = window.View();
    {
      CLockScope lock(WorldLock);
      if (CCell* cell = components.nation.FindCell(At(2, 0))) {
        cell->m_flags |= CCell::IN_BATTLE;
        cell->m_battleCasualties = 12;
      }
      if (CCell* cell = components.nation.FindCell(At(0, 1))) cell->m_flags |= CCell::EPIDEMIC;
    }
    view.SelectCell(At(0, 0), true);
    view.SelectCell(At(1, 0), false);
    view.SetViewMode(CellManager::MODE_ATTACK_SOURCE);
    view.SelectCell(At(1, 1), true);
    view.SelectCell(At(-1, 1), false);
    view.SetViewMode(CellManager::MODE_NORMAL);
    COwningList origins;
    origins.append(new CCellAddress(At(-1, 0)));
    const CCellAddress destination = At(0, 2);
    view.PlanRoutes(origins, &destination);
    origins.clearAndDestroy();
    RWOrdered path, costs;
    for (const CCellAddress& cell : {At(2, 0), At(1, 0), At(0, 0), At(0, 1)}) {
      path.append(new CCellAddress(cell));
      costs.append(new RWCollectableInt(1));
    }
    auto* caravan = new CCaravan(10, 10, 1, 0);
    caravan->SetPath(path, costs);
    view.GetCaravans().append(caravan);
    Repaint();
  }
  void Repaint() {
    window.View().Invalidate(FALSE);
    window.View().UpdateWindow();
  }
  maptest::MapComponents components;
  maptest::MapWindow window{640, 480};
};

Map& TheMap() {
  static Map map;
  return map;
}

// Another nation takes a cell next to the player's and gives it up again: the cell and its
// neighbours are drawn again, and the window shows the view.
void BM_CellChange(benchmark::State& state) {
  Map& map = TheMap();
  CellManager& view = map.window.View();
  CCellAddress cell = At(3, 3);
  const int before = view.GetCellState(cell);
  for (auto _ : state) {
    cell.m_tag = static_cast<std::uint8_t>(view.GetCellState(cell) ^ CellManager::STATE_FOREIGN);
    view.SetCellState(cell);
    map.Repaint();
  }
  cell.m_tag = static_cast<std::uint8_t>(before);
  view.SetCellState(cell);
  map.Repaint();
  const CSize size = view.GetClientSize();
  state.SetLabel(std::to_string(size.cx) + " x " + std::to_string(size.cy));
}
BENCHMARK(BM_CellChange);

// A record the map shows changes (its population bar's colour) and the tick repaints the view.
void BM_RecordChange(benchmark::State& state) {
  Map& map = TheMap();
  CCell* cell = nullptr;
  {
    CLockScope lock(WorldLock);
    cell = map.components.nation.FindCell(At(0, 0));
  }
  if (!cell) {
    state.SkipWithError("no record of the home cell");
    return;
  }
  const std::int16_t morale = cell->m_morale;
  std::int16_t other = morale > 127 ? 100 : 200;
  for (auto _ : state) {
    {
      CLockScope lock(WorldLock);
      std::swap(cell->m_morale, other);
    }
    map.Repaint();
  }
  CLockScope lock(WorldLock);
  cell->m_morale = morale;
}
BENCHMARK(BM_RecordChange);

// Scroll commands on the user-interface thread, which return once the window shows the new
// picture: one column right and back, or a screen.
void Scrolls(benchmark::State& state, int columns) {
  Map& map = TheMap();
  CellManager& view = map.window.View();
  int step = 0;
  for (auto _ : state) {
    view.Scroll(step++ & 1, columns, 0, 0);
    // The test doubles keep every status text and region request: now and then they forget them.
    if ((step & 1023) == 0) {
      map.components.screen.Clear();
      map.components.link.Clear();
    }
  }
  if (step & 1) view.Scroll(1, columns, 0, 0);
}
void BM_ScrollByACell(benchmark::State& state) { Scrolls(state, 1); }
void BM_ScrollByAScreen(benchmark::State& state) { Scrolls(state, TheMap().window.View().GetVisibleColumns()); }
BENCHMARK(BM_ScrollByACell);
BENCHMARK(BM_ScrollByAScreen);

// The whole view drawn again, as after a change of size or palette: over the terrain kept.
void BM_ForcedFullRedraw(benchmark::State& state) {
  Map& map = TheMap();
  for (auto _ : state) {
    map.window.View().ForgetCanvas(true);
    map.Repaint();
  }
}
BENCHMARK(BM_ForcedFullRedraw);

// The whole view drawn from nothing, its terrain composed from tiles, as the first paint does
// and a scroll onto ground not shown before does for what it uncovers.
void BM_FirstPaint(benchmark::State& state) {
  Map& map = TheMap();
  for (auto _ : state) {
    map.window.View().ForgetCanvas();
    map.Repaint();
  }
}
BENCHMARK(BM_FirstPaint);

void BM_MemcpyOfTheViewsBytes(benchmark::State& state) {
  const CSize size = TheMap().window.View().GetClientSize();
  const std::size_t bytes = static_cast<std::size_t>(size.cx) * static_cast<std::size_t>(size.cy);
  std::vector<unsigned char> from(bytes, 7), to(bytes);
  for (auto _ : state) {
    std::memcpy(to.data(), from.data(), bytes);
    benchmark::DoNotOptimize(to.data());
    benchmark::ClobberMemory();
  }
}
BENCHMARK(BM_MemcpyOfTheViewsBytes);

// A road between the two cells furthest apart of the largest territory of the test world.
struct Territory {
  Territory() {
    const testworld::WorldDescription world = testworld::DefaultWorld();
    // The nation with the most cells plays.
    std::map<int, int> counts;
    for (const auto& [xy, cell] : world.cells) {
      if (cell.owner > 0) ++counts[cell.owner];
    }
    int nation = 1, most = 0;
    for (const auto& [owner, count] : counts) {
      if (count > most) {
        nation = owner;
        most = count;
      }
    }
    components.Attach(view);
    components.StartWorld(view, world, static_cast<std::uint16_t>(nation));
    cells = most;
    int distance = -1;
    for (const auto& [xy, a] : world.cells) {
      if (a.owner != nation) continue;
      for (const auto& [xy2, b] : world.cells) {
        if (b.owner != nation) continue;
        const CCellAddress from(xy.first, xy.second), to(xy2.first, xy2.second);
        if (view.Estimate(from, to) > distance) {
          distance = view.Estimate(from, to);
          start = from;
          goal = to;
        }
      }
    }
  }
  maptest::MapComponents components;
  CellManager view;
  CCellAddress start, goal;
  int cells = 0;
};

void BM_RouteSearch(benchmark::State& state) {
  static Territory territory;
  std::size_t length = 0;
  for (auto _ : state) {
    COwningList* road = CRouteSearch::FindRoute(territory.start, territory.goal, territory.view);
    length = road ? road->entries() : 0;
    if (road) road->clearAndDestroy();
    delete road;
  }
  state.SetLabel("the test world's largest territory, " + std::to_string(territory.cells) + " cells, a road of " +
                 std::to_string(length));
}
BENCHMARK(BM_RouteSearch)->Unit(benchmark::kMicrosecond);

// A territory far beyond the test world's: 100 x 100 own cells of costs 1 to 3, searched from
// one corner to the other, for how the search grows.
class Square : public CRouteGraph {
 public:
  int Estimate(const CCellAddress& a, const CCellAddress& b) override { return m_view.Estimate(a, b); }
  void Neighbours(COwningList& list, const CCellAddress& cell) override {
    for (int direction = 1; direction <= 6; ++direction) {
      CCellAddress next = cell;
      if (cell.GetNeighbour(direction, next) && Inside(next)) list.append(new CCellAddress(next));
    }
  }
  int Cost(const CCellAddress&, const CCellAddress& to) override { return 1 + (to.GetX() * 7 + to.GetY() * 3) % 3; }
  static constexpr int kSide = 100;
  static constexpr int kFirst = 1000;

 private:
  static bool Inside(const CCellAddress& cell) {
    return cell.GetX() >= kFirst && cell.GetX() < kFirst + kSide && cell.GetY() >= kFirst && cell.GetY() < kFirst + kSide;
  }
  CellManager m_view;
};

void BM_RouteSearchTenThousandCells(benchmark::State& state) {
  static Square square;
  const CCellAddress from(Square::kFirst, Square::kFirst);
  const CCellAddress to(Square::kFirst + Square::kSide - 1, Square::kFirst + Square::kSide - 1);
  std::size_t length = 0;
  for (auto _ : state) {
    COwningList* road = CRouteSearch::FindRoute(from, to, square);
    length = road ? road->entries() : 0;
    if (road) road->clearAndDestroy();
    delete road;
  }
  state.SetLabel("10000 cells, a road of " + std::to_string(length));
}
BENCHMARK(BM_RouteSearchTenThousandCells)->Unit(benchmark::kMillisecond);

}  // namespace

int main(int argc, char** argv) {
  return RunBenchmarks(argc, argv, [](const TimesReporter& times) {
    const char* memcpy = "BM_MemcpyOfTheViewsBytes";
    if (!times.Has(memcpy)) return;
    std::printf("\nEach drawing path (with its blit to the window) against memcpy of the view's bytes (processor time)\n");
    const std::pair<const char*, const char*> paths[] = {
        {"BM_CellChange", "a cell's state changes"},       {"BM_RecordChange", "a shown record changes"},
        {"BM_ScrollByACell", "scroll by a cell"},          {"BM_ScrollByAScreen", "scroll by a screen"},
        {"BM_ForcedFullRedraw", "the whole view afresh"},  {"BM_FirstPaint", "the whole view and its terrain afresh"},
    };
    // The paint runs on the benchmark's thread alone: its processor time, beside memcpy's.
    for (const auto& [name, what] : paths) {
      if (times.Has(name)) ReportRatio(what, times.CpuNs(name) / times.CpuNs(memcpy), "memcpy of the view's bytes", {Goal::AT_MOST, 3});
    }
    for (const char* search : {"BM_RouteSearch", "BM_RouteSearchTenThousandCells"}) {
      if (times.Has(search)) std::printf("  route search: %.3f ms (%s)\n", times.CpuNs(search) / 1e6, times.Label(search).c_str());
    }
  });
}
