/*
 * Gives a text the comparison, equality and hash that collections need, plus a few character
 * helpers.
 */
#include "model/CCollectableString.h"

#include <cstring>
#include <new>

int CCollectableString::compareTo(const RWCollectable* other) const {
  if (this == other) return 0;
  // Null and objects of other classes are left to the base class's ordering.
  if (!other || other->isA() != CID_STRING) return RWCollectable::compareTo(other);
  return std::strcmp(m_text.c_str(), static_cast<const CCollectableString*>(other)->m_text.c_str());
}

unsigned CCollectableString::hash() const {
  int h = 0;
  for (const char* p = m_text.c_str(); *p; ++p) {
    // The remainder keeps h within -36..36, so the product cannot overflow. "ab" goes 97 % 37 =
    // 23, then (23 * 64 + 98) % 37 = 16.
    h = (h * 64 + static_cast<signed char>(*p)) % 37;
  }
  return static_cast<unsigned>(h);
}

bool CCollectableString::isEqual(const RWCollectable* other) const {
  if (this == other) return true;
  if (!other || other->isA() != CID_STRING) return false;
  return m_text == static_cast<const CCollectableString*>(other)->m_text;
}

int CCollectableString::Find(const char* needle, int start) const {
  return m_text.Find(needle, start);
}

void CCollectableString::CopyChars(int first, int last, unsigned char* buffer, int offset) const {
  // last is exclusive and no terminator is written: "hello" from 1 to 9 copies the four bytes of
  // "ello".
  if (first < 0) first = 0;
  if (last > m_text.GetLength()) last = m_text.GetLength();
  for (int i = first; i < last; ++i) buffer[offset + (i - first)] = static_cast<unsigned char>(m_text[i]);
}

char* DuplicateString(const char* text) {
  if (!text) return nullptr;
  // Counts the terminator too. The caller frees the copy with delete[].
  size_t n = std::strlen(text) + 1;
  char* copy = new (std::nothrow) char[n];
  if (copy) std::memcpy(copy, text, n);
  return copy;
}
