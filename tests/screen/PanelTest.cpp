/*
 * Checks the geometry, frame, erasing and control colours of a game panel, and the states of an
 * image button, largely by reading single pixels. The generated pictures have one palette index
 * each, so a pixel tells which picture was drawn there. A window gets its settings, then Create,
 * then a place and size, and messages are pumped before its painting is read. The host's corner
 * lies at screen (0, 0), so the screen rectangles in the checks equal the positions passed in.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "panels/CPanelEventSink.h"
#include "platform/ui/CDC.h"
#include "platform/ui/CStatic.h"
#include "screen/CGamePanelWnd.h"
#include "widgets/CImage.h"
#include "widgets/CImageButton.h"
#include "tests/screen/ScreenFixture.h"

namespace {

using screentest::IndexOf;
using screentest::ScreenTest;

class RecordingSink : public CPanelEventSink {
 public:
  bool OnPanelEvent(CWnd*, const PanelEvent*, int) override { return true; }
  void OnPaneChanged(CWnd* pane) override {
    // Stores the rectangle and not the window, so each entry keeps the place the pane had at the
    // moment of the call.
    CRect r;
    pane->GetWindowRect(r);
    m_changes.push_back(r);
  }
  std::vector<CRect> m_changes;
};

class GamePanel : public ScreenTest {
 protected:
  // Eight one-colour frame pictures: borders 20..23, corners 30..33.
  void UseFramePictures(CGamePanelWnd& panel) {
    for (int i = 0; i < 4; ++i) m_frames[i] = SolidPicture("side" + std::to_string(i), 5, 5, 20 + i);
    // The corner colours follow from the index: picture 4 gets 26 + 4 = 30 and picture 7 gets 33.
    for (int i = 4; i < 8; ++i) m_frames[i] = SolidPicture("corner" + std::to_string(i), 5, 5, 26 + i);
    panel.SetSkin(nullptr, m_frames);
  }
  // As a fixture member the array outlives the panel, which is a local of the test.
  CImage* m_frames[FRAME_PICTURE_COUNT] = {};
};

TEST_F(GamePanel, TellsItsOwnerOfEveryMoveAndSize) {
  RecordingSink sink;
  CGamePanelWnd panel;
  panel.Init(&sink, true);
  ASSERT_TRUE(panel.Create(&host, false));
  panel.MovePane(10, 20, 100, 60);
  panel.SetPaneSize(80, 50);
  // MovePane changes place and size together but reports once, so the two calls give two entries.
  ASSERT_EQ(2u, sink.m_changes.size());
  EXPECT_EQ(CRect(10, 20, 110, 80), sink.m_changes[0]);
  EXPECT_EQ(CRect(10, 20, 90, 70), sink.m_changes[1]) << "a new size keeps the place";

  SIZE inner, border;
  panel.GetInnerSize(&inner);
  panel.GetBorderSize(&border);
  // The frame takes 5 pixels on each side: 80 - 2 * 5 = 70 and 50 - 2 * 5 = 40. No frame pictures
  // were set, so the border does not depend on having them.
  EXPECT_EQ(70, inner.cx);
  EXPECT_EQ(40, inner.cy);
  EXPECT_EQ(5, border.cx);
  CGamePanelWnd plain;
  plain.Init(nullptr, false);
  ASSERT_TRUE(plain.Create(&host, false));
  plain.MovePane(0, 0, 30, 20);
  plain.GetInnerSize(&inner);
  plain.GetBorderSize(&border);
  EXPECT_EQ(30, inner.cx);
  EXPECT_EQ(0, border.cx);
}

TEST_F(GamePanel, SidesLeftOutOfTheFrameFallOutsideTheWindow) {
  CGamePanelWnd panel;
  panel.Init(nullptr, true);
  UseFramePictures(panel);
  panel.SetFrameSides(CGamePanelWnd::SIDE_LEFT | CGamePanelWnd::SIDE_BOTTOM);  // 9
  ASSERT_TRUE(panel.Create(&host, false));
  panel.MovePane(10, 10, 40, 30);
  ui.PumpUntilIdle();
  // The pictures are 5 x 5, so each point lies on the outermost row or column of the 40 x 30
  // window, where a side would show if it were there.
  EXPECT_EQ(20, PixelAt(&panel, 0, 10)) << "left";
  EXPECT_EQ(23, PixelAt(&panel, 20, 29)) << "bottom";
  EXPECT_EQ(IndexOf(RGB(0, 0, 0)), PixelAt(&panel, 20, 0)) << "no top";
  EXPECT_EQ(IndexOf(RGB(0, 0, 0)), PixelAt(&panel, 39, 10)) << "no right";
  EXPECT_EQ(33, PixelAt(&panel, 0, 29)) << "the left-bottom corner";
  EXPECT_EQ(20, PixelAt(&panel, 0, 0)) << "the left-top corner lies above the window";
}

TEST_F(GamePanel, AnUnframedPanelWithoutBackgroundIsErasedBlackAndItsStaticsTakeItsColours) {
  CGamePanelWnd panel;
  panel.Init(nullptr, false);
  ASSERT_TRUE(panel.Create(&host, false));
  panel.MovePane(0, 0, 30, 20);
  ui.PumpUntilIdle();
  CDC* dc = panel.GetDC();
  // Another colour is painted first, so that the black read below comes from the erase message and
  // not from earlier painting.
  dc->FillSolidRect(CRect(0, 0, 30, 20), PALETTEINDEX(40));
  EXPECT_TRUE(panel.SendMessage(WM_ERASEBKGND, reinterpret_cast<WPARAM>(dc->m_hDC)));
  EXPECT_EQ(IndexOf(RGB(0, 0, 0)), PixelAt(&panel, 15, 10));

  CStatic label;
  ASSERT_TRUE(label.Create("x", WS_CHILD | WS_VISIBLE, CRect(0, 0, 10, 10), &panel));
  CFont font;
  font.CreatePointFont(80, "MS Sans Serif");
  panel.SetPanelFont(&font);
  // The answer has two parts: the returned brush, and the text colour and background mode set in
  // the DC, which are therefore read afterwards. The last argument is the address of the control
  // object, where Windows itself would pass a window handle.
  const HBRUSH brush = reinterpret_cast<HBRUSH>(
      panel.SendMessage(WM_CTLCOLORSTATIC, reinterpret_cast<WPARAM>(dc->m_hDC), reinterpret_cast<LPARAM>(&label)));
  EXPECT_EQ(GetStockObject(BLACK_BRUSH), brush);
  EXPECT_EQ(PALETTERGB(255, 255, 0), dc->GetTextColor());
  EXPECT_EQ(TRANSPARENT, dc->GetBkMode());
  // The same label is sent with the button message, so the different answer comes from the message
  // and not from the control.
  EXPECT_NE(GetStockObject(BLACK_BRUSH),
            reinterpret_cast<HBRUSH>(panel.SendMessage(WM_CTLCOLORBTN, reinterpret_cast<WPARAM>(dc->m_hDC),
                                                       reinterpret_cast<LPARAM>(&label))))
      << "other controls keep their own colours";
  panel.ReleaseDC(dc);
}

class ClickCounter : public CButtonClickSink {
 public:
  explicit ClickCounter(const CImageButton& button) : m_button(button) {}
  // The state is read inside the call. Read after the release it would be normal again, and the
  // test could not tell that the click is reported while the button is down.
  void OnButtonClicked(CImageButton*) override { m_states.push_back(m_button.GetState()); }
  const CImageButton& m_button;
  std::vector<int> m_states;  // the button's state at each click
};

TEST_F(GamePanel, ImageButtonHighlightsPressesAtOnceAndShowsNormalWhenReleasedOrLeft) {
  // The order is normal, pressed, lit. Colour 10 fills only the corner pixels, so the middle at
  // (3, 3) shows 50, 51 or 52.
  CImage* pictures[3] = {SolidPicture("normal", 7, 7, 50, 10), SolidPicture("pressed", 7, 7, 51, 10),
                         SolidPicture("lit", 7, 7, 52, 10)};
  CImageButton button;
  ClickCounter clicks(button);
  button.SetPictures(pictures);
  button.SetClickSink(&clicks);
  ASSERT_TRUE(button.Create(&host));
  button.MoveWindow(100, 100, 7, 7);
  ui.PumpUntilIdle();
  EXPECT_EQ(50, PixelAt(&button, 3, 3));

  MoveTo(&button, CPoint(3, 3));
  EXPECT_EQ(52, PixelAt(&button, 3, 3));
  EXPECT_EQ(&button, CWnd::GetCapture());
  ui.Press();
  ui.PumpUntilIdle();
  EXPECT_EQ(51, PixelAt(&button, 3, 3));
  EXPECT_EQ(std::vector<int>{CImageButton::STATE_PRESSED}, clicks.m_states) << "reported on the way down";
  ui.Release();
  ui.PumpUntilIdle();
  EXPECT_EQ(50, PixelAt(&button, 3, 3)) << "normal again though the pointer is still over it";
  EXPECT_EQ(&button, CWnd::GetCapture());

  // The button is 7 wide, so x = 20 is outside it. The capture kept after the release is what lets
  // the button hear of this move and let go.
  MoveTo(&button, CPoint(20, 3));
  EXPECT_EQ(nullptr, CWnd::GetCapture());
  EXPECT_EQ(CImageButton::STATE_NORMAL, button.GetState());
  // A second visit without a press: the lit picture must go away again and the number of clicks
  // must stay at one.
  MoveTo(&button, CPoint(3, 3));
  MoveTo(&button, CPoint(-5, 3));
  EXPECT_EQ(50, PixelAt(&button, 3, 3)) << "left without a click";
  EXPECT_EQ(1u, clicks.m_states.size());
}

}  // namespace
