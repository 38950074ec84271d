#pragma once
// Whole-file reads and writes for the kit's file formats. Reads find the file with any
// spelling of its name, as the world the files come from ignores case.
#include <cstdint>
#include <string>
#include <vector>

namespace gfx {

enum class ReadStatus { kOk, kNotFound, kUnreadable };

ReadStatus ReadFileBytes(const std::string& path, std::vector<std::uint8_t>& out);
bool WriteFileBytes(const std::string& path, const std::vector<std::uint8_t>& bytes);

// Little-endian fields of the Windows file formats.
inline std::uint32_t GetLE16(const std::uint8_t* p) { return p[0] | (p[1] << 8); }
inline std::uint32_t GetLE32(const std::uint8_t* p) {
  return p[0] | (p[1] << 8) | (p[2] << 16) | (static_cast<std::uint32_t>(p[3]) << 24);
}
inline void PutLE16(std::vector<std::uint8_t>& out, std::uint32_t v) {
  out.push_back(static_cast<std::uint8_t>(v));
  out.push_back(static_cast<std::uint8_t>(v >> 8));
}
inline void PutLE32(std::vector<std::uint8_t>& out, std::uint32_t v) {
  PutLE16(out, v & 0xFFFF);
  PutLE16(out, v >> 16);
}
inline void PutTag(std::vector<std::uint8_t>& out, const char (&tag)[5]) {
  out.insert(out.end(), tag, tag + 4);
}

}  // namespace gfx
