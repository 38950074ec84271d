// Attacks on the player's cells: a round fought and answered, giving way on a cell we do not
// hold, an attacker giving up, each beside its forged twin; the battle marks they leave.
#include <gtest/gtest.h>

#include <vector>

#include "LinkFixture.h"
#include "model/CCell.h"
#include "model/CCountedBuffer.h"
#include "net/ResultCodes.h"
#include "platform/sys/Random.h"
#include "tests/world/ClientRequests.h"

using namespace linktest;
using testworld::CellAddr;

namespace {

constexpr std::uint16_t kArvenia = 7;
const CellAddr kHome{3, 4, 8, 8};     // the tester's own cell, 16 people
const CellAddr kRaider{3, 4, 9, 8};   // Arvenia's attacking cell
const CellAddr kForeign{3, 4, 1, 2};  // a cell the tester does not hold

struct Group {
  CellAddr source;
  int lastCasualties;
  std::vector<std::uint8_t> strengths;
};

// Request 0x1B as the server hands it to the defender.
Bytes AttackOrder(const CellAddr& target, int flags, const std::vector<Group>& groups,
                  const std::vector<CellAddr>& released = {}, int attackerCycles = 0) {
  RequestWriter w(0x1B);
  w.Addr(target).U8(flags).BE16(kArvenia).I32(attackerCycles).U8(static_cast<unsigned>(groups.size()));
  for (const Group& g : groups) {
    w.Addr(g.source).BE16(g.lastCasualties).BE16(static_cast<unsigned>(g.strengths.size())).Bytes(g.strengths);
  }
  w.U8(static_cast<unsigned>(released.size()));
  for (const CellAddr& cell : released) w.Addr(cell);
  w.Text8("Arvenia");
  return w.Written();
}

// A battle message as the defender sends it.
struct Battle {
  CellAddr target{};
  int flags = -1, opponent = -1, defenderCasualties = -1;
  std::vector<std::pair<CellAddr, int>> entries;
};

Battle ReadBattle(const Bytes& b) {
  Battle m;
  if (b.size() < 11 || b[0] != 0x1E) return m;
  m.target = {b[1], b[2], b[3], b[4]};
  m.flags = b[5];
  m.opponent = b[6] << 8 | b[7];
  m.defenderCasualties = b[8] << 8 | b[9];
  for (size_t i = 0, at = 11; i < b[10] && at + 5 <= b.size(); ++i, at += 5) {
    m.entries.push_back({{b[at], b[at + 1], b[at + 2], b[at + 3]}, b[at + 4]});
  }
  return m;
}

CCellAddress Address(const CellAddr& cell) { return CCellAddress(cell.a, cell.b, cell.c, cell.d); }

class BattlesTest : public LinkFixture {
 protected:
  void SetUp() override {
    LoadTester();
    m_map.SetState(Address(kHome), CellManager::STATE_CLAIMED | CellManager::STATE_EXPLORED | 2);
    SetFighters(10, 0);
    plat::Srand(99);
    Sent();
  }
  void SetFighters(int fighters, int morale) {
    CNationAndWorldScope locks;
    CCell* home = m_nation.FindCell(Address(kHome));
    ASSERT_NE(home, nullptr);
    home->m_protection = static_cast<std::int16_t>(fighters);
    home->m_morale = static_cast<std::int16_t>(morale);
  }
  struct HomeState {
    int m_total, m_lastCasualties;
    std::uint32_t m_flags;
  };
  HomeState Home() {
    CNationAndWorldScope locks;
    const CCell& home = *m_nation.FindCell(Address(kHome));
    return {home.m_total, home.m_lastCasualties, home.m_flags};
  }
  std::vector<Battle> Battles() {
    std::vector<Battle> battles;
    for (const Bytes& b : Sent()) {
      if (!b.empty() && b[0] == 0x1E) battles.push_back(ReadBattle(b));
    }
    return battles;
  }
  bool HasMark(const CellAddr& cell, CCellAddress* mark = nullptr) {
    CCellAddress found;
    const bool has = m_map.FindBattleMark(Address(cell), found);
    if (mark) *mark = found;
    return has;
  }
  int BattlesWon() { return m_nation.GetStatistic(CStatisticSource::STAT_BATTLES_WON); }
};

// The defender's fighters all roll 0 (morale 0): three attackers of strength 5 win three
// pairings, the seven extra defenders only reinforce. The round's outcome goes back at once.
TEST_F(BattlesTest, ALaterRoundIsFoughtAndAnsweredWithTheAttackersCasualties) {
  m_map.BeginCellBattle(Address(kHome), false);  // as the first round began it
  ASSERT_EQ(Process(AttackOrder(kHome, 0x01, {{kRaider, 0, {5, 5, 5}}})), 0);
  std::vector<Battle> sent = Battles();
  ASSERT_EQ(sent.size(), 1u);
  EXPECT_EQ(sent[0].target, kHome);
  EXPECT_EQ(sent[0].flags, 0x01);
  EXPECT_EQ(sent[0].opponent, kArvenia);
  ASSERT_EQ(sent[0].entries.size(), 1u);
  EXPECT_EQ(sent[0].entries[0].first, kRaider);
  const HomeState home = Home();
  EXPECT_EQ(sent[0].defenderCasualties, home.m_lastCasualties);
  EXPECT_EQ(home.m_total, 16 - home.m_lastCasualties);
  EXPECT_GT(home.m_lastCasualties, 0);
  EXPECT_TRUE(home.m_flags & CCell::IN_BATTLE);

  // The next round carries the raider's losses of this one; its mark adds them up.
  ASSERT_EQ(Process(AttackOrder(kHome, 0x09, {{kRaider, 0, {0}}})), 0);  // first round: asks first
  EXPECT_TRUE(Battles().empty());
  m_map.AddBattleMark(Address(kRaider), true);
  ASSERT_EQ(Process(AttackOrder(kHome, 0x01, {{kRaider, 2, {0}}})), 0);
  CCellAddress mark;
  ASSERT_TRUE(HasMark(kRaider, &mark));
  EXPECT_EQ(mark.m_amount, 2);
  EXPECT_EQ(Battles().size(), 1u);
}

TEST_F(BattlesTest, AnOrderForACellWeDoNotHoldIsAnsweredWithoutFighting) {
  for (const CellAddr& target : {kForeign, kHome}) {
    if (target == kHome) m_map.SetState(Address(kHome), CellManager::STATE_FOREIGN | CellManager::STATE_EXPLORED);
    ASSERT_EQ(Process(AttackOrder(target, 0x01, {{kRaider, 0, {9, 9}}, {kForeign, 0, {}}})), 0);
    std::vector<Battle> sent = Battles();
    ASSERT_EQ(sent.size(), 1u);
    EXPECT_EQ(sent[0].flags, 0x01 | 0x02 | 0x20);
    ASSERT_EQ(sent[0].entries.size(), 2u);
    EXPECT_EQ(sent[0].entries[0].second, 0);
    EXPECT_EQ(sent[0].entries[1].second, 0);
  }
  EXPECT_EQ(Home().m_total, 16);
}

// Giving up counts as a battle won only while the attack runs; a forged one changes nothing.
TEST_F(BattlesTest, AnAttackerGivingUpEndsOnlyARunningBattle) {
  const int won = BattlesWon();
  ASSERT_EQ(Process(AttackOrder(kHome, 0x02, {}, {kRaider})), 0);
  EXPECT_EQ(BattlesWon(), won);
  EXPECT_TRUE(Battles().empty());

  m_map.BeginCellBattle(Address(kHome), false);
  ASSERT_EQ(Process(AttackOrder(kHome, 0x01, {{kRaider, 0, {0}}})), 0);
  ASSERT_EQ(Battles().size(), 1u);
  m_map.AddBattleMark(Address(kRaider), true);
  ASSERT_EQ(Process(AttackOrder(kHome, 0x02, {}, {kRaider})), 0);
  EXPECT_EQ(BattlesWon(), won + 1);
  EXPECT_FALSE(Home().m_flags & CCell::IN_BATTLE);
  EXPECT_FALSE(HasMark(kRaider));
  EXPECT_TRUE(Battles().empty());
}

TEST_F(BattlesTest, OrdersWaitWhileTheirCellIsHeldAndShortOnesAreDropped) {
  CCellAddress home = Address(kHome);
  RWOrdered held;
  held.append(&home);
  m_map.SetHeldCells(held);
  EXPECT_EQ(Process(AttackOrder(kHome, 0x01, {{kRaider, 0, {5}}})), RC_POSTPONED);
  m_map.ClearHeldCells();
  EXPECT_TRUE(Battles().empty());
  EXPECT_EQ(Home().m_total, 16);

  Bytes order = AttackOrder(kHome, 0x01, {{kRaider, 0, {5, 5, 5}}});
  order.resize(order.size() - 12);  // inside the strengths
  EXPECT_EQ(Process(order), RC_MISSING_INFO);
  EXPECT_TRUE(Battles().empty());
}

// A mark counts our attacks on a cell and whether it attacks us; it goes when both are over.
TEST(BattleMarks, AMarkStaysWhileEitherSideStillFights) {
  MapDouble map;
  const CCellAddress cell(3, 4, 5, 6);
  CCellAddress mark;
  map.AddBattleMark(cell, true);
  map.AddBattleMark(cell, true);  // already attacking us: no second mark
  map.AddBattleMark(cell, false);
  map.AddBattleMark(cell, false);
  ASSERT_TRUE(map.FindBattleMark(cell, mark));
  EXPECT_EQ(mark.m_countA, 2);
  EXPECT_EQ(mark.m_countB, 1);
  map.DropBattleMark(cell, true);
  map.DropBattleMark(cell, false);
  EXPECT_TRUE(map.FindBattleMark(cell, mark));
  map.DropBattleMark(cell, false);
  EXPECT_FALSE(map.FindBattleMark(cell, mark));
  map.DropBattleMark(cell, false);  // no mark: nothing

  CCellAddress casualties = cell;
  map.AddBattleMark(cell, false);
  casualties.m_amount = 32000;
  map.AddBattleCasualties(casualties);
  map.AddBattleCasualties(casualties);
  ASSERT_TRUE(map.FindBattleMark(cell, mark));
  EXPECT_EQ(mark.m_amount, 32767);  // saturates
}

}  // namespace
