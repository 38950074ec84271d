/*
 * Shows the record's text in a panel and hands text and list back through m_result. The
 * constructor empties the record and frees it, CreatePanel shows the text, and GetResult must be
 * read before DestroyPanel, which frees the list.
 */
#include "panels/CInfoTextNotice.h"

#include <memory>

#include "panels/CInfoTextDialog.h"

CInfoTextNotice::CInfoTextNotice(InfoTextData* data) {
  std::unique_ptr<InfoTextData> record(data);
  if (!record) return;
  m_text = std::move(record->text);
  m_list = std::move(record->list);
}

CInfoTextNotice::~CInfoTextNotice() {
  if (m_dialog) DestroyPanel();
}

SIZE* CInfoTextNotice::GetPanelSize(SIZE* out) {
  *out = SIZE{0, 70};
  return out;
}

void CInfoTextNotice::CreatePanel(CWnd* pane, CFont* font) {
  m_font = font;
  m_dialog = CPanelDialog::Open(std::make_unique<CInfoTextDialog>(pane), pane);
  if (!m_dialog) return;
  m_dialog->m_text = m_text.c_str();
  m_dialog->UpdateData(FALSE);
}

void* CInfoTextNotice::GetResult() {
  if (m_dialog) m_dialog->UpdateData(TRUE);
  m_result.text = m_dialog ? m_dialog->m_text.str() : m_text;
  // The result only borrows the list; m_list stays the owner.
  m_result.list = m_list.get();
  return &m_result;
}

void CInfoTextNotice::DestroyPanel() {
  // Cleared first so that the result never points at a freed list.
  m_result.list = nullptr;
  m_list.reset();
  CPanelDialog::Close(m_dialog);
}
