#pragma once
// Builds a request as the other end of the wire sees it: the code byte (unless the bytes start
// after it), then big-endian fields, length-prefixed texts, counted lists and cell addresses.
// The one writer of the test side: the test world's encoders and the tests' hand-made requests
// use it. Written apart from the client's codec on purpose, so that the client's decoders are
// checked against an independent encoder.
#include <cstddef>
#include <cstdint>
#include <string>
#include <utility>
#include <vector>

#include "CellAddr.h"

namespace testworld {

class RequestWriter {
 public:
  // Bytes that begin after the code, as the model's handlers are given them.
  RequestWriter() = default;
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
  // A count byte and one byte per value.
  template <typename T = int>
  RequestWriter& Counted(const std::vector<T>& values) {
    U8(static_cast<unsigned>(values.size()));
    for (const T& v : values) U8(static_cast<unsigned>(v));
    return *this;
  }
  // A count byte and two bytes per pair.
  RequestWriter& Pairs(const std::vector<std::pair<int, int>>& pairs);
  // Writes a value at an earlier position (a count known only afterwards).
  void PatchBE16(size_t offset, unsigned v);
  void PatchU8(size_t offset, unsigned v) { m_bytes[offset] = static_cast<std::uint8_t>(v); }

  const std::uint8_t* Data() const { return m_bytes.data(); }
  int Length() const { return static_cast<int>(m_bytes.size()); }
  const std::vector<std::uint8_t>& Written() const { return m_bytes; }
  // The bytes without their last n.
  RequestWriter Cut(int n) const;
  std::vector<std::uint8_t> Take() { return std::move(m_bytes); }

 private:
  std::vector<std::uint8_t> m_bytes;
};

}  // namespace testworld
