#pragma once
// The "Budget" page of the economy notice: the nation's budget tree as an indented table, each
// level four blanks deeper, one flagged category per level listed after its siblings. The tree
// stays the nation's; the simulation is suspended while the notice is open. No result.
#include "panels/CBudgetPage.h"
#include "panels/CPageNotice.h"
#include "model/NoticeRecords.h"

class CBudgetNode;
class CString;

class CBudgetNotice : public CPageNotice<CBudgetPage> {
 public:
  // Takes the record over (not the tree).
  explicit CBudgetNotice(BudgetData* data);
  ~CBudgetNotice() override;

  void* GetResult() override { return nullptr; }
  void OnPageActivate() override;

 private:
  // The node's row (when `show`) and then its subtree's.
  void AddRows(const CBudgetNode* node, const CString& indent, bool show);

  CBudgetNode* m_root = nullptr;
  bool m_activated = false;
};
