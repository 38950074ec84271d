#pragma once
// The test world's nation ready to simulate: every start-up datum in, the economy constants
// chosen by the test, and the tick thread's generator seeded.
#include <algorithm>
#include <vector>

#include "NationTestWorld.h"
#include "model/CStockRecord.h"
#include "net/CWireReader.h"
#include "platform/sys/Random.h"

namespace nation_test {

// The seven economy constants as the server sends them (x 100, then x 10,000).
struct Economy {
  int cellComms = 100;          // 1.0 per cell
  int enclosedComms = 0;        // per enclosed unclaimed cell
  int scrapPerProducer = 50;    // 0.5
  int pointsPerScrap = 200;     // 2.0
  int initialYield = 10000;     // 1.0
  int minimumYield = 5000;      // 0.5
  int yieldDecline = 0;
};

class SimulationTest : public NationTest {
 protected:
  // Rules, the cells, the nation data and the economy, as log-in brings them.
  void StartSimulation(const std::vector<CellSpec>& cells, const NationSpec& nation, const Economy& economy = {}) {
    LoadRules();
    ASSERT_EQ(ApplyCells(CellRequest(cells)), 0);
    ASSERT_EQ(ApplyNation(NationRequest(nation)), 0);
    SendEconomy(economy);
    ASSERT_EQ(m_nation.IsAllDataReceived(), 1);
    plat::Srand(kSeed);
  }
  void SendEconomy(const Economy& e) {
    Bytes b;
    for (int v : {e.cellComms, e.enclosedComms, e.scrapPerProducer, e.pointsPerScrap, e.initialYield,
                  e.minimumYield, e.yieldDecline}) {
      b.BE32(v);
    }
    CWireReader reader(b.Data(), static_cast<size_t>(b.Length()));
    ASSERT_TRUE(m_nation.ReadSimulationParameters(reader));
  }
  CCell& Cell(int x, int y) {
    CCell* cell = m_nation.GetCellAt(x, y);
    EXPECT_NE(cell, nullptr);
    return *cell;
  }
  int Stat(int id) { return m_nation.GetStatistic(id); }
  int Deposit(CCell& cell, int resourceId) {
    for (int i = 0; i < cell.DepositCount(); ++i) {
      if (cell.DepositAt(i)->m_definition->m_id == resourceId) return cell.DepositAt(i)->m_count;
    }
    return -1;
  }
  int Account(int category) { return m_nation.GetAccount(category)->m_cost; }
  int Booked(int category, const char* name) {
    CBudgetNode* entry = m_nation.GetAccount(category)->FindEntry(name);
    return entry ? entry->m_income + entry->m_cost : -1;
  }
  // The codes posted, without those of the random nation event.
  bool HasCode(int code) const {
    const std::vector<int> codes = m_monitor.Codes();
    return std::find(codes.begin(), codes.end(), code) != codes.end();
  }
  bool RandomNationEventHappened() const {
    for (int code : m_monitor.Codes()) {
      if (code >= CTrendMonitor::EV_POINTS_LOST && code <= CTrendMonitor::EV_RESOURCES_WINDFALL) return true;
    }
    return false;
  }

  static constexpr unsigned kSeed = 12345;
};

}  // namespace nation_test
