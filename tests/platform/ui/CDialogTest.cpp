// Dialogs: modeless child dialogs keep Enter and Esc as commands, modal dialogs run their own
// loop with the owner disabled, member controls bound by data exchange.
#include <gtest/gtest.h>

#include <functional>

#include "tests/platform/ui/DialogFixture.h"
#include "tests/support/ModalScript.h"

// Named, so that the ids and templates of each test file stay apart in a batched build.
namespace dialogtest {

constexpr UINT kPanel = 9401;
constexpr UINT kModal = 9402;
enum { kEdit = 301, kList, kOther, kCheck };

const bool kRegistered =
    plat::ui::RegisterDialogTemplate(DialogResource(kPanel, 0, 0, 200, 80,
                                                    WS_CHILD | WS_VISIBLE | WS_CLIPCHILDREN | DS_SETFONT, "",
                                                    {
                                                        EditText(kEdit, 5, 5, 80, 14),
                                                        ListBox(kList, 5, 22, 80, 40, WS_VSCROLL | WS_TABSTOP),
                                                        PushButton("&Other", kOther, 100, 40, 40, 14),
                                                        DefPushButton("OK", IDOK, 150, 5, 40, 14),
                                                        PushButton("Cancel", IDCANCEL, 150, 22, 40, 14),
                                                    })) &&
    plat::ui::RegisterDialogTemplate(DialogResource(
        kModal, 0, 0, 150, 60, WS_POPUP | WS_CAPTION | WS_SYSMENU | DS_MODALFRAME | DS_CENTER | DS_SETFONT,
        "Driftmantle Configuration",
        {
            EditText(kEdit, 5, 5, 80, 14),
            AutoCheckBox("&Check", kCheck, 5, 25, 60, 10),
            DefPushButton("OK", IDOK, 100, 5, 40, 14),
            PushButton("Cancel", IDCANCEL, 100, 22, 40, 14),
        }));

using Dialogs = uitest::DialogTest;

TEST_F(Dialogs, AChildDialogGetsEnterAndEscAsCommandsAndStays) {
  uitest::CRecordingDialog panel(kPanel, Frame());
  panel.m_keepCommands = true;  // as the game's panels route every command
  ASSERT_TRUE(panel.Create(kPanel, Frame()));
  EXPECT_EQ(panel.m_initCalls, 1);
  dmtest::ControlDriver controls(ui, &panel);
  EXPECT_EQ(controls.FocusId(), kEdit);  // the first tab stop

  controls.Keystroke(VK_RETURN);
  controls.Keystroke(VK_ESCAPE);
  EXPECT_EQ(panel.Lines("command", IDOK), std::vector<std::string>{"command 1 0"});
  EXPECT_EQ(panel.Lines("command", IDCANCEL), std::vector<std::string>{"command 2 0"});
  EXPECT_TRUE(::IsWindow(&panel));
  EXPECT_TRUE(panel.IsWindowVisible());

  // A focused push button takes Enter; so does another default button.
  panel.GotoDlgCtrl(panel.GetDlgItem(kOther));
  controls.Keystroke(VK_RETURN);
  EXPECT_EQ(panel.Lines("command", kOther).size(), 1u);
  panel.GotoDlgCtrl(panel.GetDlgItem(kEdit));
  panel.SetDefID(IDCANCEL);
  controls.Keystroke(VK_RETURN);
  EXPECT_EQ(panel.Lines("command", IDCANCEL).size(), 2u);
  // A disabled default button takes nothing.
  panel.GetDlgItem(IDCANCEL)->EnableWindow(FALSE);
  controls.Keystroke(VK_RETURN);
  EXPECT_EQ(panel.Lines("command", IDCANCEL).size(), 2u);
}

TEST_F(Dialogs, AModelessDialogIsNotClosedByItsOwnOkAndCancel) {
  uitest::CRecordingDialog panel(kPanel, Frame());
  ASSERT_TRUE(panel.Create(kPanel, Frame()));
  dmtest::ControlDriver controls(ui, &panel);
  controls.Click(IDOK);
  controls.Keystroke(VK_ESCAPE);
  EXPECT_EQ(panel.Lines("command", IDOK).size(), 1u);
  EXPECT_EQ(panel.Lines("command", IDCANCEL).size(), 1u);
  EXPECT_TRUE(panel.IsWindowVisible());
}

// Records what the owner looked like while the dialog ran, and scripts the dialog from its
// initialisation.
class CScriptedModal : public uitest::CRecordingDialog {
 public:
  explicit CScriptedModal(CWnd* owner) : CRecordingDialog(kModal, owner) {}
  CString m_text = "localhost";
  int m_check = 0;
  bool m_ownerEnabled = true;
  UINT m_post = 0;  // posted to the dialog once it runs

  BOOL OnInitDialog() override {
    const BOOL result = CRecordingDialog::OnInitDialog();
    m_ownerEnabled = m_pParentWnd && m_pParentWnd->IsWindowEnabled();
    if (m_post) PostMessage(m_post);
    return result;
  }
  void DoDataExchange(CDataExchange* pDX) override {
    DDX_Text(pDX, kEdit, m_text);
    DDX_Check(pDX, kCheck, m_check);
  }
};

TEST_F(Dialogs, AModalDialogRunsItsLoopWithTheOwnerDisabled) {
  CScriptedModal dialog(Frame());
  // Queued now, taken by the dialog's own loop: a new text, then Enter.
  ui.Type("example.org");
  ui.KeyDown(VK_RETURN);
  ui.KeyUp(VK_RETURN);
  EXPECT_EQ(dialog.DoModal(), IDOK);
  EXPECT_FALSE(dialog.m_ownerEnabled);
  EXPECT_TRUE(Frame()->IsWindowEnabled());
  EXPECT_EQ(dialog.m_text, "example.org");
  EXPECT_EQ(dialog.m_hWnd, nullptr);
  EXPECT_EQ(CWnd::GetActiveWindow(), Frame());

  CScriptedModal cancelled(Frame());
  ui.Type("elsewhere");
  ui.KeyDown(VK_ESCAPE);
  EXPECT_EQ(cancelled.DoModal(), IDCANCEL);
  EXPECT_EQ(cancelled.m_text, "localhost");  // nothing read back

  CScriptedModal closed(Frame());
  closed.m_post = WM_CLOSE;  // the caption's close button
  EXPECT_EQ(closed.DoModal(), IDCANCEL);

  // Ended from its initialisation: the loop never runs.
  class CEndsAtOnce : public CScriptedModal {
   public:
    using CScriptedModal::CScriptedModal;
    BOOL OnInitDialog() override {
      EndDialog(7);
      return TRUE;
    }
  } atOnce(Frame());
  EXPECT_EQ(atOnce.DoModal(), 7);
  EXPECT_TRUE(Frame()->IsWindowEnabled());
}

TEST_F(Dialogs, AModalDialogIsAnsweredByAScriptOnASecondThread) {
  CScriptedModal dialog(Frame());
  dmtest::ModalScript player([&] { return ui.Find([&](CWnd* w) { return w == &dialog && w->IsWindowVisible(); }); },
                             [&](CWnd* shown) {
                               ui.Click(ui.FindById(kCheck, shown));
                               ui.Click(ui.FindById(IDOK, shown));
                             });
  EXPECT_EQ(dialog.DoModal(), IDOK);
  EXPECT_TRUE(player.Ran());
  EXPECT_EQ(dialog.m_check, 1);
}

TEST_F(Dialogs, AModalDialogStaysWhileItsDataIsRefused) {
  class CPortDialog : public CScriptedModal {
   public:
    using CScriptedModal::CScriptedModal;
    int m_port = 1965;
    void DoDataExchange(CDataExchange* pDX) override {
      DDX_Text(pDX, kEdit, m_port);
      DDV_MinMaxInt(pDX, m_port, 0, 65535);
    }
  };
  CPortDialog dialog(Frame());
  // The first box answered types a good port and presses Enter again.
  int boxes = 0;
  ui.SetMessageBoxAnswer([&](const plat::ui::MessageBoxCall&) {
    if (++boxes == 1) {
      ui.Type("8080");
      ui.KeyDown(VK_RETURN);
    }
    return IDOK;
  });
  ui.Type("70000");
  ui.KeyDown(VK_RETURN);
  EXPECT_EQ(dialog.DoModal(), IDOK);
  EXPECT_EQ(boxes, 1);
  EXPECT_EQ(dialog.m_port, 8080);
  ASSERT_EQ(ui.MessageBoxes().size(), 1u);
  EXPECT_EQ(ui.MessageBoxes()[0].text, "Please enter an integer between 0 and 65535.");
  EXPECT_EQ(ui.MessageBoxes()[0].owner, &dialog);  // the dialog waits for it, not only its owner
}

// A panel that goes, object and all, from inside the notification of one of its controls.
class CClosingPanel : public CDialog {
 public:
  CClosingPanel(int closeOn, UINT code, bool* gone) : CDialog(kPanel), m_closeOn(closeOn), m_code(code), m_gone(gone) {}
  BOOL OnCommand(WPARAM wParam, LPARAM) override {
    if (LOWORD(wParam) == m_closeOn && HIWORD(wParam) == m_code) DestroyWindow();
    return TRUE;
  }
  void PostNcDestroy() override {
    *m_gone = true;
    delete this;
  }

 private:
  int m_closeOn;
  UINT m_code;
  bool* m_gone;
};

TEST_F(Dialogs, APanelMayGoFromInsideItsControlsNotifications) {
  struct Case {
    int id;
    UINT code;
    std::function<void(dmtest::ControlDriver&)> act;
  };
  const Case cases[] = {
      {IDOK, BN_CLICKED, [](dmtest::ControlDriver& c) { c.Click(IDOK); }},
      {IDOK, BN_CLICKED, [](dmtest::ControlDriver& c) { c.Keystroke(VK_RETURN); }},
      {kOther, BN_CLICKED, [](dmtest::ControlDriver& c) { c.Keystroke(VK_MENU, 'O'); }},
      {kEdit, EN_CHANGE, [](dmtest::ControlDriver& c) { c.TypeInto(kEdit, "x"); }},
      {kList, LBN_SELCHANGE, [](dmtest::ControlDriver& c) { c.SelectRow(kList, 0); }},
  };
  for (const Case& c : cases) {
    bool gone = false;
    auto* panel = new CClosingPanel(c.id, c.code, &gone);
    ASSERT_TRUE(panel->Create(kPanel, Frame()));
    static_cast<CListBox*>(panel->GetDlgItem(kList))->AddString("only");
    dmtest::ControlDriver controls(ui, panel);
    c.act(controls);
    ui.PumpUntilIdle();
    EXPECT_TRUE(gone) << c.id;
    if (!gone) panel->DestroyWindow();
  }
}

// Member controls: bound before the controls are made, or taken over later.
class CBoundDialog : public CDialog {
 public:
  CBoundDialog() : CDialog(kPanel) {}
  CListBox m_list;
  CButton m_other;
  CEdit m_edit;
  bool m_bindEdit = false;
  void DoDataExchange(CDataExchange* pDX) override {
    DDX_Control(pDX, kList, m_list);
    DDX_Control(pDX, kOther, m_other);
    if (m_bindEdit) DDX_Control(pDX, kEdit, m_edit);
  }
};

TEST_F(Dialogs, MemberControlsBecomeTheDialogsControls) {
  CBoundDialog dialog;
  ASSERT_TRUE(dialog.Create(kPanel, Frame()));
  EXPECT_EQ(dialog.GetDlgItem(kList), &dialog.m_list);
  EXPECT_EQ(dialog.GetDlgItem(kOther), &dialog.m_other);
  dialog.m_list.AddString("Frontier");
  EXPECT_EQ(dialog.m_list.GetCount(), 1);

  // A control bound after it was made is replaced in place by the member.
  dialog.SetDlgItemText(kEdit, "typed");
  CRect before;
  dialog.GetDlgItem(kEdit)->GetWindowRect(before);
  dialog.m_bindEdit = true;
  dialog.UpdateData(FALSE);
  ASSERT_EQ(dialog.GetDlgItem(kEdit), &dialog.m_edit);
  CString text;
  dialog.m_edit.GetWindowText(text);
  EXPECT_EQ(text, "typed");
  CRect after;
  dialog.m_edit.GetWindowRect(after);
  EXPECT_EQ(after, before);
  EXPECT_EQ(dialog.GetWindow(GW_CHILD), &dialog.m_edit);  // still first in the tab order

  // The members outlive the window; the dialog's own controls go with it.
  dialog.DestroyWindow();
  EXPECT_EQ(dialog.m_list.m_hWnd, nullptr);
  EXPECT_EQ(dialog.m_edit.m_hWnd, nullptr);
}

TEST_F(Dialogs, ItemHelpersReachTheControls) {
  uitest::CRecordingDialog dialog(kModal, Frame());
  ASSERT_TRUE(dialog.Create(kModal, Frame()));
  dialog.SetDlgItemInt(kEdit, static_cast<UINT>(-12));
  BOOL ok = FALSE;
  EXPECT_EQ(static_cast<int>(dialog.GetDlgItemInt(kEdit, &ok)), -12);
  EXPECT_TRUE(ok);
  dialog.GetDlgItemInt(kEdit, &ok, FALSE);
  EXPECT_FALSE(ok);
  dialog.CheckDlgButton(kCheck, BST_CHECKED);
  EXPECT_EQ(dialog.IsDlgButtonChecked(kCheck), BST_CHECKED);
  CRect units(4, 8, 8, 16);
  dialog.MapDialogRect(units);
  EXPECT_EQ(units, CRect(6, 13, 12, 26));
}

}  // namespace dialogtest
