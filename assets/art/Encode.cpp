/*
 * Turns canvases and palettes into file bytes through the graphics kit, and appends little-endian
 * fields and tags to a byte buffer.
 */
#include "assets/art/Encode.h"

#include "platform/gfx/Bitmap.h"
#include "platform/gfx/Palette.h"

namespace art {
namespace {

constexpr size_t kFileHeaderSize = 14;

LOGPALETTE Logical(const PaletteTable& palette) {
  LOGPALETTE logical{gfx::kLogPaletteVersion, gfx::kPaletteSize, {}};
  for (size_t i = 0; i < palette.size(); ++i) logical.palPalEntry[i] = {palette[i].r, palette[i].g, palette[i].b, 0};
  return logical;
}

}  // namespace

void PutLe16(Bytes& out, std::uint32_t value) {
  out.push_back(static_cast<std::uint8_t>(value));
  out.push_back(static_cast<std::uint8_t>(value >> 8));
}

// The low half goes first: 0x12345678 is written as 78 56 34 12.
void PutLe32(Bytes& out, std::uint32_t value) {
  PutLe16(out, value & 0xFFFF);
  PutLe16(out, value >> 16);
}

// Reads exactly four characters, so the tag must have at least that many; no terminator is
// written.
void PutTag(Bytes& out, const char* tag) {
  for (int i = 0; i < 4; ++i) out.push_back(static_cast<std::uint8_t>(tag[i]));
}

Bytes EncodeBmp(const Canvas& picture, const PaletteTable& palette) {
  // Canvas rows have no padding, so the width also serves as the row stride.
  return gfx::EncodeBmp(picture.Width(), picture.Height(), picture.Pixels().data(), picture.Width(),
                        gfx::ToKitPalette(Logical(palette)));
}

Bytes EncodeDib(const Canvas& picture, const PaletteTable& palette) {
  Bytes file = EncodeBmp(picture, palette);
  return Bytes(file.begin() + kFileHeaderSize, file.end());
}

Bytes EncodeRiffPalette(const PaletteTable& palette) { return gfx::EncodeRiffPalette(Logical(palette)); }

}  // namespace art
