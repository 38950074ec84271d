#pragma once
// Reads the 8-bit Windows bitmaps of the data folder the way the game's loader sees them: the
// header, the colour table and the pixels with row 0 at the top.
#include <cstdint>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

struct BmpFile {
  bool ok = false;
  int width = 0, height = 0, bitsPerPixel = 0, compression = -1;
  std::vector<std::uint8_t> table;   // 4 bytes per entry: blue, green, red, 0
  std::vector<std::uint8_t> pixels;  // top row first

  std::uint8_t At(int x, int y) const { return pixels[static_cast<size_t>(y * width + x)]; }

  static std::uint32_t Le(const std::vector<std::uint8_t>& d, size_t at, int bytes) {
    std::uint32_t v = 0;
    for (int i = bytes - 1; i >= 0; --i) v = (v << 8) | d[at + static_cast<size_t>(i)];
    return v;
  }

  // `offset` skips a file header (14 for a file, 0 for a bitmap resource).
  static BmpFile Parse(const std::vector<std::uint8_t>& d, size_t offset) {
    BmpFile b;
    if (d.size() < offset + 40) return b;
    if (offset == 14 && (d[0] != 'B' || d[1] != 'M')) return b;
    b.width = static_cast<int>(Le(d, offset + 4, 4));
    auto rawHeight = static_cast<std::int32_t>(Le(d, offset + 8, 4));
    b.height = rawHeight < 0 ? -rawHeight : rawHeight;
    b.bitsPerPixel = static_cast<int>(Le(d, offset + 14, 2));
    b.compression = static_cast<int>(Le(d, offset + 16, 4));
    size_t colours = Le(d, offset + 32, 4) ? Le(d, offset + 32, 4) : 256;
    size_t tableAt = offset + Le(d, offset, 4);
    size_t pixelsAt = offset == 14 ? Le(d, 10, 4) : tableAt + colours * 4;
    if (b.bitsPerPixel != 8 || d.size() < tableAt + colours * 4) return b;
    b.table.assign(d.begin() + static_cast<long>(tableAt), d.begin() + static_cast<long>(tableAt + colours * 4));
    size_t stride = (static_cast<size_t>(b.width) + 3) & ~size_t{3};
    if (d.size() < pixelsAt + stride * static_cast<size_t>(b.height)) return b;
    for (int y = 0; y < b.height; ++y) {
      int fileRow = rawHeight < 0 ? y : b.height - 1 - y;
      size_t at = pixelsAt + static_cast<size_t>(fileRow) * stride;
      b.pixels.insert(b.pixels.end(), d.begin() + static_cast<long>(at), d.begin() + static_cast<long>(at) + b.width);
    }
    b.ok = true;
    return b;
  }

  static BmpFile Load(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    std::vector<std::uint8_t> d((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    return Parse(d, 14);
  }
};
