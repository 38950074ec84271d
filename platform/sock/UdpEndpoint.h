#pragma once
// A UDP socket bound to an IPv4 address and port, non-blocking.
#include <memory>

#include "platform/sock/DatagramEndpoint.h"

namespace plat {

class UdpEndpoint final : public DatagramEndpoint {
 public:
  // Bound to `local` (ip 0: any local address; port 0: any free port); null on failure.
  static std::unique_ptr<UdpEndpoint> Open(const SockAddr& local);
  ~UdpEndpoint() override;
  UdpEndpoint(const UdpEndpoint&) = delete;
  UdpEndpoint& operator=(const UdpEndpoint&) = delete;

  bool SendTo(const void* data, std::size_t length, const SockAddr& to) override;
  int RecvFrom(void* buffer, std::size_t capacity, SockAddr* from) override;
  int WaitHandle() const override { return m_fd; }
  SockAddr LocalAddress() const override { return m_local; }

 private:
  UdpEndpoint(int fd, const SockAddr& local) : m_fd(fd), m_local(local) {}
  int m_fd;
  SockAddr m_local;
};

}  // namespace plat
