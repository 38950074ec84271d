/*
 * Supplies cell corners, side midpoints and signed distances to the sides from fixed pixel tables.
 */
#include "assets/art/Hex.h"

#include <cmath>

namespace art {
namespace {

constexpr Point kCorners[6] = {{14, 0}, {43, 0}, {57, 24}, {43, 49}, {14, 49}, {0, 24}};
constexpr Point kMidpoints[7] = {{28, 24}, {28, 0}, {50, 12}, {50, 36}, {28, 48}, {7, 36}, {7, 12}};

}  // namespace

// The left and right corners stay on row 24 and move only sideways.
std::vector<Point> HexCorners(int k) {
  return {{14 + k, k}, {43 - k, k}, {57 - k, 24}, {43 - k, 49 - k}, {14 + k, 49 - k}, {k, 24}};
}

// Sides outside 0 to 6 give the centre.
Point SideMidpoint(int side) { return kMidpoints[side >= 0 && side <= 6 ? side : 0]; }

double SideDistance(double x, double y, int side) {
  const Point& a = kCorners[(side - 1) % 6];
  const Point& b = kCorners[side % 6];
  double ex = b.x - a.x, ey = b.y - a.y;
  // Corners run clockwise on screen, so the inside lies to the right of each edge.
  return ((x - a.x) * ey - (y - a.y) * ex) / std::hypot(ex, ey) * -1.0;
}

double NearestSide(double x, double y, int* side) {
  double best = 1e9;
  for (int s = 1; s <= 6; ++s) {
    double d = SideDistance(x, y, s);
    // The strict comparison gives a tie to the lower side number.
    if (d < best) best = d, *side = s;
  }
  return best;
}

}  // namespace art
