/*
 * Converts between text or host names and IPv4 addresses, swapping bytes so that callers see host
 * order.
 */
#include "platform/sock/SockAddr.h"

#include <arpa/inet.h>
#include <netdb.h>
#include <netinet/in.h>
#include <sys/socket.h>

#include <cstdio>

namespace plat {

bool ParseDottedAddress(const std::string& text, std::uint32_t* ip) {
  in_addr parsed{};
  if (inet_pton(AF_INET, text.c_str(), &parsed) != 1) return false;
  *ip = ntohl(parsed.s_addr);
  return true;
}

bool LookupHost(const std::string& name, std::uint32_t* ip) {
  if (name.empty()) return false;
  addrinfo hints{};
  // Limiting the answers to IPv4 is what makes the cast to sockaddr_in below valid.
  hints.ai_family = AF_INET;
  hints.ai_socktype = SOCK_DGRAM;
  addrinfo* answer = nullptr;
  if (getaddrinfo(name.c_str(), nullptr, &hints, &answer) != 0 || !answer) return false;
  const auto* first = reinterpret_cast<const sockaddr_in*>(answer->ai_addr);
  *ip = ntohl(first->sin_addr.s_addr);
  // The answer list is ours to free, once the address has been copied out.
  freeaddrinfo(answer);
  return true;
}

std::string FormatAddress(const SockAddr& address) {
  char text[32];
  std::snprintf(text, sizeof text, "%u.%u.%u.%u:%u", (address.ip >> 24) & 0xFF,
                (address.ip >> 16) & 0xFF, (address.ip >> 8) & 0xFF, address.ip & 0xFF,
                address.port);
  return text;
}

}  // namespace plat
