#include "net/IOQEntry.h"

#include <new>

unsigned char* AllocMessageBuffer(int n) {
  if (n < 0) return nullptr;
  return new (std::nothrow) unsigned char[static_cast<size_t>(n) + kTrailerSize];
}

void FreeMessageBuffer(unsigned char* buffer) { delete[] buffer; }

void IOQEntry::FreeData() {
  FreeMessageBuffer(data);
  data = nullptr;
}

void DeleteEntry(IOQEntry* entry) {
  if (!entry) return;
  entry->FreeData();
  delete entry;
}
