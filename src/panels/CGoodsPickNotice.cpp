/*
 * Lets the player move goods from an available list into a picked one and back. Selecting an
 * available row proposes its units, Pick copies them into a new picked entry, and TakeBack undoes
 * that. In both lists the row number is the index of the entry in the collection, so each change
 * must touch the collection and the control at the same position. Whether picking uses up the
 * available units is decided by TakesUnits, and sciences are never used up.
 */
#include "panels/CGoodsPickNotice.h"

#include <algorithm>
#include <climits>
#include <new>

#include "model/CDefinition.h"
#include "model/CGoodsInfo.h"
#include "model/CNation.h"
#include "model/CStockRecord.h"
#include "panels/CTradePageNotice.h"
#include "panels/GoodsListView.h"
#include "panels/PanelResource.h"
#include "platform/ui/CEdit.h"
#include "platform/ui/CListCtrl.h"
#include "model/CScreenServices.h"
#include "widgets/KindIcons.h"

namespace {

constexpr int kMaxScienceLevels = 255;  // a science travels as one byte of levels

int PickKindOf(const CStockEntry& entry) {
  // The cast gives null for a missing definition as well as for one that is not goods, so both
  // count as kind 0.
  const auto* goods = dynamic_cast<const CGoodsInfo*>(entry.m_definition);
  return goods ? goods->GetKind() : 0;
}

}  // namespace

CGoodsPickNotice::CGoodsPickNotice(UINT pickedListId, UINT pickId, OwnedList available, CScreenServices* services,
                                   CNation* nation)
    : m_services(services), m_nation(nation), m_pickedListId(pickedListId), m_pickId(pickId),
      m_available(std::move(available)) {
  // The other methods dereference m_available unchecked, so an empty list stands in for a missing
  // one.
  if (!m_available) m_available.reset(new COwningList(1));
}

CGoodsPickNotice::~CGoodsPickNotice() {
  CPanelDialog::Close(m_dialog);
  m_picked.clearAndDestroy();
}

void CGoodsPickNotice::DestroyPanel() {
  CPanelDialog::Close(m_dialog);
  m_panel = nullptr;
  m_picked.clearAndDestroy();
  m_available->clearAndDestroy();
}

bool CGoodsPickNotice::OpenPanel(std::unique_ptr<CGoodsPickDialog> dialog, CWnd* pane, const CString& targetName) {
  // The ids must be copied before the dialog is moved away below, because List() needs them to
  // find the controls.
  if (dialog) m_ids = dialog->m_ids;
  m_dialog = CPanelDialog::Open(std::move(dialog), pane);
  m_panel = m_dialog;
  if (!m_dialog) return false;
  AddKindImages(&m_icons);
  SetUpList(List(m_ids.available));
  SetUpList(List(m_pickedListId));
  m_dialog->m_targetName = targetName;
  m_dialog->m_units = 0;
  m_dialog->m_unitsLabel = "&Units:";
  for (size_t i = 0; i < m_available->entries(); ++i) WriteAvailableRow(static_cast<int>(i), false);
  m_dialog->UpdateData(FALSE);
  return true;
}

void CGoodsPickNotice::SetUpList(CListCtrl* list) { SetUpGoodsListView(list, &m_icons); }

void CGoodsPickNotice::AppendRow(CListCtrl* list, const CStockEntry& entry) {
  if (list) InsertGoodsRow(list, list->GetItemCount(), entry);
}

// A negative count proposes 0.
int CGoodsPickNotice::ProposedUnits(const CStockEntry& entry) const { return std::max(entry.m_count, 0); }

CListCtrl* CGoodsPickNotice::List(UINT id) const {
  return m_dialog ? dynamic_cast<CListCtrl*>(m_dialog->GetDlgItem(id)) : nullptr;
}

int CGoodsPickNotice::Selected(UINT id) const {
  CListCtrl* list = List(id);
  return list ? list->GetNextItem(-1, LVNI_SELECTED) : -1;
}

void CGoodsPickNotice::WriteAvailableRow(int index, bool replace) {
  CListCtrl* list = List(m_ids.available);
  if (!list || index < 0 || static_cast<size_t>(index) >= m_available->entries()) return;
  const auto& entry = *static_cast<CStockEntry*>(m_available->at(static_cast<size_t>(index)));
  // The old row is removed and a new one inserted at the same index, so the rows below keep their
  // numbers.
  if (replace) list->DeleteItem(index);
  InsertGoodsRow(list, index, entry);
}

int CGoodsPickNotice::OwnLevel(const CStockEntry& entry) const {
  if (!m_nation || !entry.m_definition) return 0;
  return std::max(m_nation->GetScienceLevel(entry.m_definition->m_id), 0);
}

bool CGoodsPickNotice::IsPickedScience(const CStockEntry& entry) const {
  for (RWCollectable* member : m_picked) {
    const auto& picked = *static_cast<CStockEntry*>(member);
    // Definitions are compared by address: two entries are the same science only if they share one
    // definition object.
    if (PickKindOf(picked) == GOODS_SCIENCE && picked.m_definition == entry.m_definition) return true;
  }
  return false;
}

bool CGoodsPickNotice::Refuse(const char* text) {
  if (m_services) m_services->ShowError(text);
  // A refusal still counts as a dealt-with event, so Pick can return this value directly.
  return true;
}

bool CGoodsPickNotice::OnPickEvent(int id, bool* handled) {
  *handled = true;
  if (id == static_cast<int>(m_ids.available)) return OnAvailableSelected();
  if (id == static_cast<int>(m_pickId)) return Pick();
  if (id == static_cast<int>(m_ids.back)) return TakeBack();
  *handled = false;
  // An id that is none of the three is reported through *handled, not through the return value.
  return true;
}

bool CGoodsPickNotice::OnAvailableSelected() {
  if (!m_dialog) return false;
  const int row = Selected(m_ids.available);
  if (row < 0 || static_cast<size_t>(row) >= m_available->entries()) return false;
  const auto& entry = *static_cast<CStockEntry*>(m_available->at(static_cast<size_t>(row)));
  m_dialog->m_units = static_cast<UINT>(std::max(ProposedUnits(entry), 0));
  m_dialog->m_unitsLabel = PickKindOf(entry) == GOODS_SCIENCE ? "Sci &Lvl:" : "&Units:";
  // Only the two fields a row proposes are written: the rest of the panel (ticked jobs, a
  // message, a units entry not yet valid) stays as the player left it, and nothing is checked.
  CString units;
  units.Format("%u", m_dialog->m_units);
  if (CWnd* field = m_dialog->GetDlgItem(m_ids.units)) field->SetWindowText(units);
  if (CWnd* label = m_dialog->GetDlgItem(m_ids.unitsLabel)) label->SetWindowText(m_dialog->m_unitsLabel);
  if (auto* units = dynamic_cast<CEdit*>(m_dialog->GetDlgItem(m_ids.units))) {
    units->SetFocus();
    // Selects the whole proposal, so that typing a number replaces it.
    units->SetSel(0, -1);
  }
  return true;
}

bool CGoodsPickNotice::Pick() {
  const int row = Selected(m_ids.available);
  if (!m_dialog || row < 0 || static_cast<size_t>(row) >= m_available->entries()) return false;
  // A units entry that fails the dialog's check stops the pick before anything has changed.
  if (!m_dialog->UpdateData(TRUE)) return false;
  auto& entry = *static_cast<CStockEntry*>(m_available->at(static_cast<size_t>(row)));
  const bool science = PickKindOf(entry) == GOODS_SCIENCE;
  const bool takes = TakesUnits();
  // With 30 available and 50 typed, a pick that takes units gets 30, and one that does not gets
  // 50. The comparison is made in long long because the typed value is unsigned and may exceed an
  // int.
  int n = static_cast<int>(takes ? std::min<long long>(m_dialog->m_units, std::max(entry.m_count, 0))
                                 : std::min<long long>(m_dialog->m_units, INT_MAX));
  if (science) n = std::min(n, kMaxScienceLevels);
  // The count can be 0 here, so RefusePick must turn that down if it is not wanted. A null answer
  // lets the pick go on.
  if (const char* refusal = RefusePick(entry, n)) return Refuse(refusal);
  // The entry is allocated before any units are deducted, so running out of memory leaves the
  // available count as it was.
  auto* picked = new (std::nothrow) CStockEntry;
  if (!picked) return true;
  picked->m_definition = entry.m_definition;
  picked->m_count = n;
  // With 100 available, picking 30 leaves 70. Science levels are not spent, so their entry keeps
  // its count.
  if (takes && !science) entry.m_count = std::max(entry.m_count - n, 0);
  // The entry goes to the end of the collection and its row to the end of the list, which keeps
  // the two in step. Picks of the same goods are not merged here.
  m_picked.append(picked);
  AppendRow(List(m_pickedListId), *picked);
  if (takes) WriteAvailableRow(row, true);
  m_dialog->m_units = 0;
  // This writes every exchanged field, but they were all read by UpdateData(TRUE) above, so only
  // the units are reset.
  m_dialog->UpdateData(FALSE);
  if (m_services) m_services->SetStatusText("", false);
  OnPickedChanged();
  return true;
}

bool CGoodsPickNotice::TakeBack() {
  const int row = Selected(m_pickedListId);
  if (row < 0 || static_cast<size_t>(row) >= m_picked.entries()) return false;
  auto* picked = static_cast<CStockEntry*>(m_picked.at(static_cast<size_t>(row)));
  for (size_t i = 0; i < m_available->entries(); ++i) {
    auto& entry = *static_cast<CStockEntry*>(m_available->at(i));
    if (entry.m_definition != picked->m_definition) continue;
    // Must mirror the deduction in Pick: 70 left plus 30 taken back makes 100 again, while a
    // science gets nothing added because nothing was deducted.
    if (TakesUnits() && PickKindOf(entry) != GOODS_SCIENCE) entry.m_count += picked->m_count;
    WriteAvailableRow(static_cast<int>(i), true);
    // Only the first entry with the same definition is credited. If there is none, the picked
    // entry is still removed below.
    break;
  }
  if (CListCtrl* list = List(m_pickedListId)) list->DeleteItem(row);
  m_picked.removeAt(static_cast<size_t>(row));
  // The entry is freed last, after its count has been returned and its place in the collection
  // given up.
  delete picked;
  OnPickedChanged();
  return true;
}
