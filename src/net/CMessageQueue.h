#pragma once
// A locked first-in, first-out queue of requests. Any thread may put; one thread takes.
#include "net/IOQEntry.h"
#include "platform/sys/Clock.h"
#include "runtime/CLock.h"

class CMessageQueue {
 public:
  CMessageQueue() = default;
  // Entries still queued are dropped with their buffers.
  ~CMessageQueue();
  CMessageQueue(const CMessageQueue&) = delete;
  CMessageQueue& operator=(const CMessageQueue&) = delete;

  // Appends at the tail; the queue owns the entry until it is taken.
  int Put(IOQEntryPtr entry);
  // The head entry, or null when the queue is empty; either way notes the time of the take.
  IOQEntryPtr Take();
  int HasMessages();
  int Count();
  void ResetIdle();
  // Milliseconds since the last take; 0 when no take is noted.
  unsigned IdleTime();

 private:
  CLock m_lock;
  IOQEntry* m_head = nullptr;
  IOQEntry* m_tail = nullptr;
  int m_count = 0;
  plat::Tick m_lastTake = 0;
};
