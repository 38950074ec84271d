// Dialogs made from templates: dialog units to pixels through the font's base units, controls
// in template order and their styles.
#include <gtest/gtest.h>

#include "platform/ui/CListBox.h"
#include "platform/ui/CStatic.h"
#include "tests/platform/ui/DialogFixture.h"

// Named, so that the ids and templates of each test file stay apart in a batched build.
namespace templatetest {

constexpr UINT kLayoutDialog = 9201;
constexpr UINT kUnknownClassDialog = 9202;

const bool kRegistered = plat::ui::RegisterDialogTemplate(DialogResource(
    kLayoutDialog, 10, 20, 285, 100, WS_CHILD | WS_VISIBLE | DS_SETFONT, "",
    {
        LText("&Game name:", IDC_STATIC, 5, 0, 44, 8),
        EditText(1001, 50, 0, 71, 14, ES_AUTOHSCROLL),
        AutoRadioButton("&Continue", 1003, 5, 15, 130, 10, WS_GROUP | WS_TABSTOP),
        ListBox(1005, 15, 35, 260, 47, WS_VSCROLL | LBS_NOINTEGRALHEIGHT),
        ListBox(1006, 15, 35, 100, 47, WS_VSCROLL),
        Control("#4010", 1007, WC_STATIC, SS_BITMAP, 1, 1, 0, 0),
        DefPushButton("&Enter the world", IDOK, 118, 85, 64, 14),
    })) && plat::ui::RegisterDialogTemplate(DialogResource(kUnknownClassDialog, 0, 0, 100, 50,
                                                          WS_CHILD | WS_VISIBLE | DS_SETFONT, "",
                                                          {
                                                              Control("", 1, "NoSuchClass", WS_TABSTOP, 0, 0, 20, 20),
                                                              PushButton("Done", 2, 0, 30, 40, 14),
                                                          }));

using DialogTemplates = uitest::DialogTest;

TEST_F(DialogTemplates, MsSansSerifEightMeasuresSixByThirteen) {
  const DialogTemplate* t = plat::ui::FindDialogTemplate(kLayoutDialog);
  ASSERT_NE(t, nullptr);
  const CSize base = plat::ui::DialogBaseUnits(plat::ui::TemplateFont(*t));
  EXPECT_EQ(base.cx, 6);
  EXPECT_EQ(base.cy, 13);
  // Rounded to the nearest pixel, each coordinate on its own.
  EXPECT_EQ(plat::ui::DialogUnitsToPixels(CRect(5, 15, 5 + 130, 15 + 10), base), CRect(8, 24, 8 + 195, 24 + 16));
}

TEST_F(DialogTemplates, ControlsTakeThePixelsTheirDialogUnitsGive) {
  CDialog dialog(kLayoutDialog, Frame());
  ASSERT_TRUE(dialog.Create(kLayoutDialog, Frame()));
  // The dialog: 285 x 100 units at (10, 20) of its parent.
  CRect rect;
  dialog.GetWindowRect(rect);
  Frame()->ScreenToClient(rect);
  EXPECT_EQ(rect, CRect(15, 33, 15 + 428, 33 + 163));
  struct Expected {
    int id;
    CRect pixels;
  };
  const Expected table[] = {
      {1001, CRect(75, 0, 75 + 107, 23)},   // 50, 0, 71 x 14
      {1003, CRect(8, 24, 8 + 195, 24 + 16)},  // 5, 15, 130 x 10
      {1005, CRect(23, 57, 23 + 390, 57 + 76)},  // 15, 35, 260 x 47: no integral height
      {IDOK, CRect(177, 138, 177 + 96, 138 + 23)},  // 118, 85, 64 x 14
  };
  for (const Expected& e : table) {
    CWnd* control = dialog.GetDlgItem(e.id);
    ASSERT_NE(control, nullptr) << e.id;
    control->GetWindowRect(rect);
    dialog.ScreenToClient(rect);
    EXPECT_EQ(rect, e.pixels) << "control " << e.id;
  }
  // A list box of whole lines: 76 pixels less the sunken edge leave 72, five lines of 13.
  dialog.GetDlgItem(1006)->GetWindowRect(rect);
  EXPECT_EQ(rect.Height(), 4 + 5 * 13);
  EXPECT_EQ(static_cast<CListBox*>(dialog.GetDlgItem(1006))->GetItemHeight(0), 13);
  // A bitmap static takes its bitmap's size.
  dialog.GetDlgItem(1007)->GetWindowRect(rect);
  EXPECT_EQ(rect.Size(), CSize(24, 20));
}

TEST_F(DialogTemplates, ControlsKeepTemplateOrderAndTheThreeDLook) {
  CDialog dialog(kLayoutDialog, Frame());
  ASSERT_TRUE(dialog.Create(kLayoutDialog, Frame()));
  std::vector<int> order;
  for (CWnd* w = dialog.GetWindow(GW_CHILD); w; w = w->GetWindow(GW_HWNDNEXT)) order.push_back(w->GetDlgCtrlID());
  EXPECT_EQ(order, (std::vector<int>{static_cast<int>(IDC_STATIC), 1001, 1003, 1005, 1006, 1007, IDOK}));
  CWnd* edit = dialog.GetDlgItem(1001);
  EXPECT_EQ(edit->GetClassName(), "Edit");
  EXPECT_FALSE(edit->GetStyle() & WS_BORDER);
  EXPECT_TRUE(edit->GetExStyle() & WS_EX_CLIENTEDGE);
  EXPECT_EQ(dialog.GetDefID(), static_cast<DWORD>(MAKELPARAM(IDOK, DC_HASDEFID)));
  // Controls take the dialog's font.
  EXPECT_EQ(edit->GetFont(), dialog.GetFont());
}

TEST_F(DialogTemplates, AMissingTemplateMakesNoDialogAnUnknownClassNoControl) {
  CDialog dialog(4242, Frame());
  EXPECT_FALSE(dialog.Create(4242, Frame()));
  EXPECT_EQ(dialog.DoModal(), -1);
  EXPECT_EQ(dialog.m_hWnd, nullptr);
  CDialog other(kUnknownClassDialog, Frame());
  ASSERT_TRUE(other.Create(kUnknownClassDialog, Frame()));
  EXPECT_EQ(other.GetDlgItem(1), nullptr);
  EXPECT_NE(other.GetDlgItem(2), nullptr);
}

}  // namespace templatetest
