#pragma once
// The 256-colour palette in its three forms: the logical palette of the drawing code
// (red, green, blue, flags), the kit's own entries (blue, green, red, reserved, the order
// of a bitmap file's colour table), and the RIFF "PAL " file that stores a logical palette.
#include <array>
#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

#include "platform/gfx/Color.h"

struct PALETTEENTRY {
  std::uint8_t peRed;
  std::uint8_t peGreen;
  std::uint8_t peBlue;
  std::uint8_t peFlags;
};

// A logical palette; room for all 256 entries, of which palNumEntries are used.
struct LOGPALETTE {
  std::uint16_t palVersion;
  std::uint16_t palNumEntries;
  PALETTEENTRY palPalEntry[256];
};

// A realized palette object of the window layer; opaque to the kit.
struct PaletteObject;
using HPALETTE = PaletteObject*;

namespace gfx {

constexpr int kPaletteSize = 256;
constexpr std::uint16_t kLogPaletteVersion = 0x0300;

struct PaletteEntry {
  std::uint8_t blue;
  std::uint8_t green;
  std::uint8_t red;
  std::uint8_t reserved;
};
static_assert(sizeof(PaletteEntry) == 4);

using Palette = std::array<PaletteEntry, kPaletteSize>;

// The kit entries of a logical palette; entries past its count stay black.
Palette ToKitPalette(const LOGPALETTE& logical);

// The index of the entry closest to (r, g, b) by squared distance; the lowest index wins a tie.
int NearestIndex(const PaletteEntry* entries, int count, int r, int g, int b);

// The palette index a colour value stands for: a palette index as given (reduced to 0..255),
// any RGB colour matched to the nearest entry.
int ColorToIndex(const Palette& palette, COLORREF color);

// Reads a RIFF "PAL " image: the "data" chunk holds version, count (at most 256) and entries.
bool ParseRiffPalette(const std::uint8_t* data, std::size_t size, LOGPALETTE& out);
bool ReadRiffPalette(const std::string& path, LOGPALETTE& out);

// A RIFF "PAL " image of the palette's palNumEntries entries (the logical palette at byte 20).
std::vector<std::uint8_t> EncodeRiffPalette(const LOGPALETTE& palette);
bool WriteRiffPalette(const std::string& path, const LOGPALETTE& palette);

}  // namespace gfx
