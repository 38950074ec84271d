/*
 * Checks how the main frame handles its buttons, its shut-down, its place on the display and the
 * game palette. The MainFrame tests run a whole game screen and move a real pointer over it,
 * turning client points into desktop points with OnFrame. The MainFrameDisplay tests make a bare
 * frame under a desktop configured for each case. A button acts on the release and not on the
 * press, so the two are sent separately.
 */
#include <gtest/gtest.h>

#include <vector>

#include "assets/generator/Resources.h"
#include "platform/ui/CView.h"
#include "screen/CMainFrame.h"
#include "widgets/GamePalette.h"
#include "tests/screen/fixture/GameScreenFixture.h"

namespace {

using screentest::GameScreenFixture;

// Desktop points of the frame's client area.
CPoint OnFrame(CMainFrame* frame, CPoint client) {
  frame->ClientToScreen(&client);
  return client;
}

// WM_NCHITTEST carries desktop coordinates, so a client point has to go through OnFrame first.
LRESULT HitTest(CMainFrame* frame, CPoint screen) {
  return frame->SendMessage(WM_NCHITTEST, 0, MAKELPARAM(screen.x, screen.y));
}

class MainFrame : public ::testing::Test {
 protected:
  // The pointer moves before the button goes down, and Release moves it again, so a test can press
  // in one place and let go in another.
  void Press(CPoint at) {
    f.ui.MoveTo(at.x, at.y);
    f.ui.Press();
    f.Pump();
  }
  void Release(CPoint at) {
    f.ui.MoveTo(at.x, at.y);
    f.ui.Release();
    f.Pump();
  }

  GameScreenFixture f;
};

TEST_F(MainFrame, TheCloseButtonClosesOnlyWhenReleasedOverItAndShutsDownOnce) {
  CMainFrame* frame = f.Frame();
  const CPoint close = OnFrame(frame, frame->GetCloseRect().CenterPoint());
  EXPECT_EQ(HitTest(frame, close), HTCLOSE);
  EXPECT_EQ(HitTest(frame, OnFrame(frame, frame->GetMinimizeRect().CenterPoint())), HTMINBUTTON);
  EXPECT_EQ(HitTest(frame, OnFrame(frame, frame->GetCaptionRect().TopLeft() + CPoint(30, 5))), HTCAPTION);
  EXPECT_EQ(HitTest(frame, OnFrame(frame, CPoint(5, 5))), HTCLIENT);

  Press(close);
  EXPECT_EQ(frame->GetPressedButton(), HTCLOSE);
  // Letting go away from the button cancels the press: nothing is shut down and the frame remains
  // the main window.
  Release(OnFrame(frame, CPoint(300, 200)));
  EXPECT_EQ(frame->GetPressedButton(), CMainFrame::kNoButton);
  EXPECT_EQ(f.app.m_shutdowns, 0);
  ASSERT_EQ(f.app.m_pMainWnd, frame);

  Press(close);
  Release(close);
  // The frame pointer is not used from here on, since the frame deletes itself with its window.
  EXPECT_EQ(f.app.m_shutdowns, 1);
  EXPECT_EQ(f.app.m_pMainWnd, nullptr);
}

TEST_F(MainFrame, ACloseArrivingDuringTheShutDownChangesNothing) {
  CMainFrame* frame = f.Frame();
  bool aliveAfterSecond = false;
  // The hook runs inside the shut-down and sends its message directly, so the second WM_CLOSE is
  // handled nested in the first. It must neither destroy the window nor start another shut-down.
  f.app.m_duringShutdown = [&] {
    frame->SendMessage(WM_CLOSE);
    aliveAfterSecond = IsWindow(frame) != FALSE;
  };
  frame->PostMessage(WM_CLOSE);
  f.Pump();
  EXPECT_TRUE(aliveAfterSecond);
  EXPECT_EQ(f.app.m_shutdowns, 1);
  EXPECT_EQ(f.app.m_pMainWnd, nullptr);
}

TEST_F(MainFrame, TheMinimizeButtonMinimizesAndARestoreKeepsTheViewWhereTheScreenPutIt) {
  CMainFrame* frame = f.Frame();
  const CPoint minimize = OnFrame(frame, frame->GetMinimizeRect().CenterPoint());
  Press(minimize);
  Release(minimize);
  EXPECT_TRUE(frame->IsIconic());

  // As while a notice shortens the view.
  const CRect full = f.Screen().GetViewRect();
  // Shortened by 120 pixels while the frame is minimized; a restore that laid the view out afresh
  // would bring back the full height.
  f.View()->PlaceView(full.left, full.top, full.Width(), full.Height() - 120);
  frame->ShowWindow(SW_RESTORE);
  f.Pump();
  EXPECT_FALSE(frame->IsIconic());
  CRect view;
  f.View()->GetWindowRect(view);
  frame->ScreenToClient(view);
  EXPECT_EQ(view, CRect(full.left, full.top, full.right, full.bottom - 120));
}

TEST(MainFrameDisplay, SizeAndPlaceFollowTheDisplaysPixelsPerInchAndScreen) {
  // At 96 pixels per inch the frame is 640 by 480 and centred: (800 - 640) / 2 is 80 and (600 -
  // 480) / 2 is 60. At 120 it fills the screen, and at 640 by 480 it also asks for a higher
  // resolution.
  const struct {
    int perInch, width, height;
    CRect expected;
    size_t boxes;
  } cases[] = {
      {96, 800, 600, CRect(80, 60, 720, 540), 0},
      {120, 800, 600, CRect(0, 0, 800, 600), 0},
      {120, 640, 480, CRect(0, 0, 640, 480), 1},
  };
  for (const auto& c : cases) {
    plat::ui::DesktopConfig config;
    config.SetSize(c.width, c.height);
    config.logPixelsX = config.logPixelsY = c.perInch;
    dmtest::UiDriver ui(config);
    // The answer has to be ready before PreCreateWindow, which may show a modal box that nobody
    // here would click.
    ui.AnswerMessageBoxes(IDOK);
    CMainFrame frame;
    CREATESTRUCT cs{};
    cs.style = WS_OVERLAPPEDWINDOW;
    ASSERT_TRUE(frame.PreCreateWindow(cs));
    EXPECT_EQ(CRect(cs.x, cs.y, cs.x + cs.cx, cs.y + cs.cy), c.expected) << c.perInch << " " << c.width;
    // None of the WS_OVERLAPPEDWINDOW bits passed in survive, so the system adds no caption or
    // border of its own.
    EXPECT_EQ(static_cast<DWORD>(cs.style), static_cast<DWORD>(WS_CLIPCHILDREN));
    const auto boxes = ui.MessageBoxes();
    ASSERT_EQ(boxes.size(), c.boxes);
    if (c.boxes) {
      EXPECT_EQ(boxes[0].text.Left(31), "Please increase your screen res");
    }
  }
}

TEST(MainFrameDisplay, ThePaletteIsMadeForPaletteAndManyColourDisplaysOnly) {
  dmres::RegisterWithWindowLayer();
  // A display of 16 colours gets no palette. One with 16 bits a pixel, which reports -1 colours,
  // gets it, and so does an 8-bit palette display.
  const struct {
    int rasterCaps, bitsPixel, colours;
    bool made;
  } cases[] = {
      {RC_BITBLT, 4, 16, false},
      {RC_BITBLT, 16, -1, true},
      {RC_PALETTE | RC_BITBLT, 8, 20, true},
  };
  for (const auto& c : cases) {
    plat::ui::DesktopConfig config;
    config.rasterCaps = c.rasterCaps;
    config.bitsPixel = c.bitsPixel;
    config.numColors = c.colours;
    dmtest::UiDriver ui(config);
    auto* frame = new CMainFrame;  // deletes itself with its window
    ASSERT_TRUE(frame->Create(nullptr, "Driftmantle"));
    EXPECT_EQ(frame->HasGamePalette(), c.made) << c.bitsPixel << " bits";
    EXPECT_EQ(GetGamePalette() != nullptr, c.made);
    // Destroying the window clears the global palette too, so the next case starts from null.
    frame->DestroyWindow();
    EXPECT_EQ(GetGamePalette(), nullptr);
  }
}

}  // namespace
