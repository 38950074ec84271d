/*
 * Runs the item panel from a record whose lists share one index: the list line is the position in
 * names, descriptions, costs, pictures and itemIds. CreatePanel fills the list and selects the
 * first line, OnPanelEvent shows the texts and picture of the chosen line, and GetResult turns the
 * line back into an item id.
 */
#include "panels/CItemPickNotice.h"

#include "panels/CItemPickDialog.h"
#include "panels/PanelResource.h"

CItemPickNotice::CItemPickNotice(CImage*, ItemPickData* data) : m_data(data ? data : new ItemPickData) {
  // Every list has one entry per item, so that a line's index is valid in each.
  const size_t count = m_data->itemIds.size();
  // itemIds sets the length: with three ids and two names, the third name becomes empty, and a
  // surplus name is dropped.
  m_data->names.resize(count);
  m_data->descriptions.resize(count);
  m_data->costs.resize(count);
  m_data->pictures.resize(count, nullptr);
}

CItemPickNotice::~CItemPickNotice() {
  if (m_dialog) CPanelDialog::Close(m_dialog);
}

SIZE* CItemPickNotice::GetPanelSize(SIZE* out) {
  *out = SIZE{0, 140};
  return out;
}

void CItemPickNotice::CreatePanel(CWnd* pane, CFont*) {
  m_dialog = CPanelDialog::Open(std::make_unique<CItemPickDialog>(pane), pane);
  m_panel = m_dialog;
  if (!m_dialog) return;
  FillList();
  // With no items nothing is selected, m_selected stays -1 and the result's itemId is -1.
  if (m_data->names.empty()) return;
  m_dialog->m_quantity = static_cast<UINT>(m_data->initialQuantity < 0 ? 0 : m_data->initialQuantity);
  m_dialog->m_selected = 0;
  m_dialog->UpdateData(FALSE);
  // Selecting a line from code sends no selection message, so the event is made by hand to fill in
  // the first item's texts and picture.
  const PanelEvent select{&m_dialog->m_list, PanelEvent::SELECTION_CHANGED, static_cast<int>(IDC_ITEM_LIST)};
  OnPanelEvent(&select);
}

void CItemPickNotice::FillList() {
  if (!m_dialog) return;
  for (const std::string& name : m_data->names) m_dialog->m_list.AddString(name.c_str());
}

bool CItemPickNotice::OnPanelEvent(const PanelEvent* event) {
  CNotice::OnPanelEvent(event);
  if (!m_dialog || !event || event->kind != PanelEvent::SELECTION_CHANGED || event->id != static_cast<int>(IDC_ITEM_LIST))
    return true;
  const int line = m_dialog->m_list.GetCurSel();
  // List box calls give a negative line when nothing is selected.
  if (line < 0 || line >= static_cast<int>(m_data->names.size())) return false;
  const size_t i = static_cast<size_t>(line);
  // The quantity field may hold anything while the player types: only the item's fields change.
  m_dialog->m_description = m_data->descriptions[i].c_str();
  m_dialog->m_costs = m_data->costs[i].c_str();
  if (CWnd* description = m_dialog->GetDlgItem(IDC_ITEM_DESCRIPTION)) description->SetWindowText(m_dialog->m_description);
  if (CWnd* costs = m_dialog->GetDlgItem(IDC_ITEM_COSTS)) costs->SetWindowText(m_dialog->m_costs);
  if (m_dialog->m_picture.GetSafeHwnd()) m_dialog->m_picture.DrawImageInWindow(m_data->pictures[i], TRUE);
  m_dialog->m_quantityEdit.SetFocus();
  // Selects the whole number so that typing replaces it.
  m_dialog->m_quantityEdit.SetSel(0, -1);
  return true;
}

void* CItemPickNotice::GetResult() {
  // Unreadable fields hold back only an accepted notice. A cancelled one still returns its result,
  // with accepted at 0, so a bad quantity can't block leaving.
  if (m_dialog && !m_dialog->UpdateData(TRUE) && m_state == STATE_ACCEPTED) {
    Reopen();
    return nullptr;
  }
  const int line = m_dialog ? m_dialog->m_selected : -1;
  const bool valid = line >= 0 && line < static_cast<int>(m_data->itemIds.size());
  m_result.accepted = m_state == STATE_ACCEPTED ? 1 : 0;
  m_result.itemId = valid ? m_data->itemIds[static_cast<size_t>(line)] : -1;
  m_result.quantity = m_dialog ? m_dialog->m_quantity : 0;
  m_result.forTrade = m_dialog ? m_dialog->m_forTrade : 0;
  return &m_result;
}

void CItemPickNotice::DestroyPanel() {
  CPanelDialog::Close(m_dialog);
  m_panel = nullptr;
}
