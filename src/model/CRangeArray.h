#pragma once
// A sparse array of pointers over a contiguous range of integer indices that grows at either
// end; every index outside the range reads as the default. The array does not own what its
// slots point to. Lookups are one subtraction and a bounds test.
#include <cstddef>
#include <vector>

#include "model/CCreateNew.h"

class CRangeArray : public CCreateNew {
 public:
  explicit CRangeArray(void* defaultValue = nullptr, int capacity = 16);
  ~CRangeArray() override = default;

  // A new empty array: default null, 16 slots.
  CRangeArray* CreateNew() const override;

  // Stores value at index, growing the range to take it.
  void SetAt(void* value, int index);
  void* GetAt(int index) const {
    if (m_first == -1 || index < m_first || index - m_first >= Capacity()) return m_default;
    return m_slots[static_cast<size_t>(index - m_first)];
  }
  // The value at index, or a new object from the prototype stored there when the slot is null
  // (null when that cannot be made). T is the class that the prototype makes.
  template <class T>
  T* GetOrCreate(int index, const T& prototype) {
    if (void* value = GetAt(index)) return static_cast<T*>(value);
    T* made = prototype.CreateNew();
    if (made) SetAt(made, index);
    return made;
  }

  // Empties the range (every slot the default); the capacity stays.
  void Reset();
  // Keeps the first min(old, new) slots; new slots hold the default.
  void Resize(int capacity);

  int FirstIndex() const { return m_first; }
  int Capacity() const { return static_cast<int>(m_slots.size()); }

 protected:
  void* m_default;
  int m_first = -1;
  std::vector<void*> m_slots;
};
