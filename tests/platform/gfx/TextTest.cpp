/*
 * Exercises font creation, metrics, single-line output and laid-out text by drawing into small
 * memory contexts and counting pixels of a given index. Expected sizes mostly come from the font's
 * own extents, advances and metrics, so they follow the face instead of fixed pixel numbers.
 * DrawText is checked both as a measurer, with no context and DT_CALCRECT, and as a drawer. Text
 * and background get distinct indices, so a pixel count shows directly what was inked, filled or
 * clipped.
 */
#include <gtest/gtest.h>

#include <memory>

#include "platform/gfx/Context.h"
#include "platform/gfx/KitError.h"
#include "platform/gfx/Text.h"
#include "tests/platform/gfx/MemoryContext.h"

namespace {

using gfxtest::ContextPtr;
using gfxtest::Make;

std::shared_ptr<const gfx::Font> SansPoints(int points, int weight = gfx::kNormalWeight, bool italic = false) {
  return gfx::Font::Create(gfx::FontSpec{"MS Sans Serif", gfx::PointsToHeight(points), weight, italic});
}

// The right and bottom edges are exclusive, so a rectangle from y to y + 1 counts a single row.
int CountPixels(const gfx::Context& ctx, int index, const gfx::Rect& area) {
  int n = 0;
  for (int y = area.top; y < area.bottom; ++y) {
    for (int x = area.left; x < area.right; ++x) n += ctx.GetPixel(x, y) == index;
  }
  return n;
}

gfx::Rect Whole(const gfx::Context& ctx) { return gfx::Rect{0, 0, ctx.Width(), ctx.Height()}; }

TEST(Font, FacesWeightsAndSlantsMapToTheirFiles) {
  const struct {
    const char* face;
    int weight;
    bool italic;
    const char* file;
  } cases[] = {
      {"MS Sans Serif", 400, false, "DejaVuSansCondensed.ttf"},
      {"ms sans serif", 700, false, "DejaVuSansCondensed-Bold.ttf"},
      {"MS Sans Serif", 400, true, "DejaVuSansCondensed-Oblique.ttf"},
      {"MS Sans Serif", 700, true, "DejaVuSansCondensed-BoldOblique.ttf"},
      {"Times New Roman", 400, false, "DejaVuSerif.ttf"},
      {"Times New Roman", 700, false, "DejaVuSerif-Bold.ttf"},
      {"Times New Roman", 400, true, "DejaVuSerif-Italic.ttf"},
      {"Times New Roman", 700, true, "DejaVuSerif-BoldItalic.ttf"},
      {"Arial", 400, false, "DejaVuSans.ttf"},
  };
  // The table shows that face names ignore case, that weight 700 selects the bold file, and that
  // Arial gets the uncondensed sans face.
  for (const auto& c : cases) {
    SCOPED_TRACE(c.face);
    auto font = gfx::Font::Create(gfx::FontSpec{c.face, -13, c.weight, c.italic});
    ASSERT_TRUE(font);
    const std::string& file = font->File();
    // Only the part after the last slash is compared, so the font directory may differ. Without a
    // slash, rfind returns npos, and adding 1 wraps to 0 and keeps the whole name.
    EXPECT_EQ(c.file, file.substr(file.rfind('/') + 1));
  }
}

TEST(Font, MetricsFollowTheRequestedHeight) {
  // Points are scaled by 96 / 72 and negated: 8 gives 10.67, rounded to -11, and 10 gives 13.33,
  // rounded to -13. The negative sign asks for a character height, not a cell height.
  EXPECT_EQ(-11, gfx::PointsToHeight(8));
  EXPECT_EQ(-13, gfx::PointsToHeight(10));
  auto em = gfx::Font::Create(gfx::FontSpec{"MS Sans Serif", -11});
  auto cell = gfx::Font::Create(gfx::FontSpec{"MS Sans Serif", 20});
  auto big = SansPoints(24);
  ASSERT_TRUE(em && cell && big);
  for (const auto* f : {em.get(), cell.get(), big.get()}) {
    const gfx::TextMetrics& m = f->Metrics();
    EXPECT_EQ(m.height, m.ascent + m.descent);
    EXPECT_GT(m.descent, 0);
    EXPECT_GE(m.externalLeading, 0);
    EXPECT_GT(m.aveCharWidth, 0);
    EXPECT_GE(m.maxCharWidth, m.aveCharWidth);
  }
  EXPECT_GT(em->Metrics().height, 11) << "a character height leaves room above and below";
  EXPECT_EQ(20, cell->Metrics().height) << "a positive height is the cell's";
  EXPECT_GT(big->Metrics().height, 2 * em->Metrics().height);
  EXPECT_GT(gfx::Font::Create(gfx::FontSpec{"MS Sans Serif", -11, gfx::kBoldWeight})->TextExtent("Wide", 4).cx,
            em->TextExtent("Wide", 4).cx);
}

TEST(Text, GlyphsAreMonochromeAndTransparentOrOpaque) {
  auto font = SansPoints(10);
  ContextPtr ctx = Make(60, 20);
  ctx->SetColor(5);
  ctx->FillRect(0, 0, 60, 20);
  const int width = gfx::TextOut(*ctx, *font, 2, 1, "Hag", 3, gfx::TextStyle{9, 7, false});
  // TextOut returns the advance of the whole string, the same width that TextExtent measures
  // without drawing.
  EXPECT_EQ(font->TextExtent("Hag", 3).cx, width);
  const gfx::Rect all = Whole(*ctx);
  const int ink = CountPixels(*ctx, 9, all);
  EXPECT_GT(ink, 20);
  // The context holds 1200 pixels, so a single blended pixel in any third index would make the sum
  // fall short.
  EXPECT_EQ(60 * 20, ink + CountPixels(*ctx, 5, all)) << "only the text colour, no shades in between";
  // Ink stays inside the text's cell.
  EXPECT_EQ(ink, CountPixels(*ctx, 9, gfx::Rect{2, 1, 2 + width, 1 + font->Metrics().height}));

  ctx->FillRect(0, 0, 60, 20);
  // The same string is now drawn opaque. The ink must not change, and background index 7 must fill
  // the rest of the cell and nothing outside it.
  gfx::TextOut(*ctx, *font, 2, 1, "Hag", 3, gfx::TextStyle{9, 7, true});
  const gfx::Rect cellBox{2, 1, 2 + width, 1 + font->Metrics().height};
  EXPECT_EQ(ink, CountPixels(*ctx, 9, all));
  EXPECT_EQ(cellBox.Width() * cellBox.Height(), ink + CountPixels(*ctx, 7, cellBox));
  EXPECT_EQ(0, CountPixels(*ctx, 7, all) - CountPixels(*ctx, 7, cellBox));
}

TEST(Text, TextIsClipped) {
  auto font = SansPoints(12);
  ContextPtr ctx = Make(40, 30);
  ctx->SetClipRect(gfx::Rect{5, 5, 20, 12});
  gfx::TextOut(*ctx, *font, -3, 0, "MMMMMM", 6, gfx::TextStyle{1, 2, true});
  EXPECT_GT(CountPixels(*ctx, 1, gfx::Rect{5, 5, 20, 12}), 0);
  // The text starts left of and above the clip and is drawn opaque, so each of the 15 by 7 clip
  // pixels becomes ink or background. Counting over the whole context also proves that nothing
  // landed outside.
  EXPECT_EQ(15 * 7, CountPixels(*ctx, 1, Whole(*ctx)) + CountPixels(*ctx, 2, Whole(*ctx)));
}

// Line boxes of laid-out text: the rows that hold ink.
std::vector<int> InkRows(const gfx::Context& ctx, int index) {
  std::vector<int> rows;
  for (int y = 0; y < ctx.Height(); ++y) {
    if (CountPixels(ctx, index, gfx::Rect{0, y, ctx.Width(), y + 1})) rows.push_back(y);
  }
  return rows;
}

TEST(DrawText, CalcRectMeasuresWrappedLines) {
  auto font = SansPoints(8);
  const int h = font->Metrics().height;
  const int wordWidth = font->TextExtent("word", 4).cx;
  const int space = font->Advance(' ');
  // Each row gives a text, a format and an available width, then the expected line count and
  // widest line. The first two rows pin the wrapping limit: two words and a space still share a
  // line at exactly their width, but one pixel less puts each word on its own line.
  const struct {
    const char* text;
    unsigned format;
    int width;
    int lines;
    // A word too long for the width is not broken and may exceed it, and spaces at a break do not
    // count. A single & adds no width unless DT_NOPREFIX is set, while && measures as one. Empty
    // text has no lines and collapses the rectangle to nothing.
    int widest;
  } cases[] = {
      {"word word word", DT_WORDBREAK, 2 * wordWidth + space, 2, 2 * wordWidth + space},
      {"word word word", DT_WORDBREAK, 2 * wordWidth + space - 1, 3, wordWidth},
      {"word word word", 0, 10, 1, 3 * wordWidth + 2 * space},
      {"word\nword\r\nword", DT_WORDBREAK, 1000, 3, wordWidth},
      {"word\nword", DT_SINGLELINE, 1000, 1, 2 * wordWidth},
      {"wordwordword word", DT_WORDBREAK, wordWidth, 2, 3 * font->TextExtent("word", 4).cx},
      {"word    word", DT_WORDBREAK, wordWidth + 2, 2, wordWidth},
      {"&word", 0, 1000, 1, wordWidth},
      {"&word", DT_NOPREFIX, 1000, 1, wordWidth + font->Advance('&')},
      {"a&&b", 0, 1000, 1, font->TextExtent("a&b", 3).cx},
      {"", DT_WORDBREAK, 100, 0, 0},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.text);
    // The bottom starts just 5 below the top, so the measured height has to replace it.
    gfx::Rect r{10, 20, 10 + c.width, 25};
    // Measuring draws nothing, so no context is passed.
    const int height = gfx::DrawText(nullptr, *font, c.text, -1, r, c.format | DT_CALCRECT, gfx::TextStyle{});
    EXPECT_EQ(c.lines * h, height);
    // Top and left stay fixed while right and bottom are rewritten. For the first row, that is two
    // words and a space across and two line heights down.
    EXPECT_EQ((gfx::Rect{10, 20, 10 + c.widest, 20 + c.lines * h}), r);
  }
}

TEST(DrawText, TabsExpandToEightAverageWidths) {
  auto font = SansPoints(8);
  const int stop = 8 * font->Metrics().aveCharWidth;
  gfx::Rect r{0, 0, 1000, 100};
  gfx::DrawText(nullptr, *font, "a\tb", -1, r, DT_CALCRECT | DT_EXPANDTABS, gfx::TextStyle{});
  // A tab moves to the next stop instead of adding a fixed width, so the width of the a drops out
  // of the sum.
  EXPECT_EQ(stop + font->Advance('b'), r.Width());
  // The previous call shrank the rectangle to its result, so it is set up again.
  r = gfx::Rect{0, 0, 1000, 100};
  gfx::DrawText(nullptr, *font, "\t\tb", -1, r, DT_CALCRECT | DT_EXPANDTABS, gfx::TextStyle{});
  EXPECT_EQ(2 * stop + font->Advance('b'), r.Width());
}

TEST(DrawText, AlignsClipsAndCentresVertically) {
  auto font = SansPoints(8);
  const int h = font->Metrics().height;
  const int w = font->TextExtent("Mm", 2).cx;
  ContextPtr ctx = Make(100, 60);

  auto inkColumns = [&](unsigned format) {
    // The canvas is cleared each time, because the scan below takes any nonzero pixel as part of
    // the text's box.
    ctx->SetColor(0);
    ctx->FillRect(0, 0, 100, 60);
    gfx::Rect r{10, 10, 90, 50};
    const int result = gfx::DrawText(ctx.get(), *font, "Mm", -1, r, format, gfx::TextStyle{3, 4, true});
    // The box starts inside out, so the first pixel found sets all four sides. If nothing was
    // drawn, it would come back unchanged.
    gfx::Rect box{100, 100, -1, -1};  // the opaque box the line filled
    for (int y = 0; y < 60; ++y) {
      for (int x = 0; x < 100; ++x) {
        if (ctx->GetPixel(x, y) == 0) continue;
        box = gfx::Rect{std::min(box.left, x), std::min(box.top, y), std::max(box.right, x + 1), std::max(box.bottom, y + 1)};
      }
    }
    return std::pair{box, result};
  };
  EXPECT_EQ((gfx::Rect{10, 10, 10 + w, 10 + h}), inkColumns(DT_LEFT).first);
  EXPECT_EQ((gfx::Rect{90 - w, 10, 90, 10 + h}), inkColumns(DT_RIGHT).first);
  // The rectangle is 80 by 40 and starts at (10, 10), so half the leftover space goes on each
  // side, rounded down.
  const int cx = 10 + (80 - w) / 2;
  const int cy = 10 + (40 - h) / 2;
  const auto [centred, result] = inkColumns(DT_CENTER | DT_VCENTER | DT_SINGLELINE);
  EXPECT_EQ((gfx::Rect{cx, cy, cx + w, cy + h}), centred);
  // With vertical centring, the returned height runs from the rectangle's top to the bottom of the
  // text, so it includes the space above. If h were 13, cy would be 23 and the result 26.
  EXPECT_EQ(cy - 10 + h, result);

  // Without DT_NOCLIP nothing reaches past the rectangle; with it the text runs on.
  ctx->SetColor(0);
  ctx->FillRect(0, 0, 100, 60);
  gfx::Rect narrow{0, 0, 5, 5};
  gfx::DrawText(ctx.get(), *font, "Mm", -1, narrow, 0, gfx::TextStyle{3, 4, true});
  // Text larger than the 5 by 5 rectangle fills exactly its 25 pixels.
  EXPECT_EQ(25, CountPixels(*ctx, 3, Whole(*ctx)) + CountPixels(*ctx, 4, Whole(*ctx)));
  gfx::DrawText(ctx.get(), *font, "Mm", -1, narrow, DT_NOCLIP, gfx::TextStyle{3, 4, true});
  // This call draws over the earlier one without clearing; the full opaque cell covers those 25
  // pixels, so the total is just the cell.
  EXPECT_EQ(w * h, CountPixels(*ctx, 3, Whole(*ctx)) + CountPixels(*ctx, 4, Whole(*ctx)));
  EXPECT_EQ((gfx::Rect{0, 0, 100, 60}), ctx->GetClipRect()) << "the context's clip is restored";
}

TEST(DrawText, WrappedLinesAreDrawnOneBelowTheOtherAndPrefixesUnderline) {
  auto font = SansPoints(8);
  const int h = font->Metrics().height;
  ContextPtr ctx = Make(200, 80);
  // The rectangle is exactly one word wide, which forces each word onto its own line.
  gfx::Rect r{0, 0, font->TextExtent("word", 4).cx, 80};
  EXPECT_EQ(3 * h, gfx::DrawText(ctx.get(), *font, "word word word", -1, r, DT_WORDBREAK, gfx::TextStyle{1}));
  const std::vector<int> rows = InkRows(*ctx, 1);
  ASSERT_FALSE(rows.empty());
  EXPECT_LT(rows.back(), 3 * h);
  // The lowest ink must lie within the third line's rows, 2h to 3h - 1, so the lines neither pile
  // up nor spread apart.
  EXPECT_GE(rows.back(), 2 * h);

  // "&File" underlines the F: one row below the baseline gets a run of ink under it only.
  ContextPtr plain = Make(60, 20);
  ContextPtr marked = Make(60, 20);
  gfx::Rect a{0, 0, 60, 20};
  gfx::Rect b{0, 0, 60, 20};
  gfx::DrawText(plain.get(), *font, "File", -1, a, DT_NOPREFIX, gfx::TextStyle{1});
  gfx::DrawText(marked.get(), *font, "&File", -1, b, 0, gfx::TextStyle{1});
  const int underline = font->Metrics().ascent + 1;
  const int fWidth = font->Advance('F');
  // Subtracting the plain text's count removes any ink the letters already have in that row,
  // leaving the underline, which is as long as the advance of the F.
  EXPECT_EQ(fWidth, CountPixels(*marked, 1, gfx::Rect{0, underline, 60, underline + 1}) -
                        CountPixels(*plain, 1, gfx::Rect{0, underline, 60, underline + 1}));
  // Right of the F both pictures hold the same amount of ink, so the marker takes up no space and
  // the line stops at its letter.
  EXPECT_EQ(CountPixels(*plain, 1, gfx::Rect{fWidth, 0, 60, 20}), CountPixels(*marked, 1, gfx::Rect{fWidth, 0, 60, 20}));
}

}  // namespace

namespace {

// Dialog base units as the game screen measures them: the extent of the 52 letters. The game's
// templates and panes were laid out for 6 x 13.
TEST(Font, DialogFontMeasuresTheBaseUnitsTheLayoutsWereMadeFor) {
  auto font = SansPoints(8);
  ASSERT_TRUE(font);
  const char* letters = "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz";
  const gfx::Size extent = font->TextExtent(letters, 52);
  // Dividing by 26 gives twice the average width of the 52 letters, and adding 1 before halving
  // rounds it. Extents from 286 to 337 give 6; 338 would give 7.
  EXPECT_EQ(6, (extent.cx / 26 + 1) / 2) << "letters " << extent.cx << " wide";
  EXPECT_EQ(13, extent.cy);
  // The same again from a font made anew.
  EXPECT_EQ(extent, SansPoints(8)->TextExtent(letters, 52));
}

}  // namespace
