// Rules the art keeps so that the map joins up and the resources serve the screen.
#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <vector>

#include "assets/art/Catalogue.h"
#include "assets/art/Hex.h"
#include "assets/art/MapArt.h"
#include "assets/art/Palette.h"
#include "assets/generator/Resources.h"
#include "platform/gfx/Bitmap.h"
#include "platform/gfx/Palette.h"
#include "platform/ui/CBitmap.h"
#include "platform/ui/Cursors.h"
#include "platform/ui/Resources.h"

namespace {

using art::Canvas;

// Checks the drawn art by sampling single pixels, and the embedded resources by reading their
// bytes or loading them through the window layer. InRamp names the material at a pixel by its
// palette index, counting on a ramp's shades 0 to 7 lying in one unbroken run of indexes. Inside
// picks the pixel to sample near a side of the cell, and the map tests compare what is there with
// what the piece number, terrain or route name promises.
bool InRamp(std::uint8_t index, art::Ramp ramp) { return index >= art::Shade(ramp, 0) && index <= art::Shade(ramp, 7); }

// A point `depth` pixels inside the hexagon from the middle of side 1..6.
art::Point Inside(int side, double depth) {
  // SideMidpoint(0) is the centre of the cell. The offset towards it is scaled to unit length,
  // multiplied by the depth and rounded to the nearest pixel.
  art::Point m = art::SideMidpoint(side), c = art::SideMidpoint(0);
  double dx = c.x - m.x, dy = c.y - m.y, length = std::hypot(dx, dy);
  return {static_cast<int>(std::lround(m.x + dx / length * depth)),
          static_cast<int>(std::lround(m.y + dy / length * depth))};
}

TEST(Palette, HoldsTheSystemAndTheScreensFixedColours) {
  const art::PaletteTable& p = art::GamePalette();
  // The first ten colours belong at entries 0 to 9 and the last ten at 246 to 255; for i = 3 the
  // second loop compares entry 249 with system[13], pure red.
  const art::Rgb system[20] = {{0, 0, 0},       {128, 0, 0},     {0, 128, 0},     {128, 128, 0},   {0, 0, 128},
                               {128, 0, 128},   {0, 128, 128},   {192, 192, 192}, {192, 220, 192}, {166, 202, 240},
                               {255, 251, 240}, {160, 160, 164}, {128, 128, 128}, {255, 0, 0},     {0, 255, 0},
                               {255, 255, 0},   {0, 0, 255},     {255, 0, 255},   {0, 255, 255},   {255, 255, 255}};
  for (int i = 0; i < 10; ++i) EXPECT_EQ(p[static_cast<size_t>(i)], system[i]) << i;
  for (int i = 0; i < 10; ++i) EXPECT_EQ(p[static_cast<size_t>(246 + i)], system[10 + i]) << 246 + i;

  const art::Rgb fixed[] = {{255, 128, 0}, {0, 0, 240},     {186, 173, 250}, {37, 34, 50},
                            {74, 68, 100}, {111, 102, 150}, {148, 136, 200}};
  for (const art::Rgb& colour : fixed) {
    bool found = false;
    // Only entries 10 to 245 are searched, so a match among the system colours at either end does
    // not count.
    for (int i = 10; i <= 245; ++i) found |= p[static_cast<size_t>(i)] == colour;
    EXPECT_TRUE(found) << int{colour.r} << "," << int{colour.g} << "," << int{colour.b};
  }
  for (int i = 0; i < 256; ++i) {
    if (i != art::kKey) {
      // A second entry with the key's colour would make the two impossible to tell apart once a
      // pixel is known by colour instead of index.
      EXPECT_NE(p[static_cast<size_t>(i)], p[art::kKey]) << "the key's colour is also entry " << i;
    }
  }
}

TEST(Resources, PaletteIsARiffPalFileOfTheGamePalette) {
  const dmres::Resource* r = dmres::FindResource("PALETTE", 1);
  ASSERT_NE(r, nullptr);
  // 24 bytes of headers and 256 entries of 4 bytes make 1048. The RIFF size leaves out its own
  // first 8 bytes, giving 1040, and the data chunk holds 4 + 1024 = 1028.
  ASSERT_EQ(r->size, 1048u);
  const unsigned char* d = r->data;
  auto le = [&](size_t at, int bytes) {
    return bytes == 2 ? d[at] | d[at + 1] << 8 : d[at] | d[at + 1] << 8 | d[at + 2] << 16 | d[at + 3] << 24;
  };
  EXPECT_EQ(std::memcmp(d, "RIFF", 4), 0);
  EXPECT_EQ(le(4, 4), 1040);
  EXPECT_EQ(std::memcmp(d + 8, "PAL data", 8), 0);
  EXPECT_EQ(le(16, 4), 1028);
  EXPECT_EQ(le(20, 2), 0x0300);
  EXPECT_EQ(le(22, 2), 256);
  for (size_t i = 0; i < 256; ++i) {
    const art::Rgb& c = art::GamePalette()[i];
    // Entries here run red, green, blue, flags, unlike a bitmap's colour table, which starts with
    // blue.
    ASSERT_EQ((art::Rgb{d[24 + i * 4], d[25 + i * 4], d[26 + i * 4]}), c) << i;
    ASSERT_EQ(d[27 + i * 4], 0);
  }
}

TEST(Resources, GoodsBitmapsKeepBlackForTheMaskOnly) {
  const art::PaletteTable& p = art::GamePalette();
  for (int id : {154, 155, 156, 157, 158, 159, 160, 164}) {
    SCOPED_TRACE(id);
    const dmres::Resource* r = dmres::FindResource("BITMAP", id);
    ASSERT_NE(r, nullptr);
    // A bitmap resource is a bitmap file without its 14-byte file header.
    std::vector<std::uint8_t> file = {'B', 'M', 0, 0, 0, 0, 0, 0, 0, 0, 0x36, 0x04, 0, 0};
    // The header's pixel offset, 0x0436, is 1078: 14 bytes of file header, 40 of info header and
    // 1024 of colour table.
    file.insert(file.end(), r->data, r->data + r->size);
    std::unique_ptr<gfx::Bitmap> bmp = gfx::DecodeBmp(file.data(), file.size());
    ASSERT_NE(bmp, nullptr);
    ASSERT_EQ(bmp->width, 16);
    ASSERT_EQ(bmp->height, 16);
    EXPECT_EQ(p[bmp->Row(0)[0]], (art::Rgb{0, 0, 0}));
    int drawn = 0;
    for (int y = 0; y < 16; ++y) {
      for (int x = 0; x < 16; ++x) {
        std::uint8_t index = bmp->Row(y)[x];
        // Index 0 is the black ground that the mask removes. Black under another index would get
        // past this line and fail below.
        if (index == 0) continue;
        ++drawn;
        EXPECT_NE(p[index], (art::Rgb{0, 0, 0})) << "black inside the icon would be masked away";
      }
    }
    EXPECT_GT(drawn, 40);
  }
  EXPECT_EQ(dmres::FindResource("BITMAP", 161), nullptr);
  const dmres::Resource* cursor = dmres::FindResource("CURSOR", 147);
  ASSERT_NE(cursor, nullptr);
  EXPECT_STREQ(cursor->stock, "hand");
}

TEST(Resources, TheWindowLayerFindsThemInItsOwnForms) {
  dmres::RegisterWithWindowLayer();
  dmres::RegisterWithWindowLayer();  // once is enough; again changes nothing
  for (int id : {128, 129}) {
    SCOPED_TRACE(id);
    HICON icon = LoadIcon(AfxGetResourceHandle(), MAKEINTRESOURCE(id));
    ASSERT_NE(icon, nullptr);
    ASSERT_EQ(icon->width, 32);
    ASSERT_EQ(icon->height, 32);
    // The top byte of a pixel is its alpha: 0 at the top-left corner, 0xFF at element 16 * 32 +
    // 16, which is the pixel at 16,16 in the middle.
    EXPECT_EQ(icon->argb[0] >> 24, 0u);  // the ground around the picture is not drawn
    EXPECT_EQ(icon->argb[16 * 32 + 16] >> 24, 0xFFu);
  }
  HBITMAP goods = LoadBitmap(AfxGetResourceHandle(), MAKEINTRESOURCE(154));
  EXPECT_NE(goods, nullptr);
  DeleteObject(goods);
  EXPECT_NE(FindResource(AfxGetResourceHandle(), MAKEINTRESOURCE(1), "PALETTE"), nullptr);
}

TEST(MapArt, ShorePiecesShowLandTowardsLandAndBeachTowardsWater) {
  Canvas strip = art::DrawLandStrip();
  // One piece for each combination of land and water on six sides, 2 to the power 6 = 64, laid
  // side by side in order of piece number.
  ASSERT_EQ(strip.Width(), 64 * art::kShoreWidth);
  for (int piece = 0; piece < 64; ++piece) {
    int left = piece * art::kShoreWidth;
    EXPECT_EQ(strip.At(left + 28, 24), art::kKey) << "the terrain shows through the middle";
    for (int side = 1; side <= 6; ++side) {
      art::Point p = Inside(side, 2.5);
      std::uint8_t c = strip.At(left + p.x, p.y);
      // Bit side - 1 of the piece number stands for land beyond that side. Piece 21 is binary
      // 010101, so sides 1, 3 and 5 must show soil and 2, 4 and 6 beach or shallows.
      bool land = piece & (1 << (side - 1));
      EXPECT_EQ(InRamp(c, art::Ramp::Soil), land) << "piece " << piece << " side " << side;
      if (!land) {
        EXPECT_TRUE(InRamp(c, art::Ramp::Beach) || InRamp(c, art::Ramp::Shallows))
            << "piece " << piece << " side " << side;
      }
    }
  }
}

TEST(MapArt, LandTileOverItsShorePieceCoversTheWholeCell) {
  Canvas strip = art::DrawLandStrip();
  for (int t = 0; t < static_cast<int>(art::Terrain::Count); ++t) {
    const art::TerrainInfo& info = art::TerrainOf(static_cast<art::Terrain>(t));
    Canvas tile = art::DrawTerrain(info.terrain);
    SCOPED_TRACE(info.name);
    for (int side = 1; side <= 6; ++side) {
      art::Point rim = Inside(side, 1);
      // A land tile leaves its rim at the key so that the shore piece underneath shows; a water
      // tile has no shore piece and must paint the rim itself.
      EXPECT_EQ(tile.At(rim.x, rim.y) == art::kKey, info.land) << "side " << side;
    }
    if (!info.land) continue;
    // No land around, land on every other side, and land on all six sides.
    for (int piece : {0, 21, 63}) {
      Canvas cell(art::kShoreWidth, art::kShoreHeight, art::kKey);
      // The shore piece goes down first and the tile over it, both skipping key pixels: the tile
      // fills the open middle and the shore shows at the rim. Any key pixel left inside the
      // outline is a gap in the map.
      cell.Blit(strip, piece * art::kShoreWidth, 0, art::kShoreWidth, art::kShoreHeight, 0, 0, art::kKey);
      cell.Blit(tile, 0, 0, art::kKey);
      for (int y = 0; y < art::kShoreHeight; ++y) {
        for (int x = 0; x < art::kShoreWidth; ++x) {
          int side = 0;
          if (art::NearestSide(x, y, &side) < 0.5) continue;  // on or outside the outline
          ASSERT_NE(cell.At(x, y), art::kKey) << "gap at " << x << "," << y << " over piece " << piece;
        }
      }
    }
  }
}

TEST(MapArt, RoutePiecesLeaveByTheirTwoSides) {
  std::vector<std::string> names;
  for (const art::PictureSpec& p : art::Pictures())
    if (p.name.rfind("path", 0) == 0) names.push_back(p.name);
  // Six routes from the centre to a side, six from a side to the centre, and three exits for each
  // of the six entry sides: 6 + 6 + 18 = 30.
  ASSERT_EQ(names.size(), 30u);
  for (const std::string& name : names) {
    // The two digits after "path" are the entry and exit sides, with 0 for the centre.
    int entry = name[4] - '0', exit = name[5] - '0';
    SCOPED_TRACE(name);
    // Adding 6 keeps the remainder from going negative. Sides 1 and 2 give 5, and 1 and 6 give 1,
    // so both kinds of neighbour are caught; path13 gives 4 and is allowed.
    int turn = (entry - exit + 6) % 6;
    EXPECT_FALSE(entry != 0 && exit != 0 && (turn == 1 || turn == 5)) << "a sharp turn has no piece";
    Canvas piece = art::DrawRoute(entry, exit);
    for (int side = 1; side <= 6; ++side) {
      art::Point p = Inside(side, 1);
      // The rim must be drawn at the named sides and nowhere else sampled. A 0 matches no side, so
      // such a piece touches one side only.
      EXPECT_EQ(piece.At(p.x, p.y) != art::kKey, side == entry || side == exit) << "side " << side;
    }
    art::Point centre = art::SideMidpoint(0);
    EXPECT_NE(piece.At(centre.x, centre.y), art::kKey);
  }
}

}  // namespace
