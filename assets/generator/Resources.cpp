#include "assets/generator/Resources.h"

#include <cstdint>
#include <cstring>
#include <memory>
#include <vector>

#include "platform/ui/Resources.h"

namespace dmres {

// Written by the generator.
extern const Resource kResources[];
extern const std::size_t kResourceCount;

const Resource* FindResource(const char* type, int id) {
  if (!type) return nullptr;
  for (std::size_t i = 0; i < kResourceCount; ++i) {
    if (kResources[i].id == id && std::strcmp(kResources[i].type, type) == 0) return &kResources[i];
  }
  return nullptr;
}

const Resource* AllResources(std::size_t* count) {
  if (count) *count = kResourceCount;
  return kResources;
}

namespace {

std::uint32_t Read32(const unsigned char* p) {
  return p[0] | (p[1] << 8) | (p[2] << 16) | (static_cast<std::uint32_t>(p[3]) << 24);
}

void Put16(std::vector<unsigned char>& out, std::uint32_t v) {
  out.push_back(static_cast<unsigned char>(v & 0xFF));
  out.push_back(static_cast<unsigned char>((v >> 8) & 0xFF));
}

void Put32(std::vector<unsigned char>& out, std::uint32_t v) {
  Put16(out, v & 0xFFFF);
  Put16(out, v >> 16);
}

// The index of the top-left pixel of an 8-bit bitmap (rows stored bottom-up unless the height
// is negative); 0 when the bitmap is not of that kind.
unsigned TopLeftIndex(const unsigned char* dib, std::size_t size, std::uint32_t pixelsAt) {
  if (size < 40 || (dib[14] | (dib[15] << 8)) != 8) return 0;
  const auto width = static_cast<std::int32_t>(Read32(dib + 4));
  const auto height = static_cast<std::int32_t>(Read32(dib + 8));
  const std::size_t stride = (static_cast<std::size_t>(width) + 3) & ~std::size_t{3};
  const std::size_t row = height > 0 ? static_cast<std::size_t>(height) - 1 : 0;
  const std::size_t at = pixelsAt + row * stride;
  return at < size ? dib[at] : 0;
}

// A bitmap file around a bitmap without its file header; an icon's or a cursor's has the hot
// spot (0) and the transparent index in the header's reserved words.
std::vector<unsigned char> BitmapFile(const unsigned char* dib, std::size_t size, bool withMask) {
  std::vector<unsigned char> file;
  if (size < 40) return file;
  const std::uint32_t headerSize = Read32(dib);
  const unsigned bits = dib[14] | (dib[15] << 8);
  const std::uint32_t used = Read32(dib + 32);
  const std::uint32_t colours = used ? used : (bits <= 8 ? 1u << bits : 0u);
  const std::uint32_t pixelsAt = headerSize + colours * 4;
  file.reserve(14 + size);
  file.push_back('B');
  file.push_back('M');
  Put32(file, static_cast<std::uint32_t>(14 + size));
  Put16(file, 0);
  Put16(file, withMask ? TopLeftIndex(dib, size, pixelsAt) : 0);
  Put32(file, 14 + pixelsAt);
  file.insert(file.end(), dib, dib + size);
  return file;
}

}  // namespace

void RegisterWithWindowLayer() {
  static const bool registered = [] {
    // The files made here live as long as the process, as the layer requires.
    static std::vector<std::unique_ptr<std::vector<unsigned char>>> files;
    std::size_t count = 0;
    const Resource* all = AllResources(&count);
    for (std::size_t i = 0; i < count; ++i) {
      const Resource& r = all[i];
      if (!r.data) continue;
      const LPCTSTR name = MAKEINTRESOURCE(r.id);
      const bool icon = std::strcmp(r.type, "ICON") == 0;
      const bool bitmap = std::strcmp(r.type, "BITMAP") == 0;
      const bool cursor = std::strcmp(r.type, "CURSOR") == 0;
      if (!icon && !bitmap && !cursor) {
        plat::ui::RegisterResource(r.type, name, r.data, r.size);
        continue;
      }
      files.push_back(std::make_unique<std::vector<unsigned char>>(BitmapFile(r.data, r.size, icon || cursor)));
      const std::vector<unsigned char>& file = *files.back();
      plat::ui::RegisterResource(icon ? RT_ICON : bitmap ? RT_BITMAP : RT_CURSOR, name, file.data(), file.size());
    }
    return true;
  }();
  (void)registered;
}

}  // namespace dmres
