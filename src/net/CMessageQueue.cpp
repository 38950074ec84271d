/*
 * Requests form a singly linked list through their own link fields, held by raw pointers;
 * ownership enters in Put and leaves in Take, both under the one lock.
 */
#include "net/CMessageQueue.h"

CMessageQueue::~CMessageQueue() {
  while (Take()) {
  }
}

int CMessageQueue::Put(IOQEntryPtr owned) {
  if (!owned) return 0;
  CLockScope scope(m_lock);
  IOQEntry* entry = owned.release();
  entry->link = nullptr;
  if (m_tail) {
    m_tail->link = entry;
  } else {
    m_head = entry;
  }
  m_tail = entry;
  ++m_count;
  return 1;
}

IOQEntryPtr CMessageQueue::Take() {
  CLockScope scope(m_lock);
  m_lastTake = plat::TickCount();
  IOQEntry* entry = m_head;
  if (!entry) return nullptr;
  m_head = entry->link;
  // Without this, the next Put would link its entry behind one already handed out and leave the
  // head null.
  if (!m_head) m_tail = nullptr;
  entry->link = nullptr;
  --m_count;
  return IOQEntryPtr(entry);
}

int CMessageQueue::HasMessages() {
  CLockScope scope(m_lock);
  return m_head != nullptr;
}

int CMessageQueue::Count() {
  CLockScope scope(m_lock);
  return m_count;
}

void CMessageQueue::ResetIdle() {
  CLockScope scope(m_lock);
  m_lastTake = 0;
}

unsigned CMessageQueue::IdleTime() {
  CLockScope scope(m_lock);
  if (m_lastTake == 0) return 0;
  return plat::TickElapsed(plat::TickCount(), m_lastTake);
}
