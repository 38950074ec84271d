#pragma once
// Builds the payload of a request the test world sends: the code byte, then big-endian fields,
// length-prefixed texts and cell addresses. Written apart from the client's codec on purpose, so
// that the client's decoders are checked against an independent encoder.
#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

#include "CellAddr.h"

namespace testworld {

class RequestWriter {
 public:
  explicit RequestWriter(std::uint8_t code) { m_bytes.push_back(code); }

  RequestWriter& U8(unsigned v);
  RequestWriter& BE16(unsigned v);
  RequestWriter& BE32(std::uint32_t v);
  RequestWriter& I32(std::int32_t v) { return BE32(static_cast<std::uint32_t>(v)); }
  // Texts longer than their length field can count are cut.
  RequestWriter& Text8(const std::string& text);
  RequestWriter& Text16(const std::string& text);
  RequestWriter& Addr(const CellAddr& cell);
  RequestWriter& Bytes(const std::vector<std::uint8_t>& bytes);
  // Writes a 16-bit value at an earlier position (a count known only afterwards).
  void PatchBE16(size_t offset, unsigned v);
  void PatchU8(size_t offset, unsigned v) { m_bytes[offset] = static_cast<std::uint8_t>(v); }

  size_t Length() const { return m_bytes.size(); }
  std::vector<std::uint8_t> Take() { return std::move(m_bytes); }

 private:
  std::vector<std::uint8_t> m_bytes;
};

}  // namespace testworld
