#pragma once
// The cell treasury panel: the cell's movable items beside the treasury's, an amount, and the
// buttons that move it one way or the other.
#include "panels/CPanelDialog.h"
#include "platform/ui/CEdit.h"
#include "platform/ui/CListBox.h"

class CCellTreasuryDialog : public CPanelDialog {
 public:
  explicit CCellTreasuryDialog(CWnd* pParent);

  void DoDataExchange(CDataExchange* pDX) override;

  CListBox m_cellList;
  CListBox m_treasuryList;
  CEdit m_amount;
};
