#pragma once
// A shape of single pixels put many times in one colour (the outline of a cell, say): the
// offsets of its pixels from the point it is put at, and the rectangle around them, found once.
// Like the rest of the kit, it is not for two threads at once.
#include <cstddef>
#include <vector>

#include "platform/gfx/Rect.h"

namespace gfx {

class PixelSet {
 public:
  struct Offset {
    int x;
    int y;
  };

  void Add(int x, int y);
  const std::vector<Offset>& Offsets() const { return m_offsets; }
  // Empty for an empty set.
  const Rect& Extent() const { return m_extent; }
  // The offsets as distances on a surface of `pitch` bytes a row, kept for the last pitch asked.
  const std::vector<std::ptrdiff_t>& Distances(int pitch) const;

 private:
  std::vector<Offset> m_offsets;
  Rect m_extent;
  mutable std::vector<std::ptrdiff_t> m_distances;
  mutable int m_distancePitch = 0;  // 0: none kept
};

}  // namespace gfx
