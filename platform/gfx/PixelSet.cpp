/*
 * Gathers pixel offsets and their bounding rectangle, and works out the row-by-row distances only
 * when they are asked for.
 */
#include "platform/gfx/PixelSet.h"

#include <algorithm>

namespace gfx {

void PixelSet::Add(int x, int y) {
  if (m_offsets.empty()) {
    m_extent = Rect{x, y, x + 1, y + 1};
  } else {
    m_extent = Rect{std::min(m_extent.left, x), std::min(m_extent.top, y), std::max(m_extent.right, x + 1),
                    std::max(m_extent.bottom, y + 1)};
  }
  m_offsets.push_back(Offset{x, y});
  m_distancePitch = 0;
}

const std::vector<std::ptrdiff_t>& PixelSet::Distances(int pitch) const {
  // The size test also catches a pitch of 0, which equals the none-kept mark.
  if (pitch != m_distancePitch || m_distances.size() != m_offsets.size()) {
    m_distances.clear();
    for (const Offset& offset : m_offsets)
      m_distances.push_back(static_cast<std::ptrdiff_t>(offset.y) * pitch + offset.x);
    m_distancePitch = pitch;
  }
  return m_distances;
}

}  // namespace gfx
