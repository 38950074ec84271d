#pragma once
// What each fuzz target gives the two programs built around it: the libFuzzer program, which
// mutates inputs by coverage, and the driver, which runs inputs drawn from a printed seed (CTest
// runs it) or writes them as a starting corpus for libFuzzer.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <random>
#include <vector>

#include "runtime/LogWriter.h"

// Handles one input; aborts on a fault the sanitizers do not catch by themselves.
void FuzzOneInput(const std::uint8_t* data, std::size_t size);

// A likely input drawn from `random`: well formed enough to get past the first checks.
std::vector<std::uint8_t> MakeFuzzInput(std::mt19937_64& random);

// Spoils a request as a faulty or hostile server might: cut short, bytes changed, or a count
// or length byte made large. The code byte stays.
inline void SpoilRequest(std::vector<std::uint8_t>& request, std::mt19937_64& random) {
  auto pick = [&](std::size_t high) { return static_cast<std::size_t>(random() % (high + 1)); };
  switch (random() % 3) {
    case 0:
      request.resize(pick(request.size()));
      break;
    case 1:
      for (std::size_t n = 1 + pick(4); n > 0 && request.size() > 1; --n) {
        request[1 + pick(request.size() - 2)] = static_cast<std::uint8_t>(random());
      }
      break;
    default:
      if (request.size() > 1) request[1 + pick(request.size() - 2)] = 0xFF;
      break;
  }
}

// What the driver calls the target in its lines.
extern const char* const kFuzzTargetName;

// The log is dropped unless DM_FUZZ_LOG names a folder for it, to follow a failing input: each
// entry's synced write would take nearly all the time.
inline void SetUpFuzzLog() {
  if (const char* folder = std::getenv("DM_FUZZ_LOG")) {
    SetLogFolder(folder);
  } else {
    SetLogDiscarded(true);
  }
}
