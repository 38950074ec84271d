/*
 * Lays out and sets up a small panel of four figures, each with a label, a right-aligned number
 * and a gauge. The template is registered during static initialisation and found by its id when
 * the dialog is made. OnInitDialog then puts the gauges over hidden placeholders, while
 * DoDataExchange carries the title and the numbers between members and controls.
 */
#include "panels/CCellStatusDialog.h"

#include "panels/PaneDialogs.h"
#include "panels/PanelResource.h"

namespace {

DialogItem Value(UINT id, int y) { return RText("100%", id, 55, y, 20, 8); }
// Only marks where a gauge goes, so it is never shown. It starts at 77, two units after the number
// ends (55 + 20 = 75).
DialogItem GaugePlaceAtY(UINT id, int y) { return LText("", id, 77, y, 18, 8).Not(WS_VISIBLE); }

// The constant exists for the sake of its initialiser, which registers the template before a
// dialog asks for it.
const bool kCellStatusRegistered = plat::ui::RegisterDialogTemplate(
    DialogResource(IDD_CELL_STATUS, 0, 0, 97, 50, WS_CHILD | WS_VISIBLE | WS_CLIPCHILDREN | DS_SETFONT, "",
                   {
                       LText("", IDC_STATUS_TITLE, 0, 0, 95, 8),
                       LText("Morale:", IDC_STATIC, 0, 10, 55, 8),
                       LText("Food Production:", IDC_STATIC, 0, 20, 55, 8),
                       LText("Scrap Mining:", IDC_STATIC, 0, 30, 55, 8),
                       LText("Protection:", IDC_STATIC, 0, 40, 55, 8),
                       Value(IDC_MORALE, 10),
                       Value(IDC_FOOD_PRODUCTION, 20),
                       Value(IDC_SCRAP_MINING, 30),
                       Value(IDC_PROTECTION, 40),
                       GaugePlaceAtY(IDC_MORALE_GAUGE, 10),
                       GaugePlaceAtY(IDC_FOOD_PRODUCTION_GAUGE, 20),
                       GaugePlaceAtY(IDC_SCRAP_MINING_GAUGE, 30),
                       GaugePlaceAtY(IDC_PROTECTION_GAUGE, 40),
                   }));

}  // namespace

CCellStatusDialog::CCellStatusDialog(CWnd* pParent) : CPanelDialog(IDD_CELL_STATUS, pParent) {}

void CCellStatusDialog::DoDataExchange(CDataExchange* pDX) {
  CPanelDialog::DoDataExchange(pDX);
  DDX_Text(pDX, IDC_STATUS_TITLE, m_title);
  DDX_Text(pDX, IDC_FOOD_PRODUCTION, m_food);
  DDX_Text(pDX, IDC_SCRAP_MINING, m_scrap);
  DDX_Text(pDX, IDC_MORALE, m_morale);
  DDX_Text(pDX, IDC_PROTECTION, m_protection);
}

BOOL CCellStatusDialog::OnInitDialog() {
  CPanelDialog::OnInitDialog();
  // The gauges take their places from controls of the template, so they can be made only after the
  // window and its controls exist.
  CreateGaugeOver(this, IDC_MORALE_GAUGE, m_moraleGauge);
  CreateGaugeOver(this, IDC_FOOD_PRODUCTION_GAUGE, m_foodGauge);
  CreateGaugeOver(this, IDC_SCRAP_MINING_GAUGE, m_scrapGauge);
  CreateGaugeOver(this, IDC_PROTECTION_GAUGE, m_protectionGauge);
  return TRUE;
}
