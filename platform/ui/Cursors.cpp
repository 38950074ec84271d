/*
 * Hands out cursor and icon images, drawing the standard icons in code and decoding the others
 * from resources. LoadCursor and LoadIcon go by hInstance: null means a standard number, anything
 * else sends the name to FromResource. An image is made on the first request for it and kept in
 * one shared Cache, so a later request for it gets the same pointer. The cache's mutex is held
 * while an image is looked up and made, and entries are not erased, which is what keeps the
 * handles valid.
 */
#include "platform/ui/Cursors.h"

#include <map>
#include <memory>
#include <mutex>

#include "platform/ui/Resources.h"

namespace plat::ui {

// Decodes a cursor or icon resource (CursorDecode.cpp); null when it is not in the format.
std::unique_ptr<CursorImage> DecodeCursorResource(const void* data, std::size_t size);

namespace {

constexpr std::uint32_t kBlack = 0xFF000000;
constexpr std::uint32_t kWhite = 0xFFFFFFFF;
constexpr std::uint32_t kRed = 0xFFFF0000;
constexpr std::uint32_t kBlue = 0xFF0000FF;
constexpr std::uint32_t kNavy = 0xFF000080;
constexpr std::uint32_t kYellow = 0xFFFFFF00;
constexpr int kIconSize = 32;

// Draws on an image it only refers to, so the image must outlive it. Pixels outside the image are
// dropped by Set, so the shapes need no clipping of their own.
class Painter {
 public:
  explicit Painter(CursorImage& image) : m_image(image) {}
  void Set(int x, int y, std::uint32_t c) {
    if (x >= 0 && y >= 0 && x < m_image.width && y < m_image.height) m_image.argb[y * m_image.width + x] = c;
  }
  // A disc of radius r around the icon's centre with a one-pixel outline.
  void Disc(int r, std::uint32_t fill) {
    for (int y = 0; y < kIconSize; ++y) {
      for (int x = 0; x < kIconSize; ++x) {
        // Doubled coordinates put the centre between pixels 15 and 16 without fractions: x = 15
        // gives -1 and x = 16 gives 1.
        const int dx = 2 * x + 1 - kIconSize;
        const int dy = 2 * y + 1 - kIconSize;
        const int d2 = dx * dx + dy * dy;
        // The factor 4 matches the doubled distances. For radius 15, pixels up to 900 belong to
        // the disc and those above 784 form its outline.
        if (d2 <= 4 * r * r) Set(x, y, d2 > 4 * (r - 1) * (r - 1) ? kBlack : fill);
      }
    }
  }
  // A 5 x 7 pattern ('#' drawn) scaled three times with its top-left at (x, y).
  void Glyph(const char* rows[7], int x, int y, std::uint32_t c) {
    for (int r = 0; r < 7; ++r) {
      for (int col = 0; col < 5; ++col) {
        if (rows[r][col] != '#') continue;
        // One pattern cell becomes a 3 x 3 block: i = 5 is its column 2, row 1.
        for (int i = 0; i < 9; ++i) Set(x + col * 3 + i % 3, y + r * 3 + i / 3, c);
      }
    }
  }

 private:
  CursorImage& m_image;
};

std::unique_ptr<CursorImage> NewImage(int id, int w, int h) {
  auto image = std::make_unique<CursorImage>();
  image->systemId = id;
  image->width = w;
  image->height = h;
  // Zero is a transparent pixel, so the painter only has to set what shows.
  image->argb.assign(static_cast<std::size_t>(w) * h, 0);
  return image;
}

std::unique_ptr<CursorImage> MakeStandardIcon(int id) {
  auto image = NewImage(id, kIconSize, kIconSize);
  Painter p(*image);
  static const char* question[7] = {".###.", "#...#", "....#", "...#.", "..#..", ".....", "..#.."};
  static const char* exclamation[7] = {"..#..", "..#..", "..#..", "..#..", "..#..", ".....", "..#.."};
  static const char* info[7] = {"..#..", ".....", ".##..", "..#..", "..#..", "..#..", ".###."};
  switch (id) {
    case 32513:  // stop: a red disc with a white cross
      p.Disc(15, kRed);
      for (int i = -7; i <= 7; ++i) {
        // Three pixels side by side thicken each stroke. The rows 16 + i and 15 - i mirror each
        // other about the middle of the icon, for example 9 and 22 for i = -7.
        for (int w = -1; w <= 1; ++w) {
          p.Set(16 + i + w, 16 + i, kWhite);
          p.Set(16 + i + w, 15 - i, kWhite);
        }
      }
      break;
    case 32514:  // question
      p.Disc(15, kWhite);
      p.Glyph(question, 9, 6, kBlue);
      break;
    case 32515:  // exclamation: a yellow triangle
      for (int y = 2; y < 30; ++y) {
        // The triangle widens by one pixel on each side every two rows: row 2 covers x 15 to 16,
        // row 29 covers x 2 to 29.
        const int half = (y - 2) / 2 + 1;
        for (int x = 16 - half; x < 16 + half; ++x) {
          const bool edge = y == 29 || x == 16 - half || x == 16 + half - 1;
          p.Set(x, y, edge ? kBlack : kYellow);
        }
      }
      p.Glyph(exclamation, 9, 7, kBlack);
      break;
    case 32516:  // information
      p.Disc(15, kWhite);
      p.Glyph(info, 9, 6, kBlue);
      break;
    // LoadIcon's range check leaves only 32512 to arrive here.
    default:  // application: a small window
      for (int y = 4; y < 28; ++y) {
        for (int x = 2; x < 30; ++x) {
          const bool edge = y == 4 || y == 27 || x == 2 || x == 29;
          p.Set(x, y, edge ? kBlack : (y < 9 ? kNavy : kWhite));
        }
      }
      break;
  }
  return image;
}

// Cursors and icons need separate maps because their numbers overlap: 32513 is both IDC_IBEAM and
// IDI_HAND.
struct Cache {
  std::mutex mutex;
  std::map<int, std::unique_ptr<CursorImage>> cursors;
  std::map<int, std::unique_ptr<CursorImage>> icons;
  std::map<const void*, std::unique_ptr<CursorImage>> resources;  // by resource bytes
};

Cache& GetCache() {
  static Cache cache;
  return cache;
}

// Looks the resource up by the address of its data, so names that lead to the same block share one
// image. A block that fails to decode is not remembered and is decoded again on the next request.
const CursorImage* FromResource(LPCTSTR name, LPCTSTR type) {
  HRSRC block = ::FindResource(AfxGetResourceHandle(), name, type);
  if (!block) return nullptr;
  Cache& c = GetCache();
  // Held through the decoding, so two threads cannot both make an image for the same block.
  std::lock_guard<std::mutex> lock(c.mutex);
  auto it = c.resources.find(block->data);
  if (it != c.resources.end()) return it->second.get();
  auto image = DecodeCursorResource(block->data, block->size);
  if (!image) return nullptr;
  return c.resources.emplace(block->data, std::move(image)).first->second.get();
}

// A name given as a string yields 0, which lies below the standard ranges, so both callers answer
// null for it.
int StandardId(LPCTSTR name) {
  return IS_INTRESOURCE(name) ? static_cast<int>(reinterpret_cast<std::uintptr_t>(name)) : 0;
}

}  // namespace

}  // namespace plat::ui

HCURSOR LoadCursor(HINSTANCE hInstance, LPCTSTR lpCursorName) {
  using namespace plat::ui;
  if (hInstance) return FromResource(lpCursorName, RT_CURSOR);
  const int id = StandardId(lpCursorName);
  if (id < 32512 || id > 32649) return nullptr;
  Cache& c = GetCache();
  std::lock_guard<std::mutex> lock(c.mutex);
  // A new slot starts as null, which marks an image not made yet.
  auto& slot = c.cursors[id];
  // Standard cursors are shown by the backend's own; the image only names them.
  if (!slot) slot = NewImage(id, 0, 0);
  return slot.get();
}

HICON LoadIcon(HINSTANCE hInstance, LPCTSTR lpIconName) {
  using namespace plat::ui;
  if (hInstance) return FromResource(lpIconName, RT_ICON);
  const int id = StandardId(lpIconName);
  if (id < 32512 || id > 32516) return nullptr;
  Cache& c = GetCache();
  std::lock_guard<std::mutex> lock(c.mutex);
  auto& slot = c.icons[id];
  if (!slot) slot = MakeStandardIcon(id);
  return slot.get();
}
