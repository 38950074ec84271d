#pragma once
// The test world's link over a platform datagram endpoint (real UDP or the in-memory network,
// with the faults put on it), which its owner keeps.
#include "DatagramLink.h"
#include "platform/sock/DatagramEndpoint.h"
#include "platform/sock/Poll.h"

namespace testworld {

class EndpointLink final : public DatagramLink {
 public:
  explicit EndpointLink(plat::DatagramEndpoint& endpoint);

  bool Send(const NetAddress& to, const std::vector<std::uint8_t>& bytes) override;
  bool Receive(Datagram* datagram, std::uint32_t timeoutMs) override;
  void Wake() override { m_wake.Set(); }
  NetAddress LocalAddress() const;

 private:
  bool TakeWaiting(Datagram* datagram);

  plat::DatagramEndpoint& m_endpoint;
  plat::WakeEvent m_wake;
  std::vector<std::uint8_t> m_buffer;
};

}  // namespace testworld
