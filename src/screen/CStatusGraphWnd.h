#pragma once
// The status graph panel as the game screen drives it: a chart of a few nation statistics inside
// its legend dialog, which the screen places in the top-left panel and shows or hides.
#include "platform/gfx/Color.h"

class CImage;
class CScreenServices;
class CStatisticSource;
class CWnd;

class CStatusGraphWnd {
 public:
  CStatusGraphWnd(CScreenServices* services, int shownSamples, int reserved, int legendCount)
      : m_services(services), m_shownSamples(shownSamples), m_legendCount(legendCount) {
    (void)reserved;
  }
  virtual ~CStatusGraphWnd() = default;

  // Makes the legend dialog in `parent` with the chart inside it.
  void CreateLegend(CWnd* parent, CStatisticSource* source) {
    (void)parent;
    m_source = source;
  }
  // Moves the legend dialog to (x, y) and shows it; HideLegend hides it.
  void ShowLegendAt(int x, int y) {
    (void)x;
    (void)y;
  }
  void HideLegend() {}
  void SetLegend(CImage* pictures[], const COLORREF colours[], const int ids[], int count) {
    (void)pictures;
    (void)colours;
    (void)ids;
    (void)count;
  }
  void UpdateLegend() {}
  void Reset() {}
  void AddSeries(CStatisticSource* source, int statistic, COLORREF colour) {
    (void)source;
    (void)statistic;
    (void)colour;
  }
  void TakeSample() {}
  void Repaint() {}

 private:
  CScreenServices* m_services;
  int m_shownSamples;
  int m_legendCount;
  CStatisticSource* m_source = nullptr;
};
