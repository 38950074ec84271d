// The nation's handling of a large territory: applying the server's cell data for 5,000 cells
// (also per cell), and answering all 41 statistics of a nation that holds them (stored totals,
// so nothing there is per cell).
#include <benchmark/benchmark.h>

#include <cstdint>
#include <cstdio>
#include <string>
#include <vector>

#include "app/CComponentWiring.h"
#include "model/CNation.h"
#include "model/CRulesTables.h"

namespace {

constexpr int kCells = 5000;
constexpr int kCellsPerBlock = 250;

struct Bytes {
  std::vector<unsigned char> data;
  Bytes& U8(int v) {
    data.push_back(static_cast<unsigned char>(v));
    return *this;
  }
  Bytes& BE16(int v) { return U8(v >> 8).U8(v); }
  Bytes& Text(const std::string& text) {
    U8(static_cast<int>(text.size()));
    for (char c : text) U8(c);
    return *this;
  }
  int Length() const { return static_cast<int>(data.size()); }
};

// Rules of a small world: two terrains, two resources, six professions, two tools.
std::vector<Bytes> Tables() {
  std::vector<Bytes> tables(5);
  tables[0].U8(0x24).U8(0).U8(2);
  for (int id = 1; id <= 2; ++id) {
    tables[0].U8(id).Text("Land").Text("").Text("").U8(0).U8(0).U8(0).U8(4).U8(1).U8(10).U8(2).U8(0);
  }
  tables[1].U8(0x25).U8(0).U8(1).U8(1).Text("Farming").Text("").U8(1).U8(0).U8(0).U8(0).U8(0);
  tables[2].U8(0x26).U8(0).U8(2);
  for (int id = 1; id <= 2; ++id) tables[2].U8(id).Text("Ore").Text("").U8(2).U8(4).U8(1).U8(3).U8(0);
  tables[3].U8(0x27).U8(0).U8(6);
  for (int id = 1; id <= 6; ++id) tables[3].U8(id).Text("Worker").Text("").Text("");
  tables[4].U8(0x28).U8(0).U8(2);
  for (int id = 1; id <= 2; ++id) {
    tables[4].U8(id).Text("Tool").Text("").BE16(30).BE16(0).U8(2).Text("").U8(0).U8(0).U8(0);
    tables[4].U8(1).U8(id).U8(3).U8(2).U8(0).U8(1).U8(id).U8(2).Text("");
  }
  return tables;
}

// Request 0x23 from the byte after its code: 5,000 cells of 20 blocks, each cell with people,
// two deposits and two items; every tenth one named.
Bytes CellRequest() {
  Bytes b;
  b.U8(0).U8(kCells / kCellsPerBlock);
  for (int block = 0; block < kCells / kCellsPerBlock; ++block) {
    b.U8(block % 5).U8(block / 5).U8(kCellsPerBlock);
    for (int i = 0; i < kCellsPerBlock; ++i) {
      b.U8(i % 16).U8(i / 16);
      for (int p = 0; p < 6; ++p) b.U8(10 + p);
      b.U8(5).U8(1 + i % 2).U8(150);
      b.U8(2).U8(1).BE16(400).U8(4).U8(2).BE16(90).U8(3);
      b.U8(2).U8(1).BE16(3).U8(2).BE16(1);
      char name[16] = "";
      if (i % 10 == 0) std::snprintf(name, sizeof name, "Town %d", i);
      b.Text(name);
    }
  }
  return b;
}

class NationWorld {
 public:
  NationWorld() : m_tables(Tables()) {
    CComponentWiring wiring;
    wiring.rulesTables = &m_rules;
    m_nation.SetWiring(wiring);
    m_rules.AddListener(&m_nation);
    LoadRules();
  }
  ~NationWorld() { m_nation.ClearCells(); }

  void LoadRules() {
    for (const Bytes& table : m_tables) m_rules.ParseTable(table.data.data(), 0, table.Length());
  }
  // The nation as it was before the cells arrived.
  void Restart() {
    m_nation.ClearCells();
    LoadRules();
  }
  int Apply(const Bytes& cells) { return m_nation.ApplyCellRecord(cells.data.data(), 0, cells.Length()); }

  CNation& Nation() { return m_nation; }

 private:
  std::vector<Bytes> m_tables;
  CRulesTables m_rules;
  CNation m_nation;
};

void PerCell(benchmark::State& state) {
  state.counters["per_cell"] = benchmark::Counter(static_cast<double>(kCells),
                                                  benchmark::Counter::kIsIterationInvariantRate |
                                                      benchmark::Counter::kInvert);
}

void ApplyCellData(benchmark::State& state) {
  NationWorld world;
  const Bytes cells = CellRequest();
  for (auto _ : state) {
    state.PauseTiming();
    world.Restart();
    state.ResumeTiming();
    if (world.Apply(cells) != 0) state.SkipWithError("cell data refused");
  }
  PerCell(state);
}
BENCHMARK(ApplyCellData)->Unit(benchmark::kMillisecond);

void AnswerAllStatistics(benchmark::State& state) {
  NationWorld world;
  if (world.Apply(CellRequest()) != 0) state.SkipWithError("cell data refused");
  CNation& nation = world.Nation();
  for (auto _ : state) {
    int sum = 0;
    for (int id = 1; id <= 41; ++id) sum += nation.GetStatistic(id);
    benchmark::DoNotOptimize(sum);
  }
}
BENCHMARK(AnswerAllStatistics);

}  // namespace

BENCHMARK_MAIN();
