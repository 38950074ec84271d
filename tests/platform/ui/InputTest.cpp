#include <gtest/gtest.h>

#include <algorithm>
#include <functional>
#include <iterator>

#include "platform/ui/InputRouter.h"
#include "platform/ui/NonClient.h"
#include "tests/platform/ui/Probe.h"
#include "tests/support/UiDriver.h"

namespace {

using uitest::CProbe;
using uitest::Log;

bool Has(const Log& log, const std::string& line) { return std::find(log.begin(), log.end(), line) != log.end(); }

// The lines of the log about one kind of message ("move", "key", ...).
Log Only(const Log& log, const std::string& kind) {
  Log out;
  for (const std::string& line : log) {
    if (line.find(":" + kind) != std::string::npos) out.push_back(line);
  }
  return out;
}

// Takes the capture on a left press and lets it go on release.
class CCapturer : public CProbe {
 public:
  using CProbe::CProbe;
  void OnLButtonDown(UINT flags, CPoint p) override {
    CProbe::OnLButtonDown(flags, p);
    SetCapture();
  }
  void OnLButtonUp(UINT flags, CPoint p) override {
    CProbe::OnLButtonUp(flags, p);
    if (GetCapture() == this) ReleaseCapture();
  }
};

class Input : public ::testing::Test {
 protected:
  dmtest::UiDriver ui;
  Log log;
  CProbe frame{&log, "frame"};
  CCapturer child{&log, "child"};

  void SetUp() override {
    ASSERT_TRUE(frame.MakePopup(CRect(100, 100, 300, 300)));
    ASSERT_TRUE(child.MakeChild(&frame, CRect(10, 10, 60, 60)));
    ui.PumpUntilIdle();
    log.clear();
  }
};

TEST_F(Input, MouseGoesToTheWindowUnderThePointerInClientCoordinatesWithKeyFlags) {
  ui.MoveTo(115, 120);
  ui.KeyDown(VK_CONTROL);
  ui.KeyDown(VK_SHIFT);
  ui.MoveTo(116, 120);
  ui.KeyUp(VK_SHIFT);
  ui.KeyUp(VK_CONTROL);
  ui.MoveTo(170, 120);
  ui.PumpUntilIdle();
  EXPECT_EQ(Only(log, "move"), (Log{"child:move 5,10", "child:move 6,10", "frame:move 70,20"}));
  ASSERT_EQ(child.m_moveFlags.size(), 2u);
  EXPECT_EQ(child.m_moveFlags[0], 0u);
  EXPECT_EQ(child.m_moveFlags[1], MK_CONTROL | MK_SHIFT);

  // The middle button is held: its flag comes with the move.
  ui.Press(2);
  ui.MoveTo(171, 120);
  ui.Release(2);
  ui.PumpUntilIdle();
  EXPECT_EQ(frame.m_moveFlags.back(), MK_MBUTTON);
}

TEST_F(Input, CaptureTakesTheMouseOutsideTheWindowUntilReleased) {
  ui.Click(115, 115);  // press takes the capture, release lets it go
  ui.MoveTo(115, 115);
  ui.Press();
  ui.MoveTo(250, 90);  // over the frame, then outside everything
  ui.MoveTo(90, 50);
  ui.Release();
  ui.MoveTo(250, 250);
  ui.PumpUntilIdle();
  EXPECT_TRUE(Has(log, "child:move 140,-20"));
  EXPECT_TRUE(Has(log, "child:move -20,-60"));
  EXPECT_TRUE(Has(log, "child:lup -20,-60"));
  EXPECT_EQ(log.back(), "frame:move 150,150");  // after the release the frame has it again
  EXPECT_EQ(CWnd::GetCapture(), nullptr);
}

// Holds the mouse while shown and hides at a press outside it, as a pop-up list does.
class CPopupHolder : public CProbe {
 public:
  using CProbe::CProbe;
  void OnLButtonDown(UINT flags, CPoint p) override {
    CProbe::OnLButtonDown(flags, p);
    CRect client;
    GetClientRect(client);
    if (client.PtInRect(p)) return;
    ReleaseCapture();
    ShowWindow(SW_HIDE);
  }
};

TEST_F(Input, AfterTheCaptureEndsTheWindowUnderThePointerHearsOfItBeforeTheNextButton) {
  CPopupHolder popup(&log, "popup");
  ASSERT_TRUE(popup.MakePopup(CRect(400, 100, 450, 150)));
  popup.SetCapture();
  ui.MoveTo(115, 115);  // over the child, taken by the pop-up
  ui.PumpUntilIdle();
  log.clear();
  ui.Press();  // ends the pop-up
  ui.Release();
  ui.PumpUntilIdle();
  // The child learns the pointer is over it before the release, with no movement of the pointer:
  // a control that acts on a release over the place it last saw the pointer acts on this click.
  Log child;
  std::copy_if(log.begin(), log.end(), std::back_inserter(child),
               [](const std::string& line) { return line.rfind("child:", 0) == 0; });
  ASSERT_GE(child.size(), 2u) << ::testing::PrintToString(log);
  EXPECT_EQ(child[0], "child:move 5,5");
  EXPECT_EQ(child[1], "child:lup 5,5");
}

TEST_F(Input, LosingTheCaptureToDisablingOrDeactivationCancelsTheMode) {
  struct Case {
    const char* name;
    std::function<void()> take;
  };
  const Case cases[] = {
      {"parent disabled", [this] { frame.EnableWindow(FALSE); }},
      {"application deactivated", [this] { ui.ActivateApp(false); }},
  };
  for (const Case& k : cases) {
    SCOPED_TRACE(k.name);
    frame.EnableWindow(TRUE);
    ui.ActivateApp(true);
    ui.PumpUntilIdle();
    ui.MoveTo(115, 115);
    ui.Press();
    ui.PumpUntilIdle();
    ASSERT_EQ(CWnd::GetCapture(), &child);
    log.clear();
    k.take();
    ui.PumpUntilIdle();
    EXPECT_TRUE(Has(log, "child:cancelmode"));
    EXPECT_TRUE(Has(log, "child:capturechanged"));
    EXPECT_EQ(CWnd::GetCapture(), nullptr);
    ui.Release();
    ui.PumpUntilIdle();
  }
}

TEST_F(Input, KeysGoToTheFocusWindow) {
  CProbe other(&log, "other");
  ASSERT_TRUE(other.MakeChild(&frame, CRect(100, 100, 120, 120)));
  log.clear();
  child.SetFocus();
  ui.PressKey('A');
  ui.Type("a");
  ui.PumpUntilIdle();
  other.SetFocus();
  ui.PressKey(VK_RETURN);
  ui.PumpUntilIdle();
  EXPECT_EQ(log, (Log{"frame:killfocus", "child:setfocus", "child:keydown 65", "child:char a", "child:killfocus",
                      "other:setfocus", "other:keydown 13"}));
  // A disabled window loses the focus and takes no keys.
  other.EnableWindow(FALSE);
  EXPECT_EQ(CWnd::GetFocus(), nullptr);
  EXPECT_EQ(other.SetFocus(), nullptr);
  EXPECT_EQ(CWnd::GetFocus(), nullptr);
}

class CaptionButtons : public ::testing::Test {
 protected:
  dmtest::UiDriver ui;
  Log log;
  CProbe box{&log, "box"};

  void SetUp() override {
    ASSERT_TRUE(box.MakePopup(CRect(100, 100, 300, 250), WS_VISIBLE | WS_CAPTION | WS_SYSMENU | WS_MINIMIZEBOX));
    ui.PumpUntilIdle();
    log.clear();
  }
  CPoint Screen(const CRect& inWindow) {
    CRect window;
    box.GetWindowRect(window);
    return inWindow.CenterPoint() + window.TopLeft();
  }
};

TEST_F(CaptionButtons, CloseActsOnlyWhenReleasedOverTheButton) {
  const CRect close = plat::ui::NonClient::CloseButton(&box);
  ASSERT_FALSE(close.IsRectEmpty());
  const CPoint on = Screen(close);
  const dmtest::Capture before = ui.CaptureWindow(&box);

  ui.MoveTo(on.x, on.y);
  ui.Press();
  ui.PumpUntilIdle();
  EXPECT_EQ(plat::ui::InputRouter::PressedCaptionButton(&box), HTCLOSE);
  EXPECT_NE(ui.CaptureWindow(&box).IndexHash(), before.IndexHash());  // drawn pushed
  ui.MoveTo(on.x - 60, on.y + 60);
  ui.PumpUntilIdle();
  EXPECT_EQ(plat::ui::InputRouter::PressedCaptionButton(&box), 0);  // released look off the button
  ui.Release();
  ui.PumpUntilIdle();
  EXPECT_EQ(ui.CaptureWindow(&box).IndexHash(), before.IndexHash());
  EXPECT_TRUE(Only(log, "sys").empty());
  EXPECT_TRUE(IsWindow(&box));
  // The press given up, the box under the pointer hears where it is.
  CPoint off(on.x - 60, on.y + 60);
  box.ScreenToClient(&off);
  const std::string heard = "box:move " + std::to_string(off.x) + "," + std::to_string(off.y);
  EXPECT_EQ(Only(log, "move"), Log{heard});
  std::erase(log, heard);

  ui.MoveTo(on.x, on.y);
  ui.Press();
  ui.MoveTo(on.x + 1, on.y);
  ui.Release();
  ui.PumpUntilIdle();
  EXPECT_EQ(Only(log, "capturechanged").size(), 2u);  // the layer held the mouse while each press lasted
  std::erase(log, "box:capturechanged");
  EXPECT_EQ(log, (Log{"box:syscommand " + std::to_string(SC_CLOSE), "box:close", "box:destroy", "box:ncdestroy"}));
  EXPECT_FALSE(IsWindow(&box));
}

TEST_F(CaptionButtons, MinimizeSendsScMinimizeAndDraggingTheCaptionMovesTheWindow) {
  const CPoint min = Screen(plat::ui::NonClient::MinimizeButton(&box));
  ui.Click(min.x, min.y);
  ui.PumpUntilIdle();
  EXPECT_TRUE(box.IsIconic());
  EXPECT_EQ(Only(log, "sys"), (Log{"box:syscommand " + std::to_string(SC_MINIMIZE)}));
  box.ShowWindow(SW_RESTORE);

  CRect before;
  box.GetWindowRect(before);
  const CPoint grab = before.TopLeft() + CPoint(40, 8);  // on the caption bar
  ui.Drag(grab, grab + CPoint(30, -20));
  ui.PumpUntilIdle();
  CRect after;
  box.GetWindowRect(after);
  EXPECT_EQ(after.TopLeft(), before.TopLeft() + CPoint(30, -20));
  EXPECT_EQ(after.Size(), before.Size());
}

TEST_F(CaptionButtons, ClickingABackWindowActivatesItAndBringsItToTheTop) {
  CProbe back(&log, "back");
  ASSERT_TRUE(back.MakePopup(CRect(0, 0, 150, 150)));
  back.SetWindowPos(&CWnd::wndBottom, 0, 0, 0, 0, SWP_NOMOVE | SWP_NOSIZE | SWP_NOACTIVATE);
  box.SetActiveWindow();
  ui.PumpUntilIdle();
  EXPECT_EQ(CWnd::WindowFromPoint(CPoint(120, 120)), &box);
  ui.Click(120, 120);  // back shows only below x, y = 100
  ui.Click(20, 20);
  ui.PumpUntilIdle();
  EXPECT_EQ(CWnd::GetActiveWindow(), &back);
  EXPECT_EQ(CWnd::WindowFromPoint(CPoint(120, 120)), &back);
}

}  // namespace
