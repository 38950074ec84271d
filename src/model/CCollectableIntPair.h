/*
 * Lets two integers act as one dictionary key, with equality and hash both built from the same two
 * fields.
 */
#pragma once
// Two integers used as a hash key (class id 10).
#include "model/ClassIds.h"
#include "platform/coll/RWCollectable.h"

class CCollectableIntPair : public RWCollectable {
 public:
  CCollectableIntPair() = default;
  CCollectableIntPair(int first, int second) : m_first(first), m_second(second) {}

  RWClassID isA() const override { return CID_INT_PAIR; }
  unsigned hash() const override {
    // Order matters: (1,2) gives 62 ^ 1 = 63, (2,1) gives 31 ^ 2 = 29. Unsigned arithmetic lets
    // large or negative values wrap.
    return (static_cast<unsigned>(m_second) * 31u) ^ static_cast<unsigned>(m_first);
  }
  bool isEqual(const RWCollectable* other) const override {
    if (this == other) return true;
    if (!other || other->isA() != CID_INT_PAIR) return false;
    auto* pair = static_cast<const CCollectableIntPair*>(other);
    return pair->m_first == m_first && pair->m_second == m_second;
  }

  int m_first = 0;
  int m_second = 0;
};
