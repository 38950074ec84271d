/*
 * Forwards each call to the CThread made in the constructor; with no thread, Start and Stop return
 * 0 and ShouldStop reports true.
 */
#include "runtime/CWorkerThread.h"

CWorkerThread::CWorkerThread() : m_thread(std::make_unique<CThread>(this)) {}

CWorkerThread::~CWorkerThread() = default;

int CWorkerThread::Start() { return m_thread ? m_thread->Start() : 0; }

int CWorkerThread::Stop() { return m_thread ? m_thread->Stop(1) : 0; }

bool CWorkerThread::ShouldStop() { return !m_thread || m_thread->ShouldStop(); }

void CWorkerThread::Sleep(unsigned milliseconds) {
  if (m_thread) CThread::Sleep(milliseconds);
}
