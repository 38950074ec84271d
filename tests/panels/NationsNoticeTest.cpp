// The nations notice: preselection, what spies found, the three acts and their refusals, hover
// names and a refresh that keeps the choice.
#include <gtest/gtest.h>

#include <new>
#include <string>
#include <vector>

#include "link/CWorldLink.h"
#include "map/CellManager.h"
#include "model/CItemDef.h"
#include "model/CNationSpyRecord.h"
#include "model/CResourceDef.h"
#include "model/CStockRecord.h"
#include "panels/CNationsDialog.h"
#include "panels/CNationsNotice.h"
#include "panels/PanelResource.h"
#include "tests/panels/PanelFixture.h"
#include "tests/support/Capture.h"

namespace {

using paneltest::PanelTest;

// Opens the notice over three contacts, of which Borell alone has a spy record, so a test picks 9
// to see figures and 7 to see none. The answer ends up in action and chosen.
class NationsNotice : public PanelTest {
 protected:
  NationsNotice() {
    iron.m_id = 1;
    iron.m_name.SetText("Iron");
    plough.m_id = 1;
    plough.m_name.SetText("Plough");
    plough.m_pictureName.SetText("ItemPlough");
    SetContacts({{7, "Arvenia"}, {9, "Borell"}, {11, "Calder"}});
    // The record is found by the nation's name, not its id, so this has to match the contact's
    // spelling.
    view.UpdateNationSpyRecord("Borell", [this](CNationSpyRecord& record) {
      // The notice shows 900 as population, 1200 as points, 70 as morale and 15 as age. The last
      // four give the territory.
      const int figures[] = {900, 1200, 300, 40, 6, 70, 15, 8, 100, 200, 5, 6};
      std::copy(std::begin(figures), std::end(figures), record.m_figures);
      auto* resource = new CStockEntry;
      resource->m_definition = &iron;
      resource->m_count = 25;
      record.m_resources.append(resource);
      auto* item = new CStockRow;
      item->m_definition = &plough;
      item->m_count = 4;
      record.m_items.append(item);
    });
  }
  void SetContacts(const std::vector<std::pair<int, std::string>>& contacts) { paneltest::SetContacts(link, contacts); }
  // The defaults lie above the 300 diplomacy and 3000 resource points with which spying on three
  // nations passes.
  dmtest::ControlDriver Open(int preselected, int diplomacy = 1000, int resources = 10000) {
    // The answer is copied out here because returning true makes the host destroy the notice
    // straight away.
    noticeHost.onAnswer = [this](void* result) {
      auto* answer = static_cast<NationsResult*>(result);
      action = answer->action;
      chosen = answer->nations;
      return true;
    };
    return Show(new CNationsNotice(nullptr, new NationsData{preselected, diplomacy, resources}, &services, &link, &view));
  }
  // These are line numbers in the list, counted from 0, not nation ids.
  std::vector<int> Selected(dmtest::ControlDriver& panel) { return panel.Read(IDC_NATION_LIST).selected; }

  CWorldLink link;
  CellManager view;
  CResourceDef iron;
  CItemDef plough;
  int action = -1;
  std::vector<int> chosen;
};

TEST_F(NationsNotice, ThePreselectedNationOrElseTheFirstIsChosenAndShown) {
  struct Case {
    int preselected, line;
  };
  for (const Case& c : {Case{-1, 0}, Case{9, 1}, Case{42, 0}}) {
    SCOPED_TRACE(c.preselected);
    dmtest::ControlDriver panel = Open(c.preselected);
    EXPECT_EQ(std::vector<int>{c.line}, Selected(panel));
    // Close destroys the panel before it deletes the notice; Show alone would just replace the
    // notice.
    noticeHost.Close();
  }
  dmtest::ControlDriver panel = Open(9);
  // From the figures 100, 200, 5, 6: the second address ends in 100 + 5 = 105 and 200 + 6 = 206.
  EXPECT_EQ("[0,0,100,200] and [0,0,105,206]", panel.Read(IDC_NATION_TERRITORY).text);
  EXPECT_EQ("15 yrs", panel.Read(IDC_NATION_AGE).text);
  EXPECT_EQ("70%", panel.Read(IDC_NATION_MORALE).text);
  EXPECT_EQ("900", panel.Read(IDC_NATION_POPULATION).text);
  EXPECT_EQ("1200", panel.Read(IDC_NATION_POINTS).text);
  ASSERT_EQ(1u, panel.Read(IDC_NATION_RESOURCES).rows.size());
  EXPECT_EQ("Iron [25]", panel.Read(IDC_NATION_RESOURCES).rows[0].texts.at(0));
  // Pending paints have to be finished before the picture is taken, or the hash would depend on
  // timing.
  ui.PumpUntilIdle();
  EXPECT_TRUE(dmtest::MatchesGolden(ui.CaptureClient(&pane), 0xd07a57b138304a5dull, "nations"));

  // Hovering the item names it; leaving the list empties the status line.
  auto* notice = static_cast<CNationsNotice*>(noticeHost.Notice());
  // Point (10, 10) of the items list lies on its one item, the plough; the mouse needs it in
  // screen coordinates.
  const CPoint item = dmtest::UiDriver::ScreenPoint(&notice->GetItemsList(), CPoint(10, 10));
  ui.MoveTo(item.x, item.y);
  ui.PumpUntilIdle();
  ASSERT_FALSE(services.statuses.empty());
  EXPECT_EQ("Plough", services.statuses.back());
  // The pane starts at (20, 20) in the host, so (0, 0) is outside the panel.
  ui.MoveTo(0, 0);
  ui.PumpUntilIdle();
  EXPECT_EQ("", services.statuses.back());
}

TEST_F(NationsNotice, ANationNeverSpiedOnShowsZeros) {
  dmtest::ControlDriver panel = Open(7);
  EXPECT_EQ("[0,0,0,0] and [0,0,0,0]", panel.Read(IDC_NATION_TERRITORY).text);
  EXPECT_EQ("0 yrs", panel.Read(IDC_NATION_AGE).text);
  EXPECT_EQ("0%", panel.Read(IDC_NATION_MORALE).text);
  EXPECT_EQ("0", panel.Read(IDC_NATION_DIPLOMACY).text);
  EXPECT_TRUE(panel.Read(IDC_NATION_RESOURCES).rows.empty());
}

TEST_F(NationsNotice, WithoutContactsNothingIsChosenAndSpyingIsRefused) {
  SetContacts({});
  dmtest::ControlDriver panel = Open(-1);
  EXPECT_TRUE(panel.Read(IDC_NATION_LIST).rows.empty());
  // With no nation chosen the field is empty, unlike the zeros of a chosen nation that has no
  // record.
  EXPECT_EQ("", panel.Read(IDC_NATION_TERRITORY).text);
  panel.Click(IDC_NATION_SPY);
  EXPECT_EQ(std::vector<std::string>{"No player has been selected to spy on"}, services.errors);
  EXPECT_FALSE(noticeHost.Notice()->IsAnswered());
}

TEST_F(NationsNotice, SpyingOnThreeNeedsThreeTimesThePoints) {
  // Spying on three nations takes 3 x 1000 = 3000 resource points, so 2999 is one short. Diplomacy
  // is 300 in both halves, which leaves the resource points to decide.
  dmtest::ControlDriver panel = Open(-1, 300, 2999);
  panel.SelectRow(IDC_NATION_LIST, 1, VK_CONTROL);
  panel.SelectRow(IDC_NATION_LIST, 2, VK_CONTROL);
  panel.Click(IDC_NATION_SPY);
  EXPECT_EQ(std::vector<std::string>{"You do not have enough diplomacy or resource points to spy on all these players!"},
            services.errors);
  // Done after a refusal spies on no one.
  panel.Click(IDOK);
  // Done does answer the notice, so action has left its starting -1 and the host has closed the
  // panel.
  EXPECT_EQ(NationsResult::ACTION_NONE, action);

  Open(-1, 300, 3000);
  // The first driver belongs to the destroyed panel, so a new one is made on the panel now in the
  // pane.
  dmtest::ControlDriver again(ui, Panel());
  again.SelectRow(IDC_NATION_LIST, 1, VK_CONTROL);
  again.SelectRow(IDC_NATION_LIST, 2, VK_CONTROL);
  again.Click(IDC_NATION_SPY);
  EXPECT_EQ(NationsResult::ACTION_SPY, action);
  EXPECT_EQ((std::vector<int>{7, 9, 11}), chosen);
}

TEST_F(NationsNotice, SabotageAndOfferTakeExactlyOneNation) {
  dmtest::ControlDriver panel = Open(-1);
  panel.SelectRow(IDC_NATION_LIST, 1, VK_CONTROL);
  EXPECT_EQ("", panel.Read(IDC_NATION_TERRITORY).text) << "no record for two nations";
  panel.Click(IDC_NATION_SABOTAGE);
  panel.Click(IDC_NATION_OFFER);
  EXPECT_EQ((std::vector<std::string>{"You can sabotage only one player at a time!",
                                      "You can offer goods to only one player at a time!"}),
            services.errors);
  // Without the control key the choice is replaced, which leaves Borell alone.
  panel.SelectRow(IDC_NATION_LIST, 1);
  panel.Click(IDC_NATION_OFFER);
  EXPECT_EQ(NationsResult::ACTION_OFFER, action);
  EXPECT_EQ(std::vector<int>{9}, chosen);
}

TEST_F(NationsNotice, ARefreshKeepsTheChosenNamesChosen) {
  dmtest::ControlDriver panel = Open(11);
  SetContacts({{3, "Aldmoor"}, {7, "Arvenia"}, {9, "Borell"}, {11, "Calder"}});
  static_cast<CNationsNotice*>(noticeHost.Notice())->Refresh();
  ui.PumpUntilIdle();
  EXPECT_EQ(4u, panel.Read(IDC_NATION_LIST).rows.size());
  EXPECT_EQ(std::vector<int>{3}, Selected(panel));
  panel.Click(IDC_NATION_SABOTAGE);
  EXPECT_EQ(NationsResult::ACTION_SABOTAGE, action);
  EXPECT_EQ(std::vector<int>{11}, chosen);
}

}  // namespace
