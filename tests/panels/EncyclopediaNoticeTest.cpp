/*
 * Opens the encyclopedia and the newsletter on records built here and checks the texts shown,
 * which controls are visible and where they stand. The encyclopedia tests follow the selection
 * from the lists to the title, subtitle, description and picture, whose places depend on which of
 * them an entry has. The newsletter tests check which items get lines and how the lines are
 * stacked. Places are compared in the page's or dialog's own client coordinates, since the panels
 * keep their layout in those.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "panels/CDMPropertySheet.h"
#include "panels/CEncyclopediaNotice.h"
#include "panels/CEncyclopediaPages.h"
#include "panels/CNewsletterDialog.h"
#include "panels/CNewsletterNotice.h"
#include "panels/PanelResource.h"
#include "platform/ui/CDC.h"
#include "widgets/CImage.h"
#include "tests/panels/PanelFixture.h"
#include "tests/support/Capture.h"

namespace {

using paneltest::PanelTest;

// One encyclopedia entry in readable form. A null picture or an empty subtitle is a case of its
// own, because the page then lays out its texts differently.
struct Entry {
  const char* name;
  CImage* picture;
  const char* title;
  const char* subtitle;
  const char* description;
};

// Spreads the entries over the record's parallel lists, where position i in each list belongs to
// the same entry. All five lists have to grow together.
InfoPageData* Page(const std::vector<Entry>& entries) {
  auto* page = new InfoPageData;
  page->pictureWidth = page->pictureHeight = 32;
  for (const Entry& e : entries) {
    page->names.emplace_back(e.name);
    page->pictures.push_back(e.picture);
    page->titles.emplace_back(e.title);
    page->subtitles.emplace_back(e.subtitle);
    page->descriptions.emplace_back(e.description);
  }
  return page;
}

class EncyclopediaNotice : public PanelTest {
 protected:
  // The values serve both as tab positions and, up to TECHNOLOGY, as indexes into infoPages, so
  // they have to follow the order of the tabs. HELP has its own record, helpTopics.
  enum Tab { TERRAIN, INVENTION, SCIENCE, RESOURCE, TECHNOLOGY, HELP };

  CEncyclopediaNotice* Open(int initialPage) {
    riot = services.LoadRequiredImage("AdviceRiot", false);
    auto* data = new EncyclopediaData;
    data->infoPages[TERRAIN].reset(
        Page({{"Plains", riot, "4 unit(s) of food grown.", "Settlement cost of 10.", "Open grassland."},
              {"Ice", nullptr, "No food grows here.", "", "Frozen waste."}}));
    // The record exists but has no entries, which is the case of the empty page tested below.
    data->infoPages[INVENTION].reset(new InfoPageData);
    data->infoPages[SCIENCE].reset(Page({{"Farming", nullptr, "Unlocks", "", "Fields"}}));
    data->infoPages[RESOURCE].reset(Page({{"Scrap", nullptr, "0.50 unit(s) mined", "", "Core"}}));
    data->infoPages[TECHNOLOGY].reset(Page({{"Roads", nullptr, "Startup cost", "Affects", "Paths"}}));
    data->helpTopics.reset(new HelpTopicsData);
    data->helpTopics->names = {CCollectableString("Professions"), CCollectableString("Food surplus")};
    data->helpTopics->texts = {CCollectableString("Six professions."), CCollectableString("Sell the rest.")};
    data->helpTopics->pictures = {riot, nullptr};
    data->initialPage = initialPage;
    auto* notice = new CEncyclopediaNotice(nullptr, data);
    noticeHost.onAnswer = [this](void* result) {
      // One number is added for each answer, so the vector shows both how often the notice
      // answered and whether it was accepted.
      answers.push_back(static_cast<TabbedResult*>(result)->accepted);
      return true;
    };
    noticeHost.Show(notice, &pane);
    ui.PumpUntilIdle();
    return notice;
  }
  CWnd* Active(CEncyclopediaNotice* notice) { return notice->GetSheet()->GetActivePage(); }
  // GetWindowRect answers in screen coordinates. They are turned into the page's client
  // coordinates so that they can be compared with the rectangles the page remembers.
  CRect PlaceIn(CWnd* page, UINT id) {
    CRect rect;
    page->GetDlgItem(id)->GetWindowRect(rect);
    page->ScreenToClient(rect);
    return rect;
  }

  // Kept so that a test can check that the page shows this very image and not just some picture.
  CImage* riot = nullptr;
  std::vector<int> answers;
};

TEST_F(EncyclopediaNotice, PagesFillWhenFirstShownAndShowTheChosenEntry) {
  CEncyclopediaNotice* notice = Open(TERRAIN);
  dmtest::ControlDriver sheet(ui, &pane);
  EXPECT_EQ((std::vector<CString>{"Terrain", "Invention", "Science", "Resource", "Technology", "Help"}),
            dmtest::ControlDriver::Read(notice->GetSheet()).tabs);
  auto* terrain = dynamic_cast<CInfoPage*>(Active(notice));
  ASSERT_NE(terrain, nullptr);
  // This driver stays tied to the terrain page and is used again after the other tabs have been
  // visited.
  dmtest::ControlDriver page(ui, terrain);
  ASSERT_EQ(page.Read(IDC_INFO_LIST).rows.size(), 2u);
  EXPECT_EQ(page.Read(IDC_INFO_LIST).selected, std::vector<int>{0});
  EXPECT_EQ(page.Read(IDC_INFO_TITLE).text, "4 unit(s) of food grown.");
  EXPECT_EQ(page.Read(IDC_INFO_SUBTITLE).text, "Settlement cost of 10.");
  EXPECT_TRUE(page.Read(IDC_INFO_SUBTITLE).visible);
  EXPECT_EQ(page.Read(IDC_INFO_DESCRIPTION).text, "Open grassland.");
  EXPECT_TRUE(terrain->m_picture.IsWindowVisible());
  EXPECT_EQ(terrain->m_picture.GetPicture(), riot);
  EXPECT_EQ(PlaceIn(terrain, IDC_INFO_TITLE), terrain->m_titleRect);
  EXPECT_FALSE(page.Read(IDC_INFO_PICTURE).visible) << "the slot's static only gives the place";

  // Without picture and subtitle the title takes the picture's place, down over the subtitle.
  page.SelectRow(IDC_INFO_LIST, 1);
  EXPECT_FALSE(terrain->m_picture.IsWindowVisible());
  EXPECT_FALSE(page.Read(IDC_INFO_SUBTITLE).visible);
  EXPECT_EQ(page.Read(IDC_INFO_TITLE).text, "No food grows here.");
  // The page's remembered rectangles keep the starting layout even after a control has moved, so
  // the expected place can be worked out from them.
  const CRect title = PlaceIn(terrain, IDC_INFO_TITLE);
  EXPECT_EQ(title.TopLeft(), terrain->m_pictureRect.TopLeft());
  EXPECT_EQ(title.Width(), terrain->m_subtitleRect.Width());
  EXPECT_EQ(title.Height(), terrain->m_titleRect.Height() + terrain->m_subtitleRect.Height());
  EXPECT_EQ(page.Read(IDC_INFO_DESCRIPTION).text, "Frozen waste.");

  // A page without entries shows an empty list and blank texts.
  sheet.SwitchTab(notice->GetSheet(), INVENTION);
  // Each tab has a page window of its own, so a new driver is needed after the switch.
  dmtest::ControlDriver invention(ui, Active(notice));
  EXPECT_TRUE(invention.Read(IDC_INFO_LIST).rows.empty());
  EXPECT_EQ(invention.Read(IDC_INFO_TITLE).text, "");
  EXPECT_EQ(invention.Read(IDC_INFO_DESCRIPTION).text, "");

  // A help topic without a picture shows its text from the top of the picture slot.
  sheet.SwitchTab(notice->GetSheet(), HELP);
  auto* help = dynamic_cast<CHelpPage*>(Active(notice));
  ASSERT_NE(help, nullptr);
  dmtest::ControlDriver topics(ui, help);
  EXPECT_EQ(topics.Read(IDC_HELP_TEXT).text, "Six professions.");
  EXPECT_TRUE(help->m_picture.IsWindowVisible());
  EXPECT_EQ(PlaceIn(help, IDC_HELP_TEXT), help->m_textRect);
  topics.SelectRow(IDC_HELP_LIST, 1);
  EXPECT_EQ(topics.Read(IDC_HELP_TEXT).text, "Sell the rest.");
  EXPECT_FALSE(help->m_picture.IsWindowVisible());
  const CRect text = PlaceIn(help, IDC_HELP_TEXT);
  EXPECT_EQ(text.TopLeft(), help->m_pictureRect.TopLeft());
  EXPECT_EQ(text.Width(), help->m_pictureRect.Width());
  // The text gains the height of the picture slot and loses none of its own, so its lower edge
  // stays put if the two areas adjoin.
  EXPECT_EQ(text.Height(), help->m_textRect.Height() + help->m_pictureRect.Height());

  // Back on a page shown before: filled once, its selection kept.
  sheet.SwitchTab(notice->GetSheet(), TERRAIN);
  // Filling the list again on the second visit would give four rows.
  EXPECT_EQ(page.Read(IDC_INFO_LIST).rows.size(), 2u);
  EXPECT_EQ(page.Read(IDC_INFO_LIST).selected, std::vector<int>{1});

  page.Click(IDOK);
  EXPECT_EQ(answers, std::vector<int>{1});
  // The handler returned true, so the host has let the notice go. The page and its driver must not
  // be used after this.
  EXPECT_EQ(noticeHost.Notice(), nullptr);
}

TEST_F(EncyclopediaNotice, OpensOnTheRecordsFirstPageAndLooksAsItShould) {
  // Starting on a tab other than the first shows that the record's initialPage is followed.
  CEncyclopediaNotice* notice = Open(TECHNOLOGY);
  EXPECT_EQ(notice->GetSheet()->GetActiveIndex(), TECHNOLOGY);
  dmtest::ControlDriver(ui, &pane).SwitchTab(notice->GetSheet(), TERRAIN);
  SIZE size;
  EXPECT_EQ(notice->GetPanelSize(&size)->cy, 185);
  EXPECT_TRUE(dmtest::MatchesGolden(ui.CaptureClient(&pane), 0x53c0503c818e7555ull, "encyclopedia-terrain"));
}

// ---- The newsletter ----

class NewsletterNotice : public PanelTest {
 protected:
  // Answers null if the panel shown is not a newsletter dialog, so the tests assert the pointer
  // before using it.
  CNewsletterDialog* Open(const std::vector<std::pair<std::string, std::string>>& items) {
    auto* data = new NewsletterData;
    for (const auto& [headline, text] : items) {
      data->headlines.emplace_back(headline.c_str());
      data->texts.emplace_back(text.c_str());
    }
    data->year = 1207;
    Show(new CNewsletterNotice(nullptr, data));
    return dynamic_cast<CNewsletterDialog*>(Panel());
  }
  // The lines shown, top to bottom.
  std::vector<std::string> Shown(CNewsletterDialog* dialog) {
    std::vector<std::string> lines;
    for (int i = 0; i < CNewsletterDialog::kLines; ++i) {
      // The lines have consecutive control ids counted from IDC_NEWSLETTER_LINE, an item's
      // headline directly before its text.
      CWnd* line = dialog->GetDlgItem(IDC_NEWSLETTER_LINE + static_cast<UINT>(i));
      // Lines without an item are hidden, so leaving them out gives just what a reader sees.
      if (!line->IsWindowVisible()) continue;
      CString text;
      line->GetWindowText(text);
      lines.push_back(text.str());
    }
    return lines;
  }
  CRect PlaceOf(CNewsletterDialog* dialog, int line) {
    CRect rect;
    dialog->GetDlgItem(IDC_NEWSLETTER_LINE + static_cast<UINT>(line))->GetWindowRect(rect);
    dialog->ScreenToClient(rect);
    return rect;
  }
};

TEST_F(NewsletterNotice, ShowsTheFirstSevenItemsWithTextsHeadlinesInBold) {
  std::vector<std::pair<std::string, std::string>> items;
  for (int i = 0; i < 10; ++i) items.emplace_back("Headline " + std::to_string(i), "News " + std::to_string(i));
  // Of ten items nine are left. The first seven of those, 0 and 2 to 7, take 14 lines; 8 and 9
  // find no room.
  items[1].second = "";  // skipped, headline and all
  CNewsletterDialog* dialog = Open(items);
  ASSERT_NE(dialog, nullptr);
  EXPECT_EQ(Shown(dialog), (std::vector<std::string>{"Headline 0", "News 0", "Headline 2", "News 2", "Headline 3",
                                                     "News 3", "Headline 4", "News 4", "Headline 5", "News 5",
                                                     "Headline 6", "News 6", "Headline 7", "News 7"}));
  EXPECT_EQ(Text(IDC_NEWSLETTER_YEAR), "Year: 1207");
  EXPECT_EQ(Text(IDC_NEWSLETTER_TITLE), "Daily Events Newsletter");
  for (int i = 0; i < CNewsletterDialog::kLines; ++i) EXPECT_EQ(dialog->m_bold[i], i % 2 == 0 ? 1 : 0) << i;
  // Each item stands below the one before, its text indented.
  EXPECT_EQ(PlaceOf(dialog, 1).left, 10);
  EXPECT_EQ(PlaceOf(dialog, 1).top, PlaceOf(dialog, 0).bottom);
  // A text follows its headline without a gap, while 5 pixels part it from the next headline.
  EXPECT_EQ(PlaceOf(dialog, 2).top, PlaceOf(dialog, 1).bottom + 5);
  SIZE size;
  EXPECT_EQ(noticeHost.Notice()->GetPanelSize(&size)->cy, CNotice::kWholeView);
  EXPECT_TRUE(dmtest::MatchesGolden(ui.CaptureClient(&pane), 0xca70c511abe0d027ull, "newsletter"));
  dmtest::ControlDriver(ui, dialog).Click(IDOK);
  EXPECT_EQ(noticeHost.calls.back(), "answer");
}

TEST_F(NewsletterNotice, ALongTextGetsOneLineMoreThanItFills) {
  CNewsletterDialog* dialog = Open({{"Short", "x"}, {"Long", std::string(200, 'w')}});
  ASSERT_NE(dialog, nullptr);
  CDC* dc = dialog->GetDlgItem(IDC_NEWSLETTER_LINE)->GetDC();
  // The text has to be measured in the line's own font, or the extent would not match what is
  // drawn. The former font is put back before the device context is released.
  CFont* old = dc->SelectObject(dialog->GetDlgItem(IDC_NEWSLETTER_LINE)->GetFont());
  const CSize extent = dc->GetTextExtent(CString(std::string(200, 'w')));
  dc->SelectObject(old);
  dialog->GetDlgItem(IDC_NEWSLETTER_LINE)->ReleaseDC(dc);
  const int lineWidth = PlaceOf(dialog, 0).Width() - 10;
  // Guards the test itself: a text that fits on one line would not exercise the wrapping.
  ASSERT_GT(extent.cx, lineWidth);
  EXPECT_EQ(PlaceOf(dialog, 1).Height(), extent.cy) << "a short text: one line";
  // The division drops the remainder and one line is added. An extent of 1000 over a width of 300
  // gives 3 + 1 = 4 lines, and an exact 900 also gives 4.
  EXPECT_EQ(PlaceOf(dialog, 3).Height(), (extent.cx / lineWidth + 1) * extent.cy);
}

}  // namespace
