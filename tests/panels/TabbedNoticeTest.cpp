/*
 * Drives a tabbed notice with three small pages and checks how it opens, finishes and lays out its
 * tabs. CTestTabbedNotice supplies the pages, their count and their tab names; each page fills its
 * edit on first activation and logs its index in the notice's fills list. OK or Cancel on a page
 * ends the whole notice, whose answer carries an accepted flag and one result per page. The
 * handler must be in place before the click that finishes the notice, and it copies what it needs
 * while the pages exist.
 */
#include <gtest/gtest.h>

#include <string>

#include "panels/CDMPropertyPage.h"
#include "panels/CDMPropertySheet.h"
#include "panels/CTabbedNotice.h"
#include "platform/ui/Controls.h"
#include "tests/panels/PanelFixture.h"

namespace {

using paneltest::PanelTest;

constexpr UINT kPageTemplate = 9101;
constexpr int kName = 20;

// Registered while the program starts, so the template is known before a test creates a page from
// it. The bool exists to make that call happen.
const bool kTabbedTemplatesRegistered =
    plat::ui::RegisterDialogTemplate(DialogResource(kPageTemplate, 0, 0, 200, 60, WS_CHILD | DS_SETFONT, "Page",
                                                    {
                                                        EditText(kName, 5, 5, 100, 14, ES_AUTOHSCROLL),
                                                        DefPushButton("Done", IDOK, 110, 40, 40, 14),
                                                        PushButton("Cancel", IDCANCEL, 155, 40, 40, 14),
                                                    }));

// A page that is filled with its name when first shown and answers the text of its edit.
class CTestPageNotice : public CNotice {
 public:
  CTestPageNotice(int index, std::vector<int>& fills) : m_index(index), m_fills(fills) {}
  SIZE* GetPanelSize(SIZE* out) override { return out; }
  void CreatePanel(CWnd*, CFont*) override {
    m_page = new CDMPropertyPage(kPageTemplate);
    // Ties the page to this notice so that its buttons can finish the notice.
    m_page->SetOwnerNotice(this);
  }
  CPropertyPage* GetPage() override { return m_page; }
  void OnPageActivate() override {
    // Activation comes again whenever the tab is chosen. Without this guard, returning to a page
    // would overwrite what was typed there.
    if (m_filled) return;
    m_filled = true;
    m_fills.push_back(m_index);
    m_page->SetDlgItemText(kName, ("page " + std::to_string(m_index)).c_str());
  }
  void* GetResult() override {
    // A page that was never shown has no window, so its text stays empty. The returned pointer is
    // to a member and is valid as long as this notice lives.
    if (m_page->m_hWnd) m_page->GetDlgItemText(kName, m_text);
    return &m_text;
  }
  // Drops the pointer without deleting the page. GetResult reads through it and so must be called
  // earlier.
  void DestroyPanel() override { m_page = nullptr; }

 private:
  int m_index;
  std::vector<int>& m_fills;
  CDMPropertyPage* m_page = nullptr;
  bool m_filled = false;
  CString m_text;
};

class CTestTabbedNotice : public CTabbedNotice {
 public:
  explicit CTestTabbedNotice(int initialPage) : CTabbedNotice(initialPage) {}
  SIZE* GetPanelSize(SIZE* out) override {
    *out = SIZE{0, 140};
    return out;
  }
  std::vector<int> fills;

 protected:
  void CreatePages(CNotice* pages[]) override {
    // The number of pages made here, GetPageCount and the names in GetTabNames must agree. The
    // pages share fills, so its order shows which was activated first.
    for (int i = 0; i < 3; ++i) pages[i] = new CTestPageNotice(i, fills);
  }
  int GetPageCount() override { return 3; }
  const CString* GetTabNames() override {
    // Static, because the caller gets a pointer to the names and uses it after the call returns.
    static const CString names[] = {"Alpha", "Beta", "Gamma"};
    return names;
  }
};

class TabbedNotice : public PanelTest {
 protected:
  CTestTabbedNotice* Open(int initialPage) {
    auto* notice = new CTestTabbedNotice(initialPage);
    noticeHost.onAnswer = [this](void* result) {
      const auto* answer = static_cast<TabbedResult*>(result);
      m_accepted = answer->accepted;
      m_texts.clear();
      // The texts are copied, since returning true lets the host close the notice and its pages
      // with it.
      for (void* page : answer->pages) m_texts.push_back(*static_cast<CString*>(page));
      return true;
    };
    noticeHost.Show(notice, &pane);
    ui.PumpUntilIdle();
    return notice;
  }
  // The active page changes with the tab, so ask again after each switch.
  CWnd* Active(CTestTabbedNotice* notice) { return notice->GetSheet()->GetActivePage(); }

  int m_accepted = -1;
  std::vector<CString> m_texts;
};

TEST_F(TabbedNotice, OpensOnItsInitialPageFillsPagesAsTheyShowAndCollectsEveryResult) {
  CTestTabbedNotice* notice = Open(2);
  CDMPropertySheet* sheet = notice->GetSheet();
  dmtest::ControlDriver driver(ui, &pane);
  const dmtest::ControlState tabs = dmtest::ControlDriver::Read(sheet);
  EXPECT_EQ((std::vector<CString>{"Alpha", "Beta", "Gamma"}), tabs.tabs);
  EXPECT_EQ(2, tabs.activeTab);
  EXPECT_EQ(std::vector<int>{2}, notice->fills) << "only the page shown is filled";
  EXPECT_EQ(&pane, sheet->GetParent());

  driver.SwitchTab(sheet, 0);
  // Page 0 is filled on the switch and page 2 is not filled again.
  EXPECT_EQ((std::vector<int>{2, 0}), notice->fills);
  dmtest::ControlDriver(ui, Active(notice)).TypeInto(kName, "chosen");
  dmtest::ControlDriver(ui, Active(notice)).Click(IDOK);

  EXPECT_EQ(nullptr, noticeHost.Notice()) << "Done on a page finished the whole notice";
  EXPECT_EQ(1, m_accepted);
  // Results follow the page order, not the order shown. Page 1 was never opened and gives an empty
  // text.
  EXPECT_EQ((std::vector<CString>{"chosen", "", "page 2"}), m_texts) << "a page never shown answers unfilled";
}

TEST_F(TabbedNotice, CancelOnThePageGivesAnUnacceptedResultAndLaterEventsAreIgnored) {
  // There are three pages, so 7 is brought down to the last index, 2.
  CTestTabbedNotice* notice = Open(7);
  EXPECT_EQ(2, notice->GetSheet()->GetActiveIndex()) << "the initial page is kept within the pages";
  noticeHost.onAnswer = [this](void* result) {
    m_accepted = static_cast<TabbedResult*>(result)->accepted;
    // Keeping the notice open leaves the page window alive for the clicks that follow.
    return false;  // the sink has not closed it yet
  };
  CWnd* page = Active(notice);
  dmtest::ControlDriver(ui, page).Click(IDCANCEL);
  EXPECT_EQ(0, m_accepted);
  EXPECT_TRUE(notice->IsCancelled());
  // The notice is already cancelled, so this OK must be turned away and must not change its state
  // to accepted.
  dmtest::ControlDriver(ui, page).Click(IDOK);
  EXPECT_EQ("false", noticeHost.calls.back()) << "an event after the notice finished";
  EXPECT_EQ(CNotice::STATE_CANCELLED, notice->GetState());

  // Clears the finished state, after which the same OK button on the same page counts again.
  notice->Reopen();
  EXPECT_FALSE(notice->IsFinished()) << "reopened with its pages";
  dmtest::ControlDriver(ui, page).Click(IDOK);
  EXPECT_EQ(1, m_accepted);
}

TEST_F(TabbedNotice, APageStretchesOverTheTabControlWheneverItIsShown) {
  CTestTabbedNotice* notice = Open(0);
  CDMPropertySheet* sheet = notice->GetSheet();
  // The notice opens on page 0, so going to 1 and back checks both a page shown for the first time
  // and one shown again.
  for (int tab : {1, 0}) {
    dmtest::ControlDriver(ui, &pane).SwitchTab(sheet, tab);
    CRect tabs, page;
    sheet->GetTabControl()->GetWindowRect(tabs);
    Active(notice)->GetWindowRect(page);
    EXPECT_EQ(tabs.left, page.left);
    EXPECT_EQ(tabs.right, page.right);
    EXPECT_EQ(tabs.bottom, page.bottom);
    EXPECT_GT(page.top, tabs.top);
  }
  EXPECT_TRUE(Active(notice)->GetExStyle() & WS_EX_TRANSPARENT);
}

}  // namespace
