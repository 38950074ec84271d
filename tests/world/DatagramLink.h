#pragma once
// The test world's view of its socket: send a datagram to an address, wait for one, be woken.
#include <compare>
#include <cstdint>
#include <string>
#include <vector>

namespace testworld {

struct NetAddress {
  std::uint32_t ip = 0;  // host order
  std::uint16_t port = 0;
  friend bool operator==(const NetAddress&, const NetAddress&) = default;
  friend auto operator<=>(const NetAddress&, const NetAddress&) = default;
};

// "a.b.c.d:port".
inline std::string FormatAddress(const NetAddress& a) {
  return std::to_string(a.ip >> 24) + "." + std::to_string((a.ip >> 16) & 0xFF) + "." +
         std::to_string((a.ip >> 8) & 0xFF) + "." + std::to_string(a.ip & 0xFF) + ":" +
         std::to_string(a.port);
}

struct Datagram {
  NetAddress from;
  std::vector<std::uint8_t> bytes;
};

class DatagramLink {
 public:
  virtual ~DatagramLink() = default;
  virtual bool Send(const NetAddress& to, const std::vector<std::uint8_t>& bytes) = 0;
  // Waits at most `timeoutMs` for a datagram. False when none came (time-out or Wake).
  virtual bool Receive(Datagram* datagram, std::uint32_t timeoutMs) = 0;
  // Makes a waiting Receive return at once; callable from any thread.
  virtual void Wake() = 0;
};

}  // namespace testworld
