/*
 * Draws simple shapes into a grid of palette indices stored row by row, so pixel (x, y) sits at y
 * * m_width + x. FillRect clips its rectangle once and then writes directly, while the lines,
 * polygons and round shapes let Set drop what falls outside. A shape overwrites what is already
 * there, so later calls cover earlier ones. Outline and Replace then work on the indices that the
 * drawing has left.
 */
#include "assets/art/Canvas.h"

#include <algorithm>
#include <cmath>
#include <cstdlib>

namespace art {

Canvas::Canvas(int width, int height, std::uint8_t fill)
    : m_width(width), m_height(height), m_pixels(static_cast<size_t>(width * height), fill) {}

void Canvas::FillRect(int x, int y, int width, int height, std::uint8_t colour) {
  // The far bounds are exclusive, and a width or height of zero or less leaves the loops empty.
  // With x = -2 and width = 5 the columns painted are 0 to 2.
  int x0 = std::max(x, 0), y0 = std::max(y, 0);
  int x1 = std::min(x + width, m_width), y1 = std::min(y + height, m_height);
  for (int row = y0; row < y1; ++row)
    for (int col = x0; col < x1; ++col) m_pixels[static_cast<size_t>(row * m_width + col)] = colour;
}

void Canvas::Frame(int x, int y, int width, int height, std::uint8_t colour) {
  FillRect(x, y, width, 1, colour);
  FillRect(x, y + height - 1, width, 1, colour);
  FillRect(x, y, 1, height, colour);
  FillRect(x + width - 1, y, 1, height, colour);
}

// Integer Bresenham walk that paints both end points. Keeping dy negative lets one error value
// serve both axes. From (0, 0) to (2, 1) it starts with error 1 and paints (0, 0), (1, 1) and (2,
// 1).
void Canvas::Line(int x0, int y0, int x1, int y1, std::uint8_t colour) {
  int dx = std::abs(x1 - x0), dy = -std::abs(y1 - y0);
  int sx = x0 < x1 ? 1 : -1, sy = y0 < y1 ? 1 : -1, error = dx + dy;
  for (;;) {
    Set(x0, y0, colour);
    if (x0 == x1 && y0 == y1) return;
    // Taken before either step, so both tests judge the same error and one pass can move
    // diagonally.
    int e2 = 2 * error;
    if (e2 >= dy) error += dy, x0 += sx;
    if (e2 <= dx) error += dx, y0 += sy;
  }
}

void Canvas::ThickLine(double x0, double y0, double x1, double y1, double width, std::uint8_t colour) {
  double r = width / 2.0;
  int left = static_cast<int>(std::floor(std::min(x0, x1) - r)),
      right = static_cast<int>(std::ceil(std::max(x0, x1) + r));
  int top = static_cast<int>(std::floor(std::min(y0, y1) - r)),
      bottom = static_cast<int>(std::ceil(std::max(y0, y1) + r));
  double vx = x1 - x0, vy = y1 - y0, length2 = vx * vx + vy * vy;
  for (int y = top; y <= bottom; ++y) {
    for (int x = left; x <= right; ++x) {
      double px = x - x0, py = y - y0;
      // The nearest place on the segment, as a fraction of its length. Clamping it rounds the
      // ends, and a line of no length becomes a disc.
      double t = length2 > 0 ? std::clamp((px * vx + py * vy) / length2, 0.0, 1.0) : 0.0;
      double ex = px - t * vx, ey = py - t * vy;
      if (ex * ex + ey * ey <= r * r + 0.01) Set(x, y, colour);
    }
  }
}

void Canvas::FillPolygon(const std::vector<Point>& corners, std::uint8_t colour) {
  if (corners.size() < 3) return;
  int top = corners[0].y, bottom = corners[0].y;
  for (const Point& p : corners) top = std::min(top, p.y), bottom = std::max(bottom, p.y);
  for (int y = top; y <= bottom; ++y) {
    // Rows are sampled at their centres. Corners have whole-number y, so none lies on a sample
    // line and the crossings pair up as entry and exit. For a square from (0, 0) to (4, 4), row 0
    // crosses at 0 and 4 and fills columns 0 to 3.
    double cy = y + 0.5;
    std::vector<double> crossings;
    for (size_t i = 0; i < corners.size(); ++i) {
      const Point& a = corners[i];
      const Point& b = corners[(i + 1) % corners.size()];
      if ((a.y <= cy) == (b.y <= cy)) continue;
      crossings.push_back(a.x + (cy - a.y) * (b.x - a.x) / static_cast<double>(b.y - a.y));
    }
    std::sort(crossings.begin(), crossings.end());
    for (size_t i = 0; i + 1 < crossings.size(); i += 2) {
      for (int x = static_cast<int>(std::ceil(crossings[i] - 0.5)); x + 0.5 <= crossings[i + 1]; ++x) Set(x, y, colour);
    }
  }
  // The centre sampling leaves out column 4 and row 4 of that square; tracing the edges adds them,
  // and keeps slivers thinner than a pixel visible.
  for (size_t i = 0; i < corners.size(); ++i) {
    const Point& a = corners[i];
    const Point& b = corners[(i + 1) % corners.size()];
    Line(a.x, a.y, b.x, b.y, colour);
  }
}

void Canvas::FillEllipse(double cx, double cy, double rx, double ry, std::uint8_t colour) {
  // Also guards the divisions by the radii below.
  if (rx <= 0 || ry <= 0) return;
  for (int y = static_cast<int>(std::floor(cy - ry)); y <= static_cast<int>(std::ceil(cy + ry)); ++y) {
    for (int x = static_cast<int>(std::floor(cx - rx)); x <= static_cast<int>(std::ceil(cx + rx)); ++x) {
      double nx = (x - cx) / rx, ny = (y - cy) / ry;
      if (nx * nx + ny * ny <= 1.0) Set(x, y, colour);
    }
  }
}

void Canvas::Ring(double cx, double cy, double radius, double width, std::uint8_t colour) {
  double inner = std::max(0.0, radius - width);
  for (int y = static_cast<int>(std::floor(cy - radius)); y <= static_cast<int>(std::ceil(cy + radius)); ++y) {
    for (int x = static_cast<int>(std::floor(cx - radius)); x <= static_cast<int>(std::ceil(cx + radius)); ++x) {
      double d = std::hypot(x - cx, y - cy);
      if (d <= radius && d > inner) Set(x, y, colour);
    }
  }
}

void Canvas::Blit(const Canvas& source, int sx, int sy, int width, int height, int dx, int dy, int key) {
  for (int y = 0; y < height; ++y) {
    for (int x = 0; x < width; ++x) {
      if (!source.Contains(sx + x, sy + y)) continue;
      std::uint8_t c = source.At(sx + x, sy + y);
      // The key is an int, so -1 matches no 8-bit colour and everything is copied.
      if (c != key) Set(dx + x, dy + y, c);
    }
  }
}

void Canvas::Outline(std::uint8_t background, std::uint8_t colour) {
  std::vector<std::uint8_t> result = m_pixels;
  for (int y = 0; y < m_height; ++y) {
    for (int x = 0; x < m_width; ++x) {
      if (At(x, y) != background) continue;
      const int nx[] = {x - 1, x + 1, x, x}, ny[] = {y, y, y - 1, y + 1};
      for (int i = 0; i < 4; ++i) {
        // Neighbours that already have the outline colour do not count, so a second call with the
        // same arguments adds nothing.
        if (Contains(nx[i], ny[i]) && At(nx[i], ny[i]) != background && At(nx[i], ny[i]) != colour) {
          result[static_cast<size_t>(y * m_width + x)] = colour;
          break;
        }
      }
    }
  }
  m_pixels = std::move(result);
}

void Canvas::Replace(std::uint8_t from, std::uint8_t to) { std::replace(m_pixels.begin(), m_pixels.end(), from, to); }

}  // namespace art
