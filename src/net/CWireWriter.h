#pragma once
// Builds an outgoing request: the code byte, then big-endian fields and length-prefixed texts.
// Take() answers the bytes with room for the transport's trailer at the end.
#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

constexpr size_t kTrailerSize = 23;  // the transport's trailer, written into the spare bytes

class CWireWriter {
 public:
  explicit CWireWriter(std::uint8_t code) { m_bytes.push_back(code); }

  CWireWriter& U8(std::uint8_t v);
  CWireWriter& BE16(std::uint16_t v);
  CWireWriter& BE32(std::uint32_t v);
  CWireWriter& I32(std::int32_t v) { return BE32(static_cast<std::uint32_t>(v)); }
  CWireWriter& Fixed(float v);
  // Texts longer than the length field can count are cut to fit it.
  CWireWriter& Text8(const std::string& text);
  CWireWriter& Text16(const std::string& text);
  CWireWriter& Bytes(const std::uint8_t* data, size_t n);

  // The request's length so far (without trailer room).
  size_t Length() const { return m_bytes.size(); }
  const std::vector<std::uint8_t>& Bytes() const { return m_bytes; }
  // The request followed by kTrailerSize zero bytes; the writer is empty afterwards.
  std::vector<std::uint8_t> Take();

 private:
  std::vector<std::uint8_t> m_bytes;
};
