#pragma once
// The terrain the map has shown, kept composed for a region of cells around the view, so that
// a repaint or a scroll copies terrain instead of putting overlapping tiles again. The region is
// the view's rows and columns with a screen's worth more on every side (less for a very large
// view), wherever the world is: its memory follows the view's size, not the world's, since a
// layer of a whole world of the largest size would not fit any memory. A cell is composed when it first comes into sight and again
// whenever its terrain, explored mark or shore differs from what the layer drew; a cell out of
// sight may have changed since, and is looked at again when it comes back. When the view leaves
// the region the region moves to it and every cell is composed anew as it comes into sight.
// The tiles are made here too: terrain with its shore piece under it, once per pair.
//
// User-interface thread, under the graphics lock.
#include <cstdint>
#include <memory>
#include <vector>

#include "map/MapScene.h"
#include "platform/gfx/Bitmap.h"
#include "platform/gfx/OpaqueRuns.h"
#include "platform/gfx/Rect.h"

class CImage;
namespace gfx {
class Context;
}

class CTerrainLayer {
 public:
  // Terrain with its shore piece under it, as one picture: where the terrain is opaque its
  // pixel, else where the shore piece is its pixel.
  struct Tile {
    gfx::Bitmap pixels;
    std::unique_ptr<gfx::OpaqueRuns> runs;
  };

  CTerrainLayer();
  ~CTerrainLayer();
  CTerrainLayer(const CTerrainLayer&) = delete;
  CTerrainLayer& operator=(const CTerrainLayer&) = delete;

  // New terrain pictures or shore strip: the tiles and everything composed go.
  void SetArt(const std::vector<CImage*>* terrain, CImage* landStrip);
  // Every cell is composed anew when it is next in sight.
  void Forget();

  bool HasTerrainPicture(int state) const;
  // The tile of a terrain and shore byte; null where nothing is drawn.
  const Tile* TileOf(int state, int shore);

  // Composes the cells in sight that the layer does not show as the scene has them, black
  // being `black`; false when no layer could be made (the caller then puts tiles itself).
  bool Update(const MapScene& scene, int black);
  // Puts the kept terrain of `part` (the view's coordinates) onto `to` at the same place.
  void CopyTo(gfx::Context& to, const MapScene& scene, const gfx::Rect& part) const;
  // Where, at the view's left and top, tiles of cells just out of sight that the layer drew
  // reach in: the layer shows those cells there, which the view does not.
  void OpenEdges(const MapScene& scene, const gfx::Rect& view, std::vector<gfx::Rect>& edges) const;

 private:
  struct Record {
    std::uint8_t state = 0;
    std::uint8_t shore = 0;
    bool known = false;
    bool operator==(const Record&) const = default;
  };

  bool Fit(const MapScene& scene, int black);
  Record& At(int row, int column);
  // The box every tile of a cell fits in, in the layer's coordinates.
  gfx::Rect CellBox(int row, int column) const;
  // Draws `part` of the layer again from the cells it knows, in the map's drawing order.
  void Compose(const gfx::Rect& part);
  void FindTileSize();

  const std::vector<CImage*>* m_terrainPictures = nullptr;
  CImage* m_landStrip = nullptr;
  // Tiles by terrain id and shore piece (+1, 0 for none), made when first drawn.
  std::vector<std::unique_ptr<Tile>> m_tiles;
  int m_tileWidth = 0, m_tileHeight = 0;  // the largest any tile can be

  gfx::Context* m_layer = nullptr;
  int m_black = -1;
  // The region: its first row and column (the column even, so that a region's odd columns
  // fall where the last one's did) and its size in cells.
  int m_firstRow = 0, m_firstColumn = 0, m_rows = 0, m_columns = 0;
  std::vector<Record> m_records;  // by row, then column
  // Scratch for an update: the cells in sight as the scene has them, and the parts to compose.
  std::vector<Record> m_inSight;
  std::vector<gfx::Rect> m_parts;
};
