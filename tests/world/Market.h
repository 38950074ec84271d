#pragma once
// The test world's global market: the open orders it keeps, the order requests the client sends
// (0x15 sales offers, 0x16 purchase offers, 0x37 recall orders) and the requests it answers with
// (0x17 the open orders, 0x18 sales done, 0x19 purchases done, 0x36 orders recalled). Prices
// travel as fixed-point values times 100.
#include <cstdint>
#include <optional>
#include <string>
#include <vector>

namespace testworld {

using Payload = std::vector<std::uint8_t>;

// Goods kinds of the market.
enum MarketKind : std::uint8_t { MK_ITEM = 1, MK_RESOURCE = 2, MK_FOOD = 3, MK_SCIENCE = 4 };

struct MarketOrder {
  std::int32_t id = 0;
  std::uint8_t kind = 0, goods = 0;  // goods kind and definition id
  std::int32_t quantity = 0;         // units, or levels of a science
  std::int32_t price = 0;            // offer price x 100
  std::int32_t limit = 0;            // limit price x 100
  std::string trader;                // the account that placed it
};

// One entry of an order request as the client wrote it.
struct OrderEntry {
  std::int32_t orderId = 0;
  std::uint8_t kind = 0, goods = 0;
  std::int32_t quantity = 0;  // a science's four bytes 0, 0, level, count as one big-endian value
  std::int32_t price = 0, limit = 0;

  // A science's level byte and count byte.
  std::uint8_t Level() const { return static_cast<std::uint8_t>(quantity >> 8); }
  std::uint8_t Count() const { return static_cast<std::uint8_t>(quantity); }
  // The units the entry trades: a science's count byte, else the quantity.
  std::int32_t Units() const { return kind == MK_SCIENCE ? Count() : quantity; }
};

struct OrderRequest {
  std::uint8_t code = 0;
  std::vector<OrderEntry> entries;
};

// One line of a trade result.
struct TradeLine {
  std::uint8_t kind = 0, goods = 0;
  std::int32_t quantity = 0;
  std::int32_t price = 0;  // x 100
  std::string party;       // the other side's name; empty for recalls
};

// 0x15, 0x16 or 0x37; nullopt when malformed (the count must match the entries exactly).
std::optional<OrderRequest> ReadOrderRequest(const std::vector<std::uint8_t>& bytes);
// 0x17: the open orders, at most 65535.
Payload EncodeMarket(const std::vector<MarketOrder>& orders);
// 0x18, 0x19 or 0x36: the points gained and the lines.
Payload EncodeTradeResults(std::uint8_t code, std::int32_t resourcePoints, std::int32_t diplomacyPoints,
                           const std::vector<TradeLine>& lines);

}  // namespace testworld
