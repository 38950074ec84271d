/*
 * Wraps a datagram endpoint so that datagrams sent or received run through Apply, which drops,
 * alters, doubles or holds them. Undelayed ones go straight to PassOn; held ones wait in m_held
 * until ReleaseDue, called by Pump, SendTo and RecvFrom, finds them due. Outbound datagrams end at
 * the inner endpoint, inbound ones in m_readable. The network part opens such endpoints, registers
 * them so that faults, pumping and counts reach them all, and keeps the counts of closed ones.
 * Locks are taken in one order: the network's, then an endpoint's.
 */
#include "platform/sock/FaultyEndpoint.h"

#include <sys/epoll.h>
#include <unistd.h>

#include <algorithm>
#include <cstring>
#include <set>

namespace plat {

// A new counter must be added here too, or the network's sums leave it out.
FaultStats& FaultStats::operator+=(const FaultStats& other) {
  seen += other.seen;
  passed += other.passed;
  lost += other.lost;
  duplicated += other.duplicated;
  delayed += other.delayed;
  reordered += other.reordered;
  truncated += other.truncated;
  corrupted += other.corrupted;
  silenced += other.silenced;
  return *this;
}

namespace {

void Watch(int poller, int handle, int operation) {
  epoll_event event{};
  event.events = EPOLLIN;
  event.data.fd = handle;
  epoll_ctl(poller, operation, handle, &event);
}

}  // namespace

FaultyEndpoint::FaultyEndpoint(std::unique_ptr<DatagramEndpoint> inner, std::uint32_t seed)
    : m_poller(epoll_create1(EPOLL_CLOEXEC)), m_scratch(kMaxDatagram) {
  m_out.random.seed(seed);
  m_in.random.seed(seed ^ 0x9E3779B9u);
  Watch(m_poller, m_ready.Handle(), EPOLL_CTL_ADD);
  SetInner(std::move(inner));
}

FaultyEndpoint::~FaultyEndpoint() {
  if (m_poller >= 0) close(m_poller);
}

void FaultyEndpoint::SetInner(std::unique_ptr<DatagramEndpoint> inner) {
  std::lock_guard<std::mutex> lock(m_mutex);
  // The old handle is unwatched before the move below destroys its endpoint. Datagrams already
  // held stay, and outbound ones go out through the new endpoint.
  if (m_inner) Watch(m_poller, m_inner->WaitHandle(), EPOLL_CTL_DEL);
  m_inner = std::move(inner);
  if (m_inner) Watch(m_poller, m_inner->WaitHandle(), EPOLL_CTL_ADD);
}

void FaultyEndpoint::SetFaults(FaultDirection direction, const DatagramFaults& faults) {
  std::lock_guard<std::mutex> lock(m_mutex);
  SideOf(direction).faults = faults;
}

void FaultyEndpoint::Silence(std::uint32_t ms) {
  std::lock_guard<std::mutex> lock(m_mutex);
  m_silent = true;
  // Only datagrams reaching Apply before this time are dropped; ones already held still go on.
  m_silentUntil = TickCount() + ms;
}

FaultStats FaultyEndpoint::Stats(FaultDirection direction) const {
  std::lock_guard<std::mutex> lock(m_mutex);
  return direction == FaultDirection::Outbound ? m_out.stats : m_in.stats;
}

SockAddr FaultyEndpoint::LocalAddress() const {
  std::lock_guard<std::mutex> lock(m_mutex);
  return m_inner ? m_inner->LocalAddress() : SockAddr{};
}

// The divisor is one more than the largest number drawn, so the result is at least 0 and below 1:
// a chance of 1 always hits, and a draw times a size, cut to a whole number, is a valid index.
double FaultyEndpoint::Draw(Side& side) {
  return static_cast<double>(side.random()) / (static_cast<double>(std::mt19937::max()) + 1.0);
}

// Faults are tried in a fixed order, and one set to 0 draws no number. Switching a fault on or off
// therefore shifts the numbers that later datagrams get.
void FaultyEndpoint::Apply(FaultDirection direction, Datagram datagram, Tick now) {
  Side& side = SideOf(direction);
  const DatagramFaults& f = side.faults;
  ++side.stats.seen;
  if (m_silent && !TickReached(now, m_silentUntil)) {
    ++side.stats.silenced;
    return;
  }
  m_silent = false;
  if (side.burstLeft > 0) {
    --side.burstLeft;
    ++side.stats.lost;
    return;
  }
  if (f.burstStart > 0 && Draw(side) < f.burstStart) {
    // This datagram counts as the first of the burst: a length of 3 leaves 2 for the check above,
    // and 0 or 1 drops just this one.
    side.burstLeft = std::max(0, f.burstLength - 1);
    ++side.stats.lost;
    return;
  }
  if (f.loss > 0 && Draw(side) < f.loss) {
    ++side.stats.lost;
    return;
  }
  std::vector<std::uint8_t>& bytes = datagram.bytes;
  if (!bytes.empty() && f.truncate > 0 && Draw(side) < f.truncate) {
    // The new length is below the old one and can be 0, hence the second test for empty before a
    // byte is picked.
    bytes.resize(static_cast<size_t>(Draw(side) * static_cast<double>(bytes.size())));
    ++side.stats.truncated;
  }
  if (!bytes.empty() && f.corrupt > 0 && Draw(side) < f.corrupt) {
    const size_t at = static_cast<size_t>(Draw(side) * static_cast<double>(bytes.size()));
    // The mask runs from 1 to 255, never 0, so the byte does change.
    bytes[at] ^= static_cast<std::uint8_t>(1 + static_cast<int>(Draw(side) * 255));
    ++side.stats.corrupted;
  }
  int copies = 1;
  if (f.duplicate > 0 && Draw(side) < f.duplicate) {
    copies = 2;
    ++side.stats.duplicated;
  }
  // Each copy draws its own jitter and reordering, so the two may part, and passed can exceed
  // seen. With delayMs 20 and jitterMs 5, a draw of 0.9 gives 20 + 5 = 25 ms; a reorderMs of 50 on
  // top makes it 75.
  for (int i = 0; i < copies; ++i) {
    std::uint32_t delay = f.delayMs;
    if (f.jitterMs > 0) delay += static_cast<std::uint32_t>(Draw(side) * (f.jitterMs + 1));
    if (f.reorder > 0 && Draw(side) < f.reorder) {
      delay += f.reorderMs;
      ++side.stats.reordered;
    }
    ++side.stats.passed;
    if (delay > 0) {
      ++side.stats.delayed;
      m_held.push_back({now + delay, m_order++, direction, datagram});
    } else {
      PassOn(direction, datagram);
    }
  }
}

void FaultyEndpoint::PassOn(FaultDirection direction, Datagram datagram) {
  if (direction == FaultDirection::Outbound) {
    if (m_inner) m_inner->SendTo(datagram.bytes.data(), datagram.bytes.size(), datagram.peer);
    return;
  }
  m_readable.push_back(std::move(datagram));
  m_ready.Set();
}

void FaultyEndpoint::ReleaseDue(Tick now) {
  // Due times are compared by signed difference, so the order holds when the tick count wraps;
  // equal ones leave in the order they were held.
  std::stable_sort(m_held.begin(), m_held.end(), [](const HeldDatagram& x, const HeldDatagram& y) {
    const std::int32_t diff = TickDiff(x.due, y.due);
    return diff != 0 ? diff < 0 : x.order < y.order;
  });
  auto firstLater = std::find_if(m_held.begin(), m_held.end(),
                                 [now](const HeldDatagram& h) { return !TickReached(now, h.due); });
  std::vector<HeldDatagram> due(std::make_move_iterator(m_held.begin()), std::make_move_iterator(firstLater));
  m_held.erase(m_held.begin(), firstLater);
  for (HeldDatagram& h : due) PassOn(h.direction, std::move(h.datagram));
}

// Goes on past datagrams that are dropped or held, until one is readable or the inner endpoint has
// no more to give. Inbound delays start when a datagram is taken here, not when it reached the
// inner endpoint.
void FaultyEndpoint::TakeInner() {
  if (!m_inner) return;
  SockAddr from;
  int length;
  // One at a time, so what the wire still holds stays countable there.
  while (m_readable.empty() &&
         (length = m_inner->RecvFrom(m_scratch.data(), m_scratch.size(), &from)) >= 0) {
    Apply(FaultDirection::Inbound,
          {from, std::vector<std::uint8_t>(m_scratch.begin(), m_scratch.begin() + length)},
          TickCount());
  }
}

void FaultyEndpoint::Pump() {
  std::lock_guard<std::mutex> lock(m_mutex);
  ReleaseDue(TickCount());
}

bool FaultyEndpoint::NextDue(Tick* due) const {
  std::lock_guard<std::mutex> lock(m_mutex);
  if (m_held.empty()) return false;
  const Tick now = TickCount();
  Tick earliest = m_held.front().due;
  for (const HeldDatagram& h : m_held) {
    if (TickDiff(h.due, now) < TickDiff(earliest, now)) earliest = h.due;
  }
  *due = earliest;
  return true;
}

std::size_t FaultyEndpoint::Held() const {
  std::lock_guard<std::mutex> lock(m_mutex);
  return m_held.size();
}

bool FaultyEndpoint::SendTo(const void* data, std::size_t length, const SockAddr& to) {
  std::lock_guard<std::mutex> lock(m_mutex);
  if (!m_inner) return false;
  // Such a datagram meets no faults and is not counted.
  if (length > kMaxDatagram) return m_inner->SendTo(data, length, to);  // the inner one says why
  const auto* bytes = static_cast<const std::uint8_t*>(data);
  const Tick now = TickCount();
  // Datagrams already due leave before the new one, which would otherwise overtake them.
  ReleaseDue(now);
  Apply(FaultDirection::Outbound, {to, std::vector<std::uint8_t>(bytes, bytes + length)}, now);
  return true;
}

int FaultyEndpoint::RecvFrom(void* buffer, std::size_t capacity, SockAddr* from) {
  std::lock_guard<std::mutex> lock(m_mutex);
  ReleaseDue(TickCount());
  TakeInner();
  // The handle can wake a waiter for a datagram that is then dropped or held, so a wake does not
  // promise one.
  if (m_readable.empty()) {
    m_ready.Clear();
    return kRecvNothing;
  }
  Datagram datagram = std::move(m_readable.front());
  m_readable.erase(m_readable.begin());
  if (m_readable.empty()) m_ready.Clear();
  const std::size_t length = std::min(capacity, datagram.bytes.size());
  if (length > 0) std::memcpy(buffer, datagram.bytes.data(), length);
  if (from) *from = datagram.peer;
  return static_cast<int>(length);
}

// ---- The network ----

struct FaultyNetwork::State {
  // Guards the fields below. The raw pointers stay valid because a NetworkEndpoint takes its own
  // out before freeing it. In both arrays index 0 is outbound and 1 inbound.
  std::mutex mutex;
  std::set<FaultyEndpoint*> endpoints;
  DatagramFaults faults[2];
  FaultStats retired[2];
  std::uint32_t seed = 0;
};

namespace {

int Index(FaultDirection direction) { return direction == FaultDirection::Outbound ? 0 : 1; }

// An endpoint the network knows of until it is closed.
class NetworkEndpoint final : public DatagramEndpoint {
 public:
  NetworkEndpoint(std::shared_ptr<FaultyNetwork::State> state, std::unique_ptr<FaultyEndpoint> endpoint)
      : m_state(std::move(state)), m_endpoint(std::move(endpoint)) {}
  // Leaving the set and adding to the retired counts happen under one lock, so Stats neither
  // misses nor doubles an endpoint.
  ~NetworkEndpoint() override {
    std::lock_guard<std::mutex> lock(m_state->mutex);
    m_state->endpoints.erase(m_endpoint.get());
    m_state->retired[0] += m_endpoint->Stats(FaultDirection::Outbound);
    m_state->retired[1] += m_endpoint->Stats(FaultDirection::Inbound);
  }
  bool SendTo(const void* data, std::size_t length, const SockAddr& to) override {
    return m_endpoint->SendTo(data, length, to);
  }
  int RecvFrom(void* buffer, std::size_t capacity, SockAddr* from) override {
    return m_endpoint->RecvFrom(buffer, capacity, from);
  }
  int WaitHandle() const override { return m_endpoint->WaitHandle(); }
  SockAddr LocalAddress() const override { return m_endpoint->LocalAddress(); }

 private:
  std::shared_ptr<FaultyNetwork::State> m_state;
  std::unique_ptr<FaultyEndpoint> m_endpoint;
};

}  // namespace

FaultyNetwork::FaultyNetwork(DatagramNetwork& inner, std::uint32_t seed)
    : m_inner(inner), m_state(std::make_shared<State>()) {
  m_state->seed = seed;
}

FaultyNetwork::~FaultyNetwork() = default;

std::unique_ptr<DatagramEndpoint> FaultyNetwork::Open(std::uint16_t port) {
  std::unique_ptr<DatagramEndpoint> inner = m_inner.Open(port);
  if (!inner) return nullptr;
  std::lock_guard<std::mutex> lock(m_state->mutex);
  // Each endpoint draws from its own generators, seeded by the network's seed and its port.
  auto endpoint = std::make_unique<FaultyEndpoint>(nullptr, m_state->seed * 65599u + inner->LocalAddress().port);
  endpoint->SetInner(std::move(inner));
  endpoint->SetFaults(FaultDirection::Outbound, m_state->faults[0]);
  endpoint->SetFaults(FaultDirection::Inbound, m_state->faults[1]);
  // The faults are copied and the endpoint registered under the same lock, so a concurrent
  // SetFaults cannot fall between the two.
  m_state->endpoints.insert(endpoint.get());
  return std::make_unique<NetworkEndpoint>(m_state, std::move(endpoint));
}

void FaultyNetwork::SetFaults(FaultDirection direction, const DatagramFaults& faults) {
  std::lock_guard<std::mutex> lock(m_state->mutex);
  m_state->faults[Index(direction)] = faults;
  for (FaultyEndpoint* endpoint : m_state->endpoints) endpoint->SetFaults(direction, faults);
}

void FaultyNetwork::SetFaults(const DatagramFaults& faults) {
  // Each call takes the lock itself; holding it here as well would deadlock.
  SetFaults(FaultDirection::Outbound, faults);
  SetFaults(FaultDirection::Inbound, faults);
}

void FaultyNetwork::Pump() {
  std::lock_guard<std::mutex> lock(m_state->mutex);
  for (FaultyEndpoint* endpoint : m_state->endpoints) endpoint->Pump();
}

std::size_t FaultyNetwork::Held() {
  std::lock_guard<std::mutex> lock(m_state->mutex);
  std::size_t held = 0;
  for (FaultyEndpoint* endpoint : m_state->endpoints) held += endpoint->Held();
  return held;
}

FaultStats FaultyNetwork::Stats(FaultDirection direction) {
  std::lock_guard<std::mutex> lock(m_state->mutex);
  FaultStats stats = m_state->retired[Index(direction)];
  for (FaultyEndpoint* endpoint : m_state->endpoints) stats += endpoint->Stats(direction);
  return stats;
}

}  // namespace plat
