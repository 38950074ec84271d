/*
 * Draws each series as a line on a scale of its own. TakeSample reads the sources, stores the
 * values and invalidates the window. The paint then asks the sources for their cell counts, and
 * Render works out each scale from the series' ring and plots its samples into the off-screen
 * picture.
 */
#include "widgets/CChartWnd.h"

#include <algorithm>

#include "model/CStatisticSource.h"
#include "platform/gfx/Context.h"
#include "widgets/CGfxContext.h"

namespace {

constexpr COLORREF kGrey = PALETTERGB(128, 128, 128);
constexpr COLORREF kBlack = PALETTERGB(0, 0, 0);

// The largest multiple of step that is not above value.
std::int64_t FloorToStep(std::int64_t value, std::int64_t step) {
  // The remainder takes the sign of the value: -7 % 5 is -2, raised to 3, which gives -10.
  std::int64_t r = value % step;
  if (r < 0) r += step;
  return value - r;
}

}  // namespace

// At least two samples, since Render divides by their number less one; at most 13, since 13 * 3 /
// 2 = 19 still fits a series' ring.
CChartWnd::CChartWnd(int shownSamples)
    : CCanvasWnd(true), m_shownSamples(std::clamp(shownSamples, kMinShownSamples, kMaxShownSamples)) {}

CChartWnd::~CChartWnd() {
  if (m_hWnd) DestroyWindow();
}

void CChartWnd::AddSeries(CStatisticSource* source, int statistic, COLORREF colour) {
  CLockScope lock(m_lock);
  if (static_cast<int>(m_series.size()) >= kMaxSeries) return;
  // The scale is taken over the whole ring, so with 13 shown and 19 kept a peak still counts for
  // six samples after leaving the plot.
  m_series.push_back(std::make_unique<CChartSeries>(source, statistic, colour, m_shownSamples * 3 / 2));
}

int CChartWnd::GetSeriesCount() {
  CLockScope lock(m_lock);
  return static_cast<int>(m_series.size());
}

std::vector<int> CChartWnd::ReadSources(int statistic) {
  std::vector<std::pair<CStatisticSource*, int>> asks;
  {
    CLockScope lock(m_lock);
    for (const auto& series : m_series) asks.emplace_back(series->GetSource(), statistic == kOwnStatistic ? series->GetStatistic() : statistic);
  }
  std::vector<int> values;
  for (const auto& [source, id] : asks) values.push_back(source ? source->GetStatistic(id) : 0);
  return values;
}

void CChartWnd::TakeSample() {
  const std::vector<int> values = ReadSources(kOwnStatistic);
  {
    CLockScope lock(m_lock);
    for (std::size_t i = 0; i < values.size() && i < m_series.size(); ++i) m_series[i]->Store(values[i]);
  }
  if (m_hWnd) Invalidate(FALSE);
}

void CChartWnd::Repaint() {
  if (m_hWnd) Invalidate(FALSE);
}

void CChartWnd::ResetSeries() {
  {
    CLockScope lock(m_lock);
    for (const auto& series : m_series) series->Reset();
  }
  if (m_hWnd) Invalidate(FALSE);
}

CChartWnd::Scale CChartWnd::ComputeScale(int lo, int hi, int plotHeight) {
  Scale scale;
  // Without a plot the step could never grow.
  if (plotHeight <= 0) return scale;
  const std::int64_t low = lo;
  // Taken in 64 bits, as hi - lo can exceed an int.
  const std::int64_t range = static_cast<std::int64_t>(hi) - low;
  std::int64_t step = plotHeight;
  while (7 * step < range) step *= 2;
  // The first span that holds the range from a multiple of the step, plus one step.
  std::int64_t span = step;
  // The step is added once more after the span fits, which leaves headroom. For 120 to 1000 in a
  // plot 100 high, the step doubles to 200, a span of 1000 fits from base 0, and the result is
  // 1200.
  for (bool fits = false; !fits; span += step) {
    if (span < range) continue;
    std::int64_t r = low % step;
    if (r != 0 && low < 0) r += step;
    fits = r == 0 || r + range <= span;
  }
  std::int64_t base = FloorToStep(low, step);
  if (lo == hi) {
    // A flat line is lifted off the plot's edge.
    if (low == base && span / 2 <= base) {
      // A flat 200 in a plot 100 high has base 200 and span 200; base 100 puts it at mid-height. A
      // base of 0 is kept, so the scale does not go below zero.
      base -= span / 2;
    } else if (base + span == low) {
      base += span / 2;
    }
  }
  scale.step = step;
  scale.base = base;
  scale.span = span;
  return scale;
}

int CChartWnd::PlotY(const Scale& scale, int value, int plotHeight) {
  if (scale.span <= 0) return 0;
  // With base 0, span 1200 and height 100, the value 1000 lands on row 16 and 120 on row 90.
  return static_cast<int>(((scale.base - value + scale.span) * plotHeight) / scale.span);
}

BOOL CChartWnd::OnEraseBkgnd(CDC*) { return TRUE; }

void CChartWnd::OnPaint() {
  // Lines are drawn only once the nation holds a cell; ask before any lock is taken.
  PaintFromBuffer([this] {
    const std::vector<int> claimedCells = ReadSources(CStatisticSource::STAT_CELLS);
    CLockScope lock(m_lock);
    if (HasContexts()) Render(claimedCells);
  });
}

void CChartWnd::Render(const std::vector<int>& claimedCells) {
  CGfxContext ctx(MemoryContext());
  ctx.Lock(true);
  gfx::Context& kit = *ctx.GetKitContext();
  const int w = kit.Width(), h = kit.Height();
  const int n = m_shownSamples;
  kit.SetClipRect(gfx::Rect{0, 0, w, h});
  kit.SetColor(kit.PackColor(kBlack));
  kit.FillRect(0, 0, w, h);
  kit.SetColor(kit.PackColor(kGrey));
  kit.FrameRect(0, 0, w - 1, h - 1);
  kit.SetClipRect(gfx::Rect{1, 1, w - 1, h - 1});
  const int plotHeight = h - 2;
  for (std::size_t s = 0; s < m_series.size(); ++s) {
    const CChartSeries& series = *m_series[s];
    const Scale scale = ComputeScale(series.Minimum(), series.Maximum(), plotHeight);
    if (scale.span <= 0) break;
    const bool drawLine = s < claimedCells.size() && claimedCells[s] != 0;
    const int colour = kit.PackColor(series.GetColour());
    int lastX = 0, lastY = 0;
    for (int i = 0; i < n; ++i) {
      const int x = ((w - 2) * i) / (n - 1) + 1;
      const int y = PlotY(scale, series.SampleAt(n - 1 - i), plotHeight);
      // Grid lines are drawn in the first series' pass, each before the segment that reaches it,
      // so the lines lie on top. They show even when no line is drawn.
      if (s == 0 && i > 0 && i < n - 1) {
        kit.SetColor(kit.PackColor(kGrey));
        kit.Line(x, 1, x, h - 2);
      }
      if (drawLine) {
        kit.SetColor(colour);
        kit.Line(i == 0 ? x : lastX, i == 0 ? y : lastY, x, y);
      }
      lastX = x;
      lastY = y;
    }
  }
  kit.SetClipRect(gfx::Rect{0, 0, w, h});
  ctx.Lock(false);
}
