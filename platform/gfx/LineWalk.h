#pragma once
// The pixels of a straight line, one per step of the longer axis, from (x1, y1) to (x2, y2)
// both included; `plot` is called for each in order.
#include <cstdlib>

namespace gfx {

template <class Plot>
void WalkLine(int x1, int y1, int x2, int y2, Plot&& plot) {
  const int dx = std::abs(x2 - x1);
  const int dy = -std::abs(y2 - y1);
  const int sx = x1 < x2 ? 1 : -1;
  const int sy = y1 < y2 ? 1 : -1;
  int error = dx + dy;
  for (;;) {
    plot(x1, y1);
    if (x1 == x2 && y1 == y2) return;
    const int twice = 2 * error;
    if (twice >= dy) {
      error += dy;
      x1 += sx;
    }
    if (twice <= dx) {
      error += dx;
      y1 += sy;
    }
  }
}

}  // namespace gfx
