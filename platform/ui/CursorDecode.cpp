// Cursor and icon resources: 8-bit bitmap files with the hot spot and the transparent index in
// the file header's reserved words (see Resources.h).
#include <memory>

#include "platform/gfx/Bitmap.h"
#include "platform/gfx/KitError.h"
#include "platform/ui/Cursors.h"

namespace plat::ui {

std::unique_ptr<CursorImage> DecodeCursorResource(const void* data, std::size_t size) {
  const auto* bytes = static_cast<const std::uint8_t*>(data);
  // The bytes must cover the 14-byte bitmap file header before the reserved words at offsets 6 to
  // 8 are read below.
  if (!bytes || size < 14) return nullptr;
  std::unique_ptr<gfx::Bitmap> bitmap = gfx::DecodeBmp(bytes, size, true);
  if (!bitmap || bitmap->bitsPerPixel != 8) {
    gfx::TakeLastError();
    return nullptr;
  }
  // The first reserved word is little-endian, with x in its low byte and y in its high byte: bytes
  // 5 and 3 make 0x0305, so hotX is 5 and hotY is 3.
  const int hotSpot = bytes[6] | (bytes[7] << 8);
  const int transparent = bytes[8];
  auto image = std::make_unique<CursorImage>();
  image->width = bitmap->width;
  image->height = bitmap->height;
  image->hotX = hotSpot & 0xFF;
  image->hotY = hotSpot >> 8;
  // The new pixels start as zero, which is alpha 0, so the loop can leave a transparent pixel out
  // by simply skipping it.
  image->argb.resize(static_cast<std::size_t>(bitmap->width) * bitmap->height);
  for (int y = 0; y < bitmap->height; ++y) {
    for (int x = 0; x < bitmap->width; ++x) {
      const int index = bitmap->Row(y)[x];
      if (index == transparent) continue;
      const gfx::PaletteEntry& e = bitmap->palette[static_cast<std::size_t>(index)];
      image->argb[static_cast<std::size_t>(y) * bitmap->width + x] =
          0xFF000000u | (static_cast<std::uint32_t>(e.red) << 16) | (static_cast<std::uint32_t>(e.green) << 8) | e.blue;
    }
  }
  return image;
}

}  // namespace plat::ui
