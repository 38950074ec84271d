#include "ReceiveFuzzTarget.h"

#include <cstdlib>

#include "net/CNetTransport.h"
#include "platform/sock/MemoryNetwork.h"
#include "runtime/LogWriter.h"

namespace {

constexpr plat::SockAddr kClient{plat::kLoopbackIp, 1966};
constexpr plat::SockAddr kServer{plat::kLoopbackIp, 1965};

void Check(bool ok, const char* what) {
  if (ok) return;
  std::fprintf(stderr, "receive path fault: %s\n", what);
  std::abort();
}

}  // namespace

void FuzzReceivePath(const std::uint8_t* data, std::size_t size) {
  static plat::SteppedClock clock(1000);
  plat::SetClock(&clock);
  plat::MemoryNetwork net;
  auto server = net.OpenAt(kServer);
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
  plat::SetClock(nullptr);
}
