// The transport's threads and connection: start, stop, reset, connect, the sender and
// receive loops and the keep-alive check.
#include "net/CNetTransport.h"

#include <algorithm>

#include "platform/sock/SockAddr.h"
#include "platform/sock/SocketError.h"
#include "runtime/LogWriter.h"

namespace {
constexpr int kReceiveWaitMs = 5000;
constexpr std::uint32_t kPollRetryMs = 200;
constexpr unsigned kSenderWaitMs = 1000;
}  // namespace

CNetTransport::CNetTransport(plat::DatagramNetwork* network)
    : m_network(network ? network : &plat::SystemNetwork()),
      m_withStreams(network == nullptr),
      m_timer(this) {}

CNetTransport::~CNetTransport() { Stop(); }

void CNetTransport::SetQueues(CMessageQueue* inbound, CMessageQueue* outbound,
                              CWakeInterface* processorWake) {
  m_inbound = inbound;
  m_outbound = outbound;
  m_processorWake = processorWake;
}

int CNetTransport::SetLocalPort(unsigned short port) {
  if (m_thread->IsRunning()) return 0;
  m_localPort = port;
  return 1;
}

int CNetTransport::SetServer(const char* host, unsigned short port) {
  m_serverPort = port;
  const std::string name = host ? host : "";
  std::uint32_t ip = 0;
  const bool found =
      !name.empty() && (plat::ParseDottedAddress(name, &ip) || plat::LookupHost(name, &ip));
  if (!found) {
    WriteLog("get address return false");
    return 0;
  }
  m_serverIp = ip;
  WriteLog("getaddress return true");
  return 1;
}

int CNetTransport::OpenSockets() {
  m_datagram = CNetSocket::OpenDatagram(*m_network, m_localPort);
  if (!m_datagram) return 0;
  m_localPort = m_datagram->LocalPort();
  if (!m_withStreams) return 1;
  m_listener = CNetSocket::OpenListener(m_localPort);
  return m_listener != nullptr;
}

int CNetTransport::Start() {
  m_stopping = false;
  if (!OpenSockets()) {
    m_listener.reset();
    m_datagram.reset();
    return 0;
  }
  CWorkerThread::Start();
  m_receiveThread = std::make_unique<CThread>(&CNetTransport::ReceiveLoop, this);
  m_receiveThread->Start();
  return 1;
}

void CNetTransport::Stop() {
  m_stopping = true;
  {
    std::lock_guard<std::mutex> lock(m_pauseMutex);
  }
  m_pauseEnd.notify_all();
  if (m_receiveThread) {
    m_receiveThread->Stop(0);
    m_receiveWake.Set();
    m_receiveThread->Stop(1);
    m_receiveThread.reset();
    m_receiveWake.Clear();
  }
  if (m_thread) m_thread->Stop(0);
  m_senderSignal.Set();
  CWorkerThread::Stop();
  // No caller is still sending on its own thread once the sockets go.
  { std::lock_guard<std::mutex> turn(m_sendTurn); }
  // The timer thread resends through the datagram socket: it stops before the socket goes.
  m_timer.Stop();
  m_timer.Clear();
  m_listener.reset();
  m_datagram.reset();
  CLockScope scope(m_lock);
  m_sockets.clear();
  ClearPacketBufs();
}

void CNetTransport::ClearPacketBufs() {
  for (auto& bucket : m_packetBufs) bucket.clear();
  m_packetBufCount = 0;
}

void CNetTransport::Reset() {
  CLockScope pending(m_pendingLock);
  ++m_generation;
  m_timer.Clear();
  CLockScope scope(m_lock);
  m_probeAnswers = 0;
  ClearPacketBufs();
  m_lastSent.fill(0);
  m_receiveBase.fill(0);
  m_receiveWindow.fill(0);
  m_lastKeepAliveSeq = 0;
}

int CNetTransport::Connect() {
  Reset();
  m_connected = 0;
  return SendOwnPacket(NR_CONNECT, kFlagCritical, nullptr, 0, 1, -1);
}

// Whoever queues a request sends what is queued when nobody else is sending, on its own thread:
// a request then costs no wake-up of the sender thread. A socket failure is left to the sender
// thread to report, since the caller may hold locks that no box may be shown under.
void CNetTransport::Notify() {
  std::unique_lock<std::mutex> turn(m_sendTurn, std::try_to_lock);
  if (!turn.owns_lock() || m_stopping || !m_senderRunning) {
    m_senderSignal.Set();
    return;
  }
  int error = 0;
  if (SendQueuedQuietly(error)) return;
  // What is still queued waits for the sender thread, which reports the failure first.
  m_failedSendError = error;
  m_failedSend = true;
  m_senderSignal.Set();
}

void CNetTransport::Tick() {
  if (!m_connected || !m_keepAliveSeen) return;
  const plat::Tick last = m_lastKeepAlive;
  if (plat::TickElapsed(plat::TickCount(), last) > kKeepAliveLimitMs) {
    if (!m_lost) SetLost(true);
  } else if (plat::TickDiff(last, m_lostAt) >= 0) {
    // Only a keep-alive since the server was taken for lost ends it: a request given up a
    // moment ago is not undone by the keep-alive that came before it.
    m_lost = 0;
  }
}

void CNetTransport::Run() {
  m_timer.Start();
  SendProbe();
  m_senderRunning = true;
  while (!ShouldStop()) {
    if (m_failedSend.exchange(false)) ShowSocketError(m_failedSendError);
    // One request at a time in the turn; a failure's box is shown outside it.
    for (bool more = true; more;) {
      int sent = 0, error = 0;
      bool failed = false;
      {
        std::lock_guard<std::mutex> turn(m_sendTurn);
        IOQEntryPtr entry = m_outbound ? m_outbound->Take() : nullptr;
        more = entry != nullptr;
        if (more && !Transmit(std::move(entry), sent)) {
          failed = true;
          error = plat::LastSocketError();
        }
      }
      if (failed) ShowSocketError(error);
    }
    m_senderSignal.WaitFor(kSenderWaitMs);
  }
  m_senderRunning = false;
}

std::uint32_t CNetTransport::ReceiveLoop(void* parameter) {
  static_cast<CNetTransport*>(parameter)->Receive();
  return 0;
}

void CNetTransport::Receive() {
  std::vector<plat::PollItem> items;
  std::vector<CNetSocket*> polled;
  while (!m_receiveThread->ShouldStop()) {
    items.assign(1, plat::PollItem{m_receiveWake.Handle()});
    polled.assign(1, nullptr);
    for (CNetSocket* socket : {m_listener.get(), m_datagram.get()}) {
      if (!socket) continue;
      items.push_back(plat::PollItem{socket->WaitHandle()});
      polled.push_back(socket);
    }
    for (const auto& stream : m_sockets) {
      if (static_cast<int>(polled.size()) > kMaxSockets) break;
      items.push_back(plat::PollItem{stream->WaitHandle()});
      polled.push_back(stream.get());
    }
    if (plat::WaitReadable(items.data(), items.size(), kReceiveWaitMs) < 0) {
      ShowSocketError(0);
      PauseReceiving();
      continue;
    }
    if (items[0].readable) m_receiveWake.Clear();
    for (size_t i = 1; i < items.size() && !m_receiveThread->ShouldStop(); ++i) {
      if (!items[i].readable) continue;
      if (polled[i]->IsListener()) {
        AcceptConnection();
      } else {
        ProcessDataStream(polled[i]);
      }
    }
    RemoveClosedStreams();
  }
}

void CNetTransport::PauseReceiving() {
  std::unique_lock<std::mutex> lock(m_pauseMutex);
  plat::GetClock().WaitFor(m_pauseEnd, lock, kPollRetryMs, [this] { return m_stopping.load(); });
}

void CNetTransport::AcceptConnection() {
  std::unique_ptr<CNetSocket> stream = m_listener->Accept();
  if (!stream) return;
  // Connections only from the server, and only a few at once; others are closed at once.
  CLockScope scope(m_lock);
  if (stream->Peer().ip != m_serverIp || static_cast<int>(m_sockets.size()) >= kMaxStreams) return;
  m_sockets.push_back(std::move(stream));
}

int CNetTransport::SocketCount() const {
  CLockScope scope(m_lock);
  return static_cast<int>(m_sockets.size());
}

void CNetTransport::RemoveClosedStreams() {
  CLockScope scope(m_lock);
  m_sockets.erase(std::remove_if(m_sockets.begin(), m_sockets.end(),
                                 [](const auto& stream) { return stream->IsClosed(); }),
                  m_sockets.end());
}
