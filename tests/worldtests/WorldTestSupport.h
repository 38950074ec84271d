#pragma once
// Helpers shared by the test world's tests: a link that keeps what is sent, and client packets
// built trailer and all.
#include <optional>
#include <utility>
#include <vector>

#include "tests/world/DatagramLink.h"
#include "tests/world/Trailer.h"

namespace testworld::support {

constexpr NetAddress kClient{0x7F000001u, 1966};

// A link that keeps every datagram sent and never receives.
class CaptureLink final : public DatagramLink {
 public:
  struct Packet {
    NetAddress to;
    Trailer trailer;
    std::vector<std::uint8_t> payload;
  };

  bool Send(const NetAddress& to, const std::vector<std::uint8_t>& bytes) override {
    m_sent.push_back({to, bytes});
    return true;
  }
  bool Receive(Datagram*, std::uint32_t) override { return false; }
  void Wake() override {}

  // Everything sent since the last Clear, trailers read; `type` keeps one packet type only.
  std::vector<Packet> Packets(std::optional<std::uint8_t> type = {}) const {
    std::vector<Packet> packets;
    for (const Datagram& d : m_sent) {
      Packet p{d.from, {}, {}};
      if (!ReadTrailer(d.bytes.data(), d.bytes.size(), &p.trailer)) continue;
      if (type && p.trailer.type != *type) continue;
      p.payload.assign(d.bytes.begin(), d.bytes.end() - static_cast<std::ptrdiff_t>(kTrailerBytes));
      packets.push_back(std::move(p));
    }
    return packets;
  }
  // Payloads of the requests sent (types above the transport's), in order.
  std::vector<std::vector<std::uint8_t>> Requests() const {
    std::vector<std::vector<std::uint8_t>> requests;
    for (const Packet& p : Packets()) {
      if (p.trailer.type > NR_LOGOFF) requests.push_back(p.payload);
    }
    return requests;
  }
  void Clear() { m_sent.clear(); }

 private:
  std::vector<Datagram> m_sent;  // `from` holds the destination
};

// A link that keeps what is sent and receives what a test puts in its incoming queue.
class QueueLink final : public DatagramLink {
 public:
  bool Send(const NetAddress& to, const std::vector<std::uint8_t>& bytes) override {
    m_sent.push_back({to, bytes});
    return true;
  }
  bool Receive(Datagram* datagram, std::uint32_t) override {
    if (m_incoming.empty()) return false;
    *datagram = std::move(m_incoming.front());
    m_incoming.erase(m_incoming.begin());
    return true;
  }
  void Wake() override {}
  std::vector<Datagram>& Sent() { return m_sent; }  // `from` holds the destination
  std::vector<Datagram>& Incoming() { return m_incoming; }

 private:
  std::vector<Datagram> m_sent, m_incoming;
};

// A datagram as the client sends it.
inline Datagram ClientPacket(std::uint8_t type, std::uint32_t seq, std::uint8_t flags,
                             const std::vector<std::uint8_t>& payload = {},
                             std::uint8_t split = 0x10, std::uint8_t lastSize = 0,
                             NetAddress from = kClient) {
  Trailer t;
  t.type = type;
  t.seq = seq;
  t.flags = flags;
  t.port = from.port;
  t.split = split;
  t.lastSize = lastSize;
  return {from, MakeDatagram(payload.data(), payload.size(), t)};
}

// A critical request of `payload[0]`.
inline Datagram ClientRequest(const std::vector<std::uint8_t>& payload, std::uint32_t seq,
                              NetAddress from = kClient) {
  return ClientPacket(payload[0], seq, kFlagCritical, payload, 0x10, 0, from);
}

// The client's acknowledgement of one packet (one chunk of it).
inline Datagram ClientAck(std::uint8_t type, std::uint32_t seq, std::uint8_t chunk = 0,
                          NetAddress from = kClient) {
  Trailer t;
  t.type = NR_ACK;
  t.flags = kFlagAck;
  t.ackType = type;
  t.ackSeq = seq;
  t.ackChunk = chunk;
  t.port = from.port;
  return {from, MakeDatagram(nullptr, 0, t)};
}

}  // namespace testworld::support
