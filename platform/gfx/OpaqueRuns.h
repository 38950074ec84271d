#pragma once
// The pixels of a picture that are not its transparent colour, as runs per row: a transparent
// put copies the runs instead of testing every pixel.
#include <cstdint>
#include <span>
#include <vector>

namespace gfx {

class OpaqueRuns {
 public:
  // Columns begin..end-1 of a row.
  struct Run {
    std::uint16_t begin;
    std::uint16_t end;
  };

  // The runs of width x height pixels, `pitch` bytes per row, top row first (sides up to 65535).
  OpaqueRuns(const std::uint8_t* pixels, int width, int height, int pitch, std::uint8_t key);

  // Whether these are the runs of these very pixels for `key`.
  bool Fits(const std::uint8_t* pixels, int width, int height, int pitch, std::uint8_t key) const {
    return pixels == m_pixels && width == m_width && height == m_height && pitch == m_pitch && key == m_key;
  }

  int Width() const { return m_width; }
  int Height() const { return m_height; }
  // The runs of row y, left to right.
  std::span<const Run> Of(int y) const {
    return {m_runs.data() + m_rowStart[static_cast<std::size_t>(y)],
            m_runs.data() + m_rowStart[static_cast<std::size_t>(y) + 1]};
  }
  // Those that reach into columns left..right-1 (the first and the last may reach past them).
  std::span<const Run> Within(int y, int left, int right) const;

 private:
  const std::uint8_t* m_pixels;
  int m_width;
  int m_height;
  int m_pitch;
  std::uint8_t m_key;
  std::vector<Run> m_runs;
  std::vector<std::uint32_t> m_rowStart;  // row y's runs: m_runs[m_rowStart[y]] up to m_runs[m_rowStart[y + 1]]
};

}  // namespace gfx
