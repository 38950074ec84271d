#pragma once
// The world's peer side: the requests players' clients send each other about spies, handed on
// with the fields the world fills in, and bot nations (nations without a session) that answer
// by a scripted policy, so exchanges are deterministic. A test may also send any request to a
// nation's sessions, forged or not. Runs under the world server's lock.
#include <cstdint>
#include <map>
#include <optional>
#include <string>
#include <vector>

#include "AttackRelay.h"
#include "NegotiationRelay.h"
#include "PeerRequests.h"
#include "SabotageRelay.h"
#include "ServerTransport.h"

namespace testworld {

class WorldServer;

// How a bot answers what reaches it, and what reached it.
struct BotNation {
  std::uint16_t id = 0;
  std::string name;
  // A spy into one of its cells: the outcome's level and findings (the owner is the bot's name).
  std::uint8_t cellSpyLevel = 3;
  SpyFindingsBlock findings;
  // An investigation: the report's level (4..7 a captured spy, with no block) and figures.
  std::uint8_t reportLevel = 0;
  NationReport report;
  // Every request handed to the bot, as the world would have handed it to a client.
  std::vector<std::vector<std::uint8_t>> received;
};

class PeerRelay {
 public:
  explicit PeerRelay(WorldServer& server)
      : m_server(server), m_gifts(server, *this), m_attacks(server, *this), m_negotiations(server, *this) {}

  // Handles a peer request (0x31, 0x32, 0x39, 0x3A, those of sabotage and offerings, attack
  // orders and battle messages) from a client; false for other codes.
  bool Relay(const NetAddress& from, std::uint8_t code, const std::vector<std::uint8_t>& bytes);

  // A bot nation; it must be one of the world's nations, so that contact lists name it.
  void AddBot(BotNation bot);
  BotNation* FindBot(std::uint16_t id);
  // Sabotage and offerings, with the bots' scripts for them.
  SabotageRelay& Gifts() { return m_gifts; }
  // Attacks and battles, with the bots' scripts for them.
  AttackRelay& Attacks() { return m_attacks; }
  // Negotiations over cells, with the bots' scripts for them.
  NegotiationRelay& Negotiations() { return m_negotiations; }
  // Sends the request to every session of the nation, or hands it to the bot; false when the
  // nation has neither.
  bool SendToNation(std::uint16_t nation, const std::vector<std::uint8_t>& payload);
  // The world's name of the nation, empty for none.
  std::string NameOf(std::uint16_t nation) const;

 private:
  void OnSpyCell(std::uint16_t sender, const NetAddress& from, const std::vector<std::uint8_t>& bytes);
  void OnSpyOutcome(const std::vector<std::uint8_t>& bytes);
  void OnSpyNation(std::uint16_t sender, const std::vector<std::uint8_t>& bytes);
  void OnSpyReport(const std::vector<std::uint8_t>& bytes);

  WorldServer& m_server;
  std::map<std::uint16_t, BotNation> m_bots;
  SabotageRelay m_gifts;
  AttackRelay m_attacks;
  NegotiationRelay m_negotiations;
};

}  // namespace testworld
