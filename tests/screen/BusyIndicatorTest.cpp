/*
 * Tests the busy indicator by drawing its steps by hand, with no thread running, and then looking
 * at its slots, caption, frame index and pixels. The fixture gives it a pane, a picture strip and
 * a font. Reasons occupy slots, captions of the occupied slots take turns as the frames advance,
 * and with no reason left the indicator clears its area.
 */
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "widgets/CBusyIndicator.h"
#include "widgets/CCanvasWnd.h"
#include "widgets/CImage.h"
#include "tests/screen/ScreenFixture.h"

namespace {

using screentest::IndexOf;
using screentest::ScreenTest;

// The indicator with its steps in the test's hands: no thread runs.
class TestIndicator : public CBusyIndicator {
 public:
  using CBusyIndicator::CBusyIndicator;
  using CBusyIndicator::Draw;
  using CBusyIndicator::GetCaption;
  using CBusyIndicator::GetFrameIndex;
};

class BusyIndicator : public ScreenTest {
 protected:
  BusyIndicator() {
    // The size is in tenths of a point, so 80 is 8 points.
    font.CreatePointFont(80, "MS Sans Serif");
    strip = services.LoadRequiredImage("BusyTiles", true);
    pane.CreateEx(0, nullptr, "", WS_CHILD | WS_VISIBLE, CRect(10, 10, 260, 33), &host, 0);
    indicator = std::make_unique<TestIndicator>(&pane, strip, &font, 8, 5, 5, &CanvasOutputLock());
    ui.PumpUntilIdle();
  }

  // The captions shown by the next `draws` steps, one per switch.
  std::vector<std::string> Captions(int draws) {
    std::vector<std::string> shown;
    for (int i = 0; i < draws; ++i) {
      // Asked before drawing, because Draw moves the frame index on; asked afterwards it would
      // tell of the next step.
      const bool switches = indicator->GetFrameIndex() % CBusyIndicator::kCaptionEvery == 0;
      indicator->Draw(false);
      if (switches) shown.push_back(indicator->GetCaption().str());
    }
    return shown;
  }

  CFont font;
  CImage* strip = nullptr;
  screentest::CHostWnd pane;
  std::unique_ptr<TestIndicator> indicator;
};

TEST_F(BusyIndicator, ReasonsAreCountedAndASixthIsDropped) {
  indicator->AddReason(3, "Claiming...");
  indicator->AddReason(3, "Claiming...");
  // Both calls share one slot with a use count of 2, so the first removal leaves the indicator
  // busy and the second frees it.
  indicator->RemoveReason(3);
  EXPECT_TRUE(indicator->IsBusy());
  indicator->RemoveReason(3);
  EXPECT_FALSE(indicator->IsBusy());

  // Slots fill from 4 down to 0, so reasons 1 to 5 take them all, reason 5 landing in slot 0.
  for (int reason = 1; reason <= 6; ++reason) indicator->AddReason(reason, "busy");
  // Taken from the last slot down; the sixth found none.
  EXPECT_EQ(indicator->GetReason(4), 1);
  EXPECT_EQ(indicator->GetReason(0), 5);
  // Reason 6 holds no slot, so removing it must not lower another reason's count.
  indicator->RemoveReason(6);
  for (int slot = 0; slot < CBusyIndicator::kSlots; ++slot) EXPECT_EQ(indicator->GetUseCount(slot), 1) << slot;
  // Empties the lowest occupied slot, here slot 0 with reason 5; reason 4 in slot 1 stays.
  indicator->ClearFirst();
  EXPECT_EQ(indicator->GetReason(0), 0);
  EXPECT_EQ(indicator->GetReason(1), 4);
}

TEST_F(BusyIndicator, CaptionsTakeTurnsInSlotOrderAndClearingTheFirstLeavesTheOther) {
  indicator->AddReason(2, "Exploring...");
  indicator->AddReason(3, "Claiming...");
  indicator->AddReason(4, "Contacting global market...");
  // Switches at frames 0 and 5 of every 8.
  EXPECT_EQ(Captions(16), (std::vector<std::string>{"Contacting global market...", "Claiming...", "Exploring...",
                                                    "Contacting global market..."}));
  // Reasons 2, 3 and 4 sit in slots 4, 3 and 2. This frees slot 2, and the clearing that follows
  // finds slot 3 as the first one occupied, leaving reason 2 in slot 4.
  indicator->RemoveReason(4);
  indicator->ClearFirst();
  EXPECT_EQ(indicator->GetReason(4), 2);
  EXPECT_EQ(indicator->GetReason(3), 0);
  const auto shown = Captions(16);
  // An empty list would let the loop below pass without checking anything.
  ASSERT_FALSE(shown.empty());
  for (const std::string& caption : shown) EXPECT_EQ(caption, "Exploring...");
}

TEST_F(BusyIndicator, AShorterCaptionLeavesNothingOfTheLongerOne) {
  const int black = IndexOf(RGB(0, 0, 0));
  indicator->AddReason(4, "Contacting global market...");
  Captions(1);
  const int captionX = 5 + 12 + CBusyIndicator::kCaptionGap;
  // Proves that the long caption reached this stretch; otherwise finding it black later would say
  // nothing about erasing.
  bool drawn = false;
  for (int x = captionX + 60; x < captionX + 120; ++x) {
    for (int y = 4; y < 17; ++y) drawn = drawn || PixelAt(&pane, x, y) != black;
  }
  ASSERT_TRUE(drawn) << "the long caption reaches past 60 pixels";
  indicator->ClearFirst();
  indicator->AddReason(3, "Claiming...");
  // One step has been drawn, so these eight run through frames 1 to 7 and 0 and pass a caption
  // switch at 5 and at 0.
  Captions(8);
  EXPECT_EQ(indicator->GetCaption(), "Claiming...");
  for (int x = captionX + 70; x < captionX + 140; ++x) {
    for (int y = 4; y < 17; ++y) ASSERT_EQ(PixelAt(&pane, x, y), black) << x << "," << y;
  }
}

TEST_F(BusyIndicator, IdleItGivesItsAreaBackAndStartsOverFromTheFirstFrame) {
  indicator->AddReason(1, "Entering the world...");
  Captions(3);
  EXPECT_EQ(indicator->GetFrameIndex(), 3);
  // Uses up pending repaints, so the update rectangle found below comes from the idle draw alone.
  ui.PumpUntilIdle();
  indicator->RemoveReason(1);
  indicator->Draw(true);
  CRect update;
  EXPECT_TRUE(pane.GetUpdateRect(update));
  EXPECT_EQ(update.left, 5);
  EXPECT_EQ(update.top, 5);
  // The area given back must include the caption and not just the moving picture.
  EXPECT_GT(update.right, 5 + 12 + CBusyIndicator::kCaptionGap + 60);
  EXPECT_EQ(indicator->GetFrameIndex(), 0);
}

TEST_F(BusyIndicator, WithoutAStripNothingIsDrawn) {
  TestIndicator blind(&pane, nullptr, &font, 8, 5, 5, &CanvasOutputLock());
  blind.AddReason(2, "Exploring...");
  blind.Draw(false);
  // Without a strip the step ends before it picks a caption or advances the frame, even though a
  // reason is present.
  EXPECT_EQ(blind.GetCaption(), "");
  EXPECT_EQ(blind.GetFrameIndex(), 0);
}

}  // namespace
