/*
 * Checks picture loading, the game palette and the start of graphics with files and values the
 * tests make themselves. The image tests write small bitmaps into the working directory, load them
 * through CImage and read back sizes, pixels and error codes, with the log read as text and
 * searched for expected lines. The palette test needs the global palette to be unset when it
 * starts.
 */
#include <gtest/gtest.h>

#include <cstring>
#include <fstream>
#include <sstream>

#include "net/ResultCodes.h"
#include "platform/gfx/Bitmap.h"
#include "runtime/LogWriter.h"
#include "widgets/CImage.h"
#include "widgets/GamePalette.h"
#include "widgets/Graphics.h"

namespace {

std::string ReadLog() {
  std::ifstream in("DMLog.txt");
  std::stringstream text;
  text << in.rdbuf();
  return text.str();
}

int Count(const std::string& text, const std::string& needle) {
  int n = 0;
  // The search goes on from at + 1 and not from behind the match, so overlapping hits count too:
  // "aa" is found twice in "aaa".
  for (size_t at = text.find(needle); at != std::string::npos; at = text.find(needle, at + 1)) ++n;
  return n;
}

TEST(Image, LoadsAPictureAndTakesItsTransparentColourFromTheFirstWord) {
  // The first row, 7, 1, 2 and a padding zero, reads as the little-endian word 0x00020107, with
  // the first pixel in the lowest byte.
  const std::uint8_t pixels[2 * 3] = {7, 1, 2, 3, 4, 5};
  ASSERT_TRUE(gfx::WriteBmp("three.bmp", 3, 2, pixels, 3, gfx::Palette{}));
  CImage image("three.bmp");
  EXPECT_EQ(CID_IMAGE, image.isA());
  EXPECT_EQ(21, image.isA());
  ASSERT_NE(nullptr, image.GetBitmap());
  EXPECT_EQ(0, image.GetError());
  EXPECT_EQ(3, image.GetWidth());
  EXPECT_EQ(2, image.GetHeight());
  // The row is padded to four bytes with zeros in the file.
  EXPECT_EQ(0x00020107u, image.GetTransparentColor());
  EXPECT_EQ(7u, image.GetTransparentColor() & 0xFF);
}

TEST(Image, FailedLoadsKeepTheKitErrorAndLogOneLine) {
  // ReadLog returns the whole file, so entries left by earlier tests would spoil the counts below.
  std::remove("DMLog.txt");
  std::ofstream("notapicture.bmp") << "plain text";
  const std::uint8_t pixels[4] = {1, 2, 3, 4};
  ASSERT_TRUE(gfx::WriteBmp("good.bmp", 2, 2, pixels, 2, gfx::Palette{}));
  const struct {
    const char* path;
    int error;
  } cases[] = {{"missing.bmp", -23}, {"notapicture.bmp", -22}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.path);
    // Starting from a picture that loads makes the null bitmap below show that a failed load drops
    // the old picture.
    CImage image("good.bmp");
    EXPECT_EQ(RC_IMAGE_CREATE_FAILED, image.Load(c.path));
    EXPECT_EQ(26, RC_IMAGE_CREATE_FAILED);
    EXPECT_EQ(c.error, image.GetError());
    EXPECT_EQ(nullptr, image.GetBitmap()) << "a failed load leaves no picture behind";
    const std::string line = "ERROR: Unable to load image " + std::string(c.path) + " (error: " + std::to_string(c.error) + ")";
    EXPECT_EQ(1, Count(ReadLog(), line));
  }
  EXPECT_EQ(2, Count(ReadLog(), "ERROR:")) << "one entry per failed load";
}

TEST(GamePalette, NullBeforeItIsMadeThenKitEntriesInBlueGreenRedOrder) {
  EXPECT_EQ(nullptr, GetGamePalette());
  LOGPALETTE p{};
  p.palVersion = 0x0300;
  p.palNumEntries = 2;
  p.palPalEntry[0] = PALETTEENTRY{255, 0, 0, 0};
  p.palPalEntry[1] = PALETTEENTRY{10, 20, 30, 0};
  HPALETTE handle = reinterpret_cast<HPALETTE>(&p);
  SetGamePalette(&p, handle);
  EXPECT_EQ(handle, GetGamePalette());
  EXPECT_EQ(0x0300, GetGameLogPalette().palVersion);
  EXPECT_EQ(2, GetGameLogPalette().palNumEntries);
  EXPECT_EQ(30, GetGameLogPalette().palPalEntry[1].peBlue);
  // Four bytes an entry: red 10, green 20, blue 30 becomes 30, 20, 10, 0.
  const std::uint8_t red[8] = {0, 0, 255, 0, 30, 20, 10, 0};
  EXPECT_EQ(0, std::memcmp(GetKitPalette(), red, 8));

  p.palNumEntries = 0xFFFF;  // more entries than a palette has
  SetGamePalette(&p, handle);
  EXPECT_EQ(256, GetGameLogPalette().palNumEntries);
}

TEST(Graphics, StartsAndStops) {
  EXPECT_EQ(0, InitGraphics());
  ShutdownGraphics();
}

}  // namespace
