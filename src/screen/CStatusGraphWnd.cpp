/*
 * Shows a chart inside a legend dialog, with current statistics as numbers beside it. CreateLegend
 * comes first, as it opens the dialog and makes the chart its child; SetLegend then chooses the
 * statistics and colours, and UpdateLegend copies the values from the source into the dialog.
 */
#include "screen/CStatusGraphWnd.h"

#include <algorithm>
#include <memory>

#include "model/CStatisticSource.h"
#include "panels/CGraphLegendDialog.h"
#include "panels/PaneDialogs.h"
#include "panels/PanelResource.h"

CStatusGraphWnd::CStatusGraphWnd(CScreenServices* services, int shownSamples, int, int legendCount)
    : CChartWnd(shownSamples),
      m_legendCount(std::clamp(legendCount, 0, kMaxLegendEntries)),
      m_services(services) {}

CStatusGraphWnd::~CStatusGraphWnd() {
  // The chart is a child of the legend dialog: it goes first.
  if (m_hWnd) DestroyWindow();
}

CGraphLegendDialog* CStatusGraphWnd::GetLegendDialog() {
  // The dialog's window can go before this object does; the stale pointer is dropped here, and
  // callers treat null as nothing to show.
  if (m_legend && !IsWindow(m_legend)) m_legend = nullptr;
  return m_legend;
}

void CStatusGraphWnd::CreateLegend(CWnd* parent, CStatisticSource* source) {
  // Kept as a plain pointer: the source must outlive the calls to UpdateLegend.
  m_source = source;
  m_legend = OpenInPane(std::make_unique<CGraphLegendDialog>(m_services, parent), parent);
  if (!m_legend) return;
  CRect place;
  // The chart takes the place of the dialog's box control.
  GetControlPlace(m_legend, IDC_PANE_BOX, place);
  if (CChartWnd::Create(m_legend, false)) MoveWindow(place);
}

void CStatusGraphWnd::ShowLegendAt(int x, int y) {
  CGraphLegendDialog* legend = GetLegendDialog();
  if (!legend) return;
  legend->SetWindowPos(nullptr, x, y, 0, 0, SWP_NOSIZE | SWP_NOZORDER | SWP_NOACTIVATE);
  legend->ShowWindow(SW_SHOWNORMAL);
}

void CStatusGraphWnd::HideLegend() {
  if (CGraphLegendDialog* legend = GetLegendDialog()) legend->ShowWindow(SW_HIDE);
}

void CStatusGraphWnd::SetLegend(CImage*[], const COLORREF colours[], const int ids[], int count) {
  CGraphLegendDialog* legend = GetLegendDialog();
  if (!legend) return;
  // With six legend entries a count of 9 becomes 6, and a negative one 0.
  m_idCount = std::clamp(count, 0, m_legendCount);
  std::copy_n(ids, m_idCount, m_ids);
  legend->SetLegendColours(colours, m_idCount);
  // Hidden and shown again, so that the values take their colours at once.
  const bool visible = legend->IsWindowVisible();
  legend->ShowWindow(SW_HIDE);
  if (visible) legend->ShowWindow(SW_SHOWNORMAL);
}

void CStatusGraphWnd::UpdateLegend() {
  CGraphLegendDialog* legend = GetLegendDialog();
  if (!legend || !m_source) return;
  for (int i = 0; i < m_idCount; ++i) {
    // Field i shows statistic m_ids[i]. TRUE has the value read as signed, so -5 survives the cast
    // and appears as -5.
    legend->SetDlgItemInt(IDC_PANE_VALUE_FIRST + i, static_cast<UINT>(m_source->GetStatistic(m_ids[i])), TRUE);
  }
}

void CStatusGraphWnd::Reset() {
  ResetSeries();
  CGraphLegendDialog* legend = GetLegendDialog();
  if (!legend) return;
  // Runs over all legend entries, not just the m_idCount in use, so values from a longer earlier
  // selection go too.
  for (int i = 0; i < m_legendCount; ++i) legend->SetDlgItemText(IDC_PANE_VALUE_FIRST + i, "");
}
