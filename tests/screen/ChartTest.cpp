/*
 * Checks the sample ring behind a chart line, the arithmetic that turns a figure into a plot row,
 * and the window that draws both. TakeSample reads the scripted source into the series, and the
 * figures reach the screen when the window paints. The static ComputeScale and PlotY are first
 * tested alone, and the window tests then use them to work out where a pixel must lie. Sampling
 * may run on another thread than painting, which the last test exercises.
 */
#include <gtest/gtest.h>

#include <atomic>
#include <climits>
#include <thread>
#include <vector>

#include "widgets/CChartSeries.h"
#include "widgets/CChartWnd.h"
#include "tests/screen/ScreenFixture.h"

namespace {

using screentest::IndexOf;
using screentest::ScreenTest;
using screentest::ScriptedSource;

constexpr int kFood = CStatisticSource::STAT_FOOD_RESERVE;

TEST(ChartSeries, TheFirstSampleFillsTheRingAndAgesCountBackFromTheNewest) {
  ScriptedSource source;
  CChartSeries series(&source, kFood, PALETTERGB(255, 0, 0), 10);
  source.Set(kFood, 40);
  series.Sample();
  for (int age = 0; age < 10; ++age) EXPECT_EQ(40, series.SampleAt(age)) << age;
  // Three stores push the filling back: ages 0 to 2 now give 43, 42 and 41, and from age 3 on the
  // ring still holds 40.
  for (int value : {41, 42, 43}) series.Store(value);
  EXPECT_EQ(43, series.SampleAt(0));
  EXPECT_EQ(42, series.SampleAt(1));
  EXPECT_EQ(40, series.SampleAt(3));
  EXPECT_EQ(40, series.Minimum());
  EXPECT_EQ(43, series.Maximum());
  // Twelve stores, 100 to 111, go into ten slots, so 100 and 101 are overwritten and the last ten,
  // 102 to 111, remain.
  for (int i = 0; i < 12; ++i) series.Store(100 + i);
  EXPECT_EQ(111, series.SampleAt(0));
  EXPECT_EQ(102, series.SampleAt(9)) << "the oldest of a wrapped ring";
  EXPECT_EQ(102, series.Minimum()) << "older samples are gone";

  series.Reset();
  EXPECT_EQ(0, series.Maximum());
  // A negative figure shows that nothing of the reset is left: a single remaining 0 would be the
  // maximum instead of -7.
  series.Store(-7);
  EXPECT_EQ(-7, series.Maximum()) << "after a reset the next sample fills the ring again";
  EXPECT_EQ("stat 1", std::string(series.GetName()));

  // A ring of length 0 has to accept Store without writing anywhere. Its extremes are the neutral
  // values of a minimum and maximum search, so it cannot narrow or widen a combined range.
  CChartSeries empty(&source, kFood, 0, 0);
  empty.Store(5);
  EXPECT_EQ(INT_MAX, empty.Minimum());
  EXPECT_EQ(INT_MIN, empty.Maximum());
  EXPECT_EQ(0, empty.SampleAt(0));
}

TEST(ChartScale, FlatLinesSitOffTheEdgesAndEveryRangeFitsItsScale) {
  // Rows count downwards, so y equals height at the bottom. For -10..30 the base is -48, two steps
  // of 48 reach 48, and one more step gives a span of 144. The minimum then lies 38 * 48 / 144 =
  // 12.67 rows above the bottom, which is row 35.
  struct Case {
    int lo, hi, height;
    std::int64_t base, span;
    int y;  // of lo
  };
  const Case cases[] = {
      {96, 96, 48, 48, 96, 24},   // a multiple of the step: lifted to the middle
      {100, 100, 48, 96, 96, 46}, // not a multiple: near the bottom
      {-10, 30, 48, -48, 144, 35}, // the base lies below a negative minimum
      {0, 0, 48, 0, 96, 48},
      {0, 1000, 48, 0, 1344, 48},  // step 192: the first span that fits, and one step more
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << c.lo << ".." << c.hi);
    const CChartWnd::Scale scale = CChartWnd::ComputeScale(c.lo, c.hi, c.height);
    EXPECT_EQ(c.base, scale.base);
    EXPECT_EQ(c.span, scale.span);
    EXPECT_EQ(c.y, CChartWnd::PlotY(scale, c.lo, c.height));
  }

  // INT_MIN to INT_MAX is 4294967295 wide, more than an int can hold, so base and span need 64
  // bits. Both ends of each range must still land within 0..height, even in a plot of one row.
  const int ranges[][2] = {{INT_MIN, INT_MAX}, {INT_MIN, INT_MIN}, {INT_MAX, INT_MAX}, {-1, 1},
                           {2000000000, 2100000000}, {-5, -5}, {7, 4000}};
  for (const auto& r : ranges) {
    SCOPED_TRACE(testing::Message() << r[0] << ".." << r[1]);
    for (int height : {1, 48, 97}) {
      const CChartWnd::Scale scale = CChartWnd::ComputeScale(r[0], r[1], height);
      EXPECT_LE(scale.base, r[0]);
      EXPECT_GE(scale.base + scale.span, r[1]);
      for (int v : {r[0], r[1]}) {
        const int y = CChartWnd::PlotY(scale, v, height);
        EXPECT_GE(y, 0);
        EXPECT_LE(y, height);
      }
    }
  }
  EXPECT_EQ(0, CChartWnd::ComputeScale(1, 50, 0).span) << "no plot: nothing to scale, and no endless doubling";
  EXPECT_EQ(0, CChartWnd::ComputeScale(1, 50, -3).span);
}

class Chart : public ScreenTest {
 protected:
  Chart() {
    EXPECT_TRUE(chart.Create(&host, false));
    chart.MoveWindow(10, 10, 80, 50);
  }
  // The x of sample position i of the 7 shown.
  int SampleX(int i) const { return (78 * i) / 6 + 1; }

  ScriptedSource source;
  CChartWnd chart{7};
};

TEST_F(Chart, BeforeAnyCellIsClaimedOnlyTheOutlineAndTheGridShow) {
  chart.AddSeries(&source, kFood, PALETTERGB(255, 0, 0));
  // A figure is sampled, but STAT_CELLS has not been set, and no line may appear. The tests below
  // set it above zero before they expect lines.
  source.Set(kFood, 500);
  chart.TakeSample();
  const dmtest::Capture picture = CaptureClient(&chart);
  const int black = IndexOf(RGB(0, 0, 0)), grey = IndexOf(RGB(128, 128, 128));
  std::vector<int> gridColumns;
  for (int x = 1; x < 78; ++x) {
    if (picture.At(x, 20) == grey) gridColumns.push_back(x);
  }
  EXPECT_EQ((std::vector<int>{SampleX(1), SampleX(2), SampleX(3), SampleX(4), SampleX(5)}), gridColumns)
      << "one grid line at each inner sample position";
  EXPECT_EQ(grey, picture.At(0, 20));
  EXPECT_EQ(grey, picture.At(78, 20)) << "the outline's right edge is exclusive of the last column";
  EXPECT_EQ(black, picture.At(79, 20));
  EXPECT_EQ(grey, picture.At(40, 0));
  // Looks one column beside a grid line, where a red line would not be hidden by grey.
  for (int y = 1; y < 48; ++y) EXPECT_NE(IndexOf(RGB(255, 0, 0)), picture.At(SampleX(3) + 1, y));
}

TEST_F(Chart, LinesOfRisingFlatNegativeAndHugeFiguresStayInsideThePlot) {
  const struct {
    int id;
    COLORREF colour;
  } lines[] = {{1, PALETTERGB(255, 0, 0)}, {2, PALETTERGB(255, 255, 0)}, {3, PALETTERGB(255, 255, 255)},
               {4, PALETTERGB(0, 255, 0)}};
  for (const auto& line : lines) chart.AddSeries(&source, line.id, line.colour);
  source.Set(CStatisticSource::STAT_CELLS, 3);
  // Nine cycles are more than the seven positions shown, so the oldest samples have already left
  // the picture.
  for (int cycle = 0; cycle < 9; ++cycle) {
    source.Set(1, 100 + 40 * cycle);                      // rising
    source.Set(2, 96);                                    // flat
    source.Set(3, -500 + (cycle % 3) * 120);              // negative, up and down
    source.Set(4, cycle % 2 ? INT_MAX : INT_MIN + cycle); // the widest swings there are
    chart.TakeSample();
  }
  const dmtest::Capture picture = CaptureClient(&chart);
  auto countInRow = [](const dmtest::Capture& p, int y, COLORREF colour) {
    int n = 0;
    for (int x = 1; x < 78; ++x) n += p.At(x, y) == IndexOf(colour);
    return n;
  };
  // Row 24 is where ComputeScale and PlotY put a constant 96 in a plot 48 rows high. Asking for
  // just over 60 of the 77 columns leaves room for other lines that cross it.
  EXPECT_GT(countInRow(picture, 24, RGB(255, 255, 0)), 60) << "the flat line runs through the middle";
  for (int x = 0; x < 80; ++x) {
    EXPECT_EQ(IndexOf(RGB(0, 0, 0)), picture.At(x, 49)) << "nothing below the outline, column " << x;
    EXPECT_EQ(x < 79 ? IndexOf(RGB(128, 128, 128)) : IndexOf(RGB(0, 0, 0)), picture.At(x, 48)) << x;
  }
  EXPECT_TRUE(dmtest::MatchesGolden(picture, 0x533d359503186eceull, "chart_lines"));

  chart.ResetSeries();
  source.Set(1, 7);
  chart.TakeSample();
  const int y = CChartWnd::PlotY(CChartWnd::ComputeScale(7, 7, 48), 7, 48);
  EXPECT_GT(countInRow(CaptureClient(&chart), y, RGB(255, 0, 0)), 60)
      << "after a reset the first sample draws a flat line";
}

TEST_F(Chart, SamplesTakenOnAnotherThreadWhileTheChartPaints) {
  chart.AddSeries(&source, kFood, PALETTERGB(255, 0, 0));
  source.Set(CStatisticSource::STAT_CELLS, 1);
  std::atomic<bool> done{false};
  std::thread tick([&] {
    for (int i = 1; i <= 200; ++i) {
      source.Set(kFood, i);
      chart.TakeSample();
    }
    done = true;
  });
  // This thread goes on handling paint messages while the other one samples. The join comes before
  // the final capture, so that picture is compared with a finished set of samples.
  ui.PumpUntil([&] { return done.load(); }, 60000);
  tick.join();
  // The scale covers the last ten samples, 191 to 200, which is more than the seven positions
  // shown.
  const CChartWnd::Scale scale = CChartWnd::ComputeScale(191, 200, 48);
  EXPECT_EQ(IndexOf(RGB(255, 0, 0)), CaptureClient(&chart).At(79 - 1, CChartWnd::PlotY(scale, 200, 48)))
      << "the newest sample ends the line at the right edge";
}

}  // namespace
