/*
 * Checks the BMP reader and writer, mostly through small pictures whose pixels can be worked out
 * by hand. Files are assembled byte by byte, saved where needed and decoded, then compared by row,
 * padding and colour table; damaged or unsupported ones must fail with a set error code. The last
 * test writes a drawing context and loads it again. Errors are kept until TakeLastError reads
 * them, so each failing load is followed by one read.
 */
#include <gtest/gtest.h>

#include <fstream>

#include "platform/gfx/Bitmap.h"
#include "platform/gfx/Context.h"
#include "platform/gfx/KitError.h"

namespace {

// A bitmap file built by hand, so the reader is checked against the format and not against
// the writer: `rows` top row first, stored bottom-up unless topDown.
std::vector<std::uint8_t> HandMadeBmp(const std::vector<std::vector<std::uint8_t>>& rows, bool topDown,
                                      int bitCount = 8, int compression = 0) {
  // Needs at least one row, and all rows as long as the first.
  const int width = static_cast<int>(rows[0].size());
  const int height = static_cast<int>(rows.size());
  // Rows are padded to a multiple of four bytes: width 5 gives (5 + 3) / 4 * 4 = 8.
  const int stride = (width + 3) / 4 * 4;
  std::vector<std::uint8_t> f;
  // Appends the low bytes of v, lowest first, as the format stores its numbers.
  auto le = [&f](std::uint32_t v, int bytes) {
    for (int i = 0; i < bytes; ++i) f.push_back(static_cast<std::uint8_t>(v >> (8 * i)));
  };
  // File header, info header and colour table: 14 + 40 + 16 = 70, where the pixels start.
  const std::uint32_t offset = 14 + 40 + 4 * 4;  // a colour table of four entries
  f.push_back('B');
  f.push_back('M');
  le(offset + stride * height, 4);
  le(0, 4);
  le(offset, 4);
  le(40, 4);
  le(width, 4);
  // A negative height is how the format marks rows stored from the top down.
  le(topDown ? -height : height, 4);
  le(1, 2);
  le(bitCount, 2);
  le(compression, 4);
  le(0, 4);
  le(0, 4);
  le(0, 4);
  le(4, 4);  // colours used
  le(0, 4);
  // Entry 1 is 0x00102030, stored as 30 20 10 00, so its blue is 0x30 and its red 0x10.
  for (int i = 0; i < 4; ++i) le(0x00102030u * i, 4);  // blue, green, red, 0
  for (int y = 0; y < height; ++y) {
    // With three rows stored bottom-up, the first one written is rows[2].
    const auto& row = rows[topDown ? y : height - 1 - y];
    f.insert(f.end(), row.begin(), row.end());
    f.insert(f.end(), stride - width, 0xEE);  // padding that must not show
  }
  return f;
}

// Hands the name back so that a save can sit inside the call that loads the file.
std::string Save(const std::string& name, const std::vector<std::uint8_t>& bytes) {
  std::ofstream(name, std::ios::binary).write(reinterpret_cast<const char*>(bytes.data()), bytes.size());
  return name;
}

// Five pixels wide, so each row needs three bytes of padding and a mistake in the stride shifts
// the rows after it.
const std::vector<std::vector<std::uint8_t>> kOddPicture = {
    {1, 2, 3, 4, 5},
    {6, 7, 8, 9, 10},
    {11, 12, 13, 14, 15},
};

TEST(Bitmap, ReadsBottomUpAndTopDownFilesTopRowFirst) {
  for (bool topDown : {false, true}) {
    SCOPED_TRACE(topDown ? "top-down" : "bottom-up");
    const std::vector<std::uint8_t> file = HandMadeBmp(kOddPicture, topDown);
    auto bmp = gfx::DecodeBmp(file.data(), file.size());
    ASSERT_TRUE(bmp);
    EXPECT_EQ(5, bmp->width);
    EXPECT_EQ(3, bmp->height);
    EXPECT_EQ(8, bmp->bitsPerPixel);
    EXPECT_EQ(8, bmp->bytesPerLine) << "rows keep the file's padding to four bytes";
    for (int y = 0; y < 3; ++y) {
      for (int x = 0; x < 5; ++x) EXPECT_EQ(kOddPicture[y][x], bmp->Row(y)[x]) << x << "," << y;
    }
    // The first pixel word is the top-left pixel's: what pictures use as their see-through colour.
    EXPECT_EQ(1, bmp->pixels[0]);
    EXPECT_EQ(4, bmp->paletteCount);
    EXPECT_EQ(0x30, bmp->palette[1].blue);
    EXPECT_EQ(0x20, bmp->palette[1].green);
    EXPECT_EQ(0x10, bmp->palette[1].red);
  }
}

TEST(Bitmap, LoadsByPathIgnoringCaseAndReportsErrorsOnce) {
  // Files go to the working folder, the test's own build folder.
  Save("Odd.BMP", HandMadeBmp(kOddPicture, false));
  EXPECT_TRUE(gfx::LoadBmp("odd.bmp"));
  EXPECT_EQ(gfx::kErrNone, gfx::TakeLastError());

  EXPECT_FALSE(gfx::LoadBmp("missing.bmp"));
  // A missing file has its own code, distinct from the -22 given for contents that can't be used.
  EXPECT_EQ(-23, gfx::TakeLastError());
  EXPECT_EQ(0, gfx::TakeLastError()) << "reading the error clears it";

  std::vector<std::uint8_t> truncated = HandMadeBmp(kOddPicture, false);
  // Cuts off just the last row's three padding bytes: every pixel is still there, yet the file
  // must count as too short.
  truncated.erase(truncated.end() - 3, truncated.end());
  std::vector<std::uint8_t> notBitmap = HandMadeBmp(kOddPicture, false);
  notBitmap[0] = 'X';
  const struct {
    const char* name;
    std::vector<std::uint8_t> bytes;
  } bad[] = {
      {"text", {'h', 'e', 'l', 'l', 'o'}},
      {"not-bm", notBitmap},
      {"rle8", HandMadeBmp(kOddPicture, false, 8, 1)},
      {"24-bit", HandMadeBmp(kOddPicture, false, 24)},
      {"truncated", truncated},
  };
  for (const auto& b : bad) {
    SCOPED_TRACE(b.name);
    EXPECT_FALSE(gfx::LoadBmp(Save(std::string(b.name) + ".bmp", b.bytes)));
    EXPECT_EQ(-22, gfx::TakeLastError());
  }
}

TEST(Bitmap, WrittenContextReadsBackWithPalette) {
  // These widths need 3, 1, 0 and 1 bytes of padding.
  for (int width : {1, 3, 4, 7}) {
    SCOPED_TRACE(width);
    std::unique_ptr<gfx::Context, void (*)(gfx::Context*)> ctx(gfx::Context::CreateMemory(width, 2),
                                                              gfx::DestroyContext);
    gfx::PaletteEntry entries[3] = {{1, 2, 3, 0}, {4, 5, 6, 0}, {7, 8, 9, 0}};
    // Fills entries 253 to 255, so the last colour, {7, 8, 9}, is read back below at index 255.
    ctx->SetPalette(entries, 3, 253);
    for (int x = 0; x < width; ++x) {
      ctx->Row(0)[x] = static_cast<std::uint8_t>(x + 1);
      // Counts down from 255, so values above 127 go through the file as well.
      ctx->Row(1)[x] = static_cast<std::uint8_t>(255 - x);
    }
    const std::string path = "written.bmp";
    ASSERT_TRUE(gfx::WriteBmp(path, *ctx));
    auto bmp = gfx::LoadBmp(path);
    ASSERT_TRUE(bmp);
    ASSERT_EQ(width, bmp->width);
    ASSERT_EQ(2, bmp->height);
    for (int x = 0; x < width; ++x) {
      EXPECT_EQ(x + 1, bmp->Row(0)[x]);
      EXPECT_EQ(255 - x, bmp->Row(1)[x]);
    }
    EXPECT_EQ(256, bmp->paletteCount);
    EXPECT_EQ(7, bmp->palette[255].blue);
    EXPECT_EQ(9, bmp->palette[255].red);
  }
}

}  // namespace
