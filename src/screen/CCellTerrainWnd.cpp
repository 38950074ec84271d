/*
 * Shows the text and gauges for the terrain under the selected cell, from the terrain id in the
 * address, the rules tables and the nation's settling cost. SetCell sorts calls into three cases:
 * no cell before or now does nothing, the same cell refreshes only the settlement scale and the
 * owner, and a change refills the whole dialog. The new address is stored last, after the lookup
 * that can fail.
 */
#include "screen/CCellTerrainWnd.h"

#include <algorithm>
#include <memory>

#include "model/CMapPort.h"
#include "model/CNation.h"
#include "model/CRulesTables.h"
#include "model/CTerrainDef.h"
#include "panels/CCellInfoDialog.h"
#include "panels/PaneDialogs.h"
#include "runtime/LogWriter.h"

namespace {

constexpr int kLeastSettlementPercent = 10;

}  // namespace

CCellTerrainWnd::CCellTerrainWnd(CPanelEventSink* owner, CScreenServices* services, CRulesTables* rules,
                                 CNation* nation)
    : m_rules(rules), m_nation(nation), m_services(services) {
  Init(owner, false);
}

CCellInfoDialog* CCellTerrainWnd::GetDialog() {
  if (m_dialog && !IsWindow(m_dialog)) m_dialog = nullptr;
  return m_dialog;
}

void CCellTerrainWnd::CreatePanel(CWnd* parent) {
  m_dialog = OpenInPane(std::make_unique<CCellInfoDialog>(m_services, parent), parent);
  if (!m_dialog) return;
  const int bounds[] = {25, 50, 100};
  const COLORREF colours[] = {kRed, kOrange, kDarkGreen};
  for (CGauge* gauge : {&m_dialog->m_foodGauge, &m_dialog->m_scrapGauge, &m_dialog->m_settlementGauge}) {
    // The settlement gauge gets these bands too, until EnsureSettleScale replaces them with its
    // own.
    gauge->SetSegments(bounds, colours, 3);
  }
  m_panelCreated = true;
}

bool CCellTerrainWnd::EnsureSettleScale() {
  if (m_settleScale) return true;
  CCellInfoDialog* dialog = GetDialog();
  // Without rules tables the largest cost counts as 1, which the test below takes as not ready, so
  // a later call tries again.
  const int largest = m_rules ? m_rules->GetMaxSettlementCost() : 1;
  // The largest cost stays 1 until the terrain table is in.
  if (!dialog || largest == 1) return false;
  // The bounds are the percentages of the fixed costs 8 and 32: with a largest cost of 64 they are
  // 12 and 50. The colours run opposite to those of the other gauges, low being green.
  const int bounds[] = {800 / largest, 3200 / largest, 100};
  const COLORREF colours[] = {kDarkGreen, kOrange, kRed};
  dialog->m_settlementGauge.SetSegments(bounds, colours, 3);
  m_settleScale = true;
  return true;
}

int CCellTerrainWnd::SettlementPercent(int terrainId) {
  int cost = 0;
  if (m_nation) {
    // SetCell already holds m_lock here, so the order is the pane's lock, then the nation's. The
    // scope ends before the rules are asked.
    CLockScope nation(NationLock);
    cost = m_nation->GetSettlementCost(terrainId);
  }
  const int largest = m_rules ? m_rules->GetMaxSettlementCost() : 1;
  // A cost of 16 against a largest of 64 gives 25; a cost of 3 gives 4, which is raised to 10. The
  // inner max keeps the divisor from being 0.
  return std::max(kLeastSettlementPercent, cost * 100 / std::max(largest, 1));
}

void CCellTerrainWnd::SetCell(const CCellAddress* address, CCell* record, const CCollectableString* name) {
  CLockScope lock(m_lock);
  const bool valid = IsValidAddress(address);
  const bool stored = IsValidAddress(&m_address);
  if (!valid && !stored) return;
  CCellInfoDialog* dialog = GetDialog();
  const CString owner = OwnerLine(valid ? address : nullptr, record, name);
  if (valid && stored && address->isEqual(&m_address)) {
    // The same cell: a settlement scale that was missing, and who owns it, can change.
    if (!m_settleScale && EnsureSettleScale() && dialog) {
      dialog->m_settlementGauge.SetValue(SettlementPercent(m_address.m_tag & CMapPort::STATE_TERRAIN));
    }
    if (dialog && dialog->m_ownerLine != owner) {
      dialog->m_ownerLine = owner;
      dialog->UpdateData(FALSE);
    }
    return;
  }
  int food = 0, scrap = 0, settlement = 0;
  // These values stand when the selection is taken away, and clear what the last cell left in the
  // dialog.
  CString nameLine = "No cell selected", description;
  if (valid) {
    EnsureSettleScale();
    const int terrainId = address->m_tag & CMapPort::STATE_TERRAIN;
    CTerrainDef* terrain = m_rules ? m_rules->GetTerrain(terrainId) : nullptr;
    if (!terrain) {
      WriteLog("No terrain entry for cell %s", address->Format().c_str());
      // Leaves the dialog and the stored address as they were, so the next call with this cell is
      // not taken for a repeat and looks the terrain up again.
      return;
    }
    nameLine = CString(terrain->Name()) + " " + address->Format();
    description = terrain->m_description.Text();
    // Cut to a whole percentage of the best terrain: 3 of a largest 8 gives 37.
    food = terrain->m_foodGrown * 100 / std::max(m_rules->GetMaxFoodGrown(), 1);
    scrap = terrain->m_scrapMined * 100 / std::max(m_rules->GetMaxScrapMined(), 1);
    settlement = SettlementPercent(terrainId);
  }
  if (dialog) {
    dialog->m_nameLine = nameLine;
    dialog->m_ownerLine = owner;
    dialog->m_description = description;
    dialog->UpdateData(FALSE);
    dialog->m_foodGauge.SetValue(food);
    dialog->m_scrapGauge.SetValue(scrap);
    dialog->m_settlementGauge.SetValue(settlement);
  }
  CCellPaneWnd::SetCell(valid ? address : nullptr, record, name);
}
