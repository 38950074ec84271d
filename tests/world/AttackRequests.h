#pragma once
// The requests of armed conflict between players' clients: attack orders (0x1B) and battle
// messages (0x1E), both ways through the world, and the claim notice (0x1C) the world sends
// when a client claims a cell another nation owns. Readers of what a client sends (short or
// malformed: nullopt) and encoders of what the world hands on (with the name appended), written
// from the wire formats apart from the client's own code.
#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "CellAddr.h"

namespace testworld {

// Battle flags.
enum : std::uint8_t {
  kFought = 0x01,
  kEnded = 0x02,
  kOwnerAbsent = 0x04,
  kFirstRound = 0x08,
  kLeaderAbsent = 0x10,
  kCellGone = 0x20,
  kNonPlayer = 0x40,
};

// One attacking cell: its casualties of the previous round and one strength byte per fighter.
struct AttackGroup {
  CellAddr source;
  std::int16_t lastCasualties = 0;
  std::vector<std::uint8_t> strengths;
  bool operator==(const AttackGroup&) const = default;
};

// 0x1B. `opponent` is the other side's id: as the client sends it, the target's owner; as the
// world hands it on, the attacker. The name is the attacker's (the world appends it).
struct AttackOrderRequest {
  CellAddr target;
  std::uint8_t flags = 0;
  std::uint16_t opponent = 0;
  std::int32_t cycles = 0;
  std::vector<AttackGroup> groups;
  std::vector<CellAddr> released;
  std::string name;
};

struct BattleEntry {
  CellAddr source;
  std::uint8_t casualties = 0;
  bool operator==(const BattleEntry&) const = default;
};

// 0x1E. `opponent`: as the client sends it, the attacker; as the world hands it on, the
// defender (or the target's owner). The name is the opponent's (the world appends it).
struct BattleRequest {
  CellAddr target;
  std::uint8_t flags = 0;
  std::uint16_t opponent = 0;
  std::int16_t defenderCasualties = 0;
  std::vector<BattleEntry> entries;
  std::string name;
};

// Whether a battle message carries its casualty bytes on to the attacker.
bool CarriesCasualties(std::uint8_t flags);

std::optional<AttackOrderRequest> ReadAttackOrder(const std::vector<std::uint8_t>& request);
// The casualty byte is always there as a client sends it.
std::optional<BattleRequest> ReadBattleMessage(const std::vector<std::uint8_t>& request);

std::vector<std::uint8_t> EncodeAttackOrder(const AttackOrderRequest& order);
std::vector<std::uint8_t> EncodeBattleMessage(const BattleRequest& battle);
std::vector<std::uint8_t> EncodeClaimNotice(const CellAddr& cell, std::uint16_t owner, const std::string& name);

}  // namespace testworld
