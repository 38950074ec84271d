/*
 * Runs a game server on a thread of its own and lets other threads inspect and steer it. A
 * datagram passes from the endpoint, where faults are injected, through the link to the transport,
 * which hands requests to the server; answers go back the same way. The loop and the hooks that
 * touch the transport or the world take turns on m_mutex, which the loop lets go while it waits
 * for input. Start opens the port and launches the loop; Stop ends it, after which Start may be
 * called again.
 */
#include "TestWorld.h"

#include <algorithm>

namespace testworld {
namespace {

constexpr std::uint32_t kLongestWaitMs = 200;  // the serving loop looks at its stop flag this often

}  // namespace

TestWorld::TestWorld(WorldDescription world, TestWorldOptions options)
    : m_options(std::move(options)) {
  // With port 0 this stays 0 until Start writes in the port the system chose. The transport keeps
  // its own copy of the options, so it must be set before the transport is built.
  m_options.transport.ownPort = m_options.port;
  m_record.SetLimit(m_options.recordLimit);
  // Each object is built from the one before it, so the order matters; the members are declared in
  // the same order and therefore destroyed in reverse. The endpoint has nothing under it until
  // Start.
  m_endpoint = std::make_unique<plat::FaultyEndpoint>(nullptr, m_options.seed);
  m_link = std::make_unique<EndpointLink>(*m_endpoint);
  m_transport = std::make_unique<ServerTransport>(*m_link, m_options.transport);
  m_server = std::make_unique<WorldServer>(std::move(world), *m_transport, m_record);
  m_transport->SetDeliver(
      [this](RecordedRequest&& request) { m_server->OnRequest(std::move(request)); });
  m_transport->SetLog([this](const std::string& line) { Log(line); });
  m_server->SetLog([this](const std::string& line) { Log(line); });
  if (m_options.lifePeriodMs > 0) m_server->MakeLively(m_options.seed, m_options.lifePeriodMs);
}

// Destroying a std::thread that is still joinable ends the program, so the loop is joined first.
TestWorld::~TestWorld() { Stop(); }

void TestWorld::Log(const std::string& line) {
  if (m_options.log) m_options.log(line);
}

bool TestWorld::Start(plat::DatagramNetwork& network) {
  if (m_thread.joinable()) return false;
  std::unique_ptr<plat::DatagramEndpoint> endpoint = network.Open(m_options.port);
  if (!endpoint) return false;
  {
    std::lock_guard<std::recursive_mutex> lock(m_mutex);
    // Port reads this from other threads, hence the lock. It is set before the loop runs, so the
    // loop's trailers carry the real port from the first.
    m_transport->Options().ownPort = endpoint->LocalAddress().port;
  }
  m_endpoint->SetInner(std::move(endpoint));
  // An earlier Stop left the flag set, and the new loop would end at once.
  m_stop = false;
  m_thread = std::thread([this] { Serve(); });
  return true;
}

// Sets the flag before waking the link, so a loop roused from its wait finds it set. The caller
// must not hold m_mutex, as it does inside WithWorld or WithPeers: the loop needs it to finish its
// pass, and the join would never return. The endpoint loses its port only after the join, when the
// loop no longer uses it.
void TestWorld::Stop() {
  if (!m_thread.joinable()) return;
  m_stop = true;
  m_link->Wake();
  m_thread.join();
  m_endpoint->SetInner(nullptr);
}

void TestWorld::Serve() {
  while (!m_stop) {
    std::uint32_t wait;
    {
      std::lock_guard<std::recursive_mutex> lock(m_mutex);
      wait = m_transport->TimeToNextEvent(kLongestWaitMs);
    }
    // Held datagrams go on when due.
    m_endpoint->Pump();
    plat::Tick due;
    if (m_endpoint->NextDue(&due)) {
      const std::int32_t left = plat::TickDiff(due, plat::TickCount());
      // An overdue datagram counts as due in 1 ms. Due in 30 ms, it cuts a wait of 200 to 30; 5 ms
      // late, left is -5, which unclamped would turn into a huge unsigned number, and min would
      // keep the 200.
      wait = std::min(wait, static_cast<std::uint32_t>(std::max<std::int32_t>(left, 1)));
    }
    Datagram datagram;
    const bool received = m_link->Receive(&datagram, wait);
    // Taken only after the wait, so hooks can run while the loop sleeps. The timers run on every
    // pass, whether or not a datagram came.
    std::lock_guard<std::recursive_mutex> lock(m_mutex);
    if (received) m_transport->OnDatagram(datagram);
    const plat::Tick now = plat::TickCount();
    m_transport->OnTimer();
    m_server->OnTimer(now);
    // Stored after both timers, so whoever reads the new time knows that their work for it is
    // done.
    m_lastServed = now;
  }
}

void TestWorld::Wake() { m_link->Wake(); }

bool TestWorld::Live() {
  std::lock_guard<std::recursive_mutex> lock(m_mutex);
  WorldLife* life = m_server->Life();
  return life != nullptr && life->Act();
}

std::uint16_t TestWorld::Port() const {
  std::lock_guard<std::recursive_mutex> lock(m_mutex);
  return m_transport->Options().ownPort;
}

// The caller holds m_mutex. An address that is given is used as it is, known to the server or not.
std::optional<NetAddress> TestWorld::Target(std::optional<NetAddress> to) const {
  if (to) return to;
  return m_server->LastClient();
}

std::optional<NetAddress> TestWorld::Client() const {
  std::lock_guard<std::recursive_mutex> lock(m_mutex);
  return m_server->LastClient();
}

bool TestWorld::SendRequest(const Payload& payload, bool critical, std::optional<NetAddress> to) {
  std::lock_guard<std::recursive_mutex> lock(m_mutex);
  auto target = Target(to);
  return target && m_transport->Send(*target, payload, critical);
}

bool TestWorld::SendPacket(std::uint8_t type, const Payload& payload, bool critical,
                           std::optional<NetAddress> to) {
  std::lock_guard<std::recursive_mutex> lock(m_mutex);
  auto target = Target(to);
  return target && m_transport->SendPacket(*target, type, payload, critical);
}

bool TestWorld::SendRaw(const std::vector<std::uint8_t>& bytes, std::optional<NetAddress> to) {
  std::lock_guard<std::recursive_mutex> lock(m_mutex);
  auto target = Target(to);
  // Goes past the transport: the bytes get no sequence number, do not count as pending and are not
  // resent.
  return target && m_link->Send(*target, bytes);
}

void TestWorld::SetVersion(std::uint8_t major, std::uint8_t minor) {
  std::lock_guard<std::recursive_mutex> lock(m_mutex);
  m_transport->Options().versionMajor = major;
  m_transport->Options().versionMinor = minor;
}

void TestWorld::SetKeepAlivePeriod(std::uint32_t ms) {
  std::lock_guard<std::recursive_mutex> lock(m_mutex);
  m_transport->Options().keepAlivePeriodMs = ms;
  // The loop may be asleep on a wait worked out from the old period; waking it makes it work out a
  // new one.
  m_link->Wake();
}

void TestWorld::SetResendTimeout(std::uint32_t ms) {
  std::lock_guard<std::recursive_mutex> lock(m_mutex);
  m_transport->Options().resendTimeoutMs = ms;
}

void TestWorld::SetAnswerProbes(bool answer) {
  std::lock_guard<std::recursive_mutex> lock(m_mutex);
  m_transport->Options().answerProbes = answer;
}

TransportCounters TestWorld::Counters() const {
  std::lock_guard<std::recursive_mutex> lock(m_mutex);
  return m_transport->Counters();
}

int TestWorld::PendingCount() const {
  std::lock_guard<std::recursive_mutex> lock(m_mutex);
  return m_transport->PendingCount();
}

void TestWorld::SetFaults(plat::FaultDirection direction, const plat::DatagramFaults& faults) {
  // Like the other fault hooks, this does not take m_mutex, which guards the transport and the
  // world, not the endpoint.
  m_endpoint->SetFaults(direction, faults);
}

void TestWorld::Silence(std::uint32_t ms) { m_endpoint->Silence(ms); }

plat::FaultStats TestWorld::Stats(plat::FaultDirection direction) const {
  return m_endpoint->Stats(direction);
}

void TestWorld::Pump() { m_endpoint->Pump(); }

std::size_t TestWorld::Held() const { return m_endpoint->Held(); }

void TestWorld::SetReplyResult(std::uint8_t code, std::optional<std::uint8_t> result) {
  std::lock_guard<std::recursive_mutex> lock(m_mutex);
  m_server->SetReplyResult(code, result);
}

void TestWorld::SetIgnored(std::uint8_t code, bool ignored) {
  std::lock_guard<std::recursive_mutex> lock(m_mutex);
  m_server->SetIgnored(code, ignored);
}

std::int32_t TestWorld::WorldTime() const {
  std::lock_guard<std::recursive_mutex> lock(m_mutex);
  return m_server->WorldTime();
}

void TestWorld::SetWorldTime(std::int32_t seconds) {
  std::lock_guard<std::recursive_mutex> lock(m_mutex);
  m_server->SetWorldTime(seconds);
}

void TestWorld::SetStartupSkipped(std::uint8_t code, bool skipped) {
  std::lock_guard<std::recursive_mutex> lock(m_mutex);
  m_server->SetStartupSkipped(code, skipped);
}

void TestWorld::QueueTradeResult(const std::string& account, const Payload& payload) {
  std::lock_guard<std::recursive_mutex> lock(m_mutex);
  m_server->QueueTradeResult(account, payload);
}

std::optional<StatusUpload> TestWorld::LastUpload(std::optional<NetAddress> from) const {
  std::lock_guard<std::recursive_mutex> lock(m_mutex);
  auto target = Target(from);
  if (!target) return std::nullopt;
  const Session* session = m_server->SessionOf(*target);
  // Empty when the client has no session or its session holds no upload. The result is a copy, so
  // it can be used after the lock is gone.
  return session != nullptr ? session->lastUpload : std::nullopt;
}

bool TestWorld::SendClaimResult(const CellAddr& cell, std::optional<NetAddress> to) {
  std::lock_guard<std::recursive_mutex> lock(m_mutex);
  auto target = Target(to);
  return target && m_server->ReleaseClaim(*target, cell);
}

void TestWorld::WithWorld(const std::function<void(WorldDescription&)>& f) {
  std::lock_guard<std::recursive_mutex> lock(m_mutex);
  // Serving stands still until `f` returns, and the reference must not be used after that. The
  // mutex is recursive, so `f` may call the other locking hooks.
  f(m_server->World());
}

void TestWorld::WithPeers(const std::function<void(PeerRelay&)>& f) {
  std::lock_guard<std::recursive_mutex> lock(m_mutex);
  f(m_server->Peers());
}

}  // namespace testworld
