/*
 * Runs request handlers on one worker thread, which makes a pass over the inbound queue and then
 * sleeps on the signal until a delivery or a stop sets it. Passes and DropInbound exclude each
 * other through the pass lock.
 */
#include "net/CRequestProcessor.h"

#include <new>
#include <vector>

#include "net/ResultCodes.h"
#include "runtime/LogWriter.h"

CRequestProcessor::CRequestProcessor()
    : m_inbound(std::make_unique<CMessageQueue>()), m_outbound(std::make_unique<CMessageQueue>()) {}

CRequestProcessor::~CRequestProcessor() { Stop(); }

// Reads the code from the first byte, so data must hold at least one.
int CRequestProcessor::Send(unsigned char* data, int length, int critical) {
  IOQEntryPtr entry(new (std::nothrow) IOQEntry);
  if (!entry) return 0;
  entry->data = data;
  entry->length = length;
  entry->critical = critical;
  entry->code = data[0];
  m_outbound->Put(std::move(entry));
  if (m_transportWake) m_transportWake->Notify();
  return 1;
}

void CRequestProcessor::NotifyIncoming() {
  if (m_inbound->HasMessages()) m_signal.Set();
}

int CRequestProcessor::Stop() {
  if (m_thread) m_thread->Stop(0);
  // Set after the stop request: woken earlier, Run could see no stop and wait again.
  m_signal.Set();
  return CWorkerThread::Stop();
}

void CRequestProcessor::ProcessPass() {
  CLockScope pass(m_passLock);
  std::vector<IOQEntryPtr> postponed;
  while (IOQEntryPtr entry = m_inbound->Take()) {
    const int result = m_worldLink ? m_worldLink->ProcessRequest(entry->data, entry->length) : 0;
    m_inbound->ResetIdle();
    if (result == RC_POSTPONED) {
      if (static_cast<int>(postponed.size()) < kMaxPostponed) {
        postponed.push_back(std::move(entry));
      } else {
        WriteLog("WARNING: Too many postponed entries! Discarding request: %d", entry->data[0]);
      }
    } else if (result != RC_NONE) {
      WriteLog("Error processing request %d. Error: %d", entry->data[0], result);
    }
  }
  // Put back only once the queue is empty, or the loop above would take them again without end. A
  // 33rd postponed request is discarded.
  for (IOQEntryPtr& entry : postponed) m_inbound->Put(std::move(entry));
}

void CRequestProcessor::DropInbound() {
  CLockScope pass(m_passLock);
  while (m_inbound->Take()) {
  }
}

void CRequestProcessor::Run() {
  while (!ShouldStop()) {
    ProcessPass();
    m_signal.Wait();
  }
}
