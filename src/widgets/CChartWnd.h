#pragma once
// The recent history of a few statistics as lines, one colour each. Every line has a vertical
// scale of its own: its values fill a range whose bounds are multiples of a step, the plot
// height times a power of two. The lines are sampled on the tick thread and painted on the
// user-interface thread; the chart's lock keeps a paint from seeing a ring half written. The
// sources are never called with the lock held, since they take locks of their own.
#include <cstdint>
#include <memory>
#include <vector>

#include "widgets/CCanvasWnd.h"
#include "widgets/CChartSeries.h"

class CStatisticSource;

class CChartWnd : public CCanvasWnd {
 public:
  static constexpr int kMaxSeries = 10;
  // Points per line: a series keeps half as many again, at most its 20 slots.
  static constexpr int kMinShownSamples = 2;
  static constexpr int kMaxShownSamples = 13;

  // How one line maps onto the plot: values base .. base + span, bottom to top. Span 0 when
  // there is no plot to draw into.
  struct Scale {
    std::int64_t step = 0;
    std::int64_t base = 0;
    std::int64_t span = 0;
  };

  explicit CChartWnd(int shownSamples);
  ~CChartWnd() override;

  // Series are added at start-up only; beyond kMaxSeries they are ignored.
  void AddSeries(CStatisticSource* source, int statistic, COLORREF colour);
  // Any thread.
  void TakeSample();
  void Repaint();
  void ResetSeries();

  int GetShownSamples() const { return m_shownSamples; }
  int GetSeriesCount();
  // The scale of a line whose ring holds lo .. hi, in a plot `plotHeight` pixels high.
  static Scale ComputeScale(int lo, int hi, int plotHeight);
  // The plot row of a value, 0 at the top.
  static int PlotY(const Scale& scale, int value, int plotHeight);

  BOOL OnEraseBkgnd(CDC* pDC) override;
  void OnPaint() override;

 private:
  static constexpr int kOwnStatistic = -1;
  // What the sources say now of the statistic (kOwnStatistic: each series' own), in series order.
  std::vector<int> ReadSources(int statistic);
  void Render(const std::vector<int>& claimedCells);

  CLock m_lock;
  int m_shownSamples;
  std::vector<std::unique_ptr<CChartSeries>> m_series;
};
