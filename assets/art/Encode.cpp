#include "assets/art/Encode.h"

namespace art {

void PutLe16(Bytes& out, std::uint32_t value) {
  out.push_back(static_cast<std::uint8_t>(value));
  out.push_back(static_cast<std::uint8_t>(value >> 8));
}

void PutLe32(Bytes& out, std::uint32_t value) {
  PutLe16(out, value & 0xFFFF);
  PutLe16(out, value >> 16);
}

void PutTag(Bytes& out, const char* tag) {
  for (int i = 0; i < 4; ++i) out.push_back(static_cast<std::uint8_t>(tag[i]));
}

namespace {

void AppendDib(Bytes& out, const Canvas& picture, const PaletteTable& palette) {
  const std::uint32_t stride = (static_cast<std::uint32_t>(picture.Width()) + 3) & ~3u;
  PutLe32(out, 40);
  PutLe32(out, static_cast<std::uint32_t>(picture.Width()));
  PutLe32(out, static_cast<std::uint32_t>(picture.Height()));
  PutLe16(out, 1);
  PutLe16(out, 8);
  PutLe32(out, 0);  // uncompressed
  PutLe32(out, stride * static_cast<std::uint32_t>(picture.Height()));
  PutLe32(out, 2835);
  PutLe32(out, 2835);
  PutLe32(out, 256);
  PutLe32(out, 0);
  for (const Rgb& c : palette) {
    out.push_back(c.b);
    out.push_back(c.g);
    out.push_back(c.r);
    out.push_back(0);
  }
  for (int y = picture.Height() - 1; y >= 0; --y) {
    for (int x = 0; x < picture.Width(); ++x) out.push_back(picture.At(x, y));
    for (std::uint32_t pad = static_cast<std::uint32_t>(picture.Width()); pad < stride; ++pad) out.push_back(0);
  }
}

}  // namespace

Bytes EncodeDib(const Canvas& picture, const PaletteTable& palette) {
  Bytes out;
  AppendDib(out, picture, palette);
  return out;
}

Bytes EncodeBmp(const Canvas& picture, const PaletteTable& palette) {
  const std::uint32_t stride = (static_cast<std::uint32_t>(picture.Width()) + 3) & ~3u;
  const std::uint32_t header = 14 + 40 + 256 * 4;
  Bytes out;
  out.push_back('B');
  out.push_back('M');
  PutLe32(out, header + stride * static_cast<std::uint32_t>(picture.Height()));
  PutLe32(out, 0);
  PutLe32(out, header);
  AppendDib(out, picture, palette);
  return out;
}

Bytes EncodeRiffPalette(const PaletteTable& palette) {
  Bytes out;
  PutTag(out, "RIFF");
  PutLe32(out, 4 + 8 + 4 + 256 * 4);
  PutTag(out, "PAL ");
  PutTag(out, "data");
  PutLe32(out, 4 + 256 * 4);
  PutLe16(out, 0x0300);
  PutLe16(out, 256);
  for (const Rgb& c : palette) {
    out.push_back(c.r);
    out.push_back(c.g);
    out.push_back(c.b);
    out.push_back(0);
  }
  return out;
}

}  // namespace art
