#pragma once
// Conversions between SockAddr and the system's socket address (platform/sock internals).
#include <netinet/in.h>

#include "platform/sock/SockAddr.h"

namespace plat::detail {

inline sockaddr_in ToSystem(const SockAddr& address) {
  sockaddr_in out{};
  out.sin_family = AF_INET;
  out.sin_addr.s_addr = htonl(address.ip);
  out.sin_port = htons(address.port);
  return out;
}

inline SockAddr FromSystem(const sockaddr_in& address) {
  return SockAddr{ntohl(address.sin_addr.s_addr), ntohs(address.sin_port)};
}

// The address a bound socket actually has; `fallback` when the system does not say.
SockAddr BoundAddress(int fd, const SockAddr& fallback);

// Closes `fd` keeping errno, for failure paths.
void CloseKeepingError(int fd);

}  // namespace plat::detail
