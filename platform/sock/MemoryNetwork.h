#pragma once
// An in-memory datagram network for tests. Endpoints opened on it exchange datagrams without
// the system's network; a seeded fault profile loses, duplicates, delays and reorders them.
// Delays run on the platform clock: a delayed datagram becomes readable when the network is
// pumped at or after its due time, so a test steps the clock and pumps.
#include <cstdint>
#include <memory>

#include "platform/sock/DatagramEndpoint.h"
#include "platform/sys/Clock.h"

namespace plat {

struct FaultProfile {
  double loss = 0;                   // chance that a datagram is dropped
  double duplicate = 0;              // chance that a delivered datagram arrives a second time
  double reorder = 0;                // chance that a copy is held back by reorderDelayMs more
  std::uint32_t delayMinMs = 0;      // each copy's delay, uniform in [min, max]
  std::uint32_t delayMaxMs = 0;
  std::uint32_t reorderDelayMs = 0;
};

struct NetworkStats {
  std::uint64_t sent = 0;           // datagrams handed to SendTo
  std::uint64_t lost = 0;           // dropped by the fault profile
  std::uint64_t duplicated = 0;     // extra copies made
  std::uint64_t delivered = 0;      // copies put in an endpoint's queue
  std::uint64_t undeliverable = 0;  // copies for an address where no endpoint is open
};

// The largest datagram the in-memory network carries, as for UDP over IPv4.
constexpr std::size_t kMaxMemoryDatagram = 65507;

class MemoryNetwork final : public DatagramNetwork {
 public:
  // Open() binds endpoints on `localIp`.
  explicit MemoryNetwork(std::uint32_t localIp = kLoopbackIp);
  ~MemoryNetwork() override;
  MemoryNetwork(const MemoryNetwork&) = delete;
  MemoryNetwork& operator=(const MemoryNetwork&) = delete;

  std::unique_ptr<DatagramEndpoint> Open(std::uint16_t port) override;
  // An endpoint at any address (port 0: a free one); null when the address is taken.
  std::unique_ptr<DatagramEndpoint> OpenAt(const SockAddr& local);

  // Faults for datagrams sent from now on, drawn from a generator seeded with `seed`.
  void SetFaults(const FaultProfile& profile, std::uint32_t seed);
  // Moves every datagram whose due time has come to its endpoint's queue.
  void Pump();
  // The due time of the earliest datagram in flight; false when none is.
  bool NextDue(Tick* due);
  std::size_t InFlight();
  // Datagrams waiting in the queue of the endpoint at `address`.
  std::size_t Waiting(const SockAddr& address);
  NetworkStats Stats();

  struct State;

 private:
  std::shared_ptr<State> m_state;
};

}  // namespace plat
