#pragma once
// A game server of our own for tests and for trying the client: the server's transport, the
// world's logic, a record of every request received and fault injection on its link, served on
// one thread. Tests drive it through the hooks below; every hook is callable from any thread.
#include <atomic>
#include <cstdint>
#include <functional>
#include <memory>
#include <mutex>
#include <optional>
#include <string>
#include <thread>

#include "DatagramLink.h"
#include "EndpointLink.h"
#include "RequestRecord.h"
#include "ServerTransport.h"
#include "WorldDescription.h"
#include "WorldServer.h"
#include "platform/sock/FaultyEndpoint.h"

namespace testworld {

struct TestWorldOptions {
  std::uint16_t port = kDefaultServerPort;      // 0: any free port
  std::uint32_t seed = 1;                       // seeds the fault injection
  size_t recordLimit = 0;                       // requests the record keeps, the latest; 0: all
  TransportOptions transport;                   // its ownPort follows `port`
  std::function<void(const std::string&)> log;  // one line per event; none when empty
  // A lively world: its bot nations act about this often (see WorldLife); 0 keeps it still.
  std::uint32_t lifePeriodMs = 0;
};

class TestWorld {
 public:
  TestWorld(WorldDescription world, TestWorldOptions options);
  ~TestWorld();
  TestWorld(const TestWorld&) = delete;
  TestWorld& operator=(const TestWorld&) = delete;

  // Serves on the options' port of `network` (the machine's UDP unless said otherwise) until
  // Stop. False when it runs already or the port cannot be opened.
  bool Start(plat::DatagramNetwork& network = plat::SystemNetwork());
  void Stop();
  // Makes the serving loop run its timers at once, as when the stepped clock moved on.
  void Wake();
  // The clock's time when the serving loop last ran its timers: a test that steps the clock
  // waits for it to reach the new time.
  plat::Tick LastServed() const { return m_lastServed; }

  RequestRecord& Record() { return m_record; }
  // The port it serves on (the one the system chose when the options asked for port 0).
  std::uint16_t Port() const;

  // Sends a request to the client (the last one heard from, unless `to` is given). False when
  // no client is known or the payload cannot be sent.
  bool SendRequest(const Payload& payload, bool critical = true, std::optional<NetAddress> to = {});
  // Sends a transport packet (NR_KEEPALIVE, NR_SERVER_BUSY, ...), trailer only unless a payload
  // is given.
  bool SendPacket(std::uint8_t type, const Payload& payload = {}, bool critical = false,
                  std::optional<NetAddress> to = {});
  // Sends bytes as they are, trailer included or not.
  bool SendRaw(const std::vector<std::uint8_t>& bytes, std::optional<NetAddress> to = {});
  std::optional<NetAddress> Client() const;

  // Transport settings, effective at once.
  void SetVersion(std::uint8_t major, std::uint8_t minor);
  void SetKeepAlivePeriod(std::uint32_t ms);
  void SetResendTimeout(std::uint32_t ms);
  void SetAnswerProbes(bool answer);
  TransportCounters Counters() const;
  int PendingCount() const;

  // Faults on the world's endpoint (see FaultyEndpoint); Pump passes on what fell due.
  void SetFaults(plat::FaultDirection direction, const plat::DatagramFaults& faults);
  void Silence(std::uint32_t ms);
  plat::FaultStats Stats(plat::FaultDirection direction) const;
  void Pump();
  // Datagrams held back by the delays.
  std::size_t Held() const;

  // Scripted answers (see WorldServer).
  void SetReplyResult(std::uint8_t code, std::optional<std::uint8_t> result);
  void SetIgnored(std::uint8_t code, bool ignored);
  void SetStartupSkipped(std::uint8_t code, bool skipped);
  // A trade result kept for the account's next log-in, sent ahead of its start-up data.
  void QueueTradeResult(const std::string& account, const Payload& payload);
  // The world's clock (see WorldServer).
  std::int32_t WorldTime() const;
  void SetWorldTime(std::int32_t seconds);
  std::optional<StatusUpload> LastUpload(std::optional<NetAddress> from = {}) const;
  // The non-player side loses the cell, and the client hears of it (0x44).
  bool SendClaimResult(const CellAddr& cell, std::optional<NetAddress> to = {});

  // Runs `f` on the world under the server's lock (to read or change the map, accounts ...).
  void WithWorld(const std::function<void(WorldDescription&)>& f);
  // One deed of a lively world's bots now; false when the world is still or no bot could act.
  bool Live();
  // Runs `f` on the peer side under the server's lock (bots, requests to a nation).
  void WithPeers(const std::function<void(PeerRelay&)>& f);

 private:
  void Serve();
  std::optional<NetAddress> Target(std::optional<NetAddress> to) const;
  void Log(const std::string& line);

  TestWorldOptions m_options;
  mutable std::recursive_mutex m_mutex;  // the transport and the world
  RequestRecord m_record;
  std::unique_ptr<plat::FaultyEndpoint> m_endpoint;  // over the port opened by Start
  std::unique_ptr<EndpointLink> m_link;
  std::unique_ptr<ServerTransport> m_transport;
  std::unique_ptr<WorldServer> m_server;
  std::atomic<bool> m_stop{false};
  std::atomic<plat::Tick> m_lastServed{0};
  std::thread m_thread;
};

}  // namespace testworld
