#pragma once
// The cell summary pane's panel: the cell's title, what goes on in it, the items line and the
// items stored there as icons with counts, which the pane fills.
#include "panels/CPanelDialog.h"
#include "widgets/COptionListCtrl.h"

class CCellSummaryDialog : public CPanelDialog {
 public:
  explicit CCellSummaryDialog(CWnd* pParent);

  void DoDataExchange(CDataExchange* pDX) override;
  BOOL OnInitDialog() override;

  CString m_title;
  CString m_activity;
  CString m_itemsLine;
  COptionListCtrl m_icons;
  CFont* m_countFont = nullptr;  // the counts' font, set before the panel is made
};
