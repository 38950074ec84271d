#pragma once
// Geometry of one map cell: a flat-topped hexagon in a 57 x 49 picture, sides numbered 1..6 from
// the top clockwise (up, up-right, down-right, down, down-left, up-left).
#include <vector>

#include "assets/art/Canvas.h"

namespace art {

constexpr int kCellWidth = 57;
constexpr int kCellHeight = 49;

// The hexagon's corners, moved `inset` pixels inwards.
std::vector<Point> HexCorners(int inset);
// Where a route crosses side 1..6; the centre for side 0.
Point SideMidpoint(int side);
// Distance of a pixel from the line of side 1..6, positive inside the hexagon.
double SideDistance(double x, double y, int side);
// The smallest SideDistance of a pixel and the side it belongs to.
double NearestSide(double x, double y, int* side);

}  // namespace art
