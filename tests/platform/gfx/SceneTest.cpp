/*
 * Composes a picture from tiles, a frame, sprites, lines and text in a 240 by 160 memory context
 * and compares its hash with a recorded one. Later steps draw over earlier ones and share the
 * context's palette, colour and clip, so their order is part of the expected result. A second,
 * tiny picture checks the comparison itself: a match writes no file, while a mismatch leaves a
 * bitmap that can be loaded.
 */
#include <gtest/gtest.h>

#include <cstdio>
#include <memory>

#include "platform/gfx/Text.h"
#include "tests/support/Capture.h"

namespace {

using ContextPtr = std::unique_ptr<gfx::Context, void (*)(gfx::Context*)>;

// A palette of the twenty static colours at both ends and a colour cube between them.
gfx::Palette ScenePalette() {
  gfx::Palette p{};
  const std::uint8_t statics[20][3] = {
      {0, 0, 0},       {128, 0, 0},     {0, 128, 0},     {128, 128, 0},   {0, 0, 128},
      {128, 0, 128},   {0, 128, 128},   {192, 192, 192}, {192, 220, 192}, {166, 202, 240},
      {255, 251, 240}, {160, 160, 164}, {128, 128, 128}, {255, 0, 0},     {0, 255, 0},
      {255, 255, 0},   {0, 0, 255},     {255, 0, 255},   {0, 255, 255},   {255, 255, 255}};
  for (int i = 0; i < 20; ++i) {
    // The first ten colours take indices 0 to 9 and the rest 246 to 255, since 236 + 10 is 246.
    const int index = i < 10 ? i : 236 + i;
    // The table is in red, green, blue order and the kit's entry starts with blue, hence the
    // reversed subscripts.
    p[index] = gfx::PaletteEntry{statics[i][2], statics[i][1], statics[i][0], 0};
  }
  for (int i = 10; i < 246; ++i) {
    const int c = i - 10;
    // Blue changes fastest, then green, then red, in six steps of 51. Index 53 has c = 43, which
    // gives 51 in all three channels. The cube has 216 colours for 236 slots, so from index 226 on
    // it starts over.
    p[i] = gfx::PaletteEntry{static_cast<std::uint8_t>((c % 6) * 51), static_cast<std::uint8_t>((c / 6 % 6) * 51),
                             static_cast<std::uint8_t>((c / 36 % 6) * 51), 0};
  }
  return p;
}

// The generator is a plain function pointer, so a lambda passed here cannot capture anything. Its
// result is cut to a byte and should lie in 0 to 255.
gfx::Bitmap MakeBitmap(int w, int h, int (*pixel)(int x, int y)) {
  gfx::Bitmap b;
  b.width = w;
  b.height = h;
  b.bytesPerLine = (w + 3) / 4 * 4;
  b.pixels.assign(static_cast<std::size_t>(b.bytesPerLine) * h, 0);
  for (int y = 0; y < h; ++y) {
    for (int x = 0; x < w; ++x) b.Row(y)[x] = static_cast<std::uint8_t>(pixel(x, y));
  }
  return b;
}

// Flat-topped hexagon of 57 x 49 with index 250 (the see-through colour) outside it.
int HexPixel(int x, int y) {
  const int dy = y < 24 ? 24 - y : y - 24;
  // The sides move in by 14 columns over 24 rows, in integer division. Row 24 spans columns 0 to
  // 56, row 12 spans 7 to 49, and rows 0 and 48 span 14 to 42.
  const bool inside = x >= dy * 14 / 24 && x <= 56 - dy * 14 / 24;
  if (!inside) return 250;
  // The inside is a check of 7 by 7 patches in indices 24 and 96, neither of which is the
  // see-through 250.
  return 10 + ((x / 7 + y / 7) % 2 ? 14 : 86);
}

TEST(Scene, ComposedSceneMatchesItsGolden) {
  ContextPtr ctx(gfx::Context::CreateMemory(240, 160), gfx::DestroyContext);
  const gfx::Palette palette = ScenePalette();
  // The palette goes in before the PackColor calls further down, which turn colours into indices
  // of it.
  ctx->SetPalette(palette.data(), 256, 0);
  ctx->RealizePalette();

  // Tiles over the whole context, the last row and column cut by the edge.
  const gfx::Bitmap tile = MakeBitmap(23, 17, [](int x, int y) { return 10 + (x * 3 + y * 5) % 36; });
  // The last column starts at 230 and shows 10 of its 23 pixels; the last row starts at 153 and
  // shows 7 of 17.
  for (int y = 0; y < 160; y += tile.height) {
    for (int x = 0; x < 240; x += tile.width) ctx->PutBitmap(x, y, tile);
  }

  // A frame: border strips and corners put around the inside.
  const gfx::Bitmap edge = MakeBitmap(5, 5, [](int x, int y) { return x == y ? 7 : 8; });
  const gfx::Bitmap corner = MakeBitmap(5, 5, [](int x, int y) { return (x + y) % 2 ? 249 : 0; });
  for (int x = 0; x < 240; x += 5) {
    ctx->PutBitmap(x, 0, edge);
    ctx->PutBitmap(x, 155, edge);
  }
  for (int y = 0; y < 160; y += 5) {
    ctx->PutBitmap(0, y, edge);
    ctx->PutBitmap(235, y, edge);
  }
  // The strips also cover the four corners, so the corner pieces have to come after them.
  for (auto [x, y] : {std::pair{0, 0}, {235, 0}, {235, 155}, {0, 155}}) ctx->PutBitmap(x, y, corner);
  // This clip stays for the rest of the scene and keeps the sprites, lines and text off the
  // five-pixel frame.
  ctx->SetClipRect(gfx::Rect{5, 5, 235, 155});

  // Transparent sprites on a hexagonal grid, the key taken from the top-left pixel, one as a section.
  const gfx::Bitmap hex = MakeBitmap(57, 49, HexPixel);
  const int key = hex.pixels[0];
  for (int col = 0; col < 6; ++col) {
    for (int row = 0; row < 3; ++row) {
      // Columns are 43 apart, 14 less than the sprite's width, so neighbouring boxes overlap where
      // the slanted sides leave see-through pixels. Odd columns drop by about half a sprite. The
      // last column and the lowest sprites run over the clip.
      ctx->PutBitmapTransparent(1 + 43 * col, 1 + 49 * row + (col % 2 ? 24 : 0), hex, key);
    }
  }
  ctx->PutBitmapSectionTransparent(0, 0, 28, 49, 200, 100, hex, key);

  // Outlines and lines.
  ctx->SetColor(ctx->PackColor(PALETTERGB(255, 255, 0)));
  // This is the position of the sprite in column 2, row 1, and the corners below follow the edge
  // that HexPixel computes, so the outline lies on the sprite's border.
  const int hx = 1 + 43 * 2, hy = 1 + 49;
  const int corners[6][2] = {{14, 0}, {42, 0}, {56, 24}, {42, 48}, {14, 48}, {0, 24}};
  for (int i = 0; i < 6; ++i) {
    const int* a = corners[i];
    const int* b = corners[(i + 1) % 6];
    ctx->Line(hx + a[0], hy + a[1], hx + b[0], hy + b[1]);
  }
  ctx->SetColor(ctx->PackColor(PALETTERGB(255, 0, 0)));
  // Both ends lie outside the context, so the line has to enter and leave through clipped edges.
  ctx->Line(-20, 170, 260, -10);
  ctx->FrameRect(150, 20, 220, 60);
  ctx->SetColor(ctx->PackColor(PALETTERGB(128, 0, 0)));
  ctx->FillRect(16, 120, 41, 133);

  // Text in two faces.
  auto sans = gfx::Font::Create(gfx::FontSpec{"MS Sans Serif", gfx::PointsToHeight(8)});
  auto serif = gfx::Font::Create(gfx::FontSpec{"Times New Roman", gfx::PointsToHeight(10), gfx::kBoldWeight});
  ASSERT_TRUE(sans && serif);
  const int white = ctx->PackColor(PALETTERGB(255, 255, 255));
  const int black = ctx->PackColor(PALETTERGB(0, 0, 0));
  gfx::TextOut(*ctx, *sans, 20, 120, "42", 2, gfx::TextStyle{ctx->PackColor(PALETTERGB(255, 255, 0))});
  gfx::TextOut(*ctx, *serif, 60, 8, "Driftmantle", 11, gfx::TextStyle{white, black, true});
  gfx::Rect box{150, 20, 220, 60};
  // A length of -1 means the text runs to its terminating zero. The box is the framed rectangle
  // from above, 70 pixels wide.
  gfx::DrawText(ctx.get(), *sans, "Claiming the cell to the north...", -1, box, DT_WORDBREAK | DT_CENTER,
                gfx::TextStyle{white});

  EXPECT_TRUE(dmtest::MatchesGolden(dmtest::CaptureContext(*ctx), 0x3a4236e082e9895dull, "scene"));
}

TEST(Scene, MismatchWritesThePictureBesideTheTest) {
  ContextPtr ctx(gfx::Context::CreateMemory(3, 2), gfx::DestroyContext);
  ctx->SetColor(5);
  ctx->FillRect(1, 0, 3, 1);
  const dmtest::Capture capture = dmtest::CaptureContext(*ctx);
  // A picture left by an earlier run would make the check for no file fail.
  std::remove("mismatch.bmp");
  EXPECT_TRUE(dmtest::MatchesGolden(capture, capture.IndexHash(), "mismatch"));
  EXPECT_FALSE(gfx::LoadBmp("mismatch.bmp"));
  // Flipping one bit gives a value that is sure to differ from the real hash.
  EXPECT_FALSE(dmtest::MatchesGolden(capture, capture.IndexHash() ^ 1, "mismatch"));
  auto written = gfx::LoadBmp("mismatch.bmp");
  ASSERT_TRUE(written);
  EXPECT_EQ(3, written->width);
  // The fill covered columns 1 and 2 of the top row only. Checking both rows shows that the
  // picture is not upside down after the trip through a bitmap file.
  EXPECT_EQ(5, written->Row(0)[2]);
  EXPECT_EQ(0, written->Row(1)[2]);
}

}  // namespace
