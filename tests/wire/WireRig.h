#pragma once
// The client's transport and request processor against the test world: on the in-memory network
// in stepped time (the client at 127.0.0.1:1966, the world at :1965), or over the machine's
// loopback in real time on free ports. Delivered requests go to a recording handler, or to the
// world link's dispatcher when one is given.
#include <chrono>
#include <cstdint>
#include <functional>
#include <memory>
#include <mutex>
#include <optional>
#include <vector>

#include "net/CNetTransport.h"
#include "net/CRequestHandler.h"
#include "net/CRequestProcessor.h"
#include "platform/sock/FaultyEndpoint.h"
#include "platform/sock/MemoryNetwork.h"
#include "platform/sys/Clock.h"
#include "tests/net/NetTestKit.h"
#include "tests/world/TestWorld.h"

namespace wiretest {

using Bytes = std::vector<std::uint8_t>;

// Polls `condition` in real time, at most `limit`.
bool Eventually(const std::function<bool()>& condition,
                std::chrono::milliseconds limit = std::chrono::seconds(10));

// Stands in for the dispatcher: keeps every request it is handed, with the answer it gave.
class RecordingHandler : public CRequestHandler {
 public:
  struct Call {
    Bytes request;
    int result;
  };
  // Answers 0 unless `answer` says otherwise; runs on the processor's thread.
  void SetAnswer(std::function<int(const Bytes&)> answer);
  int ProcessRequest(const unsigned char* data, int length) override;

  std::vector<Call> Calls() const;
  // Requests of `code` answered 0, in order.
  std::vector<Bytes> Handled(std::uint8_t code) const;
  int Count(std::uint8_t code) const;

 private:
  mutable std::mutex m_mutex;
  std::function<int(const Bytes&)> m_answer;
  std::vector<Call> m_calls;
};

struct RigOptions {
  bool loopback = false;  // real UDP and real time
  testworld::TestWorldOptions world = DefaultWorldOptions();
  // On what either end sends, so each datagram meets them once, as it leaves; in-memory only.
  plat::DatagramFaults network = {};
  std::uint32_t networkSeed = 1;

  static testworld::TestWorldOptions DefaultWorldOptions();
};

class Rig {
 public:
  explicit Rig(RigOptions options = {});
  ~Rig();
  Rig(const Rig&) = delete;
  Rig& operator=(const Rig&) = delete;

  // Hands delivered requests to `handler` in place of the recording one; before Start.
  void SetHandler(CRequestHandler* handler) { m_processor.SetWorldLink(handler); }
  // Starts the world, then the client's transport (which probes at once) and processor.
  void Start();
  // Start, then waits (without moving the clock) until the probing ended and NR_TIMEOUT was
  // acknowledged. For a network without delays.
  void StartConnected();
  // Stepped time only: settles, moves the clock on, passes on what fell due on either endpoint
  // and settles again.
  void Advance(std::uint32_t ms);
  // Gives the threads the real time to act on the clock's time: the world has run its timers
  // at it and every datagram delivered has been taken. Bounded and not asserted: what a test
  // checks next shows what was missed.
  void Settle();
  // Advances `stepMs` at a time (in real time: just waits) until `condition` holds; false when
  // `limitMs` of the rig's time passed first.
  bool StepUntil(const std::function<bool()>& condition, std::uint32_t limitMs,
                 std::uint32_t stepMs = 50);
  // Queues a request through the processor, as a builder does.
  void Send(const Bytes& request, bool critical);
  // What the world recorded of `code`, payloads in arrival order.
  std::vector<Bytes> WorldGot(std::uint8_t code) const;

  testworld::TestWorld& World() { return *m_world; }
  CNetTransport& Client() { return m_transport; }
  CRequestProcessor& Processor() { return m_processor; }
  RecordingHandler& Handler() { return m_handler; }
  nettest::TempLog& Log() { return m_log; }
  // Faults on what either end sends (see RigOptions::network).
  void SetNetworkFaults(const plat::DatagramFaults& faults);
  // The client's side of the network, with its faults.
  plat::FaultyNetwork& Network() { return m_faulty; }

 private:
  RigOptions m_options;
  plat::SteppedClock m_clock{100000};
  plat::ClockScope m_clockScope;
  nettest::TempLog m_log;
  plat::MemoryNetwork m_network;
  plat::FaultyNetwork m_faulty;
  std::unique_ptr<testworld::TestWorld> m_world;
  RecordingHandler m_handler;
  CRequestProcessor m_processor;
  CNetTransport m_transport;
};

// A request of `length` bytes with `code` first and `id` in bytes 1..4; the rest a pattern
// that differs from request to request.
Bytes Request(std::uint8_t code, int length, std::uint32_t id = 0);
std::uint32_t RequestId(const Bytes& request);

}  // namespace wiretest
