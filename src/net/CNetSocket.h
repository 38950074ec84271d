#pragma once
// One of the client's sockets: the datagram socket on the client's port (it sends and
// receives), the stream listener on the same port, or a stream connection it accepted. A read
// takes whatever one datagram or one readable connection holds into a request buffer.
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "net/IOQEntry.h"
#include "platform/sock/DatagramEndpoint.h"
#include "platform/sock/StreamSocket.h"

class CNetSocket {
 public:
  // A datagram socket bound to `port` on `network`; null after the socket-error box when it
  // cannot be made.
  static std::unique_ptr<CNetSocket> OpenDatagram(plat::DatagramNetwork& network,
                                                  unsigned short port);
  // A stream socket listening on `port` with a backlog of 5; null after the box on failure.
  static std::unique_ptr<CNetSocket> OpenListener(unsigned short port);
  ~CNetSocket();
  CNetSocket(const CNetSocket&) = delete;
  CNetSocket& operator=(const CNetSocket&) = delete;

  // A pending connection of a listener, or null.
  std::unique_ptr<CNetSocket> Accept();
  // Reads what is waiting into a new request buffer. 1 when read or when nothing was waiting
  // (a stream whose peer closed is then marked closed); 0 on a failure.
  int Receive();
  // The buffer of the last read (null when nothing was read); the caller takes it over.
  MessageBufferPtr TakeBuffer() { return std::move(m_readBuffer); }
  int ReadLength() const { return m_readLength; }
  // The sender of the last datagram read, or the peer of a stream connection.
  plat::SockAddr Peer() const { return m_peer; }
  // Sends one datagram; 1 when it left. Safe from any thread: it uses no read state.
  int SendTo(const plat::SockAddr& to, const void* data, int length);

  // Closes a stream connection and marks it closed, so it leaves the socket list.
  void Close();

  bool IsStream() const { return !m_datagram; }
  bool IsListener() const { return m_listener != nullptr; }
  bool IsClosed() const { return m_closed; }
  int WaitHandle() const;
  unsigned short LocalPort() const;

  // The number of live sockets.
  static int LiveCount();

 private:
  CNetSocket();
  int Store(const unsigned char* bytes, int length);

  bool m_closed = false;
  std::unique_ptr<plat::DatagramEndpoint> m_datagram;
  std::unique_ptr<plat::TcpListener> m_listener;
  std::unique_ptr<plat::StreamSocket> m_stream;
  MessageBufferPtr m_readBuffer;
  int m_readLength = 0;
  plat::SockAddr m_peer;
  std::vector<unsigned char> m_scratch;  // one whole datagram
};

// The text the socket-error box shows for a socket error code.
std::string SocketErrorText(int code);
// Shows the socket-error box for `code` (0: the calling thread's last socket error).
void ShowSocketError(int code);
// Where the socket-error box goes: the application shows it as a stop box; until one is set,
// the text goes to the log. Other threads are not suspended while it is shown.
using SocketErrorSink = void (*)(const char* text);
void SetSocketErrorSink(SocketErrorSink sink);
