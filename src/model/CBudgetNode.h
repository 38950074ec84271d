#pragma once
// One account of the nation's budget (class id 17): a category or an entry of one, with the
// resource points it received and spent in the last cycle. A category holds its entries by
// name. Nodes are told apart by name.
#include "model/CCollectableString.h"
#include "model/COwningHashCollection.h"
#include "model/ClassIds.h"

class CBudgetNode : public RWCollectable {
 public:
  // Kind bits: the sides booked to the node, and what the node is.
  enum : int { INCOME = 1, COST = 2, CATEGORY = 4, TOTAL = 8 };

  CBudgetNode(int kind, const char* name, int income, int cost)
      : m_kind(kind), m_name(name), m_income(income), m_cost(cost) {}
  // The entries are not destroyed here: their owner destroys them first.
  ~CBudgetNode() override = default;
  CBudgetNode(const CBudgetNode&) = delete;
  CBudgetNode& operator=(const CBudgetNode&) = delete;

  RWClassID isA() const override { return CID_BUDGET_NODE; }
  unsigned hash() const override { return m_name.hash(); }
  bool isEqual(const RWCollectable* other) const override;
  int compareTo(const RWCollectable* other) const override { return isEqual(other) ? 0 : 1; }

  // The entry of that name, or null.
  CBudgetNode* FindEntry(const char* name) const;

  int m_kind;
  CCollectableString m_name;
  int m_income;
  int m_cost;
  COwningHashCollection m_entries{37};
};
