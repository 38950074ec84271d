// The keyboard in dialogs: Tab order, radio groups with the arrows, Space, mnemonics.
#include <gtest/gtest.h>

#include "tests/platform/ui/DialogFixture.h"

// Named, so that the ids and templates of each test file stay apart in a batched build.
namespace navigationtest {

constexpr UINT kLogin = 9501;
enum { kName = 1001, kPassword, kContinue, kCreate, kScenarios, kReset, kHidden, kOff };

const bool kRegistered = plat::ui::RegisterDialogTemplate(DialogResource(
    kLogin, 0, 0, 285, 100, WS_CHILD | WS_VISIBLE | DS_SETFONT, "",
    {
        LText("&Game name:", IDC_STATIC, 5, 0, 44, 8),
        EditText(kName, 50, 0, 71, 14, ES_AUTOHSCROLL),
        LText("&Password:", IDC_STATIC, 148, 0, 40, 8),
        EditText(kPassword, 188, 0, 72, 14, ES_PASSWORD),
        AutoRadioButton("&Continue with existing scenario", kContinue, 5, 15, 130, 10, WS_GROUP | WS_TABSTOP),
        AutoRadioButton("Create &new player", kCreate, 5, 25, 185, 10),
        ListBox(kScenarios, 15, 35, 260, 47, WS_VSCROLL | WS_GROUP | WS_TABSTOP),
        AutoCheckBox("&Reset existing player", kReset, 15, 83, 84, 10),
        PushButton("Hidden", kHidden, 200, 60, 40, 14, 0).Not(WS_VISIBLE),
        PushButton("Off", kOff, 200, 75, 40, 14, WS_DISABLED),
        DefPushButton("&Enter the world", IDOK, 118, 85, 64, 14),
    }));

class Navigation : public uitest::DialogTest {
 protected:
  void SetUp() override {
    DialogTest::SetUp();
    ASSERT_TRUE(panel.Create(kLogin, Frame()));
    panel.m_keepCommands = true;
    panel.CheckRadioButton(kContinue, kCreate, kCreate);
  }
  // The focus after each Tab (or Shift+Tab).
  std::vector<int> Tabs(int count, bool back = false) {
    std::vector<int> ids;
    for (int i = 0; i < count; ++i) {
      if (back) {
        controls.Keystroke(VK_SHIFT, VK_TAB);
      } else {
        controls.Keystroke(VK_TAB);
      }
      ids.push_back(controls.FocusId());
    }
    return ids;
  }

  uitest::CRecordingDialog panel{kLogin};
  dmtest::ControlDriver controls{ui, &panel};
};

TEST_F(Navigation, TabGoesThroughTheEnabledVisibleTabStopsInTemplateOrder) {
  EXPECT_EQ(controls.FocusId(), kName);
  // Into the radio group at its checked button; past the hidden and the disabled buttons.
  EXPECT_EQ(Tabs(6), (std::vector<int>{kPassword, kCreate, kScenarios, kReset, IDOK, kName}));
  EXPECT_EQ(Tabs(3, true), (std::vector<int>{IDOK, kReset, kScenarios}));
  // Tab into an edit selects its text.
  panel.SetDlgItemText(kPassword, "secret");
  panel.GotoDlgCtrl(panel.GetDlgItem(kName));
  controls.Keystroke(VK_TAB);
  const dmtest::ControlState password = controls.Read(kPassword);
  EXPECT_EQ(password.selStart, 0);
  EXPECT_EQ(password.selEnd, 6);
}

TEST_F(Navigation, ArrowsMoveWithinARadioGroupAndCheckAsTheyGo) {
  panel.GotoDlgCtrl(panel.GetDlgItem(kCreate));
  panel.m_log.clear();
  controls.Keystroke(VK_UP);
  EXPECT_EQ(controls.FocusId(), kContinue);
  EXPECT_EQ(controls.Read(kContinue).check, BST_CHECKED);
  EXPECT_EQ(controls.Read(kCreate).check, BST_UNCHECKED);
  EXPECT_EQ(panel.Lines("command", kContinue), std::vector<std::string>{"command 1003 0"});
  controls.Keystroke(VK_DOWN);
  controls.Keystroke(VK_DOWN);  // round the group
  EXPECT_EQ(controls.FocusId(), kContinue);
  // The list box keeps its arrows.
  auto* list = static_cast<CListBox*>(panel.GetDlgItem(kScenarios));
  list->AddString("First");
  list->AddString("Second");
  panel.GotoDlgCtrl(list);
  controls.Keystroke(VK_DOWN);
  controls.Keystroke(VK_DOWN);
  EXPECT_EQ(controls.FocusId(), kScenarios);
  EXPECT_EQ(list->GetCurSel(), 1);
}

TEST_F(Navigation, SpacePressesButtonsAndTicksCheckBoxes) {
  panel.GotoDlgCtrl(panel.GetDlgItem(kReset));
  panel.m_log.clear();
  controls.Keystroke(VK_SPACE);
  EXPECT_EQ(controls.Read(kReset).check, BST_CHECKED);
  panel.GotoDlgCtrl(panel.GetDlgItem(IDOK));
  controls.Keystroke(VK_SPACE);
  EXPECT_EQ(panel.m_log, (std::vector<std::string>{"command 1006 0", "command 1 0"}));
}

TEST_F(Navigation, MnemonicsReachTheLabelledControl) {
  panel.m_log.clear();
  controls.Keystroke(VK_MENU, 'P');  // a label: the control after it
  EXPECT_EQ(controls.FocusId(), kPassword);
  controls.Keystroke(VK_MENU, 'R');  // a check box: focused and ticked
  EXPECT_EQ(controls.FocusId(), kReset);
  EXPECT_EQ(controls.Read(kReset).check, BST_CHECKED);
  // Where the focus takes no characters, the letter alone will do.
  ui.Type("c");
  ui.PumpUntilIdle();
  EXPECT_EQ(controls.FocusId(), kContinue);
  EXPECT_EQ(controls.Read(kContinue).check, BST_CHECKED);
  // In an edit the letter is typed; with Alt it is not.
  panel.GotoDlgCtrl(panel.GetDlgItem(kName));
  ui.Type("e");
  ui.PumpUntilIdle();
  EXPECT_EQ(controls.Read(kName).text, "e");
  ui.KeyDown(VK_MENU);
  controls.Keystroke('E');
  ui.Type("e");
  ui.KeyUp(VK_MENU);
  ui.PumpUntilIdle();
  EXPECT_EQ(controls.Read(kName).text, "e");
  EXPECT_EQ(panel.Lines("command", IDOK), std::vector<std::string>{"command 1 0"});  // the button's mnemonic
}

}  // namespace navigationtest
