#pragma once
// The panels on which the player picks goods from an available list into a second one: the
// sabotage panel (goods to steal) and the offer goods panel (goods to offer). Both have the
// units field with its label and the other nation's name.
#include "panels/CPanelDialog.h"

class CGoodsPickDialog : public CPanelDialog {
 public:
  CGoodsPickDialog(UINT templateId, CWnd* pParent);

  void DoDataExchange(CDataExchange* pDX) override;

  CString m_targetName;
  CString m_unitsLabel;
  UINT m_units = 0;
};
