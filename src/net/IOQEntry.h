#pragma once
// A queued request and the request buffers it carries. Every buffer that may be sent has
// kTrailerSize spare bytes behind its payload, where the transport writes its trailer.
#include <memory>

#include "net/CWireWriter.h"

// A buffer of n + kTrailerSize bytes; null when n is negative or memory is short.
unsigned char* AllocMessageBuffer(int n);
void FreeMessageBuffer(unsigned char* buffer);
// Marks the spare bytes behind a received request as not to be read, so that sanitized builds
// catch any reader that runs past the request's end. Such a buffer is never sent.
void SealReceivedBuffer(unsigned char* buffer, int length);

struct MessageBufferFree {
  void operator()(unsigned char* buffer) const { FreeMessageBuffer(buffer); }
};
using MessageBufferPtr = std::unique_ptr<unsigned char[], MessageBufferFree>;

struct IOQEntry {
  IOQEntry* link = nullptr;       // the next entry of the queue it is on
  unsigned char* data = nullptr;  // owned
  int length = 0;                 // request bytes, without the spare bytes
  int critical = 0;               // 1: resent until acknowledged
  unsigned char code = 0;         // copy of data[0] for outgoing requests; 0 for incoming ones

  void FreeData();
};

// Frees the entry together with its buffer.
void DeleteEntry(IOQEntry* entry);

struct IOQEntryDelete {
  void operator()(IOQEntry* entry) const { DeleteEntry(entry); }
};
using IOQEntryPtr = std::unique_ptr<IOQEntry, IOQEntryDelete>;
