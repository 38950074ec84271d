/*
 * Compares budget nodes by name alone, whatever their kind or amounts, and looks entries up under
 * a temporary string key.
 */
#include "model/CBudgetNode.h"

bool CBudgetNode::isEqual(const RWCollectable* other) const {
  if (this == other) return true;
  if (!other || other->isA() != CID_BUDGET_NODE) return false;
  return m_name.isEqual(&static_cast<const CBudgetNode*>(other)->m_name);
}

CBudgetNode* CBudgetNode::FindEntry(const char* name) const {
  CCollectableString key(name);
  return static_cast<CBudgetNode*>(m_entries.findValue(&key));
}
