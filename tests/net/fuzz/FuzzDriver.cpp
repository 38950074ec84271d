// Runs the receive path on random inputs: `net_fuzz_driver [count] [seed]`. The seed is printed
// so that a failing run can be repeated.
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <random>
#include <string>
#include <vector>

#include "ReceiveFuzzTarget.h"
#include "runtime/LogWriter.h"
#include "tests/world/HostileDatagrams.h"

namespace {

using Bytes = std::vector<std::uint8_t>;

// A series of hostile datagrams, each behind its 2-byte length, as the target reads its input;
// a split request begun goes in whole.
Bytes Input(testworld::HostileDatagrams& datagrams, std::mt19937_64& random) {
  Bytes input;
  const int count = std::uniform_int_distribution<int>(1, 12)(random);
  for (int i = 0; i < count || datagrams.InSplitRequest(); ++i) {
    const Bytes datagram = datagrams.Next();
    input.push_back(static_cast<std::uint8_t>(datagram.size() >> 8));
    input.push_back(static_cast<std::uint8_t>(datagram.size()));
    input.insert(input.end(), datagram.begin(), datagram.end());
  }
  return input;
}

}  // namespace

int main(int argc, char** argv) {
  const long count = argc > 1 ? std::atol(argv[1]) : 1000;
  const std::uint64_t seed =
      argc > 2 ? std::strtoull(argv[2], nullptr, 10)
               : static_cast<std::uint64_t>(std::chrono::steady_clock::now().time_since_epoch().count());
  std::printf("receive-path fuzz: %ld inputs, seed %llu\n", count,
              static_cast<unsigned long long>(seed));
  std::fflush(stdout);

  // Every log line is synced to its file: keep the log in memory when the machine allows.
  const std::filesystem::path base = std::filesystem::is_directory("/dev/shm")
                                         ? std::filesystem::path("/dev/shm")
                                         : std::filesystem::temp_directory_path();
  const std::filesystem::path logFolder = base / ("dmfuzz-" + std::to_string(seed));
  std::filesystem::create_directories(logFolder);
  SetLogFolder(logFolder.c_str());
  testworld::HostileDatagrams datagrams(seed);
  std::mt19937_64 random(seed);
  for (long i = 0; i < count; ++i) {
    const Bytes input = Input(datagrams, random);
    FuzzReceivePath(input.data(), input.size());
  }
  SetLogFolder(nullptr);
  if (!std::getenv("DM_FUZZ_KEEP_LOG")) std::filesystem::remove_all(logFolder);
  std::printf("receive-path fuzz: all %ld inputs handled\n", count);
  return 0;
}
