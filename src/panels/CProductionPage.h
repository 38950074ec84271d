#pragma once
// The "Industries" page of the economy notice: an advice line on scrap, drawn in its own
// colour, over the production report.
#include "panels/CDMPropertyPage.h"

class CProductionPage : public CDMPropertyPage {
  DECLARE_DYNCREATE(CProductionPage)

 public:
  CProductionPage();

  HBRUSH OnCtlColor(CDC* pDC, CWnd* pWnd, UINT nCtlColor) override;

  COLORREF m_adviceColour = PALETTERGB(255, 255, 0);
};
