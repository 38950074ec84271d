#pragma once
// The status graph panel: a chart of a few nation statistics placed inside its legend dialog,
// whose entries show each statistic's current value in the colour of its line. The game screen
// makes it in the top-left panel, feeds it every simulation cycle and resets it.
#include "widgets/CChartWnd.h"

class CGraphLegendDialog;
class CImage;
class CScreenServices;
class CStatisticSource;

class CStatusGraphWnd : public CChartWnd {
 public:
  static constexpr int kMaxLegendEntries = 5;

  CStatusGraphWnd(CScreenServices* services, int shownSamples, int reserved, int legendCount);
  ~CStatusGraphWnd() override;

  // Makes the legend dialog in `parent`, hidden, and the chart inside it on its place.
  void CreateLegend(CWnd* parent, CStatisticSource* source);
  // Moves the legend dialog (size and Z order kept) and shows it; HideLegend hides it.
  void ShowLegendAt(int x, int y);
  void HideLegend();
  // Entry i shows statistic ids[i] in colours[i]; at most the legend's entries and never more
  // than given are taken. The pictures are the dialog's own.
  void SetLegend(CImage* pictures[], const COLORREF colours[], const int ids[], int count);
  // Writes each entry's current value.
  void UpdateLegend();
  void Reset();

  // Null before CreateLegend or once the dialog went with its parent.
  CGraphLegendDialog* GetLegendDialog();

 private:
  int m_ids[kMaxLegendEntries] = {};
  int m_legendCount;
  int m_idCount = 0;
  CStatisticSource* m_source = nullptr;
  CScreenServices* m_services;
  CGraphLegendDialog* m_legend = nullptr;
};
