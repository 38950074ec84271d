// Battle arithmetic: fighters' strengths, one round between groups and a cell, casualties.
#include <gtest/gtest.h>

#include <memory>
#include <vector>

#include "NationTestWorld.h"
#include "model/CCountedBuffer.h"
#include "model/CStockRecord.h"
#include "platform/coll/RWOrdered.h"
#include "platform/sys/Random.h"

namespace nation_test {
namespace {

// The nation's one stored cell is at (5,5), but the tests fight over records they build
// themselves. At cycle 0 the nation still has its full youth bonus, and the fixed seed repeats the
// same rolls on each run.
class BattleTest : public NationTest {
 protected:
  void SetUp() override {
    StartNation(CellAt(5, 5, {10, 0, 0, 0, 0, 0}));
    m_nation.SetStatistic(CStatisticSource::STAT_CYCLES, 0);
    plat::Srand(4242);
  }
  // A cell record the test owns: people by profession, then those without one.
  static std::unique_ptr<CCell> Cell(std::vector<int> people, int unassigned, int fighters = 0, int morale = 0) {
    auto cell = std::make_unique<CCell>();
    int total = unassigned;
    for (int p = 0; p < CCell::kProfessions; ++p) {
      cell->m_people[p] = static_cast<std::uint8_t>(people[p]);
      total += people[p];
    }
    cell->m_unassigned = static_cast<std::int16_t>(unassigned);
    cell->m_total = static_cast<std::int16_t>(total);
    cell->m_protection = static_cast<std::int16_t>(fighters);
    cell->m_morale = static_cast<std::int16_t>(morale);
    return cell;
  }
  static std::vector<int> Bytes(const CCountedBuffer* buffer) {
    // No byte can be -1, so a missing buffer stays distinct from one of size 0, which gives an
    // empty vector.
    if (!buffer) return {-1};
    return std::vector<int>(buffer->Data(), buffer->Data() + buffer->Size());
  }
  // One round of the given attacking groups against the cell; answers each group's losses.
  std::vector<int> Round(CCell& cell, const std::vector<std::vector<int>>& groups, int attackerCycles = 0) {
    RWOrdered list;
    // The list takes bare pointers; this vector keeps the groups alive until the battle is
    // resolved.
    std::vector<std::unique_ptr<CCountedBuffer>> owned;
    for (const auto& group : groups) {
      owned.push_back(std::make_unique<CCountedBuffer>(static_cast<int>(group.size())));
      for (size_t i = 0; i < group.size(); ++i) owned.back()->Data()[i] = static_cast<std::uint8_t>(group[i]);
      list.append(owned.back().get());
    }
    std::unique_ptr<CCountedBuffer> result(m_nation.ResolveBattle(&cell, list, attackerCycles));
    return Bytes(result.get());
  }
};

TEST_F(BattleTest, StrengthsFollowMoraleFightersAndTheYoungNationsBonus) {
  struct Case {
    const char* what;
    int fighters, morale, ageGap, nationCycles;
    int low, high, size;
  } cases[] = {
      {"morale 0 rolls zeros", 6, 0, 0, 0, 0, 0, 6},
      {"full morale stays below 20", 50, 255, 0, 0, 0, 19, 50},
      {"morale above 255 counts as 255", 50, 3000, 0, 0, 0, 19, 50},
      {"negative morale counts as 0", 4, -40, 0, 0, 0, 0, 4},
      {"7200 cycles older at cycle 0: +60", 5, 0, 7200, 0, 60, 60, 5},
      {"half grown: +30", 5, 0, 7200, 3600, 30, 30, 5},
      {"an old nation gets no bonus", 5, 0, 7200, 7200, 0, 0, 5},
      {"a huge gap saturates", 5, 255, 1 << 30, 0, 255, 255, 5},
      {"no fighters: an empty group", 0, 200, 0, 0, 0, 0, 0},
      {"negative fighters: an empty group", -3, 200, 0, 0, 0, 0, 0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    // Against an attacker 7200 cycles older, the bonus shrinks with the nation's own cycles: 60 at
    // cycle 0, 30 at 3600 and none at 7200. Morale 0 adds nothing, which leaves the bonus as an
    // exact value to test.
    m_nation.SetStatistic(CStatisticSource::STAT_CYCLES, c.nationCycles);
    auto cell = Cell({0, 0, 0, 0, 0, 0}, 10, c.fighters, c.morale);
    std::unique_ptr<CCountedBuffer> rolled(m_nation.RollStrengths(cell.get(), c.ageGap));
    ASSERT_NE(rolled, nullptr);
    ASSERT_EQ(rolled->Size(), c.size);
    for (int v : Bytes(rolled.get())) {
      EXPECT_GE(v, c.low);
      EXPECT_LE(v, c.high);
    }
  }
  // Fighters don't count without people: this cell has 5 fighters but nobody in it and gets null,
  // while people without fighters get an empty group.
  auto empty = Cell({0, 0, 0, 0, 0, 0}, 0, 5, 100);
  EXPECT_EQ(m_nation.RollStrengths(empty.get(), 0), nullptr);
  EXPECT_EQ(m_nation.RollStrengths(nullptr, 0), nullptr);
}

TEST_F(BattleTest, ARoundPairsFightersReinforcesTheLongerSideAndLetsTiesGoToTheDefender) {
  struct Case {
    const char* what;
    int defenders;                         // fighters at morale 0: every strength 0
    std::vector<std::vector<int>> groups;  // attacking strengths
    std::vector<int> attackerLosses;
    int defenderDeaths;
  } cases[] = {
      {"ties go to the defender", 5, {{0, 0, 0}}, {3}, 1},
      {"stronger attackers win every pairing", 5, {{4, 4, 4}}, {1}, 3},
      {"40 fighters against one who loses", 40, {{0}}, {1}, 1},
      // fighters 3..6 push 0..2 above 0, then fighter 6 pushes 0 again: all three pairings won
      {"3 defenders against 7 reinforced attackers", 3, {{0, 0, 0, 0, 0, 0, 0}}, {1}, 3},
      {"an empty group fights as one fighter of 0", 4, {{}}, {1}, 1},
      {"no fighters: no attacker losses, one death per attacker", 0, {{9, 9}, {9}}, {0, 0}, 3},
      {"later groups meet the weakened cell", 5, {{4, 4}, {0}}, {1, 1}, 3},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    // Each case needs a fresh cell, because a round takes its deaths out of m_total. If the cell
    // has fighters, a side that wins all its pairings still loses one: three 4s against zeros give
    // 1 attacker lost and 3 dead. In the last case the first group kills 2 and the second, though
    // beaten, 1.
    auto cell = Cell({0, 0, 0, 0, 0, 0}, 50, c.defenders, 0);
    EXPECT_EQ(Round(*cell, c.groups), c.attackerLosses);
    EXPECT_EQ(cell->m_total, 50 - c.defenderDeaths);
    EXPECT_EQ(cell->m_protection, c.defenders);  // the cell cycle keeps the fighters
  }
  auto cell = Cell({0, 0, 0, 0, 0, 0}, 50, 5, 0);
  EXPECT_EQ(Round(*cell, {}), std::vector<int>{-1});
}

// A defender 7200 cycles younger rolls 60 on every fighter: attackers below that lose all.
TEST_F(BattleTest, AnOlderAttackerFacesTheYoungDefendersBonus) {
  auto cell = Cell({0, 0, 0, 0, 0, 0}, 50, 4, 0);
  EXPECT_EQ(Round(*cell, {{59, 59, 59, 59}}, 7200), std::vector<int>{4});
  // At morale 0 the bonus is the whole strength, so 59 loses and 61 wins against 60. Deaths add up
  // over both rounds: 1 in the first and 4 in the second leave 45.
  EXPECT_EQ(Round(*cell, {{61, 61, 61, 61}}, 7200), std::vector<int>{1});
  EXPECT_EQ(cell->m_total, 50 - 1 - 4);
}

TEST_F(BattleTest, CasualtiesFallOnSoldiersFirstThenOnePerProfessionAndOneWithout) {
  auto cell = Cell({3, 0, 0, 0, 1, 2}, 6);
  m_nation.m_parameterFactors[CNation::SIM_HEALING - 1] = 1.0f;  // 1 healer x 1 / 5 saves nobody
  // The 2 soldiers fall first, leaving 8 casualties. The passes then take a farmer, the healer and
  // one without a profession, twice a farmer and one without, and a last one without. That is 4 of
  // the 6 without a profession, so 2 people remain.
  EXPECT_EQ(m_nation.ApplyCasualties(cell.get(), 10), 10);
  EXPECT_EQ(cell->m_total, 2);
  EXPECT_EQ(cell->m_unassigned, 2);
  for (int p = 0; p < CCell::kProfessions; ++p) EXPECT_EQ(cell->m_people[p], 0) << p;
  EXPECT_EQ(cell->m_lastCasualties, 10);
  EXPECT_EQ(cell->m_battleCasualties, 10);
}

// One pass would take a farmer, a miner and one without a profession for a single casualty.
TEST_F(BattleTest, APassStopsAtTheCasualtiesAndNeverKillsMoreThanThePeople) {
  auto cell = Cell({2, 2, 0, 0, 0, 0}, 2);
  EXPECT_EQ(m_nation.ApplyCasualties(cell.get(), 1), 1);
  EXPECT_EQ(cell->m_total, 5);
  EXPECT_EQ(cell->m_people[CCell::FARMER], 1);
  // Only 5 people are left, so 100 casualties are cut to 5 and the battle's sum becomes 1 + 5 = 6.
  EXPECT_EQ(m_nation.ApplyCasualties(cell.get(), 100), 5);
  EXPECT_EQ(cell->m_total, 0);
  EXPECT_EQ(cell->m_battleCasualties, 6);
  // A call that kills nobody, for want of people or of casualties, leaves m_lastCasualties at the
  // previous 5.
  EXPECT_EQ(m_nation.ApplyCasualties(cell.get(), 3), 0);
  EXPECT_EQ(m_nation.ApplyCasualties(cell.get(), 0), 0);
  EXPECT_EQ(cell->m_lastCasualties, 5);

  auto big = Cell({0, 0, 0, 0, 0, 200}, 50);
  // 250 + 20 would be 270; the battle's sum stops at 255 while the returned deaths stay exact.
  big->m_battleCasualties = 250;
  EXPECT_EQ(m_nation.ApplyCasualties(big.get(), 20), 20);
  EXPECT_EQ(big->m_battleCasualties, 255);
}

// Swords take one operator each: half of 10 casualties is absorbed by 5 swords.
TEST_F(BattleTest, WeaponsAbsorbHalfTheCasualtiesAndAreLost) {
  auto cell = Cell({0, 0, 0, 0, 0, 0}, 20);
  CItemDef* sword = m_rules.GetItem(3);
  ASSERT_NE(sword, nullptr);
  cell->AddItem(sword, 10);
  EXPECT_EQ(m_nation.ApplyCasualties(cell.get(), 10), 5);
  EXPECT_EQ(cell->m_total, 15);
  EXPECT_EQ(cell->FindItemEntry(3)->m_count, 5);
  // 12 casualties, 5 swords left: all five absorb, seven die.
  EXPECT_EQ(m_nation.ApplyCasualties(cell.get(), 12), 7);
  // Half of 12 is 6, more than the swords left. An item whose count reaches 0 loses its entry, so
  // the lookup gives null and not a count of 0.
  EXPECT_EQ(cell->FindItemEntry(3), nullptr);
  EXPECT_EQ(cell->m_total, 8);
}

TEST_F(BattleTest, BeginningABattleZeroesItsCasualtiesOnlyOnce) {
  auto cell = Cell({0, 0, 0, 0, 0, 0}, 20);
  cell->m_battleCasualties = 9;
  m_nation.BeginBattle(cell.get());
  EXPECT_TRUE(cell->m_flags & CCell::IN_BATTLE);
  EXPECT_EQ(cell->m_battleCasualties, 0);
  // These 4 play the part of deaths from an earlier round. IN_BATTLE is already set, so the second
  // call keeps them. EndBattle clears both flag and sum, and the next battle begins at 0.
  cell->m_battleCasualties = 4;
  m_nation.BeginBattle(cell.get());
  EXPECT_EQ(cell->m_battleCasualties, 4);
  m_nation.EndBattle(cell.get());
  EXPECT_FALSE(cell->m_flags & CCell::IN_BATTLE);
  EXPECT_EQ(cell->m_battleCasualties, 0);
}

}  // namespace
}  // namespace nation_test
