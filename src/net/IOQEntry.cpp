/*
 * Allocates message buffers with the trailer's room behind the payload and frees them, alone or
 * with the queue entry that owns them. Freeing an entry does not follow its link.
 */
#include "net/IOQEntry.h"

#include <new>

#if defined(__SANITIZE_ADDRESS__)
#define DM_ASAN 1
#elif defined(__has_feature)
#if __has_feature(address_sanitizer)
#define DM_ASAN 1
#endif
#endif
#ifdef DM_ASAN
#include <sanitizer/asan_interface.h>
#endif

unsigned char* AllocMessageBuffer(int n) {
  if (n < 0) return nullptr;
  return new (std::nothrow) unsigned char[static_cast<size_t>(n) + kTrailerSize];
}

void FreeMessageBuffer(unsigned char* buffer) { delete[] buffer; }

void SealReceivedBuffer([[maybe_unused]] unsigned char* buffer, [[maybe_unused]] int length) {
#ifdef DM_ASAN
  // With a length of 100, bytes 100 to 122 are poisoned.
  if (buffer && length >= 0) ASAN_POISON_MEMORY_REGION(buffer + length, kTrailerSize);
#endif
}

void IOQEntry::FreeData() {
  FreeMessageBuffer(data);
  data = nullptr;
}

void DeleteEntry(IOQEntry* entry) {
  if (!entry) return;
  entry->FreeData();
  delete entry;
}
