#pragma once
// Base of every object that owns a worker thread and runs a loop on it. A derived class stops
// its thread (Stop) before it is destroyed; Run tests ShouldStop at the top of every pass.
#include <memory>

#include "runtime/CThread.h"

class CWorkerThread {
 public:
  CWorkerThread();
  virtual ~CWorkerThread();
  CWorkerThread(const CWorkerThread&) = delete;
  CWorkerThread& operator=(const CWorkerThread&) = delete;

  int Start();
  int Stop();
  bool ShouldStop();
  void Sleep(unsigned milliseconds);

  virtual void Run() = 0;

 protected:
  std::unique_ptr<CThread> m_thread;
};
