/*
 * Tests the status graph together with the legend dialog that holds it. The fixture creates the
 * legend on the host window, adds four lines and sets five statistics in a scripted source; the
 * tests then change the source, call the graph and read texts and pixels back from the legend.
 * Pointer moves over the icons are checked through the status texts that the services write down.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "assets/generator/Resources.h"
#include "panels/CGraphLegendDialog.h"
#include "panels/PanelResource.h"
#include "screen/CStatusGraphWnd.h"
#include "tests/screen/ScreenFixture.h"

namespace {

using screentest::IndexOf;
using screentest::ScreenTest;
using screentest::ScriptedSource;

using screentest::StatusServices;

constexpr COLORREF kColours[] = {PALETTERGB(255, 0, 0), PALETTERGB(255, 255, 255), PALETTERGB(255, 255, 0),
                                 PALETTERGB(0, 255, 0), PALETTERGB(128, 128, 0)};
constexpr int kIds[] = {1, 3, 2, 8, 9};

class StatusGraph : public ScreenTest {
 protected:
  StatusGraph() {
    dmres::RegisterWithWindowLayer();  // the legend's icons
    graph.CreateLegend(&host, &source);
    graph.ShowLegendAt(10, 10);
    // Only the first four ids get a line; the fifth, 9, is left to the legend alone.
    for (int i = 0; i < 4; ++i) graph.AddSeries(&source, kIds[i], kColours[i]);
    for (int i = 0; i < 5; ++i) source.Set(kIds[i], 100 * (i + 1));
  }
  CGraphLegendDialog* Legend() { return graph.GetLegendDialog(); }
  std::string Value(int i) {
    CString text;
    Legend()->GetDlgItemText(IDC_PANE_VALUE_FIRST + i, text);
    return std::string(text);
  }
  // How many pixels of the legend's value i show the colour.
  int Count(int i, COLORREF colour) {
    CWnd* value = Legend()->GetDlgItem(IDC_PANE_VALUE_FIRST + i);
    const dmtest::Capture picture = CaptureClient(value);
    int n = 0;
    // Compares palette indices, as the desktop is captured in 8 bits; each match adds one.
    for (std::uint8_t index : picture.indices) n += index == IndexOf(colour);
    return n;
  }

  StatusServices status{cache};
  ScriptedSource source;
  // Declared after the services and the source it points to, so it is destroyed before them.
  CStatusGraphWnd graph{&status, 7, 0, 5};
};

TEST_F(StatusGraph, TheChartSitsOnItsPlaceInTheLegend) {
  ASSERT_NE(nullptr, Legend());
  EXPECT_TRUE(Legend()->IsWindowVisible());
  EXPECT_EQ(Legend(), graph.GetParent());
  CRect chart, place;
  graph.GetWindowRect(chart);
  Legend()->GetDlgItem(IDC_PANE_BOX)->GetWindowRect(place);
  // The template's box only marks the place: the chart is a child of the legend and covers the box
  // exactly.
  EXPECT_EQ(place, chart);
  EXPECT_EQ(4, graph.GetSeriesCount());
}

TEST_F(StatusGraph, TheLegendShowsEveryValueInItsLinesColourDiplomacyWithoutALine) {
  graph.SetLegend(nullptr, kColours, kIds, 5);
  graph.UpdateLegend();
  for (int i = 0; i < 5; ++i) EXPECT_EQ(std::to_string(100 * (i + 1)), Value(i)) << i;
  ui.PumpUntilIdle();
  // A handful of pixels is enough to prove that the digits are drawn in the entry's colour,
  // whatever their shapes.
  for (int i = 0; i < 5; ++i) EXPECT_GT(Count(i, kColours[i]), 5) << "entry " << i << " in its colour";
  source.Set(9, -42);
  graph.UpdateLegend();
  EXPECT_EQ("-42", Value(4)) << "signed";

  source.Set(CStatisticSource::STAT_CELLS, 1);
  for (int cycle = 0; cycle < 5; ++cycle) {
    // Odd entries rise and even ones fall by 10 a cycle, so the lines move apart. In the last
    // cycle the values are 60, 240, 260, 440 and 460, which also replaces the -42 set above.
    for (int i = 0; i < 5; ++i) source.Set(kIds[i], 100 * (i + 1) + 10 * cycle * (i % 2 ? 1 : -1));
    graph.TakeSample();
  }
  graph.UpdateLegend();
  EXPECT_TRUE(dmtest::MatchesGolden(CaptureClient(Legend()), 0x43073447111f3a82ull, "graph_legend"));

  graph.Reset();
  for (int i = 0; i < 5; ++i) EXPECT_EQ("", Value(i));
}

TEST_F(StatusGraph, TheLegendTakesNoMoreEntriesThanGivenNorMoreThanItHas) {
  const int fewer[] = {1, 3};
  graph.SetLegend(nullptr, kColours, fewer, 2);
  graph.UpdateLegend();
  EXPECT_EQ("100", Value(0));
  EXPECT_EQ("200", Value(1));
  EXPECT_EQ("People", Value(2)) << "entries not given keep the template's text";

  // Seven entries for a legend with five places: the last two must be dropped, and the fifth place
  // still shows id 9, which is 500.
  const int more[] = {1, 3, 2, 8, 9, 36, 37};
  const COLORREF colours[7] = {};
  graph.SetLegend(nullptr, colours, more, 7);
  graph.UpdateLegend();
  EXPECT_EQ("500", Value(4));
}

TEST_F(StatusGraph, MovingOverTheIconsNamesEachOnce) {
  auto centre = [&](int id) {
    CRect r;
    Legend()->GetDlgItem(id)->GetWindowRect(r);
    // MoveTo expects client coordinates of the legend, while GetWindowRect gives screen
    // coordinates.
    Legend()->ScreenToClient(r);
    return r.CenterPoint();
  };
  MoveTo(Legend(), centre(IDC_PANE_PICTURE_FIRST));
  CPoint food = centre(IDC_PANE_PICTURE_FIRST);
  // One pixel further on the same icon, which must not add a second text.
  MoveTo(Legend(), CPoint(food.x + 1, food.y));
  MoveTo(Legend(), centre(IDC_PANE_PICTURE_FIRST + 3));
  MoveTo(Legend(), centre(IDC_PANE_PICTURE_FIRST + 4));
  // A value is not an icon, so moving there clears the status line with the empty text.
  MoveTo(Legend(), centre(IDC_PANE_VALUE_FIRST + 1));
  EXPECT_EQ((std::vector<std::string>{"Food reserves", "Scrap reserves", "Diplomacy points", ""}), status.m_texts);
}

}  // namespace
