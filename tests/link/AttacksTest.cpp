// Attacks on the attacker's side: a claimed cell that belongs to another nation, rounds
// launched and their outcome applied, each outcome beside forged twins that change nothing;
// and the defender's first round, asked of the player and answered.
#include <gtest/gtest.h>

#include <vector>

#include "LinkFixture.h"
#include "link/COutstandingActions.h"
#include "model/CCell.h"
#include "net/ResultCodes.h"
#include "platform/sys/Random.h"
#include "screen/CGameScreen.h"
#include "tests/world/AttackRequests.h"

using namespace linktest;
using testworld::AttackGroup;
using testworld::AttackOrderRequest;
using testworld::BattleRequest;
using testworld::CellAddr;

namespace {

// Sixteen bits wide because the notices carry this number in the low half of AttackData::packed,
// with the round's flags shifted above it.
constexpr std::uint16_t kFoe = 9;
const CellAddr kOwn{3, 4, 8, 8};      // the tester's home cell, 16 people
const CellAddr kOwnNext{3, 4, 8, 9};  // a second own cell
const CellAddr kTarget{3, 4, 9, 8};   // the foe's cell next to it

CCellAddress At(const CellAddr& cell) { return CCellAddress(cell.a, cell.b, cell.c, cell.d); }
// isEqual takes a pointer, so the converted cell needs a named local to point at.
bool Is(const CCellAddress& address, const CellAddr& cell) {
  const CCellAddress other = At(cell);
  return address.isEqual(&other);
}

// Runs one client's attack code without a real opponent. Launch or a posted notice starts a round,
// Orders reads what the client sent, Answer feeds in the defender's reply, and the remaining
// helpers read the state left behind. Sent messages are drained by reading while notices pile up,
// so a test has to keep track of which messages it has already consumed.
class AttacksTest : public LinkFixture {
 protected:
  void SetUp() override {
    LoadTester();
    {
      // The block closes this scope before SetFighters below opens its own.
      CNationAndWorldScope locks;
      CCell* next = CCell::CreateDefault();
      // The total is written beside the one group filled here, because People() reads m_total and
      // not the groups.
      next->m_total = 6;
      next->m_people[5] = 6;  // soldiers
      m_nation.ReplaceCell(At(kOwnNext), next);
    }
    const int own = CellManager::STATE_CLAIMED | CellManager::STATE_EXPLORED | 2;
    m_map.SetState(At(kOwn), own);
    m_map.SetState(At(kOwnNext), own);
    // The target gets a map state but no cell record from this setup, since it belongs to the foe.
    m_map.SetState(At(kTarget), CellManager::STATE_FOREIGN | CellManager::STATE_EXPLORED | 2);
    // An order carries one strength per fighter, so a round from kOwn has 4 strengths and one from
    // kOwnNext at most 3 casualties.
    SetFighters(kOwn, 4);
    SetFighters(kOwnNext, 3);
    // A fixed seed makes draws from the platform's generator repeat from run to run.
    plat::Srand(7);
    // Reading drains the queue, so whatever loading sent is not mistaken for a test's own traffic.
    Sent();
  }
  void SetFighters(const CellAddr& cell, int fighters) {
    CNationAndWorldScope locks;
    CCell* record = m_nation.FindCell(At(cell));
    // A failed ASSERT returns from this helper alone; the calling test carries on.
    ASSERT_NE(record, nullptr);
    record->m_protection = static_cast<std::int16_t>(fighters);
    record->m_morale = 200;
  }
  int People(const CellAddr& cell) {
    CNationAndWorldScope locks;
    const CCell* record = m_nation.FindCell(At(cell));
    // -1 stands for a cell without a record, which tells a cell that was given up from one that
    // merely holds 0 people.
    return record ? record->m_total : -1;
  }
  bool InBattle(const CellAddr& cell) {
    CNationAndWorldScope locks;
    const CCell* record = m_nation.FindCell(At(cell));
    // A cell without a record counts as not in battle, so a false result alone does not prove that
    // the cell still exists.
    return record && (record->m_flags & CCell::IN_BATTLE);
  }
  // Launches a round from the cells as the notices' answers do.
  void Launch(const std::vector<CellAddr>& cells, int flags) {
    COwningList sources;
    for (const CellAddr& cell : cells) sources.append(new CCellAddress(At(cell)));
    m_map.LaunchAttack(At(kTarget), sources, nullptr, kFoe, flags);
    // The addresses were allocated for this call, so they are destroyed here once LaunchAttack has
    // returned.
    sources.clearAndDestroy();
  }
  // Empties the whole queue and drops everything that is not an attack order. Tests call it bare
  // to discard a round's order, so that the next call returns just what was sent since.
  std::vector<AttackOrderRequest> Orders() {
    std::vector<AttackOrderRequest> orders;
    for (const Bytes& b : Sent()) {
      if (auto order = testworld::ReadAttackOrder(b)) orders.push_back(*order);
    }
    return orders;
  }
  // The defender's answer as the world hands it on.
  int Answer(int flags, std::vector<testworld::BattleEntry> entries, int defenderCasualties = 2,
             const CellAddr& target = kTarget) {
    // The result is Process's own: 0 once the message is dealt with, even if it changed nothing,
    // and RC_POSTPONED while it has to wait. The default of 2 defender casualties is the amount
    // later expected on the target's mark.
    return Process(testworld::EncodeBattleMessage({target, static_cast<std::uint8_t>(flags), kFoe,
                                                   static_cast<std::int16_t>(defenderCasualties), entries, "Foeland"}));
  }
  int Outstanding() {
    // Rounds are counted under the target's key, so the source cells play no part in the lookup.
    return m_link.GetOutstandingActions().Count(COutstandingActions::ATTACK_ROUND, COutstandingActions::CellKey(At(kTarget)));
  }
  // The screen keeps notices after they are answered, so sizes here are totals for the test so far
  // and back() is the latest one.
  std::vector<Notice> NoticesOf(int type) {
    std::vector<Notice> found;
    for (const Notice& n : m_screen.Notices()) {
      if (n.type == type) found.push_back(n);
    }
    return found;
  }
  CCellAddress TargetMark() {
    CCellAddress mark;
    // 0xEE marks "no battle mark found"; a plain 0 could be confused with a mark whose count is 0.
    if (!m_map.FindBattleMark(At(kTarget), mark)) mark.m_countA = 0xEE;
    return mark;
  }
};

TEST_F(AttacksTest, AClaimNoticeEndsItsBusyReasonOnceAndAsksWhetherToAttack) {
  m_map.AddPendingClaim(At(kTarget));
  const Bytes notice = testworld::EncodeClaimNotice(kTarget, kFoe, "Foeland");
  m_map.SetViewMode(CellManager::MODE_NOTICE);
  // Processed twice while the view is busy with a notice: a postponed message must leave the
  // pending claim and the busy reason alone however often it is retried, or the single entry
  // checked below would become several.
  EXPECT_EQ(Process(notice), RC_POSTPONED);
  EXPECT_EQ(Process(notice), RC_POSTPONED);
  m_map.SetViewMode(CellManager::MODE_NORMAL);
  EXPECT_EQ(Process(notice), 0);
  EXPECT_EQ(m_screen.Busy(), std::vector<int>{-CGameScreen::BUSY_CLAIMING}) << "ended once for the one claim";
  EXPECT_FALSE(m_map.IsClaimPending(At(kTarget)));
  const std::vector<Notice> asked = NoticesOf(NT_CLAIM_FOREIGN_CELL);
  ASSERT_EQ(asked.size(), 1u);
  EXPECT_EQ(asked[0].attack->enemyName, "Foeland");
  // No round has been fought yet, so the half above the nation number is still 0.
  EXPECT_EQ(asked[0].attack->packed, kFoe);
  EXPECT_TRUE(Is(asked[0].attack->cell, kTarget));
  // The tag holds several state bits; masking compares the foreign one and ignores the rest.
  EXPECT_EQ(asked[0].attack->cell.m_tag & CellManager::STATE_FOREIGN, CellManager::STATE_FOREIGN);
  EXPECT_TRUE(m_nation.IsSimulationSuspended());
}

TEST_F(AttacksTest, AFirstRoundIsSentAndItsAnswerAsksWhetherToGoOn) {
  Launch({kOwn}, 0x09);
  const std::vector<AttackOrderRequest> orders = Orders();
  ASSERT_EQ(orders.size(), 1u);
  EXPECT_EQ(orders[0].target, kTarget);
  EXPECT_EQ(orders[0].flags, 0x09);
  EXPECT_EQ(orders[0].opponent, kFoe);
  ASSERT_EQ(orders[0].groups.size(), 1u);
  EXPECT_EQ(orders[0].groups[0].source, kOwn);
  EXPECT_EQ(orders[0].groups[0].strengths.size(), 4u) << "one strength per fighter";
  EXPECT_TRUE(InBattle(kOwn));
  EXPECT_TRUE(m_map.IsAttackSource(At(kOwn)));
  // The answer below is applied because this entry exists; answering removes it again.
  EXPECT_EQ(Outstanding(), 1);

  const int before = People(kOwn);
  EXPECT_EQ(Answer(0x09, {{kOwn, 2}}), 0);
  const int killed = before - People(kOwn);
  // The message reports 2 casualties, but the test asks just for some loss and then requires the
  // notice to show the same number as the drop in the cell's people.
  EXPECT_GT(killed, 0);
  EXPECT_EQ(Outstanding(), 0);
  EXPECT_TRUE(Orders().empty()) << "the player is asked first";
  const std::vector<Notice> asked = NoticesOf(NT_CELL_DEFENDED);
  ASSERT_EQ(asked.size(), 1u);
  const AttackData& data = *asked[0].attack;
  // Flags above, nation below: 0x09 << 16 | 9 gives 0x00090009.
  EXPECT_EQ(data.packed, 0x09 << 16 | kFoe);
  EXPECT_EQ(data.enemyName, "Foeland");
  ASSERT_TRUE(data.first && data.second);
  ASSERT_EQ(data.first->entries(), 1u);
  const auto& survivor = *static_cast<const CCellAddress*>(data.first->at(0));
  EXPECT_TRUE(Is(survivor, kOwn));
  // The amount on the survivor is its measured loss, not a number copied from the message.
  EXPECT_EQ(survivor.m_amount, killed);
  EXPECT_TRUE(data.second->isEmpty());
  const CCellAddress mark = TargetMark();
  EXPECT_EQ(mark.m_countA, 1);
  EXPECT_EQ(mark.m_amount, 2) << "the defender's casualties";
  // One suspension stays in force until the player answers the notice.
  EXPECT_EQ(m_nation.GetSuspendCount(), 1);
}

TEST_F(AttacksTest, ALaterRoundGoesOnAtOnceWithTheSurvivorsAndACeasedCellIsReleased) {
  Launch({kOwn, kOwnNext}, 0x01);
  Orders();
  const int before = People(kOwn);
  // These flags lack 0x08, the bit that made the previous test's answer ask the player, so the
  // follow-up order goes out within this call.
  ASSERT_EQ(Answer(0x01, {{kOwn, 1}, {kOwnNext, 0}}), 0);
  std::vector<AttackOrderRequest> next = Orders();
  ASSERT_EQ(next.size(), 1u);
  EXPECT_EQ(next[0].flags, 0x01);
  ASSERT_EQ(next[0].groups.size(), 2u);
  // The loss actually taken from the cell travels with its group in the next order.
  EXPECT_EQ(next[0].groups[0].lastCasualties, before - People(kOwn));
  EXPECT_EQ(next[0].groups[1].source, kOwnNext);
  // The answered round was taken off and the new one put on, which leaves one and not two.
  EXPECT_EQ(Outstanding(), 1);

  // Command 21 on the second cell: the next round leaves it out.
  m_map.EndCellBattle(At(kOwnNext));
  // The message still lists both cells, because both were in the round it answers; the release
  // shows up in the order that follows.
  ASSERT_EQ(Answer(0x01, {{kOwn, 0}, {kOwnNext, 0}}), 0);
  next = Orders();
  ASSERT_EQ(next.size(), 1u);
  ASSERT_EQ(next[0].groups.size(), 1u);
  EXPECT_EQ(next[0].groups[0].source, kOwn);
  // A cell that left the battle is named once as released, so the other side can drop it as well.
  EXPECT_EQ(next[0].released, std::vector<CellAddr>{kOwnNext});
}

TEST_F(AttacksTest, ForgedBattleMessagesChangeNothingBeyondTheRoundTheyAnswer) {
  // No round of ours outstanding: no casualties, no win, nothing sent.
  const int own = People(kOwn);
  // Nothing was launched, so the message is consumed with result 0 and has no effect.
  EXPECT_EQ(Answer(0x01, {{kOwn, 5}}), 0);
  // 0x02 is the bit that ends a round as won. Without an outstanding round it must neither count a
  // win nor free the target.
  EXPECT_EQ(Answer(0x02, {}), 0);
  EXPECT_EQ(People(kOwn), own);
  EXPECT_EQ(m_nation.GetStatistic(CStatisticSource::STAT_BATTLES_WON), 0);
  EXPECT_TRUE(m_map.GetCellState(At(kTarget)) & CellManager::STATE_FOREIGN);
  EXPECT_TRUE(Orders().empty());
  EXPECT_EQ(m_screen.Notices().size(), 0u);

  // A cell that was not in the round keeps its people; casualties stop at the fighters sent.
  const int next = People(kOwnNext);
  Launch({kOwnNext}, 0x01);  // 3 fighters
  Orders();
  // Claims 200 casualties for a cell that sent 3 fighters, and 9 for a cell that sent none.
  ASSERT_EQ(Answer(0x01, {{kOwnNext, 200}, {kOwn, 9}}), 0);
  EXPECT_EQ(People(kOwn), own);
  // The loss is capped by the fighters sent: of 6 people at least 6 - 3 = 3 remain.
  EXPECT_GE(People(kOwnNext), next - 3);
  std::vector<AttackOrderRequest> orders = Orders();
  ASSERT_EQ(orders.size(), 1u);
  ASSERT_EQ(orders[0].groups.size(), 1u) << "the cell not in the round does not join it";

  // A first-round flag the round did not have asks nobody: the next round goes at once.
  ASSERT_EQ(Answer(0x09, {{kOwnNext, 0}}), 0);
  EXPECT_TRUE(NoticesOf(NT_CELL_DEFENDED).empty());
  EXPECT_EQ(Orders().size(), 1u);
}

TEST_F(AttacksTest, ACellListedManyTimesInABattleMessageLosesNoMoreThanItSent) {
  // kOwnNext: 6 people, 3 of them sent; listed six times with 3 each, and twice with 1 and 1.
  const struct {
    // In the first row the entries add up to 18, yet the cap is the 3 fighters sent. In the second
    // 1 + 1 = 2 stays under the cap, and the 4 listed for kOwn count for nothing because kOwn is
    // not in the round.
    std::vector<testworld::BattleEntry> entries;
    int lost;
  } cases[] = {
      {{{kOwnNext, 3}, {kOwnNext, 3}, {kOwnNext, 3}, {kOwnNext, 3}, {kOwnNext, 3}, {kOwnNext, 3}}, 3},
      {{{kOwnNext, 1}, {kOwn, 4}, {kOwnNext, 1}}, 2},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.lost);
    // The win at the end of the previous pass frees the target, so it has to be made foreign
    // again.
    m_map.SetState(At(kTarget), CellManager::STATE_FOREIGN | CellManager::STATE_EXPLORED | 2);
    SetFighters(kOwnNext, 3);
    // Read anew in each pass, since people are not restored: the cell goes from 6 to 3 in the
    // first pass and from 3 to 1 in the second.
    const int before = People(kOwnNext);
    Launch({kOwnNext}, 0x01);
    Orders();
    ASSERT_EQ(Answer(0x01, c.entries), 0);
    EXPECT_EQ(People(kOwnNext), before - c.lost);
    const std::vector<AttackOrderRequest> next = Orders();
    ASSERT_EQ(next.size(), 1u) << "the next round";
    ASSERT_EQ(next[0].groups.size(), 1u) << "the cell goes on once";
    EXPECT_EQ(next[0].groups[0].lastCasualties, c.lost);
    // Ends the attack, so that the next pass launches against a target with no round outstanding.
    ASSERT_EQ(Answer(0x02, {{kOwnNext, 0}}), 0);  // the round in flight wins
    Orders();
  }
}

TEST_F(AttacksTest, EachOutcomeEndsTheAttackAsItSays) {
  // The winning row comes first, so the later rows also prove that their flags leave the count of
  // battles won at 1.
  const struct {
    int flags;
    const char* error;
    int sentFlags;  // of the withdrawal, -1 when none goes out
  } cases[] = {
      {0x0B, nullptr, -1},  // won
      {0x0C, "This cell cannot be attacked because its owner is absent!", -1},
      {0x19, "Your soldiers refuse to keep attacking nations whose leaders are absent!", -1},
      {0x29, "Your opponent has already abandoned the cell!", -1},
      {0x08, nullptr, 0x02},  // the defender gave way without fighting
  };
  int won = 0;
  for (const auto& c : cases) {
    SCOPED_TRACE(c.flags);
    // A won row frees the target; the next launch needs it foreign again.
    m_map.SetState(At(kTarget), CellManager::STATE_FOREIGN | CellManager::STATE_EXPLORED | 2);
    Launch({kOwn}, 0x09);
    Orders();
    ASSERT_EQ(Answer(c.flags, {{kOwn, 0}}), 0);
    EXPECT_FALSE(InBattle(kOwn));
    EXPECT_FALSE(m_map.IsAttackSource(At(kOwn)));
    EXPECT_EQ(TargetMark().m_countA, 0xEE) << "the target's mark is gone";
    // Notices add up over the passes, so this holds for all rows handled so far. All of these
    // flags except 0x0C and 0x08 contain 0x09, which alone would have asked the player.
    EXPECT_TRUE(NoticesOf(NT_CELL_DEFENDED).empty());
    const std::vector<std::string> errors = m_screen.Errors();
    if (c.error) {
      ASSERT_FALSE(errors.empty());
      // Errors of earlier rows may still be in the list, so the newest one is compared.
      EXPECT_EQ(errors.back(), c.error);
    }
    const std::vector<AttackOrderRequest> orders = Orders();
    // Just the last row makes the client answer: an order with flags 0x02, no groups, and the
    // source listed as released.
    if (c.sentFlags < 0) {
      EXPECT_TRUE(orders.empty());
    } else {
      ASSERT_EQ(orders.size(), 1u);
      EXPECT_EQ(orders[0].flags, c.sentFlags);
      EXPECT_TRUE(orders[0].groups.empty());
      EXPECT_EQ(orders[0].released, std::vector<CellAddr>{kOwn});
    }
    // Of the five rows only 0x0B has this bit: 0x0B & 0x02 is 2, while 0x0C, 0x19, 0x29 and 0x08
    // give 0.
    if (c.flags & 0x02) {
      ++won;
      EXPECT_FALSE(m_map.GetCellState(At(kTarget)) & CellManager::STATE_FOREIGN) << "the cell is free now";
      ASSERT_FALSE(m_screen.Notices().empty());
      ASSERT_TRUE(m_screen.Notices().back().info);
      EXPECT_EQ(m_screen.Notices().back().info->text, "Defender withdrew after last attack or was defeated!");
    }
    EXPECT_EQ(m_nation.GetStatistic(CStatisticSource::STAT_BATTLES_WON), won);
  }
}

TEST_F(AttacksTest, AnAttackingCellWhosePeopleAllDieIsGivenUpAndTheAttackIsLost) {
  {
    CNationAndWorldScope locks;
    CCell* next = m_nation.FindCell(At(kOwnNext));
    next->m_total = 1;
    // All groups are cleared first so that the single soldier set below agrees with the total of
    // 1.
    std::fill(std::begin(next->m_people), std::end(next->m_people), 0);
    next->m_people[5] = 1;
  }
  Launch({kOwnNext}, 0x01);
  Orders();
  // Three casualties reported against one person left: the loss takes the whole cell.
  ASSERT_EQ(Answer(0x01, {{kOwnNext, 3}}), 0);
  EXPECT_EQ(People(kOwnNext), -1) << "given up";
  ASSERT_FALSE(m_screen.Notices().empty());
  ASSERT_TRUE(m_screen.Notices().back().info);
  EXPECT_EQ(m_screen.Notices().back().info->text, "1 of your cells was defeated during last attack!");
  // Other orders may have been sent too, so the loop looks for the withdrawal among them. The flag
  // is needed because a loop that finds none would otherwise pass.
  bool withdrawn = false;
  for (const AttackOrderRequest& order : Orders()) {
    if (!(order.flags & 0x02)) continue;
    withdrawn = true;
    // The cell is still named as released although its record is already gone.
    EXPECT_EQ(order.released, std::vector<CellAddr>{kOwnNext});
  }
  EXPECT_TRUE(withdrawn);
}

TEST_F(AttacksTest, AMessageAboutAHeldSourceWaitsWholeAndAppliesOnce) {
  Launch({kOwn}, 0x01);
  Orders();
  const int before = People(kOwn);
  // The view shares the list's members while they are held.
  CCellAddress cell = At(kOwn);
  // The list points at a local and does not own it, so the hold must be cleared before the local
  // goes out of scope.
  RWOrdered held;
  held.append(&cell);
  m_map.SetHeldCells(held);
  // A held source puts off the message as a whole: no casualties, no mark, and the round stays
  // outstanding for the retry.
  EXPECT_EQ(Answer(0x01, {{kOwn, 2}}), RC_POSTPONED);
  EXPECT_EQ(People(kOwn), before);
  EXPECT_EQ(TargetMark().m_countA, 0xEE);
  EXPECT_EQ(Outstanding(), 1);
  m_map.ClearHeldCells();
  // The same message again, now applied in full; the postponed attempt must not have used up the
  // round.
  EXPECT_EQ(Answer(0x01, {{kOwn, 2}}), 0);
  EXPECT_LT(People(kOwn), before);
  EXPECT_EQ(Orders().size(), 1u) << "the next round";
}

TEST_F(AttacksTest, OnlyAttacksFromMoreThan300FightersAreReportedToTheHistory) {
  const auto history = [&] {
    int reports = 0;
    // Counts messages whose first byte is 0x42, with the emptiness check guarding the index. It
    // drains the queue, so a second call counts just what was sent in between.
    for (const Bytes& b : Sent()) reports += !b.empty() && b[0] == 0x42;
    return reports;
  };
  COwningList sources;
  sources.append(new CCellAddress(At(kOwn)));
  sources.append(new CCellAddress(At(kOwnNext)));
  for (int fighters : {300, 301}) {
    // kOwnNext adds its 3 fighters, so kOwn gets 297 and then 298. The sums are 300, which is not
    // big, and 301, which is.
    SetFighters(kOwn, fighters - 3);
    m_link.TrackBigAttack(At(kTarget), sources);
    EXPECT_EQ(m_link.IsBigAttack(At(kTarget)), fighters > 300) << fighters;
  }
  // kOwn is a source and not the tracked target, so the entry has to survive and no report may go
  // out.
  m_link.ReportBigAttackOutcome(At(kOwn), "Foeland", 0x02);
  EXPECT_TRUE(m_link.IsBigAttack(At(kTarget))) << "another target changes nothing";
  EXPECT_EQ(history(), 0);
  m_link.ReportBigAttackOutcome(At(kTarget), "Foeland", 0x02);
  // Reporting also forgets the attack, so one big attack leads to one report.
  EXPECT_FALSE(m_link.IsBigAttack(At(kTarget)));
  EXPECT_EQ(history(), 1);
  sources.clearAndDestroy();
}

// ---- The defender's first round ----

class FirstRoundTest : public AttacksTest {
 protected:
  // Foeland attacks the tester's home cell from its own cell with 3 fighters, and from one
  // with none.
  void Attacked(int flags) {
    AttackOrderRequest order{kOwn, static_cast<std::uint8_t>(flags), kFoe, 77,
                             {{kTarget, 0, {5, 5, 5}}, {kFar, 0, {}}}, {}, "Foeland"};
    ASSERT_EQ(Process(testworld::EncodeAttackOrder(order)), 0);
  }
  void Reply(int fight, int negotiate) {
    const std::vector<Notice> asked = NoticesOf(NT_CELL_ATTACKED);
    ASSERT_FALSE(asked.empty());
    // The result holds a bare pointer into the notice's data, so the copy in asked has to live
    // until Answer returns.
    AttackResult result{fight, negotiate, "Foeland", asked.back().attack.get()};
    m_screen.Answer(NT_CELL_ATTACKED, result);
  }
  // Shares one queue with Orders(): calling either discards the messages the other would have
  // returned.
  std::vector<BattleRequest> Battles() {
    std::vector<BattleRequest> battles;
    for (const Bytes& b : Sent()) {
      if (auto battle = testworld::ReadBattleMessage(b)) battles.push_back(*battle);
    }
    return battles;
  }
  const CellAddr kFar{3, 4, 9, 9};
};

TEST_F(FirstRoundTest, TheDefenderIsAskedWithTheEnemyStrengthAndFightsWhenItChooses) {
  Attacked(0x08);
  std::vector<Notice> asked = NoticesOf(NT_CELL_ATTACKED);
  ASSERT_EQ(asked.size(), 1u);
  const AttackData& data = *asked[0].attack;
  // Strength counts the fighters and does not add up their values: three entries of 5 from kTarget
  // and none from kFar give 3, not 15.
  EXPECT_EQ(data.enemyStrength, 3);
  EXPECT_EQ(data.negotiable, 1) << "the attacker did not insist on fighting";
  EXPECT_EQ(data.packed, 0x08 << 16 | kFoe);
  EXPECT_EQ(data.attackerCycles, 77);
  ASSERT_TRUE(data.first && data.second);
  // The source without fighters is listed as well.
  EXPECT_EQ(data.first->entries(), 2u);
  EXPECT_EQ(data.second->entries(), 2u);
  EXPECT_EQ(m_nation.GetSuspendCount(), 1) << "until the player answers";
  EXPECT_TRUE(Battles().empty());

  Reply(1, 0);
  const std::vector<BattleRequest> sent = Battles();
  ASSERT_EQ(sent.size(), 1u);
  // The order came with 0x08; choosing to fight adds 0x01, which gives 0x09.
  EXPECT_EQ(sent[0].flags, 0x09);
  EXPECT_EQ(sent[0].entries.size(), 2u);
  CCellAddress mark;
  // The defender marks the cell the attack comes from, whereas the attacking side marks the
  // target. The round is counted in m_countB here and in m_countA there.
  EXPECT_TRUE(m_map.FindBattleMark(At(kTarget), mark));
  EXPECT_EQ(mark.m_countB, 1);
  EXPECT_EQ(m_nation.GetSuspendCount(), 0);
  EXPECT_EQ(m_screen.Closed().back(), NT_CELL_ATTACKED);

  // An attacker that insists on fighting offers no talks.
  Attacked(0x09);
  EXPECT_EQ(NoticesOf(NT_CELL_ATTACKED).back().attack->negotiable, 0);
}

TEST_F(FirstRoundTest, ALaterRoundIsFoughtAtOnceOnlyWhileItsBattleRuns) {
  // No battle on the cell: a later round is asked like a first one.
  Attacked(0x01);
  ASSERT_EQ(NoticesOf(NT_CELL_ATTACKED).size(), 1u);
  EXPECT_TRUE(Battles().empty());
  Reply(1, 0);
  std::vector<BattleRequest> sent = Battles();
  ASSERT_EQ(sent.size(), 1u);
  // The answer carries the first-round bit although the order did not, because for this cell the
  // battle begins now.
  EXPECT_EQ(sent[0].flags, 0x09);
  EXPECT_TRUE(InBattle(kOwn));

  // The battle runs now: the next round is fought without asking.
  Attacked(0x01);
  // Still the one notice from before, so this round asked nobody.
  EXPECT_EQ(NoticesOf(NT_CELL_ATTACKED).size(), 1u);
  sent = Battles();
  ASSERT_EQ(sent.size(), 1u);
  EXPECT_EQ(sent[0].flags, 0x01);

  // A cell in battle only as our attacking cell runs no defence against an unmarked source.
  m_map.EndCellBattle(At(kOwn));
  // Without the marks on the attack's sources, the battle flag that Launch sets on kOwn again must
  // not pass for a running defence.
  for (const CellAddr& source : {kTarget, kFar}) m_map.DropBattleMark(At(source), true);
  Launch({kOwn}, 0x01);
  Orders();
  ASSERT_TRUE(InBattle(kOwn));
  Attacked(0x01);
  EXPECT_EQ(NoticesOf(NT_CELL_ATTACKED).size(), 2u);
  EXPECT_TRUE(Battles().empty());
}

TEST_F(FirstRoundTest, NegotiatingKeepsTheRoundUntilThePlayerGivesUpAndThenFightsIt) {
  Attacked(0x08);
  Reply(0, 1);
  const std::vector<Notice> talks = NoticesOf(NT_NEGOTIATION_DEMAND);
  ASSERT_EQ(talks.size(), 1u);
  EXPECT_EQ(talks[0].negotiation->counterpartName, "Foeland");
  EXPECT_EQ(talks[0].negotiation->counterpartId, kFoe);
  EXPECT_EQ(talks[0].negotiation->isVacateDeal, 0);
  EXPECT_EQ(talks[0].negotiation->isDemand, 0);
  // The round is set aside while the talks run, and giving up brings it back to be fought.
  EXPECT_EQ(m_map.CountRememberedAttacks(), 1);
  EXPECT_TRUE(Battles().empty());
  EXPECT_EQ(m_nation.GetSuspendCount(), 1) << "until the negotiation notice is answered";
  // Giving up before proposing anything fights the round at once.
  NegotiationResult giveUp{nullptr, talks[0].negotiation->cell, kFoe, 0, 0, 0, 1};
  m_screen.Answer(NT_NEGOTIATION_DEMAND, giveUp);
  EXPECT_EQ(m_map.CountRememberedAttacks(), 0);
  const std::vector<BattleRequest> sent = Battles();
  ASSERT_EQ(sent.size(), 1u);
  EXPECT_EQ(sent[0].flags & 0x01, 0x01);
  EXPECT_EQ(m_nation.GetSuspendCount(), 0);
}

TEST_F(FirstRoundTest, AResetForgetsTheRoundKeptForTalks) {
  Attacked(0x08);
  Reply(0, 1);
  // Copied before the reset, because the late answer below still needs the cell from this notice.
  const std::vector<Notice> talks = NoticesOf(NT_NEGOTIATION_DEMAND);
  ASSERT_EQ(talks.size(), 1u);
  ASSERT_EQ(m_map.CountRememberedAttacks(), 1);
  m_map.ResetWorld();
  EXPECT_EQ(m_map.CountRememberedAttacks(), 0);
  // The next game's talks over a cell of that address fight out no battle of the old one.
  NegotiationResult giveUp{nullptr, talks[0].negotiation->cell, kFoe, 0, 0, 0, 1};
  // The answer arrives after the reset, finds no remembered round for its cell, and so sends no
  // battle message.
  m_screen.Answer(NT_NEGOTIATION_DEMAND, giveUp);
  EXPECT_TRUE(Battles().empty());
}

TEST_F(FirstRoundTest, GivingWayAbandonsTheCellAndACellLostMeanwhileIsAnsweredAsGone) {
  Attacked(0x08);
  Reply(0, 0);
  std::vector<BattleRequest> sent = Battles();
  ASSERT_EQ(sent.size(), 1u);
  // Giving way is the fighting answer 0x09 with 0x02 added, the bit that tells the attacker it has
  // won.
  EXPECT_EQ(sent[0].flags, 0x0B);
  EXPECT_EQ(People(kOwn), -1) << "given up";

  // Just the map state is restored, which is enough for the next order to be asked about.
  m_map.SetState(At(kOwn), CellManager::STATE_CLAIMED | CellManager::STATE_EXPLORED | 2);
  Attacked(0x08);
  // The cell changes hands while the notice is open, so the choice to fight comes too late.
  m_map.SetState(At(kOwn), CellManager::STATE_FOREIGN | CellManager::STATE_EXPLORED | 2);
  Reply(1, 0);
  sent = Battles();
  ASSERT_EQ(sent.size(), 1u);
  // Both bits are required: 0x22 is 0x20 | 0x02, and a mask test for nonzero would accept either
  // one.
  EXPECT_EQ(sent[0].flags & 0x22, 0x22);
  EXPECT_EQ(m_nation.GetSuspendCount(), 0);
}

TEST_F(AttacksTest, TheAttackNoticesAnswersLaunchOnlyFromChosenCells) {
  // Not deleted here: the notice posted below holds it, and all three results point at it.
  auto* data = new AttackData;
  data->cell = At(kTarget);
  data->packed = kFoe;
  m_screen.PostNotice(NT_CLAIM_FOREIGN_CELL, data, &m_map);
  // The notice is posted by hand here, so the suspension that the answer is to lift is added by
  // hand too.
  m_nation.SuspendSimulation();
  AttackResult fight{1, 0, "Foeland", data};
  // No cell is marked yet, so choosing to fight gives an error and reopens the notice, and the
  // suspension stays.
  m_screen.Answer(NT_CLAIM_FOREIGN_CELL, fight);
  ASSERT_FALSE(m_screen.Errors().empty());
  EXPECT_EQ(m_screen.Errors().back(), "Please select neighbor cells from which to attack!");
  EXPECT_EQ(m_screen.Reopened().back(), NT_CLAIM_FOREIGN_CELL);
  EXPECT_TRUE(Orders().empty());
  EXPECT_EQ(m_nation.GetSuspendCount(), 1) << "the player goes on choosing";

  m_map.GetMarkedCells().append(new CCellAddress(At(kOwn)));
  AttackResult talk{1, 1, "Foeland", data};
  m_screen.Answer(NT_CLAIM_FOREIGN_CELL, talk);
  std::vector<AttackOrderRequest> orders = Orders();
  ASSERT_EQ(orders.size(), 1u);
  EXPECT_EQ(orders[0].flags, 0x08) << "willing to negotiate: not insisting on a fight";
  EXPECT_EQ(m_nation.GetSuspendCount(), 0);
  EXPECT_EQ(m_screen.Closed().back(), NT_CLAIM_FOREIGN_CELL);

  // The previous answer closed the notice and lifted the suspension, so both are set up again
  // before cancelling.
  m_nation.SuspendSimulation();
  m_screen.EnsureOpen(NT_CLAIM_FOREIGN_CELL, &m_map);
  AttackResult cancel{0, 1, "Foeland", data};
  m_screen.Answer(NT_CLAIM_FOREIGN_CELL, cancel);
  // With fight at 0 nothing is sent, even though kOwn was marked earlier and negotiate is 1.
  EXPECT_TRUE(Orders().empty());
  EXPECT_EQ(m_nation.GetSuspendCount(), 0);
}

}  // namespace
