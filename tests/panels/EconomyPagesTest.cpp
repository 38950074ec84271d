// The economy notice's read-only and technology pages: the production report with its advice on
// scrap, the technologies moved between unused and used, and the budget tree.
#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "model/CBudgetNode.h"
#include "model/CItemDef.h"
#include "panels/CBudgetNotice.h"
#include "panels/CDMPropertySheet.h"
#include "panels/CEconomyNotice.h"
#include "panels/CProductionPage.h"
#include "panels/CProductionReportNotice.h"
#include "panels/CTabbedNotice.h"
#include "panels/CTechnologyNotice.h"
#include "panels/CTechnologyPage.h"
#include "panels/PanelResource.h"
#include "platform/coll/RWCollectable.h"
#include "platform/ui/CListCtrl.h"
#include "tests/panels/PanelFixture.h"
#include "tests/support/Capture.h"

namespace {

using dmtest::ControlDriver;
using paneltest::COnePageNotice;
using paneltest::PanelTest;

// Hosts a single page in a COnePageNotice, so that it can be tested without the other tabs. Open
// has to run first: it sets m_page, through which the reading helpers find their controls, and it
// installs the handler that fills m_result when the page is answered.
class EconomyPagesTest : public PanelTest {
 protected:
  // The answer handler captures this fixture, so the notice is closed while m_page and m_result
  // still exist.
  ~EconomyPagesTest() override { noticeHost.Close(); }
  // Shows the page and answers a driver on it.
  ControlDriver Open(std::function<CNotice*()> make) {
    auto* notice = new COnePageNotice(std::move(make));
    noticeHost.onAnswer = [this](void* result) {
      m_result = static_cast<TabbedResult*>(result)->pages.at(0);
      // Returning false keeps the notice open after OK. The tests rely on this, because m_result
      // points at the page's own result and not at a copy.
      return false;
    };
    noticeHost.Show(notice, &pane);
    // Waiting messages are handled before the active page is looked up, so the driver starts on a
    // page that has settled.
    ui.PumpUntilIdle();
    m_page = notice->GetSheet()->GetActivePage();
    return ControlDriver(ui, m_page);
  }
  // Reads the list as shown, not the record behind it. A row with fewer texts than the list has
  // columns therefore comes back padded with empty strings.
  std::vector<std::vector<std::string>> Table(int id) {
    std::vector<std::vector<std::string>> rows;
    for (const dmtest::ListRow& row : ControlDriver(ui, m_page).Read(id).rows) {
      std::vector<std::string> texts;
      for (const CString& text : row.texts) texts.push_back(text.str());
      rows.push_back(texts);
    }
    return rows;
  }

  CWnd* m_page = nullptr;
  // Stays null until the page is answered, and is borrowed from the notice. Each test casts it to
  // the result type of the page it opened.
  void* m_result = nullptr;
};

// ---- Production report ----

TEST(ScrapAdvice, TheFirstRuleThatAppliesGivesTextNumberAndColour) {
  const COLORREF red = PALETTERGB(255, 0, 0), green = PALETTERGB(0, 255, 0), orange = PALETTERGB(255, 128, 0);
  struct Case {
    int mined, converted, stock;
    const char* starts;
    const char* number;  // the per cent in the text, if any
    COLORREF colour;
  };
  // The order of the rules shows in {95, 100, 0}: the figures are close together, but an empty
  // stock wins. Otherwise the excess is taken as a per cent of the smaller figure and cut down, so
  // 100 against 70 gives 30 * 100 / 70 = 42. The excesses of 42 and 66 are orange, those from 150
  // up red. With nothing converted there is nothing to divide by, and 9900 is expected. The cases
  // with 2000000000 give 1999999999 * 100, which needs more than 32 bits.
  const Case cases[] = {
      {0, 0, 0, "Scrap reserves have been entirely consumed!", nullptr, red},
      {0, 0, 5, "Scrap mining/conversion within normal range.", nullptr, green},
      {100, 40, 10, "Scrap mining exceeds scrap conversion by 150%!", "150", red},
      {100, 70, 10, "Scrap mining exceeds scrap conversion by 42%!", "42", orange},
      {60, 100, 10, "Scrap conversion exceeds scrap mining by 66%!", "66", orange},
      {40, 100, 10, "Scrap conversion exceeds scrap mining by 150%!", "150", red},
      {95, 100, 0, "Scrap reserves have been entirely consumed!", nullptr, red},
      {5, 0, 10, "Scrap mining exceeds scrap conversion by 9900%!", "9900", red},
      {2000000000, 1, 10, "Scrap mining exceeds scrap conversion by 199999999900%!", "199999999900", red},
      {1, 2000000000, 10, "Scrap conversion exceeds scrap mining by 199999999900%!", "199999999900", red},
  };
  for (const Case& c : cases) {
    const ScrapAdvice advice = CProductionReportNotice::AdviseOnScrap(c.mined, c.converted, c.stock);
    SCOPED_TRACE(advice.text);
    // Searching backwards from position 0 can match only at the very start, so this is a prefix
    // test. The advice may go on after the sentence given in the table.
    EXPECT_EQ(advice.text.rfind(c.starts, 0), 0u);
    EXPECT_EQ(advice.colour, c.colour);
  }
}

// Builds the nested form the report takes: an outer collection with one collection of strings for
// each row. Rows may differ in length, as with {"Gems", "4"}, which leaves three columns without a
// text.
OwnedRows ReportRows(const std::vector<std::vector<const char*>>& rows) {
  OwnedRows list(new RWOrdered);
  for (const auto& texts : rows) {
    auto* row = new RWOrdered;
    for (const char* text : texts) row->append(new CCollectableString(text));
    list->append(row);
  }
  return list;
}

TEST_F(EconomyPagesTest, TheProductionReportListsEveryRowUnderItsColumnsWithTheAdviceInColour) {
  ControlDriver page = Open([] {
    return new CProductionReportNotice(new ProductionData{
        ReportRows({{"Scrap", "120", "100", "40", "80"}, {"Iron", "35", "6", "2", "10"}, {"Gems", "4"}}), 100, 40, 120});
  });
  EXPECT_EQ(Table(IDC_ECONOMY_REPORT), (std::vector<std::vector<std::string>>{{"Scrap", "120", "100", "40", "80"},
                                                                              {"Iron", "35", "6", "2", "10"},
                                                                              {"Gems", "4", "", "", ""}}));
  // The record gives 100 mined against 40 converted, and the excess of 60 is 150 per cent of 40.
  // The stock of 120 keeps the rule for consumed reserves from applying.
  EXPECT_EQ(page.Read(IDC_PRODUCTION_ADVICE).text.str().rfind("Scrap mining exceeds scrap conversion by 150%!", 0), 0u);
  // The control's state is read for its text alone, so the colour is taken from the page object.
  EXPECT_EQ(static_cast<CProductionPage*>(m_page)->m_adviceColour, PALETTERGB(255, 0, 0));
  EXPECT_TRUE(dmtest::MatchesGolden(ui.CaptureClient(&pane), 0x311dc71ca0549a6bull, "production-page"));
}

TEST_F(EconomyPagesTest, AReportWithoutRowsHasNoAdvice) {
  // Figures of 0, 0, 0 alone would give the advice that the reserves are consumed, as in the first
  // case of the table above. The blank text thus comes from the missing rows, not from the
  // figures.
  ControlDriver page = Open([] { return new CProductionReportNotice(new ProductionData{OwnedRows(), 0, 0, 0}); });
  EXPECT_TRUE(Table(IDC_ECONOMY_REPORT).empty());
  EXPECT_EQ(page.Read(IDC_PRODUCTION_ADVICE).text, "");
}

// ---- Technologies ----

class TechnologyPageTest : public EconomyPagesTest {
 protected:
  // The startup costs are 100, 200 and 300, so each text shown can be traced to one item. Only
  // Herbs gets a note, which makes it the one technology with an extra text.
  TechnologyPageTest() {
    const char* names[] = {"Plough", "Pickaxe", "Herbs"};
    for (int i = 0; i < 3; ++i) {
      m_items[i].m_id = i + 1;
      m_items[i].m_name = CCollectableString(names[i]);
      m_items[i].m_description = CCollectableString((std::string("About ") + names[i]).c_str());
      m_items[i].m_cost = 100 * (i + 1);
    }
    m_items[2].m_note = CCollectableString("Spoils in the rain.");
  }
  // Plough in use; Pickaxe and Herbs not.
  ControlDriver Open() {
    // This Open hides the one it inherits, so the call has to name the base class.
    return EconomyPagesTest::Open([this] {
      auto* data = new TechnologyData;
      // Each list of technologies has a list of costs beside it, matched by position: entry i of
      // one belongs to entry i of the other. Both have to be appended to together, and a move
      // between the sides has to take both entries along.
      data->used = std::make_unique<RWOrdered>();
      data->unused = std::make_unique<RWOrdered>();
      data->usedCosts.reset(new RWOrdered);
      data->unusedCosts.reset(new RWOrdered);
      data->used->append(&m_items[0]);
      data->usedCosts->append(new RWCollectableInt(7));
      for (int i : {1, 2}) {
        data->unused->append(&m_items[i]);
        // Pickaxe costs 10 per cycle and Herbs 20, so costs left behind by a move would show.
        data->unusedCosts->append(new RWCollectableInt(10 * i));
      }
      return new CTechnologyNotice(data);
    });
  }
  std::vector<std::string> Names(int id) {
    std::vector<std::string> names;
    for (const dmtest::ListRow& row : ControlDriver(ui, m_page).Read(id).rows) names.push_back(row.texts.at(0).str());
    return names;
  }
  std::string Text(int id) { return ControlDriver(ui, m_page).Read(id).text.str(); }
  int Height(int id) {
    CRect rect;
    m_page->GetDlgItem(id)->GetClientRect(rect);
    return rect.Height();
  }

  // The lists hold pointers to these items, not copies, so the tests can compare addresses to see
  // that the same object comes back.
  CItemDef m_items[3];
};

TEST_F(TechnologyPageTest, EachSideShowsItsFirstTechnologyWithDescriptionAndCosts) {
  Open();
  EXPECT_EQ(Names(IDC_TECH_USED), std::vector<std::string>{"Plough"});
  EXPECT_EQ(Names(IDC_TECH_UNUSED), (std::vector<std::string>{"Pickaxe", "Herbs"}));
  EXPECT_EQ(Text(IDC_TECH_UNUSED_TEXT), "About Pickaxe");
  // Pickaxe is item 1: its own cost is 100 * (1 + 1) = 200, while the 10 comes from the cost list
  // at the same position.
  EXPECT_EQ(Text(IDC_TECH_UNUSED_COSTS), "Startup Cost: 200, Estimated Cost Per Cycle: 10");
  EXPECT_EQ(Text(IDC_TECH_USED_TEXT), "About Plough");
  EXPECT_EQ(Text(IDC_TECH_USED_COSTS), "Startup Cost: 100, Estimated Cost Per Cycle: 7");
  // Without an extra text the description has its full height.
  EXPECT_FALSE(ControlDriver(ui, m_page).Read(IDC_TECH_EXTRA_TEXT).visible);
  EXPECT_EQ(Height(IDC_TECH_USED_TEXT), static_cast<CTechnologyPage*>(m_page)->GetFullTextHeight());
  EXPECT_TRUE(dmtest::MatchesGolden(ui.CaptureClient(&pane), 0x11f0069d068691c7ull, "technology-page"));
}

TEST_F(TechnologyPageTest, MovingTechnologiesCarriesTheirCostsAndTheExtraTextHalvesTheDescription) {
  ControlDriver page = Open();
  page.SelectRow(IDC_TECH_UNUSED, 1);
  page.Click(IDC_TECH_USE);  // Herbs into use
  EXPECT_EQ(Names(IDC_TECH_USED), (std::vector<std::string>{"Plough", "Herbs"}));
  EXPECT_EQ(Text(IDC_TECH_USED_TEXT), "About Plough") << "the used side keeps its selection";
  page.SelectRow(IDC_TECH_USED, 1);
  // The 300 is stored in the item itself, but the 20 is right only if the entry in the cost list
  // moved over with Herbs.
  EXPECT_EQ(Text(IDC_TECH_USED_COSTS), "Startup Cost: 300, Estimated Cost Per Cycle: 20");
  EXPECT_TRUE(page.Read(IDC_TECH_EXTRA_TEXT).visible);
  EXPECT_EQ(Text(IDC_TECH_EXTRA_TEXT), "Spoils in the rain.");
  const int full = static_cast<CTechnologyPage*>(m_page)->GetFullTextHeight();
  // The note takes up half the room. The division drops a remainder, so a full height of 101 would
  // leave the description 50.
  EXPECT_EQ(Height(IDC_TECH_USED_TEXT), full / 2);

  // No row is selected before this click: once Herbs has left, the selection has to fall on the
  // row that remains.
  page.Click(IDC_TECH_USE);  // the last unused one, Pickaxe
  EXPECT_TRUE(Names(IDC_TECH_UNUSED).empty());
  EXPECT_EQ(Text(IDC_TECH_UNUSED_TEXT), "");
  EXPECT_EQ(Text(IDC_TECH_UNUSED_COSTS), "");
  page.SelectRow(IDC_TECH_USED, 0);
  // The one selection of row 0 has to do for three clicks, so after each move the next technology
  // must become the selected one. Moved technologies go to the end of the other list, which keeps
  // the order Plough, Herbs, Pickaxe.
  for (int i = 0; i < 3; ++i) page.Click(IDC_TECH_UNUSE);  // all out of use, the first each time
  EXPECT_TRUE(Names(IDC_TECH_USED).empty());
  EXPECT_EQ(Names(IDC_TECH_UNUSED), (std::vector<std::string>{"Plough", "Herbs", "Pickaxe"}));
  // Moved into an empty list, a technology is selected there.
  EXPECT_EQ(Text(IDC_TECH_UNUSED_TEXT), "About Plough");
  EXPECT_EQ(Text(IDC_TECH_UNUSED_COSTS), "Startup Cost: 100, Estimated Cost Per Cycle: 7");

  page.Click(IDOK);
  // The notice is still open here, because the handler returned false, so the pointer may be
  // followed.
  const auto* result = static_cast<TechnologyResult*>(m_result);
  ASSERT_NE(result, nullptr);
  EXPECT_TRUE(result->used->isEmpty());
  ASSERT_EQ(result->unused->entries(), 3u);
  // The third entry is Pickaxe, and it is the very object that was put in.
  EXPECT_EQ(result->unused->at(2), &m_items[1]);
}

// The result has to be made from the record alone, since no page exists to read lists from. The
// record leaves unused and both cost lists unset, yet the result must still offer an empty unused
// list that can be followed without a null check.
TEST(TechnologyNotice, APageNeverShownAnswersItsListsUnchanged) {
  CItemDef item;
  auto* data = new TechnologyData;
  data->used = std::make_unique<RWOrdered>();
  data->used->append(&item);
  CTechnologyNotice notice(data);
  const auto* result = static_cast<TechnologyResult*>(notice.GetResult());
  ASSERT_EQ(result->used->entries(), 1u);
  EXPECT_TRUE(result->unused->isEmpty());
}

// ---- Budget ----

class BudgetTree {
 public:
  // The root only holds the top level. Its own name and figures never appear as a row in the
  // expected tables.
  BudgetTree() : root(CBudgetNode::CATEGORY, "All", 0, 0) {}
  ~BudgetTree() {
    for (CBudgetNode* node : m_nodes) delete node;
  }
  // The parent stores the node under a pointer to the node's own name, so key and node live
  // equally long. The tree keeps every node in m_nodes and deletes it in the destructor; callers
  // use the returned pointer only to hang further nodes below it.
  CBudgetNode* Add(CBudgetNode& parent, const char* name, int income, int cost, int kind = CBudgetNode::CATEGORY) {
    auto* node = new CBudgetNode(kind, name, income, cost);
    parent.m_entries.insertKeyAndValue(&node->m_name, node);
    m_nodes.push_back(node);
    return node;
  }
  CBudgetNode root;

 private:
  std::vector<CBudgetNode*> m_nodes;
};

TEST_F(EconomyPagesTest, TheBudgetIndentsEachLevelAndListsTheFirstTotalOfALevelLast) {
  BudgetTree tree;
  // The kind is a set of flags, so a total is still a category and carries both bits.
  const int total = CBudgetNode::CATEGORY | CBudgetNode::TOTAL;
  CBudgetNode* income = tree.Add(tree.root, "Income", 500, 0);
  // Totals goes in between Income and Costs, so its place at the end of the table cannot come from
  // the order of insertion.
  tree.Add(tree.root, "Totals", 500, -120, total);
  CBudgetNode* costs = tree.Add(tree.root, "Costs", 0, 620);
  tree.Add(*income, "Sales", 300, 0);
  tree.Add(*income, "Taxes", 200, 0);
  CBudgetNode* wages = tree.Add(*costs, "Wages", 0, 400);
  tree.Add(*costs, "Sum A", 0, 620, total);
  // As the second total of its level, Sum B keeps an ordinary place after Wages, and Sum A, the
  // first one, moves behind it.
  tree.Add(*costs, "Sum B", 0, 0, total);
  tree.Add(*wages, "Soldiers", 0, -50);
  Open([&tree] { return new CBudgetNotice(new BudgetData{&tree.root}); });
  using Rows = std::vector<std::vector<std::string>>;
  // Each level below the top adds four spaces to the name, so Soldiers, two levels down, gets
  // eight. A node's children follow it directly, before its next sibling. Negative figures are
  // shown as they are.
  EXPECT_EQ(Table(IDC_ECONOMY_REPORT), (Rows{{"Income", "500", "0"},
                                             {"    Sales", "300", "0"},
                                             {"    Taxes", "200", "0"},
                                             {"Costs", "0", "620"},
                                             {"    Wages", "0", "400"},
                                             {"        Soldiers", "0", "-50"},
                                             {"    Sum B", "0", "0"},
                                             {"    Sum A", "0", "620"},
                                             {"Totals", "500", "-120"}}));
}

TEST_F(EconomyPagesTest, ABudgetWithoutCategoriesShowsOnlyItsColumns) {
  BudgetTree tree;
  Open([&tree] { return new CBudgetNotice(new BudgetData{&tree.root}); });
  EXPECT_TRUE(Table(IDC_ECONOMY_REPORT).empty());
  std::vector<std::string> columns;
  auto* list = dynamic_cast<CListCtrl*>(m_page->GetDlgItem(IDC_ECONOMY_REPORT));
  LVCOLUMN column{};
  char text[32];
  column.mask = LVCF_TEXT;
  column.pszText = text;
  column.cchTextMax = sizeof text;
  // GetColumn returns false for an index past the last column, which ends the loop. Each call
  // overwrites the same buffer, so the text is copied out before the next.
  for (int i = 0; list->GetColumn(i, &column); ++i) columns.emplace_back(text);
  EXPECT_EQ(columns, (std::vector<std::string>{"Categories", "Revenues", "Expenditures"}));
}

}  // namespace

// ---- The economy notice ----

namespace {

// Makes a record with just enough in it for all five tabs to open: two people pages that differ in
// unit and spreading, and report, technology and budget data without content.
EconomyData* EconomyRecord(int initialPage) {
  auto* data = new EconomyData;
  data->initialPage = initialPage;
  data->production = std::make_unique<ProductionData>();
  // The first pass finds scientists unset and fills it; the second finds it set and fills
  // producers.
  for (const char* unit : {"scientist(s)", "producer(s)"}) {
    auto people = std::make_unique<AssignData>();
    people->labels = {"First", "Second"};
    people->counts = {1, 2};
    // These people come on top of those already placed: 1 + 2 placed and 3 spare make 6, which the
    // scientists' page answers as 3 and 3.
    people->available = 3;
    people->separator = ": ";
    people->unit = unit;
    // This has to be read before the record is moved into data. At this point scientists is still
    // null on the first pass, so only the scientists' page spreads its spare people.
    people->spreadRest = data->scientists ? 0 : 1;
    (data->scientists ? data->producers : data->scientists) = std::move(people);
  }
  data->technology = std::make_unique<TechnologyData>();
  data->technology->used = std::make_unique<RWOrdered>();
  data->technology->unused = std::make_unique<RWOrdered>();
  data->budget = std::make_unique<BudgetData>();
  return data;
}

}  // namespace

// Each starting page gets a fresh notice and is the only page shown before OK. A null entry in the
// answer therefore means that the page was never opened or has nothing to answer.
TEST_F(EconomyPagesTest, TheEconomyNoticeOpensOnItsPageAndAnswersThePeoplePagesOnlyOnceShown) {
  for (int initial : {EconomyData::PAGE_INDUSTRIES, EconomyData::PAGE_SCIENTISTS, EconomyData::PAGE_PRODUCERS}) {
    SCOPED_TRACE(initial);
    auto* notice = new CEconomyNotice(EconomyRecord(initial));
    TabbedResult answer;
    noticeHost.onAnswer = [&](void* result) {
      const auto* pages = static_cast<TabbedResult*>(result);
      answer.accepted = pages->accepted;
      answer.pages = pages->pages;
      // The counts are checked inside the handler, while the pages' results can still be followed.
      // The pointers copied into answer outlive the notice, so the checks after the click only
      // compare them with null.
      if (pages->pages.size() > EconomyData::PAGE_SCIENTISTS && pages->pages[EconomyData::PAGE_SCIENTISTS]) {
        EXPECT_EQ((std::vector<int>{3, 3}), static_cast<AssignResult*>(pages->pages[EconomyData::PAGE_SCIENTISTS])->counts)
            << "the spare scientists spread";
      }
      return true;
    };
    noticeHost.Show(notice, &pane);
    ui.PumpUntilIdle();
    const dmtest::ControlState tabs = dmtest::ControlDriver::Read(notice->GetSheet());
    EXPECT_EQ((std::vector<CString>{"Industries", "Scientists", "Producers", "Technologies", "Budget"}), tabs.tabs);
    EXPECT_EQ(initial, tabs.activeTab);
    ControlDriver(ui, notice->GetSheet()->GetActivePage()).Click(IDOK);

    EXPECT_EQ(1, answer.accepted);
    // There is one entry for each tab, shown or not, which is what lets the page constants serve
    // as indexes.
    ASSERT_EQ(static_cast<size_t>(EconomyData::PAGE_COUNT), answer.pages.size());
    EXPECT_EQ(nullptr, answer.pages[EconomyData::PAGE_INDUSTRIES]) << "the report answers nothing";
    EXPECT_EQ(initial == EconomyData::PAGE_SCIENTISTS, answer.pages[EconomyData::PAGE_SCIENTISTS] != nullptr);
    EXPECT_EQ(initial == EconomyData::PAGE_PRODUCERS, answer.pages[EconomyData::PAGE_PRODUCERS] != nullptr);
    EXPECT_NE(nullptr, answer.pages[EconomyData::PAGE_TECHNOLOGIES]) << "also when never shown";
    EXPECT_EQ(nullptr, answer.pages[EconomyData::PAGE_BUDGET]);
  }
}
