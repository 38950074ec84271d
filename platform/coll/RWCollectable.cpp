/*
 * Gives collectables an order and hash by address, while integers compare by value with each other
 * and fall back to address order against null or another class.
 */
#include "platform/coll/RWCollectable.h"

#include <functional>

int RWCollectable::compareTo(const RWCollectable* other) const {
  if (this == other) return 0;
  // std::less orders pointers to unrelated objects consistently, which a plain < does not promise.
  return std::less<const RWCollectable*>()(this, other) ? -1 : 1;
}

unsigned RWCollectable::hash() const {
  auto bits = reinterpret_cast<std::uintptr_t>(this);
  return static_cast<unsigned>(bits ^ (bits >> 32));
}

int RWCollectableInt::compareTo(const RWCollectable* other) const {
  if (this == other) return 0;
  if (!other || other->isA() != isA()) return RWCollectable::compareTo(other);
  int v = static_cast<const RWCollectableInt*>(other)->m_value;
  return m_value == v ? 0 : (m_value < v ? -1 : 1);
}

bool RWCollectableInt::isEqual(const RWCollectable* other) const {
  if (this == other) return true;
  if (!other || other->isA() != isA()) return false;
  return static_cast<const RWCollectableInt*>(other)->m_value == m_value;
}
