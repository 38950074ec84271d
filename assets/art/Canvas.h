#pragma once
// A picture under construction: palette indices, row 0 at the top. Every drawing operation clips
// to the picture.
#include <cstdint>
#include <string>
#include <vector>

namespace art {

struct Point {
  int x, y;
};

class Canvas {
 public:
  Canvas() = default;
  Canvas(int width, int height, std::uint8_t fill);

  int Width() const { return m_width; }
  int Height() const { return m_height; }
  const std::vector<std::uint8_t>& Pixels() const { return m_pixels; }
  bool Contains(int x, int y) const { return x >= 0 && y >= 0 && x < m_width && y < m_height; }
  std::uint8_t At(int x, int y) const { return m_pixels[static_cast<size_t>(y * m_width + x)]; }

  void Set(int x, int y, std::uint8_t colour) {
    if (Contains(x, y)) m_pixels[static_cast<size_t>(y * m_width + x)] = colour;
  }
  void FillRect(int x, int y, int width, int height, std::uint8_t colour);
  void Frame(int x, int y, int width, int height, std::uint8_t colour);
  void Line(int x0, int y0, int x1, int y1, std::uint8_t colour);
  // A line `width` pixels wide with round ends.
  void ThickLine(double x0, double y0, double x1, double y1, double width, std::uint8_t colour);
  // Fills the polygon, its edges included.
  void FillPolygon(const std::vector<Point>& corners, std::uint8_t colour);
  void FillEllipse(double cx, double cy, double rx, double ry, std::uint8_t colour);
  void FillDisc(double cx, double cy, double radius, std::uint8_t colour) {
    FillEllipse(cx, cy, radius, radius, colour);
  }
  void Ring(double cx, double cy, double radius, double width, std::uint8_t colour);
  // Copies a rectangle of `source`; pixels equal to `key` (when 0..255) are left out.
  void Blit(const Canvas& source, int sx, int sy, int width, int height, int dx, int dy, int key = -1);
  void Blit(const Canvas& source, int dx, int dy, int key = -1) {
    Blit(source, 0, 0, source.Width(), source.Height(), dx, dy, key);
  }
  // Turns every `background` pixel that touches (4-neighbour) a drawn pixel into `colour`: a
  // one-pixel outline around the shapes drawn on `background`.
  void Outline(std::uint8_t background, std::uint8_t colour);
  void Replace(std::uint8_t from, std::uint8_t to);

 private:
  int m_width = 0;
  int m_height = 0;
  std::vector<std::uint8_t> m_pixels;
};

}  // namespace art
