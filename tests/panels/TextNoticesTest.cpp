/*
 * Shows text notices in the pane, clicks their buttons and reads the controls back: a message that
 * returns its list, an event with switchable advice, and a text cut into pages. Where a test needs
 * the result it sets noticeHost.onAnswer first; returning true lets the host close the notice,
 * false keeps it readable. noticeHost.calls logs a "true" for a handled click and an "answer" when
 * the notice replies.
 */
#include <gtest/gtest.h>

#include <string>

#include "model/CCellAddress.h"
#include "model/CCollectableString.h"
#include "panels/CAdviceDialog.h"
#include "panels/CAdviceNotice.h"
#include "panels/CInfoTextNotice.h"
#include "panels/CPagedTextNotice.h"
#include "panels/PanelResource.h"
#include "widgets/CImage.h"
#include "tests/panels/PanelFixture.h"

namespace {

using paneltest::PanelTest;

using InfoTextNotice = PanelTest;

TEST_F(InfoTextNotice, TheTextShowsAndTheListComesBackWithTheAnswer) {
  OwnedList cells(new RWOrdered);
  cells->append(new CCellAddress(1, 2, 3, 4));
  // Taken before the list is moved into the notice's data, because cells is empty afterwards.
  RWOrdered* sent = cells.get();
  std::string text;
  RWOrdered* list = nullptr;
  noticeHost.onAnswer = [&](void* result) {
    auto* answer = static_cast<InfoTextResult*>(result);
    text = answer->text;
    list = answer->list;
    // The list is counted here, while the notice still holds it. After the click only its address
    // is compared.
    EXPECT_EQ(1u, list->entries());
    return true;
  };
  dmtest::ControlDriver panel =
      Show(new CInfoTextNotice(new InfoTextData{"A storm hit the coast.", std::move(cells), 23}));
  EXPECT_EQ("A storm hit the coast.", panel.Read(IDC_INFO_TEXT).text);
  EXPECT_EQ("Done", panel.Read(IDOK).text);
  panel.Click(IDOK);
  EXPECT_EQ("A storm hit the coast.", text);
  EXPECT_EQ(sent, list) << "the poster's list, unchanged";
}

class AdviceNotice : public PanelTest {
 protected:
  // The data takes over cell, which may be null for an event without a place. The picture is kept
  // so the test can check that the dialog shows the very same one.
  dmtest::ControlDriver Open(const char* advice, CCellAddress* cell) {
    picture = services.LoadRequiredImage("AdviceRiot", false);
    auto* data = new AdviceData{"Your farmers are starving.",       advice, "AdviceRiot", 10, picture,
                                std::unique_ptr<CCellAddress>(cell)};
    return Show(new CAdviceNotice(nullptr, &services, data));
  }
  CImage* picture = nullptr;
};

TEST_F(AdviceNotice, AskAdvisorSwitchesBetweenTheEventAndTheAdviceAndGoThereShowsTheCell) {
  dmtest::ControlDriver panel = Open("Plant more fields.", new CCellAddress(3, 4, 10, 20));
  EXPECT_EQ("Your farmers are starving.", panel.Read(IDC_ADVICE_TEXT).text);
  EXPECT_TRUE(panel.Read(IDC_ASK_ADVISOR).enabled);
  EXPECT_TRUE(panel.Read(IDC_GO_THERE).visible);
  panel.Click(IDC_ASK_ADVISOR);
  EXPECT_EQ("Plant more fields.", panel.Read(IDC_ADVICE_TEXT).text);
  EXPECT_EQ("&Show event", panel.Read(IDC_ASK_ADVISOR).text);
  panel.Click(IDC_ASK_ADVISOR);
  EXPECT_EQ("Your farmers are starving.", panel.Read(IDC_ADVICE_TEXT).text);
  EXPECT_EQ("&Ask advisor", panel.Read(IDC_ASK_ADVISOR).text);
  panel.Click(IDC_GO_THERE);
  // One entry, from the single press of Go There.
  EXPECT_EQ(std::vector<std::string>{"[3,4,10,20] 1"}, services.goTo);
  EXPECT_FALSE(noticeHost.Notice()->IsAnswered()) << "neither button ends it";

  // The picture window lies over the picture's place and shows the advisor.
  ASSERT_NE(nullptr, picture);
  auto* dialog = dynamic_cast<CAdviceDialog*>(Panel());
  ASSERT_NE(nullptr, dialog);
  CRect place, window;
  panel.Control(IDC_ADVICE_PICTURE)->GetWindowRect(place);
  dialog->m_picture.GetWindowRect(window);
  EXPECT_EQ(place, window);
  EXPECT_EQ(picture, dialog->m_picture.GetPicture());
  const dmtest::Capture shot = ui.CaptureClient(&dialog->m_picture);
  // Counts the pixels that differ from the top left one. An unpainted window of one colour gives
  // 0, while a drawn picture must change more than a quarter of the area.
  int lit = 0;
  for (int y = 0; y < shot.height; ++y) {
    for (int x = 0; x < shot.width; ++x) lit += shot.At(x, y) != shot.At(0, 0) ? 1 : 0;
  }
  EXPECT_GT(lit, shot.width * shot.height / 4) << "the picture is drawn";

  panel.Click(IDOK);
  // Four clicks were handled: two on Ask Advisor, one on Go There and one on Done, which also
  // brought the answer.
  EXPECT_EQ(std::vector<std::string>({"true", "true", "true", "true", "answer"}), noticeHost.calls);
}

TEST_F(AdviceNotice, WithoutCommentAskIsDisabledAndACellOffTheMapHidesGoThere) {
  // One negative coordinate is enough to count as off the map, and the empty advice disables the
  // Ask button.
  dmtest::ControlDriver panel = Open("", new CCellAddress(3, 4, 10, -1));
  EXPECT_FALSE(panel.Read(IDC_ASK_ADVISOR).enabled);
  EXPECT_FALSE(panel.Read(IDC_GO_THERE).visible);
  noticeHost.Close();
  EXPECT_FALSE(Open("", nullptr).Read(IDC_GO_THERE).visible) << "no cell at all";
}

class PagedTextNotice : public PanelTest {
 protected:
  // skip is how many characters to pass over at a break, counting the separator itself, so 1 drops
  // just the "~".
  CPagedTextNotice* Open(const std::string& text, int skip = 1) {
    auto* notice = new CPagedTextNotice(nullptr, new PagedTextData{'~', skip, text});
    m_panel = std::make_unique<dmtest::ControlDriver>(Show(notice));
    return notice;
  }
  CString Page(CPagedTextNotice* notice) { return notice->GetPageWindow().GetText(); }
  std::unique_ptr<dmtest::ControlDriver> m_panel;
};

TEST_F(PagedTextNotice, TheArrowsTurnThePagesAndStopAtTheEnds) {
  CPagedTextNotice* notice = Open("Once~the river~rose~and fell.");
  dmtest::ControlDriver& panel = *m_panel;
  // The count is the index of the last page: this text has four pages and gives 3.
  EXPECT_EQ(3, notice->GetPageCount());
  EXPECT_EQ("Once", Page(notice));
  EXPECT_FALSE(panel.Read(IDC_PREVIOUS_PAGE).enabled);
  EXPECT_TRUE(panel.Read(IDC_NEXT_PAGE).enabled);
  for (const char* page : {"the river", "rose", "and fell."}) {
    panel.Click(IDC_NEXT_PAGE);
    EXPECT_EQ(page, Page(notice));
  }
  EXPECT_FALSE(panel.Read(IDC_NEXT_PAGE).enabled);
  EXPECT_TRUE(panel.Read(IDC_PREVIOUS_PAGE).enabled);
  panel.Click(IDC_PREVIOUS_PAGE);
  EXPECT_EQ("rose", Page(notice));
  // The placeholder is hidden, but its rectangle still tells where the page window belongs.
  EXPECT_FALSE(panel.Read(IDC_PAGE_AREA).visible);

  // The page window takes the page area's place; "Done" fades the text out.
  CRect area, window;
  panel.Control(IDC_PAGE_AREA)->GetWindowRect(area);
  notice->GetPageWindow().GetWindowRect(window);
  EXPECT_EQ(area, window);
  // The text must already be gone when the answer arrives, and the answer carries no result.
  // Returning false keeps the notice for the size check at the end.
  noticeHost.onAnswer = [&](void* result) {
    EXPECT_EQ(nullptr, result);
    EXPECT_EQ("", Page(notice));
    return false;
  };
  panel.Click(IDOK);
  EXPECT_EQ("answer", noticeHost.calls.back());
  SIZE size;
  EXPECT_EQ(CNotice::kWholeView, notice->GetPanelSize(&size)->cy);
}

TEST_F(PagedTextNotice, PagesFromTheSeparators) {
  // Forty pieces are more than the notice will split. It stops after 32 breaks, and page 32 keeps
  // everything from "p32~" to "p39~" with the separators still in it.
  std::string many;
  for (int i = 0; i < 40; ++i) many += "p" + std::to_string(i) + "~";
  std::string rest;
  for (int i = 32; i < 40; ++i) rest += "p" + std::to_string(i) + "~";
  struct Case {
    std::string text;
    int skip;
    int pages;
    int lastPage;  // which page to read
    std::string page;
  };
  // A text without a break, or one that starts with a break, stays whole as page 0. "One~ two"
  // with skip 2 also loses the space, a skip past the end gives an empty page, and a skip of 0
  // still drops the separator.
  for (const Case& c : {
           Case{"No breaks at all.", 1, 0, 0, "No breaks at all."},
           Case{"~Starts with a break~then more", 1, 0, 0, "~Starts with a break~then more"},
           Case{"One~ two", 2, 1, 1, "two"},
           Case{"Cut short~", 5, 1, 1, ""},
           Case{"Back~to~back", 0, 2, 1, "to"},
           Case{many, 1, 32, 32, rest},
       }) {
    SCOPED_TRACE(c.text);
    // The pages are cut without showing the notice, so no window is needed to read them.
    CPagedTextNotice notice(nullptr, new PagedTextData{'~', c.skip, c.text});
    EXPECT_EQ(c.pages, notice.GetPageCount());
    EXPECT_EQ(c.page, notice.PageText(c.lastPage));
  }
  CPagedTextNotice* whole = Open("No breaks at all.");
  EXPECT_EQ("No breaks at all.", Page(whole)) << "one page, shown at once";
  EXPECT_FALSE(m_panel->Read(IDC_NEXT_PAGE).enabled);
  EXPECT_FALSE(m_panel->Read(IDC_PREVIOUS_PAGE).enabled);
}

}  // namespace
