/*
 * Keeps packets awaiting acknowledgement in a vector sorted by due time, while its thread pops one
 * due record per pass and gives it to the owner. Other threads add, cancel or acknowledge records
 * under the same lock. A popped record belongs to the owner, and Acknowledge cannot find it unless
 * it is scheduled again.
 */
#include "net/CNetTimerThread.h"

#include <algorithm>

// The thread uses members that are destroyed before the base class, so it has to end here.
CNetTimerThread::~CNetTimerThread() { Stop(); }

void CNetTimerThread::Schedule(std::unique_ptr<CritData> record) {
  CLockScope scope(m_lock);
  // Behind the last record that is due strictly earlier.
  auto at = m_pending.end();
  while (at != m_pending.begin() && plat::TickDiff((*(at - 1))->due, record->due) >= 0) --at;
  // Only a new head shortens the wait. With 100, 200, 200 pending, a new 200 goes to index 1 and
  // wakes nobody.
  const bool head = at == m_pending.begin();
  m_pending.insert(at, std::move(record));
  if (head) m_signal.Set();
}

std::unique_ptr<CritData> CNetTimerThread::CancelMatching(unsigned char type, std::uint32_t seq) {
  CLockScope scope(m_lock);
  auto it = std::find_if(m_pending.begin(), m_pending.end(), [&](const auto& record) {
    return record->type == type && record->seq == seq;
  });
  if (it == m_pending.end()) return nullptr;
  // No wake: without this record nothing falls due sooner, and the thread finds that out when
  // it next looks.
  std::unique_ptr<CritData> record = std::move(*it);
  m_pending.erase(it);
  return record;
}

int CNetTimerThread::Acknowledge(unsigned char type, std::uint32_t seq, int chunk) {
  if (chunk < 0 || chunk >= 16) return 0;
  CLockScope scope(m_lock);
  for (auto it = m_pending.begin(); it != m_pending.end(); ++it) {
    CritData& record = **it;
    if (record.type != type || record.seq != seq) continue;
    // Mask 0x0007 with chunk 1 becomes 0x0005 and the record stays; a repeated acknowledgement
    // changes nothing.
    record.mask = static_cast<std::uint16_t>(record.mask & ~(1u << chunk));
    if (record.mask != 0) return 0;
    m_pending.erase(it);
    return 1;
  }
  return 0;
}

void CNetTimerThread::Clear() {
  CLockScope scope(m_lock);
  m_pending.clear();
}

int CNetTimerThread::GetCount() {
  CLockScope scope(m_lock);
  return static_cast<int>(m_pending.size());
}

int CNetTimerThread::Stop() {
  // Requested before the signal, or the woken thread could see no stop and wait again.
  if (m_thread) m_thread->Stop(0);
  m_signal.Set();
  return CWorkerThread::Stop();
}

std::uint32_t CNetTimerThread::TimeToDue(const CritData* record) {
  const std::int32_t left = plat::TickDiff(record->due, plat::TickCount());
  // An overdue record would otherwise turn negative and become a huge unsigned wait.
  return left < 1 ? 1u : static_cast<std::uint32_t>(left);
}

std::unique_ptr<CritData> CNetTimerThread::PopDue(std::uint32_t* nextWait) {
  CLockScope scope(m_lock);
  std::unique_ptr<CritData> fired;
  const plat::Tick now = plat::TickCount();
  if (!m_pending.empty() && plat::TickReached(now, m_pending.front()->due)) {
    fired = std::move(m_pending.front());
    m_pending.erase(m_pending.begin());
  }
  if (m_pending.empty()) {
    *nextWait = kIdleWaitMs;
  } else if (plat::TickReached(now, m_pending.front()->due)) {
    *nextWait = 0;
  } else {
    *nextWait = TimeToDue(m_pending.front().get());
  }
  return fired;
}

void CNetTimerThread::Run() {
  while (!ShouldStop()) {
    std::uint32_t wait = kIdleWaitMs;
    std::unique_ptr<CritData> fired = PopDue(&wait);
    // Runs with the list unlocked, so other threads can schedule or acknowledge during the resend.
    if (fired) m_owner->OnResendTimer(std::move(fired));
    if (wait > 0) m_signal.WaitFor(wait);
  }
}
