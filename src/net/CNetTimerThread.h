#pragma once
// Keeps the pending critical packets ordered by due time and hands each one back to its owner
// when its resend falls due.
#include <cstdint>
#include <memory>
#include <vector>

#include "net/CResendTarget.h"
#include "net/TransportPacket.h"
#include "runtime/CLock.h"
#include "runtime/CSignal.h"
#include "runtime/CWorkerThread.h"

class CNetTimerThread : public CWorkerThread {
 public:
  static constexpr std::uint32_t kIdleWaitMs = 30000;

  explicit CNetTimerThread(CResendTarget* owner) : m_owner(owner) {}
  ~CNetTimerThread() override;

  // Inserts in due-time order, in front of records due at the same time.
  void Schedule(std::unique_ptr<CritData> record);
  // Removes and answers the first record of this type and seq, or null.
  std::unique_ptr<CritData> CancelMatching(unsigned char type, std::uint32_t seq);
  // Clears the chunk's bit in the matching record; when no bit is left, removes and frees the
  // record and answers 1.
  int Acknowledge(unsigned char type, std::uint32_t seq, int chunk);
  // Frees every pending record with its packet.
  void Clear();
  int GetCount();
  // Wakes a waiting thread and stops it with waiting.
  int Stop();
  // Milliseconds until the record is due, at least 1.
  static std::uint32_t TimeToDue(const CritData* record);

  // Takes the head when it is due; `nextWait` gets how long to wait before the next look
  // (0 when the new head is due already). The thread's step.
  std::unique_ptr<CritData> PopDue(std::uint32_t* nextWait);
  void Run() override;

 private:
  CLock m_lock;
  CSignal m_signal;
  CResendTarget* m_owner;
  std::vector<std::unique_ptr<CritData>> m_pending;  // earliest due first
};
