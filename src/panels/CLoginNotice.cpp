/*
 * Takes the log-in record apart, fills the panel from it and reads the player's answers back into
 * m_result. A known game name leads to "Continue", an empty one to "new player". Passwords are
 * held in the result and the dialog, and both copies are zeroed when the panel is destroyed, so
 * the result must be used before that.
 */
#include "panels/CLoginNotice.h"

#include "panels/CLoginDialog.h"
#include "panels/PanelResource.h"

namespace {

void Wipe(std::string& text) {
  // Writes through a volatile pointer have to be carried out; plain ones to a string about to be
  // cleared could be optimised away.
  volatile char* p = text.data();
  for (size_t i = 0; i < text.size(); ++i) p[i] = 0;
  text.clear();
}

void Wipe(CString& text) {
  for (int i = 0; i < text.GetLength(); ++i) text.SetAt(i, 0);
  text.Empty();
}

}  // namespace

CLoginNotice::CLoginNotice(LoginData* data) {
  std::unique_ptr<LoginData> record(data);
  if (!record) return;
  m_gameName = std::move(record->gameName);
  m_scenarioNames = std::move(record->scenarioNames);
  m_scenarioNumbers = std::move(record->scenarioNumbers);
}

CLoginNotice::~CLoginNotice() {
  if (m_dialog) DestroyPanel();
  WipePasswords();
}

SIZE* CLoginNotice::GetPanelSize(SIZE* out) {
  *out = SIZE{0, 100};
  return out;
}

void CLoginNotice::CreatePanel(CWnd* pane, CFont* font) {
  m_font = font;
  m_dialog = CPanelDialog::Open(std::make_unique<CLoginDialog>(pane), pane);
  m_panel = m_dialog;
  if (m_dialog) FillPanel();
}

void CLoginNotice::FillPanel() {
  for (const std::string& name : m_scenarioNames) m_dialog->m_scenarios.AddString(name.c_str());
  m_dialog->m_scenarios.SetCurSel(0);
  m_dialog->m_gameName = m_gameName.c_str();
  m_dialog->UpdateData(FALSE);
  // The dialog already starts on "Continue", so with a known name only the focus moves, to the
  // password.
  if (!m_gameName.empty()) {
    m_dialog->GotoDlgCtrl(m_dialog->GetDlgItem(IDC_PASSWORD));
    return;
  }
  // Checking a button from code doesn't go through OnPanelEvent here, so the scenario choice is
  // enabled explicitly.
  m_dialog->CheckRadioButton(IDC_CONTINUE, IDC_NEW_PLAYER, IDC_NEW_PLAYER);
  m_dialog->EnableScenarioChoice(true);
}

bool CLoginNotice::OnPanelEvent(const PanelEvent* event) {
  CNotice::OnPanelEvent(event);
  if (!m_dialog || !event) return true;
  if (event->id == IDC_NEW_PLAYER) m_dialog->EnableScenarioChoice(true);
  if (event->id == IDC_CONTINUE) m_dialog->EnableScenarioChoice(false);
  return true;
}

void* CLoginNotice::GetResult() {
  if (!m_dialog || !m_dialog->UpdateData(TRUE)) {
    // The fields stay for the player to correct.
    Reopen();
    return nullptr;
  }
  m_result.newPlayer = m_dialog->GetCheckedRadioButton(IDC_CONTINUE, IDC_NEW_PLAYER) == IDC_NEW_PLAYER ? 1 : 0;
  m_result.gameName = m_dialog->m_gameName.str();
  // The previous attempt's password is zeroed before the new one is stored, since assignment alone
  // could leave part of it in memory.
  Wipe(m_result.password);
  m_result.password = m_dialog->m_password.str();
  Wipe(m_dialog->m_password);
  const int selected = m_dialog->m_scenarios.GetCurSel();
  // A list line indexes m_scenarioNumbers. No selection, or a line beyond the numbers, gives -1.
  m_result.scenario = selected >= 0 && selected < static_cast<int>(m_scenarioNumbers.size())
                          ? m_scenarioNumbers[static_cast<size_t>(selected)]
                          : -1;
  m_result.reset = m_dialog->m_resetCheck ? 1 : 0;
  return &m_result;
}

void CLoginNotice::WipePasswords() {
  Wipe(m_result.password);
  if (m_dialog) Wipe(m_dialog->m_password);
}

void CLoginNotice::DestroyPanel() {
  // Must come before Close, while the dialog's copy can still be reached.
  WipePasswords();
  m_scenarioNames.clear();
  m_scenarioNumbers.clear();
  m_panel = nullptr;
  CPanelDialog::Close(m_dialog);
}
