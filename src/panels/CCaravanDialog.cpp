/*
 * Lays out the panel for moving an amount between two places and exchanges the amount and the
 * operators box with its members. The moving itself is not done here.
 */
#include "panels/CCaravanDialog.h"

#include "panels/PanelResource.h"
#include "platform/ui/DataExchange.h"

namespace {

// The two "ButtonPane" texts are invisible and only mark places of equal size, 92 by 46 dialog
// units, on either side of the move buttons.
const bool kCaravanRegistered = plat::ui::RegisterDialogTemplate(DialogResource(
    IDD_CARAVAN, 0, 0, 285, 70, WS_CHILD | WS_VISIBLE | WS_CLIPCHILDREN | DS_SETFONT, "",
    {
        LText("Origin ButtonPane", IDC_CARAVAN_ORIGIN, 0, 0, 92, 46).Not(WS_VISIBLE),
        PushButton("&Move ->", IDC_CARAVAN_MOVE, 97, 0, 46, 14, WS_TABSTOP),
        PushButton("<- &Stay", IDC_CARAVAN_STAY, 97, 16, 46, 14, WS_TABSTOP),
        EditText(IDC_CARAVAN_AMOUNT, 97, 32, 46, 12, ES_AUTOHSCROLL | WS_TABSTOP),
        LText("Destination ButtonPane", IDC_CARAVAN_DESTINATION, 148, 0, 92, 46).Not(WS_VISIBLE),
        AutoCheckBox("When moving items, move people necessary to operate them", IDC_CARAVAN_OPERATORS, 0, 54, 240,
                     10, WS_TABSTOP),
        DefPushButton("Done", IDOK, 245, 0, 40, 14),
        PushButton("Cancel", IDCANCEL, 245, 16, 40, 14),
    }));

}  // namespace

CCaravanDialog::CCaravanDialog(CWnd* pParent) : CPanelDialog(IDD_CARAVAN, pParent) {}

void CCaravanDialog::DoDataExchange(CDataExchange* pDX) {
  CPanelDialog::DoDataExchange(pDX);
  DDX_Control(pDX, IDC_CARAVAN_AMOUNT, m_amountEdit);
  DDX_Text(pDX, IDC_CARAVAN_AMOUNT, m_amount);
  // The check must directly follow the exchange of the same field. By then m_amount already holds
  // the typed number, so after a failed UpdateData(TRUE) it may be outside 1 to 1000.
  DDV_MinMaxUInt(pDX, m_amount, 1, 1000);
  DDX_Check(pDX, IDC_CARAVAN_OPERATORS, m_withOperators);
}
