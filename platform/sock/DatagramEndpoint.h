#pragma once
// A bound datagram socket, real (UDP) or in memory, and the factory that opens them. Client and
// test server both speak through this interface, so either can run over the fault-injecting
// in-memory network.
#include <cstddef>
#include <cstdint>
#include <memory>

#include "platform/sock/SockAddr.h"

namespace plat {

// RecvFrom's answers besides a length.
constexpr int kRecvNothing = -1;  // no datagram waiting
constexpr int kRecvFailed = -2;   // LastSocketError() tells why

// The largest datagram an endpoint receives whole.
constexpr std::size_t kMaxDatagram = 65536;

class DatagramEndpoint {
 public:
  virtual ~DatagramEndpoint() = default;

  // One datagram to `to`; true when it left. On failure LastSocketError() tells why.
  virtual bool SendTo(const void* data, std::size_t length, const SockAddr& to) = 0;
  // Takes the next waiting datagram without blocking: its length (0 for an empty datagram;
  // longer ones are cut to `capacity`), kRecvNothing or kRecvFailed.
  virtual int RecvFrom(void* buffer, std::size_t capacity, SockAddr* from) = 0;
  // A handle for WaitReadable that is readable while a datagram waits.
  virtual int WaitHandle() const = 0;
  // The address the endpoint is bound to (the port chosen by the system when 0 was asked).
  virtual SockAddr LocalAddress() const = 0;
};

class DatagramNetwork {
 public:
  virtual ~DatagramNetwork() = default;
  // A new endpoint bound to `port` (0: any free port) on this network's local address; null on
  // failure, with LastSocketError() set.
  virtual std::unique_ptr<DatagramEndpoint> Open(std::uint16_t port) = 0;
};

// The machine's own UDP network.
DatagramNetwork& SystemNetwork();

}  // namespace plat
