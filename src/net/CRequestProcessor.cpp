#include "net/CRequestProcessor.h"

#include <new>

#include "net/ResultCodes.h"
#include "runtime/LogWriter.h"

CRequestProcessor::CRequestProcessor()
    : m_inbound(std::make_unique<CMessageQueue>()), m_outbound(std::make_unique<CMessageQueue>()) {}

CRequestProcessor::~CRequestProcessor() { Stop(); }

int CRequestProcessor::Send(unsigned char* data, int length, int critical) {
  IOQEntry* entry = new (std::nothrow) IOQEntry;
  if (!entry) return 0;
  entry->data = data;
  entry->length = length;
  entry->critical = critical;
  entry->code = data[0];
  m_outbound->Put(entry);
  if (m_transportWake) m_transportWake->Notify();
  return 1;
}

void CRequestProcessor::NotifyIncoming() {
  if (m_inbound->HasMessages()) m_signal.Set();
}

int CRequestProcessor::Stop() {
  if (m_thread) m_thread->Stop(0);
  m_signal.Set();
  return CWorkerThread::Stop();
}

void CRequestProcessor::ProcessPass() {
  IOQEntry* postponed[kMaxPostponed];
  int postponedCount = 0;
  while (IOQEntry* entry = m_inbound->Take()) {
    const int result = m_worldLink ? m_worldLink->ProcessRequest(entry->data, entry->length) : 0;
    m_inbound->ResetIdle();
    if (result == RC_NONE) {
      DeleteEntry(entry);
    } else if (result == RC_POSTPONED) {
      if (postponedCount < kMaxPostponed) {
        postponed[postponedCount++] = entry;
        continue;
      }
      WriteLog("WARNING: Too many postponed entries! Discarding request: %d", entry->data[0]);
      DeleteEntry(entry);
    } else {
      WriteLog("Error processing request %d. Error: %d", entry->data[0], result);
      DeleteEntry(entry);
    }
  }
  for (int i = 0; i < postponedCount; ++i) m_inbound->Put(postponed[i]);
}

void CRequestProcessor::Run() {
  while (!ShouldStop()) {
    ProcessPass();
    m_signal.Wait();
  }
}
