#pragma once
// The cell sub-panes as the game screen drives them: status, activities (summary) and terrain of
// the cell the player selected, one shown at a time in the cell panel. Each hosts its panel
// dialog and is handed the cell to show.
#include "screen/CGamePanelWnd.h"

class CCell;
class CCellAddress;
class CCollectableString;
class CNation;
class CRulesTables;
class CScreenServices;
class CStatisticSource;

class CCellPaneWnd : public CGamePanelWnd {
 public:
  // The cell (null: none) with its record and name (either may be null).
  virtual void SetCell(const CCellAddress* address, CCell* record, const CCollectableString* name) {
    (void)address;
    m_record = record;
    (void)name;
  }
  // Makes the pane's dialog in `parent`.
  virtual void CreatePanel(CWnd* parent) = 0;

 protected:
  CCell* m_record = nullptr;
};

// Sub-pane 1: what goes on in the cell and the items stored there.
class CCellSummaryWnd : public CCellPaneWnd {
 public:
  explicit CCellSummaryWnd(CScreenServices* services) : m_services(services) { Init(nullptr, false); }
  void CreatePanel(CWnd* parent) override { (void)parent; }

 private:
  CScreenServices* m_services;
};

// Sub-pane 2: the cell's terrain.
class CCellTerrainWnd : public CCellPaneWnd {
 public:
  CCellTerrainWnd(CPanelEventSink* owner, CScreenServices* services, CRulesTables* rules, CNation* nation)
      : m_services(services), m_rules(rules), m_nation(nation) {
    Init(owner, false);
  }
  void CreatePanel(CWnd* parent) override { (void)parent; }

 private:
  CScreenServices* m_services;
  CRulesTables* m_rules;
  CNation* m_nation;
};

// Sub-pane 0: the cell's title, morale, food, scrap and protection.
class CCellStatusWnd : public CCellPaneWnd {
 public:
  CCellStatusWnd(CPanelEventSink* owner, CStatisticSource* source) : m_source(source) { Init(owner, false); }
  void CreatePanel(CWnd* parent) override { (void)parent; }

 private:
  CStatisticSource* m_source;
};
