/*
 * Splits each row into runs of pixels that differ from the key, then finds the runs touching a
 * range of columns. All runs share one vector, and m_rowStart says where each row begins; a blank
 * row is two equal offsets.
 */
#include "platform/gfx/OpaqueRuns.h"

#include <algorithm>

namespace gfx {

OpaqueRuns::OpaqueRuns(const std::uint8_t* pixels, int width, int height, int pitch, std::uint8_t key)
    : m_pixels(pixels), m_width(width), m_height(height), m_pitch(pitch), m_key(key) {
  m_rowStart.reserve(static_cast<std::size_t>(height) + 1);
  for (int y = 0; y < height; ++y) {
    m_rowStart.push_back(static_cast<std::uint32_t>(m_runs.size()));
    const std::uint8_t* row = pixels + static_cast<std::ptrdiff_t>(y) * pitch;
    int x = 0;
    while (x < width) {
      while (x < width && row[x] == key) ++x;
      const int begin = x;
      while (x < width && row[x] != key) ++x;
      // Key pixels at the row's end leave begin equal to width, which must not become an empty
      // run.
      if (x > begin) m_runs.push_back(Run{static_cast<std::uint16_t>(begin), static_cast<std::uint16_t>(x)});
    }
  }
  // One offset beyond the last row, so that Of can read y + 1 there too.
  m_rowStart.push_back(static_cast<std::uint32_t>(m_runs.size()));
}

std::span<const OpaqueRuns::Run> OpaqueRuns::Within(int y, int left, int right) const {
  const std::span<const Run> row = Of(y);
  const Run* const end = row.data() + row.size();
  // Rows of a few runs, the commonest, are walked; longer ones searched.
  const Run* first = row.data();
  if (row.size() <= 4) {
    while (first != end && first->end <= left) ++first;
  } else {
    // Runs are in order and never overlap, so their ends ascend as the search requires.
    first = std::partition_point(row.data(), end, [left](const Run& r) { return r.end <= left; });
  }
  // The section of a strip is narrow: its runs are few.
  const Run* last = first;
  while (last != end && last->begin < right) ++last;
  return {first, last};
}

}  // namespace gfx
