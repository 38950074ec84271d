/*
 * Tests single widgets on the host window: the picture window, the popup label, the gauge and the
 * fading text. Most checks read palette indices back from the desktop or compare a capture with a
 * golden hash, so they cover what is really drawn. Small subclasses and a special clock record
 * what a picture cannot show, namely which areas were repainted, how often a gauge painted and
 * which colours a fade went through.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "platform/ui/CDC.h"
#include "widgets/CFadingTextWnd.h"
#include "widgets/CGauge.h"
#include "widgets/CImage.h"
#include "widgets/CPictureWnd.h"
#include "widgets/CPopupLabelWnd.h"
#include "tests/screen/ScreenFixture.h"

namespace {

using screentest::IndexOf;
using screentest::ScreenTest;

using Widgets = ScreenTest;

TEST_F(Widgets, APictureWindowShowsItsBackgroundThenThePictureCentred) {
  CPictureWnd window;
  window.SetBackgroundColour(PALETTEINDEX(40));
  ASSERT_TRUE(window.Create(&host));
  window.MoveWindow(10, 10, 20, 16);
  ui.PumpUntilIdle();
  EXPECT_EQ(40, PixelAt(&window, 0, 0)) << "painted before any picture was given";
  EXPECT_EQ(40, PixelAt(&window, 10, 8));

  // A 6 by 4 picture in a 20 by 16 window starts at ((20 - 6) / 2, (16 - 4) / 2) = (7, 6). So (9,
  // 7) lies inside it, (7, 6) is its transparent corner and (6, 7) is just left of it.
  window.DrawImageInWindow(SolidPicture("dot", 6, 4, 60, 10), TRUE);
  EXPECT_EQ(60, PixelAt(&window, 9, 7));
  EXPECT_EQ(40, PixelAt(&window, 7, 6)) << "the picture's transparent colour is left undrawn";
  EXPECT_EQ(40, PixelAt(&window, 6, 7));

  window.MoveWindow(10, 10, 24, 20);
  ui.PumpUntilIdle();
  // In the 24 by 20 window the picture starts at (9, 8), so this point is inside it and not at a
  // corner.
  EXPECT_EQ(60, PixelAt(&window, 11, 9)) << "drawn again, centred, into the new off-screen picture";
}

// A parent that notes what it was asked to paint again.
class CRepaintedHost : public CWnd {
 public:
  void OnPaint() override {
    // Constructing the paint context also validates the update region; without it the window would
    // be asked to paint again and again.
    CPaintDC dc(this);
    m_repainted.push_back(dc.m_ps.rcPaint);
  }
  BOOL OnEraseBkgnd(CDC*) override { return TRUE; }
  std::vector<CRect> m_repainted;
};

TEST_F(Widgets, APopupLabelWrapsItsTextToTheWidthAsked) {
  CFont font;
  ASSERT_TRUE(font.CreatePointFont(80, "MS Sans Serif"));
  CPopupLabelWnd label;
  // Created empty at (30, 30): the text and the font have to be set before SizeToText can work out
  // the size.
  ASSERT_TRUE(label.CreateEx(0, nullptr, "", WS_CHILD, CRect(30, 30, 30, 30), &host, 0));
  label.SetWindowText("Grassland: farmers grow plenty of food here, and people settle it cheaply.");
  label.SetFont(&font);
  label.SetTextColour(RGB(255, 255, 0));
  label.SizeToText(120);
  label.ShowWindow(SW_SHOWNA);
  CRect client;
  label.GetClientRect(client);
  EXPECT_LE(client.Width(), 120);
  EXPECT_GE(client.Height(), 3 * static_cast<HFONT>(font.m_hObject)->font->Metrics().height) << "several lines";
  CRect place;
  label.GetWindowRect(place);
  EXPECT_EQ(CPoint(30, 30), place.TopLeft()) << "sized where it stands";
  EXPECT_TRUE(dmtest::MatchesGolden(CaptureClient(&label), 0xba45d553506d3cd8ull, "popup_label"));
}

TEST_F(Widgets, ATransientLabelGoesOnReleaseOrCancelAndItsParentPaintsWhereItWas) {
  CFont font;
  ASSERT_TRUE(font.CreatePointFont(80, "MS Sans Serif"));
  CRepaintedHost parent;
  ASSERT_TRUE(parent.CreateEx(0, nullptr, "parent", WS_POPUP | WS_VISIBLE, CRect(100, 100, 300, 200), nullptr, 0));
  for (const bool byRelease : {true, false}) {
    SCOPED_TRACE(byRelease ? "release" : "cancel");
    // Must be on the heap, as the label deletes itself when it goes. After that the pointer is
    // dangling, so the checks below look for the window by its text.
    auto* tip = new CPopupLabelWnd;  // deletes itself
    ASSERT_TRUE(tip->CreateEx(0, nullptr, "A tip", WS_CHILD | WS_VISIBLE, CRect(10, 20, 60, 35), &parent, 0));
    tip->SetFont(&font);
    tip->BeginTransient();
    EXPECT_EQ(tip, CWnd::GetCapture());
    ui.PumpUntilIdle();
    // Forgets the paints of showing the label, so that only those caused by its going are
    // compared.
    parent.m_repainted.clear();
    if (byRelease) {
      // Below the label, which covers (110, 120) to (160, 135) on the screen; the capture still
      // brings it the release.
      ui.MoveTo(150, 150);
      ui.Release();
    } else {
      ui.ActivateApp(false);
      // Makes the application active again so that the next test step starts from the usual state.
      ui.ActivateApp(true);
    }
    ui.PumpUntilIdle();
    EXPECT_EQ(nullptr, CWnd::GetCapture());
    EXPECT_EQ(nullptr, ui.FindByText("A tip"));
    EXPECT_EQ(std::vector<CRect>{CRect(10, 20, 60, 35)}, parent.m_repainted);
  }
  EXPECT_NE(nullptr, plat::ui::Share(font.m_hObject)) << "the shared font is not deleted with the label";
}

// Counts its paints.
class CCountingGauge : public CGauge {
 public:
  void OnPaint() override {
    ++m_paints;
    CGauge::OnPaint();
  }
  int m_paints = 0;
};

TEST_F(Widgets, AGaugeTakesTheColourOfTheFirstBandItsValueFallsIn) {
  CCountingGauge gauge;
  ASSERT_TRUE(gauge.Create(&host, 10, 100, 110, 110));  // 98 pixels inside
  const int bounds[] = {25, 50, 100};
  const COLORREF colours[] = {PALETTERGB(255, 0, 0), PALETTERGB(255, 128, 0), PALETTERGB(0, 128, 0)};
  gauge.SetSegments(bounds, colours, 3);
  const struct {
    int value;
    COLORREF colour;
    // The last filled column: the frame takes column 0, and the fill is 98 * value / 100 rounded
    // down. 20 gives 19, while 50 and 51 both give 49 and differ only in colour, because a band
    // includes its upper bound.
    int width;
  } cases[] = {{20, colours[0], 19}, {50, colours[1], 49}, {51, colours[2], 49}, {100, colours[2], 98}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.value);
    gauge.SetValue(c.value);
    EXPECT_EQ(IndexOf(c.colour), PixelAt(&gauge, 1, 5));
    EXPECT_EQ(IndexOf(c.colour), PixelAt(&gauge, c.width, 8));
    // At 100 the next column is already the frame, so there is no empty part to look at.
    if (c.width < 98) {
      EXPECT_EQ(IndexOf(RGB(0, 0, 0)), PixelAt(&gauge, c.width + 1, 5));
    }
  }
  gauge.SetValue(0);
  const int frame = PixelAt(&gauge, 0, 5);
  EXPECT_EQ(frame, PixelAt(&gauge, 50, 0));
  EXPECT_EQ(frame, PixelAt(&gauge, 99, 9));
  EXPECT_NE(frame, PixelAt(&gauge, 1, 5));
  EXPECT_EQ(IndexOf(RGB(0, 0, 0)), PixelAt(&gauge, 1, 5)) << "only the frame at 0";

  gauge.SetValue(150);
  EXPECT_EQ(100, gauge.GetValue());
  const int paints = gauge.m_paints;
  gauge.SetValue(100);
  // 120 is limited to 100, which is the value already shown.
  gauge.SetValue(120);
  EXPECT_EQ(paints, gauge.m_paints) << "the same value is not painted again";

  // Five bands at most: a value above the fifth band's bound has no colour.
  const int many[] = {10, 20, 30, 40, 50, 60, 70};
  const COLORREF hues[] = {PALETTEINDEX(20), PALETTEINDEX(21), PALETTEINDEX(22), PALETTEINDEX(23),
                           PALETTEINDEX(24), PALETTEINDEX(25), PALETTEINDEX(26)};
  gauge.SetSegments(many, hues, 7);
  // 65 would fall in the seventh band, up to 70, but the last band kept ends at 50, so nothing is
  // filled.
  gauge.SetValue(65);
  EXPECT_EQ(IndexOf(RGB(0, 0, 0)), PixelAt(&gauge, 1, 5));

  CGauge narrow;
  ASSERT_TRUE(narrow.Create(&host, 10, 120, 15, 130));
  narrow.SetSegments(bounds, colours, 3);
  // Three pixels inside at 1 percent round down to none, yet a value above 0 must stay visible.
  narrow.SetValue(1);
  EXPECT_EQ(IndexOf(colours[0]), PixelAt(&narrow, 1, 5)) << "at least one pixel";
}

// Notes the text colour at every sleep of the fade.
class FadeClock : public plat::Clock {
 public:
  explicit FadeClock(const CFadingTextWnd& window) : m_window(window) {}
  plat::Tick Now() override { return 0; }
  // Returns at once, so a fade takes no real time; the colour is read here because each step is on
  // show while the fade sleeps.
  void Sleep(std::uint32_t ms) override {
    m_steps.push_back(m_window.GetCurrentColour());
    m_sleeps.push_back(ms);
  }
  bool WaitFor(std::condition_variable&, std::unique_lock<std::mutex>&, std::uint32_t,
               const std::function<bool()>& ready) override {
    return ready();
  }
  const CFadingTextWnd& m_window;
  std::vector<COLORREF> m_steps;
  std::vector<std::uint32_t> m_sleeps;
};

TEST_F(Widgets, AFadingTextFadesOutAndInAgainInFiveStepsAtEveryChange) {
  CFont font;
  ASSERT_TRUE(font.CreatePointFont(100, "Times New Roman"));
  CFadingTextWnd story;
  // Declared after the window it refers to and before the scope that installs it, so that they are
  // taken down in the reverse order.
  FadeClock steps(story);
  dmtest::ClockScope fadeTime(steps);
  story.AttachPalette(palette);
  story.AttachFont(font);
  story.SetTargetColour(PALETTERGB(200, 150, 100));
  ASSERT_TRUE(story.Create(&host, true));
  story.MoveWindow(10, 10, 200, 60);
  ui.PumpUntilIdle();

  story.SetWindowText("Long ago the river people crossed the hills.");
  EXPECT_EQ("Long ago the river people crossed the hills.", story.GetText());
  // Each step is a fifth of the target, (40, 30, 20): five steps down to black, then five back up
  // to the full colour.
  const std::vector<COLORREF> fade = {PALETTERGB(160, 120, 80), PALETTERGB(120, 90, 60), PALETTERGB(80, 60, 40),
                                      PALETTERGB(40, 30, 20),   PALETTERGB(0, 0, 0),     PALETTERGB(40, 30, 20),
                                      PALETTERGB(80, 60, 40),   PALETTERGB(120, 90, 60), PALETTERGB(160, 120, 80),
                                      PALETTERGB(200, 150, 100)};
  // Compared without pumping, as SetWindowText returns only when the whole fade is over.
  EXPECT_EQ(fade, steps.m_steps);
  EXPECT_EQ(std::vector<std::uint32_t>(10, 55), steps.m_sleeps);
  EXPECT_TRUE(dmtest::MatchesGolden(CaptureClient(&story), 0x039c72ee9c5ad09dull, "fading_text"));

  story.SetWindowText("Long ago the river people crossed the hills.");
  EXPECT_EQ(20u, steps.m_steps.size()) << "the same text fades out and in as well";

  story.DestroyWindow();
  EXPECT_NE(nullptr, plat::ui::Share(font.m_hObject)) << "shared handles are let go, not deleted";
  EXPECT_NE(nullptr, plat::ui::Share(palette.m_hObject));
}

}  // namespace
