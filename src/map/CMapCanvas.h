#pragma once
// The cell map view's off-screen picture, kept between paints. Each update brings it to the
// view's scene by drawing again only where the scene changed, moving the rest along when the
// view scrolled: every part drawn again is drawn as a paint of the whole scene draws it (frame,
// black, terrain, marks, names, battle marks, roads and outlines, in that order, each clipped
// to the part), so the picture is always the one a paint of the whole scene makes. Terrain is
// copied from the terrain layer, text put from pixels kept per font and text.
//
// User-interface thread, under the graphics lock.
#include <cstdint>
#include <map>
#include <memory>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "map/CTerrainLayer.h"
#include "map/MapScene.h"
#include "platform/gfx/Bitmap.h"
#include "platform/gfx/DrawnArea.h"
#include "platform/gfx/OpaqueRuns.h"
#include "platform/gfx/PixelSet.h"
#include "platform/gfx/Rect.h"
#include "platform/ui/CDC.h"

class CImage;
namespace gfx {
class Context;
}

// The pictures and fonts the map is drawn with (kept by the file cache and the screen).
struct MapArt {
  const std::vector<CImage*>* terrain = nullptr;  // by terrain id
  CImage* landStrip = nullptr;
  CImage* cellObjects = nullptr;
  int objectWidth = 0, objectHeight = -1;
  CImage* popGauges = nullptr;
  int gaugeWidth = 0, gaugeHeight = -1, gaugeOffsetX = 0, gaugeOffsetY = 0;
  CImage* const* frame = nullptr;   // the eight pictures of the view's frame
  CImage* const* routes = nullptr;  // the route pieces by code
  CFont* textFont = nullptr;
  CFont* boldFont = nullptr;
  // Raised whenever a picture changes.
  std::uint32_t generation = 0;
};

class CMapCanvas {
 public:
  // The plain palette colours of the map's outlines, marks and texts; the view uses them too
  // where it draws on its window directly.
  static constexpr COLORREF kBlack = PALETTERGB(0, 0, 0);
  static constexpr COLORREF kWhite = PALETTERGB(255, 255, 255);
  static constexpr COLORREF kRed = PALETTERGB(255, 0, 0);
  static constexpr COLORREF kGreen = PALETTERGB(0, 255, 0);
  static constexpr COLORREF kBlue = PALETTERGB(0, 0, 255);
  static constexpr COLORREF kYellow = PALETTERGB(255, 255, 0);

  CMapCanvas();
  ~CMapCanvas();
  CMapCanvas(const CMapCanvas&) = delete;
  CMapCanvas& operator=(const CMapCanvas&) = delete;

  // A canvas of the view's size, drawn whole by the next update; false when the kit could not
  // make it (the canvas then has none).
  bool Resize(int width, int height);
  gfx::Context* Context() const { return m_context; }
  // The next update draws the whole picture again.
  void Forget();
  // The next update composes the terrain in sight again too, as the first did.
  void ForgetTerrain();
  // The palette was set again: colours are found again, and everything drawn in them.
  void PaletteChanged();
  // Brings the picture to the scene; appends the parts that changed.
  void Update(const MapScene& scene, const MapArt& art, std::vector<gfx::Rect>& changed);

  // Where the map draws: a cell's picture corner (its terrain and marks), its top-left corner
  // and its centre on the view.
  static CPoint PictureCorner(const MapScene& scene, const MapScene::Place& cell);
  static CPoint TopLeft(const MapScene& scene, const MapScene::Place& cell);
  static CPoint Centre(const MapScene& scene, const MapScene::Place& cell);
  // The pixels of a cell's outline from its top-left corner, `inset` pixels in; kept for the
  // two insets the map draws (0 and 1).
  static gfx::PixelSet OutlinePixels(int inset);
  static const gfx::PixelSet& Outline(int inset);
  // Parts that touch are drawn once, as the box round both, where that box is no larger than
  // the two.
  static void Merge(std::vector<gfx::Rect>& parts, const gfx::Rect& within);

 private:
  struct Text;
  using Rects = std::vector<gfx::Rect>;

  // Parts of the view to draw again, found by comparing the scene with the one shown.
  void FindChanges(const MapScene& scene, Rects& damage);
  void AddGroundChanges(const MapScene& scene, Rects& damage);
  void AddCellChanges(const MapScene& scene, Rects& damage);
  template <class Item, class BoxOf>
  void AddListChanges(const std::vector<Item>& shown, const std::vector<Item>& now, const MapScene& scene, BoxOf boxOf,
                      Rects& damage);
  // The boxes of the scene's text: names and numbers, which reach over the frame.
  void AddTextBoxes(const MapScene& scene, Rects& boxes);
  void FindBoxes(const MapScene& scene);
  void FindGroundBoxes(const MapScene& scene);
  void FindCellBoxes(const MapScene& scene);
  void FindPieceReach();
  // Moves the inside of the frame along with the scene's origin, noting where it moved to;
  // false when nothing of it stays in sight.
  bool Shift(const MapScene& scene, Rects& damage, Rects& moved);
  gfx::Context* FrameLayer();
  // Draws the part again as a paint of the whole scene draws it.
  void Repaint(const MapScene& scene, const gfx::Rect& part);
  void PutGround(const MapScene& scene, const gfx::Rect& part);

  // What an item of the scene covers on the view.
  gfx::Rect GroundBox(const MapScene& scene, const MapScene::Ground& ground);
  gfx::Rect CellBox(const MapScene& scene, const MapScene::Cell& cell);
  gfx::Rect NameBox(const MapScene& scene, const MapScene::Cell& cell);
  gfx::Rect MarkBox(const MapScene& scene, const MapScene::Mark& mark);
  gfx::Rect RoadBox(const MapScene& scene, const MapScene::Road& road);
  static gfx::Rect OutlineBox(const MapScene& scene, const MapScene::Place& cell, int inset);

  // The drawing of each item, clipped to `part`.
  void DrawCell(const MapScene& scene, const MapScene::Cell& cell, const gfx::Rect& part);
  void DrawMark(const MapScene& scene, const MapScene::Mark& mark, const gfx::Rect& part);
  void DrawRoad(const MapScene& scene, const MapScene::Road& road);
  void DrawOutline(const MapScene& scene, const MapScene::Place& cell, COLORREF colour, int inset);
  void PutSection(const CImage* picture, int section, int width, int x, int y);
  void PutCentred(const CImage* picture, const MapScene& scene, const MapScene::Place& cell);
  void FillBox(int left, int top, int right, int bottom, COLORREF colour);
  // Text of a font drawn as the view's text device context draws it (transparent background):
  // at (x, y), or centred across a cell's width from x.
  void WriteText(int x, int y, const CString& text, CFont* font, COLORREF colour, bool centreInCell,
                 const gfx::Rect& part);
  gfx::Rect TextBox(int x, int y, const CString& text, CFont* font, bool centreInCell);
  const Text& TextOf(CFont* font, const CString& text);
  bool HasTerrainPicture(int state) const { return m_terrain.HasTerrainPicture(state); }
  int ColourIndex(COLORREF colour);

  gfx::Context* m_context = nullptr;
  gfx::Rect m_inner;  // inside the frame
  // What the canvas shows: valid once drawn whole, until Forget or a change of art.
  bool m_valid = false;
  MapScene m_shown;
  std::uint32_t m_artGeneration = 0;
  MapArt m_art;
  // Drawing on the canvas by others between updates (outlines), drawn over again by the next.
  gfx::DrawnArea m_drawnByOthers;
  int m_drawnHeight = -1;  // the rows it was made for
  std::vector<std::pair<COLORREF, int>> m_colourIndices;
  CTerrainLayer m_terrain;
  bool m_terrainKept = false;  // the layer holds the terrain in sight
  std::vector<gfx::Rect> m_edges;  // where it does not show the view's terrain
  // Found by font and text without making a string of the text.
  struct TextOrder {
    using is_transparent = void;
    template <class A, class B>
    bool operator()(const A& a, const B& b) const {
      return std::pair<const void*, std::string_view>(a.first, a.second) <
             std::pair<const void*, std::string_view>(b.first, b.second);
    }
  };
  std::map<std::pair<const void*, std::string>, std::unique_ptr<Text>, TextOrder> m_texts;  // by font, text
  // What the scene's items cover, found once per update.
  std::vector<const CTerrainLayer::Tile*> m_groundTiles;
  std::vector<gfx::Rect> m_groundBoxes;
  std::vector<gfx::Rect> m_cellBoxes, m_nameBoxes, m_markBoxes, m_roadBoxes;
  // How far a road's pieces reach from a cell's centre, found once per art.
  gfx::Rect m_pieceReach;
  gfx::Context* m_frame = nullptr;
  std::uint32_t m_frameGeneration = 0;
  // Where text is drawn once to find its pixels.
  gfx::Context* m_scratch = nullptr;
  CDC m_scratchDC;
};
