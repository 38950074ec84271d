// The libFuzzer entry points of a fuzz target.
#include "FuzzTarget.h"

extern "C" int LLVMFuzzerInitialize(int*, char***) {
  SetUpFuzzLog();
  return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  FuzzOneInput(data, size);
  return 0;
}
