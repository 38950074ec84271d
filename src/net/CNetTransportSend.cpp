// Sending: requests, splitting, the transport's own packets and resends.
#include <cstring>
#include <new>

#include "net/CNetTransport.h"
#include "net/WireCodec.h"
#include "platform/sock/SocketError.h"
#include "runtime/LogWriter.h"

namespace {

// Returns null when either allocation fails, and a packet that already owns its buffer is then
// freed with it. Callers write the trailer right behind the payload, so the buffer must have room
// for kTrailerSize bytes beyond length.
IOQEntryPtr MakePacket(int code, const unsigned char* payload, int length) {
  IOQEntryPtr packet(new (std::nothrow) IOQEntry);
  if (!packet) return nullptr;
  packet->data = AllocMessageBuffer(length);
  if (!packet->data) return nullptr;
  if (length > 0) std::memcpy(packet->data, payload, static_cast<size_t>(length));
  packet->length = length;
  packet->code = static_cast<unsigned char>(code);
  return packet;
}

}  // namespace

// Each type has its own numbering. Senders call this with m_pendingLock held, so the lock order is
// m_pendingLock first, then m_lock.
std::uint32_t CNetTransport::NextSeq(int type) {
  CLockScope scope(m_lock);
  return ++m_lastSent[type];
}

void CNetTransport::WriteTrailer(unsigned char* trailer, int type, int ackType, std::uint32_t seq,
                                 std::uint32_t ackSeq, int flags, int ackChunk) {
  PutBE32At(seq, trailer, TR_SEQ);
  PutBE32At(ackSeq, trailer, TR_ACK_SEQ);
  trailer[TR_TYPE] = static_cast<unsigned char>(type);
  trailer[TR_ACK_TYPE] = static_cast<unsigned char>(ackType);
  trailer[TR_FLAGS] = static_cast<unsigned char>(flags);
  trailer[TR_ACK_CHUNK] = static_cast<unsigned char>(ackChunk);
  PutBE16At(m_localPort, trailer, TR_PORT);
  trailer[TR_VERSION_MAJOR] = kOwnVersionMajor;
  trailer[TR_VERSION_MINOR] = kOwnVersionMinor;
  trailer[TR_SPLIT] = kUnsplit;
  trailer[TR_LAST_SIZE] = 0;
  trailer[TR_LENGTH] = static_cast<unsigned char>(kTrailerSize);
  std::memcpy(trailer + TR_MAGIC, "NMPH", 4);
}

void CNetTransport::BuildTrailer(unsigned char* trailer, const IOQEntry* entry,
                                 std::uint32_t seq) {
  WriteTrailer(trailer, entry->code, 0, seq, 0, entry->critical ? kFlagCritical : 0, 0);
}

// Overwrites the unsplit marking of a copied trailer. The low four bits carry the index and the
// high four the count: chunk 2 of 3 gives 2 | 3 << 4 = 0x32. Neither may exceed 15.
void CNetTransport::SetChunkFields(unsigned char* trailer, int index, int count, int lastSize) {
  trailer[TR_SPLIT] = static_cast<unsigned char>(index | (count << 4));
  trailer[TR_LAST_SIZE] = static_cast<unsigned char>(lastSize);
}

// The trailer must already stand behind the payload, since payload and trailer leave in one
// datagram. A larger packet goes out as chunks, and the full mask selects each of them.
int CNetTransport::SendPacket(const IOQEntry* packet) {
  const plat::SockAddr server{m_serverIp, m_serverPort};
  if (packet->length + static_cast<int>(kTrailerSize) <= kMaxUnsplitPacket) {
    if (!m_datagram) return 0;
    return m_datagram->SendTo(server, packet->data, packet->length + static_cast<int>(kTrailerSize));
  }
  return SendChunks(packet, 0xFFFF, false) > 0;
}

// Bit i of mask selects chunk i. The result is the packet's chunk count, not the number sent, and
// 0 once a send fails, though earlier chunks may have left by then.
int CNetTransport::SendChunks(const IOQEntry* packet, std::uint16_t mask, bool resend) {
  if (!m_datagram) return 0;
  const plat::SockAddr server{m_serverIp, m_serverPort};
  const int count = ChunkCountFor(packet->length);
  const int lastSize = LastChunkSizeField(packet->length);
  const unsigned char* trailer = packet->data + packet->length;
  unsigned char chunk[kMaxUnsplitPacket];
  for (int i = 0; i < count; ++i) {
    if (!(mask & (1u << i))) continue;
    const int offset = i * kChunkSize;
    const int size = packet->length - offset < kChunkSize ? packet->length - offset : kChunkSize;
    std::memcpy(chunk, packet->data + offset, static_cast<size_t>(size));
    // Every chunk carries the packet's own trailer, and so the same sequence number, by which the
    // receiver gathers them. Only the copy is patched; the packet stays intact for a resend.
    std::memcpy(chunk + size, trailer, kTrailerSize);
    SetChunkFields(chunk + size, i, count, lastSize);
    const int datagram = size + static_cast<int>(kTrailerSize);
    if (resend) {
      WriteLog("ReSend split packet %d, cbBuf = %d", i, datagram);
    } else {
      WriteLog("Send split packet %d size = %d", i, datagram);
    }
    if (!m_datagram->SendTo(server, chunk, datagram)) return 0;
  }
  return count;
}

// Takes over the packet until it is acknowledged or given up. The caller holds m_pendingLock,
// which also keeps the generation in step with the number just drawn.
void CNetTransport::SchedulePending(IOQEntryPtr packet, std::uint32_t seq, int chunkCount,
                                    std::int32_t dueInMs) {
  auto record = std::make_unique<CritData>();
  record->type = packet->code;
  record->seq = seq;
  record->generation = m_generation;
  record->chunkCount = chunkCount;
  // One bit for each chunk still unacknowledged: three chunks give (1 << 3) - 1 = 7.
  record->mask = static_cast<std::uint16_t>((1u << chunkCount) - 1);
  record->packet = std::move(packet);
  record->due = plat::TickCount() + static_cast<plat::Tick>(dueInMs > 0 ? dueInMs : 0);
  m_timer.Schedule(std::move(record));
}

int CNetTransport::SendEntry(IOQEntryPtr owned) {
  int sent = 0;
  if (!Transmit(std::move(owned), sent)) ShowSocketError(0);
  return sent;
}

// False means a failed send and nothing else. A request dropped because the version is unknown or
// out of date, or because it is not sendable, returns true with result 0. The entry is consumed in
// every case.
bool CNetTransport::Transmit(IOQEntryPtr owned, int& result) {
  result = 0;
  IOQEntry* entry = owned.get();
  if (!m_versionKnown || m_versionState == VS_OUT_OF_DATE) return true;
  if (entry->code >= kTypeCount || entry->length < 0 || entry->length > kMaxPayload) {
    WriteLog("Dropping request %d of %d bytes: not sendable", entry->code, entry->length);
    return true;
  }
  bool sent;
  {
    // Held from numbering to scheduling. ProcessAck takes the same lock, so a fast acknowledgement
    // waits until the pending record exists instead of finding nothing to clear.
    CLockScope pending(m_pendingLock);
    const std::uint32_t seq = NextSeq(entry->code);
    BuildTrailer(entry->data + entry->length, entry, seq);
    const int chunkCount = entry->length > kChunkSize ? ChunkCountFor(entry->length) : 1;
    if (chunkCount > 1) {
      WriteLog("split: send cbdatazSize = %d, cSubpacket = %d, cChunks = %d", entry->length,
               chunkCount, LastChunkSizeField(entry->length));
    }
    sent = SendPacket(entry) != 0;
    // A critical request whose first send fails is not scheduled, so it is not resent. The move
    // gives the entry away, so entry must not be used after it.
    if (sent && entry->critical) SchedulePending(std::move(owned), seq, chunkCount, m_resendTimeout);
  }
  result = sent ? 1 : 0;
  return sent;
}

// Sends until the queue is empty or a send fails. The failed entry is already off the queue and is
// lost; those behind it stay queued. Error is set only when the result is false, and reporting it
// is left to the caller.
bool CNetTransport::SendQueuedQuietly(int& error) {
  while (IOQEntryPtr entry = m_outbound ? m_outbound->Take() : nullptr) {
    int sent = 0;
    if (Transmit(std::move(entry), sent)) continue;
    error = plat::LastSocketError();
    return false;
  }
  return true;
}

// The repeats share one sequence number, so the receiver can tell them from new packets. A
// negative firstDueMs means the current resend timeout; it matters only for critical packets.
int CNetTransport::SendOwnPacket(int type, int flags, const unsigned char* payload, int length,
                                 int repeat, std::int32_t firstDueMs) {
  IOQEntryPtr packet = MakePacket(type, payload, length);
  if (!packet) return 0;
  bool sent = true;
  {
    CLockScope pending(m_pendingLock);
    const std::uint32_t seq = NextSeq(type);
    WriteTrailer(packet->data + length, type, 0, seq, 0, flags, 0);
    // The time is noted before the send, so that even an immediate answer finds it. Numbers past
    // kProbeCount have no slot and are not timed.
    if (type == NR_PROBE && seq <= kProbeCount) {
      CLockScope scope(m_lock);
      m_probeSent[seq] = plat::TickCount();
    }
    for (int i = 0; i < repeat && sent; ++i) sent = SendPacket(packet.get()) != 0;
    if (sent && (flags & kFlagCritical)) {
      SchedulePending(std::move(packet), seq, 1, firstDueMs < 0 ? m_resendTimeout.load() : firstDueMs);
    }
  }
  if (!sent) {
    ShowSocketError(0);
    return 0;
  }
  return 1;
}

// A bare trailer with sequence 0: it draws no number and is never scheduled. If it is lost, the
// sender's repeat of the packet brings another one.
int CNetTransport::SendAck(int type, std::uint32_t seq, int chunk) {
  unsigned char packet[kTrailerSize];
  WriteTrailer(packet, NR_ACK, type, 0, seq, kFlagAck, chunk);
  if (!m_datagram || !m_datagram->SendTo(plat::SockAddr{m_serverIp, m_serverPort}, packet,
                                         static_cast<int>(kTrailerSize))) {
    ShowSocketError(0);
    return 0;
  }
  return 1;
}

int CNetTransport::SendProbe() {
  for (int i = 1; i <= kProbeCount; ++i) {
    // Only the last probe is critical. Its answer ends the probing, so it alone has to be resent
    // until it arrives.
    const int flags = i == kProbeCount ? kFlagProbe | kFlagCritical : kFlagProbe;
    if (!SendOwnPacket(NR_PROBE, flags, nullptr, 0, 1, kProbeFirstResendMs)) return 0;
  }
  return 1;
}

int CNetTransport::SendTimeout() {
  unsigned char payload[4];
  PutBE32At(static_cast<std::uint32_t>(m_resendTimeout.load()), payload, 0);
  // The -1 makes this packet wait by the same timeout it announces.
  return SendOwnPacket(NR_TIMEOUT, kFlagCritical, payload, 4, 1, -1);
}

int CNetTransport::SendLogoff() {
  // Five copies make up for the missing resend, as this packet is not critical.
  if (!SendOwnPacket(NR_LOGOFF, 0, nullptr, 0, 5, -1)) return 0;
  WriteLog("Send out NR_LOGOFF");
  m_keepAliveSeen = false;
  return 1;
}

// Owns the record: unless it is scheduled again, the packet is freed on return. That includes a
// failed resend, which ends the retries.
void CNetTransport::OnResendTimer(std::unique_ptr<CritData> record) {
  if (m_stopping || !record->packet) return;
  bool sent = true;
  bool givenUp = false;
  {
    CLockScope pending(m_pendingLock);
    // A reset since it was numbered: the server has forgotten that number.
    if (record->generation != m_generation) return;
    WriteLog("No Ack for CritData, Type: %d, Seq: %d", record->type, static_cast<int>(record->seq));
    // Only successful resends are counted, so the record is given up when it falls due after
    // kMaxResends of them.
    if (record->resendCount >= kMaxResends) {
      givenUp = GiveUp(*record);
    } else {
      sent = Resend(*record);
      if (sent) {
        ++record->resendCount;
        const std::int32_t timeout = m_resendTimeout;
        record->due = plat::TickCount() + static_cast<plat::Tick>(timeout > 0 ? timeout : 0);
        m_timer.Schedule(std::move(record));
      }
    }
  }
  if (!sent) ShowSocketError(0);
  // Told at once, with no lock held: whoever waits for the request's answer stops waiting.
  if (givenUp && m_transportListener) m_transportListener->OnRequestGivenUp(record->packet->data, record->packet->length);
}

// True tells the caller to inform the listener, which happens only for codes above 10. Other codes
// except NR_PROBE are dropped without marking the connection lost.
bool CNetTransport::GiveUp(const CritData& record) {
  WriteLog("Gave up CritData, Type: %d, Seq: %d", record.type, static_cast<int>(record.seq));
  const int code = record.packet->code;
  if (code != NR_PROBE && code <= 10) return false;
  SetLost(false);
  ++m_givenUp;
  return code > 10;
}

bool CNetTransport::Resend(const CritData& record) {
  const IOQEntry* packet = record.packet.get();
  if (record.chunkCount > 1) {
    WriteLog("SPLIT: RESEND cbDataSize = %d, cChunks = %d, cPackets = %d", packet->length,
             LastChunkSizeField(packet->length), record.chunkCount);
    // Only the chunks still set in the mask go out: of three chunks, mask 5 resends 0 and 2.
    return SendChunks(packet, record.mask, true) != 0;
  }
  WriteLog("ReSend type = %d, Seq = %ld", packet->code, static_cast<long>(record.seq));
  return SendPacket(packet) != 0;
}

void CNetTransport::SetLost(bool log) {
  m_lostAt = plat::TickCount();
  // The exchange lets only the change from not lost to lost be logged, while m_lostAt moves on
  // with each call.
  if (!m_lost.exchange(1) && log) WriteLog("Lost or unable to establish server connection");
}
