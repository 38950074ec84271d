/*
 * Moves whole files to and from byte vectors in binary mode; a read looks its name up through
 * plat::ResolvePath, while a write uses the path as given.
 */
#include "platform/gfx/FileBytes.h"

#include <fstream>
#include <iterator>

#include "platform/sys/Files.h"

namespace gfx {

ReadStatus ReadFileBytes(const std::string& path, std::vector<std::uint8_t>& out) {
  const std::optional<std::string> found = plat::ResolvePath(path);
  if (!found) return ReadStatus::kNotFound;
  std::ifstream in(*found, std::ios::binary);
  if (!in) return ReadStatus::kNotFound;
  out.assign(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
  return in.bad() ? ReadStatus::kUnreadable : ReadStatus::kOk;
}

bool WriteFileBytes(const std::string& path, const std::vector<std::uint8_t>& bytes) {
  std::ofstream out(path, std::ios::binary | std::ios::trunc);
  if (!out) return false;
  out.write(reinterpret_cast<const char*>(bytes.data()), static_cast<std::streamsize>(bytes.size()));
  // Closing flushes what is still buffered, so a write that fails only then is also caught by
  // fail().
  out.close();
  return !out.fail();
}

}  // namespace gfx
