// Draws one overview picture of every generated picture, labelled, with a sample of the map put
// together the way the cell map view draws it, for review by eye. Writes a PNG and a BMP.
//
//   dmcontactsheet <output base path>     (writes <base>.png and <base>.bmp)
#include <algorithm>
#include <array>
#include <cstdio>
#include <fstream>
#include <string>
#include <vector>

#include "assets/art/Catalogue.h"
#include "assets/art/Encode.h"
#include "assets/art/Hex.h"
#include "assets/art/MapArt.h"
#include "assets/art/Noise.h"
#include "assets/art/Palette.h"
#include "assets/art/PixelFont.h"
#include "assets/art/SkinArt.h"

namespace {

using art::Canvas;

// Canvases here hold one palette index per pixel; colours come in only when main hands the
// finished sheet and the palette to the two encoders. The sheet's width is fixed, while its height
// follows from the rows that Sheet has laid out by the time it is rendered.
constexpr int kSheetWidth = 1280;
constexpr int kMargin = 8;
constexpr std::uint8_t kBack = art::Shade(art::Ramp::Stone, 1);
constexpr std::uint8_t kChecker = art::Shade(art::Ramp::Stone, 2);

// ---- PNG (palette colour, stored deflate blocks) ----

std::uint32_t Crc(const art::Bytes& data, size_t from) {
  // Built on the first call and kept. Entry n is what the byte n leaves in the register after
  // eight one-bit steps, so the loop over the data takes a whole byte per step.
  static std::array<std::uint32_t, 256> table = [] {
    std::array<std::uint32_t, 256> t{};
    for (std::uint32_t n = 0; n < 256; ++n) {
      std::uint32_t c = n;
      for (int k = 0; k < 8; ++k) c = c & 1 ? 0xEDB88320u ^ (c >> 1) : c >> 1;
      t[n] = c;
    }
    return t;
  }();
  std::uint32_t c = 0xFFFFFFFFu;
  for (size_t i = from; i < data.size(); ++i) c = table[(c ^ data[i]) & 0xFF] ^ (c >> 8);
  return c ^ 0xFFFFFFFFu;
}

void PutBe32(art::Bytes& out, std::uint32_t v) {
  for (int s = 24; s >= 0; s -= 8) out.push_back(static_cast<std::uint8_t>(v >> s));
}

void Chunk(art::Bytes& out, const char* type, const art::Bytes& body) {
  PutBe32(out, static_cast<std::uint32_t>(body.size()));
  // Taken after the length and before the tag, because the checksum covers tag and body but not
  // the length. IHDR has a 13-byte body, so its length field says 13 and its checksum runs over 17
  // bytes; IEND's runs over the tag alone.
  size_t start = out.size();
  art::PutTag(out, type);
  for (std::uint8_t b : body) out.push_back(b);
  PutBe32(out, Crc(out, start));
}

art::Bytes EncodePng(const Canvas& c, const art::PaletteTable& palette) {
  art::Bytes raw;
  for (int y = 0; y < c.Height(); ++y) {
    // PNG wants a filter number ahead of every row; 0 means the bytes follow unfiltered. A row of
    // the sheet thus takes 1281 bytes.
    raw.push_back(0);
    for (int x = 0; x < c.Width(); ++x) raw.push_back(c.At(x, y));
  }
  art::Bytes z = {0x78, 0x01};
  // A stored block gives its length in 16 bits, so the data is cut at 65535 bytes and only the
  // last block carries the final flag. 150000 bytes make blocks of 65535, 65535 and 18930.
  for (size_t pos = 0; pos < raw.size();) {
    size_t n = std::min<size_t>(65535, raw.size() - pos);
    z.push_back(pos + n == raw.size() ? 1 : 0);
    art::PutLe16(z, static_cast<std::uint32_t>(n));
    // The length again with its bits inverted, which a decoder compares with the first: 18930 is
    // followed by 46605.
    art::PutLe16(z, static_cast<std::uint32_t>(~n & 0xFFFF));
    for (size_t i = 0; i < n; ++i) z.push_back(raw[pos + i]);
    pos += n;
  }
  // The zlib checksum is taken over the unpacked rows, not over the blocks in z. Reducing both
  // sums at each byte keeps them below 65536, so they fit the two halves of one 32-bit value.
  std::uint32_t a = 1, b = 0;
  for (std::uint8_t v : raw) a = (a + v) % 65521, b = (b + a) % 65521;
  PutBe32(z, (b << 16) | a);
  art::Bytes out = {0x89, 'P', 'N', 'G', '\r', '\n', 0x1A, '\n'};
  art::Bytes header;
  PutBe32(header, static_cast<std::uint32_t>(c.Width()));
  PutBe32(header, static_cast<std::uint32_t>(c.Height()));
  // Eight bits per pixel, colour type 3 (indices into PLTE), then the standard compression and
  // filter methods and no interlacing. PLTE has to come before IDAT for this type.
  for (std::uint8_t v : {8, 3, 0, 0, 0}) header.push_back(v);
  Chunk(out, "IHDR", header);
  art::Bytes plte;
  for (const art::Rgb& rgb : palette) plte.push_back(rgb.r), plte.push_back(rgb.g), plte.push_back(rgb.b);
  Chunk(out, "PLTE", plte);
  Chunk(out, "IDAT", z);
  Chunk(out, "IEND", {});
  return out;
}

// ---- layout ----

struct Tile {
  Canvas picture;
  std::string label;
  bool transparent;
};

// Integer division makes each source pixel a square block: at scale 2, columns 6 and 7 both read
// source column 3.
Canvas Scaled(const Canvas& c, int scale) {
  Canvas out(c.Width() * scale, c.Height() * scale, 0);
  for (int y = 0; y < out.Height(); ++y)
    for (int x = 0; x < out.Width(); ++x) out.Set(x, y, c.At(x / scale, y / scale));
  return out;
}

// Places tiles in rows; each is shown on a checker where it is transparent.
class Sheet {
 public:
  // Starts below whatever row is open and leaves m_y under the text, with the row still empty, so
  // the next Add begins at the left margin. The item's picture stays empty; Render looks only at
  // its label.
  void Heading(const std::string& text) {
    NewRow();
    m_y += 6;
    m_items.push_back({m_x, m_y, Canvas(), text, false, true});
    m_y += art::kGlyphHeight + 6;
  }

  void Add(const Tile& tile) {
    // Pictures up to 64 x 64 are doubled so that their pixels can be made out; one larger side is
    // enough to keep a picture at its own size.
    int scale = tile.picture.Width() <= 64 && tile.picture.Height() <= 64 ? 2 : 1;
    Canvas shown = Scaled(tile.picture, scale);
    // The wider of picture and label sets the column, so a long label under a narrow picture does
    // not run into the next tile.
    int width = std::max(shown.Width(), art::TextWidth(tile.label));
    if (m_x + width > kSheetWidth - kMargin) NewRow();
    m_items.push_back({m_x, m_y, shown, tile.label, tile.transparent, false});
    m_x += width + 10;
    // The tallest tile decides where the next row starts; the label's line under the picture
    // counts as part of the tile.
    m_rowHeight = std::max(m_rowHeight, shown.Height() + art::kGlyphHeight + 4);
  }

  Canvas Render() {
    // Closes the last row so that m_y includes its height; the canvas is sized from m_y on the
    // next line. Call this after the last Add.
    NewRow();
    Canvas sheet(kSheetWidth, m_y + kMargin, kBack);
    for (const Item& item : m_items) {
      if (item.heading) {
        art::DrawShadowText(sheet, item.x, item.y, item.label, art::kYellow, art::kBlack);
        continue;
      }
      for (int y = 0; y < item.picture.Height(); ++y) {
        for (int x = 0; x < item.picture.Width(); ++x) {
          std::uint8_t c = item.picture.At(x, y);
          // Squares of 4 x 4 shown pixels, counted from the picture's own corner: pixel (5, 2)
          // gives 1 + 0, odd, so kChecker. In a tile not marked transparent the key index is drawn
          // as an ordinary colour.
          if (item.transparent && c == art::kKey) c = ((x / 4 + y / 4) % 2) ? kChecker : kBack;
          sheet.Set(item.x + x, item.y + y, c);
        }
      }
      art::DrawText(sheet, item.x, item.y + item.picture.Height() + 2, item.label, art::kWhite);
    }
    return sheet;
  }

 private:
  struct Item {
    int x, y;
    Canvas picture;
    std::string label;
    bool transparent, heading;
  };
  void NewRow() {
    // Add moves m_x by at least 10, so m_x at the margin means an empty row. Calls in succession
    // therefore add no further gaps.
    if (m_x > kMargin) m_y += m_rowHeight + 6;
    m_x = kMargin;
    m_rowHeight = 0;
  }

  std::vector<Item> m_items;
  int m_x = kMargin, m_y = kMargin, m_rowHeight = 0;
};

// ---- a sample of the map, drawn in the cell map view's order ----

constexpr int kCols = 15, kRows = 7;

// Sides run clockwise from 1, north, to 6, north-west; 0 is the cell itself. Odd columns sit half
// a cell lower, so the diagonal rows depend on the column: side 2 of (2, 3) is (3, 2), but side 2
// of (3, 3) is (4, 3). The results are written even when they lie off the map and false is
// returned.
bool Neighbour(int col, int row, int side, int* nc, int* nr) {
  bool odd = col % 2;
  const int dc[7] = {0, 0, 1, 1, 0, -1, -1};
  const int drEven[7] = {0, -1, -1, 0, 1, 0, -1}, drOdd[7] = {0, -1, 0, 1, 1, 1, 0};
  *nc = col + dc[side];
  *nr = row + (odd ? drOdd[side] : drEven[side]);
  return *nc >= 0 && *nr >= 0 && *nc < kCols && *nr < kRows;
}

// Tries the six sides in turn and gives 0 when the cells do not touch or are the same.
int Direction(int c0, int r0, int c1, int r1) {
  for (int side = 1; side <= 6; ++side) {
    int nc, nr;
    if (Neighbour(c0, r0, side, &nc, &nr) && nc == c1 && nr == r1) return side;
  }
  return 0;
}

Canvas MapSample() {
  std::vector<Canvas> tiles;
  // Drawn in the order of the enumeration, so a terrain number is also the index of its tile.
  for (int t = 0; t < static_cast<int>(art::Terrain::Count); ++t)
    tiles.push_back(art::DrawTerrain(static_cast<art::Terrain>(t)));
  Canvas strip = art::DrawLandStrip(), objects = art::DrawCellObjects(), gauges = art::DrawPopGauges();
  int terrain[kCols][kRows];
  for (int c = 0; c < kCols; ++c) {
    for (int r = 0; r < kRows; ++r) {
      // Odd columns are sampled half a step further down, in keeping with their lower place on the
      // map. The fixed seeds give the same map on every run.
      double land = art::Fractal(c * 1.0, r * 1.2 + (c % 2) * 0.5, 3.0, 7);
      // Land kinds in patches of about two by two cells.
      int kind = static_cast<int>(
          art::Hash(static_cast<std::uint32_t>(c / 2), static_cast<std::uint32_t>((r + c % 2) / 2), 9) % 7);
      // Low values become terrain 0, a narrow band above them terrain 1, and the rest 2 to 8 by
      // patch, so Terrain needs at least nine kinds.
      int t = land < 0.38 ? 0 : (land < 0.45 ? 1 : 2 + kind);
      terrain[c][r] = t;
    }
  }
  auto isLand = [&](int c, int r) { return art::TerrainOf(static_cast<art::Terrain>(terrain[c][r])).land; };
  // Columns are 43 apart while a cell is 57 wide, so neighbours overlap by 14 pixels. The last
  // column's overhang, the 24-pixel drop of odd columns and a one-pixel border give 661 x 369.
  Canvas map(kCols * 43 + 14 + 2, kRows * 49 + 24 + 2, art::kBlack);
  for (int r = 0; r < kRows; ++r) {
    for (int c = 0; c < kCols; ++c) {
      int x = 1 + 43 * c, y = 1 + 49 * r + (c % 2 ? 24 : 0);
      if (isLand(c, r)) {
        // One bit per side with land beyond it, cells off the map counting as none; the value
        // picks one of 64 shore pieces. Land to the north and south sets bits 0 and 3, which is
        // piece 9. The shore goes down first and shows through the key-coloured parts of the
        // terrain tile.
        int mask = 0;
        for (int side = 1; side <= 6; ++side) {
          int nc, nr;
          if (Neighbour(c, r, side, &nc, &nr) && isLand(nc, nr)) mask |= 1 << (side - 1);
        }
        map.Blit(strip, mask * art::kShoreWidth, 0, art::kShoreWidth, art::kShoreHeight, x, y, art::kKey);
      }
      map.Blit(tiles[static_cast<size_t>(terrain[c][r])], x, y, art::kKey);
    }
  }
  // A caravan route over land, ending where it began its last leg.
  std::vector<std::pair<int, int>> route;
  // Goes one column east at a time and, in columns divisible by three, one cell south as well:
  // (2,3), (3,3), (3,4), (4,4) and so on to (8,5), nine cells. Each must touch the one before, or
  // Direction finds no side for it.
  for (int c = 2, r = 3; c < kCols - 2 && route.size() < 9; ++c) {
    route.push_back({c, r});
    if (c % 3 == 0) route.push_back({c, ++r});
  }
  for (size_t i = 0; i < route.size(); ++i) {
    auto [c, r] = route[i];
    // Both sides are seen from this cell: at (3,3) the route enters by side 6, from (2,3), and
    // leaves by side 4, to (3,4). The two ends have 0 for the side they lack.
    int entry = i == 0 ? 0 : Direction(c, r, route[i - 1].first, route[i - 1].second);
    int exit = i + 1 == route.size() ? 0 : Direction(c, r, route[i + 1].first, route[i + 1].second);
    int x = 1 + 43 * c, y = 1 + 49 * r + (c % 2 ? 24 : 0);
    map.Blit(art::DrawRoute(entry, exit), x, y, art::kKey);
  }
  auto [wc, wr] = route[3];
  map.Blit(objects, 0, 0, 12, 12, 1 + 43 * wc + 22, 1 + 49 * wr + (wc % 2 ? 24 : 0) + 18, art::kKey);
  // Own cells with markers and gauges, outlined in blue.
  const int own[][2] = {{8, 1}, {9, 1}, {9, 2}, {10, 1}};
  for (int i = 0; i < 4; ++i) {
    int c = own[i][0], r = own[i][1];
    int x = 1 + 43 * c, y = 1 + 49 * r + (c % 2 ? 24 : 0);
    // Positions as the view computes them from the pictures' sizes.
    const int markerY = y + (49 - 12) / 2, gaugeX = (57 - 16) / 2 - 1, gaugeY = 49 - 16 - 11, bar = 16 + gaugeY;
    map.Blit(objects, 12, 0, 12, 12, x, markerY, art::kKey);
    map.Blit(objects, 12 * (2 + i % 4), 0, 12, 12, x + 57 - 12 - 3, markerY, art::kKey);
    // The gauge covers rows 22 to 37 of the cell, and this black box starts right under it at row
    // 38. The coloured part inside is 6, 11, 16 and 21 pixels wide in the four cells.
    map.FillRect(x + 14, y + bar, 28, 9, art::kBlack);
    map.FillRect(x + 16, y + bar + 2, 6 + i * 5, 4, i % 2 ? art::kOrange : art::Shade(art::Ramp::Grass, 4));
    map.Blit(gauges, 16 * i, 0, 16, 16, x + gaugeX, y + gaugeY, art::kKey);
    std::vector<art::Point> hex = art::HexCorners(1);
    // The modulo joins the last corner back to the first and so closes the outline.
    for (size_t k = 0; k < hex.size(); ++k) {
      const art::Point& a = hex[k];
      const art::Point& b = hex[(k + 1) % hex.size()];
      map.Line(x + a.x, y + a.y, x + b.x, y + b.y, 252);
    }
  }
  return map;
}

// Framed panels put together the way the screen draws them: background tiled, borders stepped
// along each edge by their own length, corners last.
Canvas FrameSamples() {
  Canvas out(3 * 170, 80, kBack);
  Canvas tile = art::Pictures()[1].draw();  // TileClay
  for (int t = 0; t < 3; ++t) {
    std::array<Canvas, 8> set = art::DrawFrameSet(static_cast<art::FrameTheme>(t));
    int x0 = t * 170, w = 160, h = 70;
    for (int y = 0; y < h; y += tile.Height())
      for (int x = 0; x < w; x += tile.Width())
        out.Blit(tile, 0, 0, std::min(tile.Width(), w - x), std::min(tile.Height(), h - y), x0 + x, y);
    // Left, right, top and bottom edges are pieces 0, 2, 1 and 3. The last piece on an edge is cut
    // to fit: with a length of 16, the fifth one down a 70-pixel side shows 6 pixels.
    for (int y = 0; y < h; y += set[0].Height()) out.Blit(set[0], 0, 0, 5, std::min(16, h - y), x0, y);
    for (int y = 0; y < h; y += set[2].Height()) out.Blit(set[2], 0, 0, 5, std::min(16, h - y), x0 + w - 5, y);
    for (int x = 0; x < w; x += set[1].Width()) out.Blit(set[1], 0, 0, std::min(16, w - x), 5, x0 + x, 0);
    for (int x = 0; x < w; x += set[3].Width()) out.Blit(set[3], 0, 0, std::min(16, w - x), 5, x0 + x, h - 5);
    // Clockwise from the top left, over the ends of the edges.
    out.Blit(set[4], x0, 0);
    out.Blit(set[5], x0 + w - 5, 0);
    out.Blit(set[6], x0 + w - 5, h - 5);
    out.Blit(set[7], x0, h - 5);
  }
  return out;
}

// The global and cell command panes as the option list lays them out over the clay tile: cells
// one pixel apart, row 0 of each strip, the first cell of each highlighted and the second pressed.
Canvas PaneSamples() {
  Canvas tile = art::DrawClayTile();
  Canvas out(2 * 175, 2 * 41 + 1, 0);
  for (int y = 0; y < out.Height(); y += tile.Height())
    for (int x = 0; x < out.Width(); x += tile.Width()) out.Blit(tile, x, y);
  const char* strips[] = {"CmdsGlobal", "CmdsCell"};
  for (int p = 0; p < 2; ++p) {
    Canvas strip;
    for (const art::PictureSpec& spec : art::Pictures())
      if (spec.name == strips[p]) strip = spec.draw();
    for (int i = 0; i < 8; ++i) {
      int row = i == 0 ? 1 : (i == 1 ? 2 : 0);
      // Eight cells of the strip fold into two rows of four, 41 pixels apart: cell 5 lands in
      // column 1 of the second row. The panes start 175 apart, which leaves clay showing between
      // them.
      out.Blit(strip, i * 40, row * 40, 40, 40, p * 175 + 1 + (i % 4) * 41, 1 + (i / 4) * 41, art::kKey);
    }
  }
  return out;
}

Canvas PaletteSwatch() {
  Canvas c(16 * 12, 16 * 12, 0);
  // Index 37 is in column 5 of row 2. Squares of 11 in steps of 12 leave a line of index 0 between
  // them.
  for (int i = 0; i < 256; ++i) c.FillRect((i % 16) * 12, (i / 16) * 12, 11, 11, static_cast<std::uint8_t>(i));
  return c;
}

}  // namespace

int main(int argc, char** argv) {
  if (argc < 2) {
    std::fprintf(stderr, "usage: dmcontactsheet <output base path>\n");
    return 2;
  }
  Sheet sheet;
  sheet.Heading("Map sample (shores, routes, markers, gauges, own-cell outlines)");
  sheet.Add({MapSample(), "", false});
  sheet.Heading("Framed panels: Pane, Cell, Msg");
  sheet.Add({FrameSamples(), "", false});
  sheet.Heading("Command panes on their background");
  sheet.Add({PaneSamples(), "", false});
  std::string group;
  for (const art::PictureSpec& p : art::Pictures()) {
    // A heading appears whenever the group changes from one picture to the next, so a group's
    // pictures must stand together in the catalogue to share one.
    if (p.group != group) {
      group = p.group;
      sheet.Heading(group);
    }
    Canvas picture = p.draw();
    if (p.name == "landstrip") {
      // 64 shore pieces shown as 8 rows of 8.
      Canvas wrapped(art::kShoreWidth * 8 + 7, art::kShoreHeight * 8 + 7, art::kKey);
      for (int i = 0; i < 64; ++i)
        wrapped.Blit(picture, i * art::kShoreWidth, 0, art::kShoreWidth, art::kShoreHeight,
                     (i % 8) * (art::kShoreWidth + 1), (i / 8) * (art::kShoreHeight + 1));
      picture = wrapped;
    }
    // The size is read from a fresh drawing, not from the picture shown, so the land strip is
    // labelled with its real size although it appears folded.
    sheet.Add({picture, p.name + " " + std::to_string(p.draw().Width()) + "x" + std::to_string(p.draw().Height()),
               p.transparent});
  }
  sheet.Heading("resources");
  for (const art::ResourcePicture& r : art::ResourcePictures())
    sheet.Add({r.draw(), r.label, r.type == std::string("ICON")});
  sheet.Add({PaletteSwatch(), "palette", false});
  Canvas result = sheet.Render();
  const std::string base = argv[1];
  art::Bytes png = EncodePng(result, art::GamePalette()), bmp = art::EncodeBmp(result, art::GamePalette());
  std::ofstream(base + ".png", std::ios::binary)
      .write(reinterpret_cast<const char*>(png.data()), static_cast<std::streamsize>(png.size()));
  std::ofstream(base + ".bmp", std::ios::binary)
      .write(reinterpret_cast<const char*>(bmp.data()), static_cast<std::streamsize>(bmp.size()));
  return 0;
}
