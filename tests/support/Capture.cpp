/*
 * Copies 8-bit surfaces into tightly packed captures, hashes them and compares the hash with a
 * golden value. The palette travels along for the bitmap file but is not hashed, so a change of
 * palette alone does not fail a golden.
 */
#include "tests/support/Capture.h"

#include <cinttypes>
#include <cstdio>
#include <filesystem>

#include "platform/gfx/Bitmap.h"

namespace dmtest {

std::uint64_t Capture::IndexHash() const {
  std::uint64_t hash = 0xcbf29ce484222325ull;
  auto mix = [&hash](std::uint8_t byte) {
    hash ^= byte;
    hash *= 0x100000001b3ull;
  };
  // The size goes in first, low byte first, so that 2 by 3 and 3 by 2 pictures with the same
  // indices differ.
  for (int value : {width, height}) {
    for (int shift = 0; shift < 32; shift += 8) mix(static_cast<std::uint8_t>(value >> shift));
  }
  for (std::uint8_t index : indices) mix(index);
  return hash;
}

bool Capture::WriteBmp(const std::string& path) const {
  return gfx::WriteBmp(path, width, height, indices.data(), width, palette);
}

Capture CapturePixels(const std::uint8_t* pixels, int width, int height, int pitch, const gfx::Palette& palette) {
  Capture capture;
  capture.width = width;
  capture.height = height;
  capture.palette = palette;
  capture.indices.reserve(static_cast<std::size_t>(width) * height);
  for (int y = 0; y < height; ++y) {
    const std::uint8_t* row = pixels + static_cast<std::size_t>(y) * pitch;
    // Takes only the width of each row, which keeps the padding of a wider pitch out of the hash.
    capture.indices.insert(capture.indices.end(), row, row + width);
  }
  return capture;
}

Capture CaptureContext(const gfx::Context& context) {
  const gfx::Rect& b = context.Bounds();
  if (b.IsEmpty()) return Capture{};
  return CapturePixels(context.Row(b.top) + b.left, b.Width(), b.Height(), context.Pitch(), context.GetPalette());
}

testing::AssertionResult MatchesGolden(const Capture& capture, std::uint64_t expected, const std::string& name) {
  const std::uint64_t found = capture.IndexHash();
  if (found == expected) return testing::AssertionSuccess();
  const std::string path = name + ".bmp";
  const bool written = capture.WriteBmp(path);
  char hash[32];
  // Sixteen digits with leading zeros, the form in which the tests write their goldens.
  std::snprintf(hash, sizeof hash, "0x%016" PRIx64, found);
  return testing::AssertionFailure() << name << ": index hash " << hash << " differs from the golden; picture "
                                     << (written ? "written to " + std::filesystem::absolute(path).string()
                                                 : "could not be written to " + path);
}

}  // namespace dmtest
