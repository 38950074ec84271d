/*
 * Runs the client's transport and processor against the test world and gives tests a way to wait
 * for the threads without fixed sleeps. A request goes from Send into the processor's outbound
 * queue, through the transport to the world, where WorldGot reads it back; requests the world
 * sends end in the recording handler. In stepped time only Advance moves the clock, and Settle
 * lets the threads catch up before and after. Start or StartConnected must come before sending.
 */
#include "WireRig.h"

#include <thread>

#include "tests/world/Worlds.h"

namespace wiretest {

// The condition is tested before the deadline, so it runs at least once even with a limit of zero,
// and a success during the last sleep still counts. The steady clock keeps the limit real while
// the rig's own clock stands still.
bool Eventually(const std::function<bool()>& condition, std::chrono::milliseconds limit) {
  const auto end = std::chrono::steady_clock::now() + limit;
  while (!condition()) {
    if (std::chrono::steady_clock::now() > end) return false;
    std::this_thread::sleep_for(std::chrono::milliseconds(1));
  }
  return true;
}

void RecordingHandler::SetAnswer(std::function<int(const Bytes&)> answer) {
  std::lock_guard<std::mutex> lock(m_mutex);
  m_answer = std::move(answer);
}

int RecordingHandler::ProcessRequest(const unsigned char* data, int length) {
  Bytes request(data, data + length);
  std::function<int(const Bytes&)> answer;
  {
    // The answer function is copied under the lock but called without it. It may block for long or
    // call Calls or Count itself, which would deadlock if this mutex were still held.
    std::lock_guard<std::mutex> lock(m_mutex);
    answer = m_answer;
  }
  const int result = answer ? answer(request) : 0;
  // Recorded only once the answer is known, so a request whose answer function is still waiting
  // does not show in Calls yet.
  std::lock_guard<std::mutex> lock(m_mutex);
  m_calls.push_back({std::move(request), result});
  return result;
}

std::vector<RecordingHandler::Call> RecordingHandler::Calls() const {
  std::lock_guard<std::mutex> lock(m_mutex);
  return m_calls;
}

std::vector<Bytes> RecordingHandler::Handled(std::uint8_t code) const {
  std::vector<Bytes> handled;
  for (const Call& call : Calls()) {
    // A postponed request is called again later; leaving out the nonzero answers makes one
    // answered 17 and then 0 appear once, at the place of its final call.
    if (call.request[0] == code && call.result == 0) handled.push_back(call.request);
  }
  return handled;
}

int RecordingHandler::Count(std::uint8_t code) const {
  return static_cast<int>(Handled(code).size());
}

testworld::TestWorldOptions RigOptions::DefaultWorldOptions() {
  testworld::TestWorldOptions options;
  options.port = testworld::kDefaultServerPort;
  options.seed = 7;
  options.transport.keepAlivePeriodMs = 20000;
  options.transport.resendTimeoutMs = 2000;
  return options;
}

Rig::Rig(RigOptions options)
    : m_options(std::move(options)),
      m_clockScope(m_options.loopback ? nullptr : &m_clock),
      m_faulty(m_network, m_options.networkSeed),
      m_transport(m_options.loopback ? nullptr : &m_faulty) {
  // Port 0 lets the system pick a free port. It must be set before the world is built from these
  // options below.
  if (m_options.loopback) m_options.world.port = 0;
  m_faulty.SetFaults(plat::FaultDirection::Outbound, m_options.network);
  m_world = std::make_unique<testworld::TestWorld>(testworld::DefaultWorld(), m_options.world);
  m_world->SetFaults(plat::FaultDirection::Outbound, m_options.network);
  m_processor.SetWorldLink(&m_handler);
  m_processor.SetTransportWake(&m_transport);
  m_transport.SetQueues(m_processor.Inbound(), m_processor.Outbound(), &m_processor);
}

Rig::~Rig() {
  // The transport goes first because it works on the processor's queues. All threads are stopped
  // here, before the members they use are destroyed.
  m_transport.Stop();
  m_processor.Stop();
  m_world->Stop();
}

void Rig::Start() {
  if (m_options.loopback) {
    ASSERT_TRUE(m_world->Start());
    ASSERT_EQ(m_transport.SetLocalPort(0), 1);
  } else {
    ASSERT_TRUE(m_world->Start(m_network));
    ASSERT_EQ(m_transport.SetLocalPort(1966), 1);
  }
  // The port is asked for after the world has started, since on the loopback the number is not
  // known earlier.
  ASSERT_EQ(m_transport.SetServer("127.0.0.1", m_world->Port()), 1);
  ASSERT_EQ(m_transport.Start(), 1);
  ASSERT_EQ(m_processor.Start(), 1);
}

void Rig::StartConnected() {
  Start();
  // Nothing on the way is delayed, so no time needs to pass.
  ASSERT_TRUE(Eventually([&] { return m_transport.IsConnected() != 0; }));
  ASSERT_TRUE(Eventually([&] { return m_world->Record().Count(testworld::NR_TIMEOUT) == 1; }));
  // An empty timer means no critical request still waits for its acknowledgement, so tests begin
  // from a quiet state and can compare counters from here on.
  ASSERT_TRUE(Eventually([&] { return m_transport.Timer().GetCount() == 0; }));
}

void Rig::SetNetworkFaults(const plat::DatagramFaults& faults) {
  m_faulty.SetFaults(plat::FaultDirection::Outbound, faults);
  m_world->SetFaults(plat::FaultDirection::Outbound, faults);
}

void Rig::Advance(std::uint32_t ms) {
  // Also before: a thread between reading the clock and waiting on it would wait too long.
  Settle();
  m_clock.Advance(ms);
  // Both endpoints hold back their own delayed datagrams and are pumped after the clock has moved,
  // because what is due depends on the new time.
  m_faulty.Pump();
  m_world->Pump();
  Settle();
}

void Rig::Settle() {
  if (m_options.loopback) return;
  // The client's threads that wait on the clock when idle: sender, timer and processor.
  constexpr int kClockWaiters = 3;
  // The time is read once: only the test's thread moves the clock, so it cannot change during the
  // wait.
  const plat::Tick now = m_clock.Now();
  const plat::SockAddr client{plat::kLoopbackIp, m_transport.LocalPort()};
  const plat::SockAddr world{plat::kLoopbackIp, m_world->Port()};
  m_world->Wake();
  // All of these must hold in the same poll. Empty sockets alone would not do, as a thread may
  // have taken a datagram and still be working on it; the count of clock waiters shows that the
  // client's threads are idle again, and none may be left with a wait that has already run out.
  Eventually([&] {
    return plat::TickReached(m_world->LastServed(), now) && m_network.Waiting(client) == 0 &&
           m_network.Waiting(world) == 0 && m_clock.Waiters() >= kClockWaiters &&
           m_clock.Overdue() == 0;
  }, std::chrono::seconds(2));
}

bool Rig::StepUntil(const std::function<bool()>& condition, std::uint32_t limitMs,
                    std::uint32_t stepMs) {
  if (m_options.loopback) return Eventually(condition, std::chrono::milliseconds(limitMs));
  // The condition is also tested after the last step: with a limit of 100 and steps of 50 it is
  // tested at 0, 50 and 100, with two advances. A limit that is no multiple of the step is
  // overrun, so 70 also moves the clock by 100.
  for (std::uint32_t passed = 0;; passed += stepMs) {
    // Each step gives the threads a moment of real time to act on what arrived.
    if (Eventually(condition, std::chrono::milliseconds(2))) return true;
    if (passed >= limitMs) return false;
    Advance(stepMs);
  }
}

void Rig::Send(const Bytes& request, bool critical) {
  // The processor takes the message in a buffer from AllocMessageBuffer; the rig does not free it
  // after handing it over.
  unsigned char* buffer = AllocMessageBuffer(static_cast<int>(request.size()));
  std::copy(request.begin(), request.end(), buffer);
  ASSERT_EQ(m_processor.Send(buffer, static_cast<int>(request.size()), critical ? 1 : 0), 1);
}

std::vector<Bytes> Rig::WorldGot(std::uint8_t code) const {
  std::vector<Bytes> got;
  for (const testworld::RecordedRequest& r : m_world->Record().WithCode(code)) got.push_back(r.bytes);
  return got;
}

// The length must be at least 1, as the code is always written. Id and length both seed the
// pattern, so a chunk put in the wrong place or taken from another request makes the comparison
// fail.
Bytes Request(std::uint8_t code, int length, std::uint32_t id) {
  Bytes bytes(static_cast<size_t>(length));
  std::uint32_t x = id * 2654435761u + static_cast<std::uint32_t>(length);
  for (auto& b : bytes) {
    x = x * 1103515245u + 12345u;
    b = static_cast<std::uint8_t>(x >> 16);
  }
  bytes[0] = code;
  // The id goes in highest byte first, as RequestId reads it: 4001 is 0x0FA1 and gives 0, 0, 0x0F,
  // 0xA1. A request shorter than five bytes keeps only the leading bytes of its id.
  for (int i = 0; i < 4 && i + 1 < length; ++i) bytes[1 + i] = static_cast<std::uint8_t>(id >> (24 - 8 * i));
  return bytes;
}

std::uint32_t RequestId(const Bytes& request) {
  std::uint32_t id = 0;
  for (int i = 1; i <= 4 && i < static_cast<int>(request.size()); ++i) id = (id << 8) | request[i];
  return id;
}

}  // namespace wiretest
