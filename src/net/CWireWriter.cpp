/*
 * Appends each field to one growing byte vector, high byte first, and returns the writer so that
 * calls can be chained. Texts are measured and cut before their length is written, so the prefix
 * matches the bytes behind it.
 */
#include "net/CWireWriter.h"

#include "net/WireCodec.h"

CWireWriter& CWireWriter::U8(std::uint8_t v) {
  m_bytes.push_back(v);
  return *this;
}

CWireWriter& CWireWriter::BE16(std::uint16_t v) {
  m_bytes.push_back(static_cast<std::uint8_t>(v >> 8));
  m_bytes.push_back(static_cast<std::uint8_t>(v));
  return *this;
}

CWireWriter& CWireWriter::BE32(std::uint32_t v) {
  size_t at = m_bytes.size();
  m_bytes.resize(at + 4);
  PutBE32At(v, m_bytes.data(), static_cast<int>(at));
  return *this;
}

CWireWriter& CWireWriter::Fixed(float v) { return I32(FixedFromValue(v)); }

CWireWriter& CWireWriter::Text8(const std::string& text) {
  size_t n = text.size() > 255 ? 255 : text.size();
  U8(static_cast<std::uint8_t>(n));
  return Bytes(reinterpret_cast<const std::uint8_t*>(text.data()), n);
}

CWireWriter& CWireWriter::Text16(const std::string& text) {
  size_t n = text.size() > 65535 ? 65535 : text.size();
  BE16(static_cast<std::uint16_t>(n));
  return Bytes(reinterpret_cast<const std::uint8_t*>(text.data()), n);
}

CWireWriter& CWireWriter::Bytes(const std::uint8_t* data, size_t n) {
  if (n) m_bytes.insert(m_bytes.end(), data, data + n);
  return *this;
}

std::vector<std::uint8_t> CWireWriter::Take() {
  std::vector<std::uint8_t> out;
  out.swap(m_bytes);
  // The swap has emptied m_bytes, including the code byte from the constructor. A request of 10
  // bytes comes out as 33.
  out.resize(out.size() + kTrailerSize, 0);
  return out;
}
