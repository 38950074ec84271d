#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <cstring>
#include <filesystem>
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

// Runs found once by the caller: a put of a picture's pixels and a fill in the current colour,
// both cut by the clip wherever the picture lies across it.
TEST(Context, PutsAndFillsOfGivenRunsAreClipped) {
  const gfx::Bitmap picture = Sprite({"0120", "3004", "0560"});
  std::vector<std::uint8_t> mask;
  for (int y = 0; y < picture.height; ++y) {
    for (int x = 0; x < picture.width; ++x) mask.push_back(picture.Row(y)[x] != 0);
  }
  const gfx::OpaqueRuns runs(mask.data(), picture.width, picture.height, picture.width, 0);
  ContextPtr ctx = Make(8, 6);
  ctx->SetClipRect(gfx::Rect{2, 1, 6, 5});
  ctx->PutBitmapRuns(-1, 0, picture, runs);  // across the left and top edges
  ctx->PutBitmapRuns(4, 3, picture, runs);   // across the right and bottom edges
  ctx->SetColor(7);
  ctx->FillRuns(0, 2, runs);                 // across the left edge
  EXPECT_EQ(
      "........\n"
      "..4.....\n"
      "..7.....\n"
      "...7.1..\n"
      "..7.3...\n"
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

TEST(Context, TransparentPutsFollowTheKeyAndTheChangedPixels) {
  gfx::Bitmap sprite = Sprite({"a2a", "222"});
  ContextPtr ctx = Make(3, 2);
  auto put = [&](int key, const gfx::Bitmap& bitmap) {
    ctx->SetColor(1);
    ctx->FillRect(0, 0, 3, 2);
    ctx->PutBitmapTransparent(0, 0, bitmap, key);
    return Picture(*ctx);
  };
  EXPECT_EQ("121\n222\n", put(0xa, sprite));
  EXPECT_EQ("a1a\n111\n", put(0x2, sprite));
  sprite.Row(1)[0] = 5;
  EXPECT_EQ("a1a\n511\n", put(0x2, sprite));
  sprite.pixels[1] = 0xa;
  sprite.Changed();
  EXPECT_EQ("aaa\n511\n", put(0x2, sprite));

  // A copy puts its own pixels, and the original keeps putting its own.
  gfx::Bitmap copy = sprite;
  copy.Row(0)[1] = 7;
  EXPECT_EQ("a7a\n511\n", put(0x2, copy));
  EXPECT_EQ("aaa\n511\n", put(0x2, sprite));
}

// The put pixel by pixel: each pixel of the section that lies on the bitmap and is not the key
// (if there is one) lands at its place when that place is inside the clip. Rows and the clip are
// taken once per row: a call per pixel makes the instrumented builds' run take minutes.
void PutPixelByPixel(gfx::Context& ctx, gfx::Rect section, int dstX, int dstY, const gfx::Bitmap& b, int key) {
  const gfx::Rect on = gfx::Intersect(section, gfx::Rect{0, 0, b.width, b.height});
  const gfx::Rect clip = ctx.GetClipRect();
  for (int y = on.top; y < on.bottom; ++y) {
    const int ty = dstY + y - section.top;
    if (ty < clip.top || ty >= clip.bottom) continue;
    const std::uint8_t* from = b.Row(y);
    std::uint8_t* to = ctx.Row(ty);
    for (int x = on.left; x < on.right; ++x) {
      const int tx = dstX + x - section.left;
      if (tx >= clip.left && tx < clip.right && from[x] != key) to[tx] = from[x];
    }
  }
}

// Two memory contexts of one size, compared a row at a time.
testing::AssertionResult SamePixels(const gfx::Context& expected, const gfx::Context& actual) {
  if (expected.Width() != actual.Width() || expected.Height() != actual.Height()) {
    return testing::AssertionFailure() << "sizes differ";
  }
  const int width = expected.Width();
  for (int y = 0; y < expected.Height(); ++y) {
    const std::uint8_t* want = expected.Row(y);
    const std::uint8_t* got = actual.Row(y);
    if (std::memcmp(want, got, static_cast<std::size_t>(width)) == 0) continue;
    const int x = static_cast<int>(std::mismatch(want, want + width, got).first - want);
    return testing::AssertionFailure() << "pixel " << x << "," << y << " is " << int{got[x]} << ", not "
                                       << int{want[x]};
  }
  return testing::AssertionSuccess();
}

TEST(Context, PutsOfEveryDataPictureMatchThePixelByPixelPut) {
  int pictures = 0;
  for (const auto& entry : std::filesystem::directory_iterator(std::string(DM_DATA_DIR) + "/Images")) {
    const std::unique_ptr<gfx::Bitmap> b = gfx::LoadBmp(entry.path().string());
    ASSERT_TRUE(b) << entry.path();
    ++pictures;
    const int w = b->width, h = b->height;
    ContextPtr fast = Make(w + 16, h + 16);
    ContextPtr slow = Make(w + 16, h + 16);
    const gfx::Rect sections[] = {{0, 0, w, h}, {w / 3, h / 4, w * 3 / 4, h - 1}, {-2, -3, w + 5, h / 2 + 1}};
    // Opaque, the game's key (the top-left pixel), and one from the middle for runs of another shape.
    for (int key : {-1, int{b->Row(0)[0]}, int{b->Row(h / 2)[w / 2]}}) {
      for (const gfx::Rect& clip : {gfx::Rect{0, 0, w + 16, h + 16}, gfx::Rect{4, 3, w + 12, h + 13}}) {
        // Across each edge and corner of the clip, and inside it.
        for (int x : {clip.left - w / 2, clip.left + (clip.Width() - w) / 2, clip.right - w / 2}) {
          for (int y : {clip.top - h / 2, clip.top + (clip.Height() - h) / 2, clip.bottom - h / 2}) {
            for (const gfx::Rect& s : sections) {
              for (gfx::Context* ctx : {fast.get(), slow.get()}) {
                ctx->SetClipRect(gfx::Rect{0, 0, w + 16, h + 16});
                for (int row = 0; row < h + 16; ++row) std::memset(ctx->Row(row), 1 + row % 7, static_cast<std::size_t>(w + 16));
                ctx->SetClipRect(clip);
              }
              if (key < 0) {
                fast->PutBitmapSection(s.left, s.top, s.right, s.bottom, x, y, *b);
              } else {
                fast->PutBitmapSectionTransparent(s.left, s.top, s.right, s.bottom, x, y, *b, key);
              }
              PutPixelByPixel(*slow, s, x, y, *b, key);
              ASSERT_TRUE(SamePixels(*slow, *fast))
                  << entry.path().filename() << " key " << key << " at " << x << "," << y << " section "
                  << s.left << "," << s.top << "," << s.right << "," << s.bottom;
            }
          }
        }
      }
    }
  }
  EXPECT_GT(pictures, 100);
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
  // Whole rows, which go as one block.
  src->Blit(*src, 0, 0, 4, 2, 0, 1);
  EXPECT_EQ(
      "1234\n"
      "1234\n"
      "5673\n",
      Picture(*src));
  src->Blit(*src, 0, 1, 4, 3, 0, 0);
  EXPECT_EQ(
      "1234\n"
      "5673\n"
      "5673\n",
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
