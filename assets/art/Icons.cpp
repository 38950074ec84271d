/*
 * Paints small symbols out of discs, bars, lines and polygons whose positions are fractions of a
 * square, so one description serves any size. IconPicture paints onto a key-coloured canvas
 * through a Pen, adds a one-pixel outline and then swaps the key colour for the wanted background.
 * DrawIcon does the same but keeps the key, so that it can lay the symbol over an existing
 * picture. Within Paint the order of calls matters, because later shapes cover earlier ones.
 */
#include "assets/art/Icons.h"

#include <cmath>
#include <numbers>

#include "assets/art/Palette.h"

namespace art {
namespace {

// Draws in a unit square mapped onto `size` pixels.
struct Pen {
  Canvas& c;
  double s;

  // Rounds to the nearest whole pixel and serves both axes, since the area is square. With s = 14,
  // 0.1 becomes 1 and 0.86 becomes 12.
  int X(double u) const { return static_cast<int>(std::lround(u * s)); }
  void Rect(double u0, double v0, double u1, double v1, std::uint8_t col) const {
    // The size comes from the rounded ends, so bars that share an edge meet without a gap. The
    // minimum of 1 keeps thin bars visible: with s = 14 the book's spine, 0.47 to 0.53, rounds to
    // 7 at both ends and would otherwise vanish.
    c.FillRect(X(u0), X(v0), std::max(1, X(u1) - X(u0)), std::max(1, X(v1) - X(v0)), col);
  }
  // Canvas measures round shapes from whole pixel coordinates, which stand for pixel centres; the
  // half-pixel shift allows for that. With s = 14 the middle, 0.5, becomes 6.5, halfway between
  // pixels 0 and 13. Ellipse, Line and Ring shift in the same way.
  void Disc(double u, double v, double r, std::uint8_t col) const { c.FillDisc(u * s - 0.5, v * s - 0.5, r * s, col); }
  void Ellipse(double u, double v, double ru, double rv, std::uint8_t col) const {
    c.FillEllipse(u * s - 0.5, v * s - 0.5, ru * s, rv * s, col);
  }
  void Line(double u0, double v0, double u1, double v1, double w, std::uint8_t col) const {
    // Strokes are at least one pixel wide: 0.04 of 14 pixels is 0.56 and is raised to 1.
    c.ThickLine(u0 * s - 0.5, v0 * s - 0.5, u1 * s - 0.5, v1 * s - 0.5, std::max(1.0, w * s), col);
  }
  void Poly(std::initializer_list<std::pair<double, double>> pts, std::uint8_t col) const {
    std::vector<Point> corners;
    // Corners are rounded to pixels without the half-pixel shift. FillPolygon paints its edges
    // too, so the shape includes the far corner's column and row, unlike Rect.
    for (auto [u, v] : pts) corners.push_back({X(u), X(v)});
    c.FillPolygon(corners, col);
  }
  void Ring(double u, double v, double r, double w, std::uint8_t col) const {
    // The width is taken inwards from r, so a thicker ring keeps its outer size.
    c.Ring(u * s - 0.5, v * s - 0.5, r * s, std::max(1.0, w * s), col);
  }
};

std::uint8_t S(Ramp r, int step) { return Shade(r, step); }

// Here u is the middle of the figure and v lies just below the top of the head. The head is
// painted last so that it covers the top of the shoulders. With v = 0.1 and scale = 1.4 the head
// is centred at 0.212 and the body ends at 0.828.
void Person(const Pen& p, double u, double v, double scale, Ramp shirt) {
  p.Ellipse(u, v + 0.30 * scale, 0.22 * scale, 0.22 * scale, S(shirt, 4));
  p.Rect(u - 0.22 * scale, v + 0.30 * scale, u + 0.22 * scale, v + 0.52 * scale, S(shirt, 4));
  p.Disc(u, v + 0.08 * scale, 0.13 * scale, S(Ramp::Skin, 5));
}

void Arrow(const Pen& p, bool up, std::uint8_t col) {
  if (up) {
    p.Poly({{0.5, 0.08}, {0.9, 0.5}, {0.66, 0.5}, {0.66, 0.92}, {0.34, 0.92}, {0.34, 0.5}, {0.1, 0.5}}, col);
  } else {
    // The up arrow mirrored top to bottom: each height v becomes 1 - v.
    p.Poly({{0.5, 0.92}, {0.9, 0.5}, {0.66, 0.5}, {0.66, 0.08}, {0.34, 0.08}, {0.34, 0.5}, {0.1, 0.5}}, col);
  }
}

// The second triangle reuses the lower attachment point of the cloth, so the shade reads as a fold
// along its lower edge.
void Flag(const Pen& p, std::uint8_t cloth, std::uint8_t shade) {
  p.Rect(0.2, 0.08, 0.28, 0.94, S(Ramp::Leather, 3));
  p.Poly({{0.28, 0.1}, {0.86, 0.22}, {0.28, 0.52}}, cloth);
  p.Poly({{0.28, 0.36}, {0.6, 0.3}, {0.28, 0.52}}, shade);
  p.Rect(0.1, 0.88, 0.42, 0.95, S(Ramp::Stone, 3));
}

// Runs from the tip (u0, v0) to the guard (u1, v1), with the grip a quarter of the blade's length
// beyond.
void Blade(const Pen& p, double u0, double v0, double u1, double v1) {
  p.Line(u0, v0, u1, v1, 0.11, S(Ramp::Stone, 6));
  double du = u1 - u0, dv = v1 - v0;
  // The guard is at right angles to the blade, since (-dv, du) is (du, dv) turned by 90 degrees.
  // For the Sword icon du is -0.56 and dv is 0.56, so the guard runs from (0.16, 0.56) to (0.44,
  // 0.84).
  p.Line(u1 - dv * 0.25, v1 + du * 0.25, u1 + dv * 0.25, v1 - du * 0.25, 0.08, S(Ramp::Gold, 4));
  p.Line(u1, v1, u1 + du * 0.25, v1 + dv * 0.25, 0.1, S(Ramp::Leather, 3));
}

// The shapes of a case are listed from back to front. Parts left unpainted keep the canvas's fill,
// which IconPicture relies on to find the outline.
void Paint(const Pen& p, Icon icon) {
  switch (icon) {
    case Icon::Coins:
      // The stack is built from the bottom up, at heights 0.74, 0.61 and 0.48, so each coin
      // overlaps the one beneath.
      for (int i = 0; i < 3; ++i) p.Ellipse(0.38, 0.74 - i * 0.13, 0.3, 0.12, S(Ramp::Gold, 3 + i));
      p.Ellipse(0.66, 0.48, 0.26, 0.26, S(Ramp::Gold, 6));
      p.Ellipse(0.66, 0.48, 0.14, 0.14, S(Ramp::Gold, 4));
      break;
    case Icon::Envelope:
      p.Rect(0.08, 0.24, 0.92, 0.78, S(Ramp::Beach, 7));
      p.Line(0.1, 0.26, 0.5, 0.56, 0.07, S(Ramp::Beach, 3));
      p.Line(0.9, 0.26, 0.5, 0.56, 0.07, S(Ramp::Beach, 3));
      // Painted after the two flap lines to cover the point where they meet.
      p.Disc(0.5, 0.56, 0.08, S(Ramp::Red, 4));
      break;
    case Icon::Chart:
      p.Rect(0.1, 0.86, 0.92, 0.92, S(Ramp::Stone, 6));
      // The three bars end at 0.86, where the axis begins, so changing a bar's value means moving
      // only its top.
      p.Rect(0.14, 0.56, 0.32, 0.86, S(Ramp::Red, 4));
      p.Rect(0.40, 0.36, 0.58, 0.86, S(Ramp::Gold, 5));
      p.Rect(0.66, 0.14, 0.84, 0.86, S(Ramp::Grass, 5));
      break;
    case Icon::Door:
      p.Rect(0.22, 0.08, 0.78, 0.94, S(Ramp::Stone, 2));
      p.Poly({{0.22, 0.08}, {0.62, 0.18}, {0.62, 0.98}, {0.22, 0.94}}, S(Ramp::Leather, 4));
      p.Disc(0.54, 0.56, 0.05, S(Ramp::Gold, 6));
      break;
    case Icon::GoalFlag:
      Flag(p, S(Ramp::Gold, 6), S(Ramp::Gold, 4));
      break;
    case Icon::Shields:
      p.Poly({{0.06, 0.2}, {0.5, 0.2}, {0.5, 0.55}, {0.28, 0.86}, {0.06, 0.55}}, S(Ramp::Blue, 4));
      p.Poly({{0.5, 0.12}, {0.94, 0.12}, {0.94, 0.47}, {0.72, 0.78}, {0.5, 0.47}}, S(Ramp::Red, 4));
      p.Rect(0.24, 0.3, 0.32, 0.6, S(Ramp::Gold, 6));
      p.Rect(0.68, 0.22, 0.76, 0.52, S(Ramp::Gold, 6));
      break;
    case Icon::Book:
      p.Poly({{0.12, 0.18}, {0.5, 0.26}, {0.5, 0.9}, {0.12, 0.82}}, S(Ramp::Beach, 7));
      p.Poly({{0.88, 0.18}, {0.5, 0.26}, {0.5, 0.9}, {0.88, 0.82}}, S(Ramp::Beach, 6));
      // Covers the seam at 0.5 where the two pages join.
      p.Rect(0.47, 0.26, 0.53, 0.9, S(Ramp::Red, 3));
      for (int i = 0; i < 3; ++i) p.Line(0.18, 0.38 + i * 0.14, 0.42, 0.42 + i * 0.14, 0.04, S(Ramp::Stone, 3));
      break;
    case Icon::Gear:
      for (int i = 0; i < 8; ++i) {
        double a = i * std::numbers::pi / 4;
        // Eight spokes, 45 degrees apart, start at the centre. The disc that follows hides them
        // out to 0.3, leaving only the ends as teeth, and the small disc after it makes the hole.
        p.Line(0.5, 0.5, 0.5 + 0.4 * std::cos(a), 0.5 + 0.4 * std::sin(a), 0.16, S(Ramp::Stone, 5));
      }
      p.Disc(0.5, 0.5, 0.3, S(Ramp::Stone, 5));
      p.Disc(0.5, 0.5, 0.12, S(Ramp::Stone, 2));
      break;
    case Icon::Magnifier:
      // The handle starts inside the lens, about 0.25 from its centre, so the rim of radius 0.3
      // painted next hides the joint.
      p.Line(0.58, 0.58, 0.9, 0.9, 0.14, S(Ramp::Leather, 3));
      p.Disc(0.4, 0.4, 0.3, S(Ramp::Stone, 5));
      p.Disc(0.4, 0.4, 0.22, S(Ramp::Cyan, 6));
      p.Disc(0.33, 0.33, 0.06, kGameWhite);
      break;
    case Icon::Pick:
      p.Line(0.2, 0.9, 0.7, 0.3, 0.1, S(Ramp::Leather, 4));
      p.Line(0.3, 0.1, 0.92, 0.5, 0.1, S(Ramp::Stone, 5));
      p.Line(0.58, 0.2, 0.72, 0.34, 0.14, S(Ramp::Stone, 5));
      break;
    case Icon::MailOut:
      p.Rect(0.06, 0.3, 0.74, 0.78, S(Ramp::Beach, 7));
      p.Line(0.08, 0.32, 0.4, 0.56, 0.06, S(Ramp::Beach, 3));
      p.Line(0.72, 0.32, 0.4, 0.56, 0.06, S(Ramp::Beach, 3));
      p.Poly({{0.62, 0.08}, {0.96, 0.26}, {0.62, 0.44}}, S(Ramp::Grass, 5));
      break;
    case Icon::Move:
      p.Line(0.1, 0.5, 0.9, 0.5, 0.12, S(Ramp::Gold, 6));
      p.Line(0.5, 0.1, 0.5, 0.9, 0.12, S(Ramp::Gold, 6));
      p.Poly({{0.5, 0.02}, {0.66, 0.2}, {0.34, 0.2}}, S(Ramp::Gold, 6));
      p.Poly({{0.5, 0.98}, {0.66, 0.8}, {0.34, 0.8}}, S(Ramp::Gold, 6));
      p.Poly({{0.02, 0.5}, {0.2, 0.34}, {0.2, 0.66}}, S(Ramp::Gold, 6));
      p.Poly({{0.98, 0.5}, {0.8, 0.34}, {0.8, 0.66}}, S(Ramp::Gold, 6));
      break;
    case Icon::Hammer:
      p.Line(0.3, 0.9, 0.62, 0.4, 0.11, S(Ramp::Leather, 4));
      p.Poly({{0.36, 0.16}, {0.66, 0.08}, {0.92, 0.42}, {0.78, 0.52}, {0.62, 0.34}, {0.46, 0.38}}, S(Ramp::Stone, 5));
      break;
    case Icon::People:
      Person(p, 0.32, 0.16, 0.9, Ramp::Blue);
      Person(p, 0.68, 0.2, 0.85, Ramp::Red);
      // The front figure comes last and overlaps the two behind it.
      Person(p, 0.5, 0.38, 0.7, Ramp::Grass);
      break;
    case Icon::ClaimFlag:
      Flag(p, S(Ramp::Blue, 5), S(Ramp::Blue, 3));
      break;
    case Icon::WhiteFlag:
      Flag(p, S(Ramp::Snow, 7), S(Ramp::Snow, 4));
      break;
    case Icon::Peace:
      Blade(p, 0.82, 0.82, 0.22, 0.22);
      // The ring and the bar go over the blade, with the bar at right angles to it, so that the
      // blade appears struck out.
      p.Ring(0.5, 0.5, 0.44, 0.1, S(Ramp::Red, 4));
      p.Line(0.2, 0.8, 0.8, 0.2, 0.1, S(Ramp::Red, 4));
      break;
    case Icon::Scroll:
      p.Rect(0.18, 0.16, 0.82, 0.84, S(Ramp::Beach, 6));
      p.Ellipse(0.18, 0.5, 0.08, 0.36, S(Ramp::Beach, 4));
      p.Ellipse(0.82, 0.5, 0.08, 0.36, S(Ramp::Beach, 4));
      for (int i = 0; i < 3; ++i) p.Line(0.3, 0.32 + i * 0.14, 0.7, 0.32 + i * 0.14, 0.04, S(Ramp::Stone, 3));
      p.Disc(0.62, 0.74, 0.1, S(Ramp::Red, 4));
      break;
    case Icon::Eye:
      p.Poly({{0.04, 0.5}, {0.3, 0.24}, {0.7, 0.24}, {0.96, 0.5}, {0.7, 0.76}, {0.3, 0.76}}, S(Ramp::Snow, 7));
      p.Disc(0.5, 0.5, 0.22, S(Ramp::Cyan, 4));
      p.Disc(0.5, 0.5, 0.1, S(Ramp::Stone, 0));
      p.Disc(0.44, 0.44, 0.05, kGameWhite);
      break;
    case Icon::Sword:
      Blade(p, 0.86, 0.14, 0.3, 0.7);
      break;
    case Icon::Chest:
      p.Rect(0.1, 0.4, 0.9, 0.86, S(Ramp::Leather, 4));
      // The ellipse is centred on the top edge of the box, so its upper half forms the lid. The
      // gold band painted next covers the join.
      p.Ellipse(0.5, 0.4, 0.4, 0.22, S(Ramp::Leather, 5));
      p.Rect(0.1, 0.38, 0.9, 0.46, S(Ramp::Gold, 5));
      p.Rect(0.44, 0.42, 0.56, 0.6, S(Ramp::Gold, 6));
      break;
    case Icon::Quill:
      p.Poly({{0.9, 0.06}, {0.7, 0.5}, {0.36, 0.8}, {0.5, 0.4}}, S(Ramp::Snow, 7));
      p.Line(0.36, 0.8, 0.16, 0.94, 0.06, S(Ramp::Stone, 2));
      p.Rect(0.08, 0.9, 0.5, 0.95, S(Ramp::Blue, 3));
      break;
    case Icon::Wheat:
      // A sheaf: three ears of grain on stalks tied with a band.
      for (double u : {0.24, 0.5, 0.76}) {
        // The middle ear stands higher than its neighbours. The exact comparison is sound because
        // u is the very value from the list, and 0.5 has an exact binary form.
        double top = u == 0.5 ? 0.06 : 0.16;
        p.Line(0.5, 0.94, u, top + 0.3, 0.07, S(Ramp::Olive, 6));
        // Four pairs of grains, 0.08 apart and 0.1 across, so they overlap into an ear. The k % 2
        // term alternates two ramp steps to tell neighbouring grains apart.
        for (int k = 0; k < 4; ++k) {
          double v = top + k * 0.08;
          p.Ellipse(u - 0.05, v + 0.04, 0.05, 0.05, S(Ramp::Gold, 5 + k % 2));
          p.Ellipse(u + 0.05, v + 0.04, 0.05, 0.05, S(Ramp::Gold, 4 + k % 2));
        }
      }
      // Painted after the stalks, so that it crosses them as a band.
      p.Rect(0.36, 0.62, 0.64, 0.7, S(Ramp::Leather, 3));
      break;
    case Icon::Flask:
      p.Rect(0.4, 0.08, 0.6, 0.36, S(Ramp::Snow, 6));
      p.Poly({{0.4, 0.34}, {0.6, 0.34}, {0.9, 0.9}, {0.1, 0.9}}, S(Ramp::Snow, 6));
      // The liquid is a smaller shape laid over the glass, which leaves a rim of glass around it.
      p.Poly({{0.26, 0.6}, {0.74, 0.6}, {0.88, 0.88}, {0.12, 0.88}}, S(Ramp::Purple, 5));
      p.Disc(0.4, 0.74, 0.05, S(Ramp::Purple, 7));
      break;
    case Icon::Ore:
      p.Poly({{0.1, 0.8}, {0.2, 0.4}, {0.46, 0.22}, {0.8, 0.3}, {0.92, 0.7}, {0.6, 0.9}}, S(Ramp::Rock, 4));
      p.Poly({{0.36, 0.46}, {0.5, 0.34}, {0.62, 0.5}, {0.48, 0.64}}, S(Ramp::Cyan, 6));
      p.Poly({{0.62, 0.62}, {0.74, 0.54}, {0.8, 0.68}, {0.68, 0.76}}, S(Ramp::Gold, 6));
      break;
    case Icon::Crate:
      p.Rect(0.12, 0.2, 0.88, 0.88, S(Ramp::Leather, 5));
      p.Rect(0.12, 0.2, 0.88, 0.3, S(Ramp::Leather, 3));
      p.Rect(0.12, 0.78, 0.88, 0.88, S(Ramp::Leather, 3));
      p.Line(0.18, 0.32, 0.82, 0.76, 0.08, S(Ramp::Leather, 3));
      break;
    case Icon::ScrapPile:
      p.Poly({{0.06, 0.9}, {0.3, 0.5}, {0.5, 0.6}, {0.7, 0.36}, {0.94, 0.9}}, S(Ramp::Rock, 3));
      p.Line(0.2, 0.64, 0.5, 0.4, 0.08, S(Ramp::Clay, 4));
      p.Ring(0.68, 0.62, 0.14, 0.06, S(Ramp::Stone, 5));
      p.Rect(0.36, 0.74, 0.56, 0.82, S(Ramp::Stone, 6));
      break;
    case Icon::Wagon:
      p.Ellipse(0.5, 0.44, 0.38, 0.3, S(Ramp::Beach, 7));
      p.Rect(0.1, 0.44, 0.9, 0.66, S(Ramp::Leather, 4));
      p.Disc(0.28, 0.72, 0.15, S(Ramp::Leather, 2));
      p.Disc(0.72, 0.72, 0.15, S(Ramp::Leather, 2));
      p.Disc(0.28, 0.72, 0.05, S(Ramp::Gold, 5));
      p.Disc(0.72, 0.72, 0.05, S(Ramp::Gold, 5));
      break;
    case Icon::Houses:
      p.Rect(0.08, 0.5, 0.46, 0.9, S(Ramp::Beach, 6));
      p.Poly({{0.02, 0.52}, {0.27, 0.26}, {0.52, 0.52}}, S(Ramp::Clay, 4));
      p.Rect(0.5, 0.4, 0.92, 0.9, S(Ramp::Beach, 5));
      p.Poly({{0.44, 0.42}, {0.71, 0.12}, {0.98, 0.42}}, S(Ramp::Red, 4));
      p.Rect(0.64, 0.66, 0.76, 0.9, S(Ramp::Leather, 3));
      break;
    case Icon::Tools:
      p.Line(0.16, 0.84, 0.7, 0.3, 0.1, S(Ramp::Leather, 4));
      p.Poly({{0.56, 0.1}, {0.86, 0.1}, {0.92, 0.38}, {0.66, 0.36}}, S(Ramp::Stone, 5));
      p.Line(0.84, 0.86, 0.3, 0.3, 0.08, S(Ramp::Stone, 6));
      p.Ring(0.24, 0.22, 0.14, 0.08, S(Ramp::Stone, 6));
      break;
    case Icon::ArrowUp:
      Arrow(p, true, S(Ramp::Grass, 5));
      break;
    case Icon::ArrowDown:
      Arrow(p, false, S(Ramp::Red, 4));
      break;
    case Icon::Cross:
      p.Disc(0.5, 0.5, 0.44, kGameWhite);
      p.Rect(0.38, 0.16, 0.62, 0.84, S(Ramp::Red, 4));
      p.Rect(0.16, 0.38, 0.84, 0.62, S(Ramp::Red, 4));
      break;
    case Icon::Flame:
      p.Poly({{0.5, 0.04}, {0.82, 0.5}, {0.78, 0.8}, {0.5, 0.96}, {0.22, 0.8}, {0.18, 0.5}, {0.34, 0.3}, {0.4, 0.5}},
             kOrange);
      p.Poly({{0.52, 0.4}, {0.68, 0.66}, {0.5, 0.9}, {0.34, 0.7}}, S(Ramp::Gold, 6));
      break;
    case Icon::Star: {
      std::vector<Point> pts;
      for (int i = 0; i < 10; ++i) {
        // Ten points, 36 degrees apart, alternate between radius 0.48 and 0.2. The angle starts at
        // -pi / 2, which is straight up because v grows downwards, so the first outer point lies
        // at (0.5, 0.05).
        double a = -std::numbers::pi / 2 + i * std::numbers::pi / 5, r = (i % 2 ? 0.2 : 0.48);
        pts.push_back({p.X(0.5 + r * std::cos(a)), p.X(0.53 + r * std::sin(a))});
      }
      // Calls the canvas directly because Poly accepts only an initializer list, and these corners
      // are computed.
      p.c.FillPolygon(pts, S(Ramp::Gold, 6));
      break;
    }
    case Icon::HexMap: {
      const std::uint8_t fills[] = {S(Ramp::Grass, 5), S(Ramp::Ocean, 5), S(Ramp::Forest, 4), S(Ramp::Sand, 6)};
      for (int i = 0; i < 4; ++i) {
        // Odd cells go in the right column, moved down by 0.12 as in a staggered hexagon map. The
        // centres are (0.28, 0.3), (0.7, 0.42), (0.28, 0.7) and (0.7, 0.82), and the lowest cell
        // ends at 0.99, still inside the square.
        double u = 0.28 + (i % 2) * 0.42, v = 0.3 + (i / 2) * 0.4 + (i % 2) * 0.12;
        p.Poly({{u - 0.1, v - 0.17},
                {u + 0.1, v - 0.17},
                {u + 0.2, v},
                {u + 0.1, v + 0.17},
                {u - 0.1, v + 0.17},
                {u - 0.2, v}},
               fills[i]);
      }
      break;
    }
    case Icon::Mountain:
      p.Poly({{0.02, 0.9}, {0.36, 0.24}, {0.7, 0.9}}, S(Ramp::Rock, 4));
      p.Poly({{0.36, 0.9}, {0.66, 0.36}, {0.98, 0.9}}, S(Ramp::Rock, 3));
      // The snow shares the peak of the first mountain, and its lower corners follow that
      // mountain's slopes; moving the peak means moving both.
      p.Poly({{0.36, 0.24}, {0.46, 0.44}, {0.26, 0.44}}, S(Ramp::Snow, 7));
      p.Disc(0.2, 0.8, 0.12, S(Ramp::Forest, 4));
      break;
    case Icon::Heart:
      p.Disc(0.32, 0.38, 0.22, S(Ramp::Red, 4));
      p.Disc(0.68, 0.38, 0.22, S(Ramp::Red, 4));
      p.Poly({{0.12, 0.46}, {0.88, 0.46}, {0.5, 0.9}}, S(Ramp::Red, 4));
      break;
    case Icon::Shield:
      p.Poly({{0.14, 0.1}, {0.86, 0.1}, {0.86, 0.5}, {0.5, 0.94}, {0.14, 0.5}}, S(Ramp::Steel, 4));
      // Repaints the right half in another step of the ramp, which gives the shield a ridge down
      // the middle.
      p.Poly({{0.5, 0.1}, {0.86, 0.1}, {0.86, 0.5}, {0.5, 0.94}}, S(Ramp::Steel, 5));
      p.Disc(0.5, 0.42, 0.1, S(Ramp::Gold, 6));
      break;
    case Icon::Axe:
      p.Line(0.2, 0.92, 0.62, 0.14, 0.1, S(Ramp::Leather, 4));
      p.Poly({{0.5, 0.16}, {0.9, 0.06}, {0.94, 0.48}, {0.56, 0.4}}, S(Ramp::Stone, 5));
      break;
    case Icon::Bow:
      p.Ring(0.2, 0.5, 0.56, 0.08, S(Ramp::Leather, 4));
      // Painting with the key colour rubs out the left half of the ring and leaves the bow's
      // curve. It has to follow the ring, and the erased area then counts as background when the
      // outline is added.
      p.Rect(0.0, 0.0, 0.2, 1.0, kKey);
      p.Line(0.24, 0.08, 0.24, 0.92, 0.03, S(Ramp::Snow, 6));
      p.Line(0.24, 0.5, 0.94, 0.5, 0.05, S(Ramp::Leather, 5));
      p.Poly({{0.98, 0.5}, {0.84, 0.42}, {0.84, 0.58}}, S(Ramp::Stone, 5));
      break;
    case Icon::Boat:
      p.Poly({{0.06, 0.62}, {0.94, 0.62}, {0.76, 0.86}, {0.24, 0.86}}, S(Ramp::Leather, 4));
      p.Rect(0.48, 0.1, 0.53, 0.62, S(Ramp::Leather, 2));
      p.Poly({{0.54, 0.12}, {0.86, 0.56}, {0.54, 0.56}}, S(Ramp::Snow, 7));
      p.Poly({{0.46, 0.2}, {0.46, 0.56}, {0.18, 0.56}}, S(Ramp::Snow, 5));
      break;
    case Icon::Mill:
      p.Poly({{0.32, 0.94}, {0.4, 0.4}, {0.6, 0.4}, {0.68, 0.94}}, S(Ramp::Beach, 5));
      p.Line(0.2, 0.2, 0.8, 0.8, 0.1, S(Ramp::Leather, 4));
      p.Line(0.8, 0.2, 0.2, 0.8, 0.1, S(Ramp::Leather, 4));
      p.Disc(0.5, 0.5, 0.07, S(Ramp::Stone, 3));
      break;
    case Icon::Herbs:
      for (int i = 0; i < 3; ++i) {
        // The stems fan out from one foot to 0.28, 0.5 and 0.72.
        double u = 0.28 + i * 0.22;
        p.Line(0.5, 0.92, u, 0.3, 0.05, S(Ramp::Grass, 4));
        p.Ellipse(u, 0.3, 0.1, 0.16, S(Ramp::Grass, 5 + i % 2));
      }
      p.Disc(0.5, 0.2, 0.08, S(Ramp::Purple, 6));
      break;
    case Icon::Telescope:
      p.Line(0.14, 0.7, 0.86, 0.2, 0.16, S(Ramp::Bronze, 5));
      p.Line(0.6, 0.4, 0.78, 0.26, 0.2, S(Ramp::Bronze, 3));
      p.Line(0.5, 0.5, 0.3, 0.94, 0.05, S(Ramp::Leather, 3));
      p.Line(0.5, 0.5, 0.7, 0.94, 0.05, S(Ramp::Leather, 3));
      break;
    case Icon::Gem:
      p.Poly({{0.2, 0.36}, {0.36, 0.16}, {0.64, 0.16}, {0.8, 0.36}, {0.5, 0.88}}, S(Ramp::Cyan, 5));
      // The facets are laid over the body, in other steps of the same ramp.
      p.Poly({{0.36, 0.16}, {0.5, 0.36}, {0.2, 0.36}}, S(Ramp::Cyan, 7));
      p.Poly({{0.5, 0.36}, {0.8, 0.36}, {0.5, 0.88}}, S(Ramp::Cyan, 3));
      break;
    case Icon::Plough:
      p.Line(0.1, 0.3, 0.6, 0.62, 0.08, S(Ramp::Leather, 4));
      p.Poly({{0.54, 0.56}, {0.92, 0.64}, {0.8, 0.86}, {0.5, 0.78}}, S(Ramp::Stone, 5));
      p.Line(0.1, 0.3, 0.24, 0.14, 0.07, S(Ramp::Leather, 4));
      break;
    case Icon::Person:
      Person(p, 0.5, 0.1, 1.4, Ramp::Blue);
      break;
    case Icon::Soldier:
      // Stands left of the middle to leave room for the spear: the body ends at 0.748 and the
      // shaft is centred on 0.82.
      Person(p, 0.44, 0.1, 1.4, Ramp::Red);
      p.Line(0.82, 0.9, 0.82, 0.08, 0.07, S(Ramp::Stone, 5));
      p.Poly({{0.82, 0.0}, {0.9, 0.16}, {0.74, 0.16}}, S(Ramp::Stone, 6));
      break;
    case Icon::Target:
      // The discs must go from largest to smallest, or the larger ones would hide the rest.
      p.Disc(0.5, 0.5, 0.44, S(Ramp::Red, 4));
      p.Disc(0.5, 0.5, 0.3, kGameWhite);
      p.Disc(0.5, 0.5, 0.16, S(Ramp::Red, 4));
      break;
    case Icon::Apple:
      p.Line(0.5, 0.3, 0.56, 0.06, 0.07, S(Ramp::Leather, 3));
      p.Ellipse(0.68, 0.14, 0.16, 0.08, S(Ramp::Grass, 5));
      p.Disc(0.36, 0.58, 0.32, S(Ramp::Red, 4));
      p.Disc(0.64, 0.58, 0.32, S(Ramp::Red, 4));
      p.Disc(0.34, 0.48, 0.1, S(Ramp::Red, 7));
      break;
    // Count has no picture, so asking for it yields a plain square of the background colour.
    case Icon::Count:
      break;
  }
}

}  // namespace

// A size of 16 gives a 14-pixel drawing with a one-pixel margin on each side. The size should be
// greater than 2, or there is no room for the drawing.
Canvas IconPicture(Icon icon, int size, std::uint8_t background, std::uint8_t outline) {
  Canvas scratch(size, size, kKey);
  // Shapes are drawn a little inside the square so that the outline has room.
  Canvas inner(size - 2, size - 2, kKey);
  Paint(Pen{inner, static_cast<double>(size - 2)}, icon);
  scratch.Blit(inner, 1, 1);
  // Must come before Replace, since the outline is found by looking for key-coloured pixels next
  // to painted ones. Areas of key colour enclosed by a shape are outlined as well.
  scratch.Outline(kKey, outline);
  // Turns the remaining key pixels into the background; when that is kKey itself, nothing changes.
  scratch.Replace(kKey, background);
  return scratch;
}

void DrawIcon(Canvas& canvas, Icon icon, int x, int y, int size, std::uint8_t outline) {
  // The key colour serves as both the background and the colour to skip, so only the symbol and
  // its outline replace pixels of the canvas.
  canvas.Blit(IconPicture(icon, size, kKey, outline), x, y, kKey);
}

}  // namespace art
