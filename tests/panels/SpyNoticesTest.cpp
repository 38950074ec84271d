// The goals notice and the cell spy information notice.
#include <gtest/gtest.h>

#include <memory>
#include <string>

#include "model/CCellInfo.h"
#include "model/CItemDef.h"
#include "model/CTerrainDef.h"
#include "panels/CCellSpyInfoNotice.h"
#include "panels/CGoalsNotice.h"
#include "panels/PanelResource.h"
#include "platform/ui/CButton.h"
#include "tests/panels/PanelFixture.h"
#include "tests/support/Capture.h"

namespace {

using paneltest::PanelTest;

class GoalsNotice : public PanelTest {
 protected:
  // Entry i of pictures, owned and itemNames describes one item, so the three lists must grow
  // together. Odd items are owned: of five, numbers 1 and 3 show a ticked box.
  dmtest::ControlDriver Open(int pictures, std::vector<CCollectableString> conditions) {
    auto* data = new GoalsData;
    data->name = "Green Valley";
    data->description = "Grow your nation to ten cells.";
    data->score = "40 of 100";
    for (int i = 0; i < pictures; ++i) {
      data->pictures.push_back(services.LoadRequiredImage("ItemPlough", false));
      data->owned.push_back(i % 2);
      data->itemNames.emplace_back(("Plough " + std::to_string(i)).c_str());
    }
    data->texts = std::move(conditions);
    return Show(new CGoalsNotice(nullptr, data));
  }
};

TEST_F(GoalsNotice, TextsConditionsAndAtMostFivePictures) {
  // Seven items are given for five places. Each condition is split at its bars: the first part
  // goes into column 0 and the second into column 1, so "Year before 20|12|spare" gives "12" there
  // and drops "spare", and a text without a bar leaves column 1 empty.
  dmtest::ControlDriver panel =
      Open(7, {CCollectableString("Cells at least 10|4"), CCollectableString("Year before 20|12|spare"),
               CCollectableString("No bar here")});
  EXPECT_EQ("Green Valley", panel.Read(IDC_GOAL_NAME).text);
  EXPECT_EQ("40 of 100", panel.Read(IDC_GOAL_SCORE).text);
  EXPECT_EQ("Grow your nation to ten cells.", panel.Read(IDC_GOAL_DESCRIPTION).text);
  const dmtest::ControlState list = panel.Read(IDC_GOAL_CONDITIONS);
  ASSERT_EQ(3u, list.rows.size());
  EXPECT_EQ("Cells at least 10", list.rows[0].texts.at(0));
  EXPECT_EQ("4", list.rows[0].texts.at(1));
  EXPECT_EQ("12", list.rows[1].texts.at(1));
  EXPECT_EQ("No bar here", list.rows[2].texts.at(0));
  EXPECT_EQ("", list.rows[2].texts.at(1));
  for (int i = 0; i < 5; ++i) {
    SCOPED_TRACE(i);
    // Check boxes and captions have consecutive ids, so the item's index is added to the first id
    // of each kind.
    const dmtest::ControlState check = panel.Read(IDC_GOAL_CHECK_FIRST + i);
    EXPECT_TRUE(check.visible);
    EXPECT_EQ(i % 2 ? BST_CHECKED : BST_UNCHECKED, check.check);
    EXPECT_EQ(("Plough " + std::to_string(i)).c_str(), panel.Read(IDC_GOAL_CAPTION_FIRST + i).text);
    EXPECT_NE(nullptr, static_cast<CGoalsNotice*>(noticeHost.Notice())->GetPictureWnd(i).GetPicture());
  }
  ui.PumpUntilIdle();
  EXPECT_TRUE(dmtest::MatchesGolden(ui.CaptureClient(&pane), 0xe544983fbf38892cull, "goals"));
  panel.Click(IDOK);
  // The click is logged as handled before the answer arrives.
  EXPECT_EQ(std::vector<std::string>({"true", "answer"}), noticeHost.calls);
}

TEST_F(GoalsNotice, NoPicturesShowNoBoxes) {
  dmtest::ControlDriver panel = Open(0, {});
  // Boxes without an item are hidden, not just left unticked.
  for (int i = 0; i < 5; ++i) {
    EXPECT_FALSE(panel.Read(IDC_GOAL_CHECK_FIRST + i).visible);
    EXPECT_FALSE(panel.Read(IDC_GOAL_CAPTION_FIRST + i).visible);
  }
  EXPECT_TRUE(panel.Read(IDC_GOAL_CONDITIONS).rows.empty());
}

class CellSpyInfoNotice : public PanelTest {
 protected:
  CellSpyInfoNotice() {
    farmer.m_id = 1;
    farmer.m_name.SetText("Farmer");
    farmer.m_pictureName.SetText("ProfFarmer");
    plough.m_id = 1;
    plough.m_name.SetText("Plough");
    plough.m_pictureName.SetText("ItemPlough");
  }
  // Morale is given on the scale where 255 is full. The farmer is listed twice, with counts 5 and
  // 0, to give the notice one profession that it must leave out.
  dmtest::ControlDriver Open(int morale) {
    auto* data = new CellSpyInfoData;
    data->report = std::make_unique<CCellInfo>(CCellAddress(3, 4, 1, 2));
    data->report->m_morale = static_cast<std::int16_t>(morale);
    data->report->m_total = 42;
    data->report->m_protection = 7;
    data->report->Update("Arvenia", "Yr.3: Local leader bribed");
    data->professions = {&farmer, &farmer};
    data->professionCounts = {5, 0};
    data->items = {&plough};
    data->itemCounts = {3};
    return Show(new CCellSpyInfoNotice(data, &services));
  }
  // The report data holds the addresses of these two, so they are fixture members and not locals
  // of Open.
  CProfessionDef farmer;
  CItemDef plough;
};

TEST_F(CellSpyInfoNotice, FiguresHistoryAndMoraleInPercent) {
  // The percentage is morale * 100 / 255 as a whole number: 128 gives 50.2, shown as "50%".
  for (const auto& [morale, text] : std::vector<std::pair<int, const char*>>{{255, "100%"}, {128, "50%"}}) {
    dmtest::ControlDriver panel = Open(morale);
    EXPECT_EQ(text, panel.Read(IDC_SPY_MORALE).text);
    EXPECT_EQ("Arvenia", panel.Read(IDC_SPY_OWNER).text);
    EXPECT_EQ("42", panel.Read(IDC_SPY_POPULATION).text);
    EXPECT_EQ("7", panel.Read(IDC_SPY_PROTECTION).text);
    ASSERT_EQ(1u, panel.Read(IDC_SPY_HISTORY).rows.size());
    auto* notice = static_cast<CCellSpyInfoNotice*>(noticeHost.Notice());
    // The farmers and the ploughs; the empty second profession is left out.
    EXPECT_EQ(5, notice->GetStatistic(0));
    // Professions come first, then items, with empty entries closed up. The ploughs are therefore
    // at index 1 and not 2, and an index past the last content gives 0.
    EXPECT_EQ(3, notice->GetStatistic(1));
    EXPECT_EQ(0, notice->GetStatistic(2));
    if (morale == 255) {
      ui.PumpUntilIdle();
      EXPECT_TRUE(dmtest::MatchesGolden(ui.CaptureClient(&pane), 0x734acc7b88b623deull, "cell-spy-info"));
    }
    // The loop opens a second notice, so the first has to go before the next round.
    noticeHost.Close();
  }
}

TEST_F(CellSpyInfoNotice, SpyAgainAnswersTheCellAndDoneAnswersNone) {
  CellSpyInfoResult answer;
  noticeHost.onAnswer = [&](void* result) {
    // The result is copied whole because returning true lets the host close the notice, after
    // which the pointer must not be read.
    answer = *static_cast<CellSpyInfoResult*>(result);
    return true;
  };
  Open(100).Click(IDC_SPY_AGAIN);
  EXPECT_EQ(1, answer.spyAgain);
  EXPECT_EQ("[3,4,1,2]", std::string(answer.cell.Format().c_str()));

  answer = {};
  // A value that neither button gives, so the 0 below proves that Done really answered.
  answer.spyAgain = -1;
  Open(100).Click(IDOK);
  EXPECT_EQ(0, answer.spyAgain);
}

TEST_F(CellSpyInfoNotice, HoveringAContentNamesIt) {
  Open(100);
  auto* notice = static_cast<CCellSpyInfoNotice*>(noticeHost.Notice());
  COptionListCtrl& contents = notice->GetContents();
  ASSERT_NE(nullptr, contents.m_hWnd);
  // The point lies within the first content, the farmers, and is turned into screen coordinates
  // because the mouse is moved on the screen.
  const CPoint first = dmtest::UiDriver::ScreenPoint(&contents, CPoint(10, 10));
  ui.MoveTo(first.x, first.y);
  ui.PumpUntilIdle();
  ASSERT_FALSE(services.statuses.empty());
  EXPECT_EQ("Farmer", services.statuses.back());
  // Leaving the list must send an empty status, or the last name would stay in the status line.
  ui.MoveTo(0, 0);
  ui.PumpUntilIdle();
  EXPECT_EQ("", services.statuses.back());
}

}  // namespace
