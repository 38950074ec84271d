// Requests per second from the request processor's queue through the transport to a receiver
// on loopback, beside a bare sendto/recvfrom loop of the same sizes (the machine's limit).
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

namespace {

std::map<std::pair<bool, int>, double> g_rates;  // (through the transport, size) -> requests/s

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
    long last = -1;
    auto quietSince = std::chrono::steady_clock::now();
    while (m_count < target) {
      if (m_count != last) {
        last = m_count;
        quietSince = std::chrono::steady_clock::now();
      } else if (std::chrono::steady_clock::now() - quietSince > std::chrono::milliseconds(200)) {
        return;
      }
      std::this_thread::yield();
    }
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

void Report(benchmark::State& state, bool transport, long received, double seconds) {
  const double rate = seconds > 0 ? received / seconds : 0;
  state.counters["requests/s"] = rate;
  state.counters["received"] = static_cast<double>(received);
  g_rates[{transport, static_cast<int>(state.range(0))}] = rate;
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

  const long before = receiver.Count();
  long sent = 0;
  const auto start = std::chrono::steady_clock::now();
  for (auto _ : state) {
    unsigned char* request = AllocMessageBuffer(size);
    std::memset(request, 0x5A, static_cast<size_t>(size));
    request[0] = 0x2D;
    processor.Send(request, size, 0);
    ++sent;
    // Keep the queue short, as a client's builders do, so the socket buffers are not flooded.
    while (processor.Outbound()->Count() > 64) std::this_thread::yield();
  }
  receiver.WaitFor(before + sent);
  const double seconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
  Report(state, true, receiver.Count() - before, seconds);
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
    // The same pacing as above: at most 64 datagrams ahead of the receiver.
    while (sent - receiver.Count() > 64) std::this_thread::yield();
  }
  receiver.WaitFor(sent);
  const double seconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
  Report(state, false, receiver.Count(), seconds);
}

BENCHMARK(BM_Transport)->Arg(100)->Arg(4000)->UseRealTime()->MinTime(2.0);
BENCHMARK(BM_BareUdp)->Arg(100)->Arg(4000)->UseRealTime()->MinTime(2.0);

}  // namespace

int main(int argc, char** argv) {
  SetLogFolder("/tmp");
  benchmark::Initialize(&argc, argv);
  benchmark::RunSpecifiedBenchmarks();
  std::printf("\n%8s %16s %16s %8s\n", "size", "transport req/s", "bare UDP req/s", "ratio");
  for (int size : {100, 4000}) {
    const double viaTransport = g_rates[{true, size}];
    const double bare = g_rates[{false, size}];
    std::printf("%8d %16.0f %16.0f %8.2f\n", size, viaTransport, bare, bare > 0 ? viaTransport / bare : 0);
  }
  benchmark::Shutdown();
  return 0;
}
