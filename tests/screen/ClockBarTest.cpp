/*
 * Exercises a bar with two text lines and a button that suspends and resumes the nation's
 * simulation. SetClock brings in the texts and whether the clock is paused, and the line colours,
 * the button picture and the nation's paused state follow from it. A click changes the nation's
 * suspend count at once, but the opposite click has no effect until SetClock has reported the new
 * state. Suspensions are counted, so the bar has to remember whether one of them is its own.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "model/CNation.h"
#include "screen/CClockBarWnd.h"
#include "widgets/FramePictures.h"
#include "tests/screen/ScreenFixture.h"

namespace {

using screentest::IndexOf;
using screentest::ScreenTest;

using screentest::StatusServices;

class ClockBar : public ScreenTest {
 protected:
  ClockBar() {
    // The picture strip and the nation are set first, then the bar gets its window and size, and
    // bar.Create() comes last. After that the lines and the button can be measured.
    bar.SetPauseStrip(status.LoadRequiredImage("Clock", true));
    bar.SetNation(&nation);
    EXPECT_TRUE(bar.CCanvasWnd::Create(&host, false));
    bar.MovePane(10, 10, 100, 40);
    bar.Create();
    ui.PumpUntilIdle();
  }
  std::string Text(CStatic& line) {
    CString text;
    line.GetWindowText(text);
    return std::string(text);
  }
  // How many pixels of the line show the colour.
  int Count(CStatic& line, COLORREF colour) {
    // The capture holds palette indices and not colours, so the wanted colour is translated before
    // the comparison.
    const dmtest::Capture picture = CaptureClient(&line);
    int n = 0;
    for (std::uint8_t index : picture.indices) n += index == IndexOf(colour);
    return n;
  }
  void ClickButton() {
    // Press and Release act wherever the pointer is, so it has to be moved onto the button first.
    MoveTo(&bar.GetButton(), CPoint(10, 10));
    ui.Press();
    ui.Release();
    ui.PumpUntilIdle();
  }

  StatusServices status{cache};
  CNation nation;
  CClockBarWnd bar{&status, nullptr};
};

TEST_F(ClockBar, LinesAndButtonSitInsideTheFrame) {
  CRect button, upper, lower;
  bar.GetButton().GetWindowRect(button);
  bar.GetUpperLine().GetWindowRect(upper);
  bar.GetLowerLine().GetWindowRect(lower);
  bar.ScreenToClient(button);
  bar.ScreenToClient(upper);
  bar.ScreenToClient(lower);
  // In a bar 100 wide and 40 high the button takes the last 21 columns. The lines, each 15 high,
  // fill rows 5 to 35 and end 5 columns before the button.
  EXPECT_EQ(CRect(79, 5, 100, 26), button);
  EXPECT_EQ(CRect(5, 5, 74, 20), upper);
  EXPECT_EQ(CRect(5, 20, 74, 35), lower);
  EXPECT_EQ("World time: ", Text(bar.GetUpperLine()));
  EXPECT_EQ("Age: ", Text(bar.GetLowerLine()));
  EXPECT_EQ(CClockBarWnd::BUTTON_NONE, bar.GetButtonState()) << "no button before the first clock";
}

TEST_F(ClockBar, TheButtonSuspendsAndResumesOnceAndTheColoursFollowTheClock) {
  // The first argument goes to the lower line and the second to the upper one; the third is 0 for
  // a running clock and 1 for a paused one.
  bar.SetClock("Age: 2", "Year: 1043", 0);
  ui.PumpUntilIdle();
  EXPECT_EQ("Year: 1043", Text(bar.GetUpperLine()));
  EXPECT_EQ("Age: 2", Text(bar.GetLowerLine()));
  EXPECT_GT(Count(bar.GetUpperLine(), RGB(0, 255, 0)), 10) << "green while running";
  EXPECT_EQ(0, Count(bar.GetLowerLine(), RGB(255, 0, 0)));
  EXPECT_EQ(CClockBarWnd::BUTTON_PAUSE, bar.GetButtonState());

  // The suspend count through this test is 1 after the first click, still 1 after the second, 0
  // once the clock has reported the pause, and still 0 after a click that comes before it reports
  // running.
  ClickButton();
  EXPECT_EQ(1, nation.GetSuspendCount());
  EXPECT_EQ(CClockBarWnd::BUTTON_RESUME, bar.GetButtonState()) << "shows the resume picture";
  EXPECT_GT(Count(bar.GetUpperLine(), RGB(0, 255, 0)), 10) << "still green: the clock has not reported yet";
  ClickButton();
  EXPECT_EQ(1, nation.GetSuspendCount()) << "resuming does nothing before the clock says it is paused";

  bar.SetClock("Age: 2", "Year: 1043", 1);
  ui.PumpUntilIdle();
  EXPECT_TRUE(nation.IsClockPaused());
  EXPECT_GT(Count(bar.GetLowerLine(), RGB(255, 0, 0)), 10) << "red while paused";
  EXPECT_EQ(0, Count(bar.GetLowerLine(), RGB(0, 255, 0)));
  ClickButton();
  EXPECT_EQ(0, nation.GetSuspendCount());
  EXPECT_EQ(CClockBarWnd::BUTTON_PAUSE, bar.GetButtonState());
  ClickButton();
  EXPECT_EQ(0, nation.GetSuspendCount()) << "pausing waits for the clock to report it running";

  bar.SetClock("Age: 2", "Year: 1044", 0);
  EXPECT_FALSE(nation.IsClockPaused());
  bar.OnCommand(7, 0);
  EXPECT_EQ(0, nation.GetSuspendCount()) << "another value only shows the pause picture";
  EXPECT_EQ(CClockBarWnd::BUTTON_PAUSE, bar.GetButtonState());
}

TEST_F(ClockBar, TheButtonEndsOnlyThePauseItMade) {
  // A notice holds the simulation: the clock shows it paused, but it is not the clock's to end.
  bar.SetClock("Age: 2", "Year: 1043", 0);
  // The count of 1 comes from this call and not from the button, so the click below must leave it
  // at 1 although the bar shows the clock paused.
  nation.SuspendSimulation();
  bar.SetClock("Age: 2", "Year: 1043", 1);
  ClickButton();
  EXPECT_EQ(1, nation.GetSuspendCount());
  nation.ResumeSimulation();  // the notice is answered
  EXPECT_EQ(0, nation.GetSuspendCount());

  // The player's pause, then a notice's: resuming ends the player's alone, and the notice's
  // own resume later leaves nothing else ended early.
  bar.SetClock("Age: 2", "Year: 1044", 0);
  // The player's click and the notice bring the count to 2. The next click gives back the player's
  // one, leaving 1, and the click after that is ignored because the clock still reports a pause.
  // The notice's resume then reaches 0.
  ClickButton();
  nation.SuspendSimulation();
  bar.SetClock("Age: 2", "Year: 1044", 1);
  ClickButton();
  EXPECT_EQ(1, nation.GetSuspendCount());
  ClickButton();
  EXPECT_EQ(1, nation.GetSuspendCount()) << "the button pauses again only once the clock runs";
  nation.ResumeSimulation();
  EXPECT_EQ(0, nation.GetSuspendCount());
}

TEST_F(ClockBar, HoveringTheButtonTellsWhatItDoes) {
  bar.SetClock("Age: 1", "Year: 1", 0);
  ui.PumpUntilIdle();
  MoveTo(&bar.GetButton(), CPoint(10, 10));
  // The picture changes while the pointer rests on the button. The exact list below also rules out
  // a hint being sent twice.
  bar.SetClock("Age: 1", "Year: 1", 1);
  MoveTo(&bar.GetButton(), CPoint(12, 10));
  MoveTo(&bar, CPoint(30, 10));
  EXPECT_EQ((std::vector<std::string>{"Pause the clock", "Resume the clock", ""}), status.m_texts)
      << "the new picture under the pointer tells its own text; leaving clears the line";
}

TEST_F(ClockBar, AResetEmptiesTheLinesAndTheNextClockShowsTheButtonAgain) {
  LoadFramePictures(&status);
  // LoadFramePictures has to run first, since GetFramePictures hands out what it loaded.
  bar.SetSkin(nullptr, GetFramePictures(3));
  bar.SetFrameSides(CGamePanelWnd::SIDE_LEFT | CGamePanelWnd::SIDE_BOTTOM);
  bar.SetClock("Age: 4", "Year: 9", 1);
  bar.Reset();
  EXPECT_EQ("", Text(bar.GetUpperLine()));
  EXPECT_EQ("", Text(bar.GetLowerLine()));
  EXPECT_EQ(CClockBarWnd::BUTTON_NONE, bar.GetButtonState());
  // The bar made no pause of its own here; the paused flag alone brings back the resume picture
  // after the reset.
  bar.SetClock("Age: 4", "Year: 10", 1);
  EXPECT_EQ(CClockBarWnd::BUTTON_RESUME, bar.GetButtonState());
  bar.Invalidate();
  EXPECT_TRUE(dmtest::MatchesGolden(CaptureClient(&bar), 0x845ff8561562ccfbull, "clock_bar_paused"));
}

}  // namespace
