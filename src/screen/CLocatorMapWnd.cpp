/*
 * Draws a small map of the known territory, centred on the main view, and turns clicks on it into
 * jumps of that view. Render paints the explored cells into an off-screen picture, UpdateCell
 * patches single cells in it, and OnPaint places it so that the view's centre falls on the
 * window's centre. Moving the view therefore only shifts the picture. The picture, the shown area,
 * the view area and the colours share m_lock, which is released before the screen is called.
 */
#include "screen/CLocatorMapWnd.h"

#include <algorithm>

#include "screen/CViewPlacement.h"
#include "platform/gfx/Context.h"
#include "platform/gfx/KitError.h"
#include "platform/sys/Clock.h"
#include "platform/ui/CDC.h"
#include "screen/CGameScreen.h"
#include "widgets/CGfxContext.h"
#include "widgets/CGraphicsLock.h"
#include "widgets/FramePictures.h"
#include "widgets/GamePalette.h"

namespace {

constexpr int kBlock = CCellAddress::kBlockSize;
constexpr int kLastCell = CCellAddress::kWorldSize - 1;
// A cell's state byte holds these flags above a terrain number in the low four bits. State 0xC3 is
// an explored cell of the player's own, with terrain 3.
constexpr int kExplored = 0x80;
constexpr int kOwn = 0x40;
constexpr int kForeign = 0x20;
constexpr int kTerrainBits = 0x0F;
constexpr int kMarkerArmCells = 3;
constexpr int kFlashes = 3;
constexpr std::uint32_t kFlashMs = 50;

// Corner brackets around the rectangle, arms cut to its sides.
void DrawMarker(gfx::Context& kit, int x, int y, int w, int h, int arm) {
  // Vertical arms are limited by the height and horizontal ones by the width. With an arm of 12, a
  // rectangle 30 wide and 10 high gets vertical arms of 10 and horizontal arms of 12.
  const int a = std::min(arm, h), b = std::min(arm, w);
  kit.Line(x, y + a, x, y);
  kit.Line(x, y, x + b, y);
  kit.Line(x + w - b, y, x + w, y);
  kit.Line(x + w, y, x + w, y + a);
  kit.Line(x + w, y + h - a, x + w, y + h);
  kit.Line(x + w - b, y + h, x + w, y + h);
  kit.Line(x, y + h - a, x, y + h);
  kit.Line(x, y + h, x + b, y + h);
}

// Keeps rows or columns [first, last] to at most `most` around the view's centre when the view
// itself shows no more than that.
void NarrowAround(int& first, int& last, int most, int viewCells, int viewCentre) {
  if (last - first + 1 <= most || viewCells > most) return;
  // With rows 0 to 199, a limit of 100 and a view of 20 rows centred on 120, first becomes 120 -
  // 40 = 80 and last 179. Near an edge the range is cut, not shifted, so fewer rows may remain.
  first = std::max(first, viewCentre + (viewCells - most) / 2);
  last = std::min(first + most - 1, last);
}

}  // namespace

CLocatorMapWnd::CLocatorMapWnd() : CCanvasWnd(true) {}

CLocatorMapWnd::~CLocatorMapWnd() {
  // The window goes while this class's members still exist, since destroying it sends messages
  // that its handlers may receive.
  if (m_hWnd) DestroyWindow();
  DestroyMapPicture();
}

void CLocatorMapWnd::SetContext(CGameScreen* screen, CViewPlacement* view, int cellWidth, int cellHeight) {
  CLockScope lock(m_lock);
  m_screen = screen;
  m_view = view;
  // Cell sizes are used as divisors when painting and when locating clicks, so they are kept at 1
  // or more.
  m_cellWidth = std::max(cellWidth, 1);
  m_cellHeight = std::max(cellHeight, 1);
  m_viewArea = Area{};
  // Until SetViewArea is called again, clicks are ignored and neither map nor marker is painted.
  m_viewKnown = false;
  m_shown = Area{};
}

BOOL CLocatorMapWnd::Create(CWnd* parent) {
  return CreateCanvas(parent, true, WS_CHILD | WS_VISIBLE | WS_CLIPSIBLINGS);
}

void CLocatorMapWnd::SetTerrainColours(const COLORREF colours[], int count) {
  CLockScope lock(m_lock);
  // Copies the colours, so the caller may free its array. The index is the terrain number from the
  // state byte. An existing picture keeps its old colours until the next Render.
  m_terrainColours.assign(colours, colours + std::max(count, 0));
}

void CLocatorMapWnd::SetViewArea(const CCellAddress& first, const CCellAddress& last) {
  {
    CLockScope lock(m_lock);
    const Area area{first.GetX(), last.GetX(), first.GetY(), last.GetY()};
    // An unchanged area returns early and saves a repaint. The m_viewKnown test lets the first
    // area through even if it equals the default one.
    if (m_viewKnown && area.firstRow == m_viewArea.firstRow && area.lastRow == m_viewArea.lastRow &&
        area.firstColumn == m_viewArea.firstColumn && area.lastColumn == m_viewArea.lastColumn) {
      return;
    }
    m_viewArea = area;
    // Rows come from GetX and columns from GetY. Ten rows starting at row 10 put the centre on 10
    // + 5 = 15.
    m_centreRow = area.firstRow + area.Rows() / 2;
    m_centreColumn = area.firstColumn + area.Columns() / 2;
    m_viewKnown = true;
  }
  if (m_hWnd) Invalidate(FALSE);
}

void CLocatorMapWnd::Refresh() {
  {
    CLockScope lock(m_lock);
    Render(false);
  }
  if (m_hWnd) Invalidate(FALSE);
}

void CLocatorMapWnd::UpdateCell(int row, int column, int state) {
  {
    CLockScope lock(m_lock);
    const bool inside = row >= m_shown.firstRow && row <= m_shown.lastRow && column >= m_shown.firstColumn &&
                        column <= m_shown.lastColumn;
    // A cell outside the shown area is left out, as the picture has no room for it; only a full
    // Render can widen the area.
    if (m_rendered && m_mapPicture && inside) {
      CGfxContext ctx(m_mapPicture);
      ctx.Lock(true);
      // Positions count from the shown area's corner: with the area starting at column 40 and
      // cells 4 wide, column 45 is drawn at x = 20.
      DrawCell(*m_mapPicture, state, (column - m_shown.firstColumn) * m_cellWidth,
               (row - m_shown.firstRow) * m_cellHeight);
      ctx.Lock(false);
    }
  }
  if (m_hWnd) Invalidate(FALSE);
}

void CLocatorMapWnd::Reset() {
  {
    CLockScope lock(m_lock);
    // Leaves the map empty but marked as not rendered, so the repaint requested below builds it
    // again from the current territory.
    m_rendered = false;
    Render(true);
  }
  if (m_hWnd) Invalidate(FALSE);
}

CLocatorMapWnd::Area CLocatorMapWnd::GetShownArea() {
  CLockScope lock(m_lock);
  return m_shown;
}

bool CLocatorMapWnd::IsRendered() {
  CLockScope lock(m_lock);
  return m_rendered;
}

bool CLocatorMapWnd::ReadTerritoryBounds(CCellAddress& first, CCellAddress& last) {
  return m_view && m_view->GetTerritoryBounds(first, last);
}

// Render passes the block's row and column and then the row within the block. The result is
// indexed by the column within the block; null means there are no states to draw there.
const std::atomic<std::uint8_t>* CLocatorMapWnd::ReadStateRow(int a, int b, int c) {
  return m_view ? m_view->FindStateBytes(a, b, c) : nullptr;
}

void CLocatorMapWnd::GoToCell(const CCellAddress& cell) {
  if (m_screen) m_screen->GoToCell(cell, 0);
}

void CLocatorMapWnd::CloseMap() {
  if (m_screen) m_screen->HideLocatorMap();
}

void CLocatorMapWnd::DestroyMapPicture() {
  if (!m_mapPicture) return;
  CGfxContext(m_mapPicture).Destroy();
  m_mapPicture = nullptr;
}

// Callers must hold m_lock. The old picture and area are dropped first, so an early return leaves
// no picture instead of an outdated one.
void CLocatorMapWnd::Render(bool clearArea) {
  DestroyMapPicture();
  m_shown = Area{};
  CCellAddress first, last;
  if (clearArea || m_terrainColours.empty() || !ReadTerritoryBounds(first, last)) return;
  Area shown{first.GetX(), last.GetX(), first.GetY(), last.GetY()};
  if (shown.IsEmpty()) return;
  NarrowAround(shown.firstRow, shown.lastRow, kMaxShownRows, m_viewKnown ? m_viewArea.Rows() : 0, m_centreRow);
  NarrowAround(shown.firstColumn, shown.lastColumn, kMaxShownColumns, m_viewKnown ? m_viewArea.Columns() : 0,
               m_centreColumn);
  CGfxContext ctx;
  {
    // Taken while m_lock is held; code that needs both locks must keep this order to avoid a
    // deadlock.
    CLockScope graphics(CGraphicsLock::Get());
    m_mapPicture = gfx::Context::CreateMemory(shown.Columns() * m_cellWidth, shown.Rows() * m_cellHeight);
    if (!m_mapPicture) {
      gfx::TakeLastError();
      return;
    }
    m_mapPicture->SetPalette(GetKitPalette(), gfx::kPaletteSize, 0);
    m_mapPicture->RealizePalette();
  }
  // Set only once the picture exists, so that area and picture always describe the same cells.
  m_shown = shown;
  CGfxContext map(m_mapPicture);
  map.Lock(true);
  gfx::Context& kit = *m_mapPicture;
  kit.SetColor(kit.PackColor(kBackground));
  kit.FillRect(0, 0, kit.Width(), kit.Height());
  for (int row = shown.firstRow; row <= shown.lastRow; ++row) {
    for (int b = shown.firstColumn / kBlock; b <= shown.lastColumn / kBlock; ++b) {
      const std::atomic<std::uint8_t>* states = ReadStateRow(row / kBlock, b, row % kBlock);
      if (!states) continue;
      // Limits the block's columns to the shown ones. If blocks were 16 wide and columns 20 to 50
      // shown, block 1 would be drawn from 20 to 31.
      const int from = std::max(shown.firstColumn, b * kBlock), to = std::min(shown.lastColumn, b * kBlock + kBlock - 1);
      for (int column = from; column <= to; ++column) {
        // States can change while the map is drawn. Each byte is read whole, and cells don't
        // depend on one another, so no stronger ordering is needed.
        const int state = states[column - b * kBlock].load(std::memory_order_relaxed);
        if (state & kExplored) {
          DrawCell(kit, state, (column - shown.firstColumn) * m_cellWidth, (row - shown.firstRow) * m_cellHeight);
        }
      }
    }
  }
  map.Lock(false);
  m_rendered = true;
}

void CLocatorMapWnd::DrawCell(gfx::Context& kit, int state, int x, int y) {
  const size_t terrain = static_cast<size_t>(state & kTerrainBits);
  // Unexplored cells and terrain numbers without a colour get the background, which also lets
  // UpdateCell blank out a cell.
  const COLORREF fill = (state & kExplored) && terrain < m_terrainColours.size() ? m_terrainColours[terrain] : kBackground;
  kit.SetColor(kit.PackColor(fill));
  kit.FillRect(x, y, x + m_cellWidth, y + m_cellHeight);
  if (!(state & (kOwn | kForeign))) return;
  // When both ownership bits are set, the player's own outline wins.
  kit.SetColor(kit.PackColor(state & kOwn ? kOwnOutline : kForeignOutline));
  kit.FrameRect(x, y, x + m_cellHeight, y + m_cellHeight);
}

// Row at the window's top edge. With the centre on row 50, a height of 100 and cells 4 high it is
// 50 - 12 = 38. Near the world's edge it can be negative, which painting accepts and clicks clamp.
int CLocatorMapWnd::TopRow(int clientHeight) const { return m_centreRow - clientHeight / 2 / m_cellHeight; }

int CLocatorMapWnd::LeftColumn(int clientWidth) const { return m_centreColumn - clientWidth / 2 / m_cellWidth; }

BOOL CLocatorMapWnd::OnEraseBkgnd(CDC* pDC) {
  CLockScope lock(m_lock);
  // OnPaint covers the whole window from its buffer, so erasing first would only cause flicker.
  if (m_mapPicture) return TRUE;
  CRect client;
  GetClientRect(client);
  pDC->FillSolidRect(client, kBackground);
  return TRUE;
}

void CLocatorMapWnd::OnPaint() {
  PaintFromBuffer([this] {
    CLockScope lock(m_lock);
    // Builds the picture on the first paint, or on the first after a reset.
    if (!m_rendered) Render(false);
    if (HasContexts()) {
      CGfxContext ctx(MemoryContext());
      ctx.Lock(true);
      gfx::Context& kit = *MemoryContext();
      const int w = kit.Width(), h = kit.Height();
      kit.SetClipRect(gfx::Rect{0, 0, w, h});
      kit.SetColor(kit.PackColor(kBackground));
      kit.FillRect(0, 0, w, h);
      if (m_viewKnown && m_mapPicture && !m_shown.IsEmpty()) {
        // The view's centre cell on the window's centre.
        const int x = (m_shown.firstColumn - LeftColumn(w)) * m_cellWidth;
        const int y = (m_shown.firstRow - TopRow(h)) * m_cellHeight;
        kit.Blit(*m_mapPicture, 0, 0, m_mapPicture->Width(), m_mapPicture->Height(), x, y);
      }
      if (m_viewKnown) {
        const int mw = m_viewArea.Columns() * m_cellWidth, mh = m_viewArea.Rows() * m_cellHeight;
        kit.SetColor(kit.PackColor(kViewMarker));
        DrawMarker(kit, (w - mw) / 2, (h - mh) / 2, mw, mh, kMarkerArmCells * m_cellWidth);
      }
      // Only the frame's left and top edges fall inside the window.
      DrawFrame(ctx, 0, 0, w + 2 * FRAME_BORDER_WIDTH, h + FRAME_BORDER_HEIGHT, Frames());
      kit.SetColor(kit.PackColor(kCloseBox));
      // OnLButtonUp tests for the same box at the top right, so the two must change together.
      const int bx = w - kCloseBoxSize, by = FRAME_BORDER_HEIGHT;
      kit.FrameRect(bx, by, bx + kCloseBoxSize - 1, by + kCloseBoxSize - 1);
      DrawMarker(kit, bx + 3, by + 4, 10, 8, 3);
      ctx.Lock(false);
    }
  });
}

void CLocatorMapWnd::OnLButtonUp(UINT, CPoint point) {
  CRect client;
  GetClientRect(client);
  CCellAddress cell;
  CRect square;
  bool close = false;
  {
    CLockScope lock(m_lock);
    // Without a known view there is no centre to measure from. Clicks on the left and top frame
    // edges don't count either.
    if (!m_viewKnown || point.x < FRAME_BORDER_WIDTH || point.y < FRAME_BORDER_HEIGHT) return;
    close = point.x > client.Width() - kCloseBoxSize && point.y < FRAME_BORDER_HEIGHT + kCloseBoxSize;
    if (close) {
      square = CRect(client.Width() - kCloseBoxSize, FRAME_BORDER_HEIGHT, client.Width(),
                     FRAME_BORDER_HEIGHT + kCloseBoxSize);
    } else {
      // With cells 4 high and 38 as the top row, a click at y = 37 gives 9 + 38 = 47. Clamping
      // sends clicks beyond the world to its nearest edge cell.
      const int row = std::clamp(point.y / m_cellHeight + TopRow(client.Height()), 0, kLastCell);
      const int column = std::clamp(point.x / m_cellWidth + LeftColumn(client.Width()), 0, kLastCell);
      cell = CCellAddress(row / kBlock, column / kBlock, row % kBlock, column % kBlock);
      // Integer division snaps the click to its cell's corner, 37 to 36, so the whole cell
      // flashes.
      const int x = point.x / m_cellWidth * m_cellWidth, y = point.y / m_cellHeight * m_cellHeight;
      square = CRect(x, y, x + m_cellWidth, y + m_cellHeight);
    }
  }
  // Runs outside the lock because it sleeps; the jump or close follows only after the flashing has
  // ended.
  Flash(square);
  if (close) {
    CloseMap();
  } else {
    GoToCell(cell);
  }
}

void CLocatorMapWnd::Flash(const CRect& area) {
  if (!HasContexts()) return;
  // Six inversions with five pauses block the calling thread for about 250 ms. The number must
  // stay even: inverting a byte twice restores it, 0x2A to 0xD5 and back, so the buffer ends
  // unchanged.
  for (int step = 0; step < 2 * kFlashes; ++step) {
    if (step > 0) plat::SleepMs(kFlashMs);
    CGfxContext ctx(MemoryContext());
    ctx.Lock(true);
    gfx::Context& kit = *MemoryContext();
    // The cell may reach past the buffer's edge, so the rectangle is cut to it before pixels are
    // written directly.
    const int right = std::min(static_cast<int>(area.right), kit.Width());
    const int bottom = std::min(static_cast<int>(area.bottom), kit.Height());
    for (int y = std::max(0, static_cast<int>(area.top)); y < bottom; ++y) {
      std::uint8_t* row = kit.Row(y);
      for (int x = std::max(0, static_cast<int>(area.left)); x < right; ++x) row[x] = static_cast<std::uint8_t>(row[x] ^ 0xFF);
    }
    CopyToWindow(&area);
    ctx.Lock(false);
  }
}
