/*
 * Lets the player shift item units between two lists before anything is sent. CreatePanel copies
 * the stock with a positive count into rows of the notice's own, and MoveUnits changes only those
 * copies and their list lines. Line i of a list must always stand for row i of its collection, so
 * both are changed together. GetResult hands out pointers to the rows, which live as long as the
 * notice and outlast the panel.
 */
#include "panels/CCellTreasuryNotice.h"

#include <algorithm>
#include <climits>
#include <cstdlib>

#include "model/CDefinition.h"
#include "model/CStockRecord.h"
#include "panels/CCellTreasuryDialog.h"
#include "panels/PanelResource.h"

namespace {

CString RowLine(const CStockRecord& row) {
  CString line;
  line.Format("%s [%d]", row.m_definition ? row.m_definition->Name() : "", row.m_count);
  return line;
}

// The amount as typed: a whole number above 0 (one past the int range counts as the largest),
// else 0; "12abc" is no amount.
int ParseAmount(const CString& text) {
  const char* begin = text.c_str();
  while (*begin == ' ') ++begin;
  // Demanding a digit first shuts out signs, which strtol would accept: "-3" gives 0, while " 25 "
  // gives 25.
  if (*begin < '0' || *begin > '9') return 0;
  char* end = nullptr;
  const long value = std::strtol(begin, &end, 10);
  while (*end == ' ') ++end;
  if (*end != '\0' || value <= 0) return 0;
  // On overflow strtol returns the largest long, which is cut to the int range here where long is
  // wider.
  return static_cast<int>(std::min<long>(value, INT_MAX));
}

// Rewrites a line in place; a selected line stays selected, so the player can go on moving it.
void ReplaceLine(CListBox& list, int line, const CStockRecord& row) {
  // Read before the line is deleted, since the deletion can change the selection.
  const bool selected = list.GetCurSel() == line;
  list.DeleteString(static_cast<UINT>(line));
  list.InsertString(line, RowLine(row));
  if (selected) list.SetCurSel(line);
}

// Compares definitions by address, so two rows hold the same item only if they share one
// definition object. Gives -1 when there is none.
int FindItemIndex(const RWOrdered& rows, const CDefinition* item) {
  for (size_t i = 0; i < rows.entries(); ++i) {
    if (static_cast<const CStockRecord*>(rows.at(i))->m_definition == item) return static_cast<int>(i);
  }
  return -1;
}

}  // namespace

// A null record is replaced by an empty one, so the other methods can use m_data without a test.
CCellTreasuryNotice::CCellTreasuryNotice(CellTreasuryData* data) : m_data(data ? data : new CellTreasuryData) {}

CCellTreasuryNotice::~CCellTreasuryNotice() { DestroyPanel(); }

SIZE* CCellTreasuryNotice::GetPanelSize(SIZE* out) {
  *out = SIZE{0, 100};
  return out;
}

void CCellTreasuryNotice::CreatePanel(CWnd* pane, CFont*) {
  m_dialog = CPanelDialog::Open(std::make_unique<CCellTreasuryDialog>(pane), pane);
  m_panel = m_dialog;
  if (!m_dialog) return;
  if (m_data->treasuryItems) FillList(m_dialog->m_treasuryList, *m_data->treasuryItems, m_treasuryRows);
  if (m_data->cellItems) FillList(m_dialog->m_cellList, *m_data->cellItems, m_cellRows);
}

void CCellTreasuryNotice::ShowCount(int count) {
  CString text;
  text.Format("%d", count);
  m_dialog->m_amount.SetWindowText(text);
  m_dialog->m_amount.SetFocus();
}

void CCellTreasuryNotice::FillList(CListBox& list, const RWOrdered& collection, Rows& rows) {
  // Remembers where the new rows begin, so that the count shown at the end belongs to the first
  // row added by this call.
  const size_t first = rows.entries();
  for (RWCollectable* entry : collection) {
    const auto* source = static_cast<const CStockRecord*>(entry);
    // Empty stock gets neither a row nor a line, which keeps the two numberings equal.
    if (source->m_count <= 0) continue;
    auto* row = new CStockRow;
    row->m_count = source->m_count;
    row->m_definition = source->m_definition;
    rows.append(row);
    list.AddString(RowLine(*row));
  }
  if (list.GetCount() <= 0 || rows.entries() <= first) return;
  list.SetCurSel(0);
  ShowCount(static_cast<const CStockRecord*>(rows.at(first))->m_count);
}

bool CCellTreasuryNotice::OnPanelEvent(const PanelEvent* event) {
  CNotice::OnPanelEvent(event);
  if (!m_dialog || !event) return true;
  CString text;
  m_dialog->m_amount.GetWindowText(text);
  const int n = ParseAmount(text);
  if (n <= 0) return true;
  const bool cellSide = event->id == static_cast<int>(IDC_TREASURY_CELL_LIST);
  if (event->kind == PanelEvent::SELECTION_CHANGED && (cellSide || event->id == static_cast<int>(IDC_TREASURY_LIST))) {
    CListBox& list = cellSide ? m_dialog->m_cellList : m_dialog->m_treasuryList;
    const Rows& rows = cellSide ? m_cellRows : m_treasuryRows;
    const int line = list.GetCurSel();
    // The line number serves directly as the row index; a negative one means that nothing is
    // selected.
    const auto* row = line >= 0 ? static_cast<const CStockRecord*>(rows.at(static_cast<size_t>(line))) : nullptr;
    if (!row) return false;
    ShowCount(row->m_count);
    return true;
  }
  if (event->id == static_cast<int>(IDC_TREASURY_TO_TREASURY)) {
    MoveUnits(m_dialog->m_treasuryList, m_treasuryRows, m_dialog->m_cellList, m_cellRows, n);
  } else if (event->id == static_cast<int>(IDC_TREASURY_TO_CELL)) {
    MoveUnits(m_dialog->m_cellList, m_cellRows, m_dialog->m_treasuryList, m_treasuryRows, n);
  }
  return true;
}

// Moves up to n units of the selected row to the other side, merging them into a row of the same
// item if there is one. With 12 units left and n = 30, 12 are moved and the source row disappears;
// with n = 5, 7 stay behind.
void CCellTreasuryNotice::MoveUnits(CListBox& toList, Rows& toRows, CListBox& fromList, Rows& fromRows, int n) {
  const int line = fromList.GetCurSel();
  if (line < 0 || static_cast<size_t>(line) >= fromRows.entries()) return;
  auto* row = static_cast<CStockRecord*>(fromRows.at(static_cast<size_t>(line)));
  if (row->m_count <= 0) return;
  // The limit keeps the source count from going below zero and the sum of both sides unchanged.
  n = std::min(n, row->m_count);
  row->m_count -= n;
  // Saved now because the row may be deleted below, while the item is still needed to find or make
  // the target row.
  CDefinition* item = row->m_definition;
  if (row->m_count == 0) {
    fromList.DeleteString(static_cast<UINT>(line));
    // removeAt only takes the row out of the collection, so it is deleted here; the list line has
    // gone just before, at the same index.
    delete fromRows.removeAt(static_cast<size_t>(line));
  } else {
    ReplaceLine(fromList, line, *row);
  }
  const int at = FindItemIndex(toRows, item);
  if (at < 0) {
    // Appended to both the rows and the list, so the new row and its line get the same index.
    auto* added = new CStockRow;
    added->m_count = n;
    added->m_definition = item;
    toRows.append(added);
    toList.AddString(RowLine(*added));
    return;
  }
  auto* target = static_cast<CStockRecord*>(toRows.at(static_cast<size_t>(at)));
  target->m_count += n;
  ReplaceLine(toList, at, *target);
}

void* CCellTreasuryNotice::GetResult() {
  m_result.cell = m_data->cell;
  m_result.cellRows = &m_cellRows;
  m_result.treasuryRows = &m_treasuryRows;
  // The rows are handed over whether or not the player accepted, so the caller has to look at this
  // flag.
  m_result.accepted = m_state == STATE_ACCEPTED ? 1 : 0;
  return &m_result;
}

void CCellTreasuryNotice::DestroyPanel() {
  // The rows are left alone, because a result already handed out points to them.
  m_panel = nullptr;
  CPanelDialog::Close(m_dialog);
}
