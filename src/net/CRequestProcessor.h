#pragma once
// Owns the two request queues. Its thread hands incoming requests one by one to the world
// link's dispatcher and puts postponed ones back for a later pass; Send queues outgoing
// requests for the transport.
#include <memory>

#include "net/CMessageQueue.h"
#include "net/CRequestHandler.h"
#include "net/CWakeInterface.h"
#include "runtime/CLock.h"
#include "runtime/CSignal.h"
#include "runtime/CWorkerThread.h"

class CRequestProcessor : public CWakeInterface, public CWorkerThread {
 public:
  static constexpr int kMaxPostponed = 32;

  CRequestProcessor();
  ~CRequestProcessor() override;

  void SetTransportWake(CWakeInterface* wake) { m_transportWake = wake; }
  void SetWorldLink(CRequestHandler* worldLink) { m_worldLink = worldLink; }
  CMessageQueue* Inbound() { return m_inbound.get(); }
  CMessageQueue* Outbound() { return m_outbound.get(); }

  // Queues a request whose buffer came from AllocMessageBuffer. 1: queued, the buffer now
  // belongs to the transport; 0: not queued, the caller keeps the buffer.
  int Send(unsigned char* data, int length, int critical);
  // Wakes the thread when a request waits; the transport calls it after every delivery.
  void NotifyIncoming();
  void Notify() override { NotifyIncoming(); }

  // Wakes the thread at once and stops it with waiting.
  int Stop();
  void Run() override;
  // One pass over the inbound queue (the thread's step).
  void ProcessPass();
  // Held for the whole of a pass, put-back of the postponed requests included: its holder knows
  // that no handler runs. Outermost: taken before any lock a handler takes.
  CLock& PassLock() { return m_passLock; }
  // Drops every request still waiting to be handled; with the pass lock held, none is postponed
  // to come back.
  void DropInbound();

 private:
  CLock m_passLock;
  CSignal m_signal;
  std::unique_ptr<CMessageQueue> m_inbound;
  std::unique_ptr<CMessageQueue> m_outbound;
  CWakeInterface* m_transportWake = nullptr;
  CRequestHandler* m_worldLink = nullptr;
};
