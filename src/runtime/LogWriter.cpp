/*
 * Formats each message into a fixed buffer, stamps it with the time and appends it to a file,
 * turning to a second file when that fails. One lock covers the folder name and the append, so the
 * folder cannot change in the middle of an entry.
 */
#include "runtime/LogWriter.h"

#include <atomic>
#include <cstdarg>
#include <cstdio>
#include <string>

#include "platform/sys/Clock.h"
#include "platform/sys/Files.h"
#include "runtime/CLock.h"

namespace {

CLock& LogLock() {
  static CLock lock;
  return lock;
}

std::atomic<bool> g_discarded{false};

std::string& LogFolder() {
  static std::string folder;
  return folder;
}

std::string InFolder(const char* name) {
  const std::string& folder = LogFolder();
  return folder.empty() ? std::string(name) : folder + "/" + name;
}

}  // namespace

void WriteLog(const char* format, ...) {
  // Tested before the lock, so a dropped entry costs neither waiting nor formatting.
  if (g_discarded.load(std::memory_order_relaxed)) return;
  CLockScope scope(LogLock());
  char message[512];
  va_list args;
  va_start(args, format);
  std::vsnprintf(message, sizeof message, format, args);
  va_end(args);

  const std::string time = plat::AscTimeNow();
  int error = 0;
  if (plat::AppendDurable(InFolder("DMLog.txt"), time + "  " + message + "\n", &error)) return;

  char entry[600];
  std::snprintf(entry, sizeof entry, "%s  Cannot open the log file, error = %d, %d\n", time.c_str(),
                error, error);
  // The result is ignored: when this append fails too, the entry is lost and the caller is not
  // told.
  plat::AppendDurable(InFolder("FileErr.txt"), entry);
}

void DebugPrint(const char* format, ...) {
  char message[256];
  va_list args;
  va_start(args, format);
  std::vsnprintf(message, sizeof message, format, args);
  va_end(args);
  std::string line = std::string(message) + "\r\n";
  plat::DebugOutput(line.c_str());
}

void SetLogDiscarded(bool discarded) { g_discarded = discarded; }

void SetLogFolder(const char* folder) {
  CLockScope scope(LogLock());
  LogFolder() = folder ? folder : "";
}
