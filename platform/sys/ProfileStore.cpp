/*
 * Keeps settings in an INI text file that is read afresh for each call, with no copy held in
 * memory. Reads go through ReadLines and Lookup; the integer forms are built on the same text.
 * WriteString loads the lines, changes or adds one, writes them all to a temporary file and
 * renames that over the target, so a reader finds either the old file or the new one. g_writeMutex
 * spans the whole read, change and rename, because two threads that loaded the same lines would
 * otherwise lose one of the changes.
 */
#include "platform/sys/ProfileStore.h"

#include <strings.h>
#include <unistd.h>

#include <cerrno>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <mutex>
#include <optional>
#include <cstdint>
#include <vector>

namespace plat {

namespace {

std::mutex g_writeMutex;  // one writer at a time within the process


// A file that cannot be opened gives no lines, so reads fall back to their defaults and a write
// starts a new file.
std::vector<std::string> ReadLines(const std::string& path) {
  std::vector<std::string> lines;
  std::ifstream in(path);
  std::string line;
  while (std::getline(in, line)) {
    // Files with CR LF line ends are accepted; the next write saves them with LF alone.
    if (!line.empty() && line.back() == '\r') line.pop_back();
    lines.push_back(line);
  }
  return lines;
}

std::string Trim(const std::string& s) {
  size_t b = s.find_first_not_of(" \t");
  if (b == std::string::npos) return {};
  size_t e = s.find_last_not_of(" \t");
  return s.substr(b, e - b + 1);
}

bool SameName(const std::string& a, const std::string& b) {
  return ::strcasecmp(a.c_str(), b.c_str()) == 0;
}

// The section name of a "[name]" line.
std::optional<std::string> SectionOf(const std::string& line) {
  std::string t = Trim(line);
  if (t.size() >= 2 && t.front() == '[' && t.back() == ']') return t.substr(1, t.size() - 2);
  return std::nullopt;
}

// Only the key is trimmed: "Width = 80" gives the key "Width" and the value " 80". The first '='
// splits the line, so a value may contain more of them.
bool SplitEntry(const std::string& line, std::string& key, std::string& value) {
  size_t eq = line.find('=');
  if (eq == std::string::npos) return false;
  key = Trim(line.substr(0, eq));
  value = line.substr(eq + 1);
  return !key.empty();
}

// The first match wins. When a section name occurs twice, the search goes on into the later one.
std::optional<std::string> Lookup(const std::vector<std::string>& lines, const std::string& section,
                                  const std::string& entry) {
  bool inSection = false;
  for (const std::string& line : lines) {
    if (auto name = SectionOf(line)) {
      inSection = SameName(*name, section);
      continue;
    }
    std::string key, value;
    if (inSection && SplitEntry(line, key, value) && SameName(key, entry)) return value;
  }
  return std::nullopt;
}

// $XDG_CONFIG_HOME, else ~/.config, else the working folder.
std::string ConfigBase() {
  // A variable that is set but empty counts as unset.
  if (const char* xdg = std::getenv("XDG_CONFIG_HOME"); xdg && *xdg) return std::string(xdg);
  if (const char* home = std::getenv("HOME"); home && *home) return std::string(home) + "/.config";
  return std::string(".");
}

}  // namespace

ProfileStore::ProfileStore(std::string path) : m_path(std::move(path)) {}

std::string ProfileStore::PathFor(const std::string& company, const std::string& application) {
  return ConfigBase() + "/" + company + "/" + application + ".ini";
}

std::string ProfileStore::GetString(const std::string& section, const std::string& entry,
                                    const std::string& defaultValue) const {
  auto value = Lookup(ReadLines(m_path), section, entry);
  return value ? *value : defaultValue;
}

int ProfileStore::GetInt(const std::string& section, const std::string& entry,
                         int defaultValue) const {
  auto value = Lookup(ReadLines(m_path), section, entry);
  if (!value) return defaultValue;
  std::string t = Trim(*value);
  if (t.empty()) return defaultValue;
  errno = 0;
  char* end = nullptr;
  long n = std::strtol(t.c_str(), &end, 10);
  // The whole text must be a number: "12px" stops at 'p' and gives the default. The explicit range
  // matters where long has 64 bits, since 3000000000 then parses without an error but does not fit
  // an int.
  if (errno != 0 || *end != '\0' || n < INT32_MIN || n > INT32_MAX) return defaultValue;
  return static_cast<int>(n);
}

bool ProfileStore::WriteString(const std::string& section, const std::string& entry,
                               const std::string& value) {
  // These characters would change how the line is read back: a line break would start another
  // line, and an '=' in the name would move the split.
  if (value.find_first_of("\r\n") != std::string::npos) return false;
  if (section.find_first_of("[]\r\n") != std::string::npos) return false;
  if (entry.find_first_of("=\r\n") != std::string::npos || Trim(entry).empty()) return false;

  std::lock_guard<std::mutex> guard(g_writeMutex);
  std::vector<std::string> lines = ReadLines(m_path);

  // Replace the entry in its section, or add it at the section's end, or add the section.
  bool inSection = false;
  // The index just past the section's last line that is not blank. For "[A]", "x=1", "", "[B]" it
  // is 2, so a new entry goes before the blank line and the gap ahead of [B] stays.
  std::optional<size_t> sectionEnd;
  bool written = false;
  for (size_t i = 0; i < lines.size() && !written; ++i) {
    if (auto name = SectionOf(lines[i])) {
      // The next header ends the matched section; a later section of the same name is left alone.
      if (inSection) break;
      inSection = SameName(*name, section);
      if (inSection) sectionEnd = i + 1;
      continue;
    }
    if (!inSection) continue;
    std::string key, old;
    if (SplitEntry(lines[i], key, old) && SameName(key, entry)) {
      // The key keeps the spelling it has in the file, not the caller's.
      lines[i] = key + "=" + value;
      written = true;
    } else if (!Trim(lines[i]).empty()) {
      sectionEnd = i + 1;
    }
  }
  if (!written) {
    if (sectionEnd) {
      lines.insert(lines.begin() + static_cast<long>(*sectionEnd), entry + "=" + value);
    } else {
      if (!lines.empty() && !Trim(lines.back()).empty()) lines.push_back("");
      lines.push_back("[" + section + "]");
      lines.push_back(entry + "=" + value);
    }
  }

  std::error_code ec;
  std::filesystem::path target(m_path);
  if (target.has_parent_path()) std::filesystem::create_directories(target.parent_path(), ec);
  // The temporary file lies beside the target because a rename cannot cross file systems. The
  // process id keeps two programs that write at once from sharing it.
  const std::string temp = m_path + ".tmp" + std::to_string(::getpid());
  {
    std::ofstream out(temp, std::ios::trunc);
    if (!out) return false;
    for (const std::string& line : lines) out << line << '\n';
    // Flushing here brings out a late write error, such as a full disk, before the old file is
    // replaced.
    out.flush();
    if (!out) return false;
  }
  std::filesystem::rename(temp, target, ec);
  if (ec) {
    std::filesystem::remove(temp, ec);
    return false;
  }
  return true;
}

bool ProfileStore::WriteInt(const std::string& section, const std::string& entry, int value) {
  return WriteString(section, entry, std::to_string(value));
}

}  // namespace plat
