/*
 * Reads, routes and answers negotiations over cells. Relay parses a client's request, settles
 * which nation it goes to, stamps the sender from the session and passes it on, to a bot's record
 * or a nation's sessions. A bot's scripted answer goes straight back to the proposer through the
 * peers and does not pass through Relay again. The readers and the encoder share one layout, in
 * which statuses 4 and 5 end after the cell.
 */
#include "NegotiationRelay.h"

#include "ClientRequests.h"
#include "PeerRelay.h"
#include "Protocol.h"
#include "RequestWriter.h"
#include "WorldServer.h"
#include "net/CWireReader.h"

namespace testworld {
namespace {

constexpr std::uint16_t kCellOwner = 0xFFFF;
// Kind 1, id 1, count 4.
constexpr size_t kGoodsBytes = 6;

bool IsNegotiationCode(std::uint8_t code) { return code == NR_NEGOTIATE || code == NR_NEGOTIATE_REPLY; }

// From the status to the goods.
bool ReadBody(CWireReader& r, Negotiation& out) {
  out.status = r.U8();
  out.cell = ReadAddr(r);
  if (out.status == 4 || out.status == 5) return r.Ok();
  out.counterpart = r.BE16();
  out.direction = r.U8();
  const std::uint32_t n = r.BE32();
  // Dividing the bytes left keeps a huge count from overflowing a product, and stops it before the
  // loop: with 20 bytes left, at most 3 goods pass.
  if (!r.Ok() || n > r.Remaining() / kGoodsBytes) return false;
  for (std::uint32_t i = 0; i < n; ++i) {
    WireGoods goods;
    goods.kind = r.U8();
    goods.id = r.U8();
    goods.count = r.I32();
    out.goods.push_back(goods);
  }
  return r.Ok();
}

}  // namespace

// The inverse of Negotiation::IsDemand: an offer to vacate (false, true) gives NR_NEGOTIATE, a
// demand to vacate (true, true) gives NR_NEGOTIATE_REPLY.
std::uint8_t NegotiationCode(bool isDemand, bool isVacate) { return isDemand != isVacate ? NR_NEGOTIATE : NR_NEGOTIATE_REPLY; }

std::optional<Negotiation> ReadNegotiation(const std::vector<std::uint8_t>& request) {
  CWireReader r(request.data(), request.size());
  Negotiation out;
  out.code = r.U8();
  if (!IsNegotiationCode(out.code) || !ReadBody(r, out) || !Complete(r)) return std::nullopt;
  return out;
}

std::optional<Negotiation> ReadRelayedNegotiation(const std::vector<std::uint8_t>& request) {
  CWireReader r(request.data(), request.size());
  Negotiation out;
  out.code = r.U8();
  if (!IsNegotiationCode(out.code) || !ReadBody(r, out)) return std::nullopt;
  if (out.status != 4 && out.status != 5) {
    out.senderId = r.BE16();
    out.senderName = r.Text8();
  }
  if (!Complete(r)) return std::nullopt;
  return out;
}

std::vector<std::uint8_t> EncodeRelayedNegotiation(const Negotiation& n) {
  RequestWriter w(n.code);
  w.U8(n.status).Addr(n.cell);
  if (n.status == 4 || n.status == 5) return w.Written();
  w.BE16(n.counterpart).U8(n.direction).BE32(static_cast<std::uint32_t>(n.goods.size()));
  for (const WireGoods& goods : n.goods) w.U8(goods.kind).U8(goods.id).I32(goods.count);
  w.BE16(n.senderId).Text8(n.senderName);
  return w.Written();
}

bool NegotiationRelay::Relay(std::uint16_t sender, std::uint8_t code, const std::vector<std::uint8_t>& bytes) {
  if (!IsNegotiationCode(code)) return false;
  // True means the code was handled here, even when the request is dropped for want of a nation or
  // for its form.
  if (sender == 0) return true;
  std::optional<Negotiation> negotiation = ReadNegotiation(bytes);
  if (!negotiation) return true;
  const MapCell* cell = m_server.World().FindCell(negotiation->cell);
  const std::uint16_t owner = cell != nullptr ? cell->owner : 0;
  // An answer goes back to the nation it names; an opening proposal to the cell's owner.
  std::uint16_t to = negotiation->counterpart;
  // If nation 3 names 0xFFFF, 0 or itself, a cell of nation 5 sends the request to 5; if 3 owns
  // the cell itself, or nobody does, the result is 0 and the sender hears status 5.
  if (to == kCellOwner || to == 0 || to == sender) to = owner == sender ? 0 : owner;
  auto refuse = [&](std::uint8_t status) {
    // The zeros and empty fields are never sent, as the encoder stops after the cell for statuses
    // 4 and 5.
    m_peers.SendToNation(sender, EncodeRelayedNegotiation({code, status, negotiation->cell, 0, 0, {}, 0, {}}));
  };
  if (to == 0) return refuse(5), true;
  negotiation->senderId = sender;
  negotiation->senderName = m_peers.NameOf(sender);
  if (m_peers.FindBot(to)) {
    m_peers.FindBot(to)->received.push_back(EncodeRelayedNegotiation(*negotiation));
    // Only a proposal is answered; a bot just records a refusal or an acceptance, so a scripted
    // counter does not start an endless exchange.
    if (negotiation->status == 1) Answer(to, *negotiation);
    return true;
  }
  if (!m_peers.SendToNation(to, EncodeRelayedNegotiation(*negotiation))) refuse(4);
  return true;
}

void NegotiationRelay::Answer(std::uint16_t bot, const Negotiation& proposal) {
  // A bot with no policy set gets a default one here, which accepts.
  const NegotiationPolicy policy = m_policies[bot];
  // The copy keeps the cell, the direction and the goods, so an acceptance or refusal repeats the
  // proposed goods; only a counter replaces them.
  Negotiation answer = proposal;
  // The bot's side of the deal is the other way round.
  answer.code = NegotiationCode(!proposal.IsDemand(), proposal.IsVacate());
  answer.status = policy.answer;
  answer.counterpart = proposal.senderId;
  if (policy.answer == 1) answer.goods = policy.counter;
  answer.senderId = bot;
  answer.senderName = m_peers.NameOf(bot);
  m_peers.SendToNation(proposal.senderId, EncodeRelayedNegotiation(answer));
}

}  // namespace testworld
