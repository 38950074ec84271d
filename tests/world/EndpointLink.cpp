/*
 * Carries datagrams between the test world and a platform endpoint, converting addresses on the
 * way. Receive first takes what is already waiting, and otherwise sleeps on both the endpoint and
 * the wake event.
 */
#include "EndpointLink.h"

namespace testworld {

EndpointLink::EndpointLink(plat::DatagramEndpoint& endpoint)
    : m_endpoint(endpoint), m_buffer(plat::kMaxDatagram) {}

NetAddress EndpointLink::LocalAddress() const {
  const plat::SockAddr local = m_endpoint.LocalAddress();
  return {local.ip, local.port};
}

bool EndpointLink::Send(const NetAddress& to, const std::vector<std::uint8_t>& bytes) {
  return m_endpoint.SendTo(bytes.data(), bytes.size(), plat::SockAddr{to.ip, to.port});
}

bool EndpointLink::TakeWaiting(Datagram* datagram) {
  plat::SockAddr from;
  const int length = m_endpoint.RecvFrom(m_buffer.data(), m_buffer.size(), &from);
  if (length < 0) return false;
  datagram->from = {from.ip, from.port};
  datagram->bytes.assign(m_buffer.begin(), m_buffer.begin() + length);
  return true;
}

bool EndpointLink::Receive(Datagram* datagram, std::uint32_t timeoutMs) {
  if (TakeWaiting(datagram)) return true;
  plat::PollItem items[2] = {{m_endpoint.WaitHandle(), false}, {m_wake.Handle(), false}};
  if (plat::WaitReadable(items, 2, static_cast<int>(timeoutMs)) <= 0) return false;
  // A wake wins over a datagram that arrived together with it; that datagram is left for the next
  // Receive. Without Clear, later waits would end at once too.
  if (items[1].readable) {
    m_wake.Clear();
    return false;
  }
  return TakeWaiting(datagram);
}

}  // namespace testworld
