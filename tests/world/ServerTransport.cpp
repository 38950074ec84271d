/*
 * Turns datagrams into whole requests and payloads into numbered datagrams, with state per client
 * address. An incoming packet first has its acknowledgement applied, is then acknowledged itself
 * if critical, checked against the sequence window of its type, joined from its chunks if split,
 * and delivered. Outgoing critical packets wait in m_pending until every chunk is acknowledged or
 * the resends run out. The owner must call OnTimer regularly, for resends, keep-alives and
 * forgetting silent peers; TimeToNextEvent tells how long it may wait. No lock is taken here, so
 * calls must not overlap.
 */
#include "ServerTransport.h"

#include <algorithm>

namespace testworld {
namespace {

// Unfinished split requests held at once, of all clients together, and how long one may stay
// unfinished.
constexpr size_t kMaxReassemblies = 64;
constexpr std::uint32_t kReassemblyMaxAgeMs = 120000;

// One bit per chunk, the lowest for chunk 0: a count of 3 gives binary 111. A set bit means that
// the chunk is still missing.
std::uint16_t ChunkMask(int count) { return static_cast<std::uint16_t>((1u << count) - 1); }

}  // namespace

ServerTransport::ServerTransport(DatagramLink& link, const TransportOptions& options)
    : m_link(link), m_options(options) {}

void ServerTransport::Log(const std::string& line) {
  if (m_log) m_log(line);
}

ServerTransport::Peer& ServerTransport::PeerOf(const NetAddress& address) {
  auto it = m_peers.find(address);
  if (it != m_peers.end()) return it->second;
  Peer& peer = m_peers[address];
  // Numbering goes on from the highest numbers used for forgotten peers, so a client that comes
  // back does not take new packets for old ones.
  peer.lastSent = m_forgottenLastSent;
  // The first keep-alive goes out with the first answer.
  peer.nextKeepAlive = peer.lastHeard = plat::TickCount();
  return peer;
}

Trailer ServerTransport::BaseTrailer() const {
  Trailer t;
  t.port = m_options.ownPort;
  t.versionMajor = m_options.versionMajor;
  t.versionMinor = m_options.versionMinor;
  return t;
}

void ServerTransport::OnDatagram(const Datagram& datagram) {
  Trailer t;
  if (!ReadTrailer(datagram.bytes.data(), datagram.bytes.size(), &t)) {
    ++m_counters.invalid;
    return;
  }
  std::vector<std::uint8_t> payload(
      datagram.bytes.begin(), datagram.bytes.end() - static_cast<std::ptrdiff_t>(kTrailerBytes));
  Peer& peer = PeerOf(datagram.from);
  peer.lastHeard = plat::TickCount();
  // Runs for each packet with a readable trailer, as an acknowledgement can ride on a packet that
  // carries data. Those flagged as pure acknowledgements end right after it.
  ApplyAck(datagram.from, t);
  if (t.flags & kFlagAck) return;
  if (t.type == NR_PROBE) {
    AnswerProbe(datagram.from, t);
    return;
  }
  // Packets only a server sends, or the client's own wake-up: nothing to do.
  if (t.type == NR_KEEPALIVE || t.type == NR_SERVER_BUSY || t.type == NR_SELFWAKE ||
      t.type == NR_ACK)
    return;
  // Acknowledge before any duplicate check, so a lost acknowledgement is answered again.
  if (t.IsCritical()) SendAck(datagram.from, t);
  // The type indexes the per-type arrays from here on. A critical packet with a type beyond them
  // has been acknowledged but goes no further.
  if (t.type >= kTypeCount) return;
  // Done before the sequence check, so that a client that starts its numbering again is not
  // refused as a repeat of its earlier session.
  if (t.type == NR_CONNECT) ResetReceive(peer);
  if (t.ChunkCount() <= 1) {
    if (!ValidateSequence(peer, t.type, t.seq, t.IsCritical())) {
      ++m_counters.dropped;
      return;
    }
    Deliver(datagram.from, t, std::move(payload));
    return;
  }
  Reassemble(datagram.from, peer, t, std::move(payload));
}

void ServerTransport::ApplyAck(const NetAddress& from, const Trailer& t) {
  // Type 0 means that the trailer carries no acknowledgement.
  if (t.ackType == 0) return;
  auto it = std::find_if(m_pending.begin(), m_pending.end(), [&](const Pending& p) {
    return p.to == from && p.type == t.ackType && p.seq == t.ackSeq;
  });
  // The mask has 16 bits, so a larger chunk number has no bit to clear. A repeated acknowledgement
  // finds no entry, or clears a bit that is already clear.
  if (it == m_pending.end() || t.ackChunk >= 16) return;
  it->missing &= static_cast<std::uint16_t>(~(1u << t.ackChunk));
  if (it->missing == 0) m_pending.erase(it);
}

void ServerTransport::AnswerProbe(const NetAddress& from, const Trailer& probe) {
  if (!m_options.answerProbes) return;
  Trailer t = BaseTrailer();
  t.type = NR_ACK;
  t.ackType = NR_PROBE;
  t.ackSeq = probe.seq;
  // The answer to probe 10 ends up with flags 0xA0, the earlier ones with 0x80.
  t.flags = kFlagAck;
  // The answer to the last probe carries the probe flag: it ends the client's probing.
  if (probe.seq == kProbeCount) t.flags |= kFlagProbe;
  ++m_counters.probesAnswered;
  m_link.Send(from, MakeDatagram(nullptr, 0, t));
}

void ServerTransport::SendAck(const NetAddress& to, const Trailer& acked) {
  Trailer t = BaseTrailer();
  t.type = NR_ACK;
  t.ackType = acked.type;
  t.ackSeq = acked.seq;
  // A split packet is acknowledged chunk by chunk, which lets the sender repeat only those that
  // were lost.
  t.ackChunk = static_cast<std::uint8_t>(acked.ChunkIndex());
  t.flags = kFlagAck;
  ++m_counters.acksSent;
  m_link.Send(to, MakeDatagram(nullptr, 0, t));
}

// Tells whether a number is new for its type, and marks it as seen if so. Bit d of the window
// stands for number base + 1 + d, so it covers the 32 numbers after the base; anything at or below
// the base is refused. Non-critical packets must rise strictly, while critical ones may arrive out
// of order within the window.
bool ServerTransport::ValidateSequence(Peer& peer, std::uint8_t type, std::uint32_t seq,
                                       bool critical) {
  std::uint32_t& base = peer.receiveBase[type];
  std::uint32_t& bits = peer.receiveBits[type];
  if (!critical) {
    if (seq <= base) return false;
    // The window moves with the base, so that the marks of critical packets of the same type
    // keep meaning the numbers they were set for (a client mixes both kinds in one type).
    const std::uint32_t shift = seq - base;
    // Shifting a 32-bit value by 32 or more is undefined in C++, hence the separate case.
    bits = shift >= 32 ? 0 : bits >> shift;
    base = seq;
    return true;
  }
  // Computed in 64 bits with a sign, so that a number at or below the base turns out negative
  // instead of wrapping to a large one.
  std::int64_t d = static_cast<std::int64_t>(seq) - base - 1;
  if (d < 0) return false;
  if (d > 31) {
    // Moves the window just far enough for the new number to take the top bit. With base 0, number
    // 40 gives d = 39, so the base becomes 8 and bit 31 stands for 40. Numbers 1 to 8 are refused
    // from then on, seen or not.
    const std::int64_t shift = d - 31;
    base += static_cast<std::uint32_t>(shift);
    bits = shift >= 32 ? 0 : bits >> shift;
    d = 31;
  }
  const std::uint32_t bit = 1u << d;
  if (bits & bit) return false;
  bits |= bit;
  return true;
}

// Clears only the receiving side; the numbers this server sends to the peer go on rising.
void ServerTransport::ResetReceive(Peer& peer) {
  peer.receiveBase.fill(0);
  peer.receiveBits.fill(0);
  peer.reassembly.clear();
}

// Called before a new reassembly is added. One pass over all peers drops the expired ones and
// finds the oldest of the rest; if 64 or more remain, that one goes too, whichever client it
// belongs to.
void ServerTransport::MakeRoomForReassembly(plat::Tick now) {
  Peer* oldestPeer = nullptr;
  ReassemblyMap::iterator oldest;
  size_t count = 0;
  for (auto& [address, peer] : m_peers) {
    for (auto it = peer.reassembly.begin(); it != peer.reassembly.end();) {
      if (plat::TickElapsed(now, it->second.started) > kReassemblyMaxAgeMs) {
        ++m_counters.unfinished;
        it = peer.reassembly.erase(it);
        continue;
      }
      // Reached only by entries that have not expired, so `oldest` never points at one erased in
      // this pass.
      if (!oldestPeer || plat::TickDiff(it->second.started, oldest->second.started) < 0) {
        oldestPeer = &peer;
        oldest = it;
      }
      ++count;
      ++it;
    }
  }
  if (count < kMaxReassemblies) return;
  ++m_counters.unfinished;
  oldestPeer->reassembly.erase(oldest);
}

// Collects the chunks of one packet, in any order, under its type and sequence number, and
// delivers the joined payload once none is missing.
void ServerTransport::Reassemble(const NetAddress& from, Peer& peer, const Trailer& t,
                                 std::vector<std::uint8_t> chunk) {
  const int count = t.ChunkCount();
  const int index = t.ChunkIndex();
  const auto key = std::make_pair(t.type, t.seq);
  auto it = peer.reassembly.find(key);
  if (it == peer.reassembly.end()) {
    // The sequence is checked once, for whichever chunk arrives first. Later chunks find the entry
    // and skip the check, which would refuse them as repeats. Once the packet is complete the
    // entry is gone, and a late copy is refused here.
    if (t.lastSize == 0 || !ValidateSequence(peer, t.type, t.seq, t.IsCritical())) {
      ++m_counters.dropped;
      return;
    }
    const plat::Tick now = plat::TickCount();
    // Comes after the check, so a refused chunk cannot push out another client's unfinished
    // request.
    MakeRoomForReassembly(now);
    Reassembly fresh;
    fresh.chunkCount = count;
    fresh.missing = ChunkMask(count);
    // The field counts in steps of 32 bytes, so it gives an upper bound: 10 allows up to 320
    // bytes, and 125 or more the full 4000.
    fresh.lastCapacity = std::min<size_t>(kChunkBytes, 32u * t.lastSize);
    fresh.started = now;
    fresh.chunks.resize(static_cast<size_t>(count));
    it = peer.reassembly.emplace(key, std::move(fresh)).first;
  }
  Reassembly& r = it->second;
  const bool last = index == r.chunkCount - 1;
  // Every chunk but the last must be exactly full, and the chunk count must match that of the
  // first arrival. A chunk that does not fit is dropped, and the entry goes on waiting.
  const bool fits = index < r.chunkCount && count == r.chunkCount && !chunk.empty() &&
                    (last ? chunk.size() <= r.lastCapacity : chunk.size() == kChunkBytes);
  if (!fits) {
    ++m_counters.dropped;
    return;
  }
  const std::uint16_t bit = static_cast<std::uint16_t>(1u << index);
  if ((r.missing & bit) == 0) {
    ++m_counters.dropped;
    return;
  }
  r.chunks[static_cast<size_t>(index)] = std::move(chunk);
  r.missing &= static_cast<std::uint16_t>(~bit);
  if (r.missing != 0) return;
  std::vector<std::uint8_t> whole;
  // The chunks before the last are all full, so this is the exact total.
  whole.reserve(kChunkBytes * static_cast<size_t>(r.chunkCount - 1) + r.chunks.back().size());
  for (const std::vector<std::uint8_t>& part : r.chunks) {
    whole.insert(whole.end(), part.begin(), part.end());
  }
  // Ends the life of `r` and `it`; only the joined copy is used after this.
  peer.reassembly.erase(it);
  Deliver(from, t, std::move(whole));
}

void ServerTransport::Deliver(const NetAddress& from, const Trailer& t,
                              std::vector<std::uint8_t> payload) {
  // The timeout is four bytes, high byte first: 00 00 75 30 gives 30000. It is stored even when no
  // handler is set, and the request is still delivered.
  if (t.type == NR_TIMEOUT && payload.size() >= 4) {
    m_peers[from].clientTimeout = (std::uint32_t{payload[0]} << 24) |
                                  (std::uint32_t{payload[1]} << 16) |
                                  (std::uint32_t{payload[2]} << 8) | payload[3];
  }
  if (!m_deliver) return;
  RecordedRequest request;
  request.code = t.type;
  request.seq = t.seq;
  request.critical = t.IsCritical();
  request.bytes = std::move(payload);
  request.time = plat::TickCount();
  request.from = from;
  m_deliver(std::move(request));
}

bool ServerTransport::Send(const NetAddress& to, const std::vector<std::uint8_t>& payload,
                           bool critical) {
  // The first byte serves as the packet type, so an empty payload has none to give.
  if (payload.empty()) return false;
  return SendPacket(to, payload[0], payload, critical);
}

// Numbers the payload, cuts it into chunks and sends them all at once. False means that it was
// refused or that a send failed; a critical packet whose send failed is queued all the same, and
// its resends may still get through.
bool ServerTransport::SendPacket(const NetAddress& to, std::uint8_t type,
                                 const std::vector<std::uint8_t>& payload, bool critical) {
  if (type >= kTypeCount || payload.size() > kMaxPayload) return false;
  Peer& peer = PeerOf(to);
  Trailer t = BaseTrailer();
  t.type = type;
  // Counted per peer and type, with one number shared by all chunks of the packet.
  t.seq = ++peer.lastSent[type];
  t.flags = critical ? kFlagCritical : 0;
  // Rounds up: 9000 bytes make chunks of 4000, 4000 and 1000. An empty payload still makes one
  // datagram, as keep-alives need.
  const int count = payload.size() <= kChunkBytes
                        ? 1
                        : static_cast<int>((payload.size() + kChunkBytes - 1) / kChunkBytes);
  Pending pending;
  for (int i = 0; i < count; ++i) {
    const size_t start = kChunkBytes * i;
    const size_t length = std::min(kChunkBytes, payload.size() - start);
    if (count > 1) {
      // Index in the low four bits, count in the high four: three chunks get 0x30, 0x31 and 0x32.
      // The payload limit keeps the count at 15 or less, so it fits.
      t.split = static_cast<std::uint8_t>(i | (count << 4));
      t.lastSize = LastChunkSizeField(payload.size());
    }
    pending.chunks.push_back(MakeDatagram(payload.data() + start, length, t));
  }
  bool sent = true;
  for (const std::vector<std::uint8_t>& chunk : pending.chunks)
    sent = m_link.Send(to, chunk) && sent;
  if (type == NR_KEEPALIVE) ++m_counters.keepAlivesSent;
  if (!critical) return sent;
  pending.to = to;
  pending.type = type;
  pending.seq = t.seq;
  pending.missing = ChunkMask(count);
  pending.due = plat::TickCount() + m_options.resendTimeoutMs;
  m_pending.push_back(std::move(pending));
  return sent;
}

void ServerTransport::OnTimer() {
  const plat::Tick now = plat::TickCount();
  for (auto it = m_pending.begin(); it != m_pending.end();) {
    if (!plat::TickReached(now, it->due)) {
      ++it;
      continue;
    }
    // Checked when the packet falls due again, so a packet is sent 11 times in all and gets a full
    // wait after the last one before it is given up.
    if (it->resends >= kMaxResends) {
      ++m_counters.givenUp;
      Log("No acknowledgement from " + FormatAddress(it->to) + " for type " +
          std::to_string(it->type) + ", seq " + std::to_string(it->seq) + ": given up");
      it = m_pending.erase(it);
      continue;
    }
    for (size_t i = 0; i < it->chunks.size(); ++i) {
      // Only the chunks not yet acknowledged are repeated, as the very bytes first sent, so the
      // sequence number stays the same.
      if (it->missing & (1u << i)) m_link.Send(it->to, it->chunks[i]);
    }
    ++it->resends;
    ++m_counters.resends;
    it->due = now + m_options.resendTimeoutMs;
    ++it;
  }
  // Before the keep-alives, so that a peer forgotten in this round gets none.
  ForgetSilentPeers(now);
  if (m_options.keepAlivePeriodMs == 0) return;
  for (auto& [address, peer] : m_peers) {
    if (!plat::TickReached(now, peer.nextKeepAlive)) continue;
    peer.nextKeepAlive = now + m_options.keepAlivePeriodMs;
    // The peer is already in m_peers, so SendPacket finds it and adds nothing to the map being
    // walked.
    SendPacket(address, NR_KEEPALIVE, {}, false);
  }
}

void ServerTransport::ForgetSilentPeers(plat::Tick now) {
  if (m_options.peerTimeoutMs == 0) return;
  for (auto it = m_peers.begin(); it != m_peers.end();) {
    // Any packet with a readable trailer counts as a sign of life, acknowledgements and probes
    // included.
    if (plat::TickElapsed(now, it->second.lastHeard) <= m_options.peerTimeoutMs) {
      ++it;
      continue;
    }
    for (int type = 0; type < kTypeCount; ++type) {
      // One maximum per type for all forgotten peers replaces a record per address: if two had
      // reached 12 and 30, the next new peer starts with 31.
      m_forgottenLastSent[type] = std::max(m_forgottenLastSent[type], it->second.lastSent[type]);
    }
    ++m_counters.forgotten;
    Log("Forgot " + FormatAddress(it->first) + ": nothing heard for " +
        std::to_string(m_options.peerTimeoutMs / 1000) + " s");
    it = m_peers.erase(it);
  }
}

// The wait until the earliest resend or keep-alive, at most `cap`. The silence limit of peers is
// left out, so forgetting takes place at whichever OnTimer call comes next.
std::uint32_t ServerTransport::TimeToNextEvent(std::uint32_t cap) const {
  const plat::Tick now = plat::TickCount();
  std::int64_t wait = cap;
  for (const Pending& p : m_pending)
    wait = std::min<std::int64_t>(wait, plat::TickDiff(p.due, now));
  if (m_options.keepAlivePeriodMs != 0) {
    for (const auto& [address, peer] : m_peers) {
      wait = std::min<std::int64_t>(wait, plat::TickDiff(peer.nextKeepAlive, now));
    }
  }
  // Overdue times give negative differences: one due 40 ms ago makes the wait 0, not a huge
  // unsigned number.
  return static_cast<std::uint32_t>(std::max<std::int64_t>(0, wait));
}

int ServerTransport::UnfinishedCount() const {
  size_t count = 0;
  for (const auto& [address, peer] : m_peers) count += peer.reassembly.size();
  return static_cast<int>(count);
}

size_t ServerTransport::UnfinishedBytes() const {
  size_t bytes = 0;
  for (const auto& [address, peer] : m_peers) {
    for (const auto& [key, r] : peer.reassembly) {
      // Chunks that have not arrived are empty vectors and add nothing, so this counts the bytes
      // actually held.
      for (const std::vector<std::uint8_t>& part : r.chunks) bytes += part.size();
    }
  }
  return bytes;
}

std::vector<NetAddress> ServerTransport::Peers() const {
  std::vector<NetAddress> peers;
  for (const auto& [address, peer] : m_peers) peers.push_back(address);
  return peers;
}

std::uint32_t ServerTransport::ClientTimeout(const NetAddress& peer) const {
  auto it = m_peers.find(peer);
  // An address without an entry answers 0, and so does one that has been forgotten since.
  return it == m_peers.end() ? 0 : it->second.clientTimeout;
}

}  // namespace testworld
