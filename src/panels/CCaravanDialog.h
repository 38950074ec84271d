#pragma once
// The move items panel: the origin's people and items and the caravan's load as two option
// lists, the buttons that move an amount between them, and whether the people who operate the
// items go along.
#include "panels/CPanelDialog.h"
#include "platform/ui/CEdit.h"

class CCaravanDialog : public CPanelDialog {
 public:
  explicit CCaravanDialog(CWnd* pParent);

  void DoDataExchange(CDataExchange* pDX) override;

  CEdit m_amountEdit;
  UINT m_amount = 1;
  int m_withOperators = 1;
};
