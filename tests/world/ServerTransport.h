#pragma once
// The server's side of the reliable transport, one state per client address: acknowledgements
// of critical packets (per chunk), answers to the probes, receive windows per packet type that
// NR_CONNECT resets, reassembly of split requests, per-type sequence numbers for what it sends,
// resends of its own critical requests until acknowledged, and keep-alives on a period.
// Hostile input holds no more than a bounded amount: at most 64 split requests unfinished, of
// all clients together, none older than 120 s, each holding only the chunks that came; a
// client silent for the peer time-out is forgotten (its numbering goes on should it come back).
// Passive: the owner feeds it datagrams and calls OnTimer; it is not thread-safe.
#include <array>
#include <cstdint>
#include <functional>
#include <map>
#include <string>
#include <vector>

#include "DatagramLink.h"
#include "Protocol.h"
#include "RequestRecord.h"
#include "Trailer.h"
#include "platform/sys/Clock.h"

namespace testworld {

struct TransportOptions {
  std::uint16_t ownPort = kDefaultServerPort;  // written into every trailer
  std::uint8_t versionMajor = kVersionMajor;
  std::uint8_t versionMinor = kVersionMinor;
  std::uint32_t keepAlivePeriodMs = 20000;  // 0: no keep-alives
  std::uint32_t resendTimeoutMs = 2000;
  // A client that sent nothing for this long is forgotten and gets no more keep-alives: the
  // span after which a client takes a silent server for lost. 0: never.
  std::uint32_t peerTimeoutMs = 180000;
  bool answerProbes = true;
};

struct TransportCounters {
  int invalid = 0;  // datagrams without a valid trailer
  int dropped = 0;  // stale or duplicate packets and unusable chunks
  int acksSent = 0;
  int probesAnswered = 0;
  int keepAlivesSent = 0;
  int resends = 0;
  int givenUp = 0;  // own critical packets never acknowledged
  int unfinished = 0;  // split requests dropped before their last chunk came
  int forgotten = 0;   // clients forgotten after their silence
};

class ServerTransport {
 public:
  using DeliverFn = std::function<void(RecordedRequest&&)>;
  using LogFn = std::function<void(const std::string&)>;

  ServerTransport(DatagramLink& link, const TransportOptions& options);

  void SetDeliver(DeliverFn deliver) { m_deliver = std::move(deliver); }
  void SetLog(LogFn log) { m_log = std::move(log); }
  TransportOptions& Options() { return m_options; }
  const TransportOptions& Options() const { return m_options; }

  // Applies the receive rules to one datagram.
  void OnDatagram(const Datagram& datagram);
  // Resends what is due and sends due keep-alives.
  void OnTimer();
  // Milliseconds until OnTimer has something to do (at most `cap`).
  std::uint32_t TimeToNextEvent(std::uint32_t cap) const;

  // Sends a request (code = payload[0]) to a client; split when longer than one chunk. False
  // when the payload is empty, longer than the transport carries, or not sent.
  bool Send(const NetAddress& to, const std::vector<std::uint8_t>& payload, bool critical);
  // Sends a transport packet of `type` with an optional payload (trailer only when empty).
  bool SendPacket(const NetAddress& to, std::uint8_t type, const std::vector<std::uint8_t>& payload,
                  bool critical);

  std::vector<NetAddress> Peers() const;
  // The resend timeout the client announced with NR_TIMEOUT; 0 before.
  std::uint32_t ClientTimeout(const NetAddress& peer) const;
  // Own critical packets still waiting for their acknowledgement.
  int PendingCount() const { return static_cast<int>(m_pending.size()); }
  // Split requests not yet complete, of every client, and the bytes their chunks hold.
  int UnfinishedCount() const;
  size_t UnfinishedBytes() const;
  const TransportCounters& Counters() const { return m_counters; }

 private:
  struct Reassembly {
    int chunkCount = 0;
    std::uint16_t missing = 0;  // bit i: chunk i not yet received
    size_t lastCapacity = 0;    // the most the last chunk may hold
    plat::Tick started = 0;
    std::vector<std::vector<std::uint8_t>> chunks;  // by index, empty until the chunk came
  };
  using ReassemblyMap = std::map<std::pair<std::uint8_t, std::uint32_t>, Reassembly>;
  struct Peer {
    std::array<std::uint32_t, kTypeCount> lastSent{};
    std::array<std::uint32_t, kTypeCount> receiveBase{};
    std::array<std::uint32_t, kTypeCount> receiveBits{};
    ReassemblyMap reassembly;
    plat::Tick nextKeepAlive = 0;
    plat::Tick lastHeard = 0;
    std::uint32_t clientTimeout = 0;
  };
  struct Pending {
    NetAddress to;
    std::uint8_t type = 0;
    std::uint32_t seq = 0;
    std::vector<std::vector<std::uint8_t>> chunks;  // whole datagrams
    std::uint16_t missing = 0;                      // bit i: chunk i not acknowledged
    plat::Tick due = 0;
    int resends = 0;
  };

  Peer& PeerOf(const NetAddress& address);
  Trailer BaseTrailer() const;
  void ApplyAck(const NetAddress& from, const Trailer& trailer);
  void AnswerProbe(const NetAddress& from, const Trailer& trailer);
  void SendAck(const NetAddress& to, const Trailer& acked);
  bool ValidateSequence(Peer& peer, std::uint8_t type, std::uint32_t seq, bool critical);
  void ResetReceive(Peer& peer);
  // Drops split requests that grew too old, and the oldest when there are too many.
  void MakeRoomForReassembly(plat::Tick now);
  void ForgetSilentPeers(plat::Tick now);
  void Reassemble(const NetAddress& from, Peer& peer, const Trailer& trailer,
                  std::vector<std::uint8_t> chunk);
  void Deliver(const NetAddress& from, const Trailer& trailer, std::vector<std::uint8_t> payload);
  void Log(const std::string& line);

  DatagramLink& m_link;
  TransportOptions m_options;
  DeliverFn m_deliver;
  LogFn m_log;
  std::map<NetAddress, Peer> m_peers;
  // Where the numbering of a client that comes back after it was forgotten goes on, so that
  // nothing it is sent looks old to it.
  std::array<std::uint32_t, kTypeCount> m_forgottenLastSent{};
  std::vector<Pending> m_pending;
  TransportCounters m_counters;
};

}  // namespace testworld
