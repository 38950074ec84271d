/*
 * Shows one cell's figures as text and gauges in a panel dialog. CreatePanel comes first, opening
 * the dialog and giving the gauges their bands. SetCell then reads the nation's largest figures,
 * copies the record's values under the pane's lock and fills the dialog, which it reaches through
 * GetDialog.
 */
#include "screen/CCellStatusWnd.h"

#include <memory>

#include "model/CCell.h"
#include "model/CStatisticSource.h"
#include "panels/CCellStatusDialog.h"
#include "panels/PaneDialogs.h"

namespace {

// The share of `value` in `largest` as a percentage; 0 when there is no largest figure.
int Percent(int value, int largest) { return largest != 0 ? value * 100 / largest : 0; }

CString Number(int value, bool percent = false) {
  CString text;
  text.Format(percent ? "%d%%" : "%d", value);
  return text;
}

}  // namespace

CCellStatusWnd::CCellStatusWnd(CPanelEventSink* owner, CStatisticSource* source) : m_source(source) {
  Init(owner, false);
}

CCellStatusDialog* CCellStatusWnd::GetDialog() {
  // The dialog can go with its window while the pane lives on; clearing the pointer here keeps
  // callers from using a dead one.
  if (m_dialog && !IsWindow(m_dialog)) m_dialog = nullptr;
  return m_dialog;
}

void CCellStatusWnd::CreatePanel(CWnd* parent) {
  m_dialog = OpenInPane(std::make_unique<CCellStatusDialog>(parent), parent);
  if (!m_dialog) return;
  const int moraleBounds[] = {49, 74, 100};
  const COLORREF moraleColours[] = {kRed, kOrange, kDarkGreen};
  m_dialog->m_moraleGauge.SetSegments(moraleBounds, moraleColours, 3);
  const int fullBound[] = {100};
  const COLORREF blue[] = {kBlue};
  for (CGauge* gauge : {&m_dialog->m_foodGauge, &m_dialog->m_scrapGauge, &m_dialog->m_protectionGauge}) {
    gauge->SetSegments(fullBound, blue, 1);
  }
  m_panelCreated = true;
}

void CCellStatusWnd::SetCell(const CCellAddress* address, CCell* record, const CCollectableString* name) {
  // The largest figures come from the nation, which takes its own lock.
  const int maxFood = m_source ? m_source->GetStatistic(CStatisticSource::STAT_MAX_FOOD) : 0;
  const int maxScrap = m_source ? m_source->GetStatistic(CStatisticSource::STAT_MAX_SCRAP) : 0;
  const int maxSoldiers = m_source ? m_source->GetStatistic(CStatisticSource::STAT_MAX_SOLDIERS) : 0;
  // Taken after the statistics are read, so the pane's lock and the nation's are not nested here.
  CLockScope lock(m_lock);
  const bool shown = IsValidAddress(address) && record;
  // The address is kept only when there is a record; for another nation's cell the stored one is
  // reset.
  CCellPaneWnd::SetCell(shown ? address : nullptr, shown ? record : nullptr, name);
  int morale = 0, food = 0, scrap = 0, fighters = 0;
  if (shown) {
    morale = record->m_morale;
    food = record->m_foodProduced;
    scrap = record->m_scrapMined;
    fighters = record->m_protection;
  }
  // Morale on a scale to 255 becomes a percentage rounded to the nearest: 127 gives 49.8 and so
  // 50, where plain cutting would give 49.
  const int moralePercent = static_cast<int>(morale * 100 / 255.0 + 0.5);
  CCellStatusDialog* dialog = GetDialog();
  if (!dialog) return;
  dialog->m_title = CellTitle(address, record, name);
  // Another nation's or no nation's cell: its figures are not known, so none are shown.
  const bool known = shown || !IsValidAddress(address);
  // No cell at all shows zeros ("0%" and "0"), while a valid cell without a record shows blanks;
  // the gauges stand at 0 in both cases.
  dialog->m_morale = known ? Number(moralePercent, true) : CString();
  dialog->m_food = known ? Number(food) : CString();
  dialog->m_scrap = known ? Number(scrap) : CString();
  dialog->m_protection = known ? Number(fighters) : CString();
  dialog->UpdateData(FALSE);
  dialog->m_moraleGauge.SetValue(moralePercent);
  // A largest figure of 0, as when there is no source, gives 0; otherwise 30 of 40 gives 75.
  dialog->m_foodGauge.SetValue(Percent(food, maxFood));
  dialog->m_scrapGauge.SetValue(Percent(scrap, maxScrap));
  dialog->m_protectionGauge.SetValue(Percent(fighters, maxSoldiers));
}
