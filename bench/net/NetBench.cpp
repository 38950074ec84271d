// Requests per second from the request processor's queue through the transport on loopback, to
// a bare receiver and to the test world's receipt of each request (unreliable and critical),
// beside a bare sendto/recvfrom loop of the same sizes (the machine's limit).
#include <benchmark/benchmark.h>

#include <atomic>
#include <chrono>
#include <cstdio>
#include <cstring>
#include <map>
#include <thread>

#include "net/CNetTransport.h"
#include "net/CRequestProcessor.h"
#include "platform/sock/Poll.h"
#include "platform/sock/UdpEndpoint.h"
#include "runtime/LogWriter.h"
#include "tests/world/TestWorld.h"
#include "tests/world/Worlds.h"

namespace {

enum Path { kBareUdp, kToReceiver, kToWorld, kToWorldCritical };
std::map<std::pair<Path, int>, double> g_rates;  // (path, size) -> requests/s
// Requests on their way at most: few enough that the largest datagrams fit a socket's default
// receive buffer (about 200 KiB, some 8 KiB of it per datagram of 4023 bytes), so nothing is
// dropped on the way, and within a critical packet type's receive window of 32.
constexpr long kAhead = 16;

// Waits until `count()` reaches `target` or stays put for 200 ms.
template <typename Count>
void WaitFor(Count count, long target) {
  long last = -1;
  auto quietSince = std::chrono::steady_clock::now();
  while (count() < target) {
    if (count() != last) {
      last = count();
      quietSince = std::chrono::steady_clock::now();
    } else if (std::chrono::steady_clock::now() - quietSince > std::chrono::milliseconds(200)) {
      return;
    }
    std::this_thread::yield();
  }
}

// Counts the datagrams that arrive at an endpoint, on a thread of its own.
class Receiver {
 public:
  Receiver() : m_endpoint(plat::UdpEndpoint::Open({plat::kLoopbackIp, 0})) {
    m_thread = std::thread([this] { Loop(); });
  }
  ~Receiver() {
    m_stop = true;
    m_thread.join();
  }
  plat::UdpEndpoint& Endpoint() { return *m_endpoint; }
  long Count() const { return m_count; }
  // Waits until `target` datagrams arrived or nothing arrives for 200 ms.
  void WaitFor(long target) {
    ::WaitFor([this] { return Count(); }, target);
  }

 private:
  void Loop() {
    std::vector<unsigned char> buffer(plat::kMaxDatagram);
    while (!m_stop) {
      plat::PollItem item{m_endpoint->WaitHandle()};
      if (plat::WaitReadable(&item, 1, 50) <= 0) continue;
      plat::SockAddr from;
      while (m_endpoint->RecvFrom(buffer.data(), buffer.size(), &from) >= 0) {
        m_peer = from;
        m_count.fetch_add(1, std::memory_order_relaxed);
      }
    }
  }
  std::unique_ptr<plat::UdpEndpoint> m_endpoint;
  std::thread m_thread;
  std::atomic<bool> m_stop{false};
  std::atomic<long> m_count{0};

 public:
  plat::SockAddr m_peer;
};

void Report(benchmark::State& state, Path path, long received, double seconds) {
  const double rate = seconds > 0 ? received / seconds : 0;
  state.counters["requests/s"] = rate;
  state.counters["received"] = static_cast<double>(received);
  g_rates[{path, static_cast<int>(state.range(0))}] = rate;
}

// Queues `size`-byte requests through the processor while the state runs, at most kAhead ahead
// of what `received()` counts and, for critical ones, of their acknowledgements, as a client's
// builders keep the queue short.
template <typename Count>
void Pump(benchmark::State& state, CRequestProcessor& processor, CNetTransport& transport,
          int size, int critical, Count received, Path path) {
  const long before = received();
  long sent = 0;
  const auto start = std::chrono::steady_clock::now();
  for (auto _ : state) {
    unsigned char* request = AllocMessageBuffer(size);
    std::memset(request, 0x5A, static_cast<size_t>(size));
    request[0] = 0x2D;
    processor.Send(request, size, critical);
    ++sent;
    while (sent - (received() - before) > kAhead || transport.Timer().GetCount() > kAhead) {
      std::this_thread::yield();
    }
  }
  WaitFor([&] { return received() - before; }, sent);
  const double seconds =
      std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
  Report(state, path, received() - before, seconds);
}

void BM_Transport(benchmark::State& state) {
  const int size = static_cast<int>(state.range(0));
  Receiver receiver;
  CRequestProcessor processor;
  CNetTransport transport;
  transport.SetQueues(processor.Inbound(), processor.Outbound(), &processor);
  processor.SetTransportWake(&transport);
  transport.SetLocalPort(0);
  transport.SetServer("127.0.0.1", receiver.Endpoint().LocalAddress().port);
  transport.Start();
  receiver.WaitFor(10);  // the probes
  // A first packet from the "server" makes the version known, so requests may leave.
  unsigned char hello[23] = {};
  hello[10] = 0x80;
  hello[14] = 15;
  hello[16] = 0x10;
  hello[18] = 23;
  std::memcpy(hello + 19, "NMPH", 4);
  receiver.Endpoint().SendTo(hello, sizeof hello, {plat::kLoopbackIp, transport.LocalPort()});
  while (!transport.IsVersionKnown()) std::this_thread::yield();

  Pump(state, processor, transport, size, 0, [&] { return receiver.Count(); }, kToReceiver);
  transport.Stop();
}

void BM_BareUdp(benchmark::State& state) {
  const int size = static_cast<int>(state.range(0));
  Receiver receiver;
  auto sender = plat::UdpEndpoint::Open({plat::kLoopbackIp, 0});
  std::vector<unsigned char> datagram(static_cast<size_t>(size) + 23, 0x5A);
  long sent = 0;
  const auto start = std::chrono::steady_clock::now();
  for (auto _ : state) {
    sender->SendTo(datagram.data(), datagram.size(), receiver.Endpoint().LocalAddress());
    ++sent;
    // The same pacing as the transport's.
    while (sent - receiver.Count() > kAhead) std::this_thread::yield();
  }
  receiver.WaitFor(sent);
  const double seconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
  Report(state, kBareUdp, receiver.Count(), seconds);
}

// The test world counts each request when its server takes it in (the one line it writes per
// request) and keeps no record of it, so a long run does not hold every request.
void BM_TransportToWorld(benchmark::State& state) {
  const int size = static_cast<int>(state.range(0));
  const int critical = static_cast<int>(state.range(1));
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
  CRequestProcessor processor;
  CNetTransport transport;
  transport.SetQueues(processor.Inbound(), processor.Outbound(), &processor);
  processor.SetTransportWake(&transport);
  transport.SetLocalPort(0);
  transport.SetServer("127.0.0.1", server.Port());
  transport.Start();
  while (!transport.IsConnected()) std::this_thread::yield();
  Pump(state, processor, transport, size, critical, [&] { return received.load(); },
       critical ? kToWorldCritical : kToWorld);
  transport.Stop();
  server.Stop();
}

BENCHMARK(BM_Transport)->Arg(100)->Arg(4000)->UseRealTime()->MinTime(2.0);
BENCHMARK(BM_TransportToWorld)
    ->Args({100, 0})
    ->Args({4000, 0})
    ->Args({100, 1})
    ->Args({4000, 1})
    ->UseRealTime()
    ->MinTime(2.0);
BENCHMARK(BM_BareUdp)->Arg(100)->Arg(4000)->UseRealTime()->MinTime(2.0);

}  // namespace

int main(int argc, char** argv) {
  SetLogFolder("/tmp");
  benchmark::Initialize(&argc, argv);
  benchmark::RunSpecifiedBenchmarks();
  std::printf("\nrequests/s on loopback (ratio to bare UDP of the same size)\n");
  std::printf("%6s %12s %20s %20s %20s\n", "size", "bare UDP", "to a receiver",
              "to the world", "to the world, crit.");
  for (int size : {100, 4000}) {
    const double bare = g_rates[{kBareUdp, size}];
    std::printf("%6d %12.0f", size, bare);
    for (Path path : {kToReceiver, kToWorld, kToWorldCritical}) {
      const double rate = g_rates[{path, size}];
      std::printf(" %12.0f (%4.2f)", rate, bare > 0 ? rate / bare : 0);
    }
    std::printf("\n");
  }
  benchmark::Shutdown();
  return 0;
}
