// The transport's receive path under arbitrary datagrams. An input is a series of records
// [length: 2 bytes big-endian][datagram], each sent from the server's address to a new client
// transport on the in-memory network; a length that runs past the input takes the rest.
#include <cstdio>
#include <cstdlib>

#include "FuzzTarget.h"
#include "net/CNetTransport.h"
#include "platform/sock/MemoryNetwork.h"
#include "tests/world/HostileDatagrams.h"

namespace {

constexpr plat::SockAddr kClient{plat::kLoopbackIp, 1966};
constexpr plat::SockAddr kServer{plat::kLoopbackIp, 1965};

void Check(bool ok, const char* what) {
  if (ok) return;
  std::fprintf(stderr, "receive path fault: %s\n", what);
  std::abort();
}

}  // namespace

const char* const kFuzzTargetName = "receive-path";

std::vector<std::uint8_t> MakeFuzzInput(std::mt19937_64& random) {
  testworld::HostileDatagrams datagrams(random());
  std::vector<std::uint8_t> input;
  const int count = std::uniform_int_distribution<int>(1, 12)(random);
  // A split request begun goes in whole.
  for (int i = 0; i < count || datagrams.InSplitRequest(); ++i) {
    const std::vector<std::uint8_t> datagram = datagrams.Next();
    input.push_back(static_cast<std::uint8_t>(datagram.size() >> 8));
    input.push_back(static_cast<std::uint8_t>(datagram.size()));
    input.insert(input.end(), datagram.begin(), datagram.end());
  }
  return input;
}

void FuzzOneInput(const std::uint8_t* data, std::size_t size) {
  static plat::SteppedClock clock(1000);
  static plat::MemoryNetwork net;
  static auto server = net.OpenAt(kServer);
  plat::ClockScope clockScope(&clock);
  CMessageQueue inbound, outbound;
  CNetTransport transport(&net);
  transport.SetQueues(&inbound, &outbound, nullptr);
  transport.SetServer("127.0.0.1", kServer.port);
  Check(transport.OpenSockets() == 1, "sockets");

  std::size_t at = 0;
  while (at < size) {
    std::size_t length = data[at] << 8;
    if (at + 1 < size) length |= data[at + 1];
    at += 2;
    if (at > size) break;
    if (length > size - at) length = size - at;
    server->SendTo(data + at, length, kClient);
    at += length;
    transport.ProcessDataStream(transport.DatagramSocket());
    clock.Advance(997);  // keep-alives, reassembly ages and resends see time pass
    std::uint32_t wait;
    while (auto record = transport.Timer().PopDue(&wait)) transport.OnResendTimer(std::move(record));
  }
  while (IOQEntryPtr entry = inbound.Take()) {
    Check(entry->length >= 1 && entry->length <= kMaxPayload, "delivered length");
    Check(entry->code == 0 && entry->critical == 0, "delivered entry fields");
    volatile unsigned char sum = 0;
    for (int i = 0; i < entry->length; ++i) sum = static_cast<unsigned char>(sum + entry->data[i]);
  }
  transport.Stop();
  // What the transport answered is of no further use.
  std::uint8_t sink[plat::kMaxDatagram];
  plat::SockAddr from;
  while (server->RecvFrom(sink, sizeof sink, &from) >= 0) {
  }
}
