/*
 * Connects the receive-path target to libFuzzer, choosing the log folder once before the first
 * input arrives.
 */
#include <cstdlib>

#include "ReceiveFuzzTarget.h"
#include "runtime/LogWriter.h"

extern "C" int LLVMFuzzerInitialize(int*, char***) {
  SetLogFolder(std::getenv("DM_FUZZ_LOG") ? std::getenv("DM_FUZZ_LOG") : "/tmp");
  return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  FuzzReceivePath(data, size);
  return 0;
}
