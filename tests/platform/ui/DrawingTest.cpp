/*
 * Draws through CDC and checks the pixels, colours and measurements that come back. The first two
 * tests use a memory context, which Memory fills with one index and GetMemoryDC wraps in a device
 * context. The last two create a UiDriver, whose desktop supplies the display palette, the
 * captures and the device capabilities. The device context draws into the context or surface
 * beneath it, so most checks draw through one and read the other.
 */
#include <gtest/gtest.h>

#include <memory>
#include <string>

#include "platform/ui/CDC.h"
#include "platform/ui/Cursors.h"
#include "platform/ui/DesktopSurface.h"
#include "tests/platform/ui/Probe.h"
#include "tests/support/UiDriver.h"

namespace {

using uitest::CProbe;

using ContextPtr = std::unique_ptr<gfx::Context, void (*)(gfx::Context*)>;

// The deleter is a plain function pointer, so it has to be given at construction; the context is
// then destroyed when the test's local goes out of scope.
ContextPtr Memory(int w, int h, int fill) {
  ContextPtr ctx(gfx::Context::CreateMemory(w, h), gfx::DestroyContext);
  ctx->SetColor(fill);
  ctx->FillRect(0, 0, w, h);
  return ctx;
}

// Rows of the context, each index as a hexadecimal digit of its low four bits.
std::string Picture(const gfx::Context& ctx) {
  std::string out;
  for (int y = 0; y < ctx.Height(); ++y) {
    // Indices sixteen apart print alike: 9 and 249 both give '9'.
    for (int x = 0; x < ctx.Width(); ++x) out += "0123456789abcdef"[ctx.GetPixel(x, y) & 15];
    out += '\n';
  }
  return out;
}

TEST(Drawing, ShapesOnAMemoryContextUseThePenAndBrushAndLeaveTheKitClipAlone) {
  ContextPtr ctx = Memory(8, 6, 9);
  ctx->SetClipRect(gfx::Rect{0, 0, 1, 1});  // the kit's own clip does not limit the device context
  CDC* dc = CDC::FromHandle(plat::ui::GetMemoryDC(ctx.get()));
  ASSERT_NE(dc, nullptr);
  EXPECT_EQ(CDC::FromHandle(plat::ui::GetMemoryDC(ctx.get())), dc);  // one per context
  CPen pen(PS_SOLID, 1, PALETTEINDEX(1));
  CBrush brush(PALETTEINDEX(2)), frame(PALETTEINDEX(3));
  CPen* oldPen = dc->SelectObject(&pen);
  dc->SelectObject(&brush);
  // Right and bottom are exclusive: columns 0 to 4 of rows 0 to 3 are touched, pen index 1 round
  // the edge and brush index 2 in columns 1 to 3 of rows 1 and 2.
  dc->Rectangle(0, 0, 5, 4);
  dc->MoveTo(0, 5);
  dc->LineTo(4, 5);  // the end point is not drawn
  dc->PatBlt(6, 0, 2, 1, BLACKNESS);
  dc->PatBlt(6, 1, 2, 1, WHITENESS);
  const CRect outline(5, 2, 8, 6);
  dc->FrameRect(outline, &frame);
  // This line and the next take the local brush and pen out of the device context. Both are
  // destroyed before ctx, so neither may still be selected when the test ends.
  dc->SelectStockObject(HOLLOW_BRUSH);
  dc->SelectObject(oldPen);  // the stock black pen
  dc->Rectangle(1, 1, 3, 3);  // outline only
  // The black rectangle covers columns 1 and 2 of rows 1 and 2, leaving column 3 at brush index 2.
  // The frame gives the 3s in columns 5 to 7 of rows 2 to 5, with the old 9 still showing in its
  // middle.
  EXPECT_EQ(Picture(*ctx),
            "11111900\n"
            "100219ff\n"
            "10021333\n"
            "11111393\n"
            "99999393\n"
            "11119333\n");
  EXPECT_EQ(ctx->GetClipRect(), (gfx::Rect{0, 0, 1, 1}));
}

TEST(Drawing, TextIsDrawnOpaqueOrTransparentAndMeasured) {
  ContextPtr ctx = Memory(60, 30, 9);
  CDC* dc = CDC::FromHandle(plat::ui::GetMemoryDC(ctx.get()));
  dc->SelectStockObject(DEFAULT_GUI_FONT);
  dc->SetTextColor(PALETTEINDEX(1));
  dc->SetBkColor(PALETTEINDEX(2));
  dc->TextOut(0, 0, "i", 1);
  EXPECT_EQ(ctx->GetPixel(0, 0), 2);  // the opaque cell's background
  dc->SetBkMode(TRANSPARENT);
  dc->TextOut(30, 0, "i", 1);
  EXPECT_EQ(ctx->GetPixel(30, 0), 9);

  TEXTMETRIC tm{};
  ASSERT_TRUE(dc->GetTextMetrics(&tm));
  const CSize one = dc->GetTextExtent("word", 4);
  EXPECT_EQ(one.cy, tm.tmHeight);
  // Word breaks and a lone carriage return both start new lines.
  CRect wrap(0, 0, one.cx + 2, 0);
  // The width holds one "word" and two spare pixels, so the second word has to wrap: two lines.
  EXPECT_EQ(dc->DrawText("word word", -1, wrap, DT_CALCRECT | DT_WORDBREAK), 2 * tm.tmHeight);
  CRect breaks(0, 0, 500, 0);
  // The two returns are not merged: "a", an empty line and "b" make three.
  EXPECT_EQ(dc->DrawText("a\r\rb", -1, breaks, DT_CALCRECT | DT_WORDBREAK), 3 * tm.tmHeight);
}

TEST(Drawing, PlainColoursOnTheDisplayTakeStaticColoursAndPaletteColoursTheRealizedPalette) {
  dmtest::UiDriver ui;
  CProbe window(nullptr, "w");
  ASSERT_TRUE(window.MakePopup(CRect(0, 0, 50, 50)));
  LOGPALETTE lp{};
  lp.palVersion = gfx::kLogPaletteVersion;
  lp.palNumEntries = 256;
  for (int i = 0; i < 256; ++i) lp.palPalEntry[i] = PALETTEENTRY{255, 255, 255, 0};
  lp.palPalEntry[100] = PALETTEENTRY{250, 0, 0, 0};
  CPalette palette;
  ASSERT_TRUE(palette.CreatePalette(&lp));
  // Entry 100 differs from the asked colour by one in red and one in green, while the other 255
  // entries are white and far off.
  EXPECT_EQ(palette.GetNearestPaletteIndex(RGB(249, 1, 0)), 100u);

  CClientDC dc(&window);
  dc.SelectPalette(&palette, FALSE);
  EXPECT_EQ(dc.RealizePalette(), 236u);  // every entry but the twenty static colours
  EXPECT_EQ(dc.RealizePalette(), 0u);
  const gfx::Palette& display = ui.Desktop().Surface().Palette();
  EXPECT_EQ(display[0].red, 0);  // static black stays
  EXPECT_EQ(display[100].red, 250);

  struct Case {
    COLORREF asked;
    COLORREF drawn;
  };
  // Plain RGB goes to the nearest static colour, so 250 becomes 255 and 190 becomes 192.
  // PALETTERGB and PALETTEINDEX reach the realized palette and find the exact 250 in entry 100.
  const Case cases[] = {{RGB(250, 0, 0), RGB(255, 0, 0)},
                        {PALETTERGB(250, 0, 0), RGB(250, 0, 0)},
                        {PALETTEINDEX(100), RGB(250, 0, 0)},
                        {RGB(190, 190, 190), RGB(192, 192, 192)}};
  for (const Case& k : cases) EXPECT_EQ(dc.GetNearestColor(k.asked), k.drawn) << std::hex << k.asked;

  dc.FillSolidRect(0, 0, 10, 10, PALETTERGB(250, 0, 0));
  EXPECT_EQ(ui.CaptureDesktop().At(5, 5), 100);
  dc.DrawIcon(10, 10, LoadIcon(nullptr, IDI_HAND));
  EXPECT_EQ(ui.CaptureDesktop().At(18, 26), 249);  // the stop sign's red
}

TEST(Drawing, DeviceCapsAndFontSizesFollowTheInjectedDisplay) {
  struct Case {
    int perInch;
    int bits;
    int rasterCaps;
    LONG pointFont8Height;
  };
  // The size of 80 is in tenths of a point: 8 points at 96 per inch is 8 * 96 / 72 = 10.67,
  // rounded to 11, and at 120 it is 13.33, rounded to 13. The minus sign marks a character height
  // rather than a cell height.
  const Case cases[] = {{96, 8, RC_PALETTE | RC_BITBLT, -11}, {120, 8, RC_PALETTE | RC_BITBLT, -13}, {96, 16, RC_BITBLT, -11}};
  for (const Case& k : cases) {
    plat::ui::DesktopConfig config;
    config.logPixelsX = config.logPixelsY = k.perInch;
    config.bitsPixel = k.bits;
    config.rasterCaps = k.rasterCaps;
    config.SetSize(640, 480);
    dmtest::UiDriver ui(config);
    CClientDC dc(CWnd::GetDesktopWindow());
    EXPECT_EQ(dc.GetDeviceCaps(LOGPIXELSX), k.perInch);
    EXPECT_EQ(dc.GetDeviceCaps(LOGPIXELSY), k.perInch);
    EXPECT_EQ(dc.GetDeviceCaps(BITSPIXEL) * dc.GetDeviceCaps(PLANES), k.bits);
    EXPECT_EQ(dc.GetDeviceCaps(RASTERCAPS) & RC_PALETTE, k.rasterCaps & RC_PALETTE);
    EXPECT_EQ(GetSystemMetrics(SM_CXSCREEN), 640);
    EXPECT_EQ(GetSystemMetrics(SM_CYSCREEN), 480);
    CFont font;
    ASSERT_TRUE(font.CreatePointFont(80, "MS Sans Serif", &dc));
    LOGFONT lf{};
    font.GetLogFont(&lf);
    EXPECT_EQ(lf.lfHeight, k.pointFont8Height);
  }
}

}  // namespace
