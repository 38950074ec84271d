// Buttons: a click counts when released inside; check boxes toggle, radio buttons clear their
// group; hidden and disabled buttons take no clicks.
#include <gtest/gtest.h>

#include "tests/platform/ui/DialogFixture.h"

// Named, so that the ids and templates of each test file stay apart in a batched build.
namespace buttontest {

constexpr UINT kButtons = 9601;
enum { kPush = 401, kCheck, kFirst, kSecond, kOtherGroup, kHidden, kDisabled };

const bool kRegistered = plat::ui::RegisterDialogTemplate(DialogResource(
    kButtons, 0, 0, 200, 100, WS_CHILD | WS_VISIBLE | DS_SETFONT, "",
    {
        PushButton("&Push", kPush, 5, 5, 50, 14),
        AutoCheckBox("&Check", kCheck, 5, 25, 60, 10),
        AutoRadioButton("&First", kFirst, 5, 40, 60, 10, WS_GROUP | WS_TABSTOP),
        AutoRadioButton("&Second", kSecond, 5, 50, 60, 10),
        AutoRadioButton("&Other", kOtherGroup, 5, 60, 60, 10, WS_GROUP | WS_TABSTOP),
        PushButton("Hidden", kHidden, 100, 5, 50, 14).Not(WS_VISIBLE),
        PushButton("Off", kDisabled, 100, 25, 50, 14, WS_DISABLED),
    }));

class Buttons : public uitest::DialogTest {
 protected:
  void SetUp() override {
    DialogTest::SetUp();
    ASSERT_TRUE(dialog.Create(kButtons, Frame()));
  }
  CPoint Middle(int id) { return dmtest::UiDriver::ScreenPoint(dialog.GetDlgItem(id)); }

  uitest::CRecordingDialog dialog{kButtons};
  dmtest::ControlDriver controls{ui, &dialog};
};

TEST_F(Buttons, AClickCountsOnlyWhenReleasedInside) {
  const CPoint middle = Middle(kPush);
  ui.Drag(middle, CPoint(middle.x + 200, middle.y));  // pressed, dragged off, released outside
  ui.PumpUntilIdle();
  EXPECT_TRUE(dialog.Lines("command", kPush).empty());
  EXPECT_EQ(controls.FocusId(), kPush);  // a press takes the focus
  // Off and back in before the release: it counts.
  ui.MoveTo(middle.x, middle.y);
  ui.Press();
  ui.MoveTo(middle.x + 200, middle.y);
  ui.MoveTo(middle.x, middle.y);
  ui.Release();
  ui.PumpUntilIdle();
  EXPECT_EQ(dialog.Lines("command", kPush), std::vector<std::string>{"command 401 0"});
}

TEST_F(Buttons, CheckBoxesToggleAndRadioButtonsClearTheirGroup) {
  controls.Tick(kCheck);
  EXPECT_EQ(controls.Read(kCheck).check, BST_CHECKED);
  controls.Tick(kCheck);
  EXPECT_EQ(controls.Read(kCheck).check, BST_UNCHECKED);

  controls.Tick(kOtherGroup);
  controls.Tick(kFirst);
  controls.Tick(kSecond);
  EXPECT_EQ(controls.Read(kFirst).check, BST_UNCHECKED);
  EXPECT_EQ(controls.Read(kSecond).check, BST_CHECKED);
  EXPECT_EQ(controls.Read(kOtherGroup).check, BST_CHECKED);  // another group
  // A click on the checked one tells again and changes nothing.
  controls.Tick(kSecond);
  EXPECT_EQ(controls.Read(kSecond).check, BST_CHECKED);
  EXPECT_EQ(dialog.Lines("command", kSecond).size(), 2u);
  // The program's checks tell nothing.
  dialog.m_log.clear();
  dialog.CheckRadioButton(kFirst, kSecond, kFirst);
  static_cast<CButton*>(dialog.GetDlgItem(kCheck))->SetCheck(BST_CHECKED);
  EXPECT_TRUE(dialog.m_log.empty());
}

TEST_F(Buttons, HiddenAndDisabledButtonsTakeNoClicks) {
  const CPoint hidden = Middle(kHidden), disabled = Middle(kDisabled);
  ui.Click(hidden.x, hidden.y);
  ui.Click(disabled.x, disabled.y);
  ui.PumpUntilIdle();
  EXPECT_TRUE(dialog.m_log.empty());
  // Shown and enabled, with a new text, they do.
  CWnd* button = dialog.GetDlgItem(kHidden);
  button->SetWindowText("Shown");
  button->ShowWindow(SW_SHOW);
  dialog.GetDlgItem(kDisabled)->EnableWindow(TRUE);
  controls.Click(kHidden);
  controls.Click(kDisabled);
  EXPECT_EQ(dialog.Lines("command", kHidden).size(), 1u);
  EXPECT_EQ(dialog.Lines("command", kDisabled).size(), 1u);
  EXPECT_EQ(controls.Read(kHidden).text, "Shown");
}

}  // namespace buttontest
