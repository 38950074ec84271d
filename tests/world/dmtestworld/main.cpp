// dmtestworld: the test world as a program of its own, so the client can be played against it
// on one machine. Logs one line per request it receives; runs until interrupted.
#include <atomic>
#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>

#include "platform/sys/Clock.h"
#include "tests/world/TestWorld.h"
#include "tests/world/Worlds.h"

namespace {

// Replaced by 0 when --still is given.
constexpr std::uint32_t kLifePeriodMs = 30000;  // the bots' deeds, on average

// Set in the signal handler and polled by the waiting loop in main. The handler does nothing
// beyond this one atomic store, so stopping the server and logging stay in ordinary code.
std::atomic<bool> g_stop{false};

void OnSignal(int) { g_stop = true; }

void Usage(FILE* out) {
  std::fprintf(out,
               "Usage: dmtestworld [--port N] [--seed S] [--world NAME] [--still]\n"
               "  --port N      UDP port to serve on (default 1965)\n"
               "  --seed S      seed of the fault injection and of the bots (default 1)\n"
               "  --world NAME  world to serve: default or small (default: default)\n"
               "  --still       the bot nations do nothing and the world has no history\n"
               "The bot nations of the default world, Arvenia and Coldmarch, act about every\n"
               "30 seconds while nobody plays them; their deeds reach the players as news.\n"
               "Accounts of the default world: Guest (password guest, a nation in scenario 1) and\n"
               "Newcomer (password newcomer, create a nation first). Of the small world: Tester\n"
               "(password tester).\n");
}

// A whole number within [0, max]; false for anything else.
bool ParseNumber(const char* text, unsigned long max, unsigned long* value) {
  // strtoul reports through end where it stopped: "12x" leaves it at the x, and a text without
  // digits leaves it at the start. Both are refused below.
  char* end = nullptr;
  const unsigned long parsed = std::strtoul(text, &end, 10);
  // The minus sign needs its own test because strtoul accepts it and wraps the result around to a
  // large value instead of failing.
  if (end == text || *end != '\0' || parsed > max || text[0] == '-') return false;
  *value = parsed;
  // The target is written on success alone, so a refused text leaves the caller's default as it
  // was.
  return true;
}

}  // namespace

int main(int argc, char** argv) {
  unsigned long port = testworld::kDefaultServerPort, seed = 1;
  std::string worldName = "default";
  bool still = false;
  for (int i = 1; i < argc; ++i) {
    // Guards each read of argv[i + 1]. An option that needs a value but stands last falls through
    // to the usage text.
    const bool hasValue = i + 1 < argc;
    if (std::strcmp(argv[i], "--help") == 0) {
      Usage(stdout);
      return 0;
    }
    // The parse is part of the condition, so a bad value ends in the final else like an unknown
    // option: "--port 70000" prints the usage and exits with 2.
    if (std::strcmp(argv[i], "--port") == 0 && hasValue && ParseNumber(argv[i + 1], 65535, &port)) {
      ++i;
    } else if (std::strcmp(argv[i], "--seed") == 0 && hasValue &&
               ParseNumber(argv[i + 1], 0xFFFFFFFFul, &seed)) {
      ++i;
    } else if (std::strcmp(argv[i], "--world") == 0 && hasValue) {
      worldName = argv[++i];
    } else if (std::strcmp(argv[i], "--still") == 0) {
      still = true;
    } else {
      Usage(stderr);
      return 2;
    }
  }
  // The result is tested before it is dereferenced and moved into the server further down.
  auto world = testworld::WorldByName(worldName);
  if (!world) {
    std::fprintf(stderr, "dmtestworld: no world named \"%s\"\n", worldName.c_str());
    Usage(stderr);
    return 2;
  }

  // Log lines show seconds since this tick, not the time of day.
  const plat::Tick start = plat::TickCount();
  testworld::TestWorldOptions options;
  options.port = static_cast<std::uint16_t>(port);
  options.seed = static_cast<std::uint32_t>(seed);
  // Nothing here reads the record but the tests' hooks: keep only the latest requests.
  options.recordLimit = 100;
  options.lifePeriodMs = still ? 0 : kLifePeriodMs;
  // The start tick is captured by value. The flush after each line lets a reader at the other end
  // of a pipe see a request as it is logged, not when a buffer fills.
  options.log = [start](const std::string& line) {
    std::printf("[%9.3f] %s\n", plat::TickDiff(plat::TickCount(), start) / 1000.0, line.c_str());
    std::fflush(stdout);
  };
  testworld::TestWorld server(std::move(*world), options);
  if (!server.Start()) {
    std::fprintf(stderr, "dmtestworld: cannot open UDP port %lu\n", port);
    return 1;
  }
  // The port is asked of the server and not taken from the option, as the two differ when --port 0
  // leaves the choice open.
  options.log("Serving world \"" + worldName + "\" on UDP port " + std::to_string(server.Port()) +
              ", seed " + std::to_string(seed));
  // Installed once the server runs, so an interrupt during start-up still ends the process in the
  // default way.
  std::signal(SIGINT, OnSignal);
  std::signal(SIGTERM, OnSignal);
  while (!g_stop) plat::SleepMs(100);
  server.Stop();
  options.log("Stopped");
  return 0;
}
