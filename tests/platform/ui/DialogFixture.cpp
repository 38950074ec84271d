/*
 * Draws the test pictures in memory, registers them as bitmap resources and makes the parent
 * window for child dialogs. Pixels are computed as palette indices, encoded as BMP files with one
 * shared palette, and kept for the life of the process, so that the registered addresses stay
 * good. Pictures are made once per process, the window once per test on first use.
 */
#include "tests/platform/ui/DialogFixture.h"

#include <cmath>
#include <cstdlib>

#include "platform/gfx/Bitmap.h"
#include "platform/ui/Resources.h"

namespace uitest {

namespace {

// Palette entries of the test pictures.
enum : std::uint8_t { kBlack = 0, kRed = 1, kGreen = 2, kBlue = 3, kWhite = 4, kYellow = 5 };

// The table lists red, green, blue, but a palette entry takes blue first, hence the indices 2, 1,
// 0.
gfx::Palette TestPalette() {
  gfx::Palette palette{};
  const int colors[][3] = {{0, 0, 0}, {255, 0, 0}, {0, 255, 0}, {0, 0, 255}, {255, 255, 255}, {255, 255, 0}};
  for (int i = 0; i < 6; ++i) palette[i] = gfx::PaletteEntry{static_cast<std::uint8_t>(colors[i][2]),
                                                             static_cast<std::uint8_t>(colors[i][1]),
                                                             static_cast<std::uint8_t>(colors[i][0]), 0};
  return palette;
}

// Doubling keeps the middle, which lies between pixels 7 and 8, in whole numbers. The ring's 64
// and 196 are the squares of 8 and 14, so it spans 4 to 7 pixels from the middle. In the cross, a
// distance below 3 leaves only columns or rows 7 and 8.
std::uint8_t IconPixel(int shape, int x, int y) {
  const int dx = std::abs(2 * x - 15), dy = std::abs(2 * y - 15);  // twice the distance from the middle
  switch (shape) {
    case 0: return x >= 3 && x < 13 && y >= 3 && y < 13 ? kRed : kBlack;
    case 1: return dx * dx + dy * dy <= 196 && dx * dx + dy * dy >= 64 ? kGreen : kBlack;
    case 2: return (dx < 3 || dy < 3) && dx < 13 && dy < 13 ? kBlue : kBlack;
    case 3: return y >= 6 && y < 10 && x >= 1 && x < 15 ? kWhite : kBlack;
    default: return dx + dy <= 14 ? kYellow : kBlack;
  }
}

// When the outer vector grows, the inner ones are moved and their bytes stay where they are. Use
// the returned reference before the next call, though, as growth can invalidate it.
const std::vector<std::uint8_t>& Stored(std::vector<std::uint8_t> bytes) {
  static std::vector<std::vector<std::uint8_t>> kept;
  kept.push_back(std::move(bytes));
  return kept.back();
}

void Register(int id, int width, int height, const std::vector<std::uint8_t>& pixels) {
  const std::vector<std::uint8_t>& file = Stored(gfx::EncodeBmp(width, height, pixels.data(), width, TestPalette()));
  plat::ui::RegisterResource(RT_BITMAP, MAKEINTRESOURCE(id), file.data(), file.size());
}

}  // namespace

void RegisterTestBitmaps() {
  static const bool registered = [] {
    std::vector<std::uint8_t> strip(80 * 16);
    for (int shape = 0; shape < 5; ++shape) {
      std::vector<std::uint8_t> icon(16 * 16);
      for (int y = 0; y < 16; ++y) {
        for (int x = 0; x < 16; ++x) {
          icon[static_cast<std::size_t>(y * 16 + x)] = IconPixel(shape, x, y);
          // Each shape sits 16 columns further right in rows of 80: shape 2 at x 3, y 1 goes to 80
          // + 32 + 3 = 115.
          strip[static_cast<std::size_t>(y * 80 + shape * 16 + x)] = IconPixel(shape, x, y);
        }
      }
      Register(4001 + shape, 16, 16, icon);
    }
    Register(4020, 80, 16, strip);
    std::vector<std::uint8_t> picture(24 * 20);
    for (int y = 0; y < 20; ++y) {
      // Squares of 4 x 4 pixels alternate, starting with red at the top left.
      for (int x = 0; x < 24; ++x) picture[static_cast<std::size_t>(y * 24 + x)] = (x / 4 + y / 4) % 2 ? kYellow : kRed;
    }
    Register(4010, 24, 20, picture);
    return true;
  }();
  (void)registered;
}

CWnd* DialogTest::Frame() {
  if (!m_frame.m_hWnd) {
    m_frame.CreateEx(0, nullptr, "Frame", WS_POPUP | WS_VISIBLE, CRect(0, 0, 700, 500), nullptr, 0);
  }
  return &m_frame;
}

}  // namespace uitest
