#pragma once
// The sabotage panel: the four jobs, the goods available to steal and those chosen, the units
// and the mission's cost, drawn in green.
#include "panels/CGoodsPickDialog.h"

class CSabotageDialog : public CGoodsPickDialog {
 public:
  explicit CSabotageDialog(CWnd* pParent);

  void DoDataExchange(CDataExchange* pDX) override;
  HBRUSH OnCtlColor(CDC* pDC, CWnd* pWnd, UINT nCtlColor) override;

  CString m_cost;
  int m_epidemic = 0;
  int m_riot = 0;
  int m_destroyFood = 0;
  int m_destroyResources = 0;
};
