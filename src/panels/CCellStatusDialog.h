#pragma once
// The cell status pane's panel: the cell's title, and its morale, food production, scrap mining
// and protection as numbers and gauges, which the pane fills.
#include "panels/CPanelDialog.h"
#include "widgets/CGauge.h"

class CCellStatusDialog : public CPanelDialog {
 public:
  explicit CCellStatusDialog(CWnd* pParent);

  void DoDataExchange(CDataExchange* pDX) override;
  BOOL OnInitDialog() override;

  CString m_title;
  CString m_food;
  CString m_scrap;
  CString m_morale;
  CString m_protection;
  CGauge m_moraleGauge;
  CGauge m_foodGauge;
  CGauge m_scrapGauge;
  CGauge m_protectionGauge;
};
