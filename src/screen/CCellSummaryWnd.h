#pragma once
// The cell summary pane as the game screen drives it: what goes on in the cell the player
// selected and the items stored there.
#include "screen/CCellPaneWnd.h"

class CScreenServices;

class CCellSummaryWnd : public CCellPaneWnd {
 public:
  explicit CCellSummaryWnd(CScreenServices* services) : m_services(services) { Init(nullptr, false); }
  void CreatePanel(CWnd* parent) override { (void)parent; }

 private:
  CScreenServices* m_services;
};
