/*
 * Checks how CAdvisor puts numbers on things: what a science level is worth, what a list of market
 * lines costs, and whether the nation's resource points cover that cost. The first three tests run
 * on a started nation and set up levels, prices and points before they ask. The last one needs no
 * nation: scripted statistics feed a trend monitor, the advisor sets that monitor up through its
 * wiring, and a log catches the events that come back.
 */
#include <gtest/gtest.h>

#include <climits>
#include <map>
#include <vector>

#include "NationTestWorld.h"
#include "model/CAdvisor.h"
#include "model/CFoodDef.h"
#include "model/CScienceDef.h"
#include "model/CStockRecord.h"

namespace {

using nation_test::NationTest;

class AdvisorValuationTest : public NationTest {
 protected:
  AdvisorValuationTest() { m_advisor.SetWiring(m_wiring); }

  // A market line of `count` units of the definition at the limit price.
  CStockEntry* Line(CDefinition* definition, int count, float limit) {
    auto* entry = new CStockEntry;
    entry->m_definition = definition;
    entry->m_count = count;
    entry->m_limitPrice = limit;
    // The fixture owns the entry until the test ends. The case tables and the lists hold bare
    // pointers to it and must not destroy it.
    m_lines.push_back(std::unique_ptr<CStockEntry>(entry));
    return entry;
  }

  CAdvisor m_advisor;
  std::vector<std::unique_ptr<CStockEntry>> m_lines;
};

TEST_F(AdvisorValuationTest, EstimatesKnownSciencesByLevel) {
  StartNation();
  CScienceDef* farming = m_rules.GetScience(1);     // known from the start at level 1
  CScienceDef* alchemy = m_rules.GetScience(5);     // needs Mining 3: not known
  // Raising farming to 4 separates the two bases: level 2 is a gain when counted from level 1 and
  // a loss when counted from the current level.
  m_nation.SetScienceLevel(1, 4, 0);

  struct Case {
    const char* what;
    CScienceDef* science;
    int level, fromCurrent;
    int expected;  // truncated, as callers take it
  };
  // The cast drops the fraction toward zero, so 10000.6 is expected as 10000. 2147483520 is 2^31 -
  // 128, the largest float an int can hold; a result of 2^31 would make the cast undefined.
  const Case cases[] = {
      {"one level", farming, 1, 0, 10000},
      {"two levels above level 1", farming, 2, 0, 45001},
      {"two levels below the current level 4", farming, 2, 1, -29998},
      {"no level", farming, 0, 0, -24999},
      {"unknown science", alchemy, 5, 0, 0},
      {"negative level", farming, -3, 0, 0},
      {"level beyond 32-bit products", farming, 1000000, 0, 2147483520},
      {"largest level", farming, INT_MAX, 1, 2147483520},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(static_cast<int>(m_advisor.EstimateValue(c.science, c.level, c.fromCurrent)), c.expected) << c.what;
  }
  EXPECT_FLOAT_EQ(m_advisor.EstimateValue(farming, 1, 0), 10000.6f);
  EXPECT_EQ(m_advisor.EstimateValue(nullptr, 1, 0), 0.0f);
}

TEST_F(AdvisorValuationTest, CostsListsAtTheirLimitPrices) {
  StartNation();
  CDefinition* plough = m_rules.GetItem(1);
  CDefinition* farming = m_rules.GetScience(1);
  struct Case {
    const char* what;
    std::vector<CStockEntry*> lines;
    int expected;
  };
  // The goods come to 3 x 2.5 + 10 x 0.04 = 7.9, which gives 8 where truncation would give 7. Two
  // lines of 2,000,000,000 each fit an int but their sum does not, so the total has to be held
  // wider and clamped.
  const Case cases[] = {
      {"empty list", {}, 0},
      {"goods by the unit, nearest point", {Line(plough, 3, 2.5f), Line(GetFoodDef(), 10, 0.04f)}, 8},
      {"a science by its price alone", {Line(farming, 5, 100.4f)}, 100},
      {"negative counts", {Line(plough, -5, 3.0f)}, -14},
      {"a line past 32 bits", {Line(plough, 2000000000, 10.0f)}, INT_MAX},
      {"lines that sum past 32 bits", {Line(plough, 2000000000, 1.0f), Line(plough, 2000000000, 1.0f)}, INT_MAX},
      {"a sum below the 32-bit range", {Line(plough, -2000000000, 1.0f), Line(plough, -2000000000, 1.0f)}, INT_MIN},
  };
  for (const Case& c : cases) {
    RWOrdered list;
    for (CStockEntry* line : c.lines) list.append(line);
    EXPECT_EQ(m_advisor.ComputeCost(list), c.expected) << c.what;
  }
}

TEST_F(AdvisorValuationTest, AffordsWhatTheResourcePointsCover) {
  StartNation();
  m_nation.SetStatistic(CStatisticSource::STAT_RESOURCE_POINTS, 100);
  RWOrdered list;
  EXPECT_EQ(m_advisor.CanAfford(list), 1);
  list.append(Line(m_rules.GetItem(1), 10, 10.0f));
  EXPECT_EQ(m_advisor.CanAfford(list), 1);
  // The total of 100.6 rounds to 101, one above the points; a truncated cost of 100 would still
  // pass.
  list.append(Line(m_rules.GetItem(1), 1, 0.6f));
  EXPECT_EQ(m_advisor.CanAfford(list), 0);
  m_nation.SetStatistic(CStatisticSource::STAT_RESOURCE_POINTS, -1);
  // Even an empty list costs 0, which is more than -1 points.
  EXPECT_EQ(m_advisor.CanAfford(RWOrdered{}), 0);
}

// The figures a test sets; 0 for the others.
struct ScriptedSource : CStatisticSource {
  // Asking count first keeps the map as the test set it, since indexing an unknown id would insert
  // an entry.
  int GetStatistic(int id) override { return values.count(id) ? values[id] : 0; }
  int GetStatisticOf(int id, int) override { return GetStatistic(id); }
  CString GetStatisticName(int) override { return ""; }
  CString GetStatisticNameOf(int, int) override { return ""; }
  std::map<int, int> values;
};

struct EventLog : CAdvisor {
  int OnModelEvent(int code, std::intptr_t value) override {
    events.emplace_back(code, static_cast<int>(value));
    return 1;
  }
  std::vector<std::pair<int, int>> events;
};

TEST(AdvisorWiringTest, GivesTheTrendMonitorItsWatchesAndBands) {
  ScriptedSource source;
  source.values = {{CStatisticSource::STAT_CYCLES, 1},         {CStatisticSource::STAT_RESOURCE_POINTS, 500},
                   {CStatisticSource::STAT_FOOD_RESERVE, 500}, {CStatisticSource::STAT_POPULATION, 10},
                   {CStatisticSource::STAT_AVERAGE_MORALE, 200}, {CStatisticSource::STAT_SCRAP_CONSUMPTION, 40},
                   {CStatisticSource::STAT_SCRAP_PRODUCTION, 100}, {CStatisticSource::STAT_SCRAP_ALL_CONSUMED, 100}};
  CTrendMonitor monitor(&source);
  EventLog advisor;
  monitor.SetObserver(&advisor);
  CComponentWiring wiring;
  wiring.trendMonitor = &monitor;
  // The test registers no watch or band itself, so the events below can only stem from what this
  // call gives the monitor.
  advisor.SetWiring(wiring);

  // Ten samples, then the first evaluation finds every watched figure risen from nothing.
  for (int i = 0; i < 11; ++i) monitor.Tick();
  EXPECT_EQ(advisor.events, (std::vector<std::pair<int, int>>{{13, 1}, {14, 1}, {15, 1}}));
  // Scrap consumption at 40 % sits in the low band, which reports every 30 ticks.
  advisor.events.clear();
  // The 11 earlier ticks and these 19 reach tick 30, when the band reports. Only the last event is
  // compared, so others may precede it.
  for (int i = 0; i < 19; ++i) monitor.Tick();
  EXPECT_EQ(advisor.events.back(), std::make_pair(26, 40));
}

}  // namespace
