// dmhostile: sends hostile datagrams at a test world on this machine, from several source
// addresses, and checks between bursts that the world still answers a probe. Exits 1 when a
// probe went unanswered. Used by scripts/hostile-world.
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <memory>
#include <vector>

#include "platform/sock/Poll.h"
#include "platform/sock/UdpEndpoint.h"
#include "tests/world/HostileDatagrams.h"
#include "tests/world/Trailer.h"

namespace {

// Also the number of datagrams after which the next source address takes over.
constexpr int kBurst = 20;  // datagrams between two probes, few enough for the socket's buffer
constexpr int kProbeWaitMs = 2000;

void Usage(FILE* out) {
  std::fprintf(out,
               "Usage: dmhostile --port N [--count C] [--seed S] [--sources K]\n"
               "  --port N     the test world's UDP port on 127.0.0.1\n"
               "  --count C    hostile datagrams to send (default 50000)\n"
               "  --seed S     seed of the datagrams (default 1)\n"
               "  --sources K  source addresses they come from, 127.0.1.1 on (default 16)\n");
}

// Sends one probe and waits for its answer.
bool Answered(plat::DatagramEndpoint& watch, const plat::SockAddr& world, std::uint32_t seq) {
  // The probe is a bare trailer without payload. Its sequence number is what ties the answer to
  // it.
  testworld::Trailer probe;
  probe.type = testworld::NR_PROBE;
  probe.seq = seq;
  probe.flags = testworld::kFlagProbe;
  probe.port = watch.LocalAddress().port;
  const std::vector<std::uint8_t> datagram = testworld::MakeDatagram(nullptr, 0, probe);
  // A probe that cannot be sent counts as unanswered.
  if (!watch.SendTo(datagram.data(), datagram.size(), world)) return false;
  // The steady clock keeps the wait at its length even if the system time is changed meanwhile.
  const auto deadline =
      std::chrono::steady_clock::now() + std::chrono::milliseconds(kProbeWaitMs);
  std::vector<std::uint8_t> buffer(plat::kMaxDatagram);
  while (std::chrono::steady_clock::now() < deadline) {
    plat::SockAddr from;
    const int n = watch.RecvFrom(buffer.data(), buffer.size(), &from);
    testworld::Trailer answer;
    // Type and number must both match, so a late answer to an earlier probe, or an answer to
    // something else, is read and passed over. The test of n comes first because a negative result
    // would turn into a huge size in the cast.
    if (n >= 0 && testworld::ReadTrailer(buffer.data(), static_cast<size_t>(n), &answer) &&
        answer.ackType == testworld::NR_PROBE && answer.ackSeq == seq) {
      return true;
    }
    // Waits only when nothing was queued; after a datagram that did not match, the next one is
    // read at once. The slices of 20 ms bring the loop back to check the deadline.
    if (n < 0) {
      plat::PollItem item{watch.WaitHandle(), false};
      plat::WaitReadable(&item, 1, 20);
    }
  }
  return false;
}

}  // namespace

int main(int argc, char** argv) {
  long port = -1, count = 50000, sources = 16;
  unsigned long long seed = 1;
  // Options come strictly in pairs of name and value. A lone last word is not looked at here but
  // is caught below by the parity of argc.
  for (int i = 1; i + 1 < argc; i += 2) {
    if (std::strcmp(argv[i], "--port") == 0) {
      port = std::atol(argv[i + 1]);
    } else if (std::strcmp(argv[i], "--count") == 0) {
      count = std::atol(argv[i + 1]);
    } else if (std::strcmp(argv[i], "--seed") == 0) {
      seed = std::strtoull(argv[i + 1], nullptr, 10);
    } else if (std::strcmp(argv[i], "--sources") == 0) {
      sources = std::atol(argv[i + 1]);
    } else {
      // An unknown option is reported by making the port invalid, which leads to the usage text.
      port = -1;
      break;
    }
  }
  // With the program name, complete pairs make argc odd: "dmhostile --port 1965" gives 3. atol
  // turns text that is no number into 0, so such a port is refused too. At most 250 sources keep
  // the addresses within 127.0.1.x.
  if (argc % 2 == 0 || port <= 0 || port > 65535 || count < 0 || sources < 1 || sources > 250) {
    Usage(stderr);
    return 2;
  }
  const plat::SockAddr world{plat::kLoopbackIp, static_cast<std::uint16_t>(port)};
  std::vector<std::unique_ptr<plat::UdpEndpoint>> from;
  for (long i = 0; i < sources; ++i) {
    from.push_back(plat::UdpEndpoint::Open({0x7F000101u + static_cast<std::uint32_t>(i), 0}));
    if (!from.back()) {
      std::fprintf(stderr, "dmhostile: cannot open a source address\n");
      return 2;
    }
  }
  auto watch = plat::UdpEndpoint::Open({plat::kLoopbackIp, 0});
  if (!watch) {
    std::fprintf(stderr, "dmhostile: cannot open the watching socket\n");
    return 2;
  }

  testworld::HostileDatagrams datagrams(seed);
  long sent = 0, probes = 0, answered = 0;
  // Lives outside the loop because it is left unchanged while a split request is under way, even
  // across the end of a burst. Otherwise it follows from i: with 16 sources, datagram 45 gives 45
  // / 20 = 2, the third source.
  size_t source = 0;
  for (long i = 0; i < count; ++i) {
    // Each burst from the next source; a split request whole from one.
    if (!datagrams.InSplitRequest()) source = static_cast<size_t>((i / kBurst) % sources);
    const std::vector<std::uint8_t> datagram = datagrams.Next();
    if (from[source]->SendTo(datagram.data(), datagram.size(), world)) ++sent;
    // Goes on to a probe after each full burst and after the last datagram: a count of 50 is
    // probed after 20, 40 and 50.
    if ((i + 1) % kBurst != 0 && i + 1 != count) continue;
    ++probes;
    // The running count of probes doubles as the sequence number, so no two probes of a run share
    // one.
    if (Answered(*watch, world, static_cast<std::uint32_t>(probes))) ++answered;
  }
  std::printf("dmhostile: %ld hostile datagrams sent from %ld addresses (seed %llu); %ld of %ld "
              "probes answered\n",
              sent, sources, seed, answered, probes);
  return answered == probes ? 0 : 1;
}
