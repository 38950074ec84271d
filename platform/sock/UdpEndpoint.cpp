/*
 * Sends and receives UDP datagrams on a non-blocking socket, and offers such sockets through the
 * DatagramNetwork interface. Open creates, binds and then asks the system for the address it
 * really got, and the endpoint owns the descriptor from there on. Calls interrupted by a signal
 * are repeated, while other failures become the thread's last socket error. The two helpers at the
 * top also serve the TCP sockets.
 */
#include "platform/sock/UdpEndpoint.h"

#include <fcntl.h>
#include <sys/socket.h>
#include <unistd.h>

#include <cerrno>

#include "platform/sock/SockCommon.h"
#include "platform/sock/SocketError.h"

namespace plat {

namespace detail {

// Needed when binding to port 0, where the system picks the port and only getsockname can tell
// which.
SockAddr BoundAddress(int fd, const SockAddr& fallback) {
  sockaddr_in bound{};
  socklen_t length = sizeof bound;
  if (getsockname(fd, reinterpret_cast<sockaddr*>(&bound), &length) != 0) return fallback;
  return FromSystem(bound);
}

// close may overwrite errno, so the value from the failed call is put back afterwards.
void CloseKeepingError(int fd) {
  const int saved = errno;
  close(fd);
  errno = saved;
}

}  // namespace detail

std::unique_ptr<UdpEndpoint> UdpEndpoint::Open(const SockAddr& local) {
  const int fd = socket(AF_INET, SOCK_DGRAM | SOCK_NONBLOCK | SOCK_CLOEXEC, 0);
  if (fd < 0) {
    SetLastSocketErrorFromSystem();
    return nullptr;
  }
  const sockaddr_in address = detail::ToSystem(local);
  if (bind(fd, reinterpret_cast<const sockaddr*>(&address), sizeof address) != 0) {
    SetLastSocketErrorFromSystem();
    detail::CloseKeepingError(fd);
    return nullptr;
  }
  return std::unique_ptr<UdpEndpoint>(new UdpEndpoint(fd, detail::BoundAddress(fd, local)));
}

UdpEndpoint::~UdpEndpoint() { close(m_fd); }

bool UdpEndpoint::SendTo(const void* data, std::size_t length, const SockAddr& to) {
  const sockaddr_in address = detail::ToSystem(to);
  for (;;) {
    const ssize_t sent = sendto(m_fd, data, length, 0,
                                reinterpret_cast<const sockaddr*>(&address), sizeof address);
    // A datagram goes out whole or not at all, so there is no remainder to send as there is with a
    // stream.
    if (sent >= 0) return true;
    if (errno == EINTR) continue;
    SetLastSocketErrorFromSystem();
    return false;
  }
}

int UdpEndpoint::RecvFrom(void* buffer, std::size_t capacity, SockAddr* from) {
  for (;;) {
    sockaddr_in sender{};
    socklen_t senderLength = sizeof sender;
    const ssize_t got = recvfrom(m_fd, buffer, capacity, 0, reinterpret_cast<sockaddr*>(&sender),
                                 &senderLength);
    // Zero is a valid result here: it means an empty datagram, not a closed peer.
    if (got >= 0) {
      if (from) *from = detail::FromSystem(sender);
      return static_cast<int>(got);
    }
    if (errno == EINTR) continue;
    if (errno == EAGAIN || errno == EWOULDBLOCK) return kRecvNothing;
    // An earlier send's ICMP refusal surfaces here on Linux; it says nothing about this read.
    if (errno == ECONNREFUSED) continue;
    SetLastSocketErrorFromSystem();
    return kRecvFailed;
  }
}

namespace {
class UdpNetwork final : public DatagramNetwork {
 public:
  std::unique_ptr<DatagramEndpoint> Open(std::uint16_t port) override {
    return UdpEndpoint::Open(SockAddr{kAnyIp, port});
  }
};
}  // namespace

DatagramNetwork& SystemNetwork() {
  // Built on the first call and shared by later callers, who get a reference and must not delete
  // it.
  static UdpNetwork network;
  return network;
}

}  // namespace plat
