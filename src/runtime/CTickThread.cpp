/*
 * Ticks the listeners under m_lock, then sleeps on m_signal, which Stop sets to cut the sleep
 * short. The interval is counted from the end of a tick.
 */
#include "runtime/CTickThread.h"

#include <algorithm>

#include "platform/sys/Clock.h"
#include "platform/sys/Random.h"

CTickThread::CTickThread(int intervalMs) : m_interval(intervalMs) { m_listeners.reserve(5); }

// Stopped here, while the listeners and the signal that Run uses still exist.
CTickThread::~CTickThread() { Stop(); }

int CTickThread::AddListener(CTickListener* listener) {
  CLockScope scope(m_lock);
  m_listeners.push_back(listener);
  return 1;
}

int CTickThread::RemoveListener(CTickListener* listener) {
  CLockScope scope(m_lock);
  auto it = std::find(m_listeners.begin(), m_listeners.end(), listener);
  if (it == m_listeners.end()) return 0;
  m_listeners.erase(it);
  return 1;
}

int CTickThread::Stop() {
  if (m_thread) m_thread->Stop(0);
  // Set after the stop request; otherwise the woken thread could miss it and sleep another
  // interval.
  m_signal.Set();
  return CWorkerThread::Stop();
}

void CTickThread::Run() {
  // Only this thread's generator: the listeners' draws differ run to run, other threads' don't.
  plat::Srand(static_cast<std::uint32_t>(plat::WallTime()));
  while (!ShouldStop()) {
    RunTick();
    m_signal.WaitFor(static_cast<unsigned>(m_interval));
  }
}

void CTickThread::RunTick() {
  CLockScope scope(m_lock);
  // The lock is re-entrant, so a listener may add or remove others during its Tick: an added one
  // waits for the next tick, and the size check keeps the index in range.
  const size_t count = m_listeners.size();
  for (size_t i = 0; i < count && i < m_listeners.size(); ++i) {
    if (ShouldStop()) break;
    if (m_listeners[i]) m_listeners[i]->Tick();
  }
}
