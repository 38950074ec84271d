#pragma once
// The panels on which the player picks goods from an available list into a second one: the
// sabotage panel (goods to steal) and the offer goods panel (goods to offer). Both have the
// units field with its label and the other nation's name.
#include "panels/CPanelDialog.h"
#include "panels/PanelResource.h"

// The controls of a goods pick panel as its template numbers them, and the units allowed.
struct GoodsPickIds {
  UINT target = IDC_PICK_TARGET;
  UINT available = IDC_PICK_AVAILABLE;
  UINT units = IDC_PICK_UNITS;
  UINT unitsLabel = IDC_PICK_UNITS_LABEL;
  UINT back = IDC_PICK_BACK;
  UINT maxUnits = 1000000000;
};

class CGoodsPickDialog : public CPanelDialog {
 public:
  CGoodsPickDialog(UINT templateId, CWnd* pParent, const GoodsPickIds& ids = {});

  void DoDataExchange(CDataExchange* pDX) override;

  CString m_targetName;
  CString m_unitsLabel;
  UINT m_units = 0;
  const GoodsPickIds m_ids;
};
