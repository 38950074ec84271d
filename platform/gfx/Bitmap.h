#pragma once
// Pictures: uncompressed Windows bitmap files read into memory with their rows top first, and
// 8-bit pictures written as such files (screenshots, the generated art). A picture keeps the
// opaque runs of the colour it was last put transparently with, and those of each of its
// sections put so (the pieces of a strip), for its next transparent puts; like the rest of the
// kit, it is not for two threads at once.
#include <cstddef>
#include <cstdint>
#include <map>
#include <memory>
#include <string>
#include <tuple>
#include <vector>

#include "platform/gfx/OpaqueRuns.h"
#include "platform/gfx/Palette.h"

namespace gfx {

class Context;

struct Bitmap {
  int width = 0;
  int height = 0;
  int bitsPerPixel = 8;
  int bytesPerLine = 0;  // the file's row length, a multiple of 4
  std::vector<std::uint8_t> pixels;  // height rows of bytesPerLine, the picture's top row first
  Palette palette{};                 // the file's colour table when loaded with it
  int paletteCount = 0;

  const std::uint8_t* Row(int y) const { return pixels.data() + static_cast<std::size_t>(y) * bytesPerLine; }
  // A row to write: the kept runs go.
  std::uint8_t* Row(int y) {
    Changed();
    return pixels.data() + static_cast<std::size_t>(y) * bytesPerLine;
  }
  // Who writes `pixels` other than through Row() calls this afterwards.
  void Changed() {
    m_runs.reset();
    m_sectionRuns.clear();
  }

  // The runs of the pixels that are not `transparent`, built when the kept ones do not fit.
  const OpaqueRuns& RunsFor(std::uint8_t transparent) const;
  // The same for columns left..right-1 (inside the picture) as a picture of their own.
  const OpaqueRuns& RunsFor(std::uint8_t transparent, int left, int right) const;

 private:
  // Shared by copies, which find that the runs do not fit their pixels.
  mutable std::shared_ptr<const OpaqueRuns> m_runs;
  mutable std::map<std::tuple<int, int, std::uint8_t>, std::shared_ptr<const OpaqueRuns>> m_sectionRuns;
};

// Reads an uncompressed 8-bit bitmap file, stored bottom-up or top-down. Null on failure, with
// the last error kErrFileNotFound or kErrBadFormat.
std::unique_ptr<Bitmap> LoadBmp(const std::string& path, bool withPalette = true);
std::unique_ptr<Bitmap> DecodeBmp(const std::uint8_t* data, std::size_t size, bool withPalette = true);

// An 8-bit bitmap file (bottom-up, 256-entry colour table) of width x height pixels given top
// row first, `pitch` bytes apart.
std::vector<std::uint8_t> EncodeBmp(int width, int height, const std::uint8_t* pixels, int pitch,
                                    const Palette& palette);
bool WriteBmp(const std::string& path, int width, int height, const std::uint8_t* pixels, int pitch,
              const Palette& palette);
// The context's pixels with its palette.
bool WriteBmp(const std::string& path, const Context& context);

}  // namespace gfx
