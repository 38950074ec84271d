/*
 * Keeps a memory picture of the terrain round the view, together with a record of what was drawn
 * for each cell of that region. Update has Fit make or move the region, compares the cells in
 * sight with their records and hands the boxes of those that differ to Compose, which puts the
 * tiles made by TileOf. CopyTo and OpenEdges then read the picture and the records for the same
 * scene, so they belong after a successful Update. SetArt comes before these, as the tile size it
 * finds sets the size of the picture and of each cell's box.
 */
#include "map/CTerrainLayer.h"

#include <algorithm>
#include <tuple>

#include "map/CMapCanvas.h"
#include "map/CellManager.h"
#include "platform/gfx/Context.h"
#include "platform/gfx/KitError.h"
#include "widgets/CImage.h"

namespace {

// Columns stand kStep apart and rows kRowHeight apart; odd columns hang kDrop lower. Tiles may be
// larger than these steps, so neighbours overlap.
constexpr int kStep = CellManager::kColumnStep;
constexpr int kRowHeight = CellManager::kCellHeight;
constexpr int kDrop = CellManager::kOddColumnDrop;
// Terrain is drawn one pixel right of and below the cell's corner.
constexpr int kTileOffset = 1;
// The strip holds its shore pieces side by side: piece 3 starts at x = 3 * 56 = 168.
constexpr int kStripPieceWidth = 56;
constexpr int kStripPieceHeight = 48;
// The most a layer takes, whatever the view's size: a screen's worth round a view of the game's
// screen takes about 2.5 MB, of a 1400 x 1000 window about 14 MB.
constexpr long long kLayerBytes = 16LL * 1024 * 1024;
// More cells changed than this are composed as one part.
constexpr size_t kFewParts = 16;

}  // namespace

CTerrainLayer::CTerrainLayer() = default;

CTerrainLayer::~CTerrainLayer() {
  if (m_layer) gfx::DestroyContext(m_layer);
}

// Only the pointers are kept, so the pictures and the strip must live until the next SetArt or the
// end of the layer.
void CTerrainLayer::SetArt(const std::vector<CImage*>* terrain, CImage* landStrip) {
  m_terrainPictures = terrain;
  m_landStrip = landStrip;
  m_tiles.clear();
  // The tiles' size may change with the pictures, and the layer's size with it.
  if (m_layer) gfx::DestroyContext(m_layer);
  m_layer = nullptr;
  m_records.clear();
  m_rows = m_columns = 0;
  FindTileSize();
}

// An unknown record equals none that Update builds, since those are all marked known. The layer
// and its pixels stay; only the belief in them goes.
void CTerrainLayer::Forget() { std::fill(m_records.begin(), m_records.end(), Record{}); }

// Starts from the size of a shore piece, so a tile fits its box even when the terrain pictures are
// smaller or there are none.
void CTerrainLayer::FindTileSize() {
  m_tileWidth = kStripPieceWidth;
  m_tileHeight = kStripPieceHeight;
  if (!m_terrainPictures) return;
  for (const CImage* picture : *m_terrainPictures) {
    if (!HasPixels(picture)) continue;
    m_tileWidth = std::max(m_tileWidth, picture->GetBitmap()->width);
    m_tileHeight = std::max(m_tileHeight, picture->GetBitmap()->height);
  }
}

bool CTerrainLayer::HasTerrainPicture(int state) const {
  const int terrain = state & CellManager::STATE_TERRAIN;
  if (!m_terrainPictures || terrain >= static_cast<int>(m_terrainPictures->size())) return false;
  return HasPixels((*m_terrainPictures)[static_cast<size_t>(terrain)]);
}

const CTerrainLayer::Tile* CTerrainLayer::TileOf(int state, int shore) {
  // Slots by terrain id and shore piece + 1 (0: none), filled when first drawn.
  constexpr size_t kPieces = 65;
  // The slot number joins both parts: terrain 2 with piece 5 gives 2 * 65 + 6 = 136, and terrain 2
  // without shore gives 130.
  const int terrainId = state & CellManager::STATE_TERRAIN;
  const int piece = (shore & CCellStateRow::kShoreLand) ? shore & 0x3F : -1;
  const size_t slot = static_cast<size_t>(terrainId) * kPieces + static_cast<size_t>(piece + 1);
  // Sized once, with room for terrain ids 0 to 15. Growing moves only the owning pointers, so
  // tiles already handed out stay where they are.
  if (m_tiles.size() <= slot) m_tiles.resize(16 * kPieces);
  if (const Tile* kept = m_tiles[slot].get()) return kept;
  // Terrain 0 draws nothing. A null result is not remembered, so a picture that gets its pixels
  // later is found at the next call.
  if (!terrainId || !HasTerrainPicture(state)) return nullptr;
  const CImage* terrain = (*m_terrainPictures)[static_cast<size_t>(terrainId)];
  const bool withShore = piece >= 0 && HasPixels(m_landStrip);
  std::unique_ptr<Tile>& kept = m_tiles[slot];
  const gfx::Bitmap& picture = *terrain->GetBitmap();
  const int key = terrain->GetTransparentIndex();
  auto tile = std::make_unique<Tile>();
  gfx::Bitmap& pixels = tile->pixels;
  pixels.width = picture.width;
  pixels.height = picture.height;
  // The shore piece: its section of the strip, as far as the strip has it.
  const gfx::Bitmap* strip = withShore ? m_landStrip->GetBitmap() : nullptr;
  const int stripKey = withShore ? m_landStrip->GetTransparentIndex() : 0;
  const int stripLeft = kStripPieceWidth * std::max(piece, 0);
  // A strip may end early: at a width of 600, piece 10 starts at 560 and has 40 columns, while
  // piece 11 would start at 616 and gets 0.
  const int stripWidth = strip ? std::clamp(strip->width - stripLeft, 0, kStripPieceWidth) : 0;
  const int stripHeight = strip ? std::min(strip->height, kStripPieceHeight) : 0;
  pixels.width = std::max(pixels.width, stripWidth);
  pixels.height = std::max(pixels.height, stripHeight);
  pixels.bytesPerLine = std::max(1, pixels.width);
  pixels.pixels.assign(static_cast<size_t>(pixels.bytesPerLine) * static_cast<size_t>(pixels.height), 0);
  // Opacity is kept apart from the pixels because index 0, which fills the untouched places, may
  // also be a real colour.
  std::vector<std::uint8_t> opaque(pixels.pixels.size(), 0);
  for (int y = 0; y < pixels.height; ++y) {
    std::uint8_t* row = pixels.pixels.data() + static_cast<size_t>(y) * pixels.bytesPerLine;
    std::uint8_t* mask = opaque.data() + static_cast<size_t>(y) * pixels.bytesPerLine;
    for (int x = 0; x < pixels.width; ++x) {
      // The terrain's own pixel wins; the shore shows only where the terrain is transparent or has
      // ended. Each picture is tested against its own transparent index.
      if (x < picture.width && y < picture.height && picture.Row(y)[x] != key) {
        row[x] = picture.Row(y)[x];
        mask[x] = 1;
      } else if (x < stripWidth && y < stripHeight && strip->Row(y)[stripLeft + x] != stripKey) {
        row[x] = strip->Row(y)[stripLeft + x];
        mask[x] = 1;
      }
    }
  }
  // Built from the mask of 0 and 1, as the mixed pixels no longer share one transparent index.
  tile->runs = std::make_unique<gfx::OpaqueRuns>(opaque.data(), pixels.width, pixels.height, pixels.bytesPerLine, 0);
  kept = std::move(tile);
  return kept.get();
}

// ---- The kept picture ----------------------------------------------------------------------------

// A layer for the view's rows and columns with a screen more on every side; made again only
// when the view outgrows it. A view that left the region gets a region round it.
bool CTerrainLayer::Fit(const MapScene& scene, int black) {
  // The last column or row needs room for a whole tile, not just one step; the drop of odd columns
  // adds to the height.
  const auto width = [&](int columns) { return columns * kStep + m_tileWidth + kTileOffset; };
  const auto height = [&](int rows) { return rows * kRowHeight + kDrop + m_tileHeight + kTileOffset; };
  // A very large view keeps less round it.
  int marginRows = scene.rows, marginColumns = scene.columns;
  // Margins halve together, 15 to 7, 3, 1 and 0, until the size fits. At 0 the loop ends even if
  // the view alone is over the limit, so the view itself is always covered.
  while ((marginRows > 0 || marginColumns > 0) &&
         static_cast<long long>(width(scene.columns + 2 * marginColumns + 1)) * height(scene.rows + 2 * marginRows) > kLayerBytes) {
    marginRows /= 2;
    marginColumns /= 2;
  }
  // The one column more makes up for rounding the first column down to an even one.
  const int rows = scene.rows + 2 * marginRows, columns = scene.columns + 2 * marginColumns + 1;
  // The layer only grows here; a smaller view goes on using the larger one.
  if (!m_layer || rows > m_rows || columns > m_columns) {
    if (m_layer) gfx::DestroyContext(m_layer);
    m_layer = gfx::Context::CreateMemory(width(columns), height(rows));
    // Emptied before the new layer is tested, so a failure leaves no region that At or OpenEdges
    // could take for a drawn one.
    m_rows = m_columns = 0;
    m_records.clear();
    if (!m_layer) {
      gfx::TakeLastError();
      return false;
    }
    m_rows = rows;
    m_columns = columns;
    m_records.assign(static_cast<size_t>(rows) * static_cast<size_t>(columns), Record{});
    // Makes the next test see a change, so that a new layer is filled with black before any tile
    // is put.
    m_black = -1;
  }
  if (black != m_black) {
    // Pixels no tile reaches stay black for good: composing draws only within tiles' boxes.
    m_black = black;
    m_layer->SetClipRect(m_layer->Bounds());
    m_layer->SetColor(m_black);
    m_layer->FillRect(0, 0, m_layer->Width(), m_layer->Height());
    Forget();
  }
  const bool inside = scene.originRow >= m_firstRow && scene.originColumn >= m_firstColumn &&
                      scene.originRow + scene.rows <= m_firstRow + m_rows &&
                      scene.originColumn + scene.columns <= m_firstColumn + m_columns;
  if (!inside) {
    // Puts the view in the middle: with 30 rows kept, 10 in view and the view's first row at 50,
    // the region starts at 40.
    m_firstRow = scene.originRow - (m_rows - scene.rows) / 2;
    // Clearing the lowest bit rounds down to even, for negative columns too: 19 becomes 18 and -3
    // becomes -4.
    m_firstColumn = (scene.originColumn - (m_columns - scene.columns) / 2) & ~1;
    Forget();
  }
  return true;
}

// No range check: the cell must lie in the region, which Fit sees to for the cells in view.
CTerrainLayer::Record& CTerrainLayer::At(int row, int column) {
  return m_records[static_cast<size_t>(row - m_firstRow) * static_cast<size_t>(m_columns) +
                   static_cast<size_t>(column - m_firstColumn)];
}

// The drop follows the map's column, not the column within the layer.
gfx::Rect CTerrainLayer::CellBox(int row, int column) const {
  const int x = (column - m_firstColumn) * kStep + kTileOffset;
  const int y = (row - m_firstRow) * kRowHeight + ((column & 1) ? kDrop : 0) + kTileOffset;
  return gfx::Rect{x, y, x + m_tileWidth, y + m_tileHeight};
}

bool CTerrainLayer::Update(const MapScene& scene, int black) {
  if (!scene.shown || scene.rows <= 0 || scene.columns <= 0) return false;
  if (!Fit(scene, black)) return false;
  // A cell without ground in the scene counts as known and empty. Left unknown, it would differ in
  // every update, and a cell that lost its terrain could not be recorded as black.
  m_inSight.assign(static_cast<size_t>(scene.rows) * static_cast<size_t>(scene.columns), Record{0, 0, true});
  for (const MapScene::Ground& ground : scene.ground) {
    const int row = ground.place.Row() - scene.originRow, column = ground.place.Column() - scene.originColumn;
    if (row < 0 || row >= scene.rows || column < 0 || column >= scene.columns) continue;
    m_inSight[static_cast<size_t>(row) * static_cast<size_t>(scene.columns) + static_cast<size_t>(column)] =
        Record{ground.state, ground.shore, true};
  }
  m_parts.clear();
  gfx::Rect all;
  for (int row = 0; row < scene.rows; ++row) {
    for (int column = 0; column < scene.columns; ++column) {
      const Record& now = m_inSight[static_cast<size_t>(row) * static_cast<size_t>(scene.columns) + static_cast<size_t>(column)];
      Record& kept = At(scene.originRow + row, scene.originColumn + column);
      if (kept == now) continue;
      // The record is set before anything is drawn, because Compose draws from the records. It
      // runs only after this loop, so that overlapping neighbours changed in the same update are
      // drawn in their new state.
      kept = now;
      const gfx::Rect box = CellBox(scene.originRow + row, scene.originColumn + column);
      m_parts.push_back(box);
      all = gfx::Union(all, box);
    }
  }
  // Up to 16 boxes stay separate; from 17 on, one box round them all is composed.
  if (m_parts.size() > kFewParts) m_parts.assign(1, all);
  CMapCanvas::Merge(m_parts, m_layer->Bounds());
  for (const gfx::Rect& part : m_parts) Compose(part);
  return true;
}

void CTerrainLayer::Compose(const gfx::Rect& part) {
  struct Put {
    std::tuple<int, int, int, int> order;  // the map's drawing order: block row, block column, row, column
    gfx::Rect box;
    const Tile* tile;
  };
  std::vector<Put> puts;
  // A generous range of cells whose tiles could reach into the part, counting the drop and the
  // tile size beyond the cell's corner. The exact test is the intersection of boxes below.
  const int firstRow = std::max(0, (part.top - kDrop - m_tileHeight - kTileOffset) / kRowHeight);
  const int lastRow = std::min(m_rows - 1, part.bottom / kRowHeight);
  const int firstColumn = std::max(0, (part.left - m_tileWidth - kTileOffset) / kStep);
  const int lastColumn = std::min(m_columns - 1, part.right / kStep);
  constexpr int kBlock = CCellAddress::kBlockSize;
  for (int r = firstRow; r <= lastRow; ++r) {
    for (int c = firstColumn; c <= lastColumn; ++c) {
      const int row = m_firstRow + r, column = m_firstColumn + c;
      const Record& kept = At(row, column);
      // Cells never seen in this region stay black. Those seen earlier are drawn as last recorded,
      // even when out of sight now.
      if (!kept.known || !kept.state) continue;
      const gfx::Rect box = CellBox(row, column);
      if (gfx::Intersect(box, part).IsEmpty()) continue;
      const Tile* tile = TileOf(kept.state, kept.shore);
      if (!tile) continue;
      // The block comes before the row: a cell in row 1 of one block is put before a cell in row 0
      // of the block to its right. Where tiles overlap, the later one lies on top.
      puts.push_back({{row / kBlock, column / kBlock, row % kBlock, column % kBlock}, box, tile});
    }
  }
  std::sort(puts.begin(), puts.end(), [](const Put& a, const Put& b) { return a.order < b.order; });
  // Neighbours' tiles stick out of the part; the clip keeps them from painting over pixels that
  // are not composed again.
  m_layer->SetClipRect(part);
  m_layer->SetColor(m_black);
  // Black goes first because tiles have transparent pixels, through which the former picture would
  // still show.
  m_layer->FillRect(part.left, part.top, part.right, part.bottom);
  for (const Put& put : puts) m_layer->PutBitmapRuns(put.box.left, put.box.top, put.tile->pixels, *put.tile->runs);
}

void CTerrainLayer::CopyTo(gfx::Context& to, const MapScene& scene, const gfx::Rect& part) const {
  if (!m_layer || part.IsEmpty()) return;
  // The distance from the view's corner to the region's, in pixels; adding it turns view
  // coordinates into layer coordinates.
  const int dx = (scene.originColumn - m_firstColumn) * kStep;
  const int dy = (scene.originRow - m_firstRow) * kRowHeight;
  to.SetClipRect(part);
  to.Blit(*m_layer, part.left + dx, part.top + dy, part.right + dx, part.bottom + dy, part.left, part.top);
}

void CTerrainLayer::OpenEdges(const MapScene& scene, const gfx::Rect& view, std::vector<gfx::Rect>& edges) const {
  if (!m_layer) return;
  // Only cells the layer drew differ: those of the columns left of the view and the rows above
  // it whose tiles reach in.
  const int dx = (scene.originColumn - m_firstColumn) * kStep, dy = (scene.originRow - m_firstRow) * kRowHeight;
  // Widens edge by the cell's box, moved into view coordinates. Cells outside the region or with
  // nothing drawn add nothing.
  const auto reach = [&](gfx::Rect& edge, int row, int column) {
    const int r = row - m_firstRow, c = column - m_firstColumn;
    if (r < 0 || c < 0 || r >= m_rows || c >= m_columns) return;
    const Record& kept = m_records[static_cast<size_t>(r) * static_cast<size_t>(m_columns) + static_cast<size_t>(c)];
    if (!kept.known || !kept.state) return;
    gfx::Rect box = CellBox(row, column);
    box = gfx::Rect{box.left - dx, box.top - dy, box.right - dx, box.bottom - dy};
    edge = gfx::Union(edge, box);
  };
  gfx::Rect left, top;
  // Goes left column by column until even the widest tile ends at or before x = 0.
  for (int k = 1; -k * kStep + kTileOffset + m_tileWidth > 0; ++k) {
    // One row above and one below are included, as their tiles can reach the view's left corners.
    for (int row = scene.originRow - 1; row <= scene.originRow + scene.rows; ++row) reach(left, row, scene.originColumn - k);
  }
  // The drop counts here, since tiles of odd columns reach further down into the view.
  for (int k = 1; -k * kRowHeight + kDrop + kTileOffset + m_tileHeight > 0; ++k) {
    for (int column = scene.originColumn; column < scene.originColumn + scene.columns; ++column)
      reach(top, scene.originRow - k, column);
  }
  // The boxes are cut to the view and added to what edges already holds; the two may overlap in
  // the corner.
  for (const gfx::Rect& strip : {left, top}) {
    const gfx::Rect edge = gfx::Intersect(strip, view);
    if (!edge.IsEmpty()) edges.push_back(edge);
  }
}
