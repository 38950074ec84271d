#pragma once
// IPv4 addresses and ports in host order, dotted-address parsing and host-name look-up.
#include <cstdint>
#include <string>

namespace plat {

struct SockAddr {
  std::uint32_t ip = 0;    // host order: 127.0.0.1 is 0x7F000001
  std::uint16_t port = 0;  // host order

  bool operator==(const SockAddr&) const = default;
};

constexpr std::uint32_t kLoopbackIp = 0x7F000001u;
constexpr std::uint32_t kAnyIp = 0;

// A dotted decimal address ("192.0.2.7"); false for anything else. Never looks a name up.
bool ParseDottedAddress(const std::string& text, std::uint32_t* ip);

// The first IPv4 address the system's name service gives for `name`; false when none.
bool LookupHost(const std::string& name, std::uint32_t* ip);

// "a.b.c.d:port".
std::string FormatAddress(const SockAddr& address);

}  // namespace plat
