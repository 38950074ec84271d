// Drawing the map: the view's own 8-bit canvas, one blit to the window, and outlines of single
// cells straight onto the window.
#include <algorithm>
#include <cstdio>
#include <cstring>
#include <optional>

#include "map/CellManager.h"
#include "model/CCaravan.h"
#include "model/CCell.h"
#include "model/CNation.h"
#include "platform/gfx/KitError.h"
#include "platform/gfx/LineWalk.h"
#include "screen/CCanvasWnd.h"
#include "screen/CGameScreen.h"
#include "screen/CGfxContext.h"
#include "screen/CGraphicsLock.h"
#include "screen/CImage.h"
#include "screen/FramePictures.h"
#include "screen/GamePalette.h"

namespace {

constexpr int kObjectSections = 6;
// Sections of "CellObjects".
enum { OBJECT_CARAVAN, OBJECT_DEPOSITS, OBJECT_BATTLE, OBJECT_EPIDEMIC, OBJECT_RIOT, OBJECT_FESTIVAL };
constexpr int kShoreWidth = 56;
constexpr int kShoreHeight = 48;

constexpr COLORREF kBlack = PALETTERGB(0, 0, 0);
constexpr COLORREF kWhite = PALETTERGB(255, 255, 255);
constexpr COLORREF kRed = PALETTERGB(255, 0, 0);
constexpr COLORREF kGreen = PALETTERGB(0, 255, 0);
constexpr COLORREF kBlue = PALETTERGB(0, 0, 255);
constexpr COLORREF kYellow = PALETTERGB(255, 255, 0);
constexpr COLORREF kBattleBox = PALETTERGB(128, 0, 0);
constexpr COLORREF kOrange = PALETTERGB(255, 128, 0);
constexpr COLORREF kDarkGreen = PALETTERGB(0, 128, 0);

COLORREF MoraleColour(int morale) {
  if (morale <= 127) return kRed;
  return morale < 191 ? kOrange : kDarkGreen;
}

int Transparent(const CImage* picture) { return static_cast<int>(picture->GetTransparentColor() & 0xFF); }

// The six sides of a cell's outline from its picture corner, `inset` pixels in.
gfx::PixelSet OutlinePixels(int k) {
  const CPoint corners[6] = {{14 + k, k}, {43 - k, k}, {57 - k, 24}, {43 - k, 49 - k}, {14 + k, 49 - k}, {k, 24}};
  gfx::PixelSet pixels;
  for (int i = 0; i < 6; ++i) {
    const CPoint& from = corners[i];
    const CPoint& to = corners[(i + 1) % 6];
    gfx::WalkLine(from.x, from.y, to.x, to.y, [&pixels](int x, int y) { pixels.Add(x, y); });
  }
  return pixels;
}

bool HasFrame(CImage* const frames[FRAME_PICTURE_COUNT]) {
  return std::any_of(frames, frames + FRAME_PICTURE_COUNT, [](CImage* p) { return p; });
}

// The side opposite to a side of the hexagon.
int Opposite(int side) { return (side + 2) % 6 + 1; }

}  // namespace

// ---- Pictures -------------------------------------------------------------------------------------

void CellManager::LoadPictures() {
  if (!m_gameScreen) return;
  m_cellObjects = m_gameScreen->LoadRequiredImage("CellObjects", true);
  if (m_cellObjects && m_cellObjects->GetBitmap()) {
    m_objectWidth = m_cellObjects->GetWidth() / kObjectSections;
    m_objectHeight = m_cellObjects->GetHeight();
  } else {
    m_objectWidth = 0;
    m_objectHeight = -1;
  }
  m_popGauges = m_gameScreen->LoadRequiredImage("PopGauges", true);
  if (m_popGauges && m_popGauges->GetBitmap()) {
    m_gaugeWidth = m_popGauges->GetWidth() / CCell::kProfessions;
    m_gaugeHeight = m_popGauges->GetHeight();
  } else {
    m_gaugeWidth = 0;
    m_gaugeHeight = -1;
  }
  m_gaugeOffsetX = (kCellWidth - m_gaugeWidth) / 2 - 1;
  m_gaugeOffsetY = kCellHeight - m_gaugeHeight - 11;
  m_landStrip = m_gameScreen->LoadRequiredImage("landstrip", true);
  if (CImage** frames = GetFramePictures(3)) std::copy(frames, frames + FRAME_PICTURE_COUNT, m_cellFrame);
  ++m_mapGeneration;  // the terrain layer holds the frame
  // Route pieces: entered by side e (0 at the first cell), left by side x (0 at the last); a
  // turn to a side next to the entry has no piece.
  std::fill(std::begin(m_routePictures), std::end(m_routePictures), nullptr);
  for (int entry = 0; entry <= 6; ++entry) {
    for (int exit = 0; exit <= 6; ++exit) {
      const int turn = (entry - exit + 6) % 6;
      const bool first = entry == 0 && exit != 0, last = exit == 0 && entry != 0;
      const bool through = entry != 0 && exit != 0 && turn >= 2 && turn <= 4;
      if (!first && !last && !through) continue;
      char name[16];
      std::snprintf(name, sizeof name, "path%d%d", entry, exit);
      m_routePictures[RouteCode(entry, exit)] = m_gameScreen->LoadRequiredImage(name, true);
    }
  }
}

CImage* CellManager::GetRoutePicture(int code) const {
  if (code < 0 || code >= kRouteCodes) return nullptr;
  return m_routePictures[code];
}

// ---- Size and paint -----------------------------------------------------------------------------------

BOOL CellManager::OnEraseBkgnd(CDC*) { return TRUE; }

void CellManager::OnSize(UINT nType, int cx, int cy) {
  if (nType != SIZE_RESTORED || cx <= 0 || cy <= 0) return;
  {
    CLockScope graphics(CGraphicsLock::Get());
    if (!m_windowCanvas) m_windowCanvas = plat::ui::CreateWindowContext(this);
    if (cx != m_clientRect.Width() || cy != m_clientRect.Height()) {
      GetClientRect(m_clientRect);
      m_viewWidth = cx;
      m_viewHeight = cy;
      m_textDC.Detach();
      for (gfx::Context** canvas : {&m_memoryCanvas, &m_terrainLayer}) {
        if (*canvas) gfx::DestroyContext(*canvas);
        *canvas = nullptr;
      }
      m_terrainValid = false;
      m_canvasShowsTerrain = false;
      m_memoryCanvas = gfx::Context::CreateMemory(cx, cy);
      if (!m_memoryCanvas) {
        gfx::TakeLastError();
        return;
      }
      // Without room for the terrain layer the paint draws the terrain each time.
      m_terrainLayer = gfx::Context::CreateMemory(cx, cy);
      if (!m_terrainLayer) gfx::TakeLastError();
    }
    if (m_memoryCanvas) {
      // The palette is set again, and with it the indices the canvas was drawn in.
      m_canvasCurrent = false;
      m_colourIndices.clear();
      for (gfx::Context* canvas : {m_memoryCanvas, m_terrainLayer, m_windowCanvas}) {
        if (!canvas) continue;
        canvas->SetPalette(GetKitPalette(), 256, 0);
        canvas->RealizePalette();
      }
      m_textDC.Detach();
      m_textDC.Attach(plat::ui::GetMemoryDC(m_memoryCanvas));
    }
    if (HPALETTE palette = GetGamePalette()) {
      CClientDC dc(this);
      dc.SelectPalette(CPalette::FromHandle(palette), FALSE);
      dc.RealizePalette();
    }
  }
  // The view lock is never taken inside the graphics lock: the paint takes them the other way.
  {
    CLockScope lock(m_viewLock);
    m_visibleRows = cy / kCellHeight + 1;
    m_visibleColumns = cx / kColumnStep + 1;
  }
  UpdateVisibleRegion(0);
}

void CellManager::PrepareCanvas(CGfxContext& context, bool withFrame) {
  context.Lock(true);
  if (withFrame && HasFrame(m_cellFrame)) DrawFrame(context, 0, 0, m_viewWidth, m_viewHeight, m_cellFrame);
  context.SetClipRect(FRAME_BORDER_WIDTH, FRAME_BORDER_HEIGHT, m_viewWidth - 2 * FRAME_BORDER_WIDTH,
                      m_viewHeight - 2 * FRAME_BORDER_HEIGHT);
  context.Lock(false);
}

void CellManager::OnDraw(CDC* pDC) {
  CFont* textFont = m_gameScreen ? m_gameScreen->GetTextFont() : nullptr;
  CFont* boldFont = m_gameScreen ? m_gameScreen->GetBoldTextFont() : nullptr;
  const int textHeight = m_gameScreen ? m_gameScreen->GetTextHeight() : 0;
  bool missing = false, firstDraw = false;
  {
    CLockScope view(m_viewLock);
    LockNationAndWorld(1);
    {
      CLockScope draw(m_drawLock);
      m_textFont = textFont;
      m_boldFont = boldFont;
      m_textHeight = textHeight;
      if (m_memoryCanvas && m_windowCanvas) {
        CRect box;
        pDC->GetClipBox(box);
        m_updateBox = box;
        // The terrain layer holds the frame and the terrain; without it the frame is drawn here
        // and the box starts black.
        const bool mapShown = m_origin.m_c >= 0 && m_origin.m_d >= 0 && IsMapReady();
        const bool layered = m_terrainLayer && mapShown;
        const std::vector<BlockRect> parts = mapShown ? SplitView() : std::vector<BlockRect>();
        GatherScene(parts);
        for (const MapScene::Cell& cell : m_scene.cells) missing |= !(cell.state & STATE_TERRAIN) && InUpdateBox(cell);
        CGfxContext canvas(m_memoryCanvas);
        canvas.Lock(true);
        if (!layered || !CanvasShowsScene()) {
          PaintCanvas(canvas, layered, parts);
          // Whatever the box, the canvas now shows the scene in full only when it was all painted.
          m_canvasCurrent = layered && box.left <= 0 && box.top <= 0 && box.right >= m_viewWidth &&
                            box.bottom >= m_viewHeight;
          if (m_canvasCurrent) {
            std::swap(m_scene, m_shownScene);
            m_shownRevision = m_drawnOverTerrain.Revision();
          }
        }
        CGfxContext window(m_windowCanvas);
        window.Lock(true);
        {
          CLockScope output(CanvasOutputLock());
          window.Blit(m_memoryCanvas, m_clientRect.left, m_clientRect.top, m_clientRect.right, m_clientRect.bottom, 0,
                      0, gfx::kReplace);
        }
        window.Lock(false);
        canvas.Lock(false);
      } else {
        CRect client;
        GetClientRect(client);
        pDC->PatBlt(client.left, client.top, client.Width(), client.Height(), BLACKNESS);
      }
    }
    LockNationAndWorld(0);
    if (!m_firstDrawn && m_origin.m_c >= 0 && m_firstStates.width > 0 && m_firstStates.height > 0) {
      m_firstDrawn = true;
      // Tiles are asked for only where the start-up states left part of the view unknown.
      const int top = m_origin.GetX(), left = m_origin.GetY();
      const int bottom = top + m_visibleRows - 1, right = left + m_visibleColumns - 1;
      const Rectangle& f = m_firstStates;
      firstDraw = top < f.firstRow || left < f.first || bottom > f.firstRow + f.height || right > f.first + f.width;
    }
  }
  if (firstDraw || missing) RequestMissingTiles();
}

void CellManager::PaintCanvas(CGfxContext& canvas, bool layered, const std::vector<BlockRect>& parts) {
  m_memoryCanvas->KeepDrawnArea(nullptr);
  if (!layered) m_canvasShowsTerrain = false;
  PrepareCanvas(canvas, !layered);
  if (!m_terrainLayer || m_origin.m_c < 0 || !IsMapReady())
    FillBox(*m_memoryCanvas, m_updateBox.left, m_updateBox.top, m_updateBox.right, m_updateBox.bottom, kBlack);
  if (layered) {
    // Terrain and shores come from the view's terrain layer, drawn again only when the map or
    // the view moved; the scene is drawn over it.
    UpdateTerrainLayer(parts);
    PutBackTerrain();
  }
  DrawCells(canvas);
  DrawOutlines(canvas, m_scene.selection, kYellow);
  DrawOutlines(canvas, m_scene.marked, kGreen);
  DrawOutlines(canvas, m_scene.destinations, kGreen);
  canvas.SetClipRect(0, 0, m_viewWidth, m_viewHeight);
}

bool CellManager::CanvasShowsScene() const {
  return m_canvasCurrent && m_canvasShowsTerrain && m_drawnOverTerrain.Revision() == m_shownRevision &&
         m_scene == m_shownScene;
}

// ---- The scene -----------------------------------------------------------------------------------------

void CellManager::GatherScene(const std::vector<BlockRect>& parts) {
  MapScene& scene = m_scene;
  scene.Clear();
  // The generation first: a state changed while the cells are read makes the next scene differ.
  scene.generation = m_mapGeneration.load();
  scene.origin = m_originXY.load();
  scene.rows = m_visibleRows;
  scene.columns = m_visibleColumns;
  scene.textFont = m_textFont ? m_textFont->GetSafeHandle() : nullptr;
  scene.boldFont = m_boldFont ? m_boldFont->GetSafeHandle() : nullptr;
  scene.textHeight = m_textHeight;
  ForEachVisibleCell(parts, -1, m_visibleRows, -1, m_visibleColumns,
                     [&](int x, int y, const CCellAddress& address, int state, int, int viewRow, int viewColumn) {
                       // Over the terrain layer a cell of no nation draws nothing.
                       const bool drawn = !(state & STATE_TERRAIN) || (state & (STATE_CLAIMED | STATE_FOREIGN));
                       if (m_terrainLayer && !drawn) return;
                       MapScene::Cell& cell = scene.cells.emplace_back();
                       cell.place = MapScene::Place::Of(address);
                       cell.x = x;
                       cell.y = y;
                       cell.viewRow = viewRow;
                       cell.viewColumn = viewColumn;
                       cell.state = state;
                       if (!(state & STATE_CLAIMED) || !m_nation) return;
                       if (const CCell* record = m_nation->GetCellAt(address.GetX(), address.GetY()))
                         DescribeOwnCell(cell, *record);
                     });
  {
    CLockScope lock(m_battleMarksLock);
    for (const CCellAddress& mark : m_battleMarks) scene.battleMarks.push_back({MapScene::Place::Of(mark), mark.m_amount});
  }
  for (RWCollectable* item : m_caravans) {
    const auto& caravan = *static_cast<const CCaravan*>(item);
    MapScene::Road& road = scene.caravans.emplace_back();
    for (int i = 0; i < caravan.GetWaypointCount(); ++i) {
      const CCellAddress* waypoint = caravan.GetWaypoint(i);
      if (!waypoint) continue;
      if (i == caravan.GetPosition()) road.at = static_cast<int>(road.cells.size());
      road.cells.push_back(MapScene::Place::Of(*waypoint));
    }
  }
  auto places = [](const RWOrdered& cells, std::vector<MapScene::Place>& out) {
    for (RWCollectable* cell : cells) out.push_back(MapScene::Place::Of(*static_cast<const CCellAddress*>(cell)));
  };
  places(m_selection, scene.selection);
  places(m_markedCells, scene.marked);
  for (RWCollectable* road : m_destinations) places(*static_cast<const RWOrdered*>(road), scene.destinations);
}

// Only what the map shows of the record, so that a change it does not show draws nothing.
void CellManager::DescribeOwnCell(MapScene::Cell& cell, const CCell& record) {
  cell.hasRecord = true;
  cell.events = record.m_flags & (CCell::NAMED | CCell::IN_BATTLE | CCell::EPIDEMIC | CCell::RIOT | CCell::FESTIVAL);
  cell.deposits = record.DepositCount() > 0;
  if (record.m_flags & CCell::IN_BATTLE) cell.casualties = record.m_battleCasualties;
  if (record.m_flags & CCell::NAMED) cell.name = m_nation->GetCellName(cell.place.Address());
  if (record.m_total <= 0) return;
  const int people = std::min<int>(record.m_total, CCell::kMaxPeople);
  cell.bar = std::max(1, people * 23 / CCell::kMaxPeople);
  cell.barColour = MoraleColour(record.m_morale);
  const int profession = record.m_dominantProfession;
  if (profession >= 0 && profession < CCell::kProfessions) cell.profession = profession;
}

bool CellManager::InUpdateBox(const MapScene::Cell& cell) const {
  const int firstRow = m_updateBox.top / kCellHeight - 1;
  const int lastRow = firstRow + m_updateBox.Height() / kCellHeight + 1;
  const int firstColumn = m_updateBox.left / kColumnStep - 1;
  const int lastColumn = firstColumn + m_updateBox.Width() / kColumnStep + 2;
  return cell.viewRow >= firstRow && cell.viewRow <= lastRow && cell.viewColumn >= firstColumn &&
         cell.viewColumn <= lastColumn;
}

// ---- Cells -------------------------------------------------------------------------------------------------

void CellManager::DrawCells(CGfxContext& context) {
  context.Lock(true);
  gfx::Context& kit = *context.GetKitContext();
  for (const MapScene::Cell& cell : m_scene.cells) {
    if (!(cell.state & STATE_TERRAIN) || !InUpdateBox(cell)) continue;
    if (!m_terrainLayer) DrawTerrain(kit, cell.x, cell.y, cell.state, 0);
    DrawMarks(context, cell);
  }
  DrawNames(context);
  DrawBattleMarks(context);
  for (const MapScene::Road& road : m_scene.caravans) DrawRoute(context, road);
  context.Lock(false);
}

template <class Visit>
void CellManager::ForEachVisibleCell(const std::vector<BlockRect>& parts, int firstRow, int lastRow, int firstColumn,
                                     int lastColumn, Visit visit) {
  for (const BlockRect& part : parts) {
    for (int i = 0; i < part.rows; ++i) {
      const int viewRow = part.viewRow + i;
      if (viewRow < firstRow || viewRow > lastRow) continue;
      const CCellStateRow* row = FindStateRow(part.a, part.b, part.firstRow + i);
      if (!row) continue;
      for (int j = 0; j < part.columns; ++j) {
        const int viewColumn = part.viewColumn + j;
        if (viewColumn < firstColumn || viewColumn > lastColumn) continue;
        const int d = part.firstColumn + j;
        const int state = row->GetState(d);
        if (!(state & STATE_EXPLORED)) continue;
        const int x = m_drawOffsetX + kColumnStep * viewColumn;
        const int y = m_drawOffsetY + kCellHeight * viewRow + ((d & 1) ? kOddColumnDrop : 0);
        visit(x, y, CCellAddress(part.a, part.b, part.firstRow + i, d), state, row->GetShore(d), viewRow, viewColumn);
      }
    }
  }
}

void CellManager::UpdateTerrainLayer(const std::vector<BlockRect>& parts) {
  const TerrainKey key{m_originXY.load(), m_visibleRows, m_visibleColumns, m_mapGeneration.load()};
  if (m_terrainValid && key == m_terrainKey) return;
  gfx::Context& layer = *m_terrainLayer;
  const gfx::Rect inner = m_memoryCanvas->GetClipRect();
  if (HasFrame(m_cellFrame)) {
    layer.SetClipRect(layer.Bounds());
    CGfxContext frame(&layer);
    DrawFrame(frame, 0, 0, m_viewWidth, m_viewHeight, m_cellFrame);
  }
  layer.SetClipRect(inner);
  layer.SetColor(ColourIndex(kBlack));
  layer.FillRect(0, 0, layer.Width(), layer.Height());
  ForEachVisibleCell(parts, -1, m_visibleRows, -1, m_visibleColumns,
                     [&](int x, int y, const CCellAddress&, int state, int shore, int, int) {
                       if (state & STATE_TERRAIN) DrawTerrain(layer, x, y, state, shore);
                     });
  m_terrainKey = key;
  m_terrainValid = true;
  m_canvasShowsTerrain = false;
}

void CellManager::PutBackTerrain() {
  gfx::Context& canvas = *m_memoryCanvas;
  const gfx::Rect inner = canvas.GetClipRect();
  const int width = canvas.Width(), height = canvas.Height();
  // The update box, and the frame, which every paint shows whole.
  const gfx::Rect parts[] = {{m_updateBox.left, m_updateBox.top, m_updateBox.right, m_updateBox.bottom},
                             {0, 0, width, inner.top},
                             {0, inner.bottom, width, height},
                             {0, inner.top, inner.left, inner.bottom},
                             {inner.right, inner.top, width, inner.bottom}};
  canvas.SetClipRect(canvas.Bounds());
  if (m_canvasShowsTerrain) {
    // Only what was drawn over the layer since it was last put back differs from it.
    for (const gfx::Rect& part : parts) {
      canvas.Restore(*m_terrainLayer, m_drawnOverTerrain, part);
      m_drawnOverTerrain.Forget(part);
    }
  } else {
    for (const gfx::Rect& part : parts)
      canvas.Blit(*m_terrainLayer, part.left, part.top, part.right, part.bottom, part.left, part.top);
    // Outside the box the canvas still shows what it showed before.
    m_drawnOverTerrain.Reset(height);
    m_drawnOverTerrain.Add(inner);
    for (const gfx::Rect& part : parts) m_drawnOverTerrain.Forget(part);
    m_canvasShowsTerrain = true;
  }
  canvas.SetClipRect(inner);
  canvas.KeepDrawnArea(&m_drawnOverTerrain);
}

void CellManager::DrawTerrain(gfx::Context& kit, int x, int y, int state, int shore) {
  const int terrain = state & STATE_TERRAIN;
  if (terrain >= static_cast<int>(m_terrainPictures.size())) return;
  const CImage* picture = m_terrainPictures[static_cast<size_t>(terrain)];
  if (!picture || !picture->GetBitmap()) return;
  if ((shore & CCellStateRow::kShoreLand) && m_landStrip && m_landStrip->GetBitmap()) {
    const int piece = shore & 0x3F;
    kit.PutBitmapSectionTransparent(kShoreWidth * piece, 0, kShoreWidth * (piece + 1), kShoreHeight, x, y,
                                    *m_landStrip->GetBitmap(), Transparent(m_landStrip));
  }
  kit.PutBitmapTransparent(x, y, *picture->GetBitmap(), Transparent(picture));
}

bool CellManager::HasTerrainPicture(int state) const {
  const int terrain = state & STATE_TERRAIN;
  if (terrain >= static_cast<int>(m_terrainPictures.size())) return false;
  const CImage* picture = m_terrainPictures[static_cast<size_t>(terrain)];
  return picture && picture->GetBitmap();
}

void CellManager::DrawMarks(CGfxContext& context, const MapScene::Cell& cell) {
  if (!HasTerrainPicture(cell.state)) return;
  if (cell.state & STATE_CLAIMED) {
    if (cell.hasRecord) DrawOwnCell(context, cell);
    DrawCellOutline(context, cell.place.Address(), kBlue, 1);
  } else if (cell.state & STATE_FOREIGN) {
    DrawCellOutline(context, cell.place.Address(), kRed, 1);
  }
}

int CellManager::ColourIndex(COLORREF colour) {
  for (const auto& [known, index] : m_colourIndices) {
    if (known == colour) return index;
  }
  const int index = m_memoryCanvas ? m_memoryCanvas->PackColor(colour) : 0;
  m_colourIndices.emplace_back(colour, index);
  return index;
}

void CellManager::DrawOwnCell(CGfxContext& context, const MapScene::Cell& cell) {
  gfx::Context& kit = *context.GetKitContext();
  const int x = cell.x, y = cell.y;
  const int markerY = y + (kCellHeight - m_objectHeight) / 2;
  if (cell.deposits) PutSection(kit, m_cellObjects, OBJECT_DEPOSITS, m_objectWidth, x, markerY);
  const int markerX = x + kCellWidth - m_objectWidth - 3;
  // A battle shows over a running epidemic, riot or festival.
  if (cell.events & CCell::IN_BATTLE) {
    PutSection(kit, m_cellObjects, OBJECT_BATTLE, m_objectWidth, markerX, markerY);
    FillBox(kit, x + 16, y + 1, x + 41, y + 1 + m_textHeight, kBattleBox);
    char text[16];
    std::snprintf(text, sizeof text, "%d", cell.casualties);
    WriteText(x, y, text, m_textFont, kYellow, true);
  } else if (cell.events & CCell::EPIDEMIC) {
    PutSection(kit, m_cellObjects, OBJECT_EPIDEMIC, m_objectWidth, markerX, markerY);
  } else if (cell.events & CCell::RIOT) {
    PutSection(kit, m_cellObjects, OBJECT_RIOT, m_objectWidth, markerX, markerY);
  } else if (cell.events & CCell::FESTIVAL) {
    PutSection(kit, m_cellObjects, OBJECT_FESTIVAL, m_objectWidth, markerX, markerY);
  }
  if (cell.bar <= 0) return;
  const int g = m_gaugeHeight + m_gaugeOffsetY;
  FillBox(kit, x + 14, y + g, x + 14 + 27, y + g + 8, kBlack);
  FillBox(kit, x + 16, y + g + 2, x + 16 + cell.bar, y + g + 6, cell.barColour);
  if (cell.profession >= 0) PutSection(kit, m_popGauges, cell.profession, m_gaugeWidth, x + m_gaugeOffsetX, y + m_gaugeOffsetY);
}

void CellManager::PutSection(gfx::Context& kit, const CImage* picture, int section, int width, int x, int y) {
  if (!picture || !picture->GetBitmap() || width <= 0) return;
  kit.PutBitmapSectionTransparent(section * width, 0, (section + 1) * width, picture->GetHeight(), x, y,
                                  *picture->GetBitmap(), Transparent(picture));
}

void CellManager::PutCentred(gfx::Context& kit, const CImage* picture, const CCellAddress& cell) {
  if (!picture || !picture->GetBitmap()) return;
  CPoint centre;
  CellToScreen(cell, 2, centre);
  kit.PutBitmapTransparent(centre.x - picture->GetWidth() / 2, centre.y - picture->GetHeight() / 2,
                           *picture->GetBitmap(), Transparent(picture));
}

void CellManager::FillBox(gfx::Context& kit, int left, int top, int right, int bottom, COLORREF colour) {
  kit.SetColor(ColourIndex(colour));
  kit.FillRect(left, top, right, bottom);
}

void CellManager::WriteText(int x, int y, const char* text, CFont* font, COLORREF colour, bool centreInCell) {
  if (!m_textDC.GetSafeHdc()) return;
  CFont* old = font ? m_textDC.SelectObject(font) : nullptr;
  m_textDC.SetBkMode(TRANSPARENT);
  // By its palette index, found once, so that no text looks its colour up again.
  m_textDC.SetTextColor(PALETTEINDEX(ColourIndex(colour)));
  const int length = static_cast<int>(std::strlen(text));
  if (centreInCell) x += (kCellWidth - m_textDC.GetTextExtent(text, length).cx) / 2;
  m_textDC.TextOut(x, y, text, length);
  if (old) m_textDC.SelectObject(old);
}

// Names go over every cell's markers: those of the own cells drawn in this paint.
void CellManager::DrawNames(CGfxContext&) {
  for (const MapScene::Cell& cell : m_scene.cells) {
    if (!cell.hasRecord || !(cell.events & CCell::NAMED) || !(cell.state & STATE_TERRAIN)) continue;
    if (!InUpdateBox(cell) || !HasTerrainPicture(cell.state)) continue;
    CPoint at;
    CellToScreen(cell.place.Address(), 1, at);
    WriteText(at.x, at.y, cell.name, m_boldFont, kWhite, false);
  }
}

void CellManager::DrawBattleMarks(CGfxContext& context) {
  gfx::Context& kit = *context.GetKitContext();
  for (const MapScene::Mark& mark : m_scene.battleMarks) {
    CPoint at;
    CellToScreen(mark.place.Address(), 1, at);
    FillBox(kit, at.x + 16, at.y + 1, at.x + 41, at.y + 1 + m_textHeight, kBlack);
    char text[16];
    std::snprintf(text, sizeof text, "%d", mark.amount);
    WriteText(at.x, at.y, text, m_textFont, kWhite, true);
  }
}

void CellManager::DrawRoute(CGfxContext& context, const MapScene::Road& road) {
  gfx::Context& kit = *context.GetKitContext();
  context.Lock(true);
  const size_t n = road.cells.size();
  int entry = 0;
  for (size_t i = 0; i < n; ++i) {
    const CCellAddress cell = road.cells[i].Address();
    int exit = 0;
    bool broken = false;
    if (i + 1 < n) {
      const CCellAddress next = road.cells[i + 1].Address();
      // Only a step to a neighbour has a side to leave by.
      exit = cell.IsAdjacent(next) ? cell.DirectionTo(next) : 0;
      broken = exit == 0;
    }
    if (!broken) PutCentred(kit, GetRoutePicture(RouteCode(entry, exit)), cell);
    entry = exit ? Opposite(exit) : 0;
  }
  if (road.at >= 0 && m_cellObjects && m_cellObjects->GetBitmap() && m_objectWidth > 0) {
    CPoint centre;
    CellToScreen(road.cells[static_cast<size_t>(road.at)].Address(), 2, centre);
    PutSection(kit, m_cellObjects, OBJECT_CARAVAN, m_objectWidth, centre.x - m_objectWidth / 2, centre.y - m_objectHeight / 2);
  }
  context.Lock(false);
}

// ---- Outlines ----------------------------------------------------------------------------------------------------

void CellManager::DrawCellOutline(CGfxContext& context, const CCellAddress& cell, COLORREF colour, int inset) {
  int x0 = 0, y0 = 0;
  if (!GetOriginXY(x0, y0) || !context.GetKitContext()) return;
  CLockScope draw(m_drawLock);
  CPoint p;
  CellToScreen(cell, 1, p);
  context.Lock(true);
  gfx::Context& kit = *context.GetKitContext();
  kit.SetColor(ColourIndex(colour));
  // The map draws outlines of two insets only, many on every paint.
  static const gfx::PixelSet kOutlines[2] = {OutlinePixels(0), OutlinePixels(1)};
  if (inset == 0 || inset == 1) {
    kit.PutPixels(p.x, p.y, kOutlines[inset]);
  } else {
    kit.PutPixels(p.x, p.y, OutlinePixels(inset));
  }
  context.Lock(false);
}

void CellManager::DrawOutlines(CGfxContext& context, const std::vector<MapScene::Place>& cells, COLORREF colour) {
  for (const MapScene::Place& cell : cells) DrawCellOutline(context, cell.Address(), colour, 0);
}

void CellManager::DrawCellOutlineOnWindow(CDC* dc, const CCellAddress& cell, COLORREF colour, int inset) {
  int x0 = 0, y0 = 0;
  if (!dc || !dc->GetSafeHdc() || !GetOriginXY(x0, y0)) return;
  CLockScope draw(m_drawLock);
  CPoint p;
  CellToScreen(cell, 1, p);
  const int X = p.x, Y = p.y, k = inset;
  CPen pen(PS_SOLID, 0, colour);
  CPen* old = dc->SelectObject(&pen);
  dc->MoveTo(X + 14 + k, Y + k);
  dc->LineTo(X + 43 - k, Y + k);
  dc->LineTo(X + 57 - k, Y + 24);
  dc->LineTo(X + 43 - k, Y + 49 - k);
  dc->LineTo(X + 14 + k, Y + 49 - k);
  dc->LineTo(X + k, Y + 24);
  dc->LineTo(X + 14 + k, Y + k);
  dc->SelectObject(old);
}

void CellManager::DrawCellOutlines(CGfxContext* context, CDC* dc, const RWOrdered& cells, COLORREF colour, bool onWindow) {
  if (onWindow) {
    if (!dc && !GetSafeHwnd()) return;
    std::optional<CClientDC> own;
    if (!dc) dc = &own.emplace(this);
    for (RWCollectable* cell : cells) DrawCellOutlineOnWindow(dc, *static_cast<const CCellAddress*>(cell), colour, 0);
    return;
  }
  CGfxContext canvas(m_memoryCanvas);
  CGfxContext& target = context ? *context : canvas;
  for (RWCollectable* cell : cells) DrawCellOutline(target, *static_cast<const CCellAddress*>(cell), colour, 0);
}

void CellManager::InvalidateCell(const CCellAddress& cell, BOOL erase) {
  int x0 = 0, y0 = 0;
  if (!GetOriginXY(x0, y0) || !GetSafeHwnd()) return;
  CPoint p;
  CellToScreen(cell, 1, p);
  const int top = (cell.GetX() - x0) * kCellHeight;
  CRect rect(p.x, top, p.x + kCellWidth + 1, top + kCellHeight + kOddColumnDrop + 1);
  InvalidateRect(rect, erase);
}

void CellManager::InvalidateCells(const RWOrdered& cells, BOOL erase) {
  for (RWCollectable* cell : cells) InvalidateCell(*static_cast<const CCellAddress*>(cell), erase);
}
