/*
 * Allocates zero-filled bytes without throwing; a size of zero or less allocates nothing.
 */
#include "model/CCountedBuffer.h"

#include <new>

CCountedBuffer::CCountedBuffer(int size) {
  if (size <= 0) return;
  m_buffer.reset(new (std::nothrow) std::uint8_t[static_cast<size_t>(size)]());
  if (m_buffer) m_size = size;
}
