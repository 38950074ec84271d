// Property sheets as a child window: pages made when first shown, OnSetActive each time, pages
// over the tab control's display area, tabs switched by the player, keys across the sheet.
#include <gtest/gtest.h>

#include "tests/platform/ui/DialogFixture.h"

// Named, so that the ids and templates of each test file stay apart in a batched build.
namespace sheettest {

enum : UINT { kFirstPage = 9951, kSecondPage, kThirdPage };
enum { kUnits = 801 };

DialogTemplate Page(UINT id, int height) {
  return DialogResource(id, 0, 0, 275, height, WS_CHILD | WS_DISABLED | WS_CAPTION | DS_SETFONT, "",
                        {
                            LText("&Units:", IDC_STATIC, 6, 98, 28, 8),
                            EditText(kUnits, 36, 95, 40, 14),
                            DefPushButton("Done", IDOK, 117, 50, 40, 14),
                            PushButton("Cancel", IDCANCEL, 117, 66, 40, 14),
                        });
}

const bool kRegistered = plat::ui::RegisterDialogTemplate(Page(kFirstPage, 117)) &&
                         plat::ui::RegisterDialogTemplate(Page(kSecondPage, 125)) &&
                         plat::ui::RegisterDialogTemplate(Page(kThirdPage, 125));

class CCountingPage : public CPropertyPage {
 public:
  explicit CCountingPage(UINT id) : CPropertyPage(id) {}
  int m_activations = 0;
  bool m_refuseLeaving = false;
  std::vector<std::string> m_commands;
  BOOL OnSetActive() override {
    const BOOL result = CPropertyPage::OnSetActive();
    ++m_activations;
    return result;
  }
  BOOL OnKillActive() override { return m_refuseLeaving ? FALSE : CPropertyPage::OnKillActive(); }
  BOOL OnCommand(WPARAM wParam, LPARAM lParam) override {
    if (HIWORD(wParam) == BN_CLICKED) m_commands.push_back(std::to_string(LOWORD(wParam)));
    return CPropertyPage::OnCommand(wParam, lParam);
  }
};

class PropertySheets : public uitest::DialogTest {
 protected:
  void SetUp() override {
    DialogTest::SetUp();
    for (CCountingPage* page : {&first, &second, &third}) sheet.AddPage(page);
    ASSERT_TRUE(sheet.Create(Frame(), WS_CHILD | WS_VISIBLE | DS_SETFONT, 0));
    const char* names[] = {"Buy", "Sell", "Recall"};
    for (int i = 0; i < 3; ++i) {
      TCITEM item{TCIF_TEXT, 0, 0, const_cast<char*>(names[i]), 0, -1, 0};
      sheet.GetTabControl()->SetItem(i, &item);
    }
    ui.PumpUntilIdle();
  }
  CRect DisplayArea() {
    CTabCtrl* tabs = sheet.GetTabControl();
    CRect area;
    tabs->GetClientRect(area);
    tabs->AdjustRect(FALSE, area);
    tabs->MapWindowPoints(&sheet, area);
    return area;
  }
  CRect PlaceOf(CWnd* page) {
    CRect rect;
    page->GetWindowRect(rect);
    sheet.ScreenToClient(rect);
    return rect;
  }

  CCountingPage first{kFirstPage}, second{kSecondPage}, third{kThirdPage};
  CPropertySheet sheet{"", nullptr, 1};
  dmtest::ControlDriver controls{ui, &sheet};
};

TEST_F(PropertySheets, TheFirstPageShownIsMadeAndActivatedAlone) {
  EXPECT_EQ(sheet.GetActiveIndex(), 1);
  EXPECT_EQ(sheet.GetActivePage(), &second);
  EXPECT_EQ(second.m_activations, 1);
  EXPECT_NE(second.m_hWnd, nullptr);
  EXPECT_EQ(first.m_hWnd, nullptr);  // never shown, never made
  EXPECT_EQ(third.m_activations, 0);
  const dmtest::ControlState tabs = controls.Read(AFX_IDC_TAB_CONTROL);
  EXPECT_EQ(tabs.tabs, (std::vector<CString>{"Buy", "Sell", "Recall"}));
  EXPECT_EQ(tabs.activeTab, 1);
  // The page lies on the tab control's display area, which the largest page fills; the sheet
  // is as large as its tab control.
  EXPECT_EQ(PlaceOf(&second), DisplayArea());
  EXPECT_EQ(DisplayArea().Size(), CSize(413, 203));  // 275 x 125 units
  CRect sheetClient, tabWindow;
  sheet.GetClientRect(sheetClient);
  sheet.GetTabControl()->GetWindowRect(tabWindow);
  EXPECT_EQ(sheetClient.Size(), tabWindow.Size());
}

TEST_F(PropertySheets, ThePlayerSwitchesTabs) {
  controls.SwitchTab(&sheet, 0);
  EXPECT_EQ(sheet.GetActiveIndex(), 0);
  EXPECT_EQ(first.m_activations, 1);
  EXPECT_EQ(PlaceOf(&first), DisplayArea());  // a smaller page is placed on the same area
  EXPECT_FALSE(second.IsWindowVisible());
  EXPECT_TRUE(first.IsWindowVisible());
  controls.SwitchTab(&sheet, 1);
  EXPECT_EQ(second.m_activations, 2);  // told each time it is shown
  // A page that refuses to be left keeps its tab.
  second.m_refuseLeaving = true;
  controls.SwitchTab(&sheet, 2);
  EXPECT_EQ(sheet.GetActiveIndex(), 1);
  EXPECT_EQ(controls.Read(AFX_IDC_TAB_CONTROL).activeTab, 1);
  EXPECT_EQ(third.m_hWnd, nullptr);
  second.m_refuseLeaving = false;
  EXPECT_TRUE(sheet.SetActivePage(&third));
  EXPECT_EQ(controls.Read(AFX_IDC_TAB_CONTROL).activeTab, 2);
}

TEST_F(PropertySheets, KeysWorkAcrossTheSheetAndEnterGoesToThePage) {
  second.GotoDlgCtrl(second.GetDlgItem(kUnits));
  controls.Keystroke(VK_RETURN);
  controls.Keystroke(VK_ESCAPE);
  EXPECT_EQ(second.m_commands, (std::vector<std::string>{"1", "2"}));
  EXPECT_TRUE(second.IsWindowVisible());  // a page is not ended by them
  // Tab goes through the page's controls and the tab control.
  std::vector<int> order;
  for (int i = 0; i < 4; ++i) {
    controls.Keystroke(VK_TAB);
    order.push_back(controls.FocusId());
  }
  EXPECT_EQ(order, (std::vector<int>{IDOK, IDCANCEL, static_cast<int>(AFX_IDC_TAB_CONTROL), kUnits}));
  // The arrows on the focused tab control switch pages.
  sheet.GetTabControl()->SetFocus();
  controls.Keystroke(VK_RIGHT);
  EXPECT_EQ(sheet.GetActiveIndex(), 2);
}

}  // namespace sheettest
