/*
 * Turns uncompressed 8-bit BMP bytes into a Bitmap and back, and keeps the opaque runs that
 * transparent puts need. LoadBmp reads a file and hands its bytes to DecodeBmp, which checks
 * headers and sizes before it allocates or copies pixels; a refused file gives null and sets the
 * last error. Writing goes from a context or a raw pixel block through EncodeBmp to the file.
 * RunsFor builds on demand, even on a const picture, so a reference it returned holds only until
 * those runs are rebuilt or dropped.
 */
#include "platform/gfx/Bitmap.h"

#include <cstring>
#include <new>

#include "platform/gfx/Context.h"
#include "platform/gfx/FileBytes.h"
#include "platform/gfx/KitError.h"

namespace gfx {

namespace {

constexpr std::size_t kFileHeaderSize = 14;
constexpr std::size_t kInfoHeaderSize = 40;
constexpr int kMaxBitmapSide = 32767;

// Rounds up to a multiple of 4, the row length BMP files use: 5 gives 8, and 8 stays 8.
int RowBytes(int width) { return (width + 3) & ~3; }

std::unique_ptr<Bitmap> BadFormat() {
  SetLastError(kErrBadFormat);
  return nullptr;
}

}  // namespace

const OpaqueRuns& Bitmap::RunsFor(std::uint8_t transparent) const {
  const std::uint8_t* data = pixels.data();
  // Only one whole-picture set is kept; when Fits rejects it for this data, size or colour, the
  // new one takes its place.
  if (!m_runs || !m_runs->Fits(data, width, height, bytesPerLine, transparent)) {
    m_runs = std::make_shared<const OpaqueRuns>(data, width, height, bytesPerLine, transparent);
  }
  return *m_runs;
}

const OpaqueRuns& Bitmap::RunsFor(std::uint8_t transparent, int left, int right) const {
  if (left == 0 && right == width) return RunsFor(transparent);
  const std::uint8_t* data = pixels.data() + left;
  // The first request for these columns and colour makes an empty entry here; as runs refers into
  // the map, the assignment below fills that entry.
  std::shared_ptr<const OpaqueRuns>& runs = m_sectionRuns[{left, right, transparent}];
  if (!runs || !runs->Fits(data, right - left, height, bytesPerLine, transparent)) {
    runs = std::make_shared<const OpaqueRuns>(data, right - left, height, bytesPerLine, transparent);
  }
  return *runs;
}

std::unique_ptr<Bitmap> DecodeBmp(const std::uint8_t* data, std::size_t size, bool withPalette) {
  // The size test comes first, so the header reads below stay inside the 54 bytes known to be
  // there.
  if (size < kFileHeaderSize + kInfoHeaderSize || data[0] != 'B' || data[1] != 'M') return BadFormat();
  const std::uint32_t pixelOffset = GetLE32(data + 10);
  const std::uint8_t* info = data + kFileHeaderSize;
  const std::uint32_t infoSize = GetLE32(info);
  const int width = static_cast<std::int32_t>(GetLE32(info + 4));
  const int signedHeight = static_cast<std::int32_t>(GetLE32(info + 8));
  const std::uint32_t planes = GetLE16(info + 12);
  const std::uint32_t bitCount = GetLE16(info + 14);
  const std::uint32_t compression = GetLE32(info + 16);
  std::uint32_t colorsUsed = GetLE32(info + 32);
  if (infoSize < kInfoHeaderSize || planes != 1 || bitCount != 8 || compression != 0) return BadFormat();
  const bool topDown = signedHeight < 0;
  const int height = topDown ? -signedHeight : signedHeight;
  if (width <= 0 || width > kMaxBitmapSide || height <= 0 || height > kMaxBitmapSide) return BadFormat();
  if (colorsUsed == 0 || colorsUsed > kPaletteSize) colorsUsed = kPaletteSize;

  const std::size_t tableOffset = kFileHeaderSize + infoSize;
  const int stride = RowBytes(width);
  const std::size_t imageSize = static_cast<std::size_t>(stride) * height;
  // Testing pixelOffset against size first keeps the unsigned subtraction from wrapping.
  if (tableOffset > size || pixelOffset > size || size - pixelOffset < imageSize) return BadFormat();

  auto bitmap = std::unique_ptr<Bitmap>(new (std::nothrow) Bitmap());
  if (!bitmap) {
    SetLastError(kErrNoMemory);
    return nullptr;
  }
  bitmap->width = width;
  bitmap->height = height;
  bitmap->bitsPerPixel = 8;
  bitmap->bytesPerLine = stride;
  bitmap->pixels.resize(imageSize);
  for (int y = 0; y < height; ++y) {
    // A positive height means the file's last row is the picture's top: with height 3, y 0 reads
    // file row 2.
    const int fileRow = topDown ? y : height - 1 - y;
    std::memcpy(bitmap->Row(y), data + pixelOffset + static_cast<std::size_t>(fileRow) * stride,
                static_cast<std::size_t>(stride));
  }
  if (withPalette) {
    // The colour table is blue, green, red, reserved: the kit's own entry order.
    const std::size_t available = (size - tableOffset) / 4;
    // A file can end before its colour table does, so only whole entries that are present are
    // read; the other palette entries keep their initial values.
    const std::size_t count = colorsUsed < available ? colorsUsed : available;
    for (std::size_t i = 0; i < count; ++i) {
      const std::uint8_t* e = data + tableOffset + i * 4;
      bitmap->palette[i] = PaletteEntry{e[0], e[1], e[2], 0};
    }
    bitmap->paletteCount = static_cast<int>(count);
  }
  return bitmap;
}

std::unique_ptr<Bitmap> LoadBmp(const std::string& path, bool withPalette) {
  std::vector<std::uint8_t> bytes;
  switch (ReadFileBytes(path, bytes)) {
    case ReadStatus::kNotFound:
      SetLastError(kErrFileNotFound);
      return nullptr;
    case ReadStatus::kUnreadable:
      return BadFormat();
    case ReadStatus::kOk:
      break;
  }
  return DecodeBmp(bytes.data(), bytes.size(), withPalette);
}

std::vector<std::uint8_t> EncodeBmp(int width, int height, const std::uint8_t* pixels, int pitch,
                                    const Palette& palette) {
  const int stride = RowBytes(width);
  const std::uint32_t tableSize = kPaletteSize * 4;
  // With the 256-entry table this is 14 + 40 + 1024 = 1078.
  const std::uint32_t pixelOffset = kFileHeaderSize + kInfoHeaderSize + tableSize;
  const std::uint32_t imageSize = static_cast<std::uint32_t>(stride) * height;
  std::vector<std::uint8_t> out;
  out.reserve(pixelOffset + imageSize);
  out.push_back('B');
  out.push_back('M');
  PutLE32(out, pixelOffset + imageSize);
  PutLE32(out, 0);
  PutLE32(out, pixelOffset);
  PutLE32(out, kInfoHeaderSize);
  PutLE32(out, static_cast<std::uint32_t>(width));
  PutLE32(out, static_cast<std::uint32_t>(height));
  PutLE16(out, 1);
  PutLE16(out, 8);
  PutLE32(out, 0);
  PutLE32(out, imageSize);
  PutLE32(out, 2835);  // 72 pixels per inch
  PutLE32(out, 2835);
  PutLE32(out, kPaletteSize);
  PutLE32(out, 0);
  for (const PaletteEntry& e : palette) out.insert(out.end(), {e.blue, e.green, e.red, 0});
  // The height is written positive, which declares bottom-up rows, so the last row goes out first.
  for (int y = height - 1; y >= 0; --y) {
    const std::uint8_t* row = pixels + static_cast<std::size_t>(y) * pitch;
    out.insert(out.end(), row, row + width);
    out.insert(out.end(), static_cast<std::size_t>(stride - width), 0);
  }
  return out;
}

bool WriteBmp(const std::string& path, int width, int height, const std::uint8_t* pixels, int pitch,
              const Palette& palette) {
  if (width <= 0 || height <= 0) return false;
  return WriteFileBytes(path, EncodeBmp(width, height, pixels, pitch, palette));
}

bool WriteBmp(const std::string& path, const Context& context) {
  const Rect& b = context.Bounds();
  if (b.IsEmpty()) return false;
  // Bounds need not start at (0, 0), so the block begins at the first existing pixel, while the
  // pitch still steps over whole surface rows.
  return WriteBmp(path, b.Width(), b.Height(), context.Row(b.top) + b.left, context.Pitch(), context.GetPalette());
}

}  // namespace gfx
