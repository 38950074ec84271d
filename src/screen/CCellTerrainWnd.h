#pragma once
// The cell terrain pane: the terrain's name with the cell's address, its description, and three
// gauges: food grown and scrap mined against the best terrain, and what settling it costs the
// nation against the dearest terrain (a low cost is good).
#include "runtime/CLock.h"
#include "screen/CCellPaneWnd.h"

class CCellInfoDialog;
class CNation;
class CPanelEventSink;
class CRulesTables;
class CScreenServices;

class CCellTerrainWnd : public CCellPaneWnd {
 public:
  CCellTerrainWnd(CPanelEventSink* owner, CScreenServices* services, CRulesTables* rules, CNation* nation);

  void SetCell(const CCellAddress* address, CCell* record, const CCollectableString* name) override;
  void CreatePanel(CWnd* parent) override;

  // Null before CreatePanel or once the dialog went with the pane.
  CCellInfoDialog* GetDialog();

 private:
  // Gives the settlement gauge its bands once the terrain table is in; true when it has them.
  bool EnsureSettleScale();
  // The settlement gauge's value for the terrain: at least 10.
  int SettlementPercent(int terrainId);

  CRulesTables* m_rules;
  CNation* m_nation;
  CScreenServices* m_services;
  CCellInfoDialog* m_dialog = nullptr;
  bool m_panelCreated = false;
  bool m_settleScale = false;
  CLock m_lock;
};
