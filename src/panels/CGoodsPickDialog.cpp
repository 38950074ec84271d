#include "panels/CGoodsPickDialog.h"

#include "panels/PanelResource.h"
#include "platform/ui/DataExchange.h"

namespace {

constexpr UINT kMaxUnits = 1000000000;

}  // namespace

CGoodsPickDialog::CGoodsPickDialog(UINT templateId, CWnd* pParent) : CPanelDialog(templateId, pParent) {}

void CGoodsPickDialog::DoDataExchange(CDataExchange* pDX) {
  CPanelDialog::DoDataExchange(pDX);
  DDX_Text(pDX, IDC_PICK_TARGET, m_targetName);
  DDX_Text(pDX, IDC_PICK_UNITS_LABEL, m_unitsLabel);
  DDX_Text(pDX, IDC_PICK_UNITS, m_units);
  DDV_MinMaxUInt(pDX, m_units, 0, kMaxUnits);
}
