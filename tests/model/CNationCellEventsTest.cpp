// Cell events: what starts them, how they age and end, and where they spread.
#include <gtest/gtest.h>

#include <array>

#include "NationTestWorld.h"
#include "model/CCellEventKind.h"
#include "model/CRangeTable.h"
#include "model/CStockRecord.h"
#include "platform/sys/Random.h"

namespace nation_test {
namespace {

// Mining, science 2, stands at level 1.
class CellEventsTest : public NationTest {
 protected:
  void SetUp() override {
    StartNation(CellAt(5, 5, {10, 0, 0, 0, 0, 0}));
    plat::Srand(777);
  }
  CCell& Home() { return *m_nation.GetCellAt(5, 5); }
  // How many of `times` checks of the kind start an event; each started one is ended again.
  int Starts(CCell& cell, int kind, int delta, int times) {
    int started = 0;
    for (int i = 0; i < times; ++i) {
      if (!m_nation.CheckCellEvent(cell, kind, delta)) continue;
      ++started;
      EndAll(cell);
    }
    return started;
  }
  static void EndAll(CCell& cell) {
    for (int kind : {CCellEventKind::EPIDEMIC, CCellEventKind::RIOT, CCellEventKind::FESTIVAL}) {
      while (cell.m_flags & CCellEventKind::Get(kind)->FlagBit()) {
        CIterator* rows = cell.Events()->Iterate();
        auto* instance = dynamic_cast<CCellEventKind*>(static_cast<CStockRow*>(rows->Next())->m_modifier);
        cell.RemoveEvent(instance, instance->FlagBit());
      }
    }
  }
  static void Start(CCell& cell, int kind) {
    const CCellEventKind* eventKind = CCellEventKind::Get(kind);
    cell.AddEvent(eventKind->CreateInstance(), eventKind->FlagBit());
  }
  static int Remaining(CCell& cell) {
    CIterator* rows = cell.Events()->Iterate();
    return static_cast<CCellEventKind*>(static_cast<CStockRow*>(rows->Next())->m_modifier)->m_remainingCycles;
  }
};

// r x m / 191 must pass 1.165: never below morale 223.
TEST_F(CellEventsTest, AFestivalNeedsMoraleAbove222AndNoCyclesPlayed) {
  m_nation.SetStatistic(CStatisticSource::STAT_CYCLES, 0);
  Home().m_morale = 222;
  EXPECT_EQ(Starts(Home(), 2, 0, 3000), 0);
  Home().m_morale = 255;
  EXPECT_GT(Starts(Home(), 2, 0, 300), 0);
  EXPECT_EQ(m_link.cellEvents.front(), CTrendMonitor::EV_FESTIVAL);
}

TEST_F(CellEventsTest, EpidemicsAndRiotsWaitFor900Cycles) {
  CCell& cell = Home();
  cell.m_morale = 1;
  m_nation.SetStatistic(CStatisticSource::STAT_CYCLES, 899);
  EXPECT_EQ(Starts(cell, 1, 245, 3000), 0);  // 255 people
  EXPECT_EQ(Starts(cell, 2, 0, 3000), 0);
  m_nation.SetStatistic(CStatisticSource::STAT_CYCLES, 900);
  EXPECT_GT(Starts(cell, 1, 245, 3000), 0);
  EXPECT_GT(Starts(cell, 2, 0, 3000), 0);
}

// As written, a riot's soldier share would become 1 / 0 in a cell without people.
TEST_F(CellEventsTest, NoEventStartsInACellWithoutPeople) {
  CCell empty;
  empty.m_terrainType = 1;
  m_nation.SetStatistic(CStatisticSource::STAT_CYCLES, 5000);
  EXPECT_EQ(Starts(empty, 1, 300, 3000), 0);
  EXPECT_EQ(Starts(empty, 2, -200, 3000), 0);
  EXPECT_EQ(Starts(empty, 2, 255, 3000), 0);
}

// How many ageings an event survives: the last ageing that finds it with cycles left keeps it.
TEST_F(CellEventsTest, EventsAgeByTheirCellsPeopleAndEndTheAgeingAfterTheirCountRunsOut) {
  struct Case {
    int kind;
    std::array<int, CCell::kProfessions> people;
    int morale;
    int agedBy, kept;  // cycles taken per ageing, ageings it stays running
  };
  const Case cases[] = {
      {CCellEventKind::EPIDEMIC, {10, 0, 0, 0, 0, 0}, 128, 1, 120},  // no healers
      {CCellEventKind::EPIDEMIC, {8, 0, 0, 0, 8, 0}, 128, 4, 30},    // half healers: 3 + 1
      {CCellEventKind::RIOT, {8, 0, 0, 0, 0, 8}, 128, 4, 15},        // half soldiers
      {CCellEventKind::FESTIVAL, {10, 0, 0, 0, 0, 0}, 100, 92, 1},   // 192 - 100
      {CCellEventKind::FESTIVAL, {10, 0, 0, 0, 0, 0}, 200, 1, 60},
      {CCellEventKind::RIOT, {0, 0, 0, 0, 0, 0}, 128, 0, 0},         // nobody left
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << "kind " << c.kind << ", morale " << c.morale);
    CCell cell;
    for (int i = 0; i < CCell::kProfessions; ++i) {
      cell.m_people[i] = static_cast<std::uint8_t>(c.people[i]);
      cell.m_total = static_cast<std::int16_t>(cell.m_total + c.people[i]);
    }
    cell.RecomputeRatios(CCell::RATIO_PROFESSIONS);
    cell.m_morale = static_cast<std::int16_t>(c.morale);
    Start(cell, c.kind);
    const CCellAddress away(40, 40);  // no own cell around to spread to
    for (int i = 0; i < c.kept; ++i) m_nation.AgeCellEvents(cell, away);
    ASSERT_EQ(cell.EventCount(), 1);
    EXPECT_EQ(Remaining(cell), CCellEventKind::Get(c.kind)->m_remainingCycles - c.kept * c.agedBy);
    m_nation.AgeCellEvents(cell, away);
    EXPECT_EQ(cell.EventCount(), 0);
    EXPECT_EQ(cell.m_flags & CCellEventKind::Get(c.kind)->FlagBit(), 0u);
  }
}

// An epidemic at (5,5) with its six neighbours: three with people, three empty. It spreads
// only to those with people, which the world's history may hear of; no model event is posted.
TEST_F(CellEventsTest, AnEpidemicSpreadsOnlyToNeighboursWithPeople) {
  std::vector<CellSpec> neighbours;
  std::vector<CCellAddress> addresses;
  for (int direction = 1; direction <= 6; ++direction) {
    CCellAddress address;
    ASSERT_TRUE(CCellAddress(5, 5).GetNeighbour(direction, address));
    addresses.push_back(address);
    const int people = direction % 2 ? 10 : 0;
    neighbours.push_back(CellAt(address.GetX(), address.GetY(), {people, 0, 0, 0, 0, 0}));
  }
  ASSERT_EQ(ApplyCells(CellRequest(neighbours)), 0);
  m_nation.SetStatistic(CStatisticSource::STAT_CYCLES, 900);
  const CCellAddress home(5, 5);
  int tries = 0;
  for (int i = 0; i < 5000; ++i) {
    if (!(Home().m_flags & CCell::EPIDEMIC)) Start(Home(), CCellEventKind::EPIDEMIC);
    tries += m_nation.AgeCellEvents(Home(), home) == 1;
  }
  EXPECT_GT(tries, 0);
  for (size_t i = 0; i < addresses.size(); ++i) {
    const CCell* neighbour = m_nation.FindCell(addresses[i]);
    EXPECT_EQ((neighbour->m_flags & CCell::EPIDEMIC) != 0, i % 2 == 0) << "direction " << i + 1;
  }
  EXPECT_TRUE(m_monitor.events.empty());
  EXPECT_EQ(m_link.cellEvents, std::vector<int>(3, CTrendMonitor::EV_EPIDEMIC));
}

}  // namespace
}  // namespace nation_test
