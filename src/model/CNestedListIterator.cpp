/*
 * Works one row ahead: Reset and Next both call FindNext, which resumes at the saved outer and
 * inner positions and leaves the coming row in m_next, so HasMore is a plain null test. The id
 * bits last from one Reset to the next and filter out rows of a definition already answered.
 */
#include "model/CNestedListIterator.h"

#include "model/CModifierInfo.h"
#include "model/CStockRecord.h"

CNestedListIterator::CNestedListIterator(const RWOrdered* root) : m_root(root) { Reset(); }

void CNestedListIterator::Reset() {
  m_returned.reset();
  m_outer = 0;
  m_inner = 0;
  // Read once per Reset, so lists appended to the root later are walked only after another Reset.
  m_outerCount = m_root ? m_root->entries() : 0;
  m_next = FindNext();
}

RWCollectable* CNestedListIterator::Next() {
  CStockRow* answer = m_next;
  if (answer) m_next = FindNext();
  return answer;
}

CStockRow* CNestedListIterator::FindNext() {
  while (m_outer < m_outerCount) {
    auto* inner = static_cast<const RWOrdered*>(m_root->at(m_outer));
    if (!inner) {
      ++m_outer;
      continue;
    }
    while (m_inner < inner->entries()) {
      auto* row = static_cast<CStockRow*>(inner->at(m_inner++));
      if (!row) continue;
      // Rows without a modifier share id 0, so one of them at most is answered.
      int id = row->m_modifier ? row->m_modifier->GetId() : 0;
      // Ids are single bytes on the wire; larger ones cannot be told apart and pass every time.
      if (id >= 0 && id < 256) {
        if (m_returned.test(static_cast<size_t>(id))) continue;
        m_returned.set(static_cast<size_t>(id));
      }
      return row;
    }
    m_inner = 0;
    ++m_outer;
  }
  return nullptr;
}

CNestedListIterator& CNestedListIterator::Empty() {
  static CNestedListIterator empty;
  return empty;
}
