/*
 * Paints the cell map's pictures on canvases that start out filled with kKey, the colour left
 * wherever nothing is drawn. A terrain tile is built in layers: NoiseFill lays the ground, a motif
 * painter adds waves, trees or peaks, Bevel shades the rim of land, and a last pass turns
 * everything outside the hexagon back to the key. A tile's random choices are seeded from its
 * picture name, so renaming the picture or reordering the random draws changes its look.
 */
#include "assets/art/MapArt.h"

#include <algorithm>
#include <cmath>

#include "assets/art/Hex.h"
#include "assets/art/Icons.h"
#include "assets/art/Noise.h"
#include "assets/art/PixelFont.h"

namespace art {
namespace {

// The rows stand in the order of the Terrain enum, because TerrainOf uses the enum value as the
// index; a new terrain needs its row at the matching place.
constexpr TerrainInfo kTerrains[] = {
    {Terrain::Ocean, "Ocean", "TerOcean", false, {26, 72, 140}},
    {Terrain::Shallows, "Shallows", "TerShallows", false, {40, 130, 150}},
    {Terrain::Grass, "Grassland", "TerGrass", true, {86, 140, 44}},
    {Terrain::Forest, "Forest", "TerForest", true, {30, 92, 40}},
    {Terrain::Hills, "Hills", "TerHills", true, {130, 120, 58}},
    {Terrain::Mountains, "Mountains", "TerMountains", true, {110, 102, 98}},
    {Terrain::Desert, "Desert", "TerDesert", true, {212, 166, 88}},
    {Terrain::Tundra, "Tundra", "TerTundra", true, {132, 140, 120}},
    {Terrain::Swamp, "Swamp", "TerSwamp", true, {72, 88, 46}},
};

// A pixel is inside when it lies at least inset - 0.5 from each of the six sides, so an inset of 3
// asks for 2.5.
bool InsideHex(int x, int y, int inset) {
  for (int side = 1; side <= 6; ++side) {
    if (SideDistance(x, y, side) < inset - 0.5) return false;
  }
  return true;
}

// Fills the hexagon with a ramp, the step chosen by noise between `low` and `high`.
void NoiseFill(Canvas& c, int inset, Ramp ramp, int low, int high, double cell, std::uint32_t seed) {
  for (int y = 0; y < c.Height(); ++y) {
    for (int x = 0; x < c.Width(); ++x) {
      if (!InsideHex(x, y, inset)) continue;
      double n = Fractal(x, y, cell, seed) + ((Hash(x, y, seed) & 0xFF) / 255.0 - 0.5) * 0.25;
      // Holding n below 1 keeps the step from reaching high + 1. With low 2 and high 4, n = 0.5
      // gives 2 + int(1.5) = 3, and n = 1.1 is cut to 0.999 and gives 2 + int(2.997) = 4.
      int step = low + static_cast<int>(std::clamp(n, 0.0, 0.999) * (high - low + 1));
      c.Set(x, y, Shade(ramp, step));
    }
  }
}

// Light on the upper sides, shadow on the lower ones: each land cell reads as a raised tile.
void Bevel(Canvas& c, int inset, Ramp ramp) {
  Canvas copy = c;
  for (int y = 0; y < c.Height(); ++y) {
    for (int x = 0; x < c.Width(); ++x) {
      if (copy.At(x, y) == kKey) continue;
      int side = 0;
      // d counts from the inset edge, not from the hexagon's own side. The outermost line gets the
      // strongest shade (7 or 0), the next a milder one (6 or 1), and pixels 1.5 or more further
      // in keep their colour.
      double d = NearestSide(x, y, &side) - inset;
      if (d >= 1.5) continue;
      bool lit = side == 1 || side == 6 || side == 2;
      c.Set(x, y, Shade(ramp, lit ? (d < 0.5 ? 7 : 6) : (d < 0.5 ? 0 : 1)));
    }
  }
}

// Places up to `count` motifs and calls fn for each. The limit of 20 tries per motif ends the
// search in a crowded cell, which then gets fewer. fn goes on with the generator that chose the
// places, so changing `count` or the spacing also changes the motifs' random details.
template <typename Fn>
void Scatter(int count, std::uint32_t seed, int inset, Fn fn) {
  Rng rng(seed);
  std::vector<Point> points;
  for (int tries = 0; tries < count * 20 && static_cast<int>(points.size()) < count; ++tries) {
    Point p{rng.Range(inset + 6, kCellWidth - inset - 7), rng.Range(inset + 5, kCellHeight - inset - 6)};
    if (!InsideHex(p.x, p.y, inset + 5)) continue;
    bool crowded = std::any_of(points.begin(), points.end(),
                               [&](const Point& q) { return std::abs(q.x - p.x) + std::abs(q.y - p.y) < 9; });
    if (!crowded) points.push_back(p);
  }
  // Drawn from top to bottom, so that a motif lower in the cell overlaps the one behind it.
  std::sort(points.begin(), points.end(), [](const Point& a, const Point& b) { return a.y < b.y; });
  for (const Point& p : points) fn(p, rng);
}

void Waves(Canvas& c, Ramp ramp, std::uint32_t seed) {
  Scatter(9, seed, 0, [&](Point p, Rng&) {
    for (int dx = -3; dx <= 3; ++dx)
      c.Set(p.x + dx, p.y - (std::abs(dx) == 3 ? 1 : 0) + (dx == 0 ? 1 : 0), Shade(ramp, 6));
    c.Set(p.x, p.y + 1, Shade(ramp, 7));
  });
}

void GrassTufts(Canvas& c, std::uint32_t seed) {
  Scatter(14, seed, kLandInset, [&](Point p, Rng& rng) {
    c.Set(p.x, p.y, Shade(Ramp::Grass, 7));
    c.Set(p.x - 1, p.y - 1, Shade(Ramp::Grass, 6));
    c.Set(p.x + 1, p.y - 1, Shade(Ramp::Grass, 6));
    c.Set(p.x, p.y + 1, Shade(Ramp::Grass, 1));
    if (rng.Chance(0.25)) c.Set(p.x + 2, p.y + 1, rng.Chance(0.5) ? Shade(Ramp::Gold, 7) : kGameWhite);
  });
}

void Trees(Canvas& c, std::uint32_t seed) {
  Scatter(9, seed, kLandInset, [&](Point p, Rng& rng) {
    double r = 4.0 + rng.Range(0, 1);
    // Painted from back to front: trunk, a dark disc 0.6 wider than the crown that stays visible
    // as its outline, crown, shade at the lower right, light at the upper left.
    c.FillRect(p.x - 1, p.y + 2, 2, 4, Shade(Ramp::Leather, 2));
    c.FillDisc(p.x, p.y, r + 0.6, Shade(Ramp::Forest, 0));
    c.FillDisc(p.x, p.y, r, Shade(Ramp::Forest, 3));
    c.FillDisc(p.x + 1, p.y + 1, r - 1.5, Shade(Ramp::Forest, 2));
    c.FillDisc(p.x - 1.2, p.y - 1.2, r - 2.2, Shade(Ramp::Forest, 5));
    c.Set(p.x - 2, p.y - 2, Shade(Ramp::Forest, 7));
  });
}

void Humps(Canvas& c, std::uint32_t seed) {
  Scatter(4, seed, kLandInset + 2, [&](Point p, Rng&) {
    for (int y = -6; y <= 0; ++y) {
      for (int x = -10; x <= 10; ++x) {
        // Upper half of an ellipse with half axes 10 and 6; n is 1 on its edge. At y = 0, x = -6
        // gives 0.36 and the lit step 6, while x = -9 gives 0.81, in the rim, and step 4.
        double n = (x * x) / 100.0 + (y * y) / 36.0;
        if (n > 1.0) continue;
        int step = x < -3 ? 6 : (x < 3 ? 5 : 3);
        if (n > 0.75) step = x < 0 ? 4 : 2;
        c.Set(p.x + x, p.y + y + 3, Shade(Ramp::Olive, step));
      }
    }
    for (int x = -10; x <= 10; ++x) c.Set(p.x + x, p.y + 4, Shade(Ramp::Olive, 1));
  });
}

// The array order is the drawing order, so the last and lowest peak stands in front. The dark
// triangle goes first; the two faces, drawn slightly smaller, leave it as an outline.
void Peaks(Canvas& c, std::uint32_t seed) {
  Rng rng(seed);
  const Point bases[] = {{20, 34}, {37, 36}, {27, 43}};
  const int heights[] = {24, 21, 13};
  for (int i = 0; i < 3; ++i) {
    const Point& b = bases[i];
    int h = heights[i] + rng.Range(0, 3), w = h * 3 / 5 + rng.Range(0, 2);
    Point top{b.x + rng.Range(-2, 2), b.y - h};
    c.FillPolygon({{b.x - w, b.y}, top, {b.x + w, b.y}}, Shade(Ramp::Rock, 0));
    c.FillPolygon({{b.x - w + 1, b.y - 1}, top, {top.x, b.y - 1}}, Shade(Ramp::Rock, 5));
    c.FillPolygon({{top.x + 1, top.y + 1}, {b.x + w - 1, b.y - 1}, {top.x + 1, b.y - 1}}, Shade(Ramp::Rock, 2));
    int cap = h / 3;
    // cap * w / h is the mountain's half width at the depth of the snow line, which puts the
    // corners on the slopes: h = 24 and w = 14 give cap = 8 and 112 / 24 = 4 pixels.
    c.FillPolygon({{top.x - cap * w / h, top.y + cap}, top, {top.x, top.y + cap + 1}}, Shade(Ramp::Snow, 7));
    c.FillPolygon({{top.x, top.y}, {top.x + cap * w / h, top.y + cap}, {top.x, top.y + cap + 1}}, Shade(Ramp::Snow, 4));
  }
}

void Dunes(Canvas& c, std::uint32_t seed) {
  Rng rng(seed);
  for (int ridge = 0; ridge < 4; ++ridge) {
    int y0 = 11 + ridge * 9 + rng.Range(-1, 1);
    double phase = rng.Unit() * 6;
    for (int x = 0; x < kCellWidth; ++x) {
      int y = y0 + static_cast<int>(std::lround(2.5 * std::sin(x / 6.0 + phase)));
      // Only the crest is tested; shadow pixels below it that pass the edge are wiped by
      // DrawTerrain's last pass.
      if (!InsideHex(x, y, kLandInset + 1)) continue;
      c.Set(x, y, Shade(Ramp::Sand, 7));
      c.Set(x, y + 1, Shade(Ramp::Sand, 2));
      c.Set(x, y + 2, Shade(Ramp::Sand, 3));
    }
  }
}

void TundraPatches(Canvas& c, std::uint32_t seed) {
  for (int y = 0; y < c.Height(); ++y) {
    for (int x = 0; x < c.Width(); ++x) {
      if (!InsideHex(x, y, kLandInset + 1)) continue;
      // The shifted seed gives a pattern separate from the ground noise, so the snow does not
      // follow the ground's light patches.
      double n = Fractal(x, y, 10, seed + 7);
      if (n > 0.62) c.Set(x, y, Shade(Ramp::Snow, n > 0.7 ? 7 : 5));
    }
  }
  Scatter(6, seed, kLandInset, [&](Point p, Rng&) {
    c.FillRect(p.x, p.y, 2, 2, Shade(Ramp::Rock, 3));
    c.Set(p.x, p.y, Shade(Ramp::Rock, 6));
  });
}

void Marsh(Canvas& c, std::uint32_t seed) {
  for (int y = 0; y < c.Height(); ++y) {
    for (int x = 0; x < c.Width(); ++x) {
      if (!InsideHex(x, y, kLandInset + 2)) continue;
      double n = Fractal(x, y, 12, seed + 3);
      if (n > 0.58) c.Set(x, y, Shade(Ramp::Shallows, n > 0.66 ? 1 : 2));
    }
  }
  Scatter(10, seed, kLandInset, [&](Point p, Rng& rng) {
    int h = rng.Range(3, 5);
    for (int i = 0; i < h; ++i) c.Set(p.x, p.y - i, Shade(Ramp::Olive, 6));
    c.Set(p.x + 1, p.y - 1, Shade(Ramp::Olive, 5));
    c.Set(p.x, p.y - h, Shade(Ramp::Leather, 3));
  });
}

}  // namespace

const TerrainInfo& TerrainOf(Terrain terrain) { return kTerrains[static_cast<int>(terrain)]; }

Canvas DrawTerrain(Terrain terrain) {
  Canvas c(kCellWidth, kCellHeight, kKey);
  const TerrainInfo& info = TerrainOf(terrain);
  std::uint32_t seed = HashName(info.picture);
  int inset = info.land ? kLandInset : 0;
  switch (terrain) {
    case Terrain::Ocean:
      NoiseFill(c, 0, Ramp::Ocean, 2, 4, 14, seed);
      Waves(c, Ramp::Ocean, seed);
      break;
    case Terrain::Shallows:
      NoiseFill(c, 0, Ramp::Shallows, 3, 5, 12, seed);
      Waves(c, Ramp::Shallows, seed);
      break;
    case Terrain::Grass:
      NoiseFill(c, inset, Ramp::Grass, 3, 5, 12, seed);
      GrassTufts(c, seed);
      break;
    case Terrain::Forest:
      NoiseFill(c, inset, Ramp::Forest, 1, 3, 10, seed);
      Trees(c, seed);
      break;
    case Terrain::Hills:
      NoiseFill(c, inset, Ramp::Olive, 3, 4, 12, seed);
      Humps(c, seed);
      break;
    case Terrain::Mountains:
      NoiseFill(c, inset, Ramp::Rock, 2, 4, 10, seed);
      Peaks(c, seed);
      break;
    case Terrain::Desert:
      NoiseFill(c, inset, Ramp::Sand, 4, 6, 14, seed);
      Dunes(c, seed);
      break;
    case Terrain::Tundra:
      NoiseFill(c, inset, Ramp::Lichen, 3, 5, 10, seed);
      TundraPatches(c, seed);
      break;
    case Terrain::Swamp:
      NoiseFill(c, inset, Ramp::Bog, 2, 4, 10, seed);
      Marsh(c, seed);
      break;
    case Terrain::Count:
      break;
  }
  if (info.land) {
    const Ramp bevel[] = {Ramp::Grass, Ramp::Forest, Ramp::Olive, Ramp::Rock, Ramp::Sand, Ramp::Lichen, Ramp::Bog};
    // The ramp is found by distance from Grass, so the land terrains must follow Grass in the enum
    // without a gap and in this order: Hills, two places on, takes Olive.
    Bevel(c, inset, bevel[static_cast<int>(terrain) - static_cast<int>(Terrain::Grass)]);
  }
  // Motifs may reach past the hexagon: everything outside it is the key again.
  for (int y = 0; y < c.Height(); ++y)
    for (int x = 0; x < c.Width(); ++x)
      if (!InsideHex(x, y, inset)) c.Set(x, y, kKey);
  return c;
}

// Draws a ring along the edge for the 64 combinations of neighbours and leaves the middle in the
// key. Piece 5 (binary 000101) has land on sides 1 and 3 and starts at x = 5 * 56 = 280.
Canvas DrawLandStrip() {
  Canvas strip(kShoreWidth * 64, kShoreHeight, kKey);
  for (int piece = 0; piece < 64; ++piece) {
    int left = piece * kShoreWidth;
    for (int y = 0; y < kShoreHeight; ++y) {
      for (int x = 0; x < kShoreWidth; ++x) {
        if (!InsideHex(x, y, 0)) continue;
        int side = 0;
        double d = NearestSide(x, y, &side);
        // The ring is 4.5 pixels deep, 1.5 more than the land inset, so it runs on under the land
        // tile's rim without a gap.
        if (d > kLandInset + 1.5) continue;
        bool land = piece & (1 << (side - 1));
        std::uint8_t colour;
        if (land) {
          colour = Shade(Ramp::Soil, (Hash(x, y, 77) & 3) == 0 ? 2 : 3);
        } else if (d < 1.2) {
          colour = Shade(Ramp::Shallows, 7);
        } else if (d < 2.2) {
          colour = Shade(Ramp::Beach, 3);
        } else {
          colour = Shade(Ramp::Beach, (Hash(x, y, 78) & 3) == 0 ? 6 : 5);
        }
        strip.Set(left + x, y, colour);
      }
    }
  }
  return strip;
}

Canvas DrawRoute(int entry, int exit) {
  Canvas c(kCellWidth, kCellHeight, kKey);
  Point centre = SideMidpoint(0);
  auto leg = [&](int side, double width, std::uint8_t colour) {
    if (side == 0) return;
    Point m = SideMidpoint(side);
    c.ThickLine(centre.x, centre.y, m.x, m.y, width, colour);
  };
  // Both wide dark legs come before either gold one; otherwise the second leg's dark edge would
  // cut across the first leg's gold at the centre.
  for (int side : {entry, exit}) leg(side, 5.2, Shade(Ramp::Leather, 1));
  if (entry == 0 || exit == 0) c.FillDisc(centre.x, centre.y, 5, Shade(Ramp::Leather, 1));
  for (int side : {entry, exit}) leg(side, 3.0, Shade(Ramp::Gold, 6));
  // Dashes along the trail.
  for (int side : {entry, exit}) {
    if (side == 0) continue;
    Point m = SideMidpoint(side);
    for (double t = 0.3; t < 1.0; t += 0.3) {
      c.Set(static_cast<int>(std::lround(centre.x + (m.x - centre.x) * t)),
            static_cast<int>(std::lround(centre.y + (m.y - centre.y) * t)), Shade(Ramp::Gold, 3));
    }
  }
  if (entry == 0) {
    c.FillDisc(centre.x, centre.y, 4, Shade(Ramp::Grass, 5));
    c.FillDisc(centre.x - 1, centre.y - 1, 1.5, Shade(Ramp::Grass, 7));
  }
  // When both ends are 0, this disc covers the green one of the same size.
  if (exit == 0) {
    c.FillDisc(centre.x, centre.y, 4, Shade(Ramp::Red, 4));
    c.FillDisc(centre.x - 1, centre.y - 1, 1.5, Shade(Ramp::Red, 7));
  }
  return c;
}

Canvas DrawCellObjects() {
  const Icon icons[] = {Icon::Wagon, Icon::Gem, Icon::Peace, Icon::Cross, Icon::Flame, Icon::Star};
  Canvas c(72, 12, kKey);
  for (int i = 0; i < 6; ++i) DrawIcon(c, icons[i], i * 12, 0, 12, Shade(Ramp::Stone, 0));
  // The battle marker shows crossed swords, not the cease-fire sign.
  Canvas swords(12, 12, kKey);
  swords.ThickLine(1.5, 1.5, 9.5, 9.5, 2, Shade(Ramp::Stone, 6));
  swords.ThickLine(9.5, 1.5, 1.5, 9.5, 2, Shade(Ramp::Stone, 7));
  swords.Line(1, 8, 4, 11, Shade(Ramp::Gold, 5));
  swords.Line(11, 8, 8, 11, Shade(Ramp::Gold, 5));
  swords.Outline(kKey, Shade(Ramp::Stone, 0));
  // The third square is emptied first, so that nothing of the Peace icon drawn by the loop shows
  // around the swords.
  c.FillRect(24, 0, 12, 12, kKey);
  c.Blit(swords, 24, 0, kKey);
  return c;
}

// Numbers out of range take the nearest end of the array: -1 gives Grass, 9 gives Red.
Ramp ProfessionRamp(int profession) {
  const Ramp ramps[] = {Ramp::Grass, Ramp::Clay, Ramp::Steel, Ramp::Purple, Ramp::Snow, Ramp::Red};
  return ramps[std::clamp(profession, 0, 5)];
}

Canvas DrawPopGauges() {
  const char letters[] = "FMPSHW";
  Canvas c(96, 16, kKey);
  for (int i = 0; i < 6; ++i) {
    int x = i * 16;
    Ramp ramp = ProfessionRamp(i);
    c.FillDisc(x + 7.5, 7.5, 7.4, Shade(Ramp::Stone, 0));
    // Badge 4 uses the Snow ramp, one step lighter, and takes a red letter because a white one
    // would hardly show.
    c.FillDisc(x + 7.5, 7.5, 6.4, Shade(ramp, i == 4 ? 5 : 4));
    c.FillDisc(x + 6.5, 6.5, 4.0, Shade(ramp, i == 4 ? 6 : 5));
    char one[1] = {letters[i]};
    DrawShadowText(c, x + 5, 4, std::string_view(one, 1), i == 4 ? Shade(Ramp::Red, 3) : kGameWhite,
                   Shade(Ramp::Stone, 0));
  }
  for (int corner : {0, 95}) c.Set(corner, 0, kKey), c.Set(corner, 15, kKey);
  return c;
}

}  // namespace art
