/*
 * Drives CTrendMonitor tick by tick and compares the events its observer receives with a list
 * worked out by hand. A scripted source supplies the figures, a recording advisor collects what is
 * delivered, and the fixture wires both to one monitor. Events come from two sides: those posted
 * from outside wait in a queue until a tick, while watches, bands and levels produce their own
 * from the figures. Tests therefore set figures first, tick an exact number of times, and then
 * read the list. The last test swaps the scripted source for a real nation, to run posting and
 * ticking on two threads.
 */
#include "model/CTrendMonitor.h"

#include <gtest/gtest.h>

#include <atomic>
#include <functional>
#include <map>
#include <thread>
#include <utility>
#include <vector>

#include "NationTestWorld.h"
#include "model/CAdvisor.h"
#include "model/CCellAddress.h"
#include "model/CStatisticSource.h"
#include "model/ModelEventRecords.h"

namespace {

using Event = std::pair<int, std::intptr_t>;
using nation_test::NationTest;

// Figures set by the test, one value per statistic id; 0 for the others.
struct ScriptedSource : CStatisticSource {
  int GetStatistic(int id) override {
    // Looked up with find, so asking for an id nobody set adds no entry to the map.
    auto it = values.find(id);
    return it == values.end() ? 0 : it->second;
  }
  int GetStatisticOf(int id, int) override { return GetStatistic(id); }
  CString GetStatisticName(int) override { return ""; }
  CString GetStatisticNameOf(int, int) override { return ""; }
  std::map<int, int> values;
};

// Keeps every event it is given and frees the records that come with them.
struct RecordingAdvisor : CAdvisor {
  ~RecordingAdvisor() override {
    for (auto [code, value] : events) DeleteModelEventValue(code, value);
  }
  int OnModelEvent(int code, std::intptr_t value) override {
    // Recorded before the callback runs, so the list already holds this event when the callback
    // posts another. From here on the list owns any record behind the value.
    events.emplace_back(code, value);
    if (onEvent) onEvent(code);
    return 1;
  }
  std::vector<int> Codes() const {
    std::vector<int> codes;
    for (auto [code, value] : events) codes.push_back(code);
    return codes;
  }
  std::vector<Event> events;
  std::function<void(int)> onEvent;
};

class CTrendMonitorTest : public testing::Test {
 protected:
  CTrendMonitorTest() {
    m_monitor.SetObserver(&m_advisor);
    // At 0 cycles the monitor reports nothing of its own, so watches, bands and levels need at
    // least 1 here.
    m_source.values[CStatisticSource::STAT_CYCLES] = 1;
    // Enough of everything that no level is reported unless a test asks for it.
    m_source.values[CStatisticSource::STAT_FOOD_RESERVE] = 1000;
    m_source.values[CStatisticSource::STAT_RESOURCE_POINTS] = 1000;
    m_source.values[CStatisticSource::STAT_AVERAGE_MORALE] = 200;
  }
  // The advisor's resource-points watch: -10 % / +20 %.
  void WatchPoints() {
    // The arrays run in parallel, one element per watch: statistic id, then after the count the
    // event code, the rise limit and the drop limit in percent. The event's value is 1 for a rise
    // and 0 for a drop.
    m_monitor.SetWatches(new int[1]{CStatisticSource::STAT_RESOURCE_POINTS}, 1, new int[1]{13}, new int[1]{20},
                         new int[1]{-10});
  }
  // Ticks with the statistic at `value`, n times; answers the events of those ticks.
  std::vector<Event> TickWith(int statistic, int value, int n) {
    // The figure stays set after the call, so later ticks go on reading it. Clearing the list
    // first limits the answer to these ticks.
    m_source.values[statistic] = value;
    m_advisor.events.clear();
    for (int i = 0; i < n; ++i) m_monitor.Tick();
    return m_advisor.events;
  }

  // Declaration order matters: members are destroyed in reverse, so the monitor goes first, while
  // the source and advisor it points to still exist.
  ScriptedSource m_source;
  RecordingAdvisor m_advisor;
  CTrendMonitor m_monitor{&m_source};
};

TEST_F(CTrendMonitorTest, EventsPostedFromSeveralThreadsArriveInOrderOnTheTick) {
  constexpr int kThreads = 4, kEach = 200;
  std::vector<std::thread> posters;
  for (int t = 0; t < kThreads; ++t) {
    posters.emplace_back([this, t] {
      for (int i = 0; i < kEach; ++i) m_monitor.PostEvent(100 + t, i);
    });
  }
  // Joining first puts all 800 posts before the tick, so a single tick has to deliver every one of
  // them.
  for (std::thread& poster : posters) poster.join();
  EXPECT_TRUE(m_advisor.events.empty());  // nothing before the tick

  m_monitor.Tick();
  // The next value expected from each thread. Threads may interleave freely, but each one's values
  // must run 0, 1, 2 and so on.
  std::vector<int> next(kThreads, 0);
  int delivered = 0;
  for (auto [code, value] : m_advisor.events) {
    // Codes below 100 would be the monitor's own reports, not posts of these threads.
    if (code < 100) continue;
    EXPECT_EQ(value, next[static_cast<size_t>(code - 100)]++) << code;  // each thread's order kept
    ++delivered;
  }
  EXPECT_EQ(delivered, kThreads * kEach);
}

TEST_F(CTrendMonitorTest, AnEventPostedDuringDeliveryWaitsForTheNextTick) {
  // The callback runs inside Tick, so this post reaches the queue while it is being delivered. The
  // list is not cleared between the ticks, hence 50 and 51 together at the end.
  m_advisor.onEvent = [this](int code) {
    if (code == 50) m_monitor.PostEvent(51, 0);
  };
  m_monitor.PostEvent(50, 0);
  m_monitor.Tick();
  EXPECT_EQ(m_advisor.Codes(), std::vector<int>{50});
  m_monitor.Tick();
  EXPECT_EQ(m_advisor.Codes(), (std::vector<int>{50, 51}));
}

TEST_F(CTrendMonitorTest, NothingOfItsOwnBeforeTheFirstCycle) {
  WatchPoints();
  m_source.values[CStatisticSource::STAT_CYCLES] = 0;
  m_source.values[CStatisticSource::STAT_POPULATION] = 5000;  // short of everything
  m_monitor.PostEvent(CModelEvent::EV_POINTS_LOST, 40);
  // Thirty ticks are well past the eleventh, where a watch is first evaluated, so the silence
  // comes from the cycle count. The posted event still gets through.
  const std::vector<Event> events = TickWith(CStatisticSource::STAT_RESOURCE_POINTS, 10, 30);
  EXPECT_EQ(events, (std::vector<Event>{{CModelEvent::EV_POINTS_LOST, 40}}));
}

TEST_F(CTrendMonitorTest, RisesAndDropsAgainstTheValueTwentyTicksEarlier) {
  struct Case {
    int later;
    std::vector<Event> expected;
  };
  const Case cases[] = {
      {8900, {{13, 0}}},  // -1,100 is below -10 % of 10,000
      {12100, {{13, 1}}},
      {11900, {}},
      {9000, {}},
  };
  for (const Case& c : cases) {
    // A new monitor for each case starts with no reference value and a fresh tick count; the
    // fixture's would carry both over.
    CTrendMonitor monitor(&m_source);
    monitor.SetObserver(&m_advisor);
    monitor.SetWatches(new int[1]{CStatisticSource::STAT_RESOURCE_POINTS}, 1, new int[1]{13}, new int[1]{20},
                       new int[1]{-10});
    m_source.values[CStatisticSource::STAT_RESOURCE_POINTS] = 10000;
    for (int i = 0; i < 10; ++i) monitor.Tick();
    m_advisor.events.clear();
    monitor.Tick();  // the first evaluation finds a rise from nothing
    EXPECT_EQ(m_advisor.events, (std::vector<Event>{{13, 1}}));

    m_source.values[CStatisticSource::STAT_RESOURCE_POINTS] = c.later;
    m_advisor.events.clear();
    // Eleven more ticks reach the next evaluation, which compares with 10,000. 12,100 is 2,100 up,
    // past the 20 % limit of 2,000, while 11,900 is not. 9,000 is down by exactly 10 %, and a
    // change equal to the limit is not reported.
    for (int i = 0; i < 11; ++i) monitor.Tick();
    EXPECT_EQ(m_advisor.events, c.expected) << c.later;
  }
}

TEST_F(CTrendMonitorTest, LargeFiguresDoNotOverflowThePercentages) {
  WatchPoints();
  TickWith(CStatisticSource::STAT_RESOURCE_POINTS, 2000000000, 11);
  std::vector<Event> trends;
  // The change is -4,000,000,000, which does not fit in 32 bits; wrapped round, it would come out
  // as a rise. Points this low may bring a level event too, so only the watch's code 13 is kept.
  for (Event event : TickWith(CStatisticSource::STAT_RESOURCE_POINTS, -2000000000, 11)) {
    if (event.first == 13) trends.push_back(event);
  }
  EXPECT_EQ(trends, (std::vector<Event>{{13, 0}}));
}

TEST_F(CTrendMonitorTest, LevelsAreCheckedOnEveryTick) {
  struct Case {
    int population, food, points, morale, crowding;
    std::vector<int> codes;
  };
  const Case cases[] = {
      {1000, 400, 5000, 200, 100, {4}},  // food below half the people
      {1000, 500, 5000, 200, 100, {}},
      {1000, 600, 999, 200, 100, {5}},
      {1000, 600, 5000, 62, 100, {8}},
      {1000, 600, 5000, -1, 100, {}},  // no morale known yet
      {1000, 600, 5000, 190, 205, {11}},
      {1000, 600, 5000, 191, 205, {}},
      {1000, 600, 5000, 100, -1, {}},
  };
  for (const Case& c : cases) {
    m_source.values[CStatisticSource::STAT_POPULATION] = c.population;
    m_source.values[CStatisticSource::STAT_FOOD_RESERVE] = c.food;
    m_source.values[CStatisticSource::STAT_RESOURCE_POINTS] = c.points;
    m_source.values[CStatisticSource::STAT_AVERAGE_MORALE] = c.morale;
    m_source.values[CStatisticSource::STAT_AVERAGE_POPULATION] = c.crowding;
    m_advisor.events.clear();
    m_monitor.Tick();
    // The second tick with unchanged figures must repeat the report: a level has no period and
    // does not remember having been reported.
    m_monitor.Tick();
    std::vector<int> twice = c.codes;
    twice.insert(twice.end(), c.codes.begin(), c.codes.end());
    EXPECT_EQ(m_advisor.Codes(), twice) << c.food << " " << c.points << " " << c.morale << " " << c.crowding;
  }
}

TEST_F(CTrendMonitorTest, ABandReportsAfterItsPeriodOfTicksInside) {
  // Parallel arrays again: statistic ids, count, event codes, lower limits, upper limits and
  // periods in ticks. Statistic 30 thus reports event 26 after 30 ticks between 0 and 49.
  m_monitor.SetBands(new int[2]{30, 32}, 2, new int[2]{26, 30}, new int[2]{0, 0}, new int[2]{49, 0},
                     new int[2]{30, 30});
  // Left unset it would read 0, the value of both its limits.
  m_source.values[32] = 100;  // never inside its band
  EXPECT_TRUE(TickWith(30, 20, 29).empty());
  EXPECT_TRUE(TickWith(30, 70, 5).empty());  // outside: the count waits
  // The 30th tick inside, after 29 at 20; the five at 70 neither counted nor cleared the count.
  // The event carries the figure of the reporting tick, 45.
  EXPECT_EQ(TickWith(30, 45, 1), (std::vector<Event>{{26, 45}}));
  EXPECT_TRUE(TickWith(30, 45, 29).empty());  // counting starts over
  EXPECT_EQ(TickWith(30, 45, 1), (std::vector<Event>{{26, 45}}));
}

TEST_F(CTrendMonitorTest, ResetDropsTheQueueAndStartsTheWatchesOver) {
  WatchPoints();
  TickWith(CStatisticSource::STAT_RESOURCE_POINTS, 10000, 11);
  // Five ticks into the next period. If Reset kept them, the next evaluation would come too early.
  TickWith(CStatisticSource::STAT_RESOURCE_POINTS, 10000, 5);
  m_monitor.PostEvent(CModelEvent::EV_EPIDEMIC, reinterpret_cast<std::intptr_t>(new CCellAddress(1, 2, 3, 4)));
  m_monitor.PostEvent(CModelEvent::EV_CELL_NEWS, reinterpret_cast<std::intptr_t>(new CCellNewsRecord{
                                                    new CCellAddress(1, 2, 3, 4), DuplicateString("Village"), 0, 1}));
  m_monitor.Reset();  // the records are freed
  // A fresh period, measured from no reference: a rise again.
  EXPECT_TRUE(TickWith(CStatisticSource::STAT_RESOURCE_POINTS, 10000, 10).empty());
  EXPECT_EQ(TickWith(CStatisticSource::STAT_RESOURCE_POINTS, 10000, 1), (std::vector<Event>{{13, 1}}));

  // A band counted part of its period before the reset counts the whole period after it.
  m_monitor.SetBands(new int[1]{30}, 1, new int[1]{26}, new int[1]{0}, new int[1]{49}, new int[1]{30});
  // The points watch is still set and reports its rise again after the reset, so only the band's
  // code 26 is kept.
  auto banded = [&](int ticks) {
    std::vector<Event> band;
    for (const Event& event : TickWith(30, 45, ticks)) {
      if (event.first == 26) band.push_back(event);
    }
    return band;
  };
  EXPECT_TRUE(banded(20).empty());
  m_monitor.Reset();
  // Had the 20 earlier ticks survived, the band would report on the 10th of these.
  EXPECT_TRUE(banded(29).empty());
  EXPECT_EQ(banded(1), (std::vector<Event>{{26, 45}}));
}

TEST_F(CTrendMonitorTest, WithoutAnObserverEventsAreDropped) {
  m_monitor.SetObserver(nullptr);
  m_monitor.PostEvent(CModelEvent::EV_RIOT, reinterpret_cast<std::intptr_t>(new CCellAddress(5, 5)));
  m_monitor.PostEvent(CModelEvent::EV_RESOURCES_LOST, reinterpret_cast<std::intptr_t>(new CResourceAmountRecord{nullptr, 5}));
  // This tick has to empty the queue even with nobody to hand the events to; anything left would
  // reach the advisor on the next one.
  m_monitor.Tick();
  m_monitor.SetObserver(&m_advisor);
  m_monitor.Tick();
  EXPECT_TRUE(m_advisor.events.empty());
}

// The cycle posts with the nation's and world's locks held while the tick reads the nation's
// figures and the advisor asks the nation for more: neither may wait for the other.
TEST_F(NationTest, TheMonitorTicksWhileTheNationPostsUnderItsLocks) {
  StartNation(nation_test::CellAt(0, 0, {10, 0, 0, 0, 0, 0}));
  m_nation.SetStatistic(CStatisticSource::STAT_CYCLES, 5);
  CTrendMonitor monitor(&m_nation);
  struct AskingAdvisor : CAdvisor {
    explicit AskingAdvisor(CNation& nation) : m_nation(nation) {}
    int OnModelEvent(int code, std::intptr_t value) override {
      DeleteModelEventValue(code, value);
      // Asks the nation from within delivery and adds 1 for each event answered with a valid
      // figure.
      m_asked += m_nation.GetStatistic(CStatisticSource::STAT_POPULATION) >= 0;
      return 1;
    }
    CNation& m_nation;
    // A plain int is enough: events are delivered inside Tick, and only the test's main thread
    // ticks this monitor.
    int m_asked = 0;
  } advisor(m_nation);
  monitor.SetObserver(&advisor);
  monitor.SetWatches(new int[1]{CStatisticSource::STAT_POPULATION}, 1, new int[1]{15}, new int[1]{20},
                     new int[1]{-10});
  m_wiring.trendMonitor = &monitor;
  m_nation.SetWiring(m_wiring);

  constexpr int kRounds = 300;
  std::atomic<int> posted{0};
  std::thread cycle([&] {
    for (int i = 0; i < kRounds; ++i) {
      m_nation.Tick();
      CNationAndWorldScope locks;
      m_nation.StartRiot();  // posts a riot with both locks held
      // Clears the flag so that each round starts from a cell without a riot.
      m_nation.GetCellAt(0, 0)->m_flags &= ~CCell::RIOT;
      ++posted;
    }
  });
  for (int i = 0; i < kRounds; ++i) monitor.Tick();
  cycle.join();
  // Delivers the riots posted after the loop's last tick; without it the count could fall short of
  // kRounds.
  monitor.Tick();
  EXPECT_EQ(posted.load(), kRounds);
  // At least, because the monitor's own events are counted along with the 300 riots.
  EXPECT_GE(advisor.m_asked, kRounds);
  // The local monitor is destroyed when the test ends, so the nation is pointed back at the
  // fixture's before that.
  m_wiring.trendMonitor = &m_monitor;
  m_nation.SetWiring(m_wiring);
}

}  // namespace
