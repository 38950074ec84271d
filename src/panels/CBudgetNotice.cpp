/*
 * Fills a list with a budget tree, once, when the page is first activated while shown. AddRows
 * walks the tree depth first and writes a parent's row before its children's.
 */
#include "panels/CBudgetNotice.h"

#include <memory>

#include "model/CBudgetNode.h"
#include "panels/CBudgetPage.h"

// The record is freed when the constructor ends; the root is only borrowed and must outlive the
// notice's use of it.
CBudgetNotice::CBudgetNotice(BudgetData* data) {
  std::unique_ptr<BudgetData> record(data);
  if (record) m_root = record->root;
}

CBudgetNotice::~CBudgetNotice() = default;

void CBudgetNotice::OnPageActivate() {
  // A second pass would add the columns and rows again.
  if (m_activated || !IsPageShown()) return;
  m_activated = true;
  CListCtrl& list = m_page->m_list;
  list.SetBkColor(RGB(0, 0, 0));
  list.SetTextColor(RGB(255, 255, 0));
  list.SetTextBkColor(RGB(0, 0, 0));
  list.InsertColumn(0, "Categories", LVCFMT_LEFT, 140);
  list.InsertColumn(1, "Revenues", LVCFMT_LEFT, 70);
  list.InsertColumn(2, "Expenditures", LVCFMT_LEFT, 75);
  // The root gets no row of its own, so its children start without indent.
  if (m_root) AddRows(m_root, "", false);
}

void CBudgetNotice::AddRows(const CBudgetNode* node, const CString& indent, bool show) {
  CString childIndent = indent;
  if (show) {
    CListCtrl& list = m_page->m_list;
    const int row = list.InsertItem(list.GetItemCount(), indent + node->m_name.Text());
    CString amount;
    amount.Format("%d", node->m_income);
    list.SetItemText(row, 1, amount);
    amount.Format("%d", node->m_cost);
    list.SetItemText(row, 2, amount);
    childIndent += "    ";
  }
  const CBudgetNode* last = nullptr;
  RWHashDictionaryIterator children(node->m_entries);
  while (children()) {
    const auto* child = static_cast<const CBudgetNode*>(children.value());
    if (!child) continue;
    // The first total of a level is listed after its siblings.
    if (!last && (child->m_kind & CBudgetNode::TOTAL)) {
      last = child;
      continue;
    }
    AddRows(child, childIndent, true);
  }
  if (last) AddRows(last, childIndent, true);
}
