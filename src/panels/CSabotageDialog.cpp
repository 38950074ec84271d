/*
 * Registers the layout of a child panel during static initialisation and ties its four check boxes
 * and cost line to public fields. Values travel through the data exchange: UpdateData(FALSE)
 * copies the fields into the controls and UpdateData(TRUE) copies the controls back, with the base
 * class exchanging its own part first. The cost arrives here as finished text, so nothing in this
 * class computes or parses it.
 */
#include "panels/CSabotageDialog.h"

#include "panels/GoodsListView.h"
#include "panels/PanelResource.h"
#include "platform/ui/CDC.h"
#include "platform/ui/CEdit.h"
#include "platform/ui/CListCtrl.h"
#include "platform/ui/DataExchange.h"

namespace {

// Taller than the pane it is shown in: its last row overhangs the pane's foot.
const bool kSabotageRegistered = plat::ui::RegisterDialogTemplate(DialogResource(
    IDD_SABOTAGE, 0, 0, 285, 146, WS_CHILD | WS_VISIBLE | WS_CLIPCHILDREN | DS_SETFONT, "",
    {
        LText("Sabotaging", IDC_STATIC, 0, 0, 40, 8),
        LText("", IDC_PICK_TARGET, 42, 0, 243, 8),
        AutoCheckBox("Start &epidemic", IDC_SABOTAGE_EPIDEMIC, 0, 12, 68, 10),
        AutoCheckBox("Start &riot", IDC_SABOTAGE_RIOT, 70, 12, 60, 10),
        AutoCheckBox("Destroy &food", IDC_SABOTAGE_FOOD, 132, 12, 70, 10),
        AutoCheckBox("Destroy &resources", IDC_SABOTAGE_RESOURCES, 204, 12, 81, 10),
        LText("&Available:", IDC_STATIC, 0, 26, 110, 8),
        Control("", IDC_PICK_AVAILABLE, WC_LISTVIEW, kGoodsListStyle, 0, 36, 110, 90),
        LText("&Steal:", IDC_STATIC, 175, 26, 110, 8),
        Control("", IDC_SABOTAGE_STEAL, WC_LISTVIEW, kGoodsListStyle, 175, 36, 110, 90),
        PushButton("-&>", IDC_SABOTAGE_PICK, 120, 40, 45, 14),
        PushButton("&<-", IDC_PICK_BACK, 120, 58, 45, 14),
        DefPushButton("Done", IDOK, 120, 84, 45, 14),
        PushButton("Cancel", IDCANCEL, 120, 102, 45, 14),
        LText("&Units:", IDC_PICK_UNITS_LABEL, 0, 134, 30, 8),
        EditText(IDC_PICK_UNITS, 32, 132, 50, 14, ES_AUTOHSCROLL | WS_BORDER | WS_TABSTOP),
        LText("Cost:", IDC_STATIC, 175, 134, 20, 8),
        LText("0 RP(s)", IDC_SABOTAGE_COST, 197, 134, 88, 8),
    }));

}  // namespace

CSabotageDialog::CSabotageDialog(CWnd* pParent) : CGoodsPickDialog(IDD_SABOTAGE, pParent) {}

// The check boxes exchange as ints, 0 for clear and 1 for ticked. The cost is a string, unit
// included, so a caller must format it before writing the panel, or the line is overwritten with
// stale text.
void CSabotageDialog::DoDataExchange(CDataExchange* pDX) {
  CGoodsPickDialog::DoDataExchange(pDX);
  DDX_Text(pDX, IDC_SABOTAGE_COST, m_cost);
  DDX_Check(pDX, IDC_SABOTAGE_EPIDEMIC, m_epidemic);
  DDX_Check(pDX, IDC_SABOTAGE_FOOD, m_destroyFood);
  DDX_Check(pDX, IDC_SABOTAGE_RESOURCES, m_destroyResources);
  DDX_Check(pDX, IDC_SABOTAGE_RIOT, m_riot);
}

// The base call comes first because it may set its own text colour; green then replaces it for the
// cost line alone. The base's brush is returned unchanged, so the background stays as the base
// chose it.
HBRUSH CSabotageDialog::OnCtlColor(CDC* pDC, CWnd* pWnd, UINT nCtlColor) {
  HBRUSH brush = CGoodsPickDialog::OnCtlColor(pDC, pWnd, nCtlColor);
  if (pWnd && pWnd->GetDlgCtrlID() == static_cast<int>(IDC_SABOTAGE_COST)) pDC->SetTextColor(RGB(0, 255, 0));
  return brush;
}
