// Where drawing went: the area a context keeps of its drawing calls, putting back from a layer
// kept under it, and pixel sets put as one.
#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include "platform/gfx/Context.h"
#include "platform/gfx/DrawnArea.h"
#include "platform/gfx/LineWalk.h"
#include "platform/gfx/PixelSet.h"
#include "platform/gfx/Text.h"
#include "tests/platform/gfx/MemoryContext.h"

namespace {

using gfxtest::ContextPtr;
using gfxtest::Make;

// Every context in this file is made at this size, and the clips and drawing coordinates below are
// chosen against it, so a new size means choosing those again.
constexpr int kWidth = 40;
constexpr int kHeight = 30;

// A layer whose every pixel differs from its neighbours, so that nothing drawn goes unseen.
ContextPtr PatternLayer() {
  ContextPtr layer = Make(kWidth, kHeight);
  for (int y = 0; y < kHeight; ++y) {
    // Indices run from 1 to 13: a step right changes the value by 7 and a step down by 3, modulo
    // 13, so (0, 0), (1, 0) and (0, 1) hold 1, 8 and 4. Index 0 never occurs, which lets a later
    // test tell its own fill from this pattern.
    for (int x = 0; x < kWidth; ++x) layer->Row(y)[x] = static_cast<std::uint8_t>(1 + (x * 7 + y * 3) % 13);
  }
  return layer;
}

// The loops follow the size of a, so b must be at least as large.
int DifferingPixels(const gfx::Context& a, const gfx::Context& b) {
  int count = 0;
  for (int y = 0; y < a.Height(); ++y) {
    for (int x = 0; x < a.Width(); ++x) count += a.GetPixel(x, y) != b.GetPixel(x, y);
  }
  return count;
}

gfx::Bitmap Checkerboard(int width, int height) {
  gfx::Bitmap b;
  b.width = width;
  b.height = height;
  // Rows are padded to a multiple of four bytes: 12 pixels take 12 bytes, 13 would take 16. The
  // padding stays 0.
  b.bytesPerLine = (width + 3) / 4 * 4;
  b.pixels.assign(static_cast<std::size_t>(b.bytesPerLine) * height, 0);
  for (int y = 0; y < height; ++y) {
    // Odd cells hold 0xee, which the transparent call passes as its key; even cells hold 0xf0 to
    // 0xf7 and so never match it. Both lie above the pattern's 13, so any cell that lands shows up
    // as a difference.
    for (int x = 0; x < width; ++x) b.Row(y)[x] = static_cast<std::uint8_t>((x + y) % 2 ? 0xee : 0xf0 + x % 8);
  }
  return b;
}

// The outline of a hexagon as six lines from its corners.
const int kCorners[6][2] = {{3, 0}, {10, 0}, {13, 6}, {10, 12}, {3, 12}, {0, 6}};

gfx::PixelSet Hexagon() {
  gfx::PixelSet pixels;
  for (int i = 0; i < 6; ++i) {
    const int* from = kCorners[i];
    // The modulo joins the last corner back to the first, so i = 5 closes the outline.
    const int* to = kCorners[(i + 1) % 6];
    gfx::WalkLine(from[0], from[1], to[0], to[1], [&](int x, int y) { pixels.Add(x, y); });
  }
  return pixels;
}

TEST(DrawnArea, KeepsOneSpanARowFromTheLeftmostToTheRightmostDrawing) {
  gfx::DrawnArea area;
  area.Reset(10);
  EXPECT_TRUE(area.IsEmpty());
  // The bottom edge is exclusive, so this covers rows 3 and 4. The next rectangle shares only row
  // 4 with it, which is where the two spans have to merge.
  area.Add(gfx::Rect{2, 3, 5, 5});
  area.Add(gfx::Rect{8, 4, 9, 12});  // rows past the height are left out
  area.Add(gfx::Rect{4, -3, 3, 2});  // empty
  EXPECT_EQ(area.Top(), 3);
  EXPECT_EQ(area.Bottom(), 10);
  EXPECT_EQ(area.Of(3).left, 2);
  EXPECT_EQ(area.Of(3).right, 5);
  EXPECT_EQ(area.Of(4).left, 2);  // the gap between the two counts as drawn
  EXPECT_EQ(area.Of(4).right, 9);
  // A row without drawing is reported as a span whose left is not below its right.
  EXPECT_GE(area.Of(2).left, area.Of(2).right);

  // Only rows drawn wholly inside are forgotten; the rows kept narrow to those left.
  area.Forget(gfx::Rect{0, 0, 6, 10});
  // Row 3 spans 2 to 5 and fits inside 0 to 6, so it goes. Row 4 reaches to 9 and stays whole, and
  // so do the rows below it, which span 8 to 9.
  EXPECT_EQ(area.Top(), 4);
  area.Forget(gfx::Rect{0, 4, 10, 10});
  EXPECT_TRUE(area.IsEmpty());
}

TEST(DrawnArea, EveryDrawingCallIsKeptSoThatPuttingBackUndoesIt) {
  const gfx::Bitmap board = Checkerboard(12, 9);
  const gfx::PixelSet hexagon = Hexagon();
  const auto font = gfx::Font::Create(gfx::FontSpec{"MS Sans Serif", -13, gfx::kBoldWeight, true});
  ASSERT_TRUE(font);
  const ContextPtr other = PatternLayer();
  other->SetColor(9);
  other->FillRect(0, 0, kWidth, kHeight);
  // Each call reaches over the clip (3, 2)..(37, 27) somewhere.
  const std::vector<std::pair<std::string, std::function<void(gfx::Context&)>>> calls = {
      {"fill", [](gfx::Context& c) { c.FillRect(-5, 20, 12, 40); }},
      {"frame", [](gfx::Context& c) { c.FrameRect(30, 1, 45, 9); }},
      {"slanted line", [](gfx::Context& c) { c.Line(-4, 29, 38, 3); }},
      {"level line", [](gfx::Context& c) { c.Line(35, 12, 10, 12); }},
      {"pixel set", [&](gfx::Context& c) { c.PutPixels(30, 20, hexagon); }},
      {"put", [&](gfx::Context& c) { c.PutBitmap(0, 0, board); }},
      {"transparent section",
       [&](gfx::Context& c) { c.PutBitmapSectionTransparent(2, 1, 11, 9, 30, 24, board, 0xee); }},
      {"blit", [&](gfx::Context& c) { c.Blit(*other, 5, 5, 15, 12, 20, 22); }},
      {"text",
       [&](gfx::Context& c) {
         gfx::TextOut(c, *font, 8, 6, "Wavy", 4, gfx::TextStyle{5, 0, false});
       }},
  };
  const ContextPtr layer = PatternLayer();
  for (const auto& [name, draw] : calls) {
    ContextPtr canvas = PatternLayer();
    gfx::DrawnArea area;
    area.Reset(kHeight);
    // The clip and the area are both in place before the call, so what is recorded is a drawing
    // that the clip cuts.
    canvas->SetClipRect(gfx::Rect{3, 2, 37, 27});
    canvas->SetColor(4);
    canvas->KeepDrawnArea(&area);
    draw(*canvas);
    // A call that drew nothing would pass the final comparison without proving anything, so some
    // change is required first.
    ASSERT_GT(DifferingPixels(*layer, *canvas), 0) << name;
    // Restore obeys the clip, so it is opened to the full context; after that, only a gap in the
    // recorded area can leave a pixel different. An area larger than the drawing would not be
    // noticed here, because canvas and layer agree outside it.
    canvas->SetClipRect(gfx::Rect{0, 0, kWidth, kHeight});
    canvas->Restore(*layer, area, gfx::Rect{0, 0, kWidth, kHeight});
    EXPECT_EQ(DifferingPixels(*layer, *canvas), 0) << name;
  }
}

TEST(DrawnArea, PuttingBackStaysInsideItsRectangleAndTheClipAndIsNoDrawing) {
  const ContextPtr layer = PatternLayer();
  ContextPtr canvas = PatternLayer();
  gfx::DrawnArea area;
  area.Reset(kHeight);
  canvas->KeepDrawnArea(&area);
  canvas->SetColor(0);
  // Filling before the clip is narrowed records each row as 0 to 40, more than the later Restore
  // may touch.
  canvas->FillRect(0, 0, kWidth, kHeight);
  canvas->SetClipRect(gfx::Rect{0, 0, 30, kHeight});
  canvas->Restore(*layer, area, gfx::Rect{10, 5, kWidth, 20});
  for (int y = 0; y < kHeight; ++y) {
    for (int x = 0; x < kWidth; ++x) {
      // The rectangle asks for columns 10 to 40, but the clip ends at 30, so columns 30 to 39 keep
      // the fill even in rows 5 to 19.
      const bool back = x >= 10 && x < 30 && y >= 5 && y < 20;
      ASSERT_EQ(canvas->GetPixel(x, y), back ? layer->GetPixel(x, y) : 0) << x << "," << y;
    }
  }
  EXPECT_EQ(area.Top(), 0);
  EXPECT_EQ(area.Bottom(), kHeight);
  // Row 7 was partly put back, yet its span still reaches the right edge: Restore leaves the
  // record alone, and dropping rows takes a separate call to Forget.
  EXPECT_EQ(area.Of(7).right, kWidth);
}

TEST(PixelSet, PutsTheSamePixelsAsItsLinesAcrossEveryEdgeOfTheClip) {
  const gfx::PixelSet hexagon = Hexagon();
  EXPECT_EQ(hexagon.Extent(), (gfx::Rect{0, 0, 14, 13}));
  const gfx::Rect clip{4, 3, 34, 26};
  // With a 14 by 13 shape, the five offsets on each axis lie wholly before the clip, across its
  // near edge, inside, across its far edge and wholly beyond. At x = -6, for example, the shape
  // covers columns -6 to 7 and the clip starts at 4. Pairing the axes also covers the clip's
  // corners.
  for (int x : {-20, -6, 10, 28, 40}) {
    for (int y : {-20, -5, 8, 22, 40}) {
      ContextPtr lines = PatternLayer(), set = PatternLayer();
      for (gfx::Context* c : {lines.get(), set.get()}) {
        c->SetClipRect(clip);
        c->SetColor(3);
      }
      for (int i = 0; i < 6; ++i) {
        const int* from = kCorners[i];
        const int* to = kCorners[(i + 1) % 6];
        // The offset is added to both ends, so this also requires a slanted line to take the same
        // steps wherever it starts and however it is clipped.
        lines->Line(x + from[0], y + from[1], x + to[0], y + to[1]);
      }
      set->PutPixels(x, y, hexagon);
      EXPECT_EQ(DifferingPixels(*lines, *set), 0) << x << "," << y;
    }
  }
}

}  // namespace
