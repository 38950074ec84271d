// Attacks through the test world: a claim on a bot's cell turned into an attack that the bot
// fights and then gives up, a bot attacker fought round by round until it gives up, the world's
// own answers for a cell whose owner is away, nobody's cell and an own cell, and two real
// clients where one attacks a cell of the other; forged twins change nothing.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "TwoPlayers.h"
#include "tests/world/AttackRelay.h"
#include "tests/world/AttackRequests.h"

namespace attacksworld {

using namespace linktest;
using testworld::AttackGroup;
using testworld::CellAddr;

constexpr std::uint16_t kWildfolkNation = 4;

// Offsets count from the first cell of block 6 in both directions; negative ones reach into the
// block before it, so Near(-7, -7) is 7 cells short of that corner on both axes.
CellAddr Near(int dx, int dy) { return CellAddr::FromGlobal(6 * testworld::kBlockCells + dx, 6 * testworld::kBlockCells + dy); }
CCellAddress Address(const CellAddr& cell) { return CCellAddress(cell.a, cell.b, cell.c, cell.d); }

const CellAddr kGuestHome = Near(0, 0);
const CellAddr kGuestOther = Near(0, 1);
const CellAddr kColdCell = Near(7, 7);
const CellAddr kArvenCell = Near(-7, -7);
const CellAddr kWildCell = Near(-8, 7);
const CellAddr kNobodys = Near(2, 2);

// Plays attacks against a running test world in place of hand-made answers. A test scripts the bot
// or launches from the guest, steps until the expected notice or state appears, and replies
// through the screen as a player would. Results arrive some steps later, so they are waited for
// and not read right after a call.
class AttacksWorldTest : public BotWorldTest {
 protected:
  void Script(testworld::BattlePolicy policy) {
    m_world.WithPeers([&](testworld::PeerRelay& peers) { peers.Attacks().SetPolicy(kColdmarchNation, policy); });
  }
  bool Asked(Player& player, int type, size_t count = 1) {
    // Notices stay in the list, so an earlier one of the same type already satisfies a count of 1.
    // A timeout returns false, which callers have to assert on before reading the notice.
    return StepUntil([&] { return NoticesOf(player, type).size() >= count; }, 10000);
  }
  // The player ends the latest notice of the type, with the cells chosen to attack from.
  void Reply(Player& player, int type, int fight, const std::vector<CellAddr>& chosen = {}) {
    // The cells are marked before the answer, because the answer launches from whatever is marked
    // at that moment. A defender passes none.
    for (const CellAddr& cell : chosen) player.map.GetMarkedCells().append(new CCellAddress(Address(cell)));
    // Needs at least one notice of the type, which is why the tests wait with Asked first.
    const Notice notice = NoticesOf(player, type).back();
    AttackResult result{fight, 0, notice.attack->enemyName, notice.attack.get()};
    player.screen.Answer(type, result);
  }
  void Launch(Player& player, const CellAddr& target, int opponent) {
    COwningList sources;
    // The source is the guest's home whichever player is passed, so this helper suits the guest
    // alone.
    sources.append(new CCellAddress(Address(kGuestHome)));
    player.map.LaunchAttack(Address(target), sources, nullptr, opponent, 0x09);
    sources.clearAndDestroy();
  }
  // The tests compare this with a value read beforehand, so they do not depend on the count they
  // start with.
  int Won(Player& player) { return player.nation.GetStatistic(CStatisticSource::STAT_BATTLES_WON); }
  bool InBattle(Player& player, const CellAddr& cell) {
    CNationAndWorldScope locks;
    const CCell* record = player.nation.FindCell(Address(cell));
    return record && (record->m_flags & CCell::IN_BATTLE);
  }
};

TEST_F(AttacksWorldTest, ClaimingABotsCellBecomesAnAttackThatTheBotFightsAndThenGivesUp) {
  testworld::BattlePolicy policy;
  // The bot answers one round by fighting; the next order, sent by the second reply below, makes
  // it give up.
  policy.roundsFought = 1;
  Script(policy);
  const int won = Won(m_guest);
  CCellAddress target = Address(kColdCell);
  ASSERT_EQ(m_guest.link.SendCellCommand(&target, NR_CLAIM_CELL, 0x60), 0);
  ASSERT_TRUE(Asked(m_guest, NT_CLAIM_FOREIGN_CELL));
  const Notice claim = NoticesOf(m_guest, NT_CLAIM_FOREIGN_CELL)[0];
  EXPECT_EQ(claim.attack->enemyName, "Coldmarch");
  EXPECT_EQ(claim.attack->packed, kColdmarchNation);

  Reply(m_guest, NT_CLAIM_FOREIGN_CELL, 1, {kGuestHome});
  ASSERT_TRUE(Asked(m_guest, NT_CELL_DEFENDED));
  const auto order = testworld::ReadAttackOrder(BotReceived().at(0));
  ASSERT_TRUE(order);
  // The guest addressed the order to the bot's nation. On delivery the field names the guest
  // instead, so the receiver learns who is attacking.
  EXPECT_EQ(order->opponent, kGuestNation) << "the attacker as the world knows it";
  EXPECT_EQ(order->name, "Guest");
  EXPECT_EQ(order->flags, 0x09);
  EXPECT_TRUE(InBattle(m_guest, kGuestHome));

  Reply(m_guest, NT_CELL_DEFENDED, 1, {kGuestHome});
  ASSERT_TRUE(StepUntil([&] { return Won(m_guest) == won + 1; }, 10000));
  EXPECT_FALSE(InBattle(m_guest, kGuestHome));
  EXPECT_FALSE(m_guest.map.GetCellState(target) & CellManager::STATE_FOREIGN) << "the cell is free now";
  // Starts at 1 so that the 0 expected below must have come from the world.
  std::uint16_t owner = 1;
  m_world.WithWorld([&](testworld::WorldDescription& world) { owner = world.FindCell(kColdCell)->owner; });
  EXPECT_EQ(owner, 0);

  // Its twin finds no round of ours under way.
  Forge(testworld::EncodeBattleMessage({kColdCell, 0x03, kColdmarchNation, 0, {{kGuestHome, 0}}, "Coldmarch"}));
  // Lets the message take effect, if it has any, before the count is compared; without this the
  // check could pass too early.
  Settle(m_guest);
  EXPECT_EQ(Won(m_guest), won + 1);
}

TEST_F(AttacksWorldTest, ABotAttackerIsFoughtRoundByRoundUntilItGivesUp) {
  testworld::BattlePolicy policy;
  policy.laterRounds = 1;
  Script(policy);
  bool sent = false;
  m_world.WithPeers([&](testworld::PeerRelay& peers) {
    sent = peers.Attacks().BotAttack(kColdmarchNation, kGuestHome, {{kColdCell, 0, {4, 4}}});
  });
  ASSERT_TRUE(sent);
  const int won = Won(m_guest);
  ASSERT_TRUE(Asked(m_guest, NT_CELL_ATTACKED));
  const Notice attacked = NoticesOf(m_guest, NT_CELL_ATTACKED)[0];
  EXPECT_EQ(attacked.attack->enemyName, "Coldmarch");
  // Two fighters of value 4 count as a strength of 2, not 8.
  EXPECT_EQ(attacked.attack->enemyStrength, 2);
  EXPECT_EQ(attacked.attack->packed, 0x08 << 16 | kColdmarchNation);

  Reply(m_guest, NT_CELL_ATTACKED, 1);
  ASSERT_TRUE(StepUntil([&] { return Won(m_guest) == won + 1; }, 10000)) << "the bot gave up after one more round";
  EXPECT_FALSE(InBattle(m_guest, kGuestHome));
  // The defender's answers as the bot got them: the sender is the defender as the world knows it.
  std::vector<int> senders;
  for (const Bytes& bytes : BotReceived()) {
    // The length check covers the reads of bytes 6 and 7, which hold the sender with the high byte
    // first: 0x01 and 0x02 would give 258.
    if (bytes.size() > 7 && bytes[0] == 0x1E) senders.push_back(bytes[6] << 8 | bytes[7]);
  }
  // Two entries show that the later round was answered without a second reply from the player.
  EXPECT_EQ(senders, (std::vector<int>{kGuestNation, kGuestNation})) << "the first round and the later one";

  // Giving up again changes nothing: the cell is in no battle.
  Forge(testworld::EncodeAttackOrder({kGuestHome, 0x03, kColdmarchNation, 0, {}, {kColdCell}, "Coldmarch"}));
  Settle(m_guest);
  // The message carries the 0x02 bit, but the battle has already ended, so no second win is
  // counted.
  EXPECT_EQ(Won(m_guest), won + 1);
}

TEST_F(AttacksWorldTest, TheWorldAnswersForAnAbsentOwnerNobodysCellAndAnOwnCell) {
  const struct {
    CellAddr target;
    int opponent;
    const char* error;
  } cases[] = {
      {kWildCell, kWildfolkNation, "This cell cannot be attacked because its owner is absent!"},
      {kNobodys, 0, "Your opponent has already abandoned the cell!"},
      {kGuestOther, kGuestNation, "Your opponent has already abandoned the cell!"},
  };
  size_t errors = 0;
  for (const auto& c : cases) {
    SCOPED_TRACE(c.target.Text());
    Launch(m_guest, c.target, c.opponent);
    // Waits for the number of errors to grow and not for the text, since the last two rows expect
    // the same sentence and the older one would match at once.
    ASSERT_TRUE(StepUntil([&] { return m_guest.screen.Errors().size() > errors; }, 10000));
    errors = m_guest.screen.Errors().size();
    EXPECT_EQ(m_guest.screen.Errors().back(), c.error);
    // The refusal must also release the source, or the next row would launch from a cell still in
    // battle.
    EXPECT_FALSE(InBattle(m_guest, kGuestHome));
  }
}

TEST_F(AttacksWorldTest, OnePlayerAttacksACellOfTheOtherAndTheRoundReachesBoth) {
  Launch(m_guest, kArvenCell, kArveniaNation);
  ASSERT_TRUE(Asked(m_arvenia, NT_CELL_ATTACKED));
  const Notice attacked = NoticesOf(m_arvenia, NT_CELL_ATTACKED)[0];
  EXPECT_EQ(attacked.attack->enemyName, "Guest");
  // Masks off the flags in the upper half and keeps the nation number.
  EXPECT_EQ(attacked.attack->packed & 0xFFFF, kGuestNation);
  EXPECT_EQ(m_arvenia.nation.GetSuspendCount(), 1);

  Reply(m_arvenia, NT_CELL_ATTACKED, 1);
  ASSERT_TRUE(Asked(m_guest, NT_CELL_DEFENDED));
  const Notice defended = NoticesOf(m_guest, NT_CELL_DEFENDED)[0];
  EXPECT_EQ(defended.attack->enemyName, "Arvenia");
  EXPECT_EQ(defended.attack->packed & 0xFFFF, kArveniaNation);
  CCellAddress mark;
  // The two sides mark different cells, each the one across from its own: the guest marks the
  // target and the defender marks the guest's home.
  EXPECT_TRUE(m_guest.map.FindBattleMark(Address(kArvenCell), mark)) << "the attacker marks the target";
  EXPECT_TRUE(m_arvenia.map.FindBattleMark(Address(kGuestHome), mark)) << "the defender marks the attacker";
  EXPECT_EQ(m_arvenia.nation.GetSuspendCount(), 0);

  // Declining to go on withdraws the attack, which clears both the battle flag on the source and
  // the guest's mark on the target.
  Reply(m_guest, NT_CELL_DEFENDED, 0);
  ASSERT_TRUE(StepUntil([&] { return !InBattle(m_guest, kGuestHome); }, 10000));
  EXPECT_FALSE(m_guest.map.FindBattleMark(Address(kArvenCell), mark)) << "withdrawn";
}

}  // namespace attacksworld

