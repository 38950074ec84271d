// Receiving: trailers, sequence windows, acknowledgements, reassembly and delivery.
#include <cstring>
#include <new>

#include "net/CNetTransport.h"
#include "net/WireCodec.h"
#include "runtime/LogWriter.h"

int CNetTransport::ExtractHeader(const unsigned char* data, int* length, PacketHeader* header) {
  const int n = *length;
  if (n < 8 || std::memcmp(data + n - 4, "NMPH", 4) != 0) return 0;
  const int trailerLength = data[n - 5];
  if (trailerLength != static_cast<int>(kTrailerSize) || trailerLength > n) return 0;
  const unsigned char* trailer = data + n - kTrailerSize;
  header->seq = GetBE32At(trailer, TR_SEQ);
  header->ackSeq = GetBE32At(trailer, TR_ACK_SEQ);
  header->type = trailer[TR_TYPE];
  header->ackType = trailer[TR_ACK_TYPE];
  header->flags = trailer[TR_FLAGS];
  header->ackChunk = trailer[TR_ACK_CHUNK];
  header->port = GetBE16At(trailer, TR_PORT);
  header->versionMajor = trailer[TR_VERSION_MAJOR];
  header->versionMinor = trailer[TR_VERSION_MINOR];
  header->split = trailer[TR_SPLIT];
  header->lastSize = trailer[TR_LAST_SIZE];
  *length = n - static_cast<int>(kTrailerSize);
  return 1;
}

void CNetTransport::NoteVersion(const PacketHeader& header) {
  CLockScope scope(m_lock);
  if (m_versionKnown) return;
  if (header.versionMajor > 15) {
    m_versionState = VS_OUT_OF_DATE;
  } else if (header.versionMajor == 15 && header.versionMinor != 0) {
    m_versionState = VS_NOT_LATEST;
  } else {
    m_versionState = VS_CURRENT;
  }
  m_versionKnown = 1;
}

int CNetTransport::ValidateSequence(int type, std::uint32_t seq, int critical) {
  return CheckSequence(type, seq, critical) == SEQ_NEW ? 1 : 0;
}

CNetTransport::SequenceVerdict CNetTransport::CheckSequence(int type, std::uint32_t seq, int critical) {
  if (type < 0 || type >= kTypeCount) return SEQ_STALE;
  if (type == NR_KEEPALIVE) {
    m_lastKeepAlive = plat::TickCount();
    m_keepAliveSeen = true;
    return SEQ_STALE;  // nothing to deliver
  }
  CLockScope scope(m_lock);
  if (!critical) {
    if (seq <= m_receiveBase[type]) return SEQ_STALE;
    // The marks move with the base, so they keep meaning the numbers they were set for: one
    // type may carry critical and unreliable packets in turn.
    const std::uint32_t shift = seq - m_receiveBase[type];
    m_receiveWindow[type] = shift >= 32 ? 0 : m_receiveWindow[type] >> shift;
    m_receiveBase[type] = seq;
    return SEQ_NEW;
  }
  std::int32_t d = static_cast<std::int32_t>(seq - m_receiveBase[type] - 1);
  if (d < 0) {
    ++m_staleCritical;
    WriteLog("Critical packet older than the receive window dropped, Type: %d, Seq: %u", type,
             seq);
    return SEQ_STALE;
  }
  if (d > 31) {
    const std::uint32_t shift = static_cast<std::uint32_t>(d - 31);
    m_receiveBase[type] += shift;
    m_receiveWindow[type] = shift >= 32 ? 0 : m_receiveWindow[type] >> shift;
    d = 31;
  }
  const std::uint32_t bit = 1u << d;
  if (m_receiveWindow[type] & bit) return SEQ_DUPLICATE;
  m_receiveWindow[type] |= bit;
  return SEQ_NEW;
}

void CNetTransport::NoteKeepAlive(std::uint32_t seq) {
  ValidateSequence(NR_KEEPALIVE, seq, 0);
  bool restarted = false;
  {
    CLockScope scope(m_lock);
    // Keep-alives are numbered from 1 by a server from its start: a lower number than the last
    // is a server that started again. Its requests are numbered from 1 again as well, so the
    // receive windows start again with them.
    restarted = m_lastKeepAliveSeq != 0 && seq < m_lastKeepAliveSeq;
    m_lastKeepAliveSeq = seq;
    if (restarted) {
      ClearPacketBufs();
      m_receiveBase.fill(0);
      m_receiveWindow.fill(0);
    }
  }
  if (!restarted) return;
  WriteLog("The server's numbering began again: it was restarted");
  if (m_transportListener) m_transportListener->OnServerRestarted();
}

int CNetTransport::ProcessAck(const PacketHeader& header) {
  if (header.ackType == NR_ACK) return 0;
  if (header.ackType == NR_PROBE) {
    if (header.ackSeq < 1 || header.ackSeq > static_cast<std::uint32_t>(kProbeCount)) return 0;
    {
      CLockScope scope(m_lock);
      // An answer to a probe never sent has no round trip to measure, and a duplicated answer
      // measures its probe once.
      auto& sent = m_probeSent[header.ackSeq];
      if (!m_probingEnded && sent) {
        m_resendTimeout += plat::TickDiff(plat::TickCount(), *sent);
        ++m_probeAnswers;
        sent.reset();
      }
    }
    if (header.ackSeq != static_cast<std::uint32_t>(kProbeCount)) return 0;
  }
  CLockScope pending(m_pendingLock);
  return m_timer.Acknowledge(header.ackType, header.ackSeq, header.ackChunk);
}

void CNetTransport::EndProbing() {
  bool first = false;
  {
    CLockScope scope(m_lock);
    if (!m_probingEnded) {
      m_probingEnded = true;
      first = true;
      const std::int32_t sum = m_resendTimeout;
      m_resendTimeout = m_probeAnswers > 0 ? sum / m_probeAnswers + kTimeoutMarginMs
                                           : kTimeoutMarginMs;
    }
  }
  // NR_TIMEOUT is on its way before anyone sees the transport connected, so the server knows
  // the resend timeout before the first request that follows the connection.
  if (first) SendTimeout();
  CLockScope scope(m_lock);
  m_connected = 1;
}

void CNetTransport::Deliver(MessageBufferPtr buffer, int length) {
  // An empty request has no code for the dispatcher to read.
  if (length <= 0 || !m_inbound) return;
  IOQEntryPtr entry(new (std::nothrow) IOQEntry);
  if (!entry) {
    WriteLog("exit_code: 10 ProcessDataStream(new IOQEntry/Push failed)");
    return;
  }
  entry->data = buffer.release();
  entry->length = length;
  m_inbound->Put(std::move(entry));
  if (m_processorWake) m_processorWake->Notify();
}

int CNetTransport::ProcessDataStream(CNetSocket* socket) {
  if (!socket->Receive()) {
    if (!socket->IsClosed()) ShowSocketError(0);
    if (socket->IsStream()) socket->Close();
    return 0;
  }
  MessageBufferPtr buffer = socket->TakeBuffer();
  if (!buffer) return 1;
  // Only the game server speaks to the client: its address, and for datagrams its port too.
  const plat::SockAddr peer = socket->Peer();
  if (peer.ip != m_serverIp || (!socket->IsStream() && peer.port != m_serverPort)) return 1;

  int length = socket->ReadLength();
  PacketHeader header;
  if (!ExtractHeader(buffer.get(), &length, &header)) {
    WriteLog("exit_code: 2 ProcessDataStream(ExtractHeader failed)");
    return 1;
  }
  // The trailer is no part of the request: a handler that reads into it is caught.
  SealReceivedBuffer(buffer.get(), length);
  NoteVersion(header);
  ProcessAck(header);

  if (header.type == NR_SELFWAKE) return 1;
  if (header.ackType == NR_CONNECT) {
    // The server answered: it is there, whatever a long silence before made of it.
    m_lastKeepAlive = plat::TickCount();
    m_lost = 0;
    m_connected = 1;
    return 1;
  }
  if (header.type == NR_SERVER_BUSY) {
    m_serverBusy = 1;
    return 1;
  }
  if ((header.flags & kFlagProbe) && header.ackSeq == static_cast<std::uint32_t>(kProbeCount)) {
    EndProbing();
    return 1;
  }
  if (m_versionState == VS_OUT_OF_DATE) return 1;
  if (header.flags & kFlagAck) return 1;
  if (header.type == NR_KEEPALIVE) {
    NoteKeepAlive(header.seq);
    return 1;
  }
  if (header.type >= kTypeCount) return 1;

  if (header.ChunkCount() <= 1) {
    const SequenceVerdict verdict = CheckSequence(header.type, header.seq, header.Critical());
    // A duplicate is acknowledged again, as its acknowledgement may have been lost; a packet
    // older than the window is not, since it is not used: the server must not count it as
    // delivered.
    if (header.Critical() && verdict != SEQ_STALE) SendAck(header.type, header.seq, header.ChunkIndex());
    if (verdict == SEQ_NEW) Deliver(std::move(buffer), length);
    return 1;
  }
  ProcessChunk(header, buffer.get(), length);
  return 1;
}

PacketBuf* CNetTransport::FindPacketBuf(int type, std::uint32_t seq) {
  for (const auto& record : m_packetBufs[HashPacketKey(type, seq)]) {
    if (record->type == type && record->seq == seq) return record.get();
  }
  return nullptr;
}

void CNetTransport::RemovePacketBuf(PacketBuf* record, bool deliver, MessageBufferPtr* buffer,
                                    int* length) {
  auto& bucket = m_packetBufs[HashPacketKey(record->type, record->seq)];
  for (auto it = bucket.begin(); it != bucket.end(); ++it) {
    if (it->get() != record) continue;
    if (deliver) {
      *buffer = std::move(record->buffer);
      *length = record->received;
    }
    bucket.erase(it);
    --m_packetBufCount;
    return;
  }
}

void CNetTransport::DropOldPacketBufs() {
  const plat::Tick now = plat::TickCount();
  PacketBuf* oldest = nullptr;
  for (auto& bucket : m_packetBufs) {
    for (auto it = bucket.begin(); it != bucket.end();) {
      PacketBuf* record = it->get();
      if (plat::TickElapsed(now, record->created) > kPacketBufMaxAgeMs) {
        WriteLog("Dropped incomplete split packet, Type: %d, Seq: %u", record->type, record->seq);
        it = bucket.erase(it);
        --m_packetBufCount;
        continue;
      }
      if (!oldest || plat::TickDiff(record->created, oldest->created) < 0) oldest = record;
      ++it;
    }
  }
  if (m_packetBufCount >= kMaxPacketBufs && oldest) {
    WriteLog("Dropped incomplete split packet, Type: %d, Seq: %u", oldest->type, oldest->seq);
    RemovePacketBuf(oldest, false, nullptr, nullptr);
  }
}

PacketBuf* CNetTransport::AddPacketBuf(const PacketHeader& header) {
  DropOldPacketBufs();
  const int count = header.ChunkCount();
  auto record = std::unique_ptr<PacketBuf>(new (std::nothrow) PacketBuf);
  if (!record) {
    WriteLog("exit_code: pPacketBuf (new failed)");
    return nullptr;
  }
  record->size = kChunkSize * (count - 1) + 32 * header.lastSize;
  record->buffer.reset(AllocMessageBuffer(record->size));
  if (!record->buffer) {
    WriteLog("exit_code: AllocQueueBuf failed in AllocDataBuf()");
    return nullptr;
  }
  record->type = header.type;
  record->seq = header.seq;
  record->chunkCount = static_cast<unsigned char>(count);
  record->mask = static_cast<std::uint16_t>((1u << count) - 1);
  record->created = plat::TickCount();
  WriteLog("split:AllocPacketBuf() cChunks = %d, cpackets = %d", header.lastSize, count);
  WriteLog("split:AllocPacketBuf() cbBuf = %d, flag = %x", record->size, record->mask);
  PacketBuf* added = record.get();
  m_packetBufs[HashPacketKey(header.type, header.seq)].push_back(std::move(record));
  ++m_packetBufCount;
  return added;
}

void CNetTransport::ProcessChunk(const PacketHeader& header, const unsigned char* payload,
                                 int length) {
  MessageBufferPtr complete;
  int completeLength = 0;
  // Acknowledged only when the chunk was taken, now or before.
  bool taken = false;
  {
    CLockScope scope(m_lock);
    PacketBuf* record = FindPacketBuf(header.type, header.seq);
    if (!record) {
      const SequenceVerdict verdict = CheckSequence(header.type, header.seq, header.Critical());
      if (verdict != SEQ_NEW) {
        WriteLog("exit_code: ValidateSequence discard this packet %d, %d", header.type,
                 static_cast<int>(header.seq));
        taken = verdict == SEQ_DUPLICATE;
      } else {
        record = AddPacketBuf(header);
      }
    }
    if (record) taken = AddChunk(record, header, payload, length, &complete, &completeLength);
  }
  if (taken && header.Critical()) SendAck(header.type, header.seq, header.ChunkIndex());
  if (complete) SealReceivedBuffer(complete.get(), completeLength);
  if (complete) Deliver(std::move(complete), completeLength);
}

bool CNetTransport::AddChunk(PacketBuf* record, const PacketHeader& header, const unsigned char* payload,
                             int length, MessageBufferPtr* complete, int* completeLength) {
  const int index = header.ChunkIndex();
  if (index >= record->chunkCount) return false;
  const std::uint16_t bit = static_cast<std::uint16_t>(1u << index);
  const int offset = index * kChunkSize;
  const int room = record->size - offset < kChunkSize ? record->size - offset : kChunkSize;
  // Every chunk but the last fills its place exactly, so the request has no gap.
  const bool last = index == record->chunkCount - 1;
  const bool fits = last ? length <= room : length == kChunkSize;
  // Taken now, or already: a chunk that arrives again is answered again.
  const bool taken = !(record->mask & bit) || fits;
  if ((record->mask & bit) && fits) {
    std::memcpy(record->buffer.get() + offset, payload, static_cast<size_t>(length));
    record->received += length;
    record->mask = static_cast<std::uint16_t>(record->mask & ~bit);
  }
  WriteLog("split:SetData() seqSet = %d, cbData = %d, flag = %d", index, record->received,
           record->mask);
  if (record->mask == 0) RemovePacketBuf(record, true, complete, completeLength);
  return taken;
}
