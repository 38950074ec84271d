/*
 * Wraps one platform endpoint, listener or stream per object and turns what arrives into request
 * buffers. Whichever of the three pointers is set decides what each method does. Receive reads
 * into a reusable scratch area, and Store copies just the received bytes into a buffer that the
 * caller must take before the next Receive frees it. Failures to open are logged and passed to a
 * process-wide error sink.
 */
#include "net/CNetSocket.h"

#include <atomic>
#include <cstdio>
#include <cstring>

#include "platform/sock/SocketError.h"
#include "runtime/LogWriter.h"

namespace {

constexpr int kListenBacklog = 5;

std::atomic<int> g_liveSockets{0};

void LogSocketError(const char* text) { WriteLog("Socket error: %s", text); }
std::atomic<SocketErrorSink> g_errorSink{&LogSocketError};

struct ErrorText {
  int code;
  const char* text;
};

constexpr ErrorText kErrorTexts[] = {
    {10004, "A blocking call was canceled."},
    {10013, "The requested address is a broadcast address, but the appropriate flag was not set."},
    {10014, "The lpBuf argument is not in a valid part of the user address space or The "
            "lpSockAddrLen argument is too small (less than the size of a SOCKADDR structure)."},
    {10022, " Listen was not invoked prior to accept or The socket has not been bound with Bind."},
    {10024, " The queue is empty upon entry to accept and there are no descriptors available."},
    {10035, " The socket is marked as nonblocking and no connections are present to be accepted."},
    {10036, " A blocking Windows Sockets call is in progress."},
    {10038, " The descriptor is not a socket."},
    {10040, "The socket is of type SOCK_DGRAM, and the datagram is larger than the maximum "
            "supported by the Windows Sockets implementation."},
    {10045, " The referenced socket is not a type that supports connection-oriented service (not "
            "a stream socket)."},
    {10048, "The specified address is already in use."},
    {10049, "The specified address is not available from the local computer."},
    {10050, " The Windows Sockets implementation detected that the network subsystem failed."},
    {10052, "The connection must be reset because the Windows Sockets implementation dropped it."},
    {10053, "The virtual circuit was aborted due to timeout or other failure."},
    {10054, "The virtual circuit was reset by the remote side."},
    {10055, " No buffer space is available."},
    {10057, "The socket is not connected."},
    {10058, "The socket has been shut down; it is not possible to call Send on a socket after "
            "ShutDown has been invoked with nHow set to 1 or 2."},
    {10061, "Connection refused."},
    {10093, " A successful SocketInit must occur before using this API."},
};

}  // namespace

// A code outside the table is printed in decimal and hex: 10060 gives "Unknown error: 10060
// (0x274C)". The longest such text is under 50 characters, so it fits the array.
std::string SocketErrorText(int code) {
  for (const ErrorText& entry : kErrorTexts) {
    if (entry.code == code) return entry.text;
  }
  char text[64];
  std::snprintf(text, sizeof text, "Unknown error: %ld (0x%lX)", static_cast<long>(code),
                static_cast<unsigned long>(code));
  return text;
}

void ShowSocketError(int code) {
  if (code == 0) code = plat::LastSocketError();
  // The text is a temporary that ends with this statement, so a sink that needs it later must copy
  // it.
  g_errorSink.load()(SocketErrorText(code).c_str());
}

// Null puts the log sink back, so the pointer is never null and ShowSocketError can call it
// unchecked.
void SetSocketErrorSink(SocketErrorSink sink) { g_errorSink = sink ? sink : &LogSocketError; }

CNetSocket::CNetSocket() { ++g_liveSockets; }

// The count follows the object, not the connection: a closed stream still counts until it is
// destroyed.
CNetSocket::~CNetSocket() { --g_liveSockets; }

int CNetSocket::LiveCount() { return g_liveSockets.load(); }

std::unique_ptr<CNetSocket> CNetSocket::OpenDatagram(plat::DatagramNetwork& network,
                                                     unsigned short port) {
  std::unique_ptr<plat::DatagramEndpoint> endpoint = network.Open(port);
  if (!endpoint) {
    // Saved before logging, so that nothing the log does can replace the thread's last error.
    const int error = plat::LastSocketError();
    WriteLog("Unable to create socket: %lu", static_cast<unsigned long>(error));
    ShowSocketError(error);
    return nullptr;
  }
  // Made only once the endpoint exists, so a failed open never touches the live count. The private
  // constructor rules out make_unique.
  std::unique_ptr<CNetSocket> socket(new CNetSocket);
  socket->m_datagram = std::move(endpoint);
  socket->m_scratch.resize(plat::kMaxDatagram);
  return socket;
}

std::unique_ptr<CNetSocket> CNetSocket::OpenListener(unsigned short port) {
  std::unique_ptr<plat::TcpListener> listener =
      plat::TcpListener::Open(plat::SockAddr{plat::kAnyIp, port}, kListenBacklog);
  if (!listener) {
    const int error = plat::LastSocketError();
    WriteLog("Unable to create socket: %lu", static_cast<unsigned long>(error));
    ShowSocketError(error);
    return nullptr;
  }
  std::unique_ptr<CNetSocket> socket(new CNetSocket);
  socket->m_listener = std::move(listener);
  return socket;
}

std::unique_ptr<CNetSocket> CNetSocket::Accept() {
  if (!m_listener) return nullptr;
  std::unique_ptr<plat::StreamSocket> stream = m_listener->Accept();
  if (!stream) return nullptr;
  std::unique_ptr<CNetSocket> socket(new CNetSocket);
  // Must come before the move, which leaves `stream` null. Later stream reads do not change this
  // address.
  socket->m_peer = stream->Peer();
  socket->m_stream = std::move(stream);
  // Also the limit of one stream read; further bytes wait for the next Receive.
  socket->m_scratch.resize(plat::kMaxDatagram);
  return socket;
}

int CNetSocket::Store(const unsigned char* bytes, int length) {
  MessageBufferPtr buffer(AllocMessageBuffer(length));
  // The bytes already read are lost here, and Receive answers 0 with no buffer set.
  if (!buffer) return 0;
  if (length > 0) std::memcpy(buffer.get(), bytes, static_cast<size_t>(length));
  m_readBuffer = std::move(buffer);
  m_readLength = length;
  // Goes through the member because `buffer` is null after the move.
  SealReceivedBuffer(m_readBuffer.get(), length);
  return 1;
}

int CNetSocket::Receive() {
  // Cleared first, so a failed or empty read cannot leave the previous message to be taken again.
  m_readBuffer.reset();
  m_readLength = 0;
  int got;
  if (m_datagram) {
    // Overwrites the peer, so the caller has to fetch Peer before reading the next datagram.
    got = m_datagram->RecvFrom(m_scratch.data(), m_scratch.size(), &m_peer);
  } else if (m_stream) {
    got = m_stream->Recv(m_scratch.data(), m_scratch.size());
    if (got == 0) m_closed = true;  // the peer closed the connection
  } else {
    return 0;
  }
  if (got == plat::kRecvFailed) return 0;
  // Zero bytes end a stream but are a valid empty datagram, which goes on to Store with length 0.
  if (got == plat::kRecvNothing || (m_stream && got == 0)) return 1;
  return Store(m_scratch.data(), got);
}

int CNetSocket::SendTo(const plat::SockAddr& to, const void* data, int length) {
  // A negative length would become a huge size in the cast below.
  if (!m_datagram || length < 0) return 0;
  return m_datagram->SendTo(data, static_cast<size_t>(length), to) ? 1 : 0;
}

// Afterwards a stream's WaitHandle gives -1 and Receive answers 0. A buffer already read stays
// available.
void CNetSocket::Close() {
  m_stream.reset();
  m_closed = true;
}

int CNetSocket::WaitHandle() const {
  if (m_datagram) return m_datagram->WaitHandle();
  if (m_listener) return m_listener->WaitHandle();
  return m_stream ? m_stream->WaitHandle() : -1;
}

unsigned short CNetSocket::LocalPort() const {
  if (m_datagram) return m_datagram->LocalAddress().port;
  // After opening with port 0 this tells which port was bound; the transport then opens its
  // listener on the same one. An accepted stream answers 0.
  return m_listener ? m_listener->LocalAddress().port : 0;
}
