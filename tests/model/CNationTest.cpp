/*
 * Drives a nation through its life: suspending and resuming the simulation, taking the two global
 * locks, receiving its data piece by piece, and being cleared to start again. The fixture tests
 * share m_nation and feed it tables, cells, nation data and the simulation block. Order matters
 * there, because cells and nation data answer RC_POSTPONED until the tables they depend on are in.
 * Checks on the locks run from a second thread, since a re-entrant lock that is still held looks
 * free to its holder.
 */
#include "model/CNation.h"

#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <future>
#include <thread>

#include "NationTestWorld.h"
#include "net/CWireReader.h"
#include "net/ResultCodes.h"

namespace nation_test {
namespace {

using namespace std::chrono_literals;

// True when another thread can take both global locks within a second.
bool LocksAreFree() {
  // The attempt needs its own thread: the calling thread could re-enter locks it had forgotten to
  // release and would notice nothing.
  auto taken = std::async(std::launch::async, [] {
    LockNationAndWorld(1);
    LockNationAndWorld(0);
  });
  return taken.wait_for(1s) == std::future_status::ready;
}

// Seven big-endian 32-bit values in the order ReadSimulationParameters expects. The first four are
// hundredths, so 150 becomes 1.5 and 20 becomes 0.2; the last three are ten-thousandths, so 15000
// becomes 1.5 and 3 becomes 0.0003.
Bytes SimulationValues() {
  Bytes b;
  for (int v : {150, 20, 50, 300, 15000, 7500, 3}) b.BE32(v);
  return b;
}

TEST_F(NationTest, SuspensionsNestAndNeverGoBelowZero) {
  m_nation.ResumeSimulation();
  EXPECT_EQ(m_nation.GetSuspendCount(), 0);
  m_nation.SuspendSimulation();
  m_nation.SuspendSimulation();
  m_nation.ResumeSimulation();
  // Two suspensions minus one resume leave a count of 1, so the simulation still stands.
  EXPECT_EQ(m_nation.IsSimulationSuspended(), 1);
  m_nation.ResumeSimulation();
  EXPECT_EQ(m_nation.IsSimulationSuspended(), 0);
  m_nation.SetSuspendCount(-4);
  EXPECT_EQ(m_nation.GetSuspendCount(), 0);
  EXPECT_TRUE(LocksAreFree());

  m_nation.SetClockPaused(1);
  m_nation.SuspendSimulation();
  // Clearing the pause also brings the suspend count from 1 to 0, without a ResumeSimulation.
  m_nation.ClearClockPaused();
  EXPECT_EQ(m_nation.IsClockPaused(), 0);
  EXPECT_EQ(m_nation.GetSuspendCount(), 0);
}

TEST_F(NationTest, ASuspensionWaitsForTheRunningCycle) {
  std::atomic<bool> cycleDone{false}, suspended{false};
  // Taken before the thread starts, so SuspendSimulation is bound to find the lock held.
  NationLock.Lock(1);  // a cycle runs under the nation lock
  std::thread user([&] {
    m_nation.SuspendSimulation();
    suspended = true;
    EXPECT_TRUE(cycleDone.load());
  });
  // Gives the thread time to reach the lock; a suspension that did not wait would set the flag
  // meanwhile.
  std::this_thread::sleep_for(50ms);
  EXPECT_FALSE(suspended.load());
  // Set before the lock is released, so the thread must see it as soon as it gets through.
  cycleDone = true;
  NationLock.Lock(0);
  user.join();
  EXPECT_EQ(m_nation.IsSimulationSuspended(), 1);
}

TEST_F(NationTest, BothLocksAreFreeAfterTakingAndReleasingThem) {
  LockNationAndWorld(1);
  LockNationAndWorld(1);  // re-entrant
  LockNationAndWorld(0);
  LockNationAndWorld(0);
  EXPECT_TRUE(LocksAreFree());
}

TEST_F(NationTest, AllDataOnlyWhenTheEighthFlagArrives) {
  // The cell and nation data wait for the tables they need, whatever the order.
  EXPECT_EQ(ApplyCells(CellRequest({})), RC_POSTPONED);
  EXPECT_EQ(ApplyNation(NationRequest({})), RC_POSTPONED);
  Bytes simulation = SimulationValues();
  CWireReader reader(simulation.Data(), static_cast<size_t>(simulation.Length()));
  EXPECT_TRUE(m_nation.ReadSimulationParameters(reader));
  SendTable(RulesWorld::Items());
  SendTable(RulesWorld::Professions());
  SendTable(RulesWorld::Terrains());
  SendTable(RulesWorld::Resources());
  EXPECT_EQ(ApplyCells(CellRequest({})), 0);
  EXPECT_EQ(ApplyNation(NationRequest({})), RC_POSTPONED);  // no sciences yet
  EXPECT_EQ(m_nation.IsAllDataReceived(), 0);
  SendTable(RulesWorld::Sciences());
  // The simulation values, five tables and the cells make seven flags; the nation data is the
  // eighth.
  EXPECT_EQ(m_nation.IsAllDataReceived(), 0);
  EXPECT_EQ(ApplyNation(NationRequest({})), 0);
  EXPECT_EQ(m_nation.IsAllDataReceived(), 1);
}

TEST_F(NationTest, SimulationValuesAreScaled) {
  Bytes simulation = SimulationValues();
  CWireReader reader(simulation.Data(), static_cast<size_t>(simulation.Length()));
  ASSERT_TRUE(m_nation.ReadSimulationParameters(reader));
  EXPECT_FLOAT_EQ(m_nation.GetFactor(CNation::FACTOR_CELL_COMMS), 1.5f);
  EXPECT_FLOAT_EQ(m_nation.GetFactor(CNation::FACTOR_ENCLOSED_COMMS), 0.2f);
  EXPECT_FLOAT_EQ(m_nation.GetFactor(CNation::FACTOR_SCRAP_PER_PRODUCER), 0.5f);
  EXPECT_FLOAT_EQ(m_nation.GetFactor(CNation::FACTOR_POINTS_PER_SCRAP), 3.0f);
  EXPECT_FLOAT_EQ(m_nation.GetInitialYieldFactor(), 1.5f);
  EXPECT_FLOAT_EQ(m_nation.GetMinimumYieldFactor(), 0.75f);
  EXPECT_FLOAT_EQ(m_nation.GetYieldDecline(), 0.0003f);
  EXPECT_EQ(m_nation.IsDataReceived(CNation::DATA_SIM_PARAMETERS), 1);

  CNation fresh;
  Bytes shortValues = simulation.Cut(1);
  CWireReader truncated(shortValues.Data(), static_cast<size_t>(shortValues.Length()));
  // A refused read must leave the factor at 0 and the flag unset, or the nation would count the
  // values as received.
  EXPECT_FALSE(fresh.ReadSimulationParameters(truncated));
  EXPECT_EQ(fresh.GetFactor(CNation::FACTOR_CELL_COMMS), 0.0f);
  EXPECT_EQ(fresh.IsDataReceived(CNation::DATA_SIM_PARAMETERS), 0);
}

TEST_F(NationTest, ClearCellsReturnsToTheStartingState) {
  StartNation(CellAt(0, 0, {5, 5, 5, 5, 5, 5}, "Home"));
  Bytes simulation = SimulationValues();
  CWireReader reader(simulation.Data(), static_cast<size_t>(simulation.Length()));
  m_nation.ReadSimulationParameters(reader);
  m_nation.SuspendSimulation();
  m_nation.SetClockPaused(1);
  m_nation.AddItemStock(m_rules.GetItem(1), 3);
  ASSERT_EQ(m_nation.IsAllDataReceived(), 1);

  m_nation.ClearCells();
  EXPECT_EQ(m_nation.IsClockPaused(), 0);
  EXPECT_EQ(m_nation.GetCellAt(0, 0), nullptr);
  EXPECT_EQ(m_nation.GetColumn(0), nullptr);
  for (int flag = 0; flag < CNation::DATA_FLAG_COUNT; ++flag) EXPECT_EQ(m_nation.IsDataReceived(flag), 0);
  EXPECT_EQ(m_nation.GetSuspendCount(), 0);
  EXPECT_EQ(m_nation.GetStatistic(CStatisticSource::STAT_CELLS), 0);
  EXPECT_EQ(m_nation.GetStatistic(CStatisticSource::STAT_RESOURCE_POINTS), 0);
  EXPECT_EQ(m_nation.GetItemStock(1), 0);
  EXPECT_EQ(m_nation.IsScienceKnown(1), 0);
  EXPECT_EQ(m_nation.GetCellName(CCellAddress(0, 0, 0, 0)).str(), "");
  EXPECT_EQ(m_nation.IsTerrainSettleable(1), 0);
  EXPECT_FLOAT_EQ(m_nation.GetInitialYieldFactor(), 1.5f);
  EXPECT_FLOAT_EQ(m_nation.GetMinimumYieldFactor(), 0.75f);
  // The decline is what proves the reset: SimulationValues sent 0.0003, while the 1.5 and 0.75
  // above equal the values sent and would pass either way.
  EXPECT_FLOAT_EQ(m_nation.GetYieldDecline(), 0.00025f);
  EXPECT_FLOAT_EQ(m_nation.GetYieldFactor(), 0.0f);
  EXPECT_EQ(m_nation.m_firstCycle, 1);
  EXPECT_EQ(m_nation.m_goalsOpen, 1);

  // The tables arriving again start the nation over.
  LoadRules();
  EXPECT_EQ(m_nation.IsScienceKnown(1), 1);
  EXPECT_EQ(ApplyCells(CellRequest({CellAt(2, 0)})), 0);
  EXPECT_NE(m_nation.GetCellAt(2, 0), nullptr);
}

TEST(CNationClasses, SettlementClassesAndWages) {
  struct Case {
    int people, settlementClass;
  };
  // The cases sit on both sides of the steps at 50, 100 and 200: 99 people give class 1 and 100
  // give class 2. Beyond 200 the class stays 4.
  for (Case c : {Case{0, 0}, Case{49, 0}, Case{50, 1}, Case{99, 1}, Case{100, 2}, Case{150, 3},
                 Case{199, 3}, Case{200, 4}, Case{255, 4}}) {
    EXPECT_EQ(CNation::SettlementClassOf(c.people), c.settlementClass) << c.people;
  }
  EXPECT_EQ(CNation::SettlementClassFlag(0), 0u);
  EXPECT_EQ(CNation::SettlementClassFlag(4), static_cast<std::uint32_t>(CCell::CAPITAL));
  EXPECT_FLOAT_EQ(CNation::WageOf(CCell::SCIENTIST), 2.0f);
  EXPECT_FLOAT_EQ(CNation::WageOf(CCell::SOLDIER), 1.25f);
}

}  // namespace
}  // namespace nation_test
