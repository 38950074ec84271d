/*
 * Drives the panel that divides people between categories and a pool of those available, and
 * checks the answer it hands back. Each test opens the panel on its own counts, acts through the
 * control driver as a player would, and reads the result that the notice host's onAnswer callback
 * copied. A typed amount is pending until another action, such as choosing a row or Done, commits
 * it. The last two tests run the same panel as a page, where the answer arrives inside a tabbed
 * result.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "panels/CAssignPeopleNotice.h"
#include "panels/PanelResource.h"
#include "platform/ui/CButton.h"
#include "platform/ui/CPropertyPage.h"
#include "tests/panels/PanelFixture.h"

namespace {

using paneltest::PanelTest;

// One thing the player does on the panel.
struct Step {
  // The kind decides which one of the fields below is used; the helper functions fill the others
  // with neutral values.
  enum Kind { SELECT, TYPE, CLICK } kind;
  int row = 0;  // SELECT
  const char* text = "";  // TYPE
  int id = 0;   // CLICK
};
Step Select(int row) { return {Step::SELECT, row, "", 0}; }
Step Type(const char* text) { return {Step::TYPE, 0, text, 0}; }
Step Click(int id) { return {Step::CLICK, 0, "", id}; }

class AssignPeopleNotice : public PanelTest {
 protected:
  dmtest::ControlDriver Open(std::vector<int> counts, int available, int spreadRest = 0,
                             const char* separator = ": ", const char* unit = "miner(s)") {
    auto* data = new AssignData;
    for (size_t i = 0; i < counts.size(); ++i) {
      data->labels.push_back("Cat" + std::to_string(i));
      // The second category gets an empty description, so that the panel's substitute text can be
      // tested.
      data->descriptions.push_back(i == 1 ? "" : "About " + std::to_string(i));
    }
    data->counts = std::move(counts);
    data->available = available;
    data->separator = separator;
    data->unit = unit;
    data->spreadRest = spreadRest;
    data->items.reset(new RWOrdered);
    // Kept to compare by address later: the answer must carry this same list.
    items = data->items.get();
    // The answer is copied out here, so the tests can check it after the click that caused it.
    noticeHost.onAnswer = [this](void* result) {
      answer = *static_cast<AssignResult*>(result);
      answered = true;
      return true;
    };
    return Show(new CAssignPeopleNotice(nullptr, data));
  }
  // Order matters: a Type followed by a Select edits the row chosen before the Select.
  void Run(dmtest::ControlDriver& panel, const std::vector<Step>& steps) {
    for (const Step& step : steps) {
      switch (step.kind) {
        case Step::SELECT: panel.SelectRow(IDC_ASSIGN_LIST, step.row); break;
        case Step::TYPE: panel.TypeInto(IDC_ASSIGN_AMOUNT, step.text); break;
        case Step::CLICK: panel.Click(step.id); break;
      }
    }
  }

  RWOrdered* items = nullptr;
  AssignResult answer;
  bool answered = false;
};

TEST_F(AssignPeopleNotice, TheEngineSpreadsThePoolAsThePlayerAsks) {
  struct Case {
    const char* what;
    std::vector<int> counts;
    int available;
    int spreadRest;
    std::vector<Step> steps;  // Done follows
    std::vector<int> wantCounts;
    int wantAvailable;
  };
  const int plus = IDC_ASSIGN_PLUS, minus = IDC_ASSIGN_MINUS;
  // In these cases + and - step by one less than the number of categories: 1 with two, 2 with
  // three. In the first case the step is 2 and the pool is empty; the third category has nothing
  // to give, so both people come from the first, 3 to 1. In the third, 5 are wanted, the pool
  // gives 2 and the other category the remaining 3, 4 to 1. The amounts near 4294967295 would turn
  // into -1 or 1 if cut to 32 bits, so they must be limited to the int range instead.
  const Case cases[] = {
      {"+ with no one available takes one from each other category", {3, 0, 0}, 0, 0, {Select(1), Click(plus)},
       {1, 2, 0}, 0},
      {"+ with people available uses them only", {1, 1}, 5, 0, {Click(plus)}, {2, 1}, 4},
      {"an edit above the pool takes the rest from the others", {0, 4}, 2, 0, {Type("5"), Select(1)}, {5, 1}, 0},
      {"Even spreads everyone", {1, 0, 0}, 7, 0, {Click(IDC_ASSIGN_EVEN)}, {3, 3, 2}, 0},
      {"a negative amount returns the people", {4, 2}, 0, 0, {Type("-3"), Select(1)}, {0, 2}, 4},
      {"a text without digits reads 0", {4, 2}, 1, 0, {Type("abc"), Select(1)}, {0, 2}, 5},
      {"leading digits count", {0, 0}, 9, 0, {Type("3x"), Select(1)}, {3, 0}, 6},
      {"All available never takes from others", {1, 2}, 3, 0, {Click(IDC_ASSIGN_ALL)}, {4, 2}, 0},
      {"None and - return people to the pool", {3, 3}, 0, 0, {Click(IDC_ASSIGN_NONE), Select(1), Click(minus)},
       {0, 2}, 4},
      {"Done commits the pending edit", {2, 2}, 2, 0, {Select(1), Type("4")}, {2, 4}, 0},
      {"the rest is spread when asked", {0, 0, 0}, 5, 1, {}, {2, 2, 1}, 0},
      {"and kept otherwise", {0, 0, 0}, 5, 0, {}, {0, 0, 0}, 5},
      {"an edit above everyone takes all there is", {1, 1, 1}, 0, 0, {Type("50"), Select(1)}, {3, 0, 0}, 0},
      {"+ on the largest amount takes all that is available", {1, 1, 1}, 2, 0, {Type("2147483647"), Click(plus)},
       {3, 1, 1}, 0},
      {"- on the smallest amount returns everyone", {2, 1}, 0, 0, {Type("-2147483648"), Click(minus)}, {0, 1}, 2},
      {"an amount beyond an int takes all there is", {0, 1}, 3, 0, {Type("4294967295"), Select(1)}, {4, 0}, 0},
      {"one below an int returns everyone", {2, 1}, 0, 0, {Type("-4294967295"), Select(1)}, {0, 1}, 2},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    // One fixture serves the whole table, so an answer left from the previous case would hide a
    // missing one.
    answered = false;
    dmtest::ControlDriver panel = Open(c.counts, c.available, c.spreadRest);
    Run(panel, c.steps);
    panel.Click(IDOK);
    ASSERT_TRUE(answered);
    EXPECT_EQ(1, answer.accepted);
    EXPECT_EQ(c.wantCounts, answer.counts);
    EXPECT_EQ(c.wantAvailable, answer.available);
    EXPECT_EQ(static_cast<int>(c.counts.size()), answer.n);
    EXPECT_EQ(items, answer.items) << "the items come back unchanged";
  }
}

TEST_F(AssignPeopleNotice, RowsCountsAndDescriptionsFollowTheSelection) {
  dmtest::ControlDriver panel = Open({3, 0, 0}, 4, 1, "s: ", "people");
  dmtest::ControlState list = panel.Read(IDC_ASSIGN_LIST);
  ASSERT_EQ(3u, list.rows.size());
  EXPECT_EQ("Cat0s: 3", list.rows[0].texts[0]);
  EXPECT_EQ(std::vector<int>{0}, list.selected) << "the first row is chosen at once";
  EXPECT_EQ("3", panel.Read(IDC_ASSIGN_AMOUNT).text);
  EXPECT_EQ(IDC_ASSIGN_AMOUNT, panel.FocusId());
  EXPECT_EQ("4", panel.Read(IDC_ASSIGN_AVAILABLE).text);
  EXPECT_EQ("people", panel.Read(IDC_ASSIGN_UNIT).text);
  EXPECT_EQ("About 0", panel.Read(IDC_ASSIGN_DESCRIPTION).text);
  panel.SelectRow(IDC_ASSIGN_LIST, 1);
  EXPECT_EQ("(No description)", panel.Read(IDC_ASSIGN_DESCRIPTION).text);
  panel.Click(IDC_ASSIGN_PLUS);  // step 2, from the pool
  // The state read earlier is a snapshot, so the list must be read again to see the new counts.
  list = panel.Read(IDC_ASSIGN_LIST);
  EXPECT_EQ("Cat1s: 2", list.rows[1].texts[0]);
  EXPECT_EQ(std::vector<int>{1}, list.selected);
  EXPECT_EQ("2", panel.Read(IDC_ASSIGN_AVAILABLE).text);
  panel.Click(IDCANCEL);
  ASSERT_TRUE(answered);
  EXPECT_EQ(0, answer.accepted);
}

// With no row to act on, Even and + must leave the pool of 3 alone and keep the panel open.
TEST_F(AssignPeopleNotice, WithoutCategoriesOnlyDoneAndCancelAnswer) {
  dmtest::ControlDriver panel = Open({}, 3);
  panel.Click(IDC_ASSIGN_EVEN);
  panel.Click(IDC_ASSIGN_PLUS);
  EXPECT_FALSE(answered);
  panel.Click(IDOK);
  ASSERT_TRUE(answered);
  EXPECT_EQ(1, answer.accepted);
  EXPECT_EQ(0, answer.n);
  EXPECT_EQ(3, answer.available);
}

// The page object exists after CreatePanel, but its controls are filled when it is shown, so
// before that there is no result to give.
TEST(AssignPageNotice, APageNeverShownAnswersNothing) {
  auto* data = new AssignData;
  data->labels = {"Physics [2]"};
  data->counts = {1};
  CAssignPageNotice page(nullptr, data);
  page.CreatePanel(nullptr, nullptr);
  ASSERT_NE(nullptr, page.GetPage());
  EXPECT_EQ(nullptr, page.GetResult());
  delete page.GetPage();  // never given to a sheet
  page.DestroyPanel();
}

}  // namespace

namespace {

TEST_F(AssignPeopleNotice, AsAPageItFillsWhenShownAndAnswersForThePage) {
  auto* data = new AssignData;
  data->labels = {"Physics [2]", "Botany [1]"};
  data->counts = {1, -4};
  data->available = 3;
  data->separator = ": ";
  data->unit = "scientist(s)";
  data->spreadRest = 1;
  auto* page = new CAssignPageNotice(nullptr, data);
  std::vector<int> counts;
  // Starts at a value that is neither accepted (1) nor cancelled (0), so a callback that did not
  // run is noticed.
  int accepted = -1;
  noticeHost.onAnswer = [&](void* result) {
    // As a page, the panel's answer is one entry of the sheet's result, so the fixture's own
    // callback, which expects a bare AssignResult, cannot be used.
    auto* pages = static_cast<TabbedResult*>(result);
    auto* answer = static_cast<AssignResult*>(pages->pages.at(0));
    counts = answer->counts;
    accepted = answer->accepted;
    return true;
  };
  dmtest::ControlDriver sheet = Show(new paneltest::COnePageNotice([page] { return page; }));
  dmtest::ControlState list = sheet.Read(IDC_ASSIGN_LIST);
  ASSERT_EQ(2u, list.rows.size());
  EXPECT_EQ("Physics [2]: 1", list.rows[0].texts[0]);
  EXPECT_EQ("Botany [1]: 0", list.rows[1].texts[0]) << "a negative count starts at 0";
  EXPECT_EQ("scientist(s)", sheet.Read(IDC_ASSIGN_UNIT).text);
  // Two categories make the step 1: Physics goes from 1 to 2 and the pool from 3 to 2. Done then
  // spreads those 2, one to each category, giving 3 and 1.
  sheet.Click(IDC_ASSIGN_PLUS);
  sheet.Click(IDOK);
  EXPECT_EQ(1, accepted);
  EXPECT_EQ((std::vector<int>{3, 1}), counts) << "one from the pool, then the rest spread";
}

}  // namespace
