#pragma once
// The one-second heartbeat: calls every registered listener, in the order of registration,
// once per interval on a worker thread of its own.
#include <vector>

#include "runtime/CLock.h"
#include "runtime/CSignal.h"
#include "runtime/CTickListener.h"
#include "runtime/CWorkerThread.h"

class CTickThread : public CWorkerThread {
 public:
  explicit CTickThread(int intervalMs);
  ~CTickThread() override;

  int AddListener(CTickListener* listener);
  int RemoveListener(CTickListener* listener);
  // Wakes a waiting thread at once and stops it with waiting.
  int Stop();
  // Held while the listeners are called: its holder knows that no tick runs. Outermost: taken
  // before any lock a listener takes.
  CLock& TickLock() { return m_lock; }

  void Run() override;

 private:
  void RunTick();

  CLock m_lock;
  CSignal m_signal;
  int m_interval;
  std::vector<CTickListener*> m_listeners;
};
