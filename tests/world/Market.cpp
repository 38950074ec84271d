/*
 * Turns the client's order requests into entries and writes the market's answers. The reader takes
 * a request whole or not at all, while the two encoders cut an overlong list to what their 16-bit
 * count can state.
 */
#include "Market.h"

#include <algorithm>

#include "Protocol.h"
#include "RequestWriter.h"
#include "net/CWireReader.h"

namespace testworld {
namespace {

// Order id 4, kind 1, goods 1, then quantity, price and limit at 4 each.
constexpr size_t kOrderEntryBytes = 18;
constexpr size_t kMaxCounted = 0xFFFF;

}  // namespace

std::optional<OrderRequest> ReadOrderRequest(const std::vector<std::uint8_t>& bytes) {
  CWireReader r(bytes.data(), bytes.size());
  OrderRequest request;
  request.code = r.U8();
  const size_t count = r.U8();
  // Checked before any entry is read: a count of 2 needs exactly 36 more bytes, and a count of 0
  // passes with no entries.
  if (!r.Ok() || r.Remaining() != count * kOrderEntryBytes) return std::nullopt;
  for (size_t i = 0; i < count; ++i) {
    OrderEntry entry;
    entry.orderId = r.I32();
    entry.kind = r.U8();
    entry.goods = r.U8();
    entry.quantity = r.I32();
    entry.price = r.I32();
    entry.limit = r.I32();
    request.entries.push_back(entry);
  }
  if (!r.Ok()) return std::nullopt;
  return request;
}

Payload EncodeMarket(const std::vector<MarketOrder>& orders) {
  RequestWriter w(NR_MARKET);
  const size_t n = std::min(orders.size(), kMaxCounted);
  w.BE16(static_cast<unsigned>(n));
  for (size_t i = 0; i < n; ++i) {
    const MarketOrder& o = orders[i];
    // The limit price is left out, so clients see only the offer price.
    w.I32(o.id).U8(o.kind).U8(o.goods).I32(o.quantity).I32(o.price).Text8(o.trader);
  }
  return w.Take();
}

Payload EncodeTradeResults(std::uint8_t code, std::int32_t resourcePoints, std::int32_t diplomacyPoints,
                           const std::vector<TradeLine>& lines) {
  RequestWriter w(code);
  const size_t n = std::min(lines.size(), kMaxCounted);
  w.I32(resourcePoints).I32(diplomacyPoints).BE16(static_cast<unsigned>(n));
  for (size_t i = 0; i < n; ++i) {
    const TradeLine& line = lines[i];
    w.U8(line.kind).U8(line.goods).I32(line.quantity).I32(line.price).Text8(line.party);
  }
  return w.Take();
}

}  // namespace testworld
