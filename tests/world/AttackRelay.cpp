/*
 * Passes attack orders and battle messages between nations and plays both sides for bots. An order
 * goes to the owner of its target cell, or is refused by the world itself; a battle message goes
 * back to the attacker named in its id field. Bots are driven by these messages alone: an order to
 * a bot is answered at once by Defend, and an answer to a bot's attack leads to its next round in
 * AttackAgain. Counts and running attacks are kept per bot and target cell.
 */
#include "AttackRelay.h"

#include "PeerRelay.h"
#include "Protocol.h"
#include "WorldServer.h"

namespace testworld {
namespace {

// Different cells get different keys as long as Y stays below kWorldCells.
int CellKeyOf(const CellAddr& cell) { return cell.X() * kWorldCells + cell.Y(); }

// The entries of a battle message about the order's groups.
std::vector<BattleEntry> EntriesOf(const AttackOrderRequest& order, std::uint8_t casualties) {
  std::vector<BattleEntry> entries;
  for (const AttackGroup& group : order.groups) entries.push_back({group.source, casualties});
  return entries;
}

}  // namespace

bool AttackRelay::Relay(std::uint16_t sender, std::uint8_t code, const std::vector<std::uint8_t>& bytes) {
  switch (code) {
    case NR_ATTACK_ORDER:
      // Without a nation the message is dropped, yet the code still counts as handled, so the
      // caller does not look for another handler.
      if (sender != 0) OnAttackOrder(sender, bytes);
      return true;
    case NR_BATTLE:
      if (sender != 0) OnBattle(sender, bytes);
      return true;
    default:
      return false;
  }
}

std::string AttackRelay::NameOf(std::uint16_t nation) const {
  // The cast picks the const lookup. A nation that is not found gives an empty name.
  const Nation* found = static_cast<const WorldDescription&>(m_server.World()).FindNation(nation);
  return found != nullptr ? found->name : std::string();
}

void AttackRelay::Refuse(std::uint16_t attacker, std::uint16_t owner, const AttackOrderRequest& order,
                         std::uint8_t flag) {
  // A withdrawal is not answered.
  if (order.flags & kEnded) return;
  // The order's own flags are kept and the reason is added: flags 0 for nobody's cell become 0x20.
  // With such a reason set, the encoder writes the entries without casualties.
  const BattleRequest answer{order.target, static_cast<std::uint8_t>(order.flags | flag), owner, 0,
                             EntriesOf(order, 0), NameOf(owner)};
  m_peers.SendToNation(attacker, EncodeBattleMessage(answer));
}

void AttackRelay::OnAttackOrder(std::uint16_t sender, const std::vector<std::uint8_t>& bytes) {
  auto order = ReadAttackOrder(bytes);
  if (!order) return;
  const MapCell* cell = m_server.World().FindCell(order->target);
  // A cell that does not exist is treated like one without an owner.
  const std::uint16_t owner = cell != nullptr ? cell->owner : 0;
  if (owner == 0 || owner == sender) return Refuse(sender, owner, *order, kCellGone);
  // The attacker is the session's nation, whatever the client wrote.
  order->opponent = sender;
  order->name = NameOf(sender);
  if (m_peers.FindBot(owner)) {
    // The bot's nation is sent the order as well, before the answer goes out.
    m_peers.SendToNation(owner, EncodeAttackOrder(*order));
    return Defend(owner, sender, *order);
  }
  if (!m_peers.SendToNation(owner, EncodeAttackOrder(*order))) Refuse(sender, owner, *order, kOwnerAbsent);
}

void AttackRelay::OnBattle(std::uint16_t sender, const std::vector<std::uint8_t>& bytes) {
  auto battle = ReadBattleMessage(bytes);
  if (!battle) return;
  // The id field changes its meaning on the way: it comes in naming the attacker and leaves naming
  // the defender. If nation 3 answers nation 5, the message arrives with 5 and is sent to 5 with
  // 3, so the attacker must be read before the field is overwritten.
  const std::uint16_t attacker = battle->opponent;
  // The defender is the session's nation.
  battle->opponent = sender;
  battle->name = NameOf(sender);
  m_peers.SendToNation(attacker, EncodeBattleMessage(*battle));
  // Comes after the id was replaced, because AttackAgain takes the defender from it.
  if (m_peers.FindBot(attacker)) AttackAgain(attacker, *battle);
}

void AttackRelay::Defend(std::uint16_t bot, std::uint16_t attacker, const AttackOrderRequest& order) {
  if (order.flags & kEnded) return;  // the attacker gave up
  // A bot without a policy gets the default one here: it never gives way and each side loses 1 per
  // round.
  const BattlePolicy& policy = m_policies[bot];
  BattleRequest answer{order.target, static_cast<std::uint8_t>(order.flags | kFought), bot, 0, {}, NameOf(bot)};
  int& fought = m_roundsFought[{bot, CellKeyOf(order.target)}];
  if (policy.leaderAbsent) {
    answer.flags |= kLeaderAbsent;
    // An absent leader is checked first, so such an order does not count as a round fought.
    answer.entries = EntriesOf(order, 0);
  } else if (policy.roundsFought >= 0 && fought >= policy.roundsFought) {
    // It gives way: the cell is nobody's now.
    answer.flags |= kEnded;
    answer.entries = EntriesOf(order, 0);
    if (MapCell* cell = m_server.World().FindCell(order.target)) cell->owner = 0;
    // With roundsFought at 2, the first two orders are fought and the third makes the bot give
    // way. The count then starts anew should the bot own the cell again.
    fought = 0;
  } else {
    ++fought;
    answer.defenderCasualties = policy.ownCasualties;
    answer.entries = EntriesOf(order, policy.casualties);
  }
  m_peers.SendToNation(attacker, EncodeBattleMessage(answer));
}

bool AttackRelay::BotAttack(std::uint16_t bot, const CellAddr& target, std::vector<AttackGroup> groups) {
  const MapCell* cell = m_server.World().FindCell(target);
  if (cell == nullptr || cell->owner == 0) return false;
  // The groups are copied here because the order below moves them away. The number of later rounds
  // is fixed now, so a policy set later does not change this attack; a new attack on the same cell
  // replaces the old one.
  m_botAttacks[{bot, CellKeyOf(target)}] = {groups, m_policies[bot].laterRounds};
  const AttackOrderRequest order{target, kFirstRound, bot, 0, std::move(groups), {}, NameOf(bot)};
  return m_peers.SendToNation(cell->owner, EncodeAttackOrder(order));
}

void AttackRelay::AttackAgain(std::uint16_t bot, const BattleRequest& answer) {
  auto attack = m_botAttacks.find({bot, CellKeyOf(answer.target)});
  if (attack == m_botAttacks.end()) return;
  const std::uint16_t defender = answer.opponent;
  if (answer.flags & (kEnded | kOwnerAbsent | kLeaderAbsent | kCellGone)) {
    m_botAttacks.erase(attack);
    return;
  }
  AttackOrderRequest order{answer.target, kFought, bot, 0, {}, {}, NameOf(bot)};
  // With laterRounds at 1, the first answer brings another round and the second makes the bot give
  // up; with 0 it gives up at the first answer.
  if (attack->second.laterRounds-- > 0) {
    order.groups = attack->second.groups;
  } else {
    // It gives up: every cell leaves the battle.
    order.flags |= kEnded;
    for (const AttackGroup& group : attack->second.groups) order.released.push_back(group.source);
    // Erased only after the sources were copied, since the groups belong to the entry.
    m_botAttacks.erase(attack);
  }
  m_peers.SendToNation(defender, EncodeAttackOrder(order));
}

}  // namespace testworld
