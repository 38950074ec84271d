// The simulation tick and the nation-level half of every cycle: upkeep, the conversion of
// resources and scrap into resource points, research, wages, communications, the balance and
// the random nation event; every fifth cycle diplomacy points, the goal score and the yield.
#include <algorithm>
#include <cmath>
#include <new>

#include "model/CWorldPort.h"
#include "model/CCell.h"
#include "model/CItemDef.h"
#include "model/CNation.h"
#include "model/CResourceDef.h"
#include "model/CScienceDef.h"
#include "model/CStockRecord.h"
#include "model/CTrendMonitor.h"
#include "model/ModelEventRecords.h"
#include "model/SimMath.h"
#include "platform/sys/Random.h"
#include "model/CScreenPort.h"

namespace {

// Resource points stay within plus and minus this, the food reserve within 0 and this.
constexpr std::int64_t kBalanceLimit = 1000000000;

}  // namespace

void CNation::Tick() { RunCycle(); }

// The clock is shown even while the simulation stands still; what follows runs only when it is not
// suspended. The account details are cleared before the cell and nation cycles because
// AddToAccount adds to entries it finds, so old amounts would otherwise pile up.
void CNation::RunCycle() {
  const bool suspended = IsSimulationSuspended();
  if (m_gameScreen) {
    const int year = m_worldLink ? m_worldLink->GetWorldClock() / 60 : 0;
    m_gameScreen->SetClock(GetStatistic(STAT_YEAR), year, suspended);
  }
  if (suspended) {
    // m_graphsRepainted makes this happen once per suspension, not on every tick; the first tick
    // after it repaints once more and rearms the flag.
    if (!m_graphsRepainted && m_gameScreen) m_gameScreen->RepaintGraphs();
    m_graphsRepainted = 1;
    return;
  }
  if (m_graphsRepainted) {
    if (m_gameScreen) m_gameScreen->RepaintGraphs();
    m_graphsRepainted = 0;
  }
  // The counter is raised only at the end of a full cycle, so this test and the later one for
  // diplomacy points agree: both hold at counts 0, 5, 10 and so on.
  if (m_runCycles % 5 == 0 && m_gameScreen) {
    m_gameScreen->AdvanceGraphs();
    m_gameScreen->UpdateEconomyPane();
  }

  CLockScope nation(NationLock);
  // A suspension raises its counter under this lock: one that came after the test above has
  // waited for it, and the cycle leaves the nation alone.
  if (!IsAllDataReceived() || IsSimulationSuspended()) return;
  ClearAccounts();
  if (m_firstCycle) {
    // The yield drops by one decline every fifth cycle, hence 0.2 of it per cycle already
    // simulated. With an initial yield of 1.0, a decline of 0.01 and 50 cycles this gives 0.9, as
    // ten such drops would.
    m_yieldFactor = std::max(m_minimumYield, m_initialYield - 0.2f * m_yieldDecline * static_cast<float>(m_simulationCycles));
  }
  {
    // The world lock is taken inside the nation lock and held for the cells only. Code that needs
    // both must keep this order, or two threads can block each other.
    CLockScope world(WorldLock);
    RunCellCycle();
  }
  RunNationCycle();
  if (m_runCycles % 5 == 0) {
    AddDiplomacyPoints(10);
    if (m_goalsOpen) m_bestScore = std::max(m_bestScore, EvaluateScore());
    if (m_yieldFactor > m_minimumYield) m_yieldFactor = std::max(m_minimumYield, m_yieldFactor - m_yieldDecline);
  }
  m_firstCycle = 0;
  ++m_runCycles;
  ++m_simulationCycles;
}

void CNation::RunNationCycle() {
  const int producers = m_people[CCell::PRODUCER];
  // The factor array starts at 0 while the SIM_ numbers start at 1, hence the minus 1. With 100
  // producers, gains of 20, losses of 10 and a factor of 1.5, the work of 165 is available.
  const int effectiveProducers = sim::Whole(
      (producers + m_cycleTotals.gains[CCell::PRODUCER] - m_cycleTotals.losses[CCell::PRODUCER]) *
      static_cast<double>(m_parameterFactors[SIM_PRODUCTION - 1]));
  const std::int64_t upkeep = PayUpkeep();
  std::int64_t income = 0;
  const int used = ConvertResources(producers, effectiveProducers, income);
  // Scrap gets only the work that the resources left over, so ConvertResources has to run first:
  // 165 effective with 120 used leaves 45.
  income += ConvertScrap(effectiveProducers - used);
  AdvanceResearch();
  const std::int64_t wages = PayWages();
  const int communications = CommunicationsCost();
  const std::int64_t expense = wages + communications + upkeep + m_cycleTotals.cellCosts;
  // The sum is formed in 64 bits and clamped afterwards, so large expenses cannot wrap before the
  // limit applies.
  m_resourcePoints = sim::Clamp(m_resourcePoints - expense + income, -kBalanceLimit, kBalanceLimit);

  const struct {
    int account;
    std::int64_t income, cost;
  } totals[] = {{ACCOUNT_PRODUCED, income, 0},        {ACCOUNT_SALARIES, 0, wages},
                {ACCOUNT_SETTLEMENT, 0, m_cycleTotals.cellCosts}, {ACCOUNT_TECHNOLOGY, 0, upkeep},
                {ACCOUNT_COMMUNICATIONS, 0, communications},  {ACCOUNT_TOTAL, income, expense}};
  // The calls before this filled the entries below the accounts; here the accounts get their own
  // sums, saturated because the 64-bit totals may not fit.
  for (const auto& total : totals) {
    GetAccount(total.account)->m_income = sim::Saturate(total.income);
    GetAccount(total.account)->m_cost = sim::Saturate(total.cost);
  }
  m_pointsConsumed = sim::Saturate(expense);
  m_foodReserve = sim::Clamp(m_foodReserve, 0, kBalanceLimit);

  // The min covers a draw of exactly 1.0, which would give 3; the event number thus stays within 3
  // to 5.
  const int kind = std::min(sim::Whole(plat::RandUnit() * 3.0), 2);
  RunRandomNationEvent(3 + kind);
}

// Each item in effect gets its own entry under its name, which GetUpkeep later looks up. Rows
// whose modifier is not an item cost nothing.
std::int64_t CNation::PayUpkeep() {
  std::int64_t total = 0;
  CIterator* rows = m_technologiesInEffect.Iterate();
  while (rows->HasMore()) {
    auto* item = dynamic_cast<CItemDef*>(static_cast<CStockRow*>(rows->Next())->m_modifier);
    if (!item) continue;
    const int upkeep = ItemUpkeep(item);
    AddToAccount(ACCOUNT_TECHNOLOGY, CBudgetNode::COST, item->Name(), 0, upkeep);
    total += upkeep;
  }
  return total;
}

// Two budgets run side by side: heads (producers) and the work they do (effectiveProducers). Slots
// are served in order, so earlier resources come first when the shares ask for too much. With 100
// producers, 150 effective and a share of 0.4, 40 workers do the work of 60; at a conversion cost
// of 20 that converts 3 units.
int CNation::ConvertResources(int producers, int effectiveProducers, std::int64_t& income) {
  const double moraleFactor = m_averageMorale / 128.0;
  int assigned = 0;
  int used = 0;
  for (size_t slot = 0; slot < m_resourceStock.size(); ++slot) {
    // Cleared before any slot is skipped, so an idle resource does not show the last cycle's
    // figure.
    if (slot < m_resourcesConverted.size()) m_resourcesConverted[slot] = 0;
    CStockEntry* entry = m_resourceStock[slot];
    auto* resource = entry ? dynamic_cast<CResourceDef*>(entry->m_definition) : nullptr;
    // A resource that takes no work to convert has no rate at which producers turn it.
    if (!resource || entry->m_count <= 0 || entry->m_share <= 0 || resource->m_conversionCost == 0) continue;
    // Shares of 0.7 and 0.5 with 100 producers give 70 and then only the remaining 30.
    const int workers = std::min(sim::Nearest(producers * entry->m_share), producers - assigned);
    int worked = producers == 0 ? 0 : sim::Nearest(static_cast<double>(workers) * effectiveProducers / producers);
    // Rounding could hand out more work than there is: 2 producers with 3 effective, split evenly,
    // round to 2 and 2, and the second is cut to 1.
    worked = std::min(worked, effectiveProducers - used);
    int units = sim::Nearest(static_cast<double>(worked) / resource->m_conversionCost);
    // Only a demand above the stock reports the resource as used up; using exactly the last unit
    // does not. The work still counts in full as used, so none of it moves on to scrap.
    if (units > entry->m_count) {
      units = entry->m_count;
      if (auto* record = new (std::nothrow) CResourceEventRecord{resource, nullptr}) {
        Post(CTrendMonitor::EV_RESOURCE_USED_UP, reinterpret_cast<std::intptr_t>(record));
      }
    }
    entry->m_count = std::max(entry->m_count - units, 0);
    if (slot < m_resourcesConverted.size()) m_resourcesConverted[slot] = units;
    // A morale of 128 earns full value: 3 units worth 10 points each bring 30, and 15 at a morale
    // of 64.
    const int points = sim::Whole(resource->m_pointValue * units * moraleFactor);
    AddToAccount(ACCOUNT_PRODUCED, CBudgetNode::INCOME, resource->Name(), points, 0);
    income += points;
    used += worked;
    assigned += workers;
    entry->m_workers = workers;
  }
  m_unassigned[CCell::PRODUCER] = producers - assigned;
  return used;
}

int CNation::ConvertScrap(int rest) {
  if (rest <= 0) return 0;
  // The inner max keeps the upper bound from falling below 0, since std::clamp is undefined for
  // crossed bounds. With 45 left over, 2 scrap per producer and 60 in stock, 60 are consumed, not
  // 90.
  const int scrap = std::clamp(sim::Whole(rest * static_cast<double>(m_factors[FACTOR_SCRAP_PER_PRODUCER])), 0,
                               std::max(m_scrapStock, 0));
  m_scrapConsumed = scrap;
  const int points = sim::Whole(sim::Whole(scrap * static_cast<double>(m_factors[FACTOR_POINTS_PER_SCRAP])) *
                                static_cast<double>(m_yieldFactor));
  AddToAccount(ACCOUNT_PRODUCED, CBudgetNode::INCOME, "Scrap", points, 0);
  m_scrapStock -= scrap;
  return points;
}

// Scientists are shared out as ConvertResources shares producers, with heads and work capped
// separately in the order of the groups.
void CNation::AdvanceResearch() {
  const int scientists = m_people[CCell::SCIENTIST];
  const int effective = sim::Whole(
      (scientists + m_cycleTotals.gains[CCell::SCIENTIST] - m_cycleTotals.losses[CCell::SCIENTIST]) *
      static_cast<double>(m_parameterFactors[SIM_SCIENCE - 1]));
  int assigned = 0;
  int used = 0;
  for (RWCollectable* member : m_researchGroups) {
    auto* row = static_cast<CStockRecord*>(member);
    int workers = row->m_share > 0 ? sim::Nearest(scientists * row->m_share) : 0;
    workers = std::min(workers, scientists - assigned);
    // A positive workers value implies scientists above 0, so the division needs no test of its
    // own.
    int worked = workers > 0 ? sim::Nearest(static_cast<double>(workers) * effective / scientists) : 0;
    worked = std::min(worked, effective - used);
    row->m_workers = workers;
    assigned += workers;
    used += worked;
    // Called even when no work was done, so the waiting time of a science passes without
    // scientists too.
    if (auto* science = dynamic_cast<CScienceDef*>(row->m_definition)) Research(*science, worked);
  }
  m_unassigned[CCell::SCIENTIST] = scientists - assigned;
}

// One call is one step of a period: the first sets its length, later ones count, and the last
// raises the level and starts over. At level 64 with a base time of 10 the period needs 20 counted
// cycles, and the 21st call raises the level.
void CNation::Research(CScienceDef& science, int effective) {
  const int id = science.m_id;
  if (id < 1 || id > kMaxId) return;
  // Reset stores -1 in the levels; for the formulas that counts as 0.
  const int level = std::max(m_scienceLevels[id - 1], 0);
  if (science.m_cyclesCounted == 0) {
    science.m_cyclesNeeded = sim::Nearest((level / 64.0 + 1.0) * science.m_baseResearchTime);
    science.m_cyclesCounted = 1;
    return;
  }
  if (science.m_cyclesNeeded > science.m_cyclesCounted) {
    ++science.m_cyclesCounted;
    return;
  }
  if (level < kMaxScienceLevel) {
    // Only the work of this closing cycle matters, not that of the waiting cycles. A work of 56
    // with a table value of 8 gives 56 / 28 = 2 levels.
    const int increment = sim::Nearest(effective / (m_squareRoots[level] + 20.0));
    if (increment > 0) SetScienceLevel(id, std::min(kMaxScienceLevel, level + increment), 1);
  }
  science.m_cyclesCounted = 0;
}

std::int64_t CNation::PayWages() {
  // Every person's wage rises with the size of the nation: at 10000 people the surcharge is 2 a
  // head.
  const double surcharge = m_totalPopulation * 0.0002;
  std::int64_t total = 0;
  for (int p = 0; p < kProfessions; ++p) {
    const int wage = sim::Whole((WageOf(p) + surcharge) * m_people[p]);
    AddToAccount(ACCOUNT_SALARIES, CBudgetNode::COST, GetProfessionName(p), 0, wage);
    total += wage;
  }
  return total;
}

int CNation::CommunicationsCost() {
  // Nobody to keep in touch: the cost's logarithm of the population has no value at 0.
  if (m_totalPopulation <= 0) return 0;
  const CTerritoryBounds bounds = GetTerritoryBounds();
  std::int64_t enclosed = 0;
  if (bounds.width > 0 && bounds.height > 0) {
    // Cells within the bounding rectangle that the nation does not store. The bounds are
    // distances, hence the plus 1: width 4 and height 3 span 20 cells, and with 12 stored 8 are
    // enclosed. A single row or column encloses none.
    enclosed = (std::int64_t{bounds.width} + 1) * (std::int64_t{bounds.height} + 1) - m_storedCellCount;
  }
  // The constant is e, so the logarithm is ln(population) + 1 and a single person still gives a
  // factor of about 1 instead of 0.
  const double cost = std::log(m_totalPopulation * 2.718281828) *
                      (m_storedCellCount * static_cast<double>(m_factors[FACTOR_CELL_COMMS]) +
                       static_cast<double>(enclosed) * m_factors[FACTOR_ENCLOSED_COMMS]) *
                      m_parameterFactors[SIM_COMMUNICATIONS - 1];
  return sim::Whole(cost);
}
