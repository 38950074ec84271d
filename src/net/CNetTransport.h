#pragma once
// The client's side of the connection to the game server: a reliable transport over UDP.
// Requests go out from the outbound queue on the sender thread, critical ones are resent by
// the timer thread until acknowledged, the receive thread acknowledges, orders, reassembles
// and delivers what arrives to the inbound queue, and the tick checks the keep-alives.
//
// One long-lived datagram socket on the client's port sends and receives. Datagrams and
// stream connections are taken only from the server's address.
#include <array>
#include <atomic>
#include <condition_variable>
#include <cstdint>
#include <memory>
#include <mutex>
#include <optional>
#include <vector>

#include "net/CMessageQueue.h"
#include "net/CNetSocket.h"
#include "net/CNetTimerThread.h"
#include "net/CResendTarget.h"
#include "net/CTransportListener.h"
#include "net/CWakeInterface.h"
#include "net/TransportPacket.h"
#include "platform/sock/Poll.h"
#include "runtime/CLock.h"
#include "runtime/CSignal.h"
#include "runtime/CThread.h"
#include "runtime/CTickListener.h"
#include "runtime/CWorkerThread.h"

enum VersionState { VS_CURRENT = 0, VS_NOT_LATEST = 1, VS_OUT_OF_DATE = 2 };

class CNetTransport : public CWorkerThread,
                      public CWakeInterface,
                      public CTickListener,
                      public CResendTarget {
 public:
  static constexpr unsigned short kDefaultLocalPort = 1966;
  static constexpr int kMaxResends = 10;
  static constexpr int kProbeCount = 10;
  static constexpr std::uint32_t kProbeFirstResendMs = 10000;
  static constexpr std::int32_t kTimeoutMarginMs = 3000;
  static constexpr std::uint32_t kKeepAliveLimitMs = 180000;
  static constexpr int kMaxStreams = 8;
  static constexpr int kMaxSockets = 64;
  static constexpr int kMaxPacketBufs = 64;
  static constexpr std::uint32_t kPacketBufMaxAgeMs = 120000;
  static constexpr unsigned char kOwnVersionMajor = 15;
  static constexpr unsigned char kOwnVersionMinor = 0;

  // Datagrams go through `network` (null: the machine's UDP network, with the stream listener
  // beside it; an in-memory network carries datagrams only).
  explicit CNetTransport(plat::DatagramNetwork* network = nullptr);
  // Stops whatever still runs.
  ~CNetTransport() override;

  // The request road: where delivered requests go, where outgoing ones come from, and whom a
  // delivery wakes.
  void SetQueues(CMessageQueue* inbound, CMessageQueue* outbound, CWakeInterface* processorWake);
  // Who hears at once of a given-up request and of a restarted server (null: nobody).
  void SetListener(CTransportListener* listener) { m_transportListener = listener; }
  // Only before Start: the port to bind and to write into trailers (0: any free port).
  int SetLocalPort(unsigned short port);
  // The server's port, and its address from a dotted address or a name look-up; 0 when the
  // host cannot be resolved.
  int SetServer(const char* host, unsigned short port);
  // Opens the sockets and starts the sender (which probes at once) and receive threads.
  // 0 when a socket cannot be made (nothing is started then).
  int Start();
  void Stop();
  void Reset();
  // Resets and sends NR_CONNECT; connected again when the server acknowledges it.
  int Connect();

  void Notify() override;  // wakes the sender thread
  void Tick() override;    // the keep-alive check
  void Run() override;     // the sender thread

  // Sending and receiving steps, also driven directly by tests without the threads.
  // Opens the datagram socket (and the listener on the system network); 0 on the first failure.
  int OpenSockets();
  // Sends one outgoing request: a critical one stays pending, any other is freed. 1 when sent,
  // 0 when dropped.
  int SendEntry(IOQEntryPtr entry);
  // Reads one datagram (or what a stream holds) and applies the receive rules; 1 when the
  // socket may be read again, 0 after a receive failure.
  int ProcessDataStream(CNetSocket* socket);
  // Validates and strips the trailer: `length` becomes the payload's length. 1 when valid.
  static int ExtractHeader(const unsigned char* data, int* length, PacketHeader* header);
  int ValidateSequence(int type, std::uint32_t seq, int critical);
  // What the sequence check makes of a packet: new (used), a duplicate of one already taken,
  // or older than the receive window (neither used nor acknowledged: it may never have come).
  enum SequenceVerdict { SEQ_NEW, SEQ_DUPLICATE, SEQ_STALE };
  SequenceVerdict CheckSequence(int type, std::uint32_t seq, int critical);
  int ProcessAck(const PacketHeader& header);
  int SendAck(int type, std::uint32_t seq, int chunk);
  int SendProbe();
  int SendTimeout();
  int SendLogoff();
  void OnResendTimer(std::unique_ptr<CritData> record) override;

  // Trailers, written at `trailer` (the 23 bytes behind a payload).
  void BuildTrailer(unsigned char* trailer, const IOQEntry* entry, std::uint32_t seq);
  void WriteTrailer(unsigned char* trailer, int type, int ackType, std::uint32_t seq,
                    std::uint32_t ackSeq, int flags, int ackChunk);
  static void SetChunkFields(unsigned char* trailer, int index, int count, int lastSize);

  // Connection state, read by start-up and the world link.
  int IsConnected() const { return m_connected; }
  int IsLost() const { return m_lost; }
  int IsServerBusy() const { return m_serverBusy; }
  void ClearServerBusy() { m_serverBusy = 0; }
  int IsVersionKnown() const { return m_versionKnown; }
  int GetVersionState() const { return m_versionState; }
  std::int32_t ResendTimeout() const { return m_resendTimeout; }
  unsigned short LocalPort() const { return m_localPort; }
  // Requests and probes given up after their last resend, and critical packets that arrived
  // older than the receive window: losses the log also names.
  int GivenUpCount() const { return m_givenUp; }
  int StaleCriticalCount() const { return m_staleCritical; }

  CNetTimerThread& Timer() { return m_timer; }
  CNetSocket* DatagramSocket() { return m_datagram.get(); }
  // Accepted stream connections still open.
  int SocketCount() const;

 private:
  static std::uint32_t ReceiveLoop(void* parameter);
  void Receive();
  // A short wait after a failed poll, so a lasting failure does not spin; Stop ends it.
  void PauseReceiving();
  void AcceptConnection();
  void RemoveClosedStreams();
  std::uint32_t NextSeq(int type);
  // Sends the chunks of a request whose buffer holds payload and trailer; only the chunks
  // whose bits are set in `mask`. The chunk count, or 0 on a send failure.
  int SendChunks(const IOQEntry* packet, std::uint16_t mask, bool resend);
  int SendPacket(const IOQEntry* packet);
  // Sends a packet of the transport's own: trailer behind `payload`; critical ones stay
  // pending, due after `firstDueMs` (negative: the resend timeout).
  int SendOwnPacket(int type, int flags, const unsigned char* payload, int length, int repeat,
                    std::int32_t firstDueMs);
  // A pending packet after its last resend: logged, and a probe or request marks the server
  // lost. True for a request, which the listener hears of. The caller holds m_pendingLock.
  bool GiveUp(const CritData& record);
  // Sends a pending packet again (a split one only its chunks not yet acknowledged).
  bool Resend(const CritData& record);
  // SendEntry without the socket-error box: false when the socket failed (LastSocketError tells
  // why); `sent` as SendEntry answers.
  bool Transmit(IOQEntryPtr entry, int& sent);
  // Sends the queued requests until the socket fails; false then, with its error. The caller
  // holds m_sendTurn.
  bool SendQueuedQuietly(int& error);
  // The caller holds m_pendingLock.
  void SchedulePending(IOQEntryPtr packet, std::uint32_t seq, int chunkCount,
                       std::int32_t dueInMs);
  void Deliver(MessageBufferPtr buffer, int length);
  void ProcessChunk(const PacketHeader& header, const unsigned char* payload, int length);
  // Puts a chunk into its record (m_lock held); a complete request leaves the table into
  // `complete`. True when the chunk is in the record, now or from before.
  bool AddChunk(PacketBuf* record, const PacketHeader& header, const unsigned char* payload, int length,
                MessageBufferPtr* complete, int* completeLength);
  PacketBuf* FindPacketBuf(int type, std::uint32_t seq);
  PacketBuf* AddPacketBuf(const PacketHeader& header);
  void RemovePacketBuf(PacketBuf* record, bool deliver, MessageBufferPtr* buffer, int* length);
  void DropOldPacketBufs();
  void ClearPacketBufs();
  void NoteVersion(const PacketHeader& header);
  void EndProbing();
  // A keep-alive: its time, and whether the server's numbering began again.
  void NoteKeepAlive(std::uint32_t seq);
  // Sets the lost flag (logged when asked and not set yet); it stays until the server is heard
  // from again.
  void SetLost(bool log);

  std::atomic<std::int32_t> m_resendTimeout{0};
  std::atomic<unsigned short> m_serverPort{0};
  std::atomic<unsigned short> m_localPort{kDefaultLocalPort};
  std::atomic<std::uint32_t> m_serverIp{0};  // host order

  // Guarded by m_lock.
  std::array<std::uint32_t, kTypeCount> m_lastSent{};
  std::array<std::uint32_t, kTypeCount> m_receiveBase{};
  std::array<std::uint32_t, kTypeCount> m_receiveWindow{};
  std::array<std::vector<std::unique_ptr<PacketBuf>>, kPacketTableSize> m_packetBufs;
  int m_packetBufCount = 0;
  int m_probeAnswers = 0;
  std::array<std::optional<plat::Tick>, kProbeCount + 1> m_probeSent{};  // by probe number
  bool m_probingEnded = false;

  std::unique_ptr<CThread> m_receiveThread;
  mutable CLock m_lock;
  // Held from a packet's numbering until it is sent and, when critical, pending; while a resend
  // goes out; and while acknowledgements and the reset look at the pending packets. So an
  // acknowledgement that comes back before the send returned still finds its packet, and no
  // number given out before a reset reaches the server after it. Taken before m_lock; never
  // held while the socket-error box is shown.
  CLock m_pendingLock;
  std::uint32_t m_generation = 0;  // resets so far; guarded by m_pendingLock
  CSignal m_senderSignal;
  plat::WakeEvent m_receiveWake;
  std::mutex m_pauseMutex;
  std::condition_variable m_pauseEnd;
  CTransportListener* m_transportListener = nullptr;
  CMessageQueue* m_inbound = nullptr;
  CMessageQueue* m_outbound = nullptr;
  CWakeInterface* m_processorWake = nullptr;
  plat::DatagramNetwork* m_network;
  bool m_withStreams;
  std::unique_ptr<CNetSocket> m_listener;
  std::unique_ptr<CNetSocket> m_datagram;
  // Accepted stream connections: changed only by the receive thread, under m_lock.
  std::vector<std::unique_ptr<CNetSocket>> m_sockets;
  CNetTimerThread m_timer;

  // Connection state.
  std::atomic<int> m_connected{0};
  std::atomic<int> m_lost{0};
  std::atomic<int> m_serverBusy{0};
  std::atomic<int> m_versionKnown{0};
  std::atomic<int> m_versionState{VS_CURRENT};
  std::atomic<plat::Tick> m_lastKeepAlive{0};
  std::atomic<bool> m_keepAliveSeen{false};
  std::atomic<plat::Tick> m_lostAt{0};       // when the lost flag was last set
  std::uint32_t m_lastKeepAliveSeq = 0;      // since the last reset, 0 for none; under m_lock
  std::atomic<bool> m_stopping{false};
  // Held by whoever sends the queued requests (the sender thread, or a caller of Notify when
  // nobody else is), so they leave in the order they were queued.
  std::mutex m_sendTurn;
  std::atomic<bool> m_senderRunning{false};  // the sender thread has probed and sends
  // A caller's socket failure, for the sender thread to report.
  std::atomic<bool> m_failedSend{false};
  std::atomic<int> m_failedSendError{0};
  std::atomic<int> m_givenUp{0};
  std::atomic<int> m_staleCritical{0};
};
