/*
 * Runs a body on a std::thread and lets other threads ask it to stop and wait for its end.
 * Stopping is cooperative: Stop raises a flag under m_lock that the body must poll through
 * ShouldStop. The end is reported apart from that, by m_running under m_stateMutex and the m_ended
 * condition.
 */
#include "runtime/CThread.h"

#include <algorithm>
#include <vector>

#include "platform/sys/Clock.h"
#include "runtime/CWorkerThread.h"
#include "runtime/LogWriter.h"

namespace {

constexpr int kRegistryStep = 64;
// 100 waits of 600 ms make the 60000 ms that the log line reports.
constexpr int kStopWaits = 100;
constexpr unsigned kStopWaitMs = 600;

std::mutex g_registryMutex;
std::unique_ptr<std::vector<CThread*>> g_registry;

}  // namespace

void CThread::Register() {
  std::lock_guard<std::mutex> guard(g_registryMutex);
  if (!g_registry) {
    g_registry = std::make_unique<std::vector<CThread*>>();
    g_registry->reserve(kRegistryStep);
  }
  if (g_registry->size() == g_registry->capacity()) {
    // Grows by a fixed step instead of the vector's own factor: 64, then 128, then 192.
    g_registry->reserve(g_registry->capacity() + kRegistryStep);
  }
  g_registry->push_back(this);
}

CThread::CThread(CWorkerThread* owner) : m_owner(owner) { Register(); }

CThread::CThread(Procedure procedure, void* parameter)
    : m_procedure(procedure), m_parameter(parameter) {
  Register();
}

CThread::~CThread() {
  // Destroying a std::thread that is still joinable would terminate the process.
  if (m_thread.joinable()) Stop(1);
  std::lock_guard<std::mutex> guard(g_registryMutex);
  if (!g_registry) return;
  auto it = std::find(g_registry->begin(), g_registry->end(), this);
  if (it != g_registry->end()) g_registry->erase(it);
  if (g_registry->empty()) g_registry.reset();
}

void CThread::JoinIfEnded() {
  bool ended;
  {
    std::lock_guard<std::mutex> guard(m_stateMutex);
    ended = !m_running;
  }
  // A finished thread stays joinable until joined, and Start cannot assign a new one over it
  // before that.
  if (ended && m_thread.joinable()) m_thread.join();
}

int CThread::Start() {
  if (!m_owner && !m_procedure) return 0;
  JoinIfEnded();
  if (m_thread.joinable()) return 0;  // the earlier run still goes on
  m_lock.Lock(1);
  // Cleared before the thread exists, so that the body cannot see the stop of an earlier run.
  m_stop = 0;
  m_lock.Lock(0);
  {
    std::lock_guard<std::mutex> guard(m_stateMutex);
    // Set here and not in Body, so a Stop right after Start does not take the thread for ended.
    m_running = true;
  }
  try {
    m_thread = std::thread([this] { Body(); });
  } catch (const std::system_error&) {
    std::lock_guard<std::mutex> guard(m_stateMutex);
    m_running = false;
    return 0;
  }
  return 1;
}

void CThread::Body() {
  if (m_owner) {
    m_owner->Run();
  } else {
    m_procedure(m_parameter);
  }
  {
    std::lock_guard<std::mutex> guard(m_stateMutex);
    m_running = false;
  }
  m_ended.notify_all();
}

// With `wait`, call it from another thread: the body cannot end while it waits for itself.
int CThread::Stop(int wait) {
  if (!m_thread.joinable()) return 0;
  m_lock.Lock(1);
  m_stop = 1;
  m_lock.Lock(0);
  if (!wait) return 1;

  std::unique_lock<std::mutex> lock(m_stateMutex);
  bool ended = false;
  for (int i = 0; i < kStopWaits && !ended; ++i) {
    ended = plat::GetClock().WaitFor(m_ended, lock, kStopWaitMs, [this] { return !m_running; });
  }
  if (!ended) {
    WriteLog("Thread did not stop within %u ms; waiting for it to end.", kStopWaits * kStopWaitMs);
    m_ended.wait(lock, [this] { return !m_running; });
  }
  lock.unlock();
  m_thread.join();
  return 1;
}

bool CThread::ShouldStop() {
  CLockScope scope(m_lock);
  return m_stop != 0;
}

bool CThread::IsRunning() {
  std::lock_guard<std::mutex> guard(m_stateMutex);
  return m_running;
}

std::thread::id CThread::ThreadId() { return m_thread.get_id(); }

void CThread::Sleep(unsigned milliseconds) { plat::SleepMs(milliseconds); }

int CThread::RegisteredCount() {
  std::lock_guard<std::mutex> guard(g_registryMutex);
  return g_registry ? static_cast<int>(g_registry->size()) : 0;
}

int CThread::RegistryCapacity() {
  std::lock_guard<std::mutex> guard(g_registryMutex);
  return g_registry ? static_cast<int>(g_registry->capacity()) : 0;
}
