#pragma once
// Walks a list of lists of stock rows and answers each definition once: the first row of every
// definition id, in list order; null inner lists are skipped.
#include <bitset>

#include "model/CIterator.h"
#include "platform/coll/RWOrdered.h"

class CStockRow;

class CNestedListIterator : public CIterator {
 public:
  explicit CNestedListIterator(const RWOrdered* root = nullptr);
  void Reset();
  bool HasMore() override { return m_next != nullptr; }
  RWCollectable* Next() override;

  // The shared iterator over nothing, for owners that cannot make their own.
  static CNestedListIterator& Empty();

 private:
  CStockRow* FindNext();

  std::bitset<256> m_returned;
  const RWOrdered* m_root;
  size_t m_outer = 0;
  size_t m_inner = 0;
  size_t m_outerCount = 0;
  CStockRow* m_next = nullptr;
};
