#pragma once
// A fixed-length vector of bits; bits outside the length read as clear and ignore writes.
#include <cstddef>
#include <vector>

class RWBitVec {
 public:
  explicit RWBitVec(size_t length = 0, bool initial = false) : m_bits(length, initial) {}
  size_t length() const { return m_bits.size(); }
  void resize(size_t length) { m_bits.resize(length, false); }
  void setBit(size_t i) {
    if (i < m_bits.size()) m_bits[i] = true;
  }
  void clearBit(size_t i) {
    if (i < m_bits.size()) m_bits[i] = false;
  }
  bool testBit(size_t i) const { return i < m_bits.size() && m_bits[i]; }
  bool operator()(size_t i) const { return testBit(i); }
  void clearAll() { m_bits.assign(m_bits.size(), false); }

 private:
  std::vector<bool> m_bits;
};
