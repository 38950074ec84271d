#pragma once
// Byte images of what the generator writes: 8-bit Windows bitmaps (whole files, or the bitmap
// resource form without the file header) and the RIFF "PAL " palette, through the graphics kit's
// writers; and the little-endian fields of the sound files.
#include <cstdint>
#include <vector>

#include "assets/art/Canvas.h"
#include "assets/art/Palette.h"

namespace art {

using Bytes = std::vector<std::uint8_t>;

// Uncompressed, 8 bits per pixel, rows bottom-up, the palette as colour table.
Bytes EncodeBmp(const Canvas& picture, const PaletteTable& palette);
// The same without the 14-byte file header, as bitmaps are kept among a program's resources.
Bytes EncodeDib(const Canvas& picture, const PaletteTable& palette);
// RIFF form "PAL " with one "data" chunk: version 0x0300, 256 entries of red, green, blue, 0.
Bytes EncodeRiffPalette(const PaletteTable& palette);

void PutLe16(Bytes& out, std::uint32_t value);
void PutLe32(Bytes& out, std::uint32_t value);
void PutTag(Bytes& out, const char* tag);

}  // namespace art
