#pragma once
// A byte buffer of a given size (class id 18); size 0 when it could not be allocated.
#include <cstdint>
#include <memory>

#include "model/ClassIds.h"
#include "platform/coll/RWCollectable.h"

class CCountedBuffer : public RWCollectable {
 public:
  explicit CCountedBuffer(int size);
  RWClassID isA() const override { return CID_COUNTED_BUFFER; }

  int Size() const { return m_size; }
  std::uint8_t* Data() { return m_buffer.get(); }
  const std::uint8_t* Data() const { return m_buffer.get(); }

 private:
  int m_size = 0;
  std::unique_ptr<std::uint8_t[]> m_buffer;
};
