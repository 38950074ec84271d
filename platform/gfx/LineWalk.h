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
  // The steps are chosen without branches: on a slanted line they follow no pattern that a
  // processor could predict.
  for (;;) {
    plot(x1, y1);
    if (x1 == x2 && y1 == y2) return;
    const int twice = 2 * error;
    const bool stepX = twice >= dy;
    const bool stepY = twice <= dx;
    error += (stepX ? dy : 0) + (stepY ? dx : 0);
    x1 += stepX ? sx : 0;
    y1 += stepY ? sy : 0;
  }
}

}  // namespace gfx
