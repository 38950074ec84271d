#pragma once
// The requests of sabotage and offerings that players' clients send each other through the
// world: saboteurs (0x3B), their results (0x3C), offerings (0x3D) and their answers (0x3E).
// Readers of what a client sends (short or malformed: nullopt) and encoders of what the world
// hands on, written from the wire formats apart from the client's own code.
#include <array>
#include <cstdint>
#include <optional>
#include <string>
#include <vector>

namespace testworld {

// One goods entry: goods kind (1 item, 2 resource, 3 food, 4 science, 5 resource points), id
// and count.
struct WireGoods {
  std::uint8_t kind = 0, id = 0;
  std::int32_t count = 0;
  bool operator==(const WireGoods&) const = default;
};

// 0x3B: the saboteur's nation (0 as a client sends it), the target, the saboteur's diplomacy
// rating, the job bytes and the goods wanted.
struct SabotageRequest {
  std::uint16_t saboteur = 0, target = 0;
  std::int32_t rating = 0;
  std::array<std::uint8_t, 4> jobs{};
  std::vector<WireGoods> goods;
};

// 0x3C: the sabotaged nation (its sender), the saboteur's nation, the jobs that succeeded and
// the amounts stolen, one per goods entry of the saboteur.
struct SabotageOutcome {
  std::uint16_t target = 0, saboteur = 0;
  std::array<std::uint8_t, 4> jobs{};
  std::vector<WireGoods> goods;
};

// 0x3D (kind 0) and 0x3E (kind 1 accepted, 2 rejected).
struct OfferRequest {
  std::uint8_t code = 0x3D;
  std::uint16_t from = 0, to = 0;
  std::uint8_t kind = 0;
  std::vector<WireGoods> goods;
  std::string message;
};

std::optional<SabotageRequest> ReadSabotage(const std::vector<std::uint8_t>& request);
std::optional<SabotageOutcome> ReadSabotageOutcome(const std::vector<std::uint8_t>& request);
std::optional<OfferRequest> ReadOffer(const std::vector<std::uint8_t>& request);

std::vector<std::uint8_t> EncodeSabotage(const SabotageRequest& request);
std::vector<std::uint8_t> EncodeSabotageOutcome(const SabotageOutcome& outcome);
std::vector<std::uint8_t> EncodeOffer(const OfferRequest& offer);

}  // namespace testworld
