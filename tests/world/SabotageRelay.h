#pragma once
// The world's side of sabotage and offerings between players' clients: saboteurs (0x3B) and
// their results (0x3C), offerings (0x3D) and their answers (0x3E) handed on with the sender
// set from the session, never from the client's own fields; and the scripts by which bot
// nations answer them: a victim's results, an offering accepted or rejected.
#include <array>
#include <cstdint>
#include <map>
#include <vector>

#include "SabotageRequests.h"

namespace testworld {

class PeerRelay;
class WorldServer;

// How a bot answers sabotage and offerings.
struct GiftPolicy {
  // A saboteur: the job bytes that succeed (only those asked) and, per goods entry, the amount
  // stolen (missing entries steal nothing).
  std::array<std::uint8_t, 4> sabotageJobs{};
  std::vector<std::int32_t> stolen;
  // An offering: 1 accepted, 2 rejected, with the response.
  std::uint8_t offerAnswer = 1;
  std::string response = "Thank you";
};

class SabotageRelay {
 public:
  SabotageRelay(WorldServer& server, PeerRelay& peers) : m_server(server), m_peers(peers) {}

  // Handles 0x3B..0x3E from the nation's client; false for other codes.
  bool Relay(std::uint16_t sender, std::uint8_t code, const std::vector<std::uint8_t>& bytes);
  // The script of a bot nation (added to the peer relay too).
  void SetPolicy(std::uint16_t bot, GiftPolicy policy) { m_policies[bot] = std::move(policy); }

 private:
  void OnSabotage(std::uint16_t sender, const std::vector<std::uint8_t>& bytes);
  void OnSabotageOutcome(std::uint16_t sender, const std::vector<std::uint8_t>& bytes);
  void OnOffer(std::uint16_t sender, const std::vector<std::uint8_t>& bytes);
  GiftPolicy* PolicyOf(std::uint16_t nation);

  WorldServer& m_server;
  PeerRelay& m_peers;
  std::map<std::uint16_t, GiftPolicy> m_policies;
};

}  // namespace testworld
