/*
 * Drives the side panes through the game screen's own calls and checks what they show. One test
 * hands a cell to each cell tab in turn and reads the texts and the gauge back from the pane's
 * dialog. The other feeds the graphs, the legend, the economy pane, the clock, the cell tabs, the
 * locator map and the status line with fixed figures and compares the whole frame with a golden
 * hash. Both share one cell, its address and the parsed terrain table.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "model/CCell.h"
#include "model/CCellAddress.h"
#include "model/CStatisticSource.h"
#include "panels/CCellInfoDialog.h"
#include "panels/CCellStatusDialog.h"
#include "panels/CCellSummaryDialog.h"
#include "screen/CCellStatusWnd.h"
#include "screen/CCellSummaryWnd.h"
#include "screen/CCellTerrainWnd.h"
#include "screen/CGameScreen.h"
#include "tests/screen/ScreenFixture.h"
#include "tests/screen/fixture/GameScreenFixture.h"

namespace {

using screentest::GameScreenFixture;

// The side panes in the screen the way the application drives them: the graphs and their
// legend fed every cycle, the clock, the cell tabs and the locator map.
class SidePanes : public ::testing::Test {
 protected:
  SidePanes() {
    // The terrain pane's name comes from this table: the 2 in the address's tag below is row 2,
    // Hills.
    const std::vector<unsigned char> table = screentest::TerrainTable();
    f.rules.ParseTable(table.data(), 0, static_cast<int>(table.size()));
    cell.m_morale = 200;
    cell.m_foodProduced = 6;
    cell.m_scrapMined = 3;
    cell.m_protection = 10;
    address.m_tag = 0x80 | 0x40 | 2;
  }

  CGameScreen& screen() { return f.Screen(); }

  GameScreenFixture f;
  CCell cell;
  CCellAddress address{3, 4, 10, 20};
};

TEST_F(SidePanes, EachCellTabShowsTheCellTheScreenHandsIt) {
  // The food gauge measures against this maximum: 6 produced of 12 gives the 50 expected below.
  f.nation.SetStatistic(CStatisticSource::STAT_MAX_FOOD, 12);
  // The cell tabs' commands 33, 34 and 35 choose the status, activities and terrain panes.
  for (int pane = 0; pane < 3; ++pane) {
    screen().SelectCellPane(pane);
    screen().ShowCellSubPane(&address, &cell, 4, "Northwatch");
    f.Pump();
    // Exactly the chosen pane may be visible; the comparison with FALSE turns the BOOL into a bool
    // that can be matched with the condition.
    for (int other = 0; other < 3; ++other) {
      EXPECT_EQ(other == pane, screen().GetCellSubPane(other)->IsWindowVisible() != FALSE) << pane << " " << other;
    }
  }
  auto* status = dynamic_cast<CCellStatusWnd*>(screen().GetCellSubPane(0));
  auto* summary = dynamic_cast<CCellSummaryWnd*>(screen().GetCellSubPane(1));
  auto* terrain = dynamic_cast<CCellTerrainWnd*>(screen().GetCellSubPane(2));
  // A pane of another type makes its cast null, and the assertion then ends the test before any of
  // the pointers is followed.
  ASSERT_TRUE(status && summary && terrain);
  EXPECT_EQ("Northwatch", std::string(status->GetDialog()->m_title));
  EXPECT_EQ("78%", std::string(status->GetDialog()->m_morale));
  EXPECT_EQ(50, status->GetDialog()->m_foodGauge.GetValue());
  EXPECT_EQ("Mining Scrap. No events.", std::string(summary->GetDialog()->m_activity));
  EXPECT_EQ("Hills [3,4,10,20]", std::string(terrain->GetDialog()->m_nameLine));

  // The terrain tab is still the chosen one here, so the changed title also shows that the hidden
  // status pane is told when the cell goes away.
  screen().ShowCellSubPane(nullptr, nullptr, 0, nullptr);
  EXPECT_EQ("No cell selected", std::string(status->GetDialog()->m_title));
}

TEST_F(SidePanes, WholeScreenWithThePanesFilledMatchesItsGolden) {
  const struct {
    int statistic;
    COLORREF colour;
  } lines[] = {{CStatisticSource::STAT_FOOD_RESERVE, PALETTERGB(255, 0, 0)},
               {CStatisticSource::STAT_RESOURCE_POINTS, PALETTERGB(255, 255, 255)},
               {CStatisticSource::STAT_POPULATION, PALETTERGB(255, 255, 0)},
               {CStatisticSource::STAT_SCRAP_STOCK, PALETTERGB(0, 255, 0)}};
  for (const auto& line : lines) screen().AddGraphSeries(&f.nation, line.statistic, line.colour);
  const COLORREF colours[] = {PALETTERGB(255, 0, 0), PALETTERGB(255, 255, 255), PALETTERGB(255, 255, 0),
                              PALETTERGB(0, 255, 0), PALETTERGB(128, 128, 0)};
  // Same order as the colours. The first four entries go with the four lines above; the fifth has
  // a colour and a value but no line.
  const int ids[] = {1, 3, 2, 8, 9};
  screen().SetGraphLegend(nullptr, colours, ids, 5);
  f.nation.SetStatistic(CStatisticSource::STAT_CELLS, 3);
  f.nation.SetStatistic(CStatisticSource::STAT_DIPLOMACY_POINTS, 12);
  // Gives each line its own shape: food climbs from 400 to 760, resource points fall from 1500 to
  // 900, population stays at 120 and scrap jumps between 80 and 30. The figures must be set before
  // AdvanceGraphs takes them up.
  for (int cycle = 0; cycle < 7; ++cycle) {
    f.nation.SetStatistic(CStatisticSource::STAT_FOOD_RESERVE, 400 + 60 * cycle);
    f.nation.SetStatistic(CStatisticSource::STAT_RESOURCE_POINTS, 1500 - 100 * cycle);
    f.nation.SetStatistic(CStatisticSource::STAT_POPULATION, 120);
    f.nation.SetStatistic(CStatisticSource::STAT_SCRAP_STOCK, cycle % 2 ? 30 : 80);
    screen().AdvanceGraphs();
    screen().UpdateEconomyPane();
  }
  screen().SetClock(2, 1187, false);
  screen().ShowCellSubPane(&address, &cell, 0, "Northwatch");
  screen().ShowLocatorMap();
  screen().SetLocatorMarker(CCellAddress(1000, 2000), CCellAddress(1011, 2015));
  screen().SetStatusText("Game server found and connected", false);
  // Lets posted updates and paints finish, since the capture takes the desktop as it stands.
  f.Pump();
  EXPECT_TRUE(dmtest::MatchesGolden(f.CaptureClient(f.Frame()), 0x04c6b9bebd949a2dull, "side_panes"));
}

}  // namespace
