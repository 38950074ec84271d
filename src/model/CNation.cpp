/*
 * Builds, resets and tears down the nation, and keeps the flags and counters that say whether it
 * may be simulated. Data flags record which start-up data has come, while a nesting count holds
 * suspensions and a separate flag marks a paused clock. ClearCells brings all of this back to the
 * starting state under the locks. Events leave through Post, which hands their values to the trend
 * monitor.
 */
#include "model/CNation.h"

#include <cmath>

#include "model/CComponentWiring.h"
#include "model/CCell.h"
#include "model/CTrendMonitor.h"
#include "model/ModelEventRecords.h"

CLock NationLock;
CLock WorldLock;

void LockNationAndWorld(int take) {
  if (take) {
    NationLock.Lock(1);
    WorldLock.Lock(1);
  } else {
    // Releasing runs in reverse; every caller must take the two in the same order, or two threads
    // could each wait for the other.
    WorldLock.Lock(0);
    NationLock.Lock(0);
  }
}

namespace {

constexpr float kWages[CNationData::kProfessions] = {1.0f, 1.0f, 1.0f, 2.0f, 1.5f, 1.25f};

}  // namespace

int CNation::SettlementClassOf(int people) {
  if (people < 50) return 0;
  if (people >= 200) return 4;
  // Only 50 to 199 get here, giving classes 1 to 3: 149 / 50 is 2 and 150 / 50 is 3.
  return people / 50;
}

std::uint32_t CNation::SettlementClassFlag(int settlementClass) {
  static constexpr std::uint32_t kFlags[] = {0, CCell::VILLAGE, CCell::TOWN, CCell::CITY,
                                             CCell::CAPITAL};
  if (settlementClass < 0 || settlementClass > 4) return 0;
  return kFlags[settlementClass];
}

float CNation::WageOf(int profession) {
  if (profession < 0 || profession >= kProfessions) return 0.0f;
  return kWages[profession];
}

CNation::CNation() {
  for (auto& cost : m_settlementCosts) cost = kUnsettleable;
  for (int i = 0; i < 256; ++i) m_squareRoots[i] = std::sqrt(static_cast<float>(i));
  ResetYield();
}

CNation::~CNation() {
  DeletePendingLists();
  m_cellNames.clearAndDestroy();
  m_blocks.clearAndDestroy();
  // The cells are normally gone already (shut-down clears them); whatever is left goes here.
  DeleteStoredCells();
}

void CNation::DeleteStoredCells() {
  // Cells go before columns, because this walk reaches them through the columns that the loop
  // below deletes.
  ForEachStoredCell([](int, int, CCell* cell) { delete cell; });
  const int firstX = m_cellStore.FirstIndex();
  // A negative first index means an empty store, and the loop then does not run.
  for (int x = firstX; firstX >= 0 && x < firstX + m_cellStore.Capacity(); ++x) {
    delete static_cast<CRangeArray*>(m_cellStore.GetAt(x));
  }
  m_cellStore.Reset();
}

// The pointers are borrowed: the destructor deletes none of these components.
void CNation::SetWiring(const CComponentWiring& wiring) {
  m_rules = wiring.rulesTables;
  m_gameScreen = wiring.screen;
  m_worldLink = wiring.world;
  m_cellManager = wiring.map;
  m_app = wiring.app;
  m_trendMonitor = wiring.trendMonitor;
}

void CNation::ResetYield() {
  m_initialYield = 1.5f;
  m_minimumYield = 0.75f;
  m_yieldDecline = 0.00025f;
  m_yieldFactor = 0.0f;
}

void CNation::DeletePendingLists() {
  delete m_pendingInEffect;
  delete m_pendingKnown;
  m_pendingInEffect = nullptr;
  m_pendingKnown = nullptr;
}

void CNation::FreeTableArrays() {
  m_terrainFood.clear();
  m_terrainScrap.clear();
  // The costs are overwritten in place, since other threads may read them without a lock at this
  // moment.
  for (auto& cost : m_settlementCosts) cost = kUnsettleable;
  m_miningRates.clear();
  m_productionRates.clear();
}

void CNation::ClearCells() {
  {
    // This scope ends before NationLock is taken; holding WorldLock across that would reverse the
    // nation-then-world order.
    CLockScope world(WorldLock);
    DeleteStoredCells();
  }
  CLockScope nation(NationLock);
  m_storedCellCount = m_cellsSimulated = m_simulationCycles = m_runCycles = 0;
  {
    CLockScope suspend(m_suspendLock);
    m_suspendCount = 0;
  }
  {
    // The pause held the simulation the line above lets go.
    CLockScope clock(m_clockLock);
    m_clockPaused = 0;
  }
  m_storeChanged = m_graphsRepainted = m_goalsPanelPending = 0;
  for (auto& flag : m_dataFlags) flag = 0;
  m_firstCycle = m_goalsOpen = 1;
  m_cycleTotals = CCycleTotals();
  DeletePendingLists();
  {
    // The bounds and blocks belong to the cell store's side.
    CLockScope world(WorldLock);
    m_bounds = CTerritoryBounds();
    m_blocks.clearAndDestroy();
    m_cellNames.clearAndDestroy();
  }
  m_toolEffects.Clear();
  m_technologyEffects.Clear();
  FreeTableArrays();
  ResetYield();
  CNationData::Reset();
}

int CNation::IsDataReceived(int flag) const {
  if (flag < 0 || flag >= DATA_FLAG_COUNT) return 0;
  return m_dataFlags[flag] ? 1 : 0;
}

void CNation::SetDataReceived(int flag) {
  if (flag >= 0 && flag < DATA_FLAG_COUNT) m_dataFlags[flag] = 1;
}

int CNation::IsAllDataReceived() const {
  for (const auto& flag : m_dataFlags) {
    if (!flag) return 0;
  }
  return 1;
}

// Suspensions nest: after two calls, two resumes are needed before the count is back at 0.
void CNation::SuspendSimulation() {
  // Waits for a running cycle: it holds the nation lock for its whole run.
  LockNationAndWorld(1);
  {
    CLockScope suspend(m_suspendLock);
    ++m_suspendCount;
  }
  LockNationAndWorld(0);
}

void CNation::ResumeSimulation() {
  CLockScope suspend(m_suspendLock);
  // A surplus resume stops at 0; a count of -1 would cancel out the next suspension.
  if (m_suspendCount > 0) --m_suspendCount;
}

int CNation::IsSimulationSuspended() {
  CLockScope suspend(m_suspendLock);
  return m_suspendCount > 0 ? 1 : 0;
}

int CNation::GetSuspendCount() {
  CLockScope suspend(m_suspendLock);
  return m_suspendCount;
}

void CNation::SetSuspendCount(int n) {
  CLockScope suspend(m_suspendLock);
  m_suspendCount = n < 0 ? 0 : n;
}

int CNation::IsClockPaused() {
  CLockScope clock(m_clockLock);
  return m_clockPaused;
}

// Stores the flag only; the suspension that goes with a pause has to be added separately.
void CNation::SetClockPaused(int flag) {
  CLockScope clock(m_clockLock);
  m_clockPaused = flag;
}

void CNation::ClearClockPaused() {
  CLockScope clock(m_clockLock);
  // This takes m_suspendLock inside m_clockLock, so no code may take them the other way round. One
  // suspension ends even if the flag was already 0.
  ResumeSimulation();
  m_clockPaused = 0;
}

// The value passes on in both branches, so a caller must not use or delete a posted record
// afterwards.
void CNation::Post(int code, std::intptr_t value) {
  if (m_trendMonitor) {
    m_trendMonitor->PostEvent(code, value);
  } else {
    DeleteModelEventValue(code, value);  // nobody to take the record over
  }
}
