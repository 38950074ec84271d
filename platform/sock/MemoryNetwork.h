#pragma once
// An in-memory datagram network for tests: a plain wire. Endpoints opened on it exchange
// datagrams at once and in order, without the system's network; faults are put on an endpoint
// (FaultyEndpoint), not on the wire.
#include <cstdint>
#include <memory>

#include "platform/sock/DatagramEndpoint.h"

namespace plat {

struct NetworkStats {
  std::uint64_t sent = 0;           // datagrams handed to SendTo
  std::uint64_t delivered = 0;      // datagrams put in an endpoint's queue
  std::uint64_t undeliverable = 0;  // datagrams for an address where no endpoint is open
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

  // Datagrams waiting in the queue of the endpoint at `address`.
  std::size_t Waiting(const SockAddr& address);
  NetworkStats Stats();

  struct State;

 private:
  std::shared_ptr<State> m_state;
};

}  // namespace plat
