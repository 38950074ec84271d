/*
 * Converts logical palettes to the kit's byte order, encodes them as RIFF images and reads those
 * back, and looks up the index nearest to a colour. A ramp with distinct channels feeds the
 * encoding tests, and its image is also the good input that the rejection test copies and damages.
 * The round trip goes through memory first and then through a file, ramp.pal, written to the
 * working directory.
 */
#include <gtest/gtest.h>

#include <cstring>

#include "platform/gfx/Palette.h"

namespace {

LOGPALETTE Ramp() {
  LOGPALETTE p{};
  p.palVersion = gfx::kLogPaletteVersion;
  p.palNumEntries = 256;
  for (int i = 0; i < 256; ++i) {
    // Red rises, green falls and blue rises at half speed, so swapped channels or shifted entries
    // change the bytes. Entry 7 is 7, 248, 3.
    p.palPalEntry[i] = PALETTEENTRY{static_cast<std::uint8_t>(i), static_cast<std::uint8_t>(255 - i),
                                    static_cast<std::uint8_t>(i / 2), 0};
  }
  return p;
}

TEST(Palette, KitEntriesAreBlueGreenRedReserved) {
  LOGPALETTE p{};
  p.palNumEntries = 2;
  p.palPalEntry[0] = PALETTEENTRY{255, 0, 0, 0};
  // The nonzero flags byte must not reach the kit's entry, whose fourth byte is expected to be 0.
  p.palPalEntry[1] = PALETTEENTRY{1, 2, 3, 0x04};
  const gfx::Palette kit = gfx::ToKitPalette(p);
  const std::uint8_t red[4] = {0, 0, 255, 0};
  const std::uint8_t other[4] = {3, 2, 1, 0};
  EXPECT_EQ(0, std::memcmp(&kit[0], red, 4));
  EXPECT_EQ(0, std::memcmp(&kit[1], other, 4));
  const std::uint8_t black[4] = {0, 0, 0, 0};
  EXPECT_EQ(0, std::memcmp(&kit[2], black, 4)) << "entries past the count stay black";
}

TEST(Palette, RiffImageHasTheLogicalPaletteAtByte20AndReadsBack) {
  const LOGPALETTE p = Ramp();
  const std::vector<std::uint8_t> image = gfx::EncodeRiffPalette(p);
  // The 20 bytes of headers are followed by two bytes of version, two of entry count and 256
  // entries of four bytes, 1048 in all.
  ASSERT_EQ(20u + 4 + 256 * 4, image.size());
  EXPECT_EQ(0, std::memcmp(image.data(), "RIFF", 4));
  // The RIFF size leaves out the first eight bytes, so it is 1040 here, stored low byte first.
  EXPECT_EQ(image.size() - 8, image[4] | (image[5] << 8) | (image[6] << 16));
  EXPECT_EQ(0, std::memcmp(image.data() + 8, "PAL data", 8));
  EXPECT_EQ(0x00, image[20]);
  EXPECT_EQ(0x03, image[21]);
  EXPECT_EQ(0x00, image[22]);
  EXPECT_EQ(0x01, image[23]);
  EXPECT_EQ(7, image[24 + 7 * 4]);        // red of entry 7
  EXPECT_EQ(248, image[24 + 7 * 4 + 1]);  // green

  LOGPALETTE back{};
  ASSERT_TRUE(gfx::ParseRiffPalette(image.data(), image.size(), back));
  EXPECT_EQ(0x0300, back.palVersion);
  EXPECT_EQ(256, back.palNumEntries);
  EXPECT_EQ(0, std::memcmp(back.palPalEntry, p.palPalEntry, sizeof p.palPalEntry));

  const std::string path = "ramp.pal";
  ASSERT_TRUE(gfx::WriteRiffPalette(path, p));
  LOGPALETTE fromFile{};
  ASSERT_TRUE(gfx::ReadRiffPalette(path, fromFile));
  EXPECT_EQ(0, std::memcmp(fromFile.palPalEntry, p.palPalEntry, sizeof p.palPalEntry));
}

TEST(Palette, RejectsDamagedRiffImages) {
  const std::vector<std::uint8_t> good = gfx::EncodeRiffPalette(Ramp());
  LOGPALETTE out{};
  auto parse = [&](std::vector<std::uint8_t> bytes) { return gfx::ParseRiffPalette(bytes.data(), bytes.size(), out); };

  std::vector<std::uint8_t> wrongForm = good;
  std::memcpy(wrongForm.data() + 8, "WAVE", 4);
  // The length fields inside still describe all 1048 bytes, so the parser has to compare them with
  // the size it is given.
  std::vector<std::uint8_t> truncated(good.begin(), good.begin() + 500);
  std::vector<std::uint8_t> tooMany = good;
  // This is the high byte of the entry count, and a LOGPALETTE here holds 256.
  tooMany[23] = 0x02;  // 512 entries
  // Twelve bytes end right after the form name, before any data chunk.
  std::vector<std::uint8_t> noData(good.begin(), good.begin() + 12);

  EXPECT_FALSE(parse(wrongForm));
  EXPECT_FALSE(parse(truncated));
  EXPECT_FALSE(parse(tooMany));
  EXPECT_FALSE(parse(noData));
  EXPECT_FALSE(gfx::ReadRiffPalette("no-such.pal", out));
}

TEST(Palette, NearestIndexAndColorValues) {
  gfx::Palette pal{};
  pal[10] = gfx::PaletteEntry{0, 0, 250, 0};    // nearly red
  pal[11] = gfx::PaletteEntry{0, 0, 255, 0};    // red
  pal[12] = gfx::PaletteEntry{0, 0, 255, 0};    // red again: the lower index wins
  pal[13] = gfx::PaletteEntry{200, 200, 200, 0};

  EXPECT_EQ(11, gfx::ColorToIndex(pal, PALETTERGB(255, 0, 0)));
  EXPECT_EQ(11, gfx::ColorToIndex(pal, RGB(255, 0, 0)));
  // Red 248 is 2 away from entry 10 and 7 away from entry 11, so the nearer one wins over pure
  // red.
  EXPECT_EQ(10, gfx::ColorToIndex(pal, PALETTERGB(248, 0, 0)));
  EXPECT_EQ(13, gfx::ColorToIndex(pal, PALETTERGB(190, 210, 200)));
  // Many entries are still black, and the lowest of them is returned.
  EXPECT_EQ(0, gfx::ColorToIndex(pal, PALETTERGB(0, 0, 0)));
  // A palette index passes straight through: a search by colour would have given 11, which holds
  // the same red.
  EXPECT_EQ(12, gfx::ColorToIndex(pal, PALETTEINDEX(12)));
}

}  // namespace
