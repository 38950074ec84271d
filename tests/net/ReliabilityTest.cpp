// Two transports talk over the in-memory network with seeded loss, duplication, reordering and
// delay, in stepped time. Every critical request must arrive exactly once and unchanged, or its
// sender must report it lost.
#include <gtest/gtest.h>

#include <algorithm>
#include <cctype>
#include <string>
#include <utility>
#include <cmath>
#include <cstdio>
#include <map>
#include <ostream>
#include <vector>

#include "NetTestKit.h"
#include "net/CNetTransport.h"
#include "platform/sock/FaultyEndpoint.h"
#include "platform/sock/MemoryNetwork.h"
#include "platform/sys/Clock.h"

using namespace nettest;

namespace {

constexpr plat::SockAddr kClientAddr{plat::kLoopbackIp, 1966};
constexpr plat::SockAddr kServerAddr{plat::kLoopbackIp, 1965};
constexpr std::uint32_t kStepMs = 10;
constexpr std::uint32_t kSendEveryMs = 100;
constexpr int kCodes = 20;  // codes 11..30 in turn: few requests of one code in flight at once

struct Profile {
  const char* name;
  plat::DatagramFaults faults;
  int size;      // request bytes
  int requests;  // per direction
};

// GoogleTest finds this by its name and arguments and prints the profile's name in place of its
// raw bytes.
void PrintTo(const Profile& profile, std::ostream* out) { *out << profile.name; }

// One request can count as both delivered and reported lost, so the two may add up to more than
// sent.
struct Outcome {
  int sent = 0;
  int delivered = 0;
  int reportedLost = 0;
  double wirePerRequest = 0;
  std::uint32_t p50 = 0, p95 = 0, max = 0;
};

// The bytes follow from id and size alone, so the receiving end can rebuild a request and compare
// it without keeping a copy. The size must be at least 5, for the code and the four id bytes.
Bytes RequestBytes(int id, int size) {
  Bytes bytes(static_cast<size_t>(size));
  std::uint32_t x = static_cast<std::uint32_t>(id) * 2654435761u + 1;
  for (auto& b : bytes) {
    x = x * 1103515245u + 12345u;
    // The upper bits are taken because the low bits of such a generator repeat after a few steps.
    b = static_cast<std::uint8_t>(x >> 16);
  }
  // Id 25 gets code 16, and id 31 wraps round to code 22.
  bytes[0] = static_cast<std::uint8_t>(11 + id % kCodes);
  // Most significant byte first, as RequestId reads it back.
  for (int i = 0; i < 4; ++i) bytes[1 + i] = static_cast<std::uint8_t>(id >> (24 - 8 * i));
  return bytes;
}

int RequestId(const IOQEntry* entry) {
  return static_cast<int>(GetBE(entry->data + 1, 4));
}

// One side of the link with its queues.
struct Side {
  Side(plat::DatagramNetwork& net, plat::SockAddr self, plat::SockAddr peer) : transport(&net), self(self) {
    transport.SetQueues(&inbound, &outbound, nullptr);
    transport.SetLocalPort(self.port);
    transport.SetServer("127.0.0.1", peer.port);
    EXPECT_EQ(transport.OpenSockets(), 1);
  }
  void Read(plat::MemoryNetwork& net) {
    while (net.Waiting(self) > 0) transport.ProcessDataStream(transport.DatagramSocket());
  }
  // Stands in for the timer thread, which is never started here: each due record is moved out of
  // the timer and handed to the transport, which resends it or gives it up.
  void FireTimers() {
    std::uint32_t wait;
    while (auto record = transport.Timer().PopDue(&wait)) transport.OnResendTimer(std::move(record));
  }
  void Send(int id, int size) {
    const Bytes bytes = RequestBytes(id, size);
    IOQEntryPtr entry(new IOQEntry);
    entry->data = AllocMessageBuffer(size);
    std::copy(bytes.begin(), bytes.end(), entry->data);
    entry->length = size;
    entry->critical = 1;
    entry->code = bytes[0];
    // Noted before the send, so the measured time includes every resend.
    sentAt[id] = plat::TickCount();
    EXPECT_EQ(transport.SendEntry(std::move(entry)), 1);
  }

  CMessageQueue inbound, outbound;
  CNetTransport transport;
  plat::SockAddr self;
  std::map<int, plat::Tick> sentAt;
};

class Link {
 public:
  Link() : m_client(m_faulty, kClientAddr, kServerAddr), m_server(m_faulty, kServerAddr, kClientAddr) {}

  // The timers fire before either side reads, so an acknowledgement that becomes readable in the
  // very step its packet falls due does not stop that resend.
  void Step() {
    m_clock.Advance(kStepMs);
    m_faulty.Pump();
    for (Side* side : {&m_client, &m_server}) side->FireTimers();
    for (Side* side : {&m_client, &m_server}) side->Read(m_net);
  }

  // Both sides probe; the peer's socket ends each probing, as a server does (only the peer's
  // address and port are heard).
  void Connect() {
    for (auto [side, peer] : {std::pair{&m_client, &m_server}, std::pair{&m_server, &m_client}}) {
      ASSERT_EQ(side->transport.SendProbe(), 1);
      Step();
      // An acknowledgement of the tenth probe with these flags is what ends the probing.
      Trailer end;
      end.flags = 0xA0;
      end.ackType = 1;
      end.ackSeq = 10;
      const Bytes packet = Packet({}, end);
      // The peer's datagrams meet the link's faults too: sent again until one arrives.
      for (int tries = 0; tries < 50 && !side->transport.IsConnected(); ++tries) {
        // Goes straight out through the peer's socket, so the peer's transport keeps no record of
        // it and will not resend it. The loop does that, for at most 50 steps or 500 ms of stepped
        // time.
        peer->transport.DatagramSocket()->SendTo(side->self, packet.data(), static_cast<int>(packet.size()));
        Step();
      }
      ASSERT_TRUE(side->transport.IsConnected());
    }
    for (int i = 0; i < 10; ++i) Step();
  }

  // Faults on what each side sends, so every datagram meets them once.
  Outcome Run(const Profile& profile) {
    Connect();
    m_faulty.SetFaults(plat::FaultDirection::Outbound, profile.faults);
    // Taken after connecting, so that the probes do not count towards the datagrams per request.
    const plat::FaultStats before = m_faulty.Stats(plat::FaultDirection::Outbound);
    Outcome outcome;
    std::vector<std::uint32_t> times;
    std::map<int, int> deliveries;
    // Empties one side's inbound queue, checks each request against the bytes its id stands for,
    // and times it from the sender's note. Times are multiples of the 10 ms step.
    auto drain = [&](Side& receiver, Side& sender) {
      while (IOQEntryPtr entry = receiver.inbound.Take()) {
        // The peer's NR_TIMEOUT, delivered as a request, is passed over.
        if (entry->length != profile.size) continue;
        const int id = RequestId(entry.get());
        EXPECT_EQ(Bytes(entry->data, entry->data + entry->length), RequestBytes(id, profile.size))
            << "request " << id << " changed on the way";
        // The map holds one entry per id, so its size later gives the number of distinct requests
        // that arrived.
        EXPECT_EQ(++deliveries[id], 1) << "request " << id << " delivered twice";
        times.push_back(plat::TickElapsed(plat::TickCount(), sender.sentAt[id]));
      }
    };
    int next = 0;
    const int total = 2 * profile.requests;
    // Starts at the full interval so that the first request goes out at once.
    std::uint32_t sinceSend = kSendEveryMs;
    // The bound keeps a link that never settles from running forever; the timer checks after the
    // loop then fail if packets are still pending.
    for (long step = 0; step < 10000000; ++step) {
      // Even ids go out from the client and odd ones from the server, so each side sends every 200
      // ms. A code comes round again after 20 ids, which is 2 s.
      if (next < total && sinceSend >= kSendEveryMs) {
        (next % 2 ? m_server : m_client).Send(next, profile.size);
        ++next;
        sinceSend = 0;
      }
      Step();
      sinceSend += kStepMs;
      drain(m_server, m_client);
      drain(m_client, m_server);
      // Both queues were drained just above, so with no record pending and no datagram held back
      // nothing more can arrive.
      if (next == total && m_client.transport.Timer().GetCount() == 0 &&
          m_server.transport.Timer().GetCount() == 0 && m_faulty.Held() == 0) {
        break;
      }
    }
    EXPECT_EQ(m_client.transport.Timer().GetCount(), 0);
    EXPECT_EQ(m_server.transport.Timer().GetCount(), 0);

    outcome.sent = total;
    outcome.delivered = static_cast<int>(deliveries.size());
    outcome.reportedLost = m_client.transport.GivenUpCount() + m_server.transport.GivenUpCount();
    // Every request that never arrived was given up by its sender (a given-up one may still
    // have arrived when only its acknowledgements were lost). None went stale unseen.
    EXPECT_LE(outcome.sent - outcome.delivered, outcome.reportedLost);
    EXPECT_EQ(m_client.transport.StaleCriticalCount() + m_server.transport.StaleCriticalCount(), 0);
    const plat::FaultStats after = m_faulty.Stats(plat::FaultDirection::Outbound);
    // Counts both directions and includes chunks, resends and acknowledgements, so it lies well
    // above the number of chunks.
    outcome.wirePerRequest = double(after.seen - before.seen) / total;
    std::sort(times.begin(), times.end());
    // With no delivery the three times stay 0. Otherwise both indexes stay below the size: 600
    // times give places 300 and 570.
    if (!times.empty()) {
      outcome.p50 = times[times.size() / 2];
      outcome.p95 = times[times.size() * 95 / 100];
      outcome.max = times.back();
    }
    return outcome;
  }

 private:
  // The order of these members matters: the clock is installed before the transports are built,
  // and clock and networks are destroyed after them.
  plat::SteppedClock m_clock{1000};
  plat::ClockScope m_clockScope{&m_clock};
  plat::MemoryNetwork m_net;
  plat::FaultyNetwork m_faulty{m_net, 1966};
  Side m_client;
  Side m_server;
};

// A chunk is sent once and resent ten times, and a try succeeds only if both the chunk and its
// acknowledgement get through. At 30% loss that is 0.49 per try, so all 11 fail with 0.51^11,
// about 0.0006. One failed chunk loses the request, so 15 chunks raise this to about 0.009.
double ExpectedGiveUp(double loss, int chunks) {
  const double roundTrip = (1 - loss) * (1 - loss);
  const double chunkGiveUp = std::pow(1 - roundTrip, 11);
  return 1 - std::pow(1 - chunkGiveUp, chunks);
}

// Loss is the one value that varies between profiles. The others are spelled out in the note the
// test prints and must be changed there too.
plat::DatagramFaults Faults(double loss) {
  return {.loss = loss, .duplicate = 0.05, .delayMs = 10, .jitterMs = 90, .reorder = 0.1, .reorderMs = 300};
}

}  // namespace

class ReliabilityTest : public ::testing::TestWithParam<Profile> {};

TEST_P(ReliabilityTest, CriticalRequestsArriveOnceUnchangedOrAreReportedLost) {
  // Declared before the link, so the log folder is still there while the transports are destroyed.
  TempLog log;
  const Profile& profile = GetParam();
  Link link;
  // The checks are made inside Run; the table printed below, with its expected rate, is for the
  // reader and fails nothing.
  const Outcome o = link.Run(profile);
  // Rounds up: 60000 bytes make 15 chunks, 100 bytes make 1.
  const int chunks = profile.size > 4000 ? (profile.size + 3999) / 4000 : 1;
  std::printf("\n%-20s %6s %9s %6s %9s %9s %6s %6s %6s\n", "profile", "sent", "delivered", "lost",
              "expected", "wire/req", "p50", "p95", "max");
  std::printf("%-20s %6d %9d %6d %9.1e %9.1f %6u %6u %6u\n", profile.name, o.sent, o.delivered,
              o.reportedLost, ExpectedGiveUp(profile.faults.loss, chunks), o.wirePerRequest, o.p50,
              o.p95, o.max);
  std::printf("(5%% duplication, 10%% reordered by 300 ms, delay 10..100 ms; times in ms of stepped "
              "time; 'expected' is the give-up rate per request)\n");
}

INSTANTIATE_TEST_SUITE_P(
    Profiles, ReliabilityTest,
    ::testing::Values(Profile{"clean, 100 B", Faults(0), 100, 300},
                      Profile{"10% loss, 100 B", Faults(0.1), 100, 1000},
                      Profile{"30% loss, 100 B", Faults(0.3), 100, 4000},
                      Profile{"10% loss, 60000 B", Faults(0.1), 60000, 100},
                      Profile{"30% loss, 60000 B", Faults(0.3), 60000, 500}),
    [](const ::testing::TestParamInfo<Profile>& info) {
      // GoogleTest does not accept spaces or signs in a test name, so "10% loss, 100 B" becomes
      // "10loss100B". Names must still differ once stripped.
      std::string name = info.param.name;
      std::string out;
      for (char c : name) {
        if (std::isalnum(static_cast<unsigned char>(c))) out += c;
      }
      return out;
    });
