#pragma once
// Reads a request from the network without ever reading past its length. A read that would
// run past the end fails: it answers 0 (or an empty text), leaves the position at the end and
// marks the reader failed; every later read fails too. Handlers check Ok() and answer result 11
// ("Missing necessary information") on a short request.
#include <cstddef>
#include <cstdint>
#include <string>

class CWireReader {
 public:
  CWireReader(const std::uint8_t* data, size_t length, size_t offset = 0);

  bool Ok() const { return !m_failed; }
  size_t Offset() const { return m_offset; }
  size_t Remaining() const { return m_length - m_offset; }
  size_t Length() const { return m_length; }
  const std::uint8_t* Data() const { return m_data; }

  std::uint8_t U8();
  std::uint16_t BE16();
  std::uint32_t BE32();
  std::int32_t I32() { return static_cast<std::int32_t>(BE32()); }
  std::int16_t I16() { return static_cast<std::int16_t>(BE16()); }
  double Fixed();  // signed 32-bit value x 0.01
  // A text of an 8-bit (Text8) or 16-bit (Text16) length and its characters.
  std::string Text8();
  std::string Text16();
  // Copies n bytes; false (and failed) when fewer remain.
  bool Bytes(std::uint8_t* out, size_t n);
  // Points at the next n bytes and moves past them; null (and failed) when fewer remain.
  const std::uint8_t* Span(size_t n);
  bool Skip(size_t n) { return Span(n) != nullptr || n == 0; }

  // `count` cut to the number of records of at least `minRecordBytes` that still fit, so a
  // hostile count can never drive a loop past the data.
  size_t CapCount(size_t count, size_t minRecordBytes) const;

 private:
  bool Need(size_t n);

  const std::uint8_t* m_data;
  size_t m_length;
  size_t m_offset;
  bool m_failed = false;
};
