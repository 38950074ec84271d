/*
 * Translates the three sabotage and offering layouts between bytes and structs. Each reader checks
 * the code byte first, then takes the fields in the order in which the matching encoder writes
 * them; the goods list has the same form in all three and goes through one shared pair of helpers.
 * A reader gives a whole struct or nothing, never a partly filled one.
 */
#include "SabotageRequests.h"

#include "ClientRequests.h"
#include "Protocol.h"
#include "RequestWriter.h"
#include "net/CWireReader.h"

namespace testworld {
namespace {

// One entry on the wire: a kind byte, an id byte and a count of four bytes.
constexpr size_t kGoodsBytes = 6;

bool ReadGoods(CWireReader& r, std::vector<WireGoods>& goods) {
  const std::uint32_t n = r.BE32();
  // Bounds the count by the bytes left before anything is stored: with 20 bytes left, at most 3
  // entries can follow. Dividing avoids the overflow that n * 6 could cause in 32 bits.
  if (!r.Ok() || n > r.Remaining() / kGoodsBytes) return false;
  for (std::uint32_t i = 0; i < n; ++i) {
    WireGoods entry;
    entry.kind = r.U8();
    entry.id = r.U8();
    entry.count = r.I32();
    goods.push_back(entry);
  }
  return r.Ok();
}

void WriteGoods(RequestWriter& w, const std::vector<WireGoods>& goods) {
  w.BE32(static_cast<std::uint32_t>(goods.size()));
  for (const WireGoods& entry : goods) w.U8(entry.kind).U8(entry.id).I32(entry.count);
}

}  // namespace

std::optional<SabotageRequest> ReadSabotage(const std::vector<std::uint8_t>& request) {
  CWireReader r(request.data(), request.size());
  if (r.U8() != NR_SABOTAGE) return std::nullopt;
  SabotageRequest out;
  out.saboteur = r.BE16();
  out.target = r.BE16();
  out.rating = r.I32();
  for (std::uint8_t& job : out.jobs) job = r.U8();
  if (!ReadGoods(r, out.goods) || !Complete(r)) return std::nullopt;
  return out;
}

std::optional<SabotageOutcome> ReadSabotageOutcome(const std::vector<std::uint8_t>& request) {
  CWireReader r(request.data(), request.size());
  if (r.U8() != NR_SABOTAGE_RESULT) return std::nullopt;
  SabotageOutcome out;
  // The target comes first here, whereas a sabotage request starts with the saboteur.
  out.target = r.BE16();
  out.saboteur = r.BE16();
  // The byte between the nations and the jobs is skipped whatever its value; the encoder writes 0
  // there.
  r.U8();
  for (std::uint8_t& job : out.jobs) job = r.U8();
  if (!ReadGoods(r, out.goods) || !Complete(r)) return std::nullopt;
  return out;
}

std::optional<OfferRequest> ReadOffer(const std::vector<std::uint8_t>& request) {
  CWireReader r(request.data(), request.size());
  OfferRequest out;
  out.code = r.U8();
  // Offers and answers share one layout, so the code is kept in the struct to tell them apart.
  if (out.code != NR_OFFER && out.code != NR_OFFER_REPLY) return std::nullopt;
  out.from = r.BE16();
  out.to = r.BE16();
  out.kind = r.U8();
  if (!ReadGoods(r, out.goods)) return std::nullopt;
  const std::uint32_t m = r.BE32();
  if (!r.Ok() || m > r.Remaining()) return std::nullopt;
  const std::uint8_t* text = r.Span(m);
  // A null span gives an empty message, since the length passed is then 0.
  out.message.assign(reinterpret_cast<const char*>(text), text ? m : 0);
  if (!Complete(r)) return std::nullopt;
  return out;
}

// Without goods this gives 17 bytes: code 1, nations 4, rating 4, jobs 4 and a goods count of 4.
std::vector<std::uint8_t> EncodeSabotage(const SabotageRequest& request) {
  RequestWriter w(NR_SABOTAGE);
  w.BE16(request.saboteur).BE16(request.target).I32(request.rating);
  for (std::uint8_t job : request.jobs) w.U8(job);
  WriteGoods(w, request.goods);
  return w.Written();
}

std::vector<std::uint8_t> EncodeSabotageOutcome(const SabotageOutcome& outcome) {
  RequestWriter w(NR_SABOTAGE_RESULT);
  w.BE16(outcome.target).BE16(outcome.saboteur).U8(0);
  for (std::uint8_t job : outcome.jobs) w.U8(job);
  WriteGoods(w, outcome.goods);
  return w.Written();
}

std::vector<std::uint8_t> EncodeOffer(const OfferRequest& offer) {
  // The code byte is the struct's own, so the caller decides between an offer and an answer.
  RequestWriter w(offer.code);
  w.BE16(offer.from).BE16(offer.to).U8(offer.kind);
  WriteGoods(w, offer.goods);
  w.BE32(static_cast<std::uint32_t>(offer.message.size()));
  // The text follows its four-byte length as raw bytes, without a terminator.
  w.Bytes(std::vector<std::uint8_t>(offer.message.begin(), offer.message.end()));
  return w.Written();
}

}  // namespace testworld
