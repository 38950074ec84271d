#pragma once
// Pictures of the cell map: terrain tiles, shore pieces, route pieces, cell markers and the
// population gauges' profession badges.
#include <string>

#include "assets/art/Canvas.h"
#include "assets/art/Palette.h"

namespace art {

enum class Terrain { Ocean, Shallows, Grass, Forest, Hills, Mountains, Desert, Tundra, Swamp, Count };

struct TerrainInfo {
  Terrain terrain;
  const char* name;     // terrain name in the rules table
  const char* picture;  // picture name, without extension
  bool land;
  Rgb colour;  // colour for the locator map
};
const TerrainInfo& TerrainOf(Terrain terrain);

// Land tiles stay 3 pixels inside the hexagon so that the shore piece under them shows.
constexpr int kLandInset = 3;
// The 64 shore pieces side by side (56 x 48 each): bit i of the piece number is set when the
// neighbour on side i + 1 is land.
constexpr int kShoreWidth = 56;
constexpr int kShoreHeight = 48;

Canvas DrawTerrain(Terrain terrain);
Canvas DrawLandStrip();
// Route piece entering by side `entry` (0 at the first cell), leaving by `exit` (0 at the last).
Canvas DrawRoute(int entry, int exit);
Canvas DrawCellObjects();
Canvas DrawPopGauges();
// The colour of each profession (farmer, miner, producer, scientist, healer, soldier).
Ramp ProfessionRamp(int profession);

}  // namespace art
