/*
 * Finds files whose names may differ from the disk in letter case or separator, and wraps a few
 * small system services. ResolvePath is the core: it normalizes the separators, tries the path as
 * given, and only then walks it one component at a time through MatchInFolder. FileExists follows
 * the same walk, so both agree on what exists. The other functions pass their path to the system
 * as given, so a caller with a loosely spelled name resolves it first.
 */
#include "platform/sys/Files.h"

#include <dirent.h>
#include <spawn.h>
#include <strings.h>
#include <sys/stat.h>
#include <sys/statvfs.h>
#include <sys/wait.h>

#include <unistd.h>

#include <cerrno>
#include <cstdio>

extern char** environ;

namespace plat {

std::string NormalizeSeparators(const std::string& path) {
  std::string out = path;
  for (char& c : out) {
    if (c == '\\') c = '/';
  }
  return out;
}

namespace {

bool Exists(const std::string& path) {
  struct stat st;
  return ::stat(path.c_str(), &st) == 0;
}

std::string Join(const std::string& folder, const std::string& name) {
  if (folder.empty()) return name;
  if (folder.back() == '/') return folder + name;
  return folder + "/" + name;
}

// The entry of `folder` named `name`: the exact spelling, else the first other spelling in byte
// order, so the answer does not depend on the order in which the folder lists its entries.
std::optional<std::string> MatchInFolder(const std::string& folder, const std::string& name) {
  const std::string exact = Join(folder, name);
  if (Exists(exact)) return exact;
  // An empty folder stands for the working folder; Join then returns the bare name, so a relative
  // path stays relative.
  DIR* dir = ::opendir(folder.empty() ? "." : folder.c_str());
  if (!dir) return std::nullopt;
  std::optional<std::string> best;
  while (dirent* entry = ::readdir(dir)) {
    if (::strcasecmp(entry->d_name, name.c_str()) != 0) continue;
    if (!best || std::string(entry->d_name) < *best) best = entry->d_name;
  }
  ::closedir(dir);
  if (!best) return std::nullopt;
  return Join(folder, *best);
}

}  // namespace

std::optional<std::string> ResolvePath(const std::string& path) {
  const std::string norm = NormalizeSeparators(path);
  if (norm.empty()) return std::nullopt;
  // An exact hit saves listing any folder.
  if (Exists(norm)) return norm;

  std::string resolved = norm[0] == '/' ? "/" : "";
  size_t pos = 0;
  // With "Data\MAPS\a.txt" and data/maps/A.txt on disk, `resolved` grows from "data" to
  // "data/maps" to "data/maps/A.txt". A trailing or doubled slash gives an empty name, which is
  // skipped.
  while (pos <= norm.size()) {
    size_t slash = norm.find('/', pos);
    if (slash == std::string::npos) slash = norm.size();
    const std::string name = norm.substr(pos, slash - pos);
    pos = slash + 1;
    if (name.empty() || name == ".") continue;
    if (name == "..") {
      resolved = Join(resolved, name);
      continue;
    }
    std::optional<std::string> next = MatchInFolder(resolved, name);
    if (!next) return std::nullopt;
    resolved = *next;
  }
  if (resolved.empty()) return std::nullopt;
  return resolved;
}

bool FileExists(const std::string& path) { return ResolvePath(path).has_value(); }

std::string ExecutableFolder() {
  char path[4096];
  const ssize_t n = ::readlink("/proc/self/exe", path, sizeof path - 1);
  if (n <= 0) return {};
  // readlink writes no terminating zero, so the string is built from the returned length.
  const std::string program(path, static_cast<size_t>(n));
  const size_t slash = program.rfind('/');
  return slash == std::string::npos ? std::string() : program.substr(0, slash + 1);
}

std::uint64_t FreeDiskSpace(const std::string& path) {
  struct statvfs vfs;
  if (::statvfs(path.empty() ? "/" : path.c_str(), &vfs) != 0) return 0;
  // f_bavail counts blocks of f_frsize bytes: 1000 blocks of 4096 give 4096000. The cast comes
  // first so that the product is computed in 64 bits.
  return static_cast<std::uint64_t>(vfs.f_bavail) * vfs.f_frsize;
}

bool ShellOpen(const std::string& path) {
  // argv needs writable text, hence the copies. The path is a single argument, so spaces and
  // quotes in it need no escaping.
  std::string arg = path;
  char program[] = "xdg-open";
  char* argv[] = {program, arg.data(), nullptr};
  pid_t pid = 0;
  if (::posix_spawnp(&pid, program, nullptr, nullptr, argv, environ) != 0) return false;
  // xdg-open hands the document over and ends; reap it so no zombie stays behind.
  int status = 0;
  ::waitpid(pid, &status, 0);
  return WIFEXITED(status) && WEXITSTATUS(status) == 0;
}

void DebugOutput(const char* text) {
  std::fputs(text, stderr);
  std::fflush(stderr);
}

}  // namespace plat

namespace plat {

bool AppendDurable(const std::string& path, const std::string& text, int* error) {
  std::FILE* file = std::fopen(path.c_str(), "a");
  if (!file) {
    if (error) *error = errno;
    return false;
  }
  std::fwrite(text.data(), 1, text.size(), file);
  // fsync covers only what has reached the system, so the stream's own buffer must be flushed
  // first.
  std::fflush(file);
  ::fsync(::fileno(file));
  std::fclose(file);
  return true;
}

}  // namespace plat
