#pragma once
// One operating-system thread, running either a worker's Run or a plain procedure, and the
// process-wide registry of every such thread.
#include <condition_variable>
#include <cstdint>
#include <memory>
#include <mutex>
#include <thread>

#include "runtime/CLock.h"

class CWorkerThread;

class CThread {
 public:
  using Procedure = std::uint32_t (*)(void* parameter);

  explicit CThread(CWorkerThread* owner);
  CThread(Procedure procedure, void* parameter);
  // Removes the thread from the registry. A thread still running is waited for: its body
  // may use its owner, which is about to go.
  ~CThread();
  CThread(const CThread&) = delete;
  CThread& operator=(const CThread&) = delete;

  // 1 when a thread was started; 0 without a body, or while an earlier run still goes on.
  int Start();
  // Requests the stop; with `wait`, waits for the end (logging once when it takes longer than
  // about 60 seconds, then waiting on). 0 when the thread was never started, else 1.
  int Stop(int wait);
  bool ShouldStop();
  bool IsRunning();
  std::thread::id ThreadId();

  static void Sleep(unsigned milliseconds);

  // Registry facts, for tests and diagnostics.
  static int RegisteredCount();
  static int RegistryCapacity();  // 0 when the registry does not exist

 private:
  void Register();
  void Body();
  void JoinIfEnded();

  CLock m_lock;
  CWorkerThread* m_owner = nullptr;
  Procedure m_procedure = nullptr;
  void* m_parameter = nullptr;
  std::thread m_thread;
  std::mutex m_stateMutex;
  std::condition_variable m_ended;
  bool m_running = false;
  int m_stop = 1;
};
