/*
 * Appends each field to one byte vector, high byte first, and returns the writer itself so that
 * calls chain in wire order. Nothing is aligned or padded: the order of calls is the layout.
 */
#include "RequestWriter.h"

#include <algorithm>

namespace testworld {

RequestWriter& RequestWriter::U8(unsigned v) {
  m_bytes.push_back(static_cast<std::uint8_t>(v));
  return *this;
}

RequestWriter& RequestWriter::BE16(unsigned v) {
  m_bytes.push_back(static_cast<std::uint8_t>(v >> 8));
  m_bytes.push_back(static_cast<std::uint8_t>(v));
  return *this;
}

RequestWriter& RequestWriter::BE32(std::uint32_t v) {
  // 0x01020304 is appended as 01 02 03 04.
  for (int shift = 24; shift >= 0; shift -= 8)
    m_bytes.push_back(static_cast<std::uint8_t>(v >> shift));
  return *this;
}

RequestWriter& RequestWriter::Text8(const std::string& text) {
  // The length byte counts what is written, not what was given: a text of 300 characters gives 255
  // and its first 255 characters.
  const size_t n = std::min<size_t>(text.size(), 255);
  U8(static_cast<unsigned>(n));
  m_bytes.insert(m_bytes.end(), text.begin(), text.begin() + static_cast<std::ptrdiff_t>(n));
  return *this;
}

RequestWriter& RequestWriter::Text16(const std::string& text) {
  const size_t n = std::min<size_t>(text.size(), 65535);
  BE16(static_cast<unsigned>(n));
  m_bytes.insert(m_bytes.end(), text.begin(), text.begin() + static_cast<std::ptrdiff_t>(n));
  return *this;
}

RequestWriter& RequestWriter::Addr(const CellAddr& cell) {
  return U8(cell.a).U8(cell.b).U8(cell.c).U8(cell.d);
}

RequestWriter& RequestWriter::Bytes(const std::vector<std::uint8_t>& bytes) {
  m_bytes.insert(m_bytes.end(), bytes.begin(), bytes.end());
  return *this;
}

RequestWriter& RequestWriter::Pairs(const std::vector<std::pair<int, int>>& pairs) {
  // The count is a single byte, so a list must stay within 255 pairs for the count to match what
  // follows.
  U8(static_cast<unsigned>(pairs.size()));
  for (const auto& [first, second] : pairs) U8(static_cast<unsigned>(first)).U8(static_cast<unsigned>(second));
  return *this;
}

// Works on a copy and leaves this writer as it was. n must lie between 0 and Length(), as the new
// size is a plain subtraction.
RequestWriter RequestWriter::Cut(int n) const {
  RequestWriter shorter = *this;
  shorter.m_bytes.resize(m_bytes.size() - static_cast<size_t>(n));
  return shorter;
}

// Overwrites two bytes already written and never grows the vector, so offset + 1 must be below
// Length().
void RequestWriter::PatchBE16(size_t offset, unsigned v) {
  m_bytes[offset] = static_cast<std::uint8_t>(v >> 8);
  m_bytes[offset + 1] = static_cast<std::uint8_t>(v);
}

}  // namespace testworld
