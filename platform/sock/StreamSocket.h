#pragma once
// TCP over IPv4: a listener that accepts connections and the connected stream sockets.
#include <cstddef>
#include <memory>

#include "platform/sock/SockAddr.h"

namespace plat {

class StreamSocket {
 public:
  // A blocking connection to `to`; null on failure with LastSocketError() set.
  static std::unique_ptr<StreamSocket> Connect(const SockAddr& to);
  ~StreamSocket();
  StreamSocket(const StreamSocket&) = delete;
  StreamSocket& operator=(const StreamSocket&) = delete;

  // Sends all bytes; false on failure.
  bool Send(const void* data, std::size_t length);
  // Takes what is waiting without blocking: the byte count, 0 when the peer has closed,
  // kRecvNothing (-1) or kRecvFailed (-2) as for datagrams.
  int Recv(void* buffer, std::size_t capacity);
  int WaitHandle() const { return m_fd; }
  SockAddr Peer() const { return m_peer; }

 private:
  friend class TcpListener;
  StreamSocket(int fd, const SockAddr& peer) : m_fd(fd), m_peer(peer) {}
  int m_fd;
  SockAddr m_peer;
};

class TcpListener {
 public:
  // Listening on `local` (address reuse allowed) with the given backlog; null on failure.
  static std::unique_ptr<TcpListener> Open(const SockAddr& local, int backlog);
  ~TcpListener();
  TcpListener(const TcpListener&) = delete;
  TcpListener& operator=(const TcpListener&) = delete;

  // The next pending connection, non-blocking reads; null when none or on failure.
  std::unique_ptr<StreamSocket> Accept();
  int WaitHandle() const { return m_fd; }
  SockAddr LocalAddress() const { return m_local; }

 private:
  TcpListener(int fd, const SockAddr& local) : m_fd(fd), m_local(local) {}
  int m_fd;
  SockAddr m_local;
};

}  // namespace plat
