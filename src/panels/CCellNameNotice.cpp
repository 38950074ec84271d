/*
 * Runs two notices that copy what they need from a record, show it in a dialog and read the answer
 * back. CreatePanel fills the dialog's members and then pushes them to the controls. GetResult
 * pulls them back; if an accepted answer fails the length check it calls Reopen and returns null,
 * so callers must handle null. Otherwise they get a pointer to a member that the next call
 * overwrites.
 */
#include "panels/CCellNameNotice.h"

#include <cstdio>
#include <memory>

#include "panels/CCellNameDialog.h"

// The record is freed on return, so its strings can be moved out. A null record leaves the members
// at their defaults.
CCellNameNotice::CCellNameNotice(CImage*, CellNameData* data) {
  std::unique_ptr<CellNameData> record(data);
  if (!record) return;
  m_label = std::move(record->label);
  m_name = std::move(record->currentName);
  m_cell = record->cell;
  m_isCapital = record->isCapital ? 1 : 0;
}

CCellNameNotice::~CCellNameNotice() {
  if (m_dialog) CPanelDialog::Close(m_dialog);
}

SIZE* CCellNameNotice::GetPanelSize(SIZE* out) {
  *out = SIZE{0, 70};
  return out;
}

void CCellNameNotice::CreatePanel(CWnd* pane, CFont* font) {
  m_font = font;
  m_dialog = CPanelDialog::Open(std::make_unique<CCellNameDialog>(pane), pane);
  m_panel = m_dialog;
  if (!m_dialog) return;
  m_dialog->m_label = m_label.c_str();
  m_dialog->m_name = m_name.c_str();
  m_dialog->m_makeCapital = m_isCapital;
  m_dialog->UpdateData(FALSE);
}

void* CCellNameNotice::GetResult() {
  // The fields are read whatever the state is, but only an accepted answer is held back by a
  // failed check.
  if (m_dialog && !m_dialog->UpdateData(TRUE) && m_state == STATE_ACCEPTED) {
    Reopen();
    return nullptr;
  }
  m_result.accepted = m_state == STATE_ACCEPTED ? 1 : 0;
  m_result.name = m_dialog ? m_dialog->m_name.str() : m_name;
  // A cancelled answer can still carry a name that failed the check: 40 characters are cut to 31
  // here.
  if (m_result.name.size() > static_cast<size_t>(CCellNameDialog::kMaxName)) m_result.name.resize(CCellNameDialog::kMaxName);
  m_result.cell = m_cell;
  m_result.makeCapital = m_dialog ? m_dialog->m_makeCapital : m_isCapital;
  return &m_result;
}

void CCellNameNotice::DestroyPanel() {
  CPanelDialog::Close(m_dialog);
  m_panel = nullptr;
}

// ---- Cell message ----

CCellMessageNotice::CCellMessageNotice(CellMessageData* data) {
  std::unique_ptr<CellMessageData> record(data);
  if (record) m_cell = record->cell;
  // Large enough: 35 fixed characters, four numbers of at most 11 and the final zero make 80.
  char label[96];
  std::snprintf(label, sizeof label, "Send message to owner of cell [%d,%d,%d,%d]", m_cell.m_a, m_cell.m_b, m_cell.m_c,
                m_cell.m_d);
  m_label = label;
}

CCellMessageNotice::~CCellMessageNotice() {
  if (m_dialog) CPanelDialog::Close(m_dialog);
}

SIZE* CCellMessageNotice::GetPanelSize(SIZE* out) {
  *out = SIZE{0, 100};
  return out;
}

void CCellMessageNotice::CreatePanel(CWnd* pane, CFont* font) {
  m_font = font;
  m_dialog = CPanelDialog::Open(std::make_unique<CCellMessageDialog>(pane), pane);
  m_panel = m_dialog;
  if (!m_dialog) return;
  m_dialog->m_label = m_label.c_str();
  m_dialog->UpdateData(FALSE);
}

void* CCellMessageNotice::GetResult() {
  // As with the name, a cancelled message passes even if it is too long.
  if (m_dialog && !m_dialog->UpdateData(TRUE) && m_state == STATE_ACCEPTED) {
    Reopen();
    return nullptr;
  }
  m_result.cell = m_cell;
  m_result.text.SetText(m_dialog ? m_dialog->m_text : CString());
  // Cancelling still gives a result, with send at 0, so the caller must look at this flag before
  // it uses the text.
  m_result.send = m_state == STATE_ACCEPTED ? 1 : 0;
  return &m_result;
}

void CCellMessageNotice::DestroyPanel() {
  CPanelDialog::Close(m_dialog);
  m_panel = nullptr;
}
