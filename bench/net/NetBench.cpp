// Requests per second from the request processor's queue through the transport on loopback, to
// a bare receiver and to the test world's receipt of each request (unreliable and critical),
// each beside a bare UDP loop of the same sizes (the machine's limit) run in turns with it, so
// that the machine's drift during a run does not land in the ratio: one-way datagrams for
// unreliable requests, datagrams acknowledged one by one for critical ones. Run it with
// --benchmark_repetitions to have the table give the medians.
#include <benchmark/benchmark.h>

#include <atomic>
#include <chrono>
#include <cstdio>
#include <cstring>
#include <functional>
#include <map>
#include <memory>
#include <string>
#include <thread>

#include "bench/support/TimesReporter.h"
#include "net/CNetTransport.h"
#include "net/CRequestProcessor.h"
#include "platform/sock/Poll.h"
#include "platform/sock/UdpEndpoint.h"
#include "runtime/LogWriter.h"
#include "tests/world/TestWorld.h"
#include "tests/world/Trailer.h"
#include "tests/world/Worlds.h"

namespace {

// Requests on their way at most: few enough that the largest datagrams fit a socket's default
// receive buffer (about 200 KiB, some 8 KiB of it per datagram of 4023 bytes), so nothing is
// dropped on the way, and within a critical packet type's receive window of 32.
constexpr long kAhead = 16;
// Requests of a case, then of its bare loop, in turns.
constexpr long kTurn = 500;
// The transport's trailer, which a bare datagram carries as extra bytes.
constexpr int kTrailer = 23;
// The request every case sends: mail, which the test world takes from anyone.
constexpr unsigned char kRequest = 0x2D;

using Clock = std::chrono::steady_clock;

// Waits until `count()` reaches `target` or stays put for 200 ms, calling `meanwhile` between
// looks.
void WaitFor(const std::function<long()>& count, long target, const std::function<void()>& meanwhile = [] {}) {
  long last = -1;
  auto quietSince = Clock::now();
  while (count() < target) {
    meanwhile();
    if (count() != last) {
      last = count();
      quietSince = Clock::now();
    } else if (Clock::now() - quietSince > std::chrono::milliseconds(200)) {
      return;
    }
    std::this_thread::yield();
  }
}

// Counts the datagrams that arrive at an endpoint, on a thread of its own; answers each with a
// bare trailer when it acknowledges.
class Receiver {
 public:
  explicit Receiver(bool acknowledge = false)
      : m_endpoint(plat::UdpEndpoint::Open({plat::kLoopbackIp, 0})), m_acknowledge(acknowledge) {
    m_thread = std::thread([this] { Loop(); });
  }
  ~Receiver() {
    m_stop = true;
    m_thread.join();
  }
  plat::UdpEndpoint& Endpoint() { return *m_endpoint; }
  long Count() const { return m_count; }

 private:
  void Loop() {
    std::vector<unsigned char> buffer(plat::kMaxDatagram);
    const unsigned char ack[kTrailer] = {};
    while (!m_stop) {
      plat::PollItem item{m_endpoint->WaitHandle()};
      if (plat::WaitReadable(&item, 1, 50) <= 0) continue;
      plat::SockAddr from;
      while (m_endpoint->RecvFrom(buffer.data(), buffer.size(), &from) >= 0) {
        m_count.fetch_add(1, std::memory_order_relaxed);
        if (m_acknowledge) m_endpoint->SendTo(ack, sizeof ack, from);
      }
    }
  }
  std::unique_ptr<plat::UdpEndpoint> m_endpoint;
  bool m_acknowledge;
  std::thread m_thread;
  std::atomic<bool> m_stop{false};
  std::atomic<long> m_count{0};
};

// What one turn of a path gave.
struct Lap {
  long received = 0;
  double seconds = 0;
};

// Times `count` sends of `send`, each followed by a wait while `ahead` (too many on their way),
// until `received` has counted them all (looking at `ahead` meanwhile).
Lap Turn(long count, const std::function<void()>& send, const std::function<bool()>& ahead,
         const std::function<long()>& received) {
  const long before = received();
  const auto start = Clock::now();
  for (long i = 0; i < count; ++i) {
    send();
    while (ahead()) std::this_thread::yield();
  }
  WaitFor([&] { return received() - before; }, count, [&] { ahead(); });
  return Lap{received() - before, std::chrono::duration<double>(Clock::now() - start).count()};
}

// The bare loops, the machine's limit beside each path: datagrams of the request's size plus a
// trailer from a socket of their own, at most kAhead on their way; acknowledged, a datagram is on
// its way until its answer is back.
class BareUdp {
 public:
  virtual ~BareUdp() = default;

  Lap Run(long count) {
    const long received = Received(), answers = m_answers;
    long sent = 0;
    return Turn(
        count,
        [&] {
          Send();
          ++sent;
          ++m_sent;
        },
        [&] { return sent - Arrived(received, answers) > kAhead; }, [&] { return Received(); });
  }

 protected:
  BareUdp(int size, bool acknowledged)
      : m_sender(plat::UdpEndpoint::Open({plat::kLoopbackIp, 0})),
        m_datagram(static_cast<std::size_t>(size) + kTrailer, 0x5A),
        m_acknowledged(acknowledged) {}
  virtual void Send() = 0;
  // What the receiving end has taken in, all turns of every path together.
  virtual long Received() = 0;
  // Whether a datagram that came back is an answer.
  virtual bool IsAnswer(const unsigned char* datagram, int length) = 0;
  // Called while waiting for answers: sends again what went unanswered too long.
  virtual void ResendLate() {}

  std::unique_ptr<plat::UdpEndpoint> m_sender;
  std::vector<unsigned char> m_datagram;
  long m_sent = 0;  // in all turns, which numbers the datagrams

 private:
  // What has arrived in this turn as far as the sender knows: all that was taken in since
  // `received`, or the answers since `answers`.
  long Arrived(long received, long answers) {
    if (!m_acknowledged) return Received() - received;
    unsigned char answer[plat::kMaxDatagram];
    plat::SockAddr from;
    for (int n; (n = m_sender->RecvFrom(answer, sizeof answer, &from)) >= 0;) m_answers += IsAnswer(answer, n);
    ResendLate();
    return m_answers - answers;
  }
  bool m_acknowledged;
  long m_answers = 0;
};

// To a receiver of its own, which takes in no more than the path's receiver does.
class BareToReceiver : public BareUdp {
 public:
  BareToReceiver(int size, bool acknowledged) : BareUdp(size, acknowledged), m_receiver(acknowledged) {}

 private:
  void Send() override { m_sender->SendTo(m_datagram.data(), m_datagram.size(), m_receiver.Endpoint().LocalAddress()); }
  long Received() override { return m_receiver.Count(); }
  bool IsAnswer(const unsigned char*, int) override { return true; }
  Receiver m_receiver;
};

// To the test world, as a client it has not met: each datagram the same request with a trailer
// numbered as the transport numbers them, which the world takes in, logs and, when critical,
// acknowledges as it does the path's. A critical datagram unanswered for 50 ms is
// sent again, as the path resends, so that a datagram lost on a busy machine stalls neither.
class BareToWorld : public BareUdp {
 public:
  BareToWorld(int size, bool critical, std::uint16_t port, std::function<long()> received)
      : BareUdp(size, critical), m_world{plat::kLoopbackIp, port}, m_received(std::move(received)) {
    m_datagram[0] = kRequest;
    m_trailer.type = kRequest;
    m_trailer.flags = critical ? testworld::kFlagCritical : 0;
    m_trailer.port = m_sender->LocalAddress().port;
  }

 private:
  void Send() override {
    const auto seq = static_cast<std::uint32_t>(m_sent + 1);
    SendNumbered(seq);
    if (m_trailer.flags & testworld::kFlagCritical) m_unanswered[seq] = Clock::now();
  }
  void SendNumbered(std::uint32_t seq) {
    m_trailer.seq = seq;
    testworld::WriteTrailer(m_trailer, m_datagram.data() + m_datagram.size() - kTrailer);
    m_sender->SendTo(m_datagram.data(), m_datagram.size(), m_world);
  }
  long Received() override { return m_received(); }
  bool IsAnswer(const unsigned char* datagram, int length) override {
    testworld::Trailer trailer;
    if (!testworld::ReadTrailer(datagram, static_cast<size_t>(length), &trailer) ||
        !(trailer.flags & testworld::kFlagAck) || trailer.ackType != kRequest)
      return false;
    return m_unanswered.erase(trailer.ackSeq) > 0;
  }
  void ResendLate() override {
    const auto late = Clock::now() - std::chrono::milliseconds(50);
    for (auto& [seq, sent] : m_unanswered) {
      if (sent > late) continue;
      SendNumbered(seq);
      sent = Clock::now();
    }
  }
  std::map<std::uint32_t, Clock::time_point> m_unanswered;
  plat::SockAddr m_world;
  std::function<long()> m_received;
  testworld::Trailer m_trailer;
};

// The client's side: requests queued through the processor and sent by the transport, at most
// kAhead ahead of what `received` counts and, for critical ones, of their acknowledgements, as a
// client's builders keep the queue short.
class TransportPath {
 public:
  TransportPath() {
    m_transport.SetQueues(m_processor.Inbound(), m_processor.Outbound(), &m_processor);
    m_processor.SetTransportWake(&m_transport);
    m_transport.SetLocalPort(0);
  }
  ~TransportPath() { m_transport.Stop(); }
  CNetTransport& Transport() { return m_transport; }

  Lap Run(long count, int size, int critical, const std::function<long()>& received) {
    const long before = received();
    long sent = 0;
    return Turn(
        count,
        [&] {
          unsigned char* request = AllocMessageBuffer(size);
          std::memset(request, 0x5A, static_cast<size_t>(size));
          request[0] = kRequest;
          m_processor.Send(request, size, critical);
          ++sent;
        },
        [&] { return sent - (received() - before) > kAhead || m_transport.Timer().GetCount() > kAhead; }, received);
  }

 private:
  CRequestProcessor m_processor;
  CNetTransport m_transport;
};

// Runs the case and its bare loop in turns while the state runs; the case's time is the
// benchmark's, and the counters give both rates and their ratio.
void Interleave(benchmark::State& state, const std::function<Lap(long)>& path, BareUdp& bare) {
  Lap total, anchor;
  while (state.KeepRunningBatch(kTurn)) {
    const Lap lap = path(kTurn);
    state.SetIterationTime(lap.seconds);
    total.received += lap.received;
    total.seconds += lap.seconds;
    const Lap bareLap = bare.Run(kTurn);
    anchor.received += bareLap.received;
    anchor.seconds += bareLap.seconds;
  }
  const double rate = total.seconds > 0 ? total.received / total.seconds : 0;
  const double bareRate = anchor.seconds > 0 ? anchor.received / anchor.seconds : 0;
  state.counters["requests/s"] = rate;
  state.counters["bare/s"] = bareRate;
  state.counters["ratio"] = bareRate > 0 ? rate / bareRate : 0;
}

void BM_ToReceiver(benchmark::State& state) {
  const int size = static_cast<int>(state.range(0));
  state.SetLabel("to a receiver, " + std::to_string(size) + " bytes");
  Receiver receiver;
  BareToReceiver bare(size, false);
  TransportPath path;
  path.Transport().SetServer("127.0.0.1", receiver.Endpoint().LocalAddress().port);
  path.Transport().Start();
  WaitFor([&] { return receiver.Count(); }, 10);  // the probes
  // A first packet from the "server" makes the version known, so requests may leave.
  unsigned char hello[kTrailer] = {};
  hello[10] = 0x80;
  hello[14] = 15;
  hello[16] = 0x10;
  hello[18] = kTrailer;
  std::memcpy(hello + 19, "NMPH", 4);
  receiver.Endpoint().SendTo(hello, sizeof hello, {plat::kLoopbackIp, path.Transport().LocalPort()});
  while (!path.Transport().IsVersionKnown()) std::this_thread::yield();
  Interleave(state, [&](long count) { return path.Run(count, size, 0, [&] { return receiver.Count(); }); }, bare);
}

// The test world counts each request when its server takes it in (the one line it writes per
// request) and keeps no record of it, so a long run does not hold every request.
void BM_ToWorld(benchmark::State& state) {
  const int size = static_cast<int>(state.range(0));
  const int critical = static_cast<int>(state.range(1));
  state.SetLabel(std::string(critical ? "to the world, critical, " : "to the world, ") + std::to_string(size) +
                 " bytes");
  std::atomic<long> received{0};
  testworld::TestWorld* world = nullptr;
  testworld::TestWorldOptions options;
  options.port = 0;
  options.transport.keepAlivePeriodMs = 0;
  options.log = [&](const std::string& line) {
    if (line.rfind("0x2D ", 0) != 0) return;
    received.fetch_add(1, std::memory_order_relaxed);
    world->Record().Clear();
  };
  testworld::TestWorld server(testworld::SmallWorld(), options);
  world = &server;
  server.Start();
  BareToWorld bare(size, critical != 0, server.Port(), [&] { return received.load(); });
  {
    TransportPath path;
    path.Transport().SetServer("127.0.0.1", server.Port());
    path.Transport().Start();
    while (!path.Transport().IsConnected()) std::this_thread::yield();
    Interleave(state, [&](long count) { return path.Run(count, size, critical, [&] { return received.load(); }); },
               bare);
  }
  server.Stop();
}

BENCHMARK(BM_ToReceiver)->Arg(100)->Arg(4000)->UseManualTime()->MinTime(2.0);
BENCHMARK(BM_ToWorld)
    ->Args({100, 0})
    ->Args({4000, 0})
    ->Args({100, 1})
    ->Args({4000, 1})
    ->UseManualTime()
    ->MinTime(2.0);

void PrintTable(const TimesReporter& figures) {
  std::printf("\nrequests/s on loopback beside the bare loop to the same receiver, run in turns (medians)\n");
  std::printf("%-36s %12s %12s\n", "", "requests/s", "bare UDP/s");
  for (const std::string& name : figures.Names()) {
    std::printf("%-36s %12.0f %12.0f\n", figures.Label(name).c_str(), figures.Counter(name, "requests/s"),
                figures.Counter(name, "bare/s"));
  }
  std::printf("\n");
  for (const std::string& name : figures.Names()) {
    const std::string& label = figures.Label(name);
    const bool critical = label.find("critical") != std::string::npos;
    ReportRatio(label, figures.Counter(name, "ratio"), "the bare loop", {Goal::AT_LEAST, critical ? 0.3 : 0.8});
  }
}

}  // namespace

int main(int argc, char** argv) {
  const std::string logs = MakeLogFolder("bench_net");
  if (!logs.empty()) SetLogFolder(logs.c_str());
  return RunBenchmarks(argc, argv, PrintTable);
}
