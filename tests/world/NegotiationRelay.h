#pragma once
// The world's side of negotiations over cells (0x33, 0x34): a proposal or answer handed to the
// nation its 16-bit field names, or else to the cell's owner, with the sender's id and name
// taken from the session, never from the request; the sender hears status 4 when that nation
// is away and status 5 when nobody holds the cell. Bot nations answer proposals by a script:
// accept, refuse or counter.
#include <cstdint>
#include <map>
#include <optional>
#include <string>
#include <vector>

#include "CellAddr.h"
#include "SabotageRequests.h"

namespace testworld {

class PeerRelay;
class WorldServer;

// A negotiation request as a client sends it (from the code to the goods), and as the world
// hands it on (with the sender's id and name after the goods).
struct Negotiation {
  std::uint8_t code = 0x33;
  std::uint8_t status = 1;  // 1 propose, 2 refuse, 3 accept; 4 owner away, 5 cell unowned
  CellAddr cell;
  std::uint16_t counterpart = 0xFFFF;  // the nation addressed; 0xFFFF: the cell's owner
  std::uint8_t direction = 1;          // 1 a vacate deal, 2 an attack deal
  std::vector<WireGoods> goods;
  std::uint16_t senderId = 0;
  std::string senderName;

  bool IsVacate() const { return direction == 1; }
  // The sender demands the goods: one flag set makes 0x33.
  bool IsDemand() const { return (code == 0x33) != IsVacate(); }
};

std::optional<Negotiation> ReadNegotiation(const std::vector<std::uint8_t>& request);
// As the world hands it on: with the sender's fields, or the status alone for 4 and 5.
std::optional<Negotiation> ReadRelayedNegotiation(const std::vector<std::uint8_t>& request);
std::vector<std::uint8_t> EncodeRelayedNegotiation(const Negotiation& negotiation);
// The code of a negotiation whose sender demands or offers, about vacating or not.
std::uint8_t NegotiationCode(bool isDemand, bool isVacate);

// How a bot answers a proposal.
struct NegotiationPolicy {
  std::uint8_t answer = 3;        // 3 accept, 2 refuse, 1 counter with `counter`
  std::vector<WireGoods> counter;
};

class NegotiationRelay {
 public:
  NegotiationRelay(WorldServer& server, PeerRelay& peers) : m_server(server), m_peers(peers) {}

  // Handles 0x33 and 0x34 from the nation's client; false for other codes.
  bool Relay(std::uint16_t sender, std::uint8_t code, const std::vector<std::uint8_t>& bytes);
  void SetPolicy(std::uint16_t bot, NegotiationPolicy policy) { m_policies[bot] = std::move(policy); }

 private:
  void Answer(std::uint16_t bot, const Negotiation& proposal);

  WorldServer& m_server;
  PeerRelay& m_peers;
  std::map<std::uint16_t, NegotiationPolicy> m_policies;
};

}  // namespace testworld
