// Runs a fuzz target on inputs drawn from a seed: `<driver> [count] [seed]`, the seed printed so
// that a failing run can be repeated; `<driver> --corpus FOLDER [count] [seed]` writes the inputs
// as files instead, a starting corpus for the libFuzzer program.
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <string>

#include "FuzzTarget.h"

int main(int argc, char** argv) {
  int arg = 1;
  const char* corpus = nullptr;
  if (argc > 2 && std::strcmp(argv[1], "--corpus") == 0) {
    corpus = argv[2];
    arg = 3;
  }
  const long count = argc > arg ? std::atol(argv[arg]) : 1000;
  const std::uint64_t seed =
      argc > arg + 1
          ? std::strtoull(argv[arg + 1], nullptr, 10)
          : static_cast<std::uint64_t>(std::chrono::steady_clock::now().time_since_epoch().count());
  SetUpFuzzLog();
  std::mt19937_64 random(seed);
  std::printf("%s fuzz: %ld inputs, seed %llu\n", kFuzzTargetName, count,
              static_cast<unsigned long long>(seed));
  std::fflush(stdout);
  for (long i = 0; i < count; ++i) {
    const std::vector<std::uint8_t> input = MakeFuzzInput(random);
    if (corpus) {
      std::ofstream file(std::string(corpus) + "/seed-" + std::to_string(seed) + "-" + std::to_string(i),
                         std::ios::binary);
      file.write(reinterpret_cast<const char*>(input.data()), static_cast<std::streamsize>(input.size()));
      if (!file) {
        std::fprintf(stderr, "%s fuzz: cannot write to %s\n", kFuzzTargetName, corpus);
        return 1;
      }
      continue;
    }
    FuzzOneInput(input.data(), input.size());
  }
  std::printf("%s fuzz: all %ld inputs %s\n", kFuzzTargetName, count, corpus ? "written" : "handled");
  return 0;
}
