/*
 * Lays out the panel on which the player answers an attack and ties its controls to the dialog's
 * members. The template is registered during static initialization, and each UpdateData call runs
 * DoDataExchange in one direction or the other.
 */
#include "panels/CBattleDialog.h"

#include "panels/PanelResource.h"
#include "platform/ui/DataExchange.h"

namespace {

constexpr DWORD kBattlePanelStyle = WS_CHILD | WS_VISIBLE | WS_CLIPCHILDREN | DS_SETFONT;

// WS_GROUP on "Fight" opens the radio group and WS_GROUP on the check box ends it. DDX_Radio
// therefore counts just two buttons, and a new one between them would shift the meaning of
// m_choice.
const bool kBattlePanelRegistered = plat::ui::RegisterDialogTemplate(DialogResource(
    IDD_BATTLE, 0, 0, 285, 70, kBattlePanelStyle, "",
    {
        LText("", IDC_MIL_EVENT, 5, 2, 235, 8),
        LText("", IDC_MIL_INFO, 5, 13, 235, 8),
        AutoRadioButton("Fight", IDC_BATTLE_FIGHT, 10, 27, 160, 10, WS_GROUP | WS_TABSTOP),
        AutoRadioButton("Withdraw", IDC_BATTLE_WITHDRAW, 10, 39, 160, 10),
        // The text is set by the notice for its type.
        AutoCheckBox("Negoitate", IDC_BATTLE_NEGOTIATE, 10, 53, 160, 10, WS_GROUP | WS_TABSTOP),
        DefPushButton("Done", IDOK, 245, 0, 40, 14),
        PushButton("Go There", IDC_BATTLE_GO_THERE, 245, 16, 40, 14),
    }));

}  // namespace

CBattleDialog::CBattleDialog(CWnd* pParent) : CPanelDialog(IDD_BATTLE, pParent) {}

void CBattleDialog::DoDataExchange(CDataExchange* pDX) {
  CPanelDialog::DoDataExchange(pDX);
  DDX_Text(pDX, IDC_MIL_EVENT, m_event);
  DDX_Text(pDX, IDC_MIL_INFO, m_info);
  DDX_Radio(pDX, IDC_BATTLE_FIGHT, m_choice);
  DDX_Control(pDX, IDC_BATTLE_NEGOTIATE, m_negotiateBox);
  DDX_Check(pDX, IDC_BATTLE_NEGOTIATE, m_negotiate);
}
