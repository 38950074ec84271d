/*
 * Reads big-endian fields in order from a buffer it does not own. The first read that does not fit
 * fails the reader for good and moves it to the end, so later reads give zero or empty values and
 * a caller can check once after a whole record.
 */
#include "net/CWireReader.h"

#include <cstring>

#include "net/WireCodec.h"

CWireReader::CWireReader(const std::uint8_t* data, size_t length, size_t offset)
    : m_data(data), m_length(data ? length : 0), m_offset(offset) {
  if (m_offset > m_length) {
    m_offset = m_length;
    m_failed = true;
  }
}

bool CWireReader::Need(size_t n) {
  // The offset never passes the length, so the subtraction cannot wrap, whereas offset plus a huge
  // n could.
  if (m_failed || n > m_length - m_offset) {
    m_failed = true;
    m_offset = m_length;
    return false;
  }
  return true;
}

std::uint8_t CWireReader::U8() {
  if (!Need(1)) return 0;
  return m_data[m_offset++];
}

std::uint16_t CWireReader::BE16() {
  if (!Need(2)) return 0;
  std::uint16_t v = GetBE16(m_data + m_offset);
  m_offset += 2;
  return v;
}

std::uint32_t CWireReader::BE32() {
  if (!Need(4)) return 0;
  std::uint32_t v = GetBE32(m_data + m_offset);
  m_offset += 4;
  return v;
}

double CWireReader::Fixed() {
  if (!Need(4)) return 0.0;
  double v = GetFixed(m_data + m_offset);
  m_offset += 4;
  return v;
}

std::string CWireReader::Text8() {
  size_t n = U8();
  const std::uint8_t* p = Span(n);
  return p ? std::string(reinterpret_cast<const char*>(p), n) : std::string();
}

std::string CWireReader::Text16() {
  size_t n = BE16();
  const std::uint8_t* p = Span(n);
  return p ? std::string(reinterpret_cast<const char*>(p), n) : std::string();
}

bool CWireReader::Bytes(std::uint8_t* out, size_t n) {
  const std::uint8_t* p = Span(n);
  // Span gives null for zero bytes too, so an empty read succeeds only if nothing failed before.
  if (!p) return n == 0 && Ok();
  std::memcpy(out, p, n);
  return true;
}

const std::uint8_t* CWireReader::Span(size_t n) {
  if (!Need(n)) return nullptr;
  const std::uint8_t* p = m_data + m_offset;
  m_offset += n;
  return n ? p : nullptr;
}

// Bounds a count by what the remaining bytes can hold: 1000 records of at least 8 bytes with 40
// left gives 5.
size_t CWireReader::CapCount(size_t count, size_t minRecordBytes) const {
  if (minRecordBytes == 0) return count;
  size_t fit = Remaining() / minRecordBytes;
  return count < fit ? count : fit;
}
