/*
 * Words one shared dialog for three kinds of military event and turns the player's choice into an
 * AttackResult. CreatePanel picks the texts and the preselected answer by type and pushes them
 * into the controls; GetResult pulls the controls back and fills a result that the notice itself
 * holds. That result also points at the record the notice owns, so both are valid only while the
 * notice lives.
 */
#include "panels/CAttackNotice.h"

#include "panels/CBattleDialog.h"
#include "panels/PanelResource.h"
#include "model/CScreenServices.h"

namespace {

constexpr const char* kSpiesAdvice = "(Send spies to the area to obtain military info)";

}  // namespace

// A null record is replaced by an empty one, so the other methods read m_data without a check.
CAttackNotice::CAttackNotice(int type, CScreenServices* services, AttackData* data)
    : m_type(type), m_services(services), m_data(data ? data : new AttackData) {
  // Only an attack on the player's cells says whether the attacker would talk.
  m_negotiable = m_type != NT_CELL_ATTACKED || m_data->negotiable != 0;
}

CAttackNotice::~CAttackNotice() {
  if (m_dialog) CPanelDialog::Close(m_dialog);
}

SIZE* CAttackNotice::GetPanelSize(SIZE* out) {
  *out = SIZE{0, 70};
  return out;
}

void CAttackNotice::CreatePanel(CWnd* pane, CFont* font) {
  m_font = font;
  m_dialog = CPanelDialog::Open(std::make_unique<CBattleDialog>(pane), pane);
  m_panel = m_dialog;
  if (!m_dialog) return;
  CBattleDialog& d = *m_dialog;
  const char* name = m_data->enemyName.c_str();
  const char* fight = "Continue attacking the cell anyway";
  const char* withdraw = "Cancel the attack";
  const char* negotiate = "But I'm willing to negotiate";
  // Fighting is preselected only when the player's own cell is attacked; in the other cases it is
  // withdrawing. The values are the radio indexes of the dialog: 0 fight, 1 withdraw.
  switch (m_type) {
    case NT_CELL_ATTACKED:
      d.m_event = CString("One of your cells was attacked by  ") + name;
      d.m_info.Format("(Combined strength of the enemy is approximately  %d soldiers)", m_data->enemyStrength);
      fight = "Defend the cell";
      withdraw = "Abandon the cell";
      negotiate = "But I'd like to negotiate";
      d.m_choice = 0;
      break;
    case NT_CLAIM_FOREIGN_CELL:
      d.m_event = CString("The cell you tried to claim belongs to ") + name;
      d.m_info = kSpiesAdvice;
      fight = "Attack the cell anyway";
      d.m_choice = 1;
      break;
    default:
      d.m_event.Format("Nation led by %s has chosen to defend the cell you attacked", name);
      d.m_info = kSpiesAdvice;
      d.m_choice = 1;
      break;
  }
  // These captions are not part of the dialog's data exchange, so they are set on the controls
  // directly.
  d.SetDlgItemText(IDC_BATTLE_FIGHT, fight);
  d.SetDlgItemText(IDC_BATTLE_WITHDRAW, withdraw);
  d.m_negotiateBox.SetWindowText(negotiate);
  d.m_negotiate = m_negotiable ? 1 : 0;
  if (!m_negotiable) d.m_negotiateBox.ShowWindow(SW_HIDE);
  // Must come after the members are filled: this is what carries them to the controls.
  d.UpdateData(FALSE);
}

// The base sees the event first, but its answer is dropped: this returns true for every event,
// null included.
bool CAttackNotice::OnPanelEvent(const PanelEvent* event) {
  CNotice::OnPanelEvent(event);
  if (event && event->id == static_cast<int>(IDC_BATTLE_GO_THERE) && m_services) {
    m_services->GoToCell(m_data->cell, 0);
  }
  return true;
}

// Without a dialog both answers are 0, which means withdrawing without talks. With one, choice 0
// gives fight 1, and choice 1 gives fight 0.
void* CAttackNotice::GetResult() {
  if (m_dialog) m_dialog->UpdateData(TRUE);
  m_result.fight = m_dialog && m_dialog->m_choice == 0 ? 1 : 0;
  // A hidden box was never set.
  m_result.negotiate = m_dialog && m_negotiable && m_dialog->m_negotiate ? 1 : 0;
  m_result.enemyName = m_data->enemyName;
  m_result.data = m_data.get();
  return &m_result;
}

void CAttackNotice::DestroyPanel() {
  CPanelDialog::Close(m_dialog);
  m_panel = nullptr;
}
