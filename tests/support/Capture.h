#pragma once
// Pictures in tests: any 8-bit surface captured as palette indices plus its palette, compared by
// a hash of the indices. A mismatch writes the picture as a bitmap file into the test's working
// folder (its build folder) so a failing golden can be looked at.
#include <gtest/gtest.h>

#include <cstdint>
#include <string>
#include <vector>

#include "platform/gfx/Context.h"
#include "platform/gfx/Palette.h"

namespace dmtest {

struct Capture {
  int width = 0;
  int height = 0;
  std::vector<std::uint8_t> indices;  // top row first, width per row
  gfx::Palette palette{};

  int At(int x, int y) const { return indices[static_cast<std::size_t>(y) * width + x]; }
  // FNV-1a over the size and the indices.
  std::uint64_t IndexHash() const;
  bool WriteBmp(const std::string& path) const;
};

// The pixels of the context that exist (its bounds) with the context's palette.
Capture CaptureContext(const gfx::Context& context);
Capture CapturePixels(const std::uint8_t* pixels, int width, int height, int pitch, const gfx::Palette& palette);

// Succeeds when the capture's index hash is `expected`; otherwise writes "<name>.bmp" and tells
// the hash found and where the picture is.
testing::AssertionResult MatchesGolden(const Capture& capture, std::uint64_t expected, const std::string& name);

}  // namespace dmtest
