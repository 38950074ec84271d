/*
 * Shows the two sound switches and reports what the player left them at. The values go from the
 * record to the members, then to the check boxes, and back through UpdateData in GetResult.
 */
#include "panels/COptionsNotice.h"

#include <memory>

#include "panels/COptionsDialog.h"
#include "platform/ui/CButton.h"

COptionsNotice::COptionsNotice(CImage*, OptionsData* data) {
  std::unique_ptr<OptionsData> record(data);
  if (!record) return;
  m_effectsOn = record->effectsOn;
  m_musicOn = record->musicOn;
}

COptionsNotice::~COptionsNotice() {
  if (m_dialog) DestroyPanel();
}

SIZE* COptionsNotice::GetPanelSize(SIZE* out) {
  *out = SIZE{0, 140};
  return out;
}

void COptionsNotice::CreatePanel(CWnd* pane, CFont* font) {
  m_font = font;
  m_dialog = CPanelDialog::Open(std::make_unique<COptionsDialog>(pane), pane);
  if (!m_dialog) return;
  m_dialog->m_effectsOn = m_effectsOn ? BST_CHECKED : BST_UNCHECKED;
  m_dialog->m_musicOn = m_musicOn ? BST_CHECKED : BST_UNCHECKED;
  m_dialog->UpdateData(FALSE);
}

void* COptionsNotice::GetResult() {
  // The boxes can be read while the panel exists; after DestroyPanel the starting values are
  // reported instead.
  if (m_dialog) m_dialog->UpdateData(TRUE);
  // The switches are filled in after a cancel too, so `accepted` tells whether they count.
  m_result.accepted = m_state == STATE_CANCELLED ? 0 : 1;
  m_result.effectsOn = m_dialog ? m_dialog->m_effectsOn : m_effectsOn;
  m_result.musicOn = m_dialog ? m_dialog->m_musicOn : m_musicOn;
  return &m_result;
}

void COptionsNotice::DestroyPanel() { CPanelDialog::Close(m_dialog); }
