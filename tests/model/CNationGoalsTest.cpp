// The scenario's goals: whether they are met, their score and their texts.
#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <chrono>
#include <climits>
#include <cstdint>
#include <string>
#include <utility>
#include <vector>

#include "NationTestWorld.h"
#include "model/CScienceDef.h"

namespace nation_test {
namespace {

using S = CStatisticSource;
using Condition = std::array<int, 4>;  // statistic, operator, target, parameter

// Request 0x1F from the byte after its code.
Bytes Goals(const std::string& title, const std::vector<int>& items, const std::vector<Condition>& conditions) {
  Bytes b;
  b.Text8("Build and grow").Text8(title).Counted(items).U8(static_cast<int>(conditions.size()));
  for (const Condition& c : conditions) b.U8(c[0]).U8(c[1]).BE32(c[2]).BE32(c[3]);
  return b;
}

// Farming and Mining are known at level 1. The Plough needs Farming 1, Irrigation Mining 1 and
// the Sword Metallurgy 1, which needs Farming 2.
class GoalsTest : public NationTest {
 protected:
  void SetUp() override {
    StartNation(CellAt(0, 0, {10, 0, 0, 0, 0, 0}));
    // As the first cycle finds them: 10 people, all on Plains.
    m_nation.m_totalPopulation = 10;
    m_nation.m_populationPerTerrain[1] = 10;
  }
  void SetGoals(const std::vector<int>& items, const std::vector<Condition>& conditions = {}) {
    const Bytes goals = Goals("Conquest", items, conditions);
    ASSERT_EQ(m_nation.ProcessGoals(goals.Data(), 0, goals.Length()), 0);
  }
  void Own(int id) { m_nation.m_ownedItems.setBit(static_cast<size_t>(id)); }
};

TEST_F(GoalsTest, TheScoreWeighsSciencesConditionsAndOwnedItems) {
  struct Case {
    std::vector<int> items;
    std::vector<Condition> conditions;
    std::vector<int> owned;
    int score;
  };
  const Case cases[] = {
      // Both items' sciences reached (1 + 1 of 2), no conditions, one item not owned: 100 - 2.
      {{1, 2}, {}, {1}, 98},
      {{1, 2}, {}, {1, 2}, 100},
      // The Sword needs 1 + 2 levels and has Farming's 1: 1 / 3 = 33, not owned: 31.
      {{3}, {}, {}, 31},
      // One condition of two holds; conditions weigh as the sciences (x 1 / 1): (1 + 1) / (1 + 2).
      {{1}, {{S::STAT_POPULATION, 5, 10, 0}, {S::STAT_FOOD_RESERVE, 5, 1000000, 0}}, {1}, 66},
      // Conditions alone: 1 of 2.
      {{}, {{S::STAT_POPULATION, 3, 10, 0}, {S::STAT_POPULATION, 0, 10, 0}}, {}, 50},
      {{}, {}, {}, 0},
  };
  for (const Case& c : cases) {
    m_nation.m_ownedItems.clearAll();
    for (int id : c.owned) Own(id);
    SetGoals(c.items, c.conditions);
    EXPECT_EQ(m_nation.EvaluateScore(), c.score) << "case with score " << c.score;
  }
}

TEST_F(GoalsTest, GoalsAreMetWhenEveryItemIsOwnedEveryConditionHoldsAndTheScoreIs100) {
  SetGoals({1, 2}, {{S::STAT_POPULATION, 5, 10, 0}});
  Own(1);
  m_nation.m_bestScore = 100;
  EXPECT_EQ(m_nation.AreGoalsMet(), 0);
  Own(2);
  EXPECT_EQ(m_nation.AreGoalsMet(), 1);
  m_nation.m_bestScore = 99;
  EXPECT_EQ(m_nation.AreGoalsMet(), 0);
}

// Year 10 (540 cycles) fails "year less than 10": the deadline has passed.
TEST_F(GoalsTest, APassedDeadlineClosesTheGoals) {
  SetGoals({1}, {{S::STAT_YEAR, 1, 10, 0}});
  Own(1);
  m_nation.SetStatistic(S::STAT_CYCLES, 539);
  m_nation.EvaluateScore();
  EXPECT_EQ(m_nation.HasGoals(), 1);
  m_nation.SetStatistic(S::STAT_CYCLES, 540);
  m_nation.EvaluateScore();
  EXPECT_EQ(m_nation.HasGoals(), 0);
  m_nation.m_bestScore = 100;
  EXPECT_EQ(m_nation.AreGoalsMet(), 0);
}

TEST_F(GoalsTest, TextsNameTheStatisticTheComparisonTheTargetAndTheCurrentValue) {
  SetGoals({1, 9, 2}, {{S::STAT_POPULATION, 5, 100, 0}, {S::STAT_TERRAIN_POPULATION, 4, 50, 1}});
  CCollectableString texts[3];
  ASSERT_EQ(m_nation.GetGoalTexts(texts, 3), 2);
  EXPECT_EQ(texts[0].Text().str(), "Total population at least 100|10");
  EXPECT_EQ(texts[1].Text().str(), "Population (%) in Plains greater than 50|100");
  EXPECT_EQ(m_nation.GetGoalTexts(texts, 1), 1);
  EXPECT_EQ(m_nation.GetScenarioTitle().str(), "Conquest (Build Plough, , Irrigation)");

  int owned[3] = {9, 9, 9};
  Own(2);
  EXPECT_EQ(m_nation.GetGoalItemsOwned(owned, 3), 3);
  EXPECT_EQ(std::vector<int>(owned, owned + 3), (std::vector<int>{0, 0, 1}));
  CItemDef* items[2] = {};
  EXPECT_EQ(m_nation.GetGoalItemDefs(items, 2), 2);
  EXPECT_EQ(items[0], m_rules.GetItem(1));
  EXPECT_EQ(items[1], nullptr);

  // An unknown comparison spoils all texts, even those already written.
  SetGoals({}, {{S::STAT_POPULATION, 5, 100, 0}, {S::STAT_POPULATION, 0, 1, 0}});
  EXPECT_EQ(m_nation.GetGoalTexts(texts, 3), 0);
}

TEST_F(NationTest, NoTitleBeforeTheGoalsAndTheItemsHaveCome) {
  EXPECT_EQ(m_nation.GetScenarioTitle().str(), "No goal information available yet");
  const Bytes goals = Goals("Conquest", {1}, {});
  m_nation.ProcessGoals(goals.Data(), 0, goals.Length());
  EXPECT_EQ(m_nation.GetScenarioTitle().str(), "No goal information available yet");
}

// Farming and Mining sent again, each needing the other: the sums follow each science once
// along the way down and end.
TEST_F(GoalsTest, RequirementSumsEndOnACycleOfPrerequisites) {
  Bytes sciences = RulesWorld::Table(0x25, 2);
  sciences.U8(1).Text8("Farming").Text8("").U8(1).Counted({}).Counted({}).Counted({}).Pairs({{2, 1}});
  sciences.U8(2).Text8("Mining").Text8("").U8(1).Counted({}).Counted({}).Counted({}).Pairs({{1, 1}});
  SendTable(sciences);
  CItemDef* plough = m_rules.GetItem(1);
  // Farming 1, then Mining 1 below it, then Farming again: counted, not entered.
  EXPECT_EQ(m_nation.ItemRequiredLevels(plough), 3);
  EXPECT_EQ(m_nation.ItemAchievedLevels(plough), 3);
  EXPECT_EQ(m_nation.ScienceRequiredLevels(m_rules.GetScience(1)), 2);
  SetGoals({1});
  EXPECT_EQ(m_nation.EvaluateScore(), 98);
}

// Sciences in a chain where each needs the two after it: Farming (1) needs 2 and 3, 2 needs 3
// and 4, and so on. Every way down counts, so the sums grow as the Fibonacci numbers; each
// science's sum is found once.
TEST_F(GoalsTest, RequirementSumsOfAChainOfSharedPrerequisitesCountEveryWayDown) {
  const auto sendChain = [this](int n) {
    Bytes sciences = RulesWorld::Table(0x25, n);
    for (int id = 1; id <= n; ++id) {
      std::vector<std::pair<int, int>> needs;
      for (int next : {id + 1, id + 2}) {
        if (next <= n) needs.emplace_back(next, 1);
      }
      sciences.U8(id).Text8("Science " + std::to_string(id)).Text8("").U8(1).Counted({}).Counted({}).Counted({}).Pairs(
          needs);
    }
    SendTable(sciences);
  };
  // below[k]: the levels under science k, by the chain's own rule.
  const auto expected = [](int n) {
    std::vector<std::int64_t> below(static_cast<size_t>(n) + 3, 0);
    for (int k = n - 1; k >= 1; --k) {
      for (int next : {k + 1, k + 2}) {
        if (next <= n) below[static_cast<size_t>(k)] += 1 + below[static_cast<size_t>(next)];
      }
    }
    return std::min<std::int64_t>(1 + below[1], INT_MAX);
  };
  CItemDef* plough = m_rules.GetItem(1);  // needs Farming 1
  // Longer chains each time: a science sent without prerequisites keeps those it had.
  for (int n : {6, 12, 25}) {
    sendChain(n);
    EXPECT_EQ(m_nation.ItemRequiredLevels(plough), expected(n)) << n;
  }
  // Two hundred sciences would take the age of the world summed way by way.
  const auto start = std::chrono::steady_clock::now();
  sendChain(200);
  EXPECT_EQ(m_nation.ItemRequiredLevels(plough), INT_MAX);
  SetGoals({1});
  EXPECT_GE(m_nation.EvaluateScore(), 0);
  EXPECT_LT(std::chrono::steady_clock::now() - start, std::chrono::seconds(10));
}

TEST_F(GoalsTest, SciencesNotLearnedCountAsNothingAchieved) {
  CItemDef* sword = m_rules.GetItem(3);
  EXPECT_EQ(m_nation.ItemRequiredLevels(sword), 3);  // Metallurgy 1 + Farming 2
  EXPECT_EQ(m_nation.ItemAchievedLevels(sword), 1);  // Metallurgy not learned: 0; Farming 1
  EXPECT_EQ(m_nation.ScienceAchievedLevels(m_rules.GetScience(3)), 1);
}

}  // namespace
}  // namespace nation_test
