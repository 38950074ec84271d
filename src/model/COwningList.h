#pragma once
// The model's ordered list (class id 15, kept by derived lists) with a built-in iteration.
// Destroying the list does not delete its members: owners call clearAndDestroy first.
#include "model/CIterator.h"
#include "model/ClassIds.h"
#include "platform/coll/RWOrdered.h"

class COwningList : public RWOrdered, public CIterator {
 public:
  explicit COwningList(size_t capacity = 16) : RWOrdered(capacity) {}
  RWClassID isA() const override { return CID_OWNING_LIST; }

  // Resets the built-in walk to the whole list and answers it.
  CIterator* BeginIteration() {
    m_position = 0;
    m_end = entries();
    return this;
  }
  bool HasMore() override { return m_position < m_end; }
  RWCollectable* Next() override { return at(m_position++); }

 private:
  size_t m_position = 0;
  size_t m_end = 0;
};
