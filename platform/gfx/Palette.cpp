/*
 * Converts palettes between the logical form, the kit's entries and RIFF files, and matches
 * colours to entries. Reading checks the RIFF header, walks the chunks to the first "data" chunk
 * and parses the logical palette inside it; writing builds the whole image in memory before it
 * touches the file. A failed read leaves the caller's palette as it was, because the output is
 * assigned only after the checks.
 */
#include "platform/gfx/Palette.h"

#include <cstring>

#include "platform/gfx/FileBytes.h"

namespace gfx {

Palette ToKitPalette(const LOGPALETTE& logical) {
  Palette kit{};
  const int count = logical.palNumEntries < kPaletteSize ? logical.palNumEntries : kPaletteSize;
  for (int i = 0; i < count; ++i) {
    const PALETTEENTRY& e = logical.palPalEntry[i];
    kit[i] = PaletteEntry{e.peBlue, e.peGreen, e.peRed, 0};
  }
  return kit;
}

int NearestIndex(const PaletteEntry* entries, int count, int r, int g, int b) {
  int best = 0;
  // Above the largest possible distance between two byte colours, 3 * 255 * 255 = 195075, so the
  // first entry is then taken. With a count of 0 the answer is index 0.
  int bestDistance = 0x7FFFFFFF;
  for (int i = 0; i < count; ++i) {
    const int dr = entries[i].red - r;
    const int dg = entries[i].green - g;
    const int db = entries[i].blue - b;
    const int distance = dr * dr + dg * dg + db * db;
    if (distance < bestDistance) {
      best = i;
      bestDistance = distance;
      if (distance == 0) break;
    }
  }
  return best;
}

int ColorToIndex(const Palette& palette, COLORREF color) {
  // A top byte of 1 marks a palette index instead of a colour: 0x01000005 is entry 5, with no
  // matching done.
  if ((color >> 24) == 0x01) return static_cast<int>(color & 0xFF);
  return NearestIndex(palette.data(), kPaletteSize, GetRValue(color), GetGValue(color), GetBValue(color));
}

namespace {

constexpr std::size_t kRiffHeader = 12;  // "RIFF", size, "PAL "
constexpr std::size_t kChunkHeader = 8;  // tag, size

bool ParseLogPalette(const std::uint8_t* p, std::size_t size, LOGPALETTE& out) {
  if (size < 4) return false;
  const std::uint32_t count = GetLE16(p + 2);
  // The count is limited before it is multiplied, so the size sum cannot wrap. 256 entries need
  // 1028 bytes.
  if (count > kPaletteSize || 4 + count * 4 > size) return false;
  out = LOGPALETTE{};
  out.palVersion = static_cast<std::uint16_t>(GetLE16(p));
  out.palNumEntries = static_cast<std::uint16_t>(count);
  for (std::uint32_t i = 0; i < count; ++i) {
    const std::uint8_t* e = p + 4 + i * 4;
    out.palPalEntry[i] = PALETTEENTRY{e[0], e[1], e[2], e[3]};
  }
  return true;
}

}  // namespace

bool ParseRiffPalette(const std::uint8_t* data, std::size_t size, LOGPALETTE& out) {
  if (size < kRiffHeader || std::memcmp(data, "RIFF", 4) != 0 || std::memcmp(data + 8, "PAL ", 4) != 0) {
    return false;
  }
  std::size_t pos = kRiffHeader;
  while (pos + kChunkHeader <= size) {
    const std::size_t chunkSize = GetLE32(data + pos + 4);
    const std::uint8_t* body = data + pos + kChunkHeader;
    const std::size_t available = size - pos - kChunkHeader;
    if (std::memcmp(data + pos, "data", 4) == 0) {
      // A data chunk that claims more than the file holds is cut to what is there, and still
      // parses if its counted entries fit.
      return ParseLogPalette(body, chunkSize < available ? chunkSize : available, out);
    }
    if (chunkSize > available) return false;
    // Chunks start at even offsets, so an odd one has a pad byte its size leaves out: a size of 5
    // advances 8 + 5 + 1 = 14.
    pos += kChunkHeader + chunkSize + (chunkSize & 1);
  }
  return false;
}

bool ReadRiffPalette(const std::string& path, LOGPALETTE& out) {
  std::vector<std::uint8_t> bytes;
  if (ReadFileBytes(path, bytes) != ReadStatus::kOk) return false;
  return ParseRiffPalette(bytes.data(), bytes.size(), out);
}

std::vector<std::uint8_t> EncodeRiffPalette(const LOGPALETTE& palette) {
  const std::uint32_t count = palette.palNumEntries < kPaletteSize ? palette.palNumEntries : kPaletteSize;
  const std::uint32_t dataSize = 4 + count * 4;
  std::vector<std::uint8_t> out;
  out.reserve(20 + dataSize);
  PutTag(out, "RIFF");
  // The RIFF size leaves out its own tag and size field: 256 entries give 4 + 8 + 1028 = 1040 in
  // an image of 1048 bytes.
  PutLE32(out, 4 + kChunkHeader + dataSize);
  PutTag(out, "PAL ");
  PutTag(out, "data");
  PutLE32(out, dataSize);
  PutLE16(out, palette.palVersion);
  PutLE16(out, count);
  for (std::uint32_t i = 0; i < count; ++i) {
    const PALETTEENTRY& e = palette.palPalEntry[i];
    out.insert(out.end(), {e.peRed, e.peGreen, e.peBlue, e.peFlags});
  }
  return out;
}

bool WriteRiffPalette(const std::string& path, const LOGPALETTE& palette) {
  return WriteFileBytes(path, EncodeRiffPalette(palette));
}

}  // namespace gfx
