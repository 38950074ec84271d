/*
 * Creates records from prototypes, null when memory runs out, and orders rows by key.
 */
#include "model/CStockRecord.h"

#include <new>

CStockRow* CStockRow::CreateNew() const {
  auto* row = new (std::nothrow) CStockRow;
  if (row) row->m_key = m_key;
  return row;
}

// Key 5 against 2 gives -1, so 5 goes first; another class compares equal.
int CStockRow::CompareKey(const CStockRecord& other) const {
  auto* row = dynamic_cast<const CStockRow*>(&other);
  if (!row || row->m_key == m_key) return 0;
  return m_key < row->m_key ? 1 : -1;
}

CStockEntry* CStockEntry::CreateNew() const { return new (std::nothrow) CStockEntry; }
