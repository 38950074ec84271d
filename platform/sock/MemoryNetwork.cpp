/*
 * Carries datagrams between endpoints in one process, with no socket underneath. SendTo copies the
 * bytes and Deliver puts them at once on the queue of the endpoint registered for the address, or
 * counts them as undeliverable. One mutex in the shared State guards the registry, the counts and
 * the queues. Endpoints hold that State too, so they may outlive the network object.
 */
#include "platform/sock/MemoryNetwork.h"

#include <algorithm>
#include <cstring>
#include <deque>
#include <map>
#include <mutex>
#include <vector>

#include "platform/sock/Poll.h"
#include "platform/sock/SocketError.h"

namespace plat {

namespace {

struct Datagram {
  SockAddr from;
  SockAddr to;
  std::vector<std::uint8_t> bytes;
};

constexpr std::uint16_t kFirstFreePort = 49152;

// The port fills the low 16 bits, so different addresses never share a key: ip 0x7F000001 with
// port 80 gives 0x7F0000010050.
std::uint64_t Key(const SockAddr& address) {
  return (static_cast<std::uint64_t>(address.ip) << 16) | address.port;
}

}  // namespace

class MemoryEndpoint;

struct MemoryNetwork::State {
  std::mutex mutex;
  std::uint32_t localIp;
  std::map<std::uint64_t, MemoryEndpoint*> endpoints;
  NetworkStats stats;

  void Deliver(Datagram datagram);
};

class MemoryEndpoint final : public DatagramEndpoint {
 public:
  MemoryEndpoint(std::shared_ptr<MemoryNetwork::State> state, const SockAddr& local)
      : m_state(std::move(state)), m_local(local) {}
  // Unregisters under the lock, so no Deliver can find this endpoint once its members start to go.
  ~MemoryEndpoint() override {
    std::lock_guard<std::mutex> guard(m_state->mutex);
    m_state->endpoints.erase(Key(m_local));
  }

  bool SendTo(const void* data, std::size_t length, const SockAddr& to) override {
    if (length > kMaxMemoryDatagram) {
      SetLastSocketError(kSockErrMessageSize);
      return false;
    }
    const auto* bytes = static_cast<const std::uint8_t*>(data);
    std::lock_guard<std::mutex> guard(m_state->mutex);
    // Counted whether or not anyone is there to receive; a length refused above is not.
    ++m_state->stats.sent;
    m_state->Deliver(Datagram{m_local, to, std::vector<std::uint8_t>(bytes, bytes + length)});
    return true;
  }

  int RecvFrom(void* buffer, std::size_t capacity, SockAddr* from) override {
    std::lock_guard<std::mutex> guard(m_state->mutex);
    if (m_queue.empty()) return kRecvNothing;
    Datagram datagram = std::move(m_queue.front());
    m_queue.pop_front();
    // Cleared only with the last datagram, so the handle stays readable while others wait.
    if (m_queue.empty()) m_ready.Clear();
    const std::size_t length = std::min(capacity, datagram.bytes.size());
    if (length > 0) std::memcpy(buffer, datagram.bytes.data(), length);
    if (from) *from = datagram.from;
    return static_cast<int>(length);
  }

  int WaitHandle() const override { return m_ready.Handle(); }
  SockAddr LocalAddress() const override { return m_local; }

  // With the network's lock held.
  void Push(Datagram datagram) {
    m_queue.push_back(std::move(datagram));
    m_ready.Set();
  }
  std::size_t Waiting() const { return m_queue.size(); }

 private:
  std::shared_ptr<MemoryNetwork::State> m_state;
  SockAddr m_local;
  std::deque<Datagram> m_queue;
  WakeEvent m_ready;
};

// The caller must hold the lock. This stands after MemoryEndpoint because Push needs the complete
// type.
void MemoryNetwork::State::Deliver(Datagram datagram) {
  auto it = endpoints.find(Key(datagram.to));
  if (it == endpoints.end()) {
    ++stats.undeliverable;
    return;
  }
  ++stats.delivered;
  it->second->Push(std::move(datagram));
}

MemoryNetwork::MemoryNetwork(std::uint32_t localIp) : m_state(std::make_shared<State>()) {
  m_state->localIp = localIp;
}

MemoryNetwork::~MemoryNetwork() = default;

std::unique_ptr<DatagramEndpoint> MemoryNetwork::Open(std::uint16_t port) {
  return OpenAt(SockAddr{m_state->localIp, port});
}

std::unique_ptr<DatagramEndpoint> MemoryNetwork::OpenAt(const SockAddr& local) {
  std::lock_guard<std::mutex> guard(m_state->mutex);
  SockAddr address = local;
  if (address.port == 0) {
    // The counter is wider than a port, so it can pass 0xFFFF and end the loop. If every port is
    // taken, the last one tried stays in address and the check below refuses it.
    for (std::uint32_t port = kFirstFreePort; port <= 0xFFFF; ++port) {
      address.port = static_cast<std::uint16_t>(port);
      if (!m_state->endpoints.count(Key(address))) break;
    }
  }
  if (m_state->endpoints.count(Key(address))) {
    SetLastSocketError(kSockErrAddressInUse);
    return nullptr;
  }
  auto endpoint = std::make_unique<MemoryEndpoint>(m_state, address);
  // The lock has been held since the search, so no other Open can take the address in between.
  m_state->endpoints[Key(address)] = endpoint.get();
  return endpoint;
}

std::size_t MemoryNetwork::Waiting(const SockAddr& address) {
  std::lock_guard<std::mutex> guard(m_state->mutex);
  auto it = m_state->endpoints.find(Key(address));
  return it == m_state->endpoints.end() ? 0 : it->second->Waiting();
}

NetworkStats MemoryNetwork::Stats() {
  std::lock_guard<std::mutex> guard(m_state->mutex);
  return m_state->stats;
}

}  // namespace plat
