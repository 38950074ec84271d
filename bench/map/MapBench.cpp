// The cell map view's paint: a full redraw of a view full of explored cells with every layer
// (terrain, shores, markers, gauges, outlines, names, battle marks, a caravan's road, selected,
// marked and planned cells) and its one blit to the window, with the map unchanged since the
// last paint, after a change of a cell record and after a change of the map, beside memcpy of
// the view's bytes and the kit's plain blit of a canvas of the same size; and the time from a
// scroll command to the new picture on the window. Prints the ratios at the end.
#include <benchmark/benchmark.h>

#include <cstdio>
#include <cstring>
#include <memory>
#include <utility>
#include <vector>

#include "bench/support/TimesReporter.h"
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
    window.Ui().PumpUntilIdle();
  }
  maptest::MapComponents components;
  maptest::MapWindow window{640, 480};
};

Map& TheMap() {
  static Map map;
  return map;
}

void BM_FullRedraw(benchmark::State& state) {
  CellManager& view = TheMap().window.View();
  for (auto _ : state) {
    view.Invalidate(FALSE);
    view.UpdateWindow();
  }
  const CSize size = view.GetClientSize();
  state.SetLabel(std::to_string(size.cx) + " x " + std::to_string(size.cy));
}
BENCHMARK(BM_FullRedraw);

// The same after a change of the map: the terrain layer is drawn again first.
void BM_FullRedrawAfterAMapChange(benchmark::State& state) {
  CellManager& view = TheMap().window.View();
  CCellAddress cell = At(5, 5);
  cell.m_tag = static_cast<std::uint8_t>(view.GetCellState(cell));
  for (auto _ : state) {
    view.SetCellState(cell);
    view.Invalidate(FALSE);
    view.UpdateWindow();
  }
}
BENCHMARK(BM_FullRedrawAfterAMapChange);

// The same after a change of a cell record that the map shows: what lies over the terrain is
// drawn again, the terrain layer is kept.
void BM_FullRedrawAfterACellChange(benchmark::State& state) {
  Map& map = TheMap();
  CellManager& view = map.window.View();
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
  std::int16_t other = morale > 127 ? 100 : 200;  // another colour of the population bar
  for (auto _ : state) {
    {
      CLockScope lock(WorldLock);
      std::swap(cell->m_morale, other);
    }
    view.Invalidate(FALSE);
    view.UpdateWindow();
  }
  CLockScope lock(WorldLock);
  cell->m_morale = morale;
}
BENCHMARK(BM_FullRedrawAfterACellChange);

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

void BM_KitBlitOfTheSameCanvas(benchmark::State& state) {
  const CSize size = TheMap().window.View().GetClientSize();
  std::unique_ptr<gfx::Context, void (*)(gfx::Context*)> from(gfx::Context::CreateMemory(size.cx, size.cy),
                                                              gfx::DestroyContext);
  std::unique_ptr<gfx::Context, void (*)(gfx::Context*)> to(gfx::Context::CreateMemory(size.cx, size.cy),
                                                            gfx::DestroyContext);
  for (auto _ : state) {
    to->Blit(*from, 0, 0, size.cx, size.cy, 0, 0);
    benchmark::ClobberMemory();
  }
}
BENCHMARK(BM_KitBlitOfTheSameCanvas);

// A scroll command on the user-interface thread returns once the window shows the new picture.
void BM_ScrollToNewPicture(benchmark::State& state) {
  CellManager& view = TheMap().window.View();
  int step = 0;
  for (auto _ : state) view.Scroll(step++ & 1, 1, 0, 0);
}
BENCHMARK(BM_ScrollToNewPicture);

}  // namespace

int main(int argc, char** argv) {
  return RunBenchmarks(argc, argv, [](const TimesReporter& times) {
    const char* redraw = "BM_FullRedraw";
    if (!times.Has(redraw)) return;
    if (times.Has("BM_MemcpyOfTheViewsBytes"))
      std::printf("full redraw = %.1f x memcpy of the view's bytes (goal: at most 3)\n",
                  times.Ns(redraw) / times.Ns("BM_MemcpyOfTheViewsBytes"));
    if (times.Has("BM_FullRedrawAfterACellChange") && times.Has("BM_MemcpyOfTheViewsBytes"))
      std::printf("full redraw after a cell record change = %.1f x memcpy of the view's bytes\n",
                  times.Ns("BM_FullRedrawAfterACellChange") / times.Ns("BM_MemcpyOfTheViewsBytes"));
    if (times.Has("BM_FullRedrawAfterAMapChange") && times.Has("BM_MemcpyOfTheViewsBytes"))
      std::printf("full redraw after a map change = %.1f x memcpy of the view's bytes\n",
                  times.Ns("BM_FullRedrawAfterAMapChange") / times.Ns("BM_MemcpyOfTheViewsBytes"));
    if (times.Has("BM_KitBlitOfTheSameCanvas"))
      std::printf("full redraw = %.1f x the kit's plain blit of the canvas\n",
                  times.Ns(redraw) / times.Ns("BM_KitBlitOfTheSameCanvas"));
    if (times.Has("BM_ScrollToNewPicture"))
      std::printf("scroll command to new picture: %.1f us\n", times.Ns("BM_ScrollToNewPicture") / 1000.0);
  });
}
