#pragma once
// An ordered collection of collectables held by pointer. Find, index, contains and remove go
// by the members' equality; the collection never deletes its members unless asked to
// (clearAndDestroy).
#include <cstddef>
#include <vector>

#include "platform/coll/RWCollectable.h"

class RWOrdered : public RWCollectable {
 public:
  static constexpr size_t kNpos = static_cast<size_t>(-1);

  explicit RWOrdered(size_t capacity = 16) { m_items.reserve(capacity); }
  RWOrdered(const RWOrdered&) = default;
  RWOrdered& operator=(const RWOrdered&) = default;

  RWClassID isA() const override { return 0x8010; }

  size_t entries() const { return m_items.size(); }
  bool isEmpty() const { return m_items.empty(); }
  size_t capacity() const { return m_items.capacity(); }
  void resize(size_t capacity) {
    if (capacity > m_items.capacity()) m_items.reserve(capacity);
  }

  RWCollectable* insert(RWCollectable* item) { return append(item); }
  RWCollectable* append(RWCollectable* item) {
    m_items.push_back(item);
    return item;
  }
  RWCollectable* prepend(RWCollectable* item) { return insertAt(0, item); }
  // Inserts before index `i` (i == entries() appends). Null when i is out of range.
  RWCollectable* insertAt(size_t i, RWCollectable* item);

  bool isValidIndex(size_t i) const { return i < m_items.size(); }
  // The member at `i`, or null when i is out of range.
  RWCollectable* at(size_t i) const { return i < m_items.size() ? m_items[i] : nullptr; }
  RWCollectable* operator[](size_t i) const { return at(i); }
  RWCollectable* first() const { return at(0); }
  RWCollectable* last() const { return m_items.empty() ? nullptr : m_items.back(); }
  void setAt(size_t i, RWCollectable* item) {
    if (i < m_items.size()) m_items[i] = item;
  }

  RWCollectable* find(const RWCollectable* target) const;
  bool contains(const RWCollectable* target) const { return find(target) != nullptr; }
  size_t index(const RWCollectable* target) const;
  size_t occurrencesOf(const RWCollectable* target) const;

  // Removes the first member equal to `target` and answers it (null when none).
  RWCollectable* remove(const RWCollectable* target);
  RWCollectable* removeAt(size_t i);
  RWCollectable* removeFirst() { return removeAt(0); }
  RWCollectable* removeLast() { return m_items.empty() ? nullptr : removeAt(m_items.size() - 1); }
  // Removes and deletes the first member equal to `target`.
  void removeAndDestroy(const RWCollectable* target);

  void clear() { m_items.clear(); }
  // Deletes every distinct member once, then empties the collection.
  void clearAndDestroy();

  auto begin() const { return m_items.begin(); }
  auto end() const { return m_items.end(); }

 private:
  std::vector<RWCollectable*> m_items;
};
