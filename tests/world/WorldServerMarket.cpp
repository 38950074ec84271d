// The test world's global market: open orders listed (0x17), sales offers placed (0x15),
// purchases filled by order id at the order's price (0x16) with results to buyer and seller, and
// the sender's own orders recalled (0x37). A seller who is not logged in gets its results at
// its next log-in, ahead of the start-up data.
#include <algorithm>

#include "WorldServer.h"

namespace testworld {
namespace {

constexpr std::int32_t kDiplomacyPerTrade = 1;

std::int32_t Hundredths(std::int64_t value) { return static_cast<std::int32_t>(value / 100); }

}  // namespace

void WorldServer::QueueTradeResult(const std::string& account, const Payload& payload) {
  m_pendingResults[account].push_back(payload);
}

void WorldServer::DeliverTradeResult(const std::string& account, const Payload& payload) {
  bool delivered = false;
  for (const auto& [peer, session] : m_sessions) {
    if (session.loggedIn && session.account == account) delivered = SendTo(peer, payload) || delivered;
  }
  if (!delivered) QueueTradeResult(account, payload);
}

void WorldServer::SendPendingResults(const NetAddress& to, const std::string& account) {
  auto it = m_pendingResults.find(account);
  if (it == m_pendingResults.end()) return;
  for (const Payload& payload : it->second) SendTo(to, payload);
  m_pendingResults.erase(it);
}

void WorldServer::OnMarketOrders(const NetAddress& from, const std::vector<std::uint8_t>& bytes) {
  const Session* session = LoggedIn(from);
  auto request = ReadOrderRequest(bytes);
  if (session == nullptr || !request) return Log("  market order refused");
  switch (request->code) {
    case NR_MARKET_ORDER_1:
      return PlaceOffers(*session, *request);
    case NR_MARKET_ORDER_2:
      return FillPurchase(from, *session, *request);
    default:
      return RecallOrders(from, *session, *request);
  }
}

void WorldServer::PlaceOffers(const Session& seller, const OrderRequest& request) {
  for (const OrderEntry& entry : request.entries) {
    m_world.market.push_back(
        {m_world.nextOrderId++, entry.kind, entry.goods, entry.Units(), entry.price, entry.limit, seller.account});
  }
}

void WorldServer::FillPurchase(const NetAddress& from, const Session& buyer, const OrderRequest& request) {
  std::vector<TradeLine> bought;
  std::int64_t refund = 0;
  for (const OrderEntry& entry : request.entries) {
    const std::int32_t wanted = entry.Units();
    auto order = std::find_if(m_world.market.begin(), m_world.market.end(), [&](const MarketOrder& o) {
      return o.id == entry.orderId && o.kind == entry.kind && o.goods == entry.goods && o.trader != buyer.account;
    });
    // What is not bought is paid back at the limit the buyer paid.
    if (order == m_world.market.end()) {
      bought.push_back({entry.kind, entry.goods, 0, entry.price, ""});
      refund += std::int64_t{wanted} * entry.limit;
      continue;
    }
    const std::int32_t units = std::min(wanted, order->quantity);
    refund += std::int64_t{wanted} * entry.limit - std::int64_t{units} * order->price;
    bought.push_back({entry.kind, entry.goods, units, order->price, order->trader});
    const std::vector<TradeLine> sold{{entry.kind, entry.goods, units, order->price, buyer.account}};
    DeliverTradeResult(order->trader, EncodeTradeResults(NR_MARKET_1, Hundredths(std::int64_t{units} * order->price),
                                                         kDiplomacyPerTrade, sold));
    order->quantity -= units;
    if (order->quantity <= 0) m_world.market.erase(order);
  }
  // A science's prices travel as 0: only goods are paid back.
  SendTo(from, EncodeTradeResults(NR_MARKET_2, Hundredths(std::max<std::int64_t>(refund, 0)), kDiplomacyPerTrade, bought));
}

void WorldServer::RecallOrders(const NetAddress& from, const Session& owner, const OrderRequest& request) {
  std::vector<TradeLine> recalled;
  for (const OrderEntry& entry : request.entries) {
    auto order = std::find_if(m_world.market.begin(), m_world.market.end(), [&](const MarketOrder& o) {
      return o.id == entry.orderId && o.trader == owner.account;
    });
    if (order == m_world.market.end()) {
      recalled.push_back({entry.kind, entry.goods, 0, 0, ""});
      continue;
    }
    recalled.push_back({order->kind, order->goods, order->quantity, order->price, ""});
    m_world.market.erase(order);
  }
  SendTo(from, EncodeTradeResults(NR_MARKET_3, 0, 0, recalled));
}

}  // namespace testworld
