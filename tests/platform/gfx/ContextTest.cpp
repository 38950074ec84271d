#include <gtest/gtest.h>

#include <memory>

#include "platform/gfx/Context.h"
#include "platform/gfx/KitError.h"
#include "tests/platform/gfx/MemoryContext.h"

namespace {

using gfxtest::ContextPtr;
using gfxtest::Make;

// The context as rows of characters: '.' for index 0, else the index as a hexadecimal digit.
std::string Picture(const gfx::Context& ctx) {
  std::string out;
  for (int y = 0; y < ctx.Height(); ++y) {
    for (int x = 0; x < ctx.Width(); ++x) out += "0123456789abcdef"[ctx.GetPixel(x, y) & 15];
    out += '\n';
  }
  for (char& c : out) c = c == '0' ? '.' : c;
  return out;
}

// A bitmap from rows of hexadecimal digits.
gfx::Bitmap Sprite(const std::vector<std::string>& rows) {
  gfx::Bitmap b;
  b.width = static_cast<int>(rows[0].size());
  b.height = static_cast<int>(rows.size());
  b.bytesPerLine = (b.width + 3) / 4 * 4;
  b.pixels.assign(b.bytesPerLine * b.height, 0);
  for (int y = 0; y < b.height; ++y) {
    for (int x = 0; x < b.width; ++x) b.Row(y)[x] = static_cast<std::uint8_t>(std::stoi(rows[y].substr(x, 1), nullptr, 16));
  }
  return b;
}

TEST(Context, MemoryContextsOfImpossibleSizesAreRefused) {
  ContextPtr ok = Make(1, 1);
  ASSERT_TRUE(ok);
  EXPECT_EQ(8, ok->BitsPerPixel());
  EXPECT_EQ(0, ok->GetPixel(0, 0));
  for (auto [w, h] : {std::pair{0, 10}, {10, 0}, {-5, 5}, {100000, 100000}}) {
    EXPECT_EQ(nullptr, gfx::Context::CreateMemory(w, h)) << w << "x" << h;
    EXPECT_EQ(gfx::kErrBadSize, gfx::TakeLastError());
  }
}

TEST(Context, RealizeCountsTheEntriesThatChanged) {
  ContextPtr ctx = Make(2, 2);
  gfx::PaletteEntry entries[3] = {{1, 1, 1, 0}, {2, 2, 2, 0}, {0, 0, 0, 0}};
  ctx->SetPalette(entries, 3, 10);  // the third entry is black already
  EXPECT_EQ(2, ctx->RealizePalette());
  EXPECT_EQ(0, ctx->RealizePalette());
  ctx->SetPalette(entries, 3, 254);  // only 254 and 255 exist
  EXPECT_EQ(2, ctx->RealizePalette());
  EXPECT_EQ(2, ctx->GetPalette()[255].blue);
  EXPECT_EQ(ctx->PackColor(PALETTERGB(2, 2, 2)), 11);
}

TEST(Context, EveryPrimitiveHonoursTheClipRectangle) {
  ContextPtr ctx = Make(8, 6);
  ctx->SetClipRect(gfx::Rect{2, 1, 6, 5});
  ctx->SetColor(1);
  ctx->FillRect(-10, -10, 100, 100);
  EXPECT_EQ(
      "........\n"
      "..1111..\n"
      "..1111..\n"
      "..1111..\n"
      "..1111..\n"
      "........\n",
      Picture(*ctx));

  ctx->SetColor(2);
  ctx->FrameRect(0, 0, 5, 4);
  ctx->SetColor(3);
  ctx->Line(0, 5, 7, 5);  // entirely outside
  ctx->Line(7, 0, 0, 7);  // a diagonal through the clip
  EXPECT_EQ(
      "........\n"
      "..1121..\n"
      "..1123..\n"
      "..2231..\n"
      "..1311..\n"
      "........\n",
      Picture(*ctx));
}

TEST(Context, OutlineAndLineShapes) {
  ContextPtr ctx = Make(7, 5);
  ctx->SetColor(1);
  ctx->FrameRect(0, 0, 5, 4);
  ctx->SetColor(2);
  ctx->Line(6, 0, 6, 4);
  ctx->Line(1, 4, 4, 4);
  ctx->SetColor(3);
  ctx->Line(1, 1, 3, 2);
  EXPECT_EQ(
      "11111.2\n"
      "13..1.2\n"
      "1.331.2\n"
      "11111.2\n"
      ".2222.2\n",
      Picture(*ctx));
}

TEST(Context, PutsAndSectionsAreClipped) {
  const gfx::Bitmap sprite = Sprite({"123", "456", "789"});
  ContextPtr ctx = Make(6, 4);
  ctx->SetClipRect(gfx::Rect{1, 0, 5, 3});
  ctx->PutBitmap(-1, -1, sprite);                           // top-left corner cut by the clip and the edge
  ctx->PutBitmapSection(1, 1, 3, 3, 4, 1, sprite);          // 56/89 at (4,1); the right column clipped
  ctx->PutBitmapSection(-1, 2, 1, 9, 2, 2, sprite);         // trimmed to the bitmap: its "7" lands at (3,2)
  EXPECT_EQ(
      ".6....\n"
      ".9..5.\n"
      "...78.\n"
      "......\n",
      Picture(*ctx));
}

TEST(Context, TransparentPutsLeaveTheKeyColourUntouched) {
  const gfx::Bitmap sprite = Sprite({"a2a", "222", "a2a"});
  ContextPtr ctx = Make(5, 4);
  ctx->SetColor(1);
  ctx->FillRect(0, 0, 5, 4);
  ctx->PutBitmapTransparent(0, 0, sprite, 0xa);
  ctx->PutBitmapSectionTransparent(1, 0, 3, 2, 3, 2, sprite, 0x10a);  // only the low byte is the key
  ctx->SetClipRect(gfx::Rect{0, 0, 5, 1});
  ctx->PutBitmapTransparent(2, 0, Sprite({"3a3", "333"}), 0xa);
  EXPECT_EQ(
      "12313\n"
      "22211\n"
      "12121\n"
      "11122\n",
      Picture(*ctx));
}

TEST(Context, BlitCopiesBetweenContextsAndWithinOne) {
  ContextPtr src = Make(4, 3);
  for (int y = 0; y < 3; ++y) {
    for (int x = 0; x < 4; ++x) src->Row(y)[x] = static_cast<std::uint8_t>(1 + y * 4 + x);
  }
  ContextPtr dst = Make(5, 3);
  dst->SetClipRect(gfx::Rect{0, 0, 4, 3});
  dst->Blit(*src, 1, 0, 9, 2, 1, 1);  // source rectangle past the source's edge, destination clipped
  EXPECT_EQ(
      ".....\n"
      ".234.\n"
      ".678.\n",
      Picture(*dst));

  // Overlapping copies inside one context, downwards and upwards, keep the source intact.
  src->Blit(*src, 0, 0, 3, 2, 1, 1);
  EXPECT_EQ(
      "1234\n"
      "5123\n"
      "9567\n",
      Picture(*src));
  src->Blit(*src, 1, 1, 4, 3, 0, 0);
  EXPECT_EQ(
      "1234\n"
      "5673\n"
      "9567\n",
      Picture(*src));
}

TEST(Context, BoundContextDrawsIntoItsAreaOfAnotherSurface) {
  std::vector<std::uint8_t> screen(6 * 4, 0);
  ContextPtr win(gfx::Context::CreateBound(), gfx::DestroyContext);
  EXPECT_TRUE(win->Bounds().IsEmpty());
  win->FillRect(0, 0, 10, 10);  // no pixels yet: nothing happens

  win->Bind(screen.data(), 6, 4, 6, gfx::Rect{-2, 1, 3, 6});  // partly off the surface
  EXPECT_EQ(5, win->Width());
  EXPECT_EQ(5, win->Height());
  EXPECT_EQ((gfx::Rect{2, 0, 5, 3}), win->Bounds());
  win->SetColor(7);
  win->FillRect(0, 0, 5, 5);
  win->SetColor(8);
  win->Line(4, 0, 4, 0);
  const std::vector<std::uint8_t> expected = {
      0, 0, 0, 0, 0, 0,
      7, 7, 8, 0, 0, 0,
      7, 7, 7, 0, 0, 0,
      7, 7, 7, 0, 0, 0,
  };
  EXPECT_EQ(expected, screen);
}

}  // namespace
