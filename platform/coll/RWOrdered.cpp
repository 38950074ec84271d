/*
 * Searches, edits and destroys the members of a collection of pointers; find and remove take their
 * position from index, which scans from the front, so the earliest equal member wins.
 */
#include "platform/coll/RWOrdered.h"

#include <unordered_set>

RWCollectable* RWOrdered::insertAt(size_t i, RWCollectable* item) {
  if (i > m_items.size()) return nullptr;
  m_items.insert(m_items.begin() + static_cast<std::ptrdiff_t>(i), item);
  return item;
}

RWCollectable* RWOrdered::find(const RWCollectable* target) const {
  size_t i = index(target);
  return i == kNpos ? nullptr : m_items[i];
}

size_t RWOrdered::index(const RWCollectable* target) const {
  for (size_t i = 0; i < m_items.size(); ++i) {
    if (SameCollectable(m_items[i], target)) return i;
  }
  return kNpos;
}

size_t RWOrdered::occurrencesOf(const RWCollectable* target) const {
  size_t n = 0;
  for (RWCollectable* member : m_items) {
    if (SameCollectable(member, target)) ++n;
  }
  return n;
}

RWCollectable* RWOrdered::remove(const RWCollectable* target) {
  size_t i = index(target);
  return i == kNpos ? nullptr : removeAt(i);
}

RWCollectable* RWOrdered::removeAt(size_t i) {
  if (i >= m_items.size()) return nullptr;
  RWCollectable* item = m_items[i];
  m_items.erase(m_items.begin() + static_cast<std::ptrdiff_t>(i));
  return item;
}

// When nothing matches, remove answers null and the delete does nothing.
void RWOrdered::removeAndDestroy(const RWCollectable* target) { delete remove(target); }

void RWOrdered::clearAndDestroy() {
  // Tells members apart by address, not by equality: [a, b, a] makes two deletes, while two equal
  // but separate objects are both deleted.
  std::unordered_set<RWCollectable*> deleted;
  for (RWCollectable* member : m_items) {
    if (member && deleted.insert(member).second) delete member;
  }
  m_items.clear();
}
