/*
 * Shows a text with one or two buttons chosen by the mode and reports the answer with the record's
 * purpose and parameter unchanged. CreatePanel labels and reveals the buttons, OnPanelEvent drops
 * events from hidden ones, and GetResult turns the state into accepted or not.
 */
#include "panels/CMessageBoxNotice.h"

#include <memory>

#include "panels/CMessageBoxDialog.h"

CMessageBoxNotice::CMessageBoxNotice(CImage*, MessageBoxData* data) {
  std::unique_ptr<MessageBoxData> record(data);
  if (!record) return;
  m_text = std::move(record->text);
  m_purpose = record->purpose;
  m_parameter = record->parameter;
  m_mode = record->mode;
}

CMessageBoxNotice::~CMessageBoxNotice() {
  if (m_dialog) DestroyPanel();
}

SIZE* CMessageBoxNotice::GetPanelSize(SIZE* out) {
  *out = SIZE{0, 70};
  return out;
}

void CMessageBoxNotice::CreatePanel(CWnd* pane, CFont* font) {
  m_font = font;
  m_dialog = CPanelDialog::Open(std::make_unique<CMessageBoxDialog>(pane), pane);
  if (!m_dialog) return;
  const char* first = m_mode == MBM_YES_NO ? "Yes" : m_mode == MBM_DONE ? "Done" : "OK";
  m_dialog->m_first.SetWindowText(first);
  m_dialog->m_first.ShowWindow(SW_SHOWNA);
  // Other modes leave the second button hidden; "No" shares the id of "Cancel".
  if (m_mode == MBM_OK_CANCEL || m_mode == MBM_YES_NO) {
    m_dialog->m_second.SetWindowText(m_mode == MBM_YES_NO ? "No" : "Cancel");
    m_dialog->m_second.ShowWindow(SW_SHOWNA);
  }
  m_dialog->m_text = m_text.c_str();
  m_dialog->UpdateData(FALSE);
}

bool CMessageBoxNotice::OnPanelEvent(const PanelEvent* event) {
  // The Escape key can trigger IDCANCEL even while its button is hidden, which would cancel a box
  // that offers only "OK".
  if (event && event->control && !(event->control->GetStyle() & WS_VISIBLE)) return false;
  return CNotice::OnPanelEvent(event);
}

void* CMessageBoxNotice::GetResult() {
  if (m_dialog) m_dialog->UpdateData(TRUE);
  // Any state other than cancelled counts as accepted.
  m_result.accepted = m_state == STATE_CANCELLED ? 0 : 1;
  m_result.purpose = m_purpose;
  m_result.parameter = m_parameter;
  return &m_result;
}

void CMessageBoxNotice::DestroyPanel() { CPanelDialog::Close(m_dialog); }
