/*
 * Keeps index i in slot i - m_first, with m_first at -1 while the range is empty; SetAt fixes it
 * at the first index stored.
 */
#include "model/CRangeArray.h"

#include <algorithm>
#include <new>

CRangeArray::CRangeArray(void* defaultValue, int capacity)
    : m_default(defaultValue), m_slots(static_cast<size_t>(std::max(capacity, 0)), defaultValue) {}

CRangeArray* CRangeArray::CreateNew() const { return new (std::nothrow) CRangeArray; }

void CRangeArray::SetAt(void* value, int index) {
  if (m_first == -1) {
    if (Capacity() == 0) Resize(1);
    m_first = index;
  } else if (index < m_first) {
    const int gap = m_first - index;
    // Inserting in front keeps every stored value at its index: with m_first 5, storing at 2 adds
    // 3 slots and m_first becomes 2.
    m_slots.insert(m_slots.begin(), static_cast<size_t>(gap), m_default);
    m_first = index;
  } else if (index - m_first >= Capacity()) {
    // Grows by 8 slots or more, so rising indices do not resize each time: from m_first 5 with 16
    // slots, index 21 needs 1 and gets 8.
    const int need = std::max(index - (m_first + Capacity()) + 1, 8);
    Resize(Capacity() + need);
  }
  m_slots[static_cast<size_t>(index - m_first)] = value;
}

void CRangeArray::Reset() {
  m_first = -1;
  std::fill(m_slots.begin(), m_slots.end(), m_default);
}

void CRangeArray::Resize(int capacity) { m_slots.resize(static_cast<size_t>(std::max(capacity, 0)), m_default); }
