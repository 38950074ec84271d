#pragma once
// The world's side of armed conflict between nations: attack orders (0x1B) handed to the
// target's owner with the attacker's id and name set from the session, battle messages (0x1E)
// handed to the nation in their id field with the sender's id and name set from the session;
// the world's own answers (owner away: 0x04; nobody's cell or the attacker's own: 0x20); and
// the scripts by which bot nations defend their cells and attack the players' cells.
#include <cstdint>
#include <map>
#include <string>
#include <utility>
#include <vector>

#include "AttackRequests.h"

namespace testworld {

class PeerRelay;
class WorldServer;

// How a bot fights.
struct BattlePolicy {
  // Defending: rounds fought before it gives way (-1: it never does), the casualties of each
  // attacking cell and of its own cell in a round it fights; or it answers that its leader is
  // away.
  int roundsFought = -1;
  std::uint8_t casualties = 1;
  std::int16_t ownCasualties = 1;
  bool leaderAbsent = false;
  // Attacking: later rounds it sends after the first before it gives up.
  int laterRounds = 0;
};

class AttackRelay {
 public:
  AttackRelay(WorldServer& server, PeerRelay& peers) : m_server(server), m_peers(peers) {}

  // Handles 0x1B and 0x1E from the nation's client; false for other codes.
  bool Relay(std::uint16_t sender, std::uint8_t code, const std::vector<std::uint8_t>& bytes);
  void SetPolicy(std::uint16_t bot, BattlePolicy policy) { m_policies[bot] = policy; }
  // The bot opens an attack on the cell's owner: a first round from the groups.
  bool BotAttack(std::uint16_t bot, const CellAddr& target, std::vector<AttackGroup> groups);

 private:
  void OnAttackOrder(std::uint16_t sender, const std::vector<std::uint8_t>& bytes);
  void OnBattle(std::uint16_t sender, const std::vector<std::uint8_t>& bytes);
  void Defend(std::uint16_t bot, std::uint16_t attacker, const AttackOrderRequest& order);
  void AttackAgain(std::uint16_t bot, const BattleRequest& answer);
  // The world's own answer to an order it cannot hand on.
  void Refuse(std::uint16_t attacker, std::uint16_t owner, const AttackOrderRequest& order, std::uint8_t flag);
  std::string NameOf(std::uint16_t nation) const;

  WorldServer& m_server;
  PeerRelay& m_peers;
  std::map<std::uint16_t, BattlePolicy> m_policies;
  // Rounds fought by a bot per target cell, and the attacks bots have under way: the groups
  // and the later rounds still to send, per (bot, target).
  std::map<std::pair<std::uint16_t, int>, int> m_roundsFought;
  struct BotAttackState {
    std::vector<AttackGroup> groups;
    int laterRounds = 0;
  };
  std::map<std::pair<std::uint16_t, int>, BotAttackState> m_botAttacks;
};

}  // namespace testworld
