// The nation's handling of a large territory: applying the server's cell data for 5,000 cells,
// answering all 41 statistics of a nation that holds them (stored totals, so nothing there is
// per cell), and one whole simulation cycle of it beside the cost of reading its cells once.
#include <benchmark/benchmark.h>

#include <cstdint>
#include <cstdio>
#include <string>
#include <vector>

#include "model/CComponentWiring.h"
#include "model/CCaravan.h"
#include "model/CCell.h"
#include "model/CCellEventKind.h"
#include "model/CNation.h"
#include "model/CRulesTables.h"
#include "net/CWireReader.h"
#include "platform/sys/Random.h"
#include "runtime/LogWriter.h"
#include "bench/support/TimesReporter.h"
#include "tests/world/RequestWriter.h"

namespace {

constexpr int kCells = 5000;
constexpr int kCellsPerBlock = 250;

using Bytes = testworld::RequestWriter;

// Rules of a small world: two terrains, two sciences, two resources, six professions, two tools.
std::vector<Bytes> Tables() {
  std::vector<Bytes> tables(5);
  tables[0].U8(0x24).U8(0).U8(2);
  for (int id = 1; id <= 2; ++id) {
    tables[0].U8(id).Text8("Land").Text8("").Text8("").U8(0).U8(0).U8(0).U8(4).U8(1).U8(10).U8(2).U8(0);
  }
  tables[1].U8(0x25).U8(0).U8(2);
  tables[1].U8(1).Text8("Farming").Text8("").U8(1).U8(0).U8(0).U8(0).U8(0);
  tables[1].U8(2).Text8("Mining").Text8("").U8(1).U8(0).U8(0).U8(0).U8(0);
  tables[2].U8(0x26).U8(0).U8(2);
  for (int id = 1; id <= 2; ++id) tables[2].U8(id).Text8("Ore").Text8("").U8(2).U8(4).U8(1).U8(3).U8(0);
  tables[3].U8(0x27).U8(0).U8(6);
  for (int id = 1; id <= 6; ++id) tables[3].U8(id).Text8("Worker").Text8("").Text8("");
  tables[4].U8(0x28).U8(0).U8(2);
  for (int id = 1; id <= 2; ++id) {
    tables[4].U8(id).Text8("Tool").Text8("").BE16(30).BE16(0).U8(2).Text8("").U8(0).U8(0).U8(0);
    tables[4].U8(1).U8(id).U8(3).U8(2).U8(0).U8(1).U8(id).U8(2).Text8("");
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
      b.Text8(name);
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
    for (const Bytes& table : m_tables) m_rules.ParseTable(table.Data(), 0, table.Length());
  }
  // The nation as it was before the cells arrived.
  void Restart() {
    m_nation.ClearCells();
    m_caravans.clear();
    LoadRules();
  }
  int Apply(const Bytes& cells) { return m_nation.ApplyCellRecord(cells.Data(), 0, cells.Length()); }

  // The rest of the start-up data, then an epidemic in every 20th cell, a festival in every
  // 20th cell after the 10th, and a caravan of 5 people standing in every 50th.
  bool Simulate() {
    const Bytes nation = NationData();
    if (m_nation.ProcessNationData(nation.Data(), 0, nation.Length()) != 0) return false;
    Bytes economy;
    for (int v : {100, 10, 50, 200, 15000, 7500, 3}) economy.BE32(v);
    CWireReader reader(economy.Data(), economy.Written().size());
    if (!m_nation.ReadSimulationParameters(reader)) return false;
    int n = 0;
    ForEachCell([&](int x, int y) {
      CCell* cell = m_nation.GetCellAt(x, y);
      if (n % 20 == 0 || n % 20 == 10) {
        const CCellEventKind* kind = CCellEventKind::Get(n % 20 ? CCellEventKind::FESTIVAL : CCellEventKind::EPIDEMIC);
        cell->AddEvent(kind->CreateInstance(), kind->FlagBit());
      }
      if (n % 50 == 0) {
        m_caravans.push_back(std::make_unique<CCaravan>(9, 4, 3, n));
        m_caravans.back()->AddPeople(n % 6, 5);
        cell->AddGroup(m_caravans.back().get());
      }
      ++n;
    });
    return m_nation.IsAllDataReceived() == 1;
  }
  // The people of every cell, read once by walking the same store the cycle walks.
  int SumPeople() {
    int sum = 0;
    for (int x = 0; x < 5 * CCellAddress::kBlockSize; ++x) {
      const CRangeArray* column = m_nation.GetColumn(x);
      if (!column || column->FirstIndex() < 0) continue;
      for (int y = column->FirstIndex(); y < column->FirstIndex() + column->Capacity(); ++y) {
        if (auto* cell = static_cast<const CCell*>(column->GetAt(y))) sum += cell->m_total;
      }
    }
    return sum;
  }

  CNation& Nation() { return m_nation; }

 private:
  // Request 0x30 from the byte after its code: food and points to spare, 1,000 cycles played,
  // Farming and Mining (level 40) researched, both ores half converted.
  static Bytes NationData() {
    Bytes b;
    for (int v : {1000000, 1000000, 0, 0, 0, 0, 1000, 0}) b.BE32(v);
    b.U8(2).U8(1).U8(1).BE16(0).U8(2).U8(40).BE16(30000);
    b.U8(2).U8(1).U8(50).BE32(100000).U8(2).U8(50).BE32(100000);
    b.U8(0).U8(0).U8(0);  // items, technologies in effect, known technologies
    for (int i = 0; i < 8 + 4; ++i) b.U8(0);  // server flags, home cell
    return b;
  }
  // Calls visit(x, y) for every cell of CellRequest, in its order.
  template <class Visit>
  static void ForEachCell(Visit visit) {
    for (int block = 0; block < kCells / kCellsPerBlock; ++block) {
      for (int i = 0; i < kCellsPerBlock; ++i) {
        visit(block % 5 * CCellAddress::kBlockSize + i % 16, block / 5 * CCellAddress::kBlockSize + i / 16);
      }
    }
  }

  std::vector<Bytes> m_tables;
  CRulesTables m_rules;
  CNation m_nation;
  std::vector<std::unique_ptr<CCaravan>> m_caravans;  // the map's, standing in cells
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

// One whole simulation cycle, from a fresh nation each time: a cycle changes the people, the
// deposits and the events it runs on.
void SimulationCycle(benchmark::State& state) {
  NationWorld world;
  const Bytes cells = CellRequest();
  for (auto _ : state) {
    state.PauseTiming();
    world.Restart();
    if (world.Apply(cells) != 0 || !world.Simulate()) state.SkipWithError("start-up data refused");
    plat::Srand(1);
    state.ResumeTiming();
    world.Nation().RunCycle();
  }
  // The cycle sets the count of stored cells to those it simulated.
  if (world.Nation().GetStatistic(CStatisticSource::STAT_CELLS) != kCells) state.SkipWithError("cells left out");
  PerCell(state);
}
BENCHMARK(SimulationCycle);

void ReadCellsOnce(benchmark::State& state) {
  NationWorld world;
  if (world.Apply(CellRequest()) != 0) state.SkipWithError("cell data refused");
  for (auto _ : state) benchmark::DoNotOptimize(world.SumPeople());
  PerCell(state);
}
BENCHMARK(ReadCellsOnce);

}  // namespace

int main(int argc, char** argv) {
  const std::string logs = MakeLogFolder("bench_model");
  if (!logs.empty()) SetLogFolder(logs.c_str());
  return RunBenchmarks(argc, argv, [](const TimesReporter& times) {
    if (!times.Has("SimulationCycle") || !times.Has("ReadCellsOnce")) return;
    const double cycle = times.Ns("SimulationCycle") / 1e6;
    const double read = times.Ns("ReadCellsOnce") / 1e6;
    std::printf("\none cycle of %d cells: %.3f ms (goal: at most 5 ms) %s; reading them once: %.3f ms; ratio %.1f\n",
                kCells, cycle, cycle <= 5.0 ? "met" : "NOT MET", read, cycle / read);
  });
}
