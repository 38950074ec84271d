#pragma once
// The test world's link over a platform datagram endpoint: real UDP or the in-memory network.
#include <memory>

#include "DatagramLink.h"
#include "platform/sock/DatagramEndpoint.h"
#include "platform/sock/Poll.h"

namespace testworld {

class EndpointLink final : public DatagramLink {
 public:
  explicit EndpointLink(std::unique_ptr<plat::DatagramEndpoint> endpoint);
  // An endpoint bound to `port` on `network`; null when it cannot be opened.
  static std::unique_ptr<EndpointLink> Open(plat::DatagramNetwork& network, std::uint16_t port);

  bool Send(const NetAddress& to, const std::vector<std::uint8_t>& bytes) override;
  bool Receive(Datagram* datagram, std::uint32_t timeoutMs) override;
  void Wake() override { m_wake.Set(); }
  NetAddress LocalAddress() const;

 private:
  bool TakeWaiting(Datagram* datagram);

  std::unique_ptr<plat::DatagramEndpoint> m_endpoint;
  plat::WakeEvent m_wake;
  std::vector<std::uint8_t> m_buffer;
};

}  // namespace testworld
