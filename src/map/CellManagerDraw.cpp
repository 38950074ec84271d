// Drawing the map: the scene gathered under the locks, the canvas brought up to it, what changed
// blitted to the window, and outlines of single cells straight onto the window.
#include <algorithm>
#include <cstring>
#include <optional>
#include <string>

#include "map/CellManager.h"
#include "model/CCaravan.h"
#include "model/CCell.h"
#include "model/CNation.h"
#include "platform/gfx/KitError.h"
#include "widgets/CCanvasWnd.h"
#include "screen/CGameScreen.h"
#include "widgets/CGfxContext.h"
#include "widgets/CGraphicsLock.h"
#include "widgets/CImage.h"
#include "widgets/FramePictures.h"
#include "widgets/GamePalette.h"

namespace {

// The CellObjects picture holds this many sections of equal width side by side, so one section is
// the picture's width divided by it.
constexpr int kObjectSections = 6;

constexpr COLORREF kRed = PALETTERGB(255, 0, 0);
constexpr COLORREF kOrange = PALETTERGB(255, 128, 0);
constexpr COLORREF kDarkGreen = PALETTERGB(0, 128, 0);

// Up to 127 is red, 128 to 190 orange, and 191 upwards dark green: the upper bound is exclusive,
// so 190 is still orange.
COLORREF MoraleColour(int morale) {
  if (morale <= 127) return kRed;
  return morale < 191 ? kOrange : kDarkGreen;
}

}  // namespace

// ---- Pictures -------------------------------------------------------------------------------------

void CellManager::LoadPictures() {
  // Without a screen nothing is loaded and the art generation stays as it was.
  if (!m_gameScreen) return;
  m_cellObjects = m_gameScreen->LoadRequiredImage("CellObjects", true);
  if (m_cellObjects && m_cellObjects->GetBitmap()) {
    m_objectWidth = m_cellObjects->GetWidth() / kObjectSections;
    m_objectHeight = m_cellObjects->GetHeight();
  } else {
    // Width 0 and height -1 stand for a picture that did not load. PlaceName raises the height to
    // 0 before using it, and any new user of these sizes has to expect the negative value too.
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
  // The gauge is centred in the cell and then moved one pixel left. These offsets derive from the
  // gauge sizes set just above, so they are worked out again on each load.
  m_gaugeOffsetX = (kCellWidth - m_gaugeWidth) / 2 - 1;
  m_gaugeOffsetY = kCellHeight - m_gaugeHeight - 11;
  m_landStrip = m_gameScreen->LoadRequiredImage("landstrip", true);
  // Only the pointers are copied. If no frame set comes back, the frames held so far stay in
  // place.
  if (CImage** frames = GetFramePictures(3)) std::copy(frames, frames + FRAME_PICTURE_COUNT, m_cellFrame);
  // Art() hands this count on with the pictures, so a reload is told apart from the load before it
  // even where the pointers come out the same.
  ++m_artGeneration;
  // Route pieces: entered by side e (0 at the first cell), left by side x (0 at the last); a
  // turn to a side next to the entry has no piece.
  std::fill(std::begin(m_routePictures), std::end(m_routePictures), nullptr);
  // Sides run from 1 to 6 and 0 means no side. Entry 1 with exit 4 gives turn (1 - 4 + 6) % 6 = 3,
  // straight across, and is loaded; entry 1 with exit 2 gives 5 and exit 1 gives 0, and both are
  // skipped. That leaves 6 first pieces, 6 last pieces and 18 through pieces.
  for (int entry = 0; entry <= 6; ++entry) {
    for (int exit = 0; exit <= 6; ++exit) {
      const int turn = (entry - exit + 6) % 6;
      const bool first = entry == 0 && exit != 0, last = exit == 0 && entry != 0;
      const bool through = entry != 0 && exit != 0 && turn >= 2 && turn <= 4;
      if (!first && !last && !through) continue;
      // Entry 1 and exit 4 give the name "path14"; a route starting towards side 3 uses "path03".
      const std::string name = "path" + std::to_string(entry) + std::to_string(exit);
      m_routePictures[RouteCode(entry, exit)] = m_gameScreen->LoadRequiredImage(name.c_str(), true);
    }
  }
}

// A code inside the range may still give null, since LoadPictures clears the table and fills only
// the combinations that have a piece. Callers must test the result.
CImage* CellManager::GetRoutePicture(int code) const {
  if (code < 0 || code >= kRouteCodes) return nullptr;
  return m_routePictures[code];
}

// ---- Size and paint -----------------------------------------------------------------------------------

BOOL CellManager::OnEraseBkgnd(CDC*) { return TRUE; }

// Sizes without area, and those that are not a plain restore, leave the canvas and the view's
// counts untouched. The work then goes in two stages, the canvas and palettes under the graphics
// lock, the row and column counts under the view lock, and the visible region is updated with both
// released.
void CellManager::OnSize(UINT nType, int cx, int cy) {
  if (nType != SIZE_RESTORED || cx <= 0 || cy <= 0) return;
  {
    CLockScope graphics(CGraphicsLock::Get());
    if (!m_windowCanvas) m_windowCanvas = plat::ui::CreateWindowContext(this);
    if (!m_canvas) m_canvas = std::make_unique<CMapCanvas>();
    // The incoming size is compared with the stored client rectangle, so a repeated message of the
    // same size does not rebuild the canvas. The context is fetched again after each resize,
    // because the old pointer need not hold for the new canvas; the code below and OnDraw test it
    // for null.
    if (cx != m_clientRect.Width() || cy != m_clientRect.Height()) {
      GetClientRect(m_clientRect);
      m_viewWidth = cx;
      m_viewHeight = cy;
      if (!m_canvas->Resize(cx, cy)) gfx::TakeLastError();
      m_memoryCanvas = m_canvas->Context();
    }
    if (m_memoryCanvas) {
      // The palette is set again, and with it the indices the canvas was drawn in.
      m_canvas->PaletteChanged();
      // ColourIndex remembers palette indices per colour. They were packed for the palette set
      // before, so they are dropped here and packed anew on demand.
      m_colourIndices.clear();
      for (gfx::Context* canvas : {m_memoryCanvas, m_windowCanvas}) {
        if (!canvas) continue;
        canvas->SetPalette(GetKitPalette(), 256, 0);
        canvas->RealizePalette();
      }
    }
    // The window's own device context gets the game palette as well, in the foreground, since the
    // outlines drawn straight onto the window go through GDI and not through the kit contexts.
    if (HPALETTE palette = GetGamePalette()) {
      CClientDC dc(this);
      dc.SelectPalette(CPalette::FromHandle(palette), FALSE);
      dc.RealizePalette();
    }
  }
  // The view lock is never taken inside the graphics lock: the paint takes them the other way.
  {
    CLockScope lock(m_viewLock);
    // The added one counts the row cut off at the bottom edge: a window two and a half cells high
    // has 3 rows, and one exactly two cells high also gets 3. Columns follow the same rule with
    // the column step.
    m_visibleRows = cy / kCellHeight + 1;
    m_visibleColumns = cx / kColumnStep + 1;
  }
  UpdateVisibleRegion(0);
}

// The draw lock keeps this apart from OnDraw, which brings the canvas up to date under the same
// lock. Before the first size there is no canvas, and so nothing to forget.
void CellManager::ForgetCanvas(bool keepTerrain) {
  CLockScope draw(m_drawLock);
  if (!m_canvas) return;
  m_canvas->Forget();
  if (!keepTerrain) m_canvas->ForgetTerrain();
}

// The view's own requests (its refresh, a changed cell) need only what changed on the canvas;
// where the window lost its pixels, the whole canvas goes back.
void CellManager::OnPaint() {
  CPaintDC dc(this);
  // OnDraw takes this rectangle as the part of the window that lost its pixels. It is set for the
  // length of one paint; with no value, OnDraw falls back on the clip box of the context it was
  // given.
  m_exposedInPaint = CRect(dc.m_ps.rcExposed);
  OnDraw(&dc);
  m_exposedInPaint.reset();
}

// Locks are taken in the order view, nation and world, draw, and canvas output innermost. Code
// that takes several of them must keep this order or it can deadlock with a paint.
void CellManager::OnDraw(CDC* pDC) {
  // The screen is asked for its fonts before the view lock is taken, because the screen comes
  // before the view in the lock order. The results are stored in the members later, under the draw
  // lock.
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
        // MissesTerrain reads both this box and the gathered scene, so both have to be in place
        // before it is called.
        m_updateBox = box;
        GatherScene(*pDC);
        missing = MissesTerrain();
        // The canvas draws what changed since it was last brought up to date; the window gets
        // that, what it lost and what was drawn straight onto it.
        std::vector<gfx::Rect> shown;
        // Update brings the canvas to the gathered scene and fills the list with the parts it
        // drew, which then have to reach the window.
        m_canvas->Update(m_scene, Art(), shown);
        const gfx::Rect client{m_clientRect.left, m_clientRect.top, m_clientRect.right, m_clientRect.bottom};
        const CRect lost = m_exposedInPaint.value_or(box);
        const gfx::Rect exposed = gfx::Intersect(gfx::Rect{lost.left, lost.top, lost.right, lost.bottom}, client);
        // Outlines drawn straight onto the window are not on the canvas. Adding their rectangles
        // lets the blit put the canvas pixels back over them, and clearing the list makes that
        // happen once for each outline.
        shown.insert(shown.end(), m_drawnOnWindow.begin(), m_drawnOnWindow.end());
        m_drawnOnWindow.clear();
        // When the whole client area is exposed, a single blit covers every other part, so the
        // list is emptied and only the exposed rectangle remains.
        if (exposed == client) shown.clear();
        shown.push_back(exposed);
        // A scroll's moved part, strip and frame go as one block of whole rows.
        CMapCanvas::Merge(shown, client);
        CGfxContext window(m_windowCanvas);
        window.Lock(true);
        {
          CLockScope output(CanvasOutputLock());
          for (const gfx::Rect& part : shown) {
            if (part.IsEmpty()) continue;
            window.Blit(m_memoryCanvas, part.left, part.top, part.right, part.bottom, part.left, part.top, gfx::kReplace);
          }
        }
        window.Lock(false);
      } else {
        // Until both contexts exist the view is filled with black. The fill covers the outlines
        // too, so their rectangles are no longer needed.
        m_drawnOnWindow.clear();
        CRect client;
        GetClientRect(client);
        pDC->PatBlt(client.left, client.top, client.Width(), client.Height(), BLACKNESS);
      }
    }
    // Gives up what LockNationAndWorld(1) took. The pair is not a scope object, so an early return
    // added between the two calls would leave the locks held.
    LockNationAndWorld(0);
    // This test succeeds once, on the first draw that has both an origin and a non-empty block of
    // start-up states; m_firstDrawn then shuts it off.
    if (!m_firstDrawn && m_origin.m_c >= 0 && m_firstStates.width > 0 && m_firstStates.height > 0) {
      m_firstDrawn = true;
      // Tiles are asked for only where the start-up states left part of the view unknown.
      const int top = m_origin.GetX(), left = m_origin.GetY();
      const int bottom = top + m_visibleRows - 1, right = left + m_visibleColumns - 1;
      const Rectangle& f = m_firstStates;
      firstDraw = top < f.firstRow || left < f.first || bottom > f.firstRow + f.height || right > f.first + f.width;
    }
  }
  // The request goes out after all the locks above are released.
  if (firstDraw || missing) RequestMissingTiles();
}

// Bundles pointers and sizes without copying any picture. Several pointers lead to this object's
// own members, so the result is meant for use at once, under the draw lock that guards the fonts.
MapArt CellManager::Art() const {
  MapArt art;
  art.terrain = &m_terrainPictures;
  art.landStrip = m_landStrip;
  art.cellObjects = m_cellObjects;
  art.objectWidth = m_objectWidth;
  art.objectHeight = m_objectHeight;
  art.popGauges = m_popGauges;
  art.gaugeWidth = m_gaugeWidth;
  art.gaugeHeight = m_gaugeHeight;
  art.gaugeOffsetX = m_gaugeOffsetX;
  art.gaugeOffsetY = m_gaugeOffsetY;
  art.frame = m_cellFrame;
  art.routes = m_routePictures;
  art.textFont = m_textFont;
  art.boldFont = m_boldFont;
  art.generation = m_artGeneration.load();
  return art;
}

// ---- The scene -----------------------------------------------------------------------------------------

template <class Visit>
void CellManager::ForEachVisibleCell(const std::vector<BlockRect>& parts, Visit visit) {
  // Each part lies within one block, and its first row and column count within that block. A row
  // with no states yet is skipped whole, and cells not explored are never handed to the visitor.
  for (const BlockRect& part : parts) {
    for (int i = 0; i < part.rows; ++i) {
      const CCellStateRow* row = FindStateRow(part.a, part.b, part.firstRow + i);
      if (!row) continue;
      for (int j = 0; j < part.columns; ++j) {
        const int d = part.firstColumn + j;
        const int state = row->GetState(d);
        if (state & STATE_EXPLORED) visit(MapScene::Place{part.a, part.b, part.firstRow + i, d}, state, row->GetShore(d));
      }
    }
  }
}

// Copies what the map shows into m_scene, so that the canvas works from values and not from the
// nation's records. OnDraw calls it with the view, nation, world and draw locks held.
void CellManager::GatherScene(CDC& dc) {
  MapScene& scene = m_scene;
  scene.Clear();
  scene.shown = m_origin.m_c >= 0 && m_origin.m_d >= 0;
  scene.originRow = scene.shown ? m_origin.GetX() : -1;
  scene.originColumn = scene.shown ? m_origin.GetY() : -1;
  scene.rows = m_visibleRows;
  scene.columns = m_visibleColumns;
  scene.textFont = m_textFont ? m_textFont->GetSafeHandle() : nullptr;
  scene.boldFont = m_boldFont ? m_boldFont->GetSafeHandle() : nullptr;
  scene.textHeight = m_textHeight;
  if (scene.shown && IsMapReady()) {
    ForEachVisibleCell(SplitView(), [&](const MapScene::Place& place, int state, int shore) {
      // Just the explored and terrain bits go into the ground. A change in another bit, such as a
      // new owner, leaves the ground entry equal to the one before.
      scene.ground.push_back({place, static_cast<std::uint8_t>(state & (STATE_EXPLORED | STATE_TERRAIN)),
                              static_cast<std::uint8_t>(shore)});
      // Cells of a nation show marks over their terrain.
      if (!(state & (STATE_CLAIMED | STATE_FOREIGN)) || !(state & STATE_TERRAIN) || !HasTerrainPicture(state)) return;
      // The reference holds until the next cell is appended, which cannot happen before this visit
      // returns.
      MapScene::Cell& cell = scene.cells.emplace_back();
      cell.place = place;
      cell.state = state;
      // A foreign cell ends here with its place and state; records, names and gauges are looked up
      // for claimed cells alone.
      if (!(state & STATE_CLAIMED) || !m_nation) return;
      if (const CCell* record = m_nation->GetCellAt(place.Row(), place.Column())) DescribeOwnCell(cell, *record);
      if (cell.events & CCell::NAMED) PlaceName(cell, dc);
    });
  }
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
      // The index counts the places stored, not the waypoints. With position 3 and waypoint 1
      // missing, two places are already stored, so at becomes 2. If the current waypoint itself is
      // missing, at keeps its default.
      if (i == caravan.GetPosition()) road.at = static_cast<int>(road.cells.size());
      road.cells.push_back(MapScene::Place::Of(*waypoint));
    }
  }
  auto places = [](const RWOrdered& cells, std::vector<MapScene::Place>& out) {
    for (RWCollectable* cell : cells) out.push_back(MapScene::Place::Of(*static_cast<const CCellAddress*>(cell)));
  };
  places(m_selection, scene.selection);
  places(m_markedCells, scene.marked);
  // The destinations are a list of roads, each a list of cells; the scene gets them joined into
  // one flat list.
  for (RWCollectable* road : m_destinations) places(*static_cast<const RWOrdered*>(road), scene.destinations);
}

// Only what the map shows of the record, so that a change it does not show draws nothing.
void CellManager::DescribeOwnCell(MapScene::Cell& cell, const CCell& record) {
  cell.hasRecord = true;
  cell.events = record.m_flags & (CCell::NAMED | CCell::IN_BATTLE | CCell::EPIDEMIC | CCell::RIOT | CCell::FESTIVAL);
  cell.deposits = record.DepositCount() > 0;
  if (record.m_flags & CCell::IN_BATTLE) cell.casualties = record.m_battleCasualties;
  if (record.m_flags & CCell::NAMED) cell.name = m_nation->GetCellName(cell.place.Address());
  // With nobody in the cell, the bar, its colour and the profession keep their defaults.
  if (record.m_total <= 0) return;
  const int people = std::min<int>(record.m_total, CCell::kMaxPeople);
  // The bar runs from 1 to 23. The cap on people sets the upper end, and the max keeps a tiny
  // population visible: half of kMaxPeople gives 11, one person gives 1 where the division yields
  // 0.
  cell.bar = std::max(1, people * 23 / CCell::kMaxPeople);
  cell.barColour = MoraleColour(record.m_morale);
  const int profession = record.m_dominantProfession;
  if (profession >= 0 && profession < CCell::kProfessions) cell.profession = profession;
}

// A name stands on its cell's marker row, centred: the markers of the cells above end over its
// line, its own begin under it, and one cut to the cell's width leaves the cells beside it theirs.
void CellManager::PlaceName(MapScene::Cell& cell, CDC& dc) {
  constexpr char kCut[] = "...";
  // The name is measured in the bold font, so that font has to be selected before the first extent
  // is taken.
  CFont* old = m_boldFont ? dc.SelectObject(m_boldFont) : nullptr;
  auto extent = [&dc](const CString& text) { return dc.GetTextExtent(text.c_str(), text.GetLength()); };
  CSize size = extent(cell.name);
  // Each round drops one more character and any blanks left at the end: "New Y" becomes "New " and
  // then "New...". The loop stops when the text fits or when no letter is left, in which case the
  // dots stand alone.
  if (size.cx > kCellWidth) {
    CString kept = cell.name;
    do {
      kept = kept.Left(kept.GetLength() - 1);
      kept.TrimRight();
      cell.name = kept + kCut;
      size = extent(cell.name);
    } while (size.cx > kCellWidth && !kept.IsEmpty());
  }
  // The caller's font goes back, because this context serves the rest of the paint.
  if (old) dc.SelectObject(old);
  // The cell's pictures lie one pixel in from its corner.
  const int markerRow = 1 + (kCellHeight - std::max(0, m_objectHeight)) / 2;
  // The name's bottom edge meets the marker row: with the marker row at 15 and text 13 high, nameY
  // is 2. Taller text gives a negative value, which puts the name's top in the cell above.
  cell.nameX = (kCellWidth - size.cx) / 2;
  cell.nameY = markerRow - size.cy;
}

// Only the rows and columns the update box touches count, with a cell's margin round them.
bool CellManager::MissesTerrain() const {
  // Rows and columns count from the view's corner. A box starting two cells down and one cell high
  // gives rows 1 to 3; one starting two column steps in and one step wide gives columns 1 to 4.
  // The columns get one more because a cell is wider than the step between columns.
  const int firstRow = m_updateBox.top / kCellHeight - 1;
  const int lastRow = firstRow + m_updateBox.Height() / kCellHeight + 1;
  const int firstColumn = m_updateBox.left / kColumnStep - 1;
  const int lastColumn = firstColumn + m_updateBox.Width() / kColumnStep + 2;
  for (const MapScene::Ground& ground : m_scene.ground) {
    // The ground holds explored cells only, so an entry without terrain bits is one whose terrain
    // is still to come.
    if (ground.state & STATE_TERRAIN) continue;
    const int viewRow = ground.place.Row() - m_scene.originRow;
    const int viewColumn = ground.place.Column() - m_scene.originColumn;
    if (viewRow >= firstRow && viewRow <= lastRow && viewColumn >= firstColumn && viewColumn <= lastColumn) return true;
  }
  return false;
}

// The terrain bits serve directly as the index into the pictures. Zero is not treated as a special
// case here, so GatherScene checks for missing terrain itself.
bool CellManager::HasTerrainPicture(int state) const {
  const int terrain = state & STATE_TERRAIN;
  if (terrain >= static_cast<int>(m_terrainPictures.size())) return false;
  const CImage* picture = m_terrainPictures[static_cast<size_t>(terrain)];
  return picture && picture->GetBitmap();
}

int CellManager::ColourIndex(COLORREF colour) {
  for (const auto& [known, index] : m_colourIndices) {
    if (known == colour) return index;
  }
  const int index = m_memoryCanvas ? m_memoryCanvas->PackColor(colour) : 0;
  m_colourIndices.emplace_back(colour, index);
  return index;
}

// ---- Outlines ----------------------------------------------------------------------------------------------------

void CellManager::DrawCellOutline(CGfxContext& context, const CCellAddress& cell, COLORREF colour, int inset) {
  // Without an origin a cell has no place on the screen, and without a kit context there is
  // nothing to draw on; either way nothing happens.
  int x0 = 0, y0 = 0;
  if (!GetOriginXY(x0, y0) || !context.GetKitContext()) return;
  CLockScope draw(m_drawLock);
  CPoint p;
  CellToScreen(cell, 1, p);
  context.Lock(true);
  gfx::Context& kit = *context.GetKitContext();
  // The kit draws in palette indices, so the colour is converted first and set before the pixels
  // are put.
  kit.SetColor(ColourIndex(colour));
  if (inset == 0 || inset == 1) {
    kit.PutPixels(p.x, p.y, CMapCanvas::Outline(inset));
  } else {
    kit.PutPixels(p.x, p.y, CMapCanvas::OutlinePixels(inset));
  }
  context.Lock(false);
}

void CellManager::DrawCellOutlineOnWindow(CDC* dc, const CCellAddress& cell, COLORREF colour, int inset) {
  int x0 = 0, y0 = 0;
  if (!dc || !dc->GetSafeHdc() || !GetOriginXY(x0, y0)) return;
  CLockScope draw(m_drawLock);
  CPoint p;
  CellToScreen(cell, 1, p);
  const int X = p.x, Y = p.y, k = inset;
  // Noted even before the lines are drawn: the next OnDraw copies the canvas over this rectangle
  // and so removes the outline from the window.
  m_drawnOnWindow.push_back(gfx::Rect{X, Y, X + kCellWidth + 1, Y + kCellHeight + 1});
  CPen pen(PS_SOLID, 0, colour);
  CPen* old = dc->SelectObject(&pen);
  // Six lines run clockwise from the top left corner. With inset 0 the corners are (14,0), (43,0),
  // (57,24), (43,49), (14,49) and (0,24); with inset 1 they are (15,1), (42,1), (56,24), (42,48),
  // (15,48) and (1,24). LineTo leaves out its end point, which the following line draws, and the
  // last line ends on a point the first has drawn.
  dc->MoveTo(X + 14 + k, Y + k);
  dc->LineTo(X + 43 - k, Y + k);
  dc->LineTo(X + 57 - k, Y + 24);
  dc->LineTo(X + 43 - k, Y + 49 - k);
  dc->LineTo(X + 14 + k, Y + 49 - k);
  dc->LineTo(X + k, Y + 24);
  dc->LineTo(X + 14 + k, Y + k);
  // The old pen has to go back before the local one is destroyed, since GDI does not delete an
  // object that is still selected.
  dc->SelectObject(old);
}

void CellManager::DrawCellOutlines(CGfxContext* context, CDC* dc, const RWOrdered& cells, COLORREF colour, bool onWindow) {
  if (onWindow) {
    if (!dc && !GetSafeHwnd()) return;
    // Holds a client context for the whole loop when the caller gave none, and releases it on
    // return.
    std::optional<CClientDC> own;
    if (!dc) dc = &own.emplace(this);
    for (RWCollectable* cell : cells) DrawCellOutlineOnWindow(dc, *static_cast<const CCellAddress*>(cell), colour, 0);
    return;
  }
  // Wraps the memory canvas for callers without a context of their own. If there is no canvas yet,
  // the check in DrawCellOutline is what ends the call.
  CGfxContext canvas(m_memoryCanvas);
  CGfxContext& target = context ? *context : canvas;
  for (RWCollectable* cell : cells) DrawCellOutline(target, *static_cast<const CCellAddress*>(cell), colour, 0);
}

void CellManager::InvalidateCell(const CCellAddress& cell, BOOL erase) {
  int x0 = 0, y0 = 0;
  if (!GetOriginXY(x0, y0) || !GetSafeHwnd()) return;
  CPoint p;
  CellToScreen(cell, 1, p);
  // The rectangle starts at the top of the cell's row and reaches kOddColumnDrop further down, so
  // it covers the cell whether its column is even or lies lower as an odd one.
  const int top = (cell.GetX() - x0) * kCellHeight;
  CRect rect(p.x, top, p.x + kCellWidth + 1, top + kCellHeight + kOddColumnDrop + 1);
  InvalidateRect(rect, erase);
}

void CellManager::InvalidateCells(const RWOrdered& cells, BOOL erase) {
  for (RWCollectable* cell : cells) InvalidateCell(*static_cast<const CCellAddress*>(cell), erase);
}
