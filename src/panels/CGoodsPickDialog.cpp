/*
 * Exchanges the fields that the goods pick panels share, using control ids passed in, so one class
 * can serve templates that number their controls differently. The units check directly follows the
 * exchange of the units, as MFC requires, and allows 0 up to the given maximum.
 */
#include "panels/CGoodsPickDialog.h"

#include "panels/PanelResource.h"
#include "platform/ui/DataExchange.h"

CGoodsPickDialog::CGoodsPickDialog(UINT templateId, CWnd* pParent, const GoodsPickIds& ids)
    : CPanelDialog(templateId, pParent), m_ids(ids) {}

void CGoodsPickDialog::DoDataExchange(CDataExchange* pDX) {
  CPanelDialog::DoDataExchange(pDX);
  DDX_Text(pDX, m_ids.target, m_targetName);
  DDX_Text(pDX, m_ids.unitsLabel, m_unitsLabel);
  DDX_Text(pDX, m_ids.units, m_units);
  DDV_MinMaxUInt(pDX, m_units, 0, m_ids.maxUnits);
}
