#pragma once

// Wakes a worker that waits for work: the request processor for delivered requests, the
// transport's sender for queued ones.
class CWakeInterface {
 public:
  virtual ~CWakeInterface() = default;
  virtual void Notify() = 0;
};
