// The random nation event that every simulation cycle draws: resource units found or lost, and
// windfalls and losses of resource points and food for nations far below or above their means.
#include <algorithm>
#include <new>

#include "model/CNation.h"
#include "model/CRulesTables.h"
#include "model/CStockRecord.h"
#include "model/CTrendMonitor.h"
#include "model/ModelEventRecords.h"
#include "model/SimMath.h"
#include "platform/sys/Random.h"

namespace {

// Losses come only to nations that have played this long.
constexpr int kLossCycles = 900;

}  // namespace

// Returns the code of the event that BalanceEvent posted, or 0 when nothing happened. Kind 3
// answers 0 even when it posts an event, and kinds other than 3, 4 and 5 do nothing.
int CNation::RunRandomNationEvent(int kind) {
  CLockScope nation(NationLock);
  const int average = GetStatistic(STAT_AVERAGE_POPULATION);
  if (average == -1) return 0;  // no cells
  switch (kind) {
    case 3:
      ResourceUnitsEvent();
      return 0;
    case 4:
      return BalanceEvent(m_resourcePoints, average / 64, CTrendMonitor::EV_POINTS_LOST, CTrendMonitor::EV_POINTS_WINDFALL, 5);
    case 5:
      return BalanceEvent(m_foodReserve, average / 64, CTrendMonitor::EV_FOOD_LOST, CTrendMonitor::EV_FOOD_WINDFALL, 10);
    default:
      return 0;
  }
}

void CNation::ResourceUnitsEvent() {
  if (plat::RandUnit() <= 0.99) return;
  const int count = m_rules ? m_rules->GetCount(CRulesTables::TABLE_RESOURCES) : 0;
  if (count <= 0) return;
  // The upper limit matters if the draw comes out as 1, which would point one past the last
  // resource.
  const int slot = std::min(sim::Whole(plat::RandUnit() * count), count - 1);
  CStockEntry* entry = GetResourceEntry(slot + 1);
  if (!entry) return;
  int amount;
  int code;
  if (plat::RandUnit() > 0.5) {
    // A windfall is worth at least one percent of the stock: with 200000 units it is no less than
    // 2000, whatever the draw.
    amount = std::max(sim::Whole(plat::RandUnit() * 1000.0), entry->m_count / 100);
    entry->m_count = sim::Saturate(std::int64_t{entry->m_count} + amount);
    code = CTrendMonitor::EV_RESOURCES_WINDFALL;
  } else {
    if (m_simulationCycles < kLossCycles) return;
    // A loss is two percent, so a stock below 50 units loses nothing and no event is posted.
    amount = entry->m_count / 50;
    entry->m_count = std::max(entry->m_count - amount, 0);
    code = CTrendMonitor::EV_RESOURCES_LOST;
  }
  if (amount <= 0) return;
  // The event carries a pointer to this record, which is not freed here; if memory runs out, the
  // stock still changes but no event goes out.
  if (auto* record = new (std::nothrow) CResourceAmountRecord{entry->m_definition, amount}) {
    Post(code, reinterpret_cast<std::intptr_t>(record));
  }
}

// With 1000 people the limits are 300000 and 30000. A balance of 400000 can lose a tenth of its
// excess, 10000; a balance of 10000 with divisor 5 can gain 4000. Between the limits nothing
// happens.
int CNation::BalanceEvent(int& balance, int a, int lossCode, int gainCode, int gainDivisor) {
  const double r = plat::RandUnit();
  const std::int64_t people = m_totalPopulation;
  if (people <= 0) return 0;  // the limits are measured in people
  // Worked out in 64 bits, since 300 times a large population would overflow an int.
  const std::int64_t rich = 300 * people;
  const std::int64_t poor = 30 * people;
  const std::int64_t value = balance;
  if (value > rich) {
    if (m_simulationCycles < kLossCycles) return 0;
    const double p = 1.0 - 0.005 * a - 0.005 * static_cast<double>(value) / static_cast<double>(rich);
    if (!(p > 0 && r > p)) return 0;
    const int loss = sim::Saturate((value - rich) / 10);
    balance = sim::Saturate(value - loss);
    Post(lossCode, loss);
    return lossCode;
  }
  if (value < poor) {
    const double p = 1.0 - 0.01 * (1 + a);
    if (!(p > 0 && r > p)) return 0;
    const int gain = sim::Saturate((poor - value) / gainDivisor);
    balance = sim::Saturate(value + gain);
    Post(gainCode, gain);
    return gainCode;
  }
  return 0;
}
