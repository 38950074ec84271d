// How the controls look: one dialog with every kind of control, in the game's colours (black
// background, yellow text) and in the default colours, captured and compared by index hash.
#include <gtest/gtest.h>

#include "platform/ui/CBitmap.h"
#include "platform/ui/CButton.h"
#include "platform/ui/CDC.h"
#include "platform/ui/CEdit.h"
#include "platform/ui/CImageList.h"
#include "platform/ui/CListBox.h"
#include "platform/ui/CListCtrl.h"
#include "platform/ui/CStatic.h"
#include "platform/ui/CTabCtrl.h"
#include "tests/platform/ui/DialogFixture.h"

namespace {

constexpr UINT kLookDialog = 9101;

// Control 113 names bitmap 4010 by its text "#4010" and has no size of its own, as an SS_BITMAP
// static takes the size of its picture. The bitmap must therefore be registered before Create,
// which the fixture's SetUp sees to. Control 117 has SS_NOPREFIX so that the ampersand in "R&D" is
// drawn and not taken as a mnemonic. Any change to a text, place or style here changes both golden
// hashes.
const bool kRegistered = plat::ui::RegisterDialogTemplate(DialogResource(
    kLookDialog, 4, 4, 300, 190, WS_CHILD | WS_VISIBLE | WS_CLIPCHILDREN | DS_SETFONT, "",
    {
        LText("&Game name:", IDC_STATIC, 5, 2, 44, 8),
        EditText(101, 50, 0, 71, 14, ES_AUTOHSCROLL),
        LText("&Password:", IDC_STATIC, 128, 2, 40, 8),
        EditText(102, 168, 0, 72, 14, ES_PASSWORD),
        DefPushButton("&Enter", IDOK, 250, 0, 45, 14),
        PushButton("Cancel", IDCANCEL, 250, 17, 45, 14),
        PushButton("Off", 103, 250, 34, 45, 14, WS_DISABLED),
        AutoRadioButton("&Continue", 104, 5, 17, 60, 10, WS_GROUP | WS_TABSTOP),
        AutoRadioButton("Create &new", 105, 70, 17, 60, 10),
        AutoCheckBox("&Reset", 106, 140, 17, 50, 10),
        AutoCheckBox("Locked", 107, 195, 17, 50, 10, WS_DISABLED),
        ListBox(108, 5, 30, 90, 40, WS_VSCROLL | WS_TABSTOP),
        Control("", 109, WC_LISTVIEW, LVS_REPORT | LVS_SINGLESEL | LVS_SHOWSELALWAYS | WS_BORDER | WS_TABSTOP, 100, 30,
                140, 56),
        EditText(110, 5, 74, 90, 40, ES_MULTILINE | WS_VSCROLL),
        RText("1,234", 111, 100, 90, 60, 8),
        CText("Centred", 112, 165, 90, 75, 8),
        Control("#4010", 113, WC_STATIC, SS_BITMAP, 250, 52, 0, 0),
        Control("", 114, WC_TABCONTROL, WS_TABSTOP, 100, 102, 140, 40),
        LText("A longer label that the static breaks between its words", 115, 5, 120, 90, 24),
        EditText(116, 250, 90, 45, 14, ES_READONLY),
        LText("R&D: one line that is not broken however long it runs", 117, 5, 150, 120, 8,
              SS_LEFTNOWORDWRAP | SS_NOPREFIX),
        LText("Disabled &label", 118, 5, 162, 90, 8, WS_DISABLED),
    }));

// The panels' colours: black ground, yellow text.
class CGameLookDialog : public uitest::CRecordingDialog {
 public:
  using CRecordingDialog::CRecordingDialog;
  // Sets the text colours on the control's DC and returns the brush for its ground. Stock brushes
  // are returned because they need no owner and no deletion. Kinds not listed, such as push
  // buttons, keep the default colours.
  HBRUSH OnCtlColor(CDC* pDC, CWnd* pWnd, UINT nCtlColor) override {
    switch (nCtlColor) {
      case CTLCOLOR_MSGBOX:
      case CTLCOLOR_EDIT:
      case CTLCOLOR_LISTBOX:
      case CTLCOLOR_STATIC:
        pDC->SetBkColor(RGB(0, 0, 0));
        pDC->SetTextColor(RGB(255, 255, 0));
        return static_cast<HBRUSH>(GetStockObject(BLACK_BRUSH));
      case CTLCOLOR_DLG:
        // The hollow brush paints nothing; the dialog's own ground comes from OnEraseBkgnd.
        return static_cast<HBRUSH>(GetStockObject(HOLLOW_BRUSH));
      default:
        return CRecordingDialog::OnCtlColor(pDC, pWnd, nCtlColor);
    }
  }
  // Fills the client area with black and returns TRUE, which tells the system that no further
  // erasing is needed. The template's WS_CLIPCHILDREN keeps this fill off the child controls.
  BOOL OnEraseBkgnd(CDC* pDC) override {
    CRect client;
    GetClientRect(client);
    pDC->PatBlt(client.left, client.top, client.Width(), client.Height(), BLACKNESS);
    return TRUE;
  }
};

class DialogLook : public uitest::DialogTest {
 protected:
  // Fills the dialog's lists and sets its controls as a player would find them.
  void Fill(CDialog& dialog, bool gameColours) {
    // Every value set from here on shows in the capture, so the texts, their order and the
    // selections are part of what the golden hashes fix.
    dialog.SetDlgItemText(101, "Kestrel");
    dialog.SetDlgItemText(102, "secret");
    dialog.CheckRadioButton(104, 105, 104);
    dialog.CheckDlgButton(106, BST_CHECKED);
    dialog.CheckDlgButton(107, BST_CHECKED);
    auto* list = static_cast<CListBox*>(dialog.GetDlgItem(108));
    for (const char* name : {"Frontier", "Highlands", "Islands", "Old World", "Plains", "Steppe", "Tundra"}) {
      list->AddString(name);
    }
    list->SetCurSel(1);
    auto* view = static_cast<CListCtrl*>(dialog.GetDlgItem(109));
    images.Create(16, 16, ILC_COLOR, 0, 1);
    for (int id = 4001; id <= 4005; ++id) {
      CBitmap bitmap;
      bitmap.LoadBitmap(static_cast<UINT>(id));
      // The images get the indices 0 to 4 in the order of the ids, and the rows below refer to
      // them by that index. Black is the mask colour, so the ground of each picture lets the
      // view's background through.
      images.Add(&bitmap, RGB(0, 0, 0));
    }
    view->SetImageList(&images, LVSIL_SMALL);
    // A list view does not ask its parent for colours through OnCtlColor, so it is given the
    // game's colours directly. The ground of the view and the ground behind the text are separate
    // settings, and both are needed for an even black.
    if (gameColours) {
      view->SetBkColor(RGB(0, 0, 0));
      view->SetTextColor(RGB(255, 255, 0));
      view->SetTextBkColor(RGB(0, 0, 0));
    }
    view->InsertColumn(0, "Goods", LVCFMT_LEFT, 150);
    view->InsertColumn(1, "Units", LVCFMT_RIGHT, 60);
    const char* goods[] = {"Tools [3, 1.50/2.00]", "Grain", "Medicine", "Ore", "Points"};
    for (int i = 0; i < 5; ++i) {
      view->InsertItem(i, goods[i], i);
      // Units run from 10 for row 0 to 50 for row 4, in the right-aligned second column.
      view->SetItemText(i, 1, std::to_string(10 * (i + 1)).c_str());
    }
    // The focus ends up on edit 101, so this selection stays visible only through
    // LVS_SHOWSELALWAYS.
    view->SetItemState(2, LVIS_SELECTED | LVIS_FOCUSED, LVIS_SELECTED | LVIS_FOCUSED);
    auto* tabs = static_cast<CTabCtrl*>(dialog.GetDlgItem(114));
    tabs->InsertItem(0, "Buy");
    tabs->InsertItem(1, "Sell");
    tabs->InsertItem(2, "Recall");
    tabs->SetCurSel(1);
    dialog.SetDlgItemText(110, "A message long enough to wrap over several lines of the edit, so that its scroll "
                               "bar has somewhere to go.");
    dialog.SetDlgItemText(116, "Fixed");
    // Done last so that the focus is in the same place for every capture; the focused control is
    // drawn differently from the others.
    dialog.GotoDlgCtrl(dialog.GetDlgItem(101));
  }

  // Pending paint messages are handled first, otherwise the capture could show the dialog before
  // the changes made by Fill were drawn.
  dmtest::Capture Shoot(CDialog& dialog) {
    ui.PumpUntilIdle();
    return ui.CaptureWindow(&dialog);
  }

  // A member and not a local of Fill, because the list view still draws from it when Shoot runs
  // after Fill has returned.
  CImageList images;
};

// The hash covers the whole dialog, so a mismatch says that something is drawn differently but not
// which control; the name "look-game" tells this picture from the other.
TEST_F(DialogLook, EveryControlInTheGameColours) {
  CGameLookDialog dialog(kLookDialog, Frame());
  ASSERT_TRUE(dialog.Create(kLookDialog, Frame()));
  Fill(dialog, true);
  EXPECT_TRUE(dmtest::MatchesGolden(Shoot(dialog), 0x02423602e7eae09eull, "look-game"));
}

// Uses the same template and contents as the test above, but the plain recording dialog, which
// overrides no colours. The flag for Fill has to match the dialog class, or the list view would be
// coloured unlike the controls around it.
TEST_F(DialogLook, EveryControlInTheDefaultColours) {
  uitest::CRecordingDialog dialog(kLookDialog, Frame());
  ASSERT_TRUE(dialog.Create(kLookDialog, Frame()));
  Fill(dialog, false);
  EXPECT_TRUE(dmtest::MatchesGolden(Shoot(dialog), 0x9bbc4d93398f3abeull, "look-default"));
}

}  // namespace
