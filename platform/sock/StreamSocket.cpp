/*
 * Opens TCP connections from either side and moves bytes over them. Connect and Accept both end in
 * a StreamSocket that owns its descriptor until destruction. The listener's descriptor is
 * non-blocking, while the connected ones stay blocking and Recv asks for no waiting call by call.
 * Failures are recorded as the thread's last socket error before any clean-up.
 */
#include "platform/sock/StreamSocket.h"

#include <fcntl.h>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

#include <cerrno>

#include "platform/sock/DatagramEndpoint.h"
#include "platform/sock/SockCommon.h"
#include "platform/sock/SocketError.h"

namespace plat {

std::unique_ptr<StreamSocket> StreamSocket::Connect(const SockAddr& to) {
  const int fd = socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
  if (fd < 0) {
    SetLastSocketErrorFromSystem();
    return nullptr;
  }
  const sockaddr_in address = detail::ToSystem(to);
  if (connect(fd, reinterpret_cast<const sockaddr*>(&address), sizeof address) != 0) {
    SetLastSocketErrorFromSystem();
    detail::CloseKeepingError(fd);
    return nullptr;
  }
  return std::unique_ptr<StreamSocket>(new StreamSocket(fd, to));
}

StreamSocket::~StreamSocket() { close(m_fd); }

bool StreamSocket::Send(const void* data, std::size_t length) {
  const auto* bytes = static_cast<const char*>(data);
  while (length > 0) {
    // Without MSG_NOSIGNAL, writing to a connection the peer has closed would raise SIGPIPE, which
    // by default ends the process.
    const ssize_t sent = send(m_fd, bytes, length, MSG_NOSIGNAL);
    if (sent < 0) {
      if (errno == EINTR) continue;
      if (errno == EAGAIN) {
        pollfd wait{m_fd, POLLOUT, 0};
        // Waits up to a second for buffer space and then tries again whatever poll answered; the
        // number of tries has no limit.
        poll(&wait, 1, 1000);
        continue;
      }
      SetLastSocketErrorFromSystem();
      return false;
    }
    // The system may take only part of the data: if 600 of 1000 bytes went out, the next round
    // sends 400 from offset 600.
    bytes += sent;
    length -= static_cast<std::size_t>(sent);
  }
  return true;
}

int StreamSocket::Recv(void* buffer, std::size_t capacity) {
  for (;;) {
    const ssize_t got = recv(m_fd, buffer, capacity, MSG_DONTWAIT);
    if (got >= 0) return static_cast<int>(got);
    if (errno == EINTR) continue;
    if (errno == EAGAIN || errno == EWOULDBLOCK) return kRecvNothing;
    SetLastSocketErrorFromSystem();
    return kRecvFailed;
  }
}

std::unique_ptr<TcpListener> TcpListener::Open(const SockAddr& local, int backlog) {
  const int fd = socket(AF_INET, SOCK_STREAM | SOCK_NONBLOCK | SOCK_CLOEXEC, 0);
  if (fd < 0) {
    SetLastSocketErrorFromSystem();
    return nullptr;
  }
  const int reuse = 1;
  // Has to come before bind to have an effect; it lets a restarted listener take a port whose old
  // connections are still in TIME_WAIT.
  setsockopt(fd, SOL_SOCKET, SO_REUSEADDR, &reuse, sizeof reuse);
  const sockaddr_in address = detail::ToSystem(local);
  if (bind(fd, reinterpret_cast<const sockaddr*>(&address), sizeof address) != 0 ||
      listen(fd, backlog) != 0) {
    SetLastSocketErrorFromSystem();
    detail::CloseKeepingError(fd);
    return nullptr;
  }
  return std::unique_ptr<TcpListener>(new TcpListener(fd, detail::BoundAddress(fd, local)));
}

TcpListener::~TcpListener() { close(m_fd); }

std::unique_ptr<StreamSocket> TcpListener::Accept() {
  for (;;) {
    sockaddr_in peer{};
    socklen_t peerLength = sizeof peer;
    const int fd = accept4(m_fd, reinterpret_cast<sockaddr*>(&peer), &peerLength, SOCK_CLOEXEC);
    if (fd >= 0) return std::unique_ptr<StreamSocket>(new StreamSocket(fd, detail::FromSystem(peer)));
    if (errno == EINTR) continue;
    // An empty queue ends here too, leaving kSockErrWouldBlock as the last error, which tells it
    // from a real failure.
    SetLastSocketErrorFromSystem();
    return nullptr;
  }
}

}  // namespace plat
