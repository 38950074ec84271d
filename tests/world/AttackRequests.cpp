/*
 * Turns the bytes of attack orders and battle messages into structs and back. The readers take
 * what a nation's client sends, which has no name in it; the encoders write what the world sends
 * and end it with a name, so their output is not input for the readers. A reader gives nothing
 * when the code is wrong or the request does not pass Complete.
 */
#include "AttackRequests.h"

#include "ClientRequests.h"
#include "Protocol.h"
#include "RequestWriter.h"
#include "net/CWireReader.h"

namespace testworld {

bool CarriesCasualties(std::uint8_t flags) {
  // Being fought is not enough: kFought with kEnded still carries casualties, kFought with
  // kLeaderAbsent does not.
  return (flags & kFought) && !(flags & (kOwnerAbsent | kLeaderAbsent | kCellGone));
}

std::optional<AttackOrderRequest> ReadAttackOrder(const std::vector<std::uint8_t>& request) {
  CWireReader r(request.data(), request.size());
  if (r.U8() != NR_ATTACK_ORDER) return std::nullopt;
  AttackOrderRequest out;
  out.target = ReadAddr(r);
  out.flags = r.U8();
  out.opponent = r.BE16();
  out.cycles = r.I32();
  const int groups = r.U8();
  // The count comes from the request itself, so the loop also stops as soon as the reader has run
  // out of bytes.
  for (int i = 0; i < groups && r.Ok(); ++i) {
    AttackGroup group;
    group.source = ReadAddr(r);
    // The 16 bits are read as signed: 0xFFFF becomes -1, and the encoder's cast turns it back into
    // the same bits.
    group.lastCasualties = static_cast<std::int16_t>(r.BE16());
    const int n = r.BE16();
    const std::uint8_t* bytes = r.Span(static_cast<size_t>(n));
    // Must come before the copy, which would otherwise read from a null span. A group with no
    // strengths is valid, and then a null pointer does no harm.
    if (!r.Ok() || (n > 0 && !bytes)) return std::nullopt;
    group.strengths.assign(bytes, bytes + n);
    out.groups.push_back(std::move(group));
  }
  const int leaving = r.U8();
  for (int i = 0; i < leaving && r.Ok(); ++i) out.released.push_back(ReadAddr(r));
  if (!Complete(r)) return std::nullopt;
  return out;
}

std::optional<BattleRequest> ReadBattleMessage(const std::vector<std::uint8_t>& request) {
  CWireReader r(request.data(), request.size());
  if (r.U8() != NR_BATTLE) return std::nullopt;
  BattleRequest out;
  out.target = ReadAddr(r);
  out.flags = r.U8();
  out.opponent = r.BE16();
  out.defenderCasualties = static_cast<std::int16_t>(r.BE16());
  const int n = r.U8();
  for (int i = 0; i < n && r.Ok(); ++i) {
    BattleEntry entry;
    entry.source = ReadAddr(r);
    // Read for each entry whatever the flags say, whereas EncodeBattleMessage leaves the byte out
    // when CarriesCasualties is false.
    entry.casualties = r.U8();
    out.entries.push_back(entry);
  }
  if (!Complete(r)) return std::nullopt;
  return out;
}

std::vector<std::uint8_t> EncodeAttackOrder(const AttackOrderRequest& order) {
  RequestWriter w(NR_ATTACK_ORDER);
  w.Addr(order.target).U8(order.flags).BE16(order.opponent).I32(order.cycles);
  // The count has a single byte, so an order can hold at most 255 groups; the same goes for the
  // released cells below.
  w.U8(static_cast<unsigned>(order.groups.size()));
  for (const AttackGroup& group : order.groups) {
    w.Addr(group.source).BE16(static_cast<std::uint16_t>(group.lastCasualties));
    w.BE16(static_cast<unsigned>(group.strengths.size())).Bytes(group.strengths);
  }
  w.U8(static_cast<unsigned>(order.released.size()));
  for (const CellAddr& cell : order.released) w.Addr(cell);
  w.Text8(order.name);
  return w.Written();
}

std::vector<std::uint8_t> EncodeBattleMessage(const BattleRequest& battle) {
  RequestWriter w(NR_BATTLE);
  w.Addr(battle.target).U8(battle.flags).BE16(battle.opponent).BE16(static_cast<std::uint16_t>(battle.defenderCasualties));
  w.U8(static_cast<unsigned>(battle.entries.size()));
  // Decided once from the flags for the whole message: two entries take two casualty bytes or
  // none.
  const bool carried = CarriesCasualties(battle.flags);
  for (const BattleEntry& entry : battle.entries) {
    w.Addr(entry.source);
    if (carried) w.U8(entry.casualties);
  }
  w.Text8(battle.name);
  return w.Written();
}

// The caller passes the owner's name, as nothing here can look up a nation.
std::vector<std::uint8_t> EncodeClaimNotice(const CellAddr& cell, std::uint16_t owner, const std::string& name) {
  RequestWriter w(NR_CLAIM_NOTICE);
  w.Addr(cell).U8(0).BE16(owner).Text8(name);
  return w.Written();
}

}  // namespace testworld
