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

namespace {

using Bytes = std::vector<std::uint8_t>;

// Mostly well-formed trailers with hostile fields, so the checks behind the trailer are reached.
class InputMaker {
 public:
  explicit InputMaker(std::uint64_t seed) : m_random(seed) {}

  Bytes Input() {
    Bytes input;
    const int datagrams = Pick(1, 12);
    for (int i = 0; i < datagrams; ++i) {
      const Bytes datagram = Datagram();
      input.push_back(static_cast<std::uint8_t>(datagram.size() >> 8));
      input.push_back(static_cast<std::uint8_t>(datagram.size()));
      input.insert(input.end(), datagram.begin(), datagram.end());
    }
    return input;
  }

 private:
  int Pick(int low, int high) { return std::uniform_int_distribution<int>(low, high)(m_random); }
  std::uint8_t Byte() { return static_cast<std::uint8_t>(Pick(0, 255)); }
  bool Chance(int percent) { return Pick(1, 100) <= percent; }

  Bytes Datagram() {
    if (Chance(10)) {  // raw noise, often shorter than a trailer
      Bytes noise(static_cast<size_t>(Pick(0, 40)));
      for (auto& b : noise) b = Byte();
      return noise;
    }
    const int payloadSizes[] = {0, 1, 2, 31, 32, 33, 4000, 4001, Pick(0, 4100)};
    Bytes datagram(static_cast<size_t>(payloadSizes[Pick(0, 8)]));
    for (auto& b : datagram) b = Byte();
    const std::uint8_t types[] = {0, 1, 2, 3, 4, 5, 6, 7, 0x0D, 0x23, 0x28, 72, 73, 255, Byte()};
    const std::uint8_t flags[] = {0, 0x40, 0x80, 0x20, 0xA0, 0x60, Byte()};
    const std::uint32_t seqs[] = {0, 1, 2, 10, 32, 33, 0x7FFFFFFF, 0xFFFFFFFF,
                                  static_cast<std::uint32_t>(Pick(0, 100))};
    auto put32 = [&](std::uint32_t v) {
      for (int i = 3; i >= 0; --i) datagram.push_back(static_cast<std::uint8_t>(v >> (8 * i)));
    };
    put32(seqs[Pick(0, 8)]);
    put32(seqs[Pick(0, 8)]);
    datagram.push_back(types[Pick(0, 14)]);
    datagram.push_back(types[Pick(0, 14)]);
    datagram.push_back(flags[Pick(0, 6)]);
    datagram.push_back(Chance(80) ? static_cast<std::uint8_t>(Pick(0, 15)) : Byte());
    datagram.push_back(Byte());
    datagram.push_back(Byte());
    datagram.push_back(Chance(80) ? 15 : Byte());
    datagram.push_back(Chance(80) ? 0 : Byte());
    datagram.push_back(Chance(70) ? static_cast<std::uint8_t>((Pick(0, 15) << 4) | Pick(0, 15)) : Byte());
    datagram.push_back(Chance(70) ? static_cast<std::uint8_t>(Pick(0, 126)) : Byte());
    datagram.push_back(Chance(95) ? 23 : Byte());
    const char* magic = Chance(95) ? "NMPH" : "NMPX";
    datagram.insert(datagram.end(), magic, magic + 4);
    if (Chance(5) && !datagram.empty()) datagram.resize(static_cast<size_t>(Pick(0, static_cast<int>(datagram.size()))));
    return datagram;
  }

  std::mt19937_64 m_random;
};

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
  InputMaker maker(seed);
  for (long i = 0; i < count; ++i) {
    const Bytes input = maker.Input();
    FuzzReceivePath(input.data(), input.size());
  }
  SetLogFolder(nullptr);
  if (!std::getenv("DM_FUZZ_KEEP_LOG")) std::filesystem::remove_all(logFolder);
  std::printf("receive-path fuzz: all %ld inputs handled\n", count);
  return 0;
}
