/*
 * Defines the world-entry panel and exchanges its game name, password and reset box with the
 * members. It starts on "Continue" with the scenario list and reset box disabled; the owning
 * notice calls EnableScenarioChoice when the choice changes.
 */
#include "panels/CLoginDialog.h"

#include "panels/PanelResource.h"
#include "platform/ui/CEdit.h"

namespace {

const bool kLoginRegistered = plat::ui::RegisterDialogTemplate(DialogResource(
    IDD_LOGIN, 0, 0, 285, 100, WS_CHILD | WS_VISIBLE | WS_CLIPCHILDREN | DS_SETFONT, "",
    {
        LText("&Game name:", IDC_STATIC, 5, 0, 44, 8),
        EditText(IDC_GAME_NAME, 50, 0, 71, 14, ES_AUTOHSCROLL),
        LText("&Password:", IDC_STATIC, 148, 0, 40, 8),
        EditText(IDC_PASSWORD, 188, 0, 72, 14, ES_PASSWORD),
        AutoRadioButton("&Continue with existing scenario", IDC_CONTINUE, 5, 15, 130, 10, WS_GROUP | WS_TABSTOP),
        AutoRadioButton("Create &new player and choose a new scenario below", IDC_NEW_PLAYER, 5, 25, 185, 10),
        ListBox(IDC_SCENARIOS, 15, 35, 260, 47, LBS_NOTIFY | WS_VSCROLL | WS_TABSTOP),
        AutoCheckBox("&Reset existing player", IDC_RESET_PLAYER, 15, 83, 84, 10),
        DefPushButton("&Enter the world", IDOK, 118, 85, 64, 14),
    }));

}  // namespace

CLoginDialog::CLoginDialog(CWnd* pParent) : CPanelDialog(IDD_LOGIN, pParent) {}

void CLoginDialog::DoDataExchange(CDataExchange* pDX) {
  CPanelDialog::DoDataExchange(pDX);
  DDX_Control(pDX, IDC_CONTINUE, m_continue);
  DDX_Control(pDX, IDC_RESET_PLAYER, m_reset);
  DDX_Control(pDX, IDC_SCENARIOS, m_scenarios);
  DDX_Text(pDX, IDC_GAME_NAME, m_gameName);
  // A length check has to follow directly the exchange of the field it checks, so that a failure
  // sends the player back to that field. Both texts are limited to 32 characters.
  DDV_MaxChars(pDX, m_gameName, kMaxText);
  DDX_Text(pDX, IDC_PASSWORD, m_password);
  DDV_MaxChars(pDX, m_password, kMaxText);
  DDX_Check(pDX, IDC_RESET_PLAYER, m_resetCheck);
}

BOOL CLoginDialog::OnInitDialog() {
  CPanelDialog::OnInitDialog();
  // The range clears every radio button whose id lies between the two, so the ids must stay in
  // ascending order with no unrelated control between them.
  CheckRadioButton(IDC_CONTINUE, IDC_NEW_PLAYER, IDC_CONTINUE);
  // Needs the list and the reset box already bound, so it comes after the base call.
  EnableScenarioChoice(false);
  return TRUE;
}

void CLoginDialog::EnableScenarioChoice(bool enable) {
  m_scenarios.EnableWindow(enable ? TRUE : FALSE);
  m_reset.EnableWindow(enable ? TRUE : FALSE);
}
