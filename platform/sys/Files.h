#pragma once
// File-system services: case-insensitive lookup (names come from a case-insensitive world and
// may use '\' as separator), free disk space, the shell's "open", and debug output.
#include <cstdint>
#include <optional>
#include <string>

namespace plat {

// Turns '\' separators into '/'.
std::string NormalizeSeparators(const std::string& path);

// The existing path that matches `path` with every component compared case-insensitively;
// an exact match wins over other spellings. Nothing when no such file or folder exists.
std::optional<std::string> ResolvePath(const std::string& path);

bool FileExists(const std::string& path);

// The folder that holds the running program, ending with '/'; empty when unknown.
std::string ExecutableFolder();

// Free bytes available to the user on the file system that holds `path` (0 when unknown).
std::uint64_t FreeDiskSpace(const std::string& path);

// Opens a document or link with the desktop's default handler, without a shell.
// Answers true when the handler was started.
bool ShellOpen(const std::string& path);

// A line for a developer, on standard error.
void DebugOutput(const char* text);

}  // namespace plat

namespace plat {

// Appends `text` to the file and makes it durable (flush and sync) before closing it.
// On failure answers false and, when `error` is given, the system's error number.
bool AppendDurable(const std::string& path, const std::string& text, int* error = nullptr);

}  // namespace plat
