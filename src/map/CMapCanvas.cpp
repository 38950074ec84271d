/*
 * Keeps an off-screen picture of the map in step with a scene while redrawing as little as it can.
 * Update compares the new scene with m_shown, moves what a scroll leaves in sight, gathers damaged
 * rectangles, merges them and repaints each through one fixed order of layers, adding the areas it
 * touched to the caller's list. The boxes found beforehand decide what a part redraws, so they
 * must cover what the drawing methods paint. Resize has to succeed before Update does anything,
 * and m_valid false forces a full redraw.
 */
#include "map/CMapCanvas.h"

#include <algorithm>
#include <cstddef>
#include <cstdio>
#include <cstdlib>
#include <cstring>

#include "map/CellManager.h"
#include "model/CCell.h"
#include "platform/gfx/Context.h"
#include "platform/gfx/KitError.h"
#include "platform/gfx/LineWalk.h"
#include "widgets/CCanvasWnd.h"
#include "widgets/CGfxContext.h"
#include "widgets/CImage.h"
#include "widgets/FramePictures.h"

namespace {

constexpr int kCellWidth = CellManager::kCellWidth;
constexpr int kCellHeight = CellManager::kCellHeight;
constexpr int kColumnStep = CellManager::kColumnStep;
constexpr int kOddColumnDrop = CellManager::kOddColumnDrop;
// Terrain and marks are drawn one pixel right of and below the cell's corner.
constexpr int kDrawOffset = 1;
// Sections of "CellObjects".
enum { OBJECT_CARAVAN, OBJECT_DEPOSITS, OBJECT_BATTLE, OBJECT_EPIDEMIC, OBJECT_RIOT, OBJECT_FESTIVAL };

constexpr COLORREF kBattleBox = PALETTERGB(128, 0, 0);

// The side opposite to a side of the hexagon.
int Opposite(int side) { return (side + 2) % 6 + 1; }

CString Number(int value) {
  char text[16];
  std::snprintf(text, sizeof text, "%d", value);
  return CString(text);
}

gfx::Rect Box(int x, int y, int width, int height) { return gfx::Rect{x, y, x + width, y + height}; }

bool Meets(const gfx::Rect& a, const gfx::Rect& b) { return !gfx::Intersect(a, b).IsEmpty(); }

// Overlapping or side by side.
bool Touches(const gfx::Rect& a, const gfx::Rect& b) {
  // With <= the edges may meet: a box ending at x 10 touches one starting at 10 although they
  // share no pixel, which lets Merge join neighbouring strips.
  return a.left <= b.right && b.left <= a.right && a.top <= b.bottom && b.top <= a.bottom;
}

// A change of the population or the morale alone redraws no more than the bar.
bool OnlyTheBarChanged(const MapScene::Cell& was, const MapScene::Cell& now) {
  // A bar of 0 or less is not drawn at all. When one appears or goes, the profession picture may
  // come or go with it, so the bar's box would be too small.
  if (was.bar <= 0 || now.bar <= 0) return false;
  MapScene::Cell same = was;
  same.bar = now.bar;
  same.barColour = now.barColour;
  return same == now;
}

// These 27 by 8 pixels are the black box DrawCell fills under the gauge; the two must change
// together.
gfx::Rect BarBox(const MapScene& scene, const MapScene::Cell& cell, const MapArt& art) {
  const CPoint p = CMapCanvas::PictureCorner(scene, cell.place);
  const int g = art.gaugeHeight + art.gaugeOffsetY;
  return gfx::Rect{p.x + 14, p.y + g, p.x + 41, p.y + g + 8};
}

gfx::Rect Moved(const gfx::Rect& r, int dx, int dy) { return gfx::Rect{r.left + dx, r.top + dy, r.right + dx, r.bottom + dy}; }

// The part of `whole` that `taken` leaves, as up to four rectangles.
void Subtract(const gfx::Rect& whole, const gfx::Rect& taken, std::vector<gfx::Rect>& out) {
  // The strips above and below take the full width and the side strips only the cut's height, so
  // none overlap. Taking {10, 0, 100, 100} from {0, 0, 100, 100} leaves the single strip {0, 0,
  // 10, 100}.
  const gfx::Rect cut = gfx::Intersect(whole, taken);
  if (cut.IsEmpty()) {
    out.push_back(whole);
    return;
  }
  if (cut.top > whole.top) out.push_back({whole.left, whole.top, whole.right, cut.top});
  if (cut.bottom < whole.bottom) out.push_back({whole.left, cut.bottom, whole.right, whole.bottom});
  if (cut.left > whole.left) out.push_back({whole.left, cut.top, cut.left, cut.bottom});
  if (cut.right < whole.right) out.push_back({cut.right, cut.top, whole.right, cut.bottom});
}

}  // namespace

// Walks the six sides of a cell's hexagon, corners clockwise from the upper left, each moved
// inward by k. The top side runs from (14, 0) to (43, 0) for k 0 and from (15, 1) to (42, 1) for k
// 1.
gfx::PixelSet CMapCanvas::OutlinePixels(int k) {
  const CPoint corners[6] = {{14 + k, k}, {43 - k, k}, {57 - k, 24}, {43 - k, 49 - k}, {14 + k, 49 - k}, {k, 24}};
  gfx::PixelSet pixels;
  for (int i = 0; i < 6; ++i) {
    const CPoint& from = corners[i];
    const CPoint& to = corners[(i + 1) % 6];
    gfx::WalkLine(from.x, from.y, to.x, to.y, [&pixels](int x, int y) { pixels.Add(x, y); });
  }
  return pixels;
}

// Both sets are built on the first call and shared from then on. The inset is the index, so it
// must be 0 or 1: 0 for selections and destinations, 1 for a cell's border.
const gfx::PixelSet& CMapCanvas::Outline(int inset) {
  static const gfx::PixelSet outlines[2] = {OutlinePixels(0), OutlinePixels(1)};
  return outlines[inset];
}

namespace {

// An outline's pixels as runs from its extent's corner, for outlines that a part cuts.
struct OutlineRuns {
  // Paints the outline into a mask of one byte per pixel, 1 on 0, laid over the extent alone. The
  // 0 given last to OpaqueRuns is the value to leave out, so the runs hold the 1s.
  explicit OutlineRuns(const gfx::PixelSet& pixels) : extent(pixels.Extent()) {
    std::vector<std::uint8_t> mask(static_cast<size_t>(extent.Width()) * static_cast<size_t>(extent.Height()), 0);
    for (const gfx::PixelSet::Offset& p : pixels.Offsets())
      mask[static_cast<size_t>(p.y - extent.top) * static_cast<size_t>(extent.Width()) + static_cast<size_t>(p.x - extent.left)] = 1;
    runs = std::make_unique<gfx::OpaqueRuns>(mask.data(), extent.Width(), extent.Height(), extent.Width(), 0);
  }
  gfx::Rect extent;
  std::unique_ptr<gfx::OpaqueRuns> runs;
};

const OutlineRuns& RunsOfOutline(int inset) {
  static const OutlineRuns outlines[2] = {OutlineRuns(CMapCanvas::Outline(0)), OutlineRuns(CMapCanvas::Outline(1))};
  return outlines[inset];
}

}  // namespace

// A text's pixels from its starting point (left, top may be negative), and its width.
struct CMapCanvas::Text {
  // Null for a text that shows no pixel or could not be drawn; WriteText and TextBox test it.
  std::unique_ptr<gfx::OpaqueRuns> runs;
  int left = 0, top = 0;
  int width = 0;
};

CMapCanvas::CMapCanvas() = default;

CMapCanvas::~CMapCanvas() {
  for (gfx::Context* context : {m_context, m_frame, m_scratch}) {
    if (context) CGfxContext(context).Destroy();
  }
}

// The frame's pictures over index 0, as the canvas was made, drawn once for the canvas's size
// and art: a part that reaches the frame is put back from it.
gfx::Context* CMapCanvas::FrameLayer() {
  // Still good while the art is the same; Resize throws the layer away, so its size needs no test.
  if (m_frame && m_frameGeneration == m_artGeneration) return m_frame;
  if (!m_frame) m_frame = gfx::Context::CreateMemory(m_context->Width(), m_context->Height());
  if (!m_frame) {
    gfx::TakeLastError();
    // The caller then copies the canvas onto itself at the same place, which leaves the frame's
    // pixels as they are.
    return m_context;
  }
  m_frame->SetClipRect(m_frame->Bounds());
  m_frame->SetColor(0);
  m_frame->FillRect(0, 0, m_frame->Width(), m_frame->Height());
  if (m_art.frame) {
    CGfxContext frame(m_frame);
    DrawFrame(frame, 0, 0, m_frame->Width(), m_frame->Height(), m_art.frame);
  }
  m_frameGeneration = m_artGeneration;
  return m_frame;
}

bool CMapCanvas::Resize(int width, int height) {
  // Made to the old canvas's size, so it goes too; FrameLayer makes a new one when next asked.
  if (m_frame) gfx::DestroyContext(m_frame);
  m_frame = nullptr;
  if (m_context) gfx::DestroyContext(m_context);
  m_context = gfx::Context::CreateMemory(width, height);
  m_valid = false;
  if (!m_context) return false;
  // What lies within the frame's borders: terrain, marks and outlines are clipped to it, while
  // names and numbers may run onto the frame. The intersection keeps it inside a canvas smaller
  // than the borders.
  m_inner = gfx::Intersect(m_context->Bounds(), gfx::Rect{FRAME_BORDER_WIDTH, FRAME_BORDER_HEIGHT,
                                                          width - FRAME_BORDER_WIDTH, height - FRAME_BORDER_HEIGHT});
  return true;
}

void CMapCanvas::Forget() { m_valid = false; }

void CMapCanvas::ForgetTerrain() { m_terrain.Forget(); }

// The cached indices came from the old palette. Cached texts stay, because they hold shapes and
// take their colour when written.
void CMapCanvas::PaletteChanged() {
  m_valid = false;
  m_colourIndices.clear();
}

// Odd columns hang lower, judged by the column's own number and not its distance from the origin.
// With origin column 10, column 13 lies three steps right and is dropped; with origin 11 it lies
// two steps right and still is. Shift relies on this to move all columns alike.
CPoint CMapCanvas::TopLeft(const MapScene& scene, const MapScene::Place& cell) {
  const int column = cell.Column();
  return CPoint((column - scene.originColumn) * kColumnStep,
                (cell.Row() - scene.originRow) * kCellHeight + ((column & 1) ? kOddColumnDrop : 0));
}

CPoint CMapCanvas::PictureCorner(const MapScene& scene, const MapScene::Place& cell) {
  const CPoint p = TopLeft(scene, cell);
  return CPoint(p.x + kDrawOffset, p.y + kDrawOffset);
}

CPoint CMapCanvas::Centre(const MapScene& scene, const MapScene::Place& cell) {
  const CPoint p = TopLeft(scene, cell);
  return CPoint(p.x + kCellWidth / 2, p.y + kCellHeight / 2);
}

// ---- Updating --------------------------------------------------------------------------------

void CMapCanvas::Update(const MapScene& scene, const MapArt& art, std::vector<gfx::Rect>& changed) {
  if (!m_context) return;
  CGfxContext lock(m_context);
  lock.Lock(true);
  // No record is kept of the canvas's own drawing; it is switched back on at the end, so
  // m_drawnByOthers gathers what is drawn between two updates.
  m_context->KeepDrawnArea(nullptr);
  if (art.generation != m_artGeneration || art.textFont != m_art.textFont || art.boldFont != m_art.boldFont) {
    // New pictures or fonts: nothing kept fits them.
    m_terrain.SetArt(art.terrain, art.landStrip);
    m_texts.clear();
    m_valid = false;
    m_art = art;
    FindPieceReach();
  }
  m_art = art;
  m_artGeneration = art.generation;
  // Runs while m_shown is still the previous scene, which tells it what boxes it can keep.
  FindBoxes(scene);
  Rects damage;
  const bool whole = !m_valid || scene.rows != m_shown.rows || scene.columns != m_shown.columns ||
                     scene.shown != m_shown.shown || scene.textFont != m_shown.textFont ||
                     scene.boldFont != m_shown.boldFont || scene.textHeight != m_shown.textHeight;
  if (whole) {
    damage.push_back(m_context->Bounds());
  } else if (!(scene == m_shown)) {
    // Shift comes before FindChanges, which measures old and new items alike in the new view. When
    // it fails, nothing stays in sight and the whole canvas becomes one part.
    if (!Shift(scene, damage, changed)) {
      damage.assign(1, m_context->Bounds());
    } else {
      FindChanges(scene, damage);
    }
  }
  if (!m_drawnByOthers.IsEmpty()) {
    // Drawn over where it was, and moved along with the rest when the view scrolled.
    gfx::Rect drawn{m_context->Width(), m_drawnByOthers.Top(), 0, m_drawnByOthers.Bottom()};
    // Spans are kept per row; the box starts inside out, left at the full width and right at 0, so
    // the first row sets both.
    for (int y = drawn.top; y < drawn.bottom; ++y) {
      drawn.left = std::min(drawn.left, m_drawnByOthers.Of(y).left);
      drawn.right = std::max(drawn.right, m_drawnByOthers.Of(y).right);
    }
    damage.push_back(drawn);
    if (m_valid && !whole) {
      damage.push_back(Moved(drawn, (m_shown.originColumn - scene.originColumn) * kColumnStep,
                             (m_shown.originRow - scene.originRow) * kCellHeight));
    }
  }
  Merge(damage, m_context->Bounds());
  // Without kept terrain, Repaint puts the ground tile by tile instead. With no damage the terrain
  // is left alone, as nothing will be drawn from it.
  m_terrainKept = !damage.empty() && m_terrain.Update(scene, ColourIndex(kBlack));
  m_edges.clear();
  if (m_terrainKept) m_terrain.OpenEdges(scene, m_inner, m_edges);
  for (const gfx::Rect& part : damage) {
    Repaint(scene, part);
    changed.push_back(part);
  }
  m_context->SetClipRect(m_context->Bounds());
  m_shown = scene;
  m_valid = true;
  if (!m_drawnByOthers.IsEmpty() || m_drawnHeight != m_context->Height()) {
    m_drawnByOthers.Reset(m_context->Height());
    m_drawnHeight = m_context->Height();
  }
  m_context->KeepDrawnArea(&m_drawnByOthers);
  lock.Lock(false);
}

// Clips each part and joins it with touching ones when the joint box covers no more area than the
// two apart. Two 10 by 10 boxes side by side join, 200 against 200; two meeting at a corner stay
// apart, 400 against 200.
void CMapCanvas::Merge(Rects& parts, const gfx::Rect& within) {
  const auto area = [](const gfx::Rect& r) { return static_cast<long>(r.Width()) * r.Height(); };
  Rects merged;
  for (const gfx::Rect& part : parts) {
    gfx::Rect box = gfx::Intersect(part, within);
    if (box.IsEmpty()) continue;
    for (size_t i = 0; i < merged.size();) {
      if (!Touches(merged[i], box) || area(gfx::Union(merged[i], box)) > area(merged[i]) + area(box)) {
        ++i;
        continue;
      }
      box = gfx::Union(box, merged[i]);
      merged.erase(merged.begin() + static_cast<std::ptrdiff_t>(i));
      // The grown box may now touch one passed over before, so the search starts again.
      i = 0;
    }
    merged.push_back(box);
  }
  parts.swap(merged);
}

// The box lists run parallel to the scene's lists: Repaint uses one index for both. A cleared
// m_valid, as after new art, has the ground and cell boxes found anew, because tiles and text
// sizes may differ.
void CMapCanvas::FindBoxes(const MapScene& scene) {
  // The boxes of the ground and of the nations' cells stay while the view and they do: a mark
  // or a road changes more often.
  const bool sameGround = m_valid && !m_groundTiles.empty() && scene.originRow == m_shown.originRow &&
                          scene.originColumn == m_shown.originColumn && scene.ground == m_shown.ground;
  if (!sameGround) FindGroundBoxes(scene);
  const bool sameCells = m_valid && scene.originRow == m_shown.originRow &&
                         scene.originColumn == m_shown.originColumn && scene.cells == m_shown.cells &&
                         m_cellBoxes.size() == scene.cells.size();
  if (!sameCells) FindCellBoxes(scene);
  m_markBoxes.clear();
  for (const MapScene::Mark& mark : scene.battleMarks) m_markBoxes.push_back(MarkBox(scene, mark));
  m_roadBoxes.clear();
  for (const MapScene::Road& road : scene.caravans) m_roadBoxes.push_back(RoadBox(scene, road));
}

void CMapCanvas::FindCellBoxes(const MapScene& scene) {
  m_cellBoxes.clear();
  m_nameBoxes.clear();
  for (const MapScene::Cell& cell : scene.cells) {
    m_cellBoxes.push_back(CellBox(scene, cell));
    m_nameBoxes.push_back(NameBox(scene, cell));
  }
}

void CMapCanvas::FindGroundBoxes(const MapScene& scene) {
  m_groundTiles.clear();
  m_groundBoxes.clear();
  for (const MapScene::Ground& ground : scene.ground) {
    const CTerrainLayer::Tile* tile = m_terrain.TileOf(ground.state, ground.shore);
    m_groundTiles.push_back(tile);
    const CPoint p = PictureCorner(scene, ground.place);
    // A state without a tile still gets an entry, to keep the indices in step; its empty box keeps
    // PutGround from using the null tile.
    m_groundBoxes.push_back(tile ? Box(p.x, p.y, tile->pixels.width, tile->pixels.height) : gfx::Rect{});
  }
}

// The union of all road pieces and the caravan marker, each centred on (0, 0): a 20 by 10 picture
// reaches from (-10, -5) to (10, 5). RoadBox lays this over each cell instead of finding the piece
// it shows.
void CMapCanvas::FindPieceReach() {
  m_pieceReach = gfx::Rect{};
  const auto reach = [&](const CImage* picture, int width, int height) {
    if (!HasPixels(picture)) return;
    m_pieceReach = gfx::Union(m_pieceReach, Box(-width / 2, -height / 2, width, height));
  };
  for (int code = 0; m_art.routes && code < CellManager::kRouteCodes; ++code) {
    const CImage* piece = m_art.routes[code];
    if (piece) reach(piece, piece->GetWidth(), piece->GetHeight());
  }
  if (m_art.objectWidth > 0) reach(m_art.cellObjects, m_art.objectWidth, std::max(0, m_art.objectHeight));
}

bool CMapCanvas::Shift(const MapScene& scene, Rects& damage, Rects& moved) {
  // The picture moves against the view: an origin two columns further right gives a dx of minus
  // two column steps.
  const int dx = (m_shown.originColumn - scene.originColumn) * kColumnStep;
  const int dy = (m_shown.originRow - scene.originRow) * kCellHeight;
  if (dx == 0 && dy == 0) return true;
  if (std::abs(dx) >= m_inner.Width() || std::abs(dy) >= m_inner.Height()) return false;
  // The canvas moves as one block, so what stays in sight lands where it belongs. What lands
  // round it (the frame, and the ends of rows wrapped onto the next) lies in the uncovered
  // strip or on the frame, both drawn again; so are where text lay on the frame and lies now.
  const gfx::Rect from = gfx::Intersect(m_inner, Moved(m_inner, -dx, -dy));
  std::uint8_t* const pixels = m_context->Row(0);
  // The shift in both directions becomes one distance in memory. With a pitch of 100, dx -4 and dy
  // 2 it is 196: bytes from 0 on go to 196 on, and 196 fewer than the canvas holds are moved. A
  // negative distance swaps the two starts.
  const std::ptrdiff_t offset = static_cast<std::ptrdiff_t>(dy) * m_context->Pitch() + dx;
  const std::size_t bytes = static_cast<std::size_t>(m_context->Pitch()) * static_cast<std::size_t>(m_context->Height()) -
                            static_cast<std::size_t>(std::abs(offset));
  std::memmove(pixels + std::max<std::ptrdiff_t>(offset, 0), pixels + std::max<std::ptrdiff_t>(-offset, 0), bytes);
  moved.push_back(Moved(from, dx, dy));
  Subtract(m_inner, Moved(from, dx, dy), damage);
  Subtract(m_context->Bounds(), m_inner, damage);
  Rects text;
  AddTextBoxes(m_shown, text);
  AddTextBoxes(scene, text);
  for (const gfx::Rect& box : text) {
    // A text wholly inside moved with the block; one that crosses the border left part of itself
    // on the frame.
    if (!(gfx::Intersect(box, m_inner) == box)) damage.push_back(box);
  }
  return true;
}

void CMapCanvas::AddTextBoxes(const MapScene& scene, Rects& boxes) {
  for (const MapScene::Cell& cell : scene.cells) {
    boxes.push_back(NameBox(scene, cell));
    if (!cell.hasRecord || !(cell.events & CCell::IN_BATTLE)) continue;
    const CPoint p = PictureCorner(scene, cell.place);
    boxes.push_back(TextBox(p.x, p.y, Number(cell.casualties), m_art.textFont, true));
  }
  for (const MapScene::Mark& mark : scene.battleMarks) boxes.push_back(MarkBox(scene, mark));
}

void CMapCanvas::FindChanges(const MapScene& scene, Rects& damage) {
  AddGroundChanges(scene, damage);
  AddCellChanges(scene, damage);
  AddListChanges(m_shown.battleMarks, scene.battleMarks, scene,
                 [this](const MapScene& s, const MapScene::Mark& mark) { return MarkBox(s, mark); }, damage);
  AddListChanges(m_shown.caravans, scene.caravans, scene,
                 [this](const MapScene& s, const MapScene::Road& road) { return RoadBox(s, road); }, damage);
  const auto outline = [](const MapScene& s, const MapScene::Place& cell) { return OutlineBox(s, cell, 0); };
  AddListChanges(m_shown.selection, scene.selection, scene, outline, damage);
  AddListChanges(m_shown.marked, scene.marked, scene, outline, damage);
  AddListChanges(m_shown.destinations, scene.destinations, scene, outline, damage);
}

// Both lists are in drawing order, which is the order of places: a walk through both finds the
// cells that came, went or changed. Boxes are where the cells lie now; the old picture moved
// there with the origin.
void CMapCanvas::AddGroundChanges(const MapScene& scene, Rects& damage) {
  const std::vector<MapScene::Ground>& was = m_shown.ground;
  const std::vector<MapScene::Ground>& now = scene.ground;
  // With A and B before and B and C now, A is taken as gone, B compared and C taken as new. Both
  // lists must be sorted, or a cell still there counts as gone and come.
  size_t i = 0, j = 0;
  while (i < was.size() || j < now.size()) {
    if (j == now.size() || (i < was.size() && was[i].place < now[j].place)) {
      damage.push_back(GroundBox(scene, was[i++]));
    } else if (i == was.size() || now[j].place < was[i].place) {
      damage.push_back(GroundBox(scene, now[j++]));
    } else {
      if (!(was[i] == now[j])) damage.push_back(gfx::Union(GroundBox(scene, was[i]), GroundBox(scene, now[j])));
      ++i;
      ++j;
    }
  }
}

void CMapCanvas::AddCellChanges(const MapScene& scene, Rects& damage) {
  const std::vector<MapScene::Cell>& was = m_shown.cells;
  const std::vector<MapScene::Cell>& now = scene.cells;
  auto box = [&](const MapScene::Cell& cell) { return gfx::Union(CellBox(scene, cell), NameBox(scene, cell)); };
  size_t i = 0, j = 0;
  while (i < was.size() || j < now.size()) {
    if (j == now.size() || (i < was.size() && was[i].place < now[j].place)) {
      damage.push_back(box(was[i++]));
    } else if (i == was.size() || now[j].place < was[i].place) {
      damage.push_back(box(now[j++]));
    } else {
      if (!(was[i] == now[j])) {
        damage.push_back(OnlyTheBarChanged(was[i], now[j]) ? BarBox(scene, now[j], m_art) : gfx::Union(box(was[i]), box(now[j])));
      }
      ++i;
      ++j;
    }
  }
}

// A list drawn in its own order: when anything in it changed, all it covered and covers.
template <class Item, class BoxOf>
void CMapCanvas::AddListChanges(const std::vector<Item>& shown, const std::vector<Item>& now, const MapScene& scene,
                                BoxOf boxOf, Rects& damage) {
  if (shown == now) return;
  for (const Item& item : shown) damage.push_back(boxOf(scene, item));
  for (const Item& item : now) damage.push_back(boxOf(scene, item));
}

// ---- Drawing a part ----------------------------------------------------------------------------

void CMapCanvas::Repaint(const MapScene& scene, const gfx::Rect& part) {
  gfx::Context& kit = *m_context;
  const gfx::Rect inside = gfx::Intersect(part, m_inner);
  if (!(inside == part)) {
    // The frame, put back where the part reaches it.
    Rects frame;
    // Restored from the frame layer first, as names and numbers written below may lie on it again.
    Subtract(part, inside, frame);
    kit.SetClipRect(part);
    for (const gfx::Rect& piece : frame)
      kit.Blit(*FrameLayer(), piece.left, piece.top, piece.right, piece.bottom, piece.left, piece.top);
  }
  // A part wholly on the frame still goes on when the map is shown, because a name or a number may
  // reach into it.
  if (inside.IsEmpty() && !scene.shown) return;
  kit.SetClipRect(inside);
  if (!scene.shown || !m_terrainKept) {
    FillBox(inside.left, inside.top, inside.right, inside.bottom, kBlack);
    if (!scene.shown) return;
    PutGround(scene, inside);
  } else {
    m_terrain.CopyTo(kit, scene, inside);
    // Where cells out of sight reach in, the terrain is put as the view has it.
    for (const gfx::Rect& edge : m_edges) {
      const gfx::Rect piece = gfx::Intersect(edge, inside);
      if (piece.IsEmpty()) continue;
      kit.SetClipRect(piece);
      FillBox(piece.left, piece.top, piece.right, piece.bottom, kBlack);
      PutGround(scene, piece);
    }
    kit.SetClipRect(inside);
  }
  // Cells are tested against the whole part, because casualties may run onto the frame; roads and
  // outlines below are tested against the inside alone.
  for (size_t i = 0; i < scene.cells.size(); ++i) {
    if (Meets(m_cellBoxes[i], part)) DrawCell(scene, scene.cells[i], part);
  }
  // Names go over every cell's marks.
  for (size_t i = 0; i < scene.cells.size(); ++i) {
    if (!Meets(m_nameBoxes[i], part)) continue;
    const MapScene::Cell& cell = scene.cells[i];
    const CPoint at = TopLeft(scene, cell.place);
    WriteText(at.x + cell.nameX, at.y + cell.nameY, cell.name, m_art.boldFont, kWhite, false, part);
  }
  for (size_t i = 0; i < scene.battleMarks.size(); ++i) {
    if (Meets(m_markBoxes[i], part)) DrawMark(scene, scene.battleMarks[i], part);
  }
  // WriteText leaves the clip at the whole part, frame included; roads and outlines must not go
  // there.
  kit.SetClipRect(inside);
  for (size_t i = 0; i < scene.caravans.size(); ++i) {
    if (Meets(m_roadBoxes[i], inside)) DrawRoad(scene, scene.caravans[i]);
  }
  // Drawn in this order, so where a cell is in several lists the last colour shows: a selected
  // cell that is also a destination ends green.
  const std::pair<const std::vector<MapScene::Place>*, COLORREF> outlines[] = {
      {&scene.selection, kYellow}, {&scene.marked, kGreen}, {&scene.destinations, kGreen}};
  for (const auto& [cells, colour] : outlines) {
    for (const MapScene::Place& cell : *cells) {
      if (Meets(OutlineBox(scene, cell, 0), inside)) DrawOutline(scene, cell, colour, 0);
    }
  }
}

void CMapCanvas::PutGround(const MapScene& scene, const gfx::Rect& part) {
  for (size_t i = 0; i < scene.ground.size(); ++i) {
    if (!Meets(m_groundBoxes[i], part)) continue;
    m_context->PutBitmapRuns(m_groundBoxes[i].left, m_groundBoxes[i].top, m_groundTiles[i]->pixels, *m_groundTiles[i]->runs);
  }
}

// ---- Boxes --------------------------------------------------------------------------------------

gfx::Rect CMapCanvas::GroundBox(const MapScene& scene, const MapScene::Ground& ground) {
  // Looked up again, as the cell may be one from the shown scene, which m_groundBoxes no longer
  // lists.
  const CTerrainLayer::Tile* tile = m_terrain.TileOf(ground.state, ground.shore);
  if (!tile) return gfx::Rect{};
  const CPoint p = PictureCorner(scene, ground.place);
  return Box(p.x, p.y, tile->pixels.width, tile->pixels.height);
}

gfx::Rect CMapCanvas::OutlineBox(const MapScene& scene, const MapScene::Place& cell, int inset) {
  const CPoint p = TopLeft(scene, cell);
  const gfx::Rect& extent = Outline(inset).Extent();
  return gfx::Rect{p.x + extent.left, p.y + extent.top, p.x + extent.right, p.y + extent.bottom};
}

// Has to cover what DrawCell paints for the cell; a pixel outside would stay behind when the cell
// changes. It may be larger: a record's marks count even for an unclaimed cell, which DrawCell
// gives an outline alone.
gfx::Rect CMapCanvas::CellBox(const MapScene& scene, const MapScene::Cell& cell) {
  if (!HasTerrainPicture(cell.state)) return gfx::Rect{};
  gfx::Rect box = OutlineBox(scene, cell.place, 1);
  if (!cell.hasRecord) return box;
  const CPoint p = PictureCorner(scene, cell.place);
  const int markerY = p.y + (kCellHeight - m_art.objectHeight) / 2;
  const int objectHeight = std::max(0, m_art.objectHeight);
  if (cell.deposits) box = gfx::Union(box, Box(p.x, markerY, m_art.objectWidth, objectHeight));
  if (cell.events & (CCell::IN_BATTLE | CCell::EPIDEMIC | CCell::RIOT | CCell::FESTIVAL))
    box = gfx::Union(box, Box(p.x + kCellWidth - m_art.objectWidth - 3, markerY, m_art.objectWidth, objectHeight));
  if (cell.events & CCell::IN_BATTLE) {
    box = gfx::Union(box, gfx::Rect{p.x + 16, p.y + 1, p.x + 41, p.y + 1 + scene.textHeight});
    box = gfx::Union(box, TextBox(p.x, p.y, Number(cell.casualties), m_art.textFont, true));
  }
  if (cell.bar > 0) {
    box = gfx::Union(box, BarBox(scene, cell, m_art));
    if (cell.profession >= 0)
      box = gfx::Union(box, Box(p.x + m_art.gaugeOffsetX, p.y + m_art.gaugeOffsetY, m_art.gaugeWidth, std::max(0, m_art.gaugeHeight)));
  }
  return box;
}

gfx::Rect CMapCanvas::NameBox(const MapScene& scene, const MapScene::Cell& cell) {
  // An empty box also keeps the name from being written, since Repaint writes a name only where
  // its box meets the part.
  if (!(cell.events & CCell::NAMED) || !cell.hasRecord || !HasTerrainPicture(cell.state)) return gfx::Rect{};
  const CPoint at = TopLeft(scene, cell.place);
  return TextBox(at.x + cell.nameX, at.y + cell.nameY, cell.name, m_art.boldFont, false);
}

// The number is centred in the cell and may be wider than the 25-pixel box behind it, so both
// count.
gfx::Rect CMapCanvas::MarkBox(const MapScene& scene, const MapScene::Mark& mark) {
  const CPoint at = TopLeft(scene, mark.place);
  return gfx::Union(gfx::Rect{at.x + 16, at.y + 1, at.x + 41, at.y + 1 + scene.textHeight},
               TextBox(at.x, at.y, Number(mark.amount), m_art.textFont, true));
}

// Every piece a road shows on a cell, and its caravan's marker, lie within the reach of the
// largest round the cell's centre.
gfx::Rect CMapCanvas::RoadBox(const MapScene& scene, const MapScene::Road& road) {
  gfx::Rect box;
  if (m_pieceReach.IsEmpty()) return box;
  for (const MapScene::Place& cell : road.cells) {
    const CPoint c = Centre(scene, cell);
    box = gfx::Union(box, Moved(m_pieceReach, c.x, c.y));
  }
  return box;
}

// ---- Items ----------------------------------------------------------------------------------------

void CMapCanvas::DrawCell(const MapScene& scene, const MapScene::Cell& cell, const gfx::Rect& part) {
  if (!HasTerrainPicture(cell.state)) return;
  const gfx::Rect inside = gfx::Intersect(part, m_inner);
  m_context->SetClipRect(inside);
  // A cell without STATE_CLAIMED ends here with a red outline, even if it has a record.
  if (!(cell.state & CellManager::STATE_CLAIMED)) {
    DrawOutline(scene, cell.place, kRed, 1);
    return;
  }
  if (cell.hasRecord) {
    const CPoint p = PictureCorner(scene, cell.place);
    const int x = p.x, y = p.y;
    const int markerY = y + (kCellHeight - m_art.objectHeight) / 2;
    if (cell.deposits) PutSection(m_art.cellObjects, OBJECT_DEPOSITS, m_art.objectWidth, x, markerY);
    const int markerX = x + kCellWidth - m_art.objectWidth - 3;
    // A battle shows over a running epidemic, riot or festival.
    if (cell.events & CCell::IN_BATTLE) {
      PutSection(m_art.cellObjects, OBJECT_BATTLE, m_art.objectWidth, markerX, markerY);
      FillBox(x + 16, y + 1, x + 41, y + 1 + scene.textHeight, kBattleBox);
      WriteText(x, y, Number(cell.casualties), m_art.textFont, kYellow, true, part);
      // WriteText set the clip to the whole part; back inside before the bar and outline are
      // drawn.
      m_context->SetClipRect(inside);
    } else if (cell.events & CCell::EPIDEMIC) {
      PutSection(m_art.cellObjects, OBJECT_EPIDEMIC, m_art.objectWidth, markerX, markerY);
    } else if (cell.events & CCell::RIOT) {
      PutSection(m_art.cellObjects, OBJECT_RIOT, m_art.objectWidth, markerX, markerY);
    } else if (cell.events & CCell::FESTIVAL) {
      PutSection(m_art.cellObjects, OBJECT_FESTIVAL, m_art.objectWidth, markerX, markerY);
    }
    if (cell.bar > 0) {
      const int g = m_art.gaugeHeight + m_art.gaugeOffsetY;
      FillBox(x + 14, y + g, x + 14 + 27, y + g + 8, kBlack);
      // Two pixels of black stay round the bar on the left, top and bottom, and on the right up to
      // a bar of 23: 16 + 23 is 39 and the box ends at 41.
      FillBox(x + 16, y + g + 2, x + 16 + cell.bar, y + g + 6, cell.barColour);
      if (cell.profession >= 0)
        PutSection(m_art.popGauges, cell.profession, m_art.gaugeWidth, x + m_art.gaugeOffsetX, y + m_art.gaugeOffsetY);
    }
  }
  DrawOutline(scene, cell.place, kBlue, 1);
}

void CMapCanvas::DrawMark(const MapScene& scene, const MapScene::Mark& mark, const gfx::Rect& part) {
  const CPoint at = TopLeft(scene, mark.place);
  m_context->SetClipRect(gfx::Intersect(part, m_inner));
  FillBox(at.x + 16, at.y + 1, at.x + 41, at.y + 1 + scene.textHeight, kBlack);
  WriteText(at.x, at.y, Number(mark.amount), m_art.textFont, kWhite, true, part);
}

void CMapCanvas::DrawRoad(const MapScene& scene, const MapScene::Road& road) {
  const size_t n = road.cells.size();
  // Side 0 stands for none: the first cell has no entry and the last no exit.
  int entry = 0;
  for (size_t i = 0; i < n; ++i) {
    const CCellAddress cell = road.cells[i].Address();
    int exit = 0;
    bool broken = false;
    if (i + 1 < n) {
      const CCellAddress next = road.cells[i + 1].Address();
      // Only a step to a neighbour has a side to leave by.
      exit = cell.IsAdjacent(next) ? cell.DirectionTo(next) : 0;
      // A gap in the road: this cell shows no piece, and the next starts with no entry side.
      broken = exit == 0;
    }
    if (!broken && m_art.routes) PutCentred(m_art.routes[CellManager::RouteCode(entry, exit)], scene, road.cells[i]);
    // Leaving by side 2 means entering the next cell by (2 + 2) % 6 + 1, side 5.
    entry = exit ? Opposite(exit) : 0;
  }
  // A negative place means the caravan has no marker; otherwise it must index a cell of the road.
  if (road.at >= 0 && HasPixels(m_art.cellObjects) && m_art.objectWidth > 0) {
    const CPoint c = Centre(scene, road.cells[static_cast<size_t>(road.at)]);
    PutSection(m_art.cellObjects, OBJECT_CARAVAN, m_art.objectWidth, c.x - m_art.objectWidth / 2,
               c.y - m_art.objectHeight / 2);
  }
}

void CMapCanvas::DrawOutline(const MapScene& scene, const MapScene::Place& cell, COLORREF colour, int inset) {
  const CPoint p = TopLeft(scene, cell);
  const OutlineRuns& outline = RunsOfOutline(inset);
  m_context->SetColor(ColourIndex(colour));
  // A whole outline goes pixel by pixel, its pixels' places found once; one the clip cuts, by
  // runs, which skip what lies outside.
  const gfx::Rect box = Moved(outline.extent, p.x, p.y);
  if (gfx::Intersect(box, m_context->GetClipRect()) == box) {
    m_context->PutPixels(p.x, p.y, Outline(inset));
    return;
  }
  m_context->FillRuns(box.left, box.top, *outline.runs);
}

// Sections stand side by side in one picture with equal widths: section 2 of width 10 is columns
// 20 to 29, at the picture's full height.
void CMapCanvas::PutSection(const CImage* picture, int section, int width, int x, int y) {
  if (!HasPixels(picture) || width <= 0) return;
  m_context->PutBitmapSectionTransparent(section * width, 0, (section + 1) * width, picture->GetHeight(), x, y,
                                         *picture->GetBitmap(), picture->GetTransparentIndex());
}

void CMapCanvas::PutCentred(const CImage* picture, const MapScene& scene, const MapScene::Place& cell) {
  if (!HasPixels(picture)) return;
  const CPoint c = Centre(scene, cell);
  // Halved like the boxes in FindPieceReach, so an odd width rounds the same way and the piece
  // stays within its road's box.
  m_context->PutBitmapTransparent(c.x - picture->GetWidth() / 2, c.y - picture->GetHeight() / 2, *picture->GetBitmap(),
                                  picture->GetTransparentIndex());
}

void CMapCanvas::FillBox(int left, int top, int right, int bottom, COLORREF colour) {
  m_context->SetColor(ColourIndex(colour));
  m_context->FillRect(left, top, right, bottom);
}

int CMapCanvas::ColourIndex(COLORREF colour) {
  for (const auto& [known, index] : m_colourIndices) {
    if (known == colour) return index;
  }
  const int index = m_context->PackColor(colour);
  m_colourIndices.emplace_back(colour, index);
  return index;
}

// ---- Text ------------------------------------------------------------------------------------------

// Text goes through the canvas's device context, which draws anywhere on the canvas, frame
// included: only the part limits it.
void CMapCanvas::WriteText(int x, int y, const CString& text, CFont* font, COLORREF colour, bool centreInCell,
                           const gfx::Rect& part) {
  const Text& pixels = TextOf(font, text);
  if (!pixels.runs) return;
  if (centreInCell) x += (kCellWidth - pixels.width) / 2;
  m_context->SetClipRect(part);
  m_context->SetColor(ColourIndex(colour));
  m_context->FillRuns(x + pixels.left, y + pixels.top, *pixels.runs);
}

// Places the text by the same sums as WriteText; a difference would leave pixels behind when the
// text goes.
gfx::Rect CMapCanvas::TextBox(int x, int y, const CString& text, CFont* font, bool centreInCell) {
  const Text& pixels = TextOf(font, text);
  if (!pixels.runs) return gfx::Rect{};
  if (centreInCell) x += (kCellWidth - pixels.width) / 2;
  return Box(x + pixels.left, y + pixels.top, pixels.runs->Width(), pixels.runs->Height());
}

const CMapCanvas::Text& CMapCanvas::TextOf(CFont* font, const CString& text) {
  const void* handle = font ? font->GetSafeHandle() : nullptr;
  // Looked up with a view of the text, so a hit makes no string. The font counts by its handle,
  // null when there is no font.
  const auto found = m_texts.find(std::pair<const void*, std::string_view>(handle, text.c_str()));
  if (found != m_texts.end()) return *found->second;
  // The entry is made first and kept even when drawing fails, so that text stays empty until new
  // art or fonts clear the cache.
  std::unique_ptr<Text>& kept = m_texts[{handle, std::string(text.c_str())}];
  kept = std::make_unique<Text>();
  // Drawn once on a scratch canvas with room all round, in index 1 on 0: its pixels are those
  // of index 1, from the tightest box around them.
  const int length = text.GetLength();
  if (!m_scratch) m_scratch = gfx::Context::CreateMemory(64, 64);
  if (!m_scratch) {
    gfx::TakeLastError();
    return *kept;
  }
  m_scratchDC.Attach(plat::ui::GetMemoryDC(m_scratch));
  CFont* old = font ? m_scratchDC.SelectObject(font) : nullptr;
  const CSize extent = m_scratchDC.GetTextExtent(text.c_str(), length);
  // Room for glyphs that reach outside their measured extent. Text 40 wide and 13 high gets a pad
  // of 26 on each side, so 92 by 65 pixels, and a 64 by 64 scratch canvas must grow.
  const int pad = 2 * std::max<int>(8, extent.cy);
  const int width = extent.cx + 2 * pad, height = extent.cy + 2 * pad;
  if (width > m_scratch->Width() || height > m_scratch->Height()) {
    // Font and device context are let go before their canvas is destroyed.
    if (old) m_scratchDC.SelectObject(old);
    m_scratchDC.Detach();
    // Neither side shrinks, so a wide text after a tall one does not force the next tall one to
    // grow it again.
    const int grownWidth = std::max(width, m_scratch->Width()), grownHeight = std::max(height, m_scratch->Height());
    gfx::DestroyContext(m_scratch);
    m_scratch = gfx::Context::CreateMemory(grownWidth, grownHeight);
    if (!m_scratch) {
      gfx::TakeLastError();
      return *kept;
    }
    m_scratchDC.Attach(plat::ui::GetMemoryDC(m_scratch));
    old = font ? m_scratchDC.SelectObject(font) : nullptr;
  }
  m_scratch->SetClipRect(m_scratch->Bounds());
  m_scratch->SetColor(0);
  m_scratch->FillRect(0, 0, width, height);
  m_scratchDC.SetBkMode(TRANSPARENT);
  m_scratchDC.SetTextColor(PALETTEINDEX(1));
  m_scratchDC.TextOut(pad, pad, text.c_str(), length);
  if (old) m_scratchDC.SelectObject(old);
  m_scratchDC.Detach();
  // The measured advance, not the width of the pixels found below; centring goes by it.
  kept->width = extent.cx;
  // Starts inside out, so the first pixel sets all four edges; right and bottom are exclusive.
  int left = width, top = height, right = 0, bottom = 0;
  for (int y = 0; y < height; ++y) {
    const std::uint8_t* row = m_scratch->Row(y);
    for (int x = 0; x < width; ++x) {
      if (!row[x]) continue;
      left = std::min(left, x);
      right = std::max(right, x + 1);
      top = std::min(top, y);
      bottom = y + 1;
    }
  }
  // Spaces alone leave no pixel: the text keeps its width but gets no runs.
  if (right <= left) return *kept;
  // Made relative to the starting point at (pad, pad): a glyph reaching one pixel left of it gives
  // -1.
  kept->left = left - pad;
  kept->top = top - pad;
  kept->runs = std::make_unique<gfx::OpaqueRuns>(m_scratch->Row(top) + left, right - left, bottom - top,
                                                 m_scratch->Pitch(), 0);
  return *kept;
}
