/*
 * Lays entries out in a grid, draws them into an off-screen picture and reports hovers and clicks
 * to an owner by entry value. SetItems chooses the grid, Layout sizes the window and the scroll
 * strip, and Render fills the picture; hover, selection and flashing then repaint single cells
 * through DrawCell. The entries and the hover and selection indexes are guarded by m_stateLock,
 * which is let go before the owner is called. Values and pictures are read through the caller's
 * pointers, so those arrays must stay alive until they are replaced or cleared.
 */
#include "widgets/COptionListCtrl.h"

#include <algorithm>
#include <string>
#include <vector>

#include "model/CStatisticSource.h"
#include "platform/gfx/Context.h"
#include "platform/sys/Clock.h"
#include "platform/ui/CDC.h"
#include "widgets/CGfxContext.h"
#include "widgets/CImage.h"
#include "model/CScreenListener.h"
#include "widgets/FramePictures.h"

namespace {

constexpr COLORREF kHighlightColour = PALETTERGB(255, 0, 255);
constexpr COLORREF kPressedColour = PALETTERGB(255, 0, 0);
constexpr COLORREF kNormalColour = PALETTERGB(0, 0, 0);
constexpr int kFlashStepMs = 50;

// Rounds up: 7 entries in 3 columns need (7 + 2) / 3 = 3 rows. A divisor of 0 gives 0.
int CeilDiv(int a, int b) { return b > 0 ? (a + b - 1) / b : 0; }

// The modifiers a click reports: 1 Shift, 2 Control, 4 the middle button held.
int ClickModifiers(UINT flags) {
  // The bits add up, so Shift and Control together report 3.
  return ((flags & MK_SHIFT) ? 1 : 0) | ((flags & MK_CONTROL) ? 2 : 0) | ((flags & MK_MBUTTON) ? 4 : 0);
}

}  // namespace

COptionListCtrl::COptionListCtrl() : CCanvasWnd(true) {}

COptionListCtrl::~COptionListCtrl() = default;

void COptionListCtrl::Init(int maxWidth, int maxHeight) {
  CLockScope lock(m_stateLock);
  m_owner = nullptr;
  m_countSource = nullptr;
  m_values = nullptr;
  m_count = 0;
  m_pictureIndexes = nullptr;
  m_hover = m_selected = -1;
  // A click flashes three times, two steps of at least 50 ms each, so it holds the calling thread
  // for about 300 ms.
  m_flashCount = 3;
  m_pictureStrip = nullptr;
  m_pictures = nullptr;
  m_ready = 0;
  m_columns = m_totalRows = m_cellWidth = m_cellHeight = 0;
  m_gridWidth = m_gridHeight = 0;
  m_countFont = nullptr;
  m_firstRow = m_visibleRows = 0;
  m_style = 0;
  m_borderColour = PALETTERGB(0, 255, 0);
  m_capture = 0;
  SetSkin(nullptr, nullptr);
  m_maxWidth = maxWidth;
  m_maxHeight = maxHeight;
}

BOOL COptionListCtrl::Create(CWnd* parent) {
  if (!CreateCanvas(parent, false, WS_CHILD | WS_VISIBLE | WS_CLIPSIBLINGS | WS_CLIPCHILDREN)) return FALSE;
  m_scrollStrip.SetOwner(this);
  if (!m_scrollStrip.Create(this)) return FALSE;
  // Hidden until SetItems finds more rows than fit.
  m_scrollStrip.ShowWindow(SW_HIDE);
  return TRUE;
}

SIZE* COptionListCtrl::CalcSize(int columns, int rows, int cellWidth, int cellHeight, int style) {
  // The result stays in storage of the calling thread, so the pointer needs no freeing, but the
  // next call on that thread overwrites it.
  static thread_local SIZE size;
  const int grid = (style & OLS_NOGRID) ? 0 : 1;
  // Four columns of 20 pixels with grid lines have a pitch of 21: 84, plus 1 and the grid's 1
  // makes 86, and a border brings it to 88. The scroll strip's width comes on top unless the style
  // rules it out. A frame takes precedence over a border.
  const int p = cellWidth + grid, q = cellHeight + grid;
  int width = columns * p, height = rows * q;
  if (width >= 1) width += 1;
  if (height >= 1) height += 1;
  if (rows > 0) {
    height += grid;
    if (style & OLS_FRAME) {
      height += 2 * FRAME_BORDER_HEIGHT;
    } else if (style & OLS_BORDER) {
      height += 2;
    }
  }
  if (columns > 0) {
    width += grid;
    if (style & OLS_FRAME) {
      width += 2 * FRAME_BORDER_WIDTH;
    } else if (style & OLS_BORDER) {
      width += 2;
    }
    if (!(style & OLS_NOSCROLLSTRIP)) width += SCROLL_STRIP_WIDTH;
  }
  size = SIZE{width, height};
  return &size;
}

// --- Entries ---------------------------------------------------------------------------------

void COptionListCtrl::SetColumnItems(CImage** pictures, int rows, int columns, int cellWidth, int cellHeight,
                                     CScreenListener* owner, int count, const int* values, const int* pictureIndexes,
                                     CStatisticSource* countSource) {
  SetItems(pictures, nullptr, rows, columns, cellWidth, cellHeight, owner, count, values, pictureIndexes, countSource);
}

void COptionListCtrl::SetStripItems(CImage* strip, int rows, int columns, int cellWidth, int cellHeight,
                                    CScreenListener* owner, int count, const int* values, const int* pictureIndexes,
                                    CStatisticSource* countSource) {
  SetItems(nullptr, strip, rows, columns, cellWidth, cellHeight, owner, count, values, pictureIndexes, countSource);
}

COptionListCtrl::Geometry COptionListCtrl::GetGeometry() const {
  Geometry g{};
  g.grid = (m_style & OLS_NOGRID) ? 0 : 1;
  // At least 1, since the pitches are used as divisors and an empty cell without a grid line would
  // give 0.
  g.pitchX = std::max(1, m_cellWidth + g.grid);
  g.pitchY = std::max(1, m_cellHeight + g.grid);
  g.inset = Frames() ? FRAME_BORDER_WIDTH : ((m_style & OLS_BORDER) ? 1 : 0);
  return g;
}

void COptionListCtrl::SetItems(CImage** pictures, CImage* strip, int rows, int columns, int cellWidth, int cellHeight,
                               CScreenListener* owner, int count, const int* values, const int* pictureIndexes,
                               CStatisticSource* countSource) {
  // A null value array empties the list, whatever the other arguments say.
  if (!values) {
    Clear();
    return;
  }
  {
    CLockScope lock(m_stateLock);
    m_owner = owner;
    m_countSource = countSource;
    m_count = std::max(count, 0);
    m_values = values;
    m_pictureIndexes = pictureIndexes;
    m_cellWidth = cellWidth;
    m_cellHeight = cellHeight;
    // Reads the cell size from the members, so they must be stored before this call.
    const Geometry g = GetGeometry();
    bool showStrip = false;
    // With both limits set the grid is fitted to them and the caller's rows and columns are
    // ignored. Otherwise the caller's numbers stand and the scroll strip stays hidden.
    if (m_maxWidth > 0 && m_maxHeight > 0) {
      const int spanX = Frames() ? 2 * FRAME_BORDER_WIDTH : ((m_style & OLS_BORDER) ? 2 : 0);
      const int spanY = Frames() ? 2 * FRAME_BORDER_HEIGHT : ((m_style & OLS_BORDER) ? 2 : 0);
      const int availableX = m_maxWidth - spanX - g.grid;
      const int availableY = m_maxHeight - spanY - g.grid;
      // At least one column, also for an empty list.
      m_columns = std::max(1, std::min(availableX / g.pitchX, m_count));
      m_totalRows = m_visibleRows = CeilDiv(m_count, m_columns);
      // If the rows do not fit, the strip takes part of the width, so columns and rows are counted
      // again. With a pitch of 21 and 100 pixels of height, 6 rows need 126, so 100 / 21 = 4 rows
      // stay visible.
      if (g.pitchY * m_totalRows > availableY) {
        m_columns = std::max(1, (availableX - SCROLL_STRIP_WIDTH) / g.pitchX);
        m_totalRows = CeilDiv(m_count, m_columns);
        m_visibleRows = std::max(0, availableY / g.pitchY);
        showStrip = true;
      }
    } else {
      m_columns = std::max(1, columns);
      m_totalRows = m_visibleRows = rows;
    }
    // A new list starts at the top unless OLS_KEEPSCROLL is set. Then the old position is only
    // pulled back far enough to fill the last page: first row 8 with 4 of 10 rows visible becomes
    // 6.
    if (!(m_style & OLS_KEEPSCROLL)) {
      m_firstRow = 0;
    } else if (m_firstRow + m_visibleRows > m_totalRows && m_firstRow >= 1) {
      m_firstRow = std::max(0, m_totalRows - m_visibleRows);
    }
    m_selected = m_hover = -1;
    m_pictureStrip = strip;
    m_pictures = strip ? nullptr : pictures;
    // Hovers and clicks are ignored until Render has drawn the new entries and set this again.
    m_ready = 0;
    // Must come before Layout, which looks at the strip's visible style to reserve its width.
    if (m_scrollStrip.m_hWnd) m_scrollStrip.ShowWindow(showStrip ? SW_SHOWNA : SW_HIDE);
  }
  Layout();
  Redraw();
}

// Changes just the stored style; nothing is laid out or drawn here.
void COptionListCtrl::SetStyleFlag(int bits, int on) {
  CLockScope lock(m_stateLock);
  m_style = on ? (m_style | bits) : (m_style & ~bits);
}

void COptionListCtrl::Clear() {
  CLockScope lock(m_stateLock);
  m_owner = nullptr;
  m_countSource = nullptr;
  m_columns = m_totalRows = m_cellWidth = m_cellHeight = 0;
  m_firstRow = m_visibleRows = 0;
  m_hover = m_selected = -1;
  if (m_scrollStrip.m_hWnd) m_scrollStrip.ShowWindow(SW_HIDE);
  // Runs after the counts are zeroed and the strip is hidden, because it computes the size from
  // both.
  Layout();
  m_values = nullptr;
  m_count = 0;
  m_pictureIndexes = nullptr;
  m_pictureStrip = nullptr;
  m_pictures = nullptr;
  m_ready = 0;
  // Render may set m_ready again for the empty list; it is the null owner that then keeps the
  // mouse code quiet.
  Redraw();
}

// --- Selection -------------------------------------------------------------------------------

bool COptionListCtrl::ChangeSelection(int index) {
  // Choosing the selected entry again is no change, so Select does not report it a second time.
  if (!IsEntry(index) || index == m_selected) return false;
  const int previous = m_selected;
  // Stored before any drawing: DrawCell paints the grid line of m_selected in the highlight
  // colour, so the old cell would stay lit if it still were the selection.
  m_selected = index;
  // Both cells it leaves go back to normal, so one cell at most shows the selection.
  DrawCell(m_hover, CELL_NORMAL);
  if (previous != m_hover) DrawCell(previous, CELL_NORMAL);
  if (m_style & OLS_STICKYSELECT) DrawCell(index, CELL_HIGHLIGHTED);
  m_hover = -1;
  return true;
}

BOOL COptionListCtrl::Select(int index) {
  CScreenListener* owner = nullptr;
  int value = 0;
  {
    CLockScope lock(m_stateLock);
    if (!ChangeSelection(index)) return FALSE;
    owner = m_owner;
    // Read while the lock is held, because the value array may be replaced as soon as it is let
    // go.
    value = m_values[index];
  }
  // Last: the owner may close the panel that holds the list.
  if (owner) owner->OnCommand(value, 0);
  return TRUE;
}

BOOL COptionListCtrl::SetSelection(int index) {
  CLockScope lock(m_stateLock);
  return ChangeSelection(index) ? TRUE : FALSE;
}

int COptionListCtrl::GetSelectedValue() {
  CLockScope lock(m_stateLock);
  return IsEntry(m_selected) ? m_values[m_selected] : -1;
}

int COptionListCtrl::GetSelectedIndex() {
  CLockScope lock(m_stateLock);
  return IsEntry(m_selected) ? m_selected : -1;
}

void COptionListCtrl::Disable() {
  EnableWindow(FALSE);
  // A disabled window receives no mouse moves that could end the hover, so it is ended here.
  EndHover();
}

// Moves one row per call and stops at a full last page: with 10 rows and 4 visible, the first row
// goes no further than 6.
void COptionListCtrl::ScrollRows(int up) {
  CLockScope lock(m_stateLock);
  bool moved = false;
  if (up) {
    if (m_firstRow >= 1) {
      --m_firstRow;
      moved = true;
    }
  } else if (m_firstRow + m_visibleRows < m_totalRows) {
    ++m_firstRow;
    moved = true;
  }
  if (!moved) return;
  m_ready = 0;
  Redraw();
}

// --- Layout and drawing ----------------------------------------------------------------------

void COptionListCtrl::Layout() {
  if (!m_hWnd) return;
  const Geometry g = GetGeometry();
  const bool strip = m_scrollStrip.m_hWnd && (m_scrollStrip.GetStyle() & WS_VISIBLE);
  m_gridWidth = m_columns * g.pitchX;
  // One more pixel closes the grid at its far edge: 4 columns with a pitch of 21 give 85. An empty
  // grid stays at 0.
  if (m_gridWidth > 0) m_gridWidth += 1;
  m_gridHeight = m_visibleRows * g.pitchY;
  if (m_gridHeight > 0) m_gridHeight += 1;
  SIZE target{m_gridWidth + (strip ? SCROLL_STRIP_WIDTH : 0), m_gridHeight};
  const int spanX = Frames() ? 2 * FRAME_BORDER_WIDTH : ((m_style & OLS_BORDER) ? 2 : 0);
  const int spanY = Frames() ? 2 * FRAME_BORDER_HEIGHT : ((m_style & OLS_BORDER) ? 2 : 0);
  if (target.cx > 0) target.cx += spanX;
  if (target.cy > 0) target.cy += spanY;
  // These styles put the limits given to Init in place of the computed size.
  if (m_style & (OLS_BORDER | OLS_FIXEDSIZE)) target = SIZE{m_maxWidth, m_maxHeight};
  SIZE current;
  GetWindowClientSize(this, &current);
  // The list never shrinks.
  if (target.cx > current.cx || target.cy > current.cy) {
    // Each side grows on its own: a window of 100 by 80 with a target of 120 by 60 becomes 120 by
    // 80.
    SetWindowPos(nullptr, 0, 0, std::max(target.cx, current.cx), std::max(target.cy, current.cy),
                 SWP_NOMOVE | SWP_NOZORDER | SWP_NOACTIVATE);
    // Read again because the strip is placed against the right edge of the size the window really
    // has.
    GetWindowClientSize(this, &current);
  }
  if (m_scrollStrip.m_hWnd) {
    m_scrollStrip.SetWindowPos(nullptr, current.cx - SCROLL_STRIP_WIDTH, 0, SCROLL_STRIP_WIDTH, current.cy,
                               SWP_NOZORDER | SWP_NOACTIVATE);
  }
}

void COptionListCtrl::PutCell(gfx::Context& kit, int index, int pictureRow, int x, int y) const {
  const CImage* picture = m_pictureStrip ? m_pictureStrip : (m_pictures ? m_pictures[index] : nullptr);
  if (!HasPixels(picture)) return;
  // A strip holds the entries side by side, while a picture from the array has a single column.
  // States are stacked downwards: 0 normal, 1 highlighted, 2 pressed. With cells of 20 by 30,
  // column 3 in state 1 is cut from x 60 to 80 and y 30 to 60.
  const int column = m_pictureStrip ? (m_pictureIndexes ? m_pictureIndexes[index] : index) : 0;
  const int left = column * m_cellWidth, top = pictureRow * m_cellHeight;
  kit.PutBitmapSectionTransparent(left, top, left + m_cellWidth, top + m_cellHeight, x, y, *picture->GetBitmap(),
                                  picture->GetTransparentIndex());
}

void COptionListCtrl::Render() {
  CLockScope lock(m_stateLock);
  CRect client;
  GetClientRect(client);
  if (client.IsRectEmpty() || !HasContexts()) return;
  const Geometry g = GetGeometry();
  struct Count {
    int column, row;
    std::string text;
  };
  // The numbers are read before the graphics lock is taken: the source takes locks of its own.
  std::vector<Count> counts;
  if (m_countSource && MemoryDC()) {
    for (int row = 0; row < m_visibleRows; ++row) {
      for (int column = 0; column < m_columns; ++column) {
        // Entries run row by row: with 4 columns and first row 2, visible row 1 and column 3 hold
        // entry (2 + 1) * 4 + 3 = 15.
        const int index = (m_firstRow + row) * m_columns + column;
        if (!IsEntry(index)) break;
        counts.push_back({column, row, std::to_string(m_countSource->GetStatistic(m_values[index]))});
      }
    }
  }
  CGfxContext ctx(MemoryContext());
  ctx.Lock(true);
  gfx::Context& kit = *ctx.GetKitContext();
  const int width = kit.Width(), height = kit.Height();
  // The whole picture is covered first, because transparent puts would let the previous drawing
  // show through.
  if (Background()) {
    TilePicture(ctx, 0, 0, width, height, Background());
  } else {
    kit.SetColor(kit.PackColor(RGB(0, 0, 0)));
    kit.FillRect(0, 0, width, height);
  }
  if (Frames()) {
    DrawFrame(ctx, 0, 0, width, height, Frames());
  } else if (m_style & OLS_BORDER) {
    kit.SetColor(kit.PackColor(m_borderColour));
    kit.FrameRect(0, 0, width - 1, height - 1);
  }
  for (int row = 0; row < m_visibleRows; ++row) {
    for (int column = 0; column < m_columns; ++column) {
      const int index = (m_firstRow + row) * m_columns + column;
      // The last row may be part full; once one index is past the end, the rest of the row is too.
      if (!IsEntry(index)) break;
      PutCell(kit, index, 0, g.inset + column * g.pitchX + g.grid, g.inset + row * g.pitchY + g.grid);
    }
  }
  if (!counts.empty()) {
    CDC* dc = CDC::FromHandle(MemoryDC());
    if (m_countFont) dc->SelectObject(m_countFont);
    dc->SelectStockObject(BLACK_PEN);
    dc->SelectStockObject(WHITE_BRUSH);
    dc->SetBkMode(TRANSPARENT);
    dc->SetTextColor(RGB(0, 0, 0));
    for (const Count& count : counts) {
      const CSize extent = dc->GetTextExtent(count.text.c_str(), static_cast<int>(count.text.size()));
      // The dialog face's digits reach a pixel past their advance: one more column of box
      // keeps the last digit's ink off the border.
      const int width = extent.cx + 3;
      // Sets the box against the right end of the cell's pitch: with inset 0, pitch 21 and a text
      // 7 wide, the box in column 0 is 10 wide and starts at 21 - 10 = 11.
      const int x = g.inset + (count.column + 1) * g.pitchX - width;
      const int y = g.inset + (count.row + 1) * g.pitchY - extent.cy;
      dc->Rectangle(x, y, x + width, y + extent.cy);
      dc->TextOut(x + 1, y, count.text.c_str(), static_cast<int>(count.text.size()));
    }
  }
  m_ready = 1;
  ctx.Lock(false);
}

void COptionListCtrl::Redraw() {
  Render();
  // Comes after Render, so that the paint message copies a finished picture.
  if (m_hWnd) Invalidate(TRUE);
}

void COptionListCtrl::DrawCell(int index, int state) {
  // An index of -1 is an ordinary argument here: callers pass m_hover or the previous selection
  // without checking. The test of m_columns guards the division below.
  if (index < 0 || (m_style & OLS_NOHIGHLIGHT) || !HasContexts() || !IsEntry(index) || m_columns <= 0) return;
  // The reverse of Render's index: entry 15 with 4 columns and first row 2 is in visible row 15 /
  // 4 - 2 = 1, column 3.
  const int row = index / m_columns - m_firstRow, column = index % m_columns;
  if (row < 0 || row >= m_visibleRows) return;  // scrolled out of sight
  const Geometry g = GetGeometry();
  const int x = g.inset + column * g.pitchX + g.grid, y = g.inset + row * g.pitchY + g.grid;
  CLockScope paint(m_paintLock);
  CGfxContext ctx(MemoryContext());
  ctx.Lock(true);
  gfx::Context& kit = *ctx.GetKitContext();
  // With grid lines the state shows as the colour of the line around the cell and the picture
  // stays untouched; without them the picture for that state is put instead.
  if (g.grid) {
    COLORREF colour = state == CELL_HIGHLIGHTED ? kHighlightColour
                      : state == CELL_PRESSED   ? kPressedColour
                                                : kNormalColour;
    // Overrides the requested state, pressed included.
    if (index == m_selected) colour = kHighlightColour;
    kit.SetColor(kit.PackColor(colour));
    kit.FrameRect(x - 1, y - 1, x + m_cellWidth, y + m_cellHeight);
  } else {
    PutCell(kit, index, state == CELL_HIGHLIGHTED ? 1 : state == CELL_PRESSED ? 2 : 0, x, y);
  }
  const CRect pitch(x - g.grid, y - g.grid, x - g.grid + g.pitchX, y - g.grid + g.pitchY);
  CopyToWindow(&pitch);
  ctx.Lock(false);
}

void COptionListCtrl::DrawLeft(int index) {
  // With OLS_STICKYSELECT the selected cell stays highlighted when the pointer moves off it.
  const bool keep = (m_style & OLS_STICKYSELECT) && index == m_selected;
  DrawCell(index, keep ? CELL_HIGHLIGHTED : CELL_NORMAL);
}

void COptionListCtrl::Flash(int index) {
  if (!WindowContext()) return;
  // Even steps highlight and odd ones restore, so the flash ends on the normal look and the caller
  // has to highlight the cell again.
  for (int step = 0; step < 2 * m_flashCount; ++step) {
    const plat::Tick start = plat::TickCount();
    DrawCell(index, step % 2 == 0 ? CELL_HIGHLIGHTED : CELL_NORMAL);
    // Drawing time counts towards the step: after 12 ms of drawing 38 are slept, and after 50 or
    // more none.
    const plat::Tick spent = plat::TickElapsed(plat::TickCount(), start);
    if (spent < kFlashStepMs) plat::SleepMs(kFlashStepMs - spent);
  }
}

// --- Mouse -----------------------------------------------------------------------------------

int COptionListCtrl::HitTest(int x, int y) const {
  if (!m_values || m_count <= 0 || m_columns <= 0 || m_totalRows <= 0) return -1;
  const Geometry g = GetGeometry();
  x -= g.inset;
  y -= g.inset;
  if (y < 0 || y > m_gridHeight || x < 0 || x > m_gridWidth) return -1;
  if (g.grid) {
    x = std::min(x, m_gridWidth - 1);
    y = std::min(y, m_gridHeight - 1);
  }
  // Counts in rows of the whole list: with first row 2, pitch 21 and y 30 the result is (42 + 30)
  // / 21 = 3.
  const int row = std::min((m_firstRow * g.pitchY + y) / g.pitchY, m_totalRows - 1);
  // The closing line belongs to the last column: with 4 columns and a pitch of 21, x 84 gives 4
  // and is cut to 3.
  const int column = std::min(x / g.pitchX, m_columns - 1);
  const int index = row * m_columns + column;
  // The unused cells after the last entry count as no hit.
  return index < m_count ? index : -1;
}

CRect COptionListCtrl::StripRect() const {
  // An empty rectangle contains no point, so a hidden strip never claims the pointer.
  if (!m_scrollStrip.m_hWnd || !(m_scrollStrip.GetStyle() & WS_VISIBLE)) return CRect();
  CRect strip;
  m_scrollStrip.GetWindowRect(strip);
  ScreenToClient(strip);
  return strip;
}

void COptionListCtrl::BeginHover(CPoint point) {
  CScreenListener* owner = nullptr;
  // Stays -1 if the pointer comes in between entries; the owner is told of that too.
  int value = -1;
  {
    CLockScope lock(m_stateLock);
    if (!m_ready || !m_owner) return;
    m_hover = HitTest(point.x, point.y);
    if (IsEntry(m_hover)) {
      DrawCell(m_hover, CELL_HIGHLIGHTED);
      value = m_values[m_hover];
    }
    owner = m_owner;
  }
  owner->OnCommandHover(value);
}

void COptionListCtrl::EndHover() {
  CScreenListener* owner = nullptr;
  {
    CLockScope lock(m_stateLock);
    if (!m_ready || !m_owner) return;
    DrawLeft(m_hover);
    m_hover = -1;
    owner = m_owner;
  }
  owner->OnCommandHover(-1);
}

void COptionListCtrl::OnMouseMove(UINT, CPoint point) {
  const bool onStrip = StripRect().PtInRect(point) != FALSE;
  if (!m_capture && !onStrip) {
    BeginHover(point);
    // The owner's callback may have destroyed the window, and the capture needs a live one.
    if (!m_hWnd) return;
    SetCapture();
    m_capture = 1;
    return;
  }
  CRect client;
  GetClientRect(client);
  bool left = !client.PtInRect(point) || onStrip;
  if (!left && m_capture) {
    CPoint screen = point;
    ClientToScreen(&screen);
    // With the capture held, moves arrive even where another window covers the list; the pointer
    // then counts as gone.
    left = WindowFromPoint(screen) != this;
  }
  if (left) {
    if (m_capture) ReleaseCapture();
    m_capture = 0;
    EndHover();
    return;
  }
  CScreenListener* owner = nullptr;
  int value = 0;
  {
    CLockScope lock(m_stateLock);
    if (!m_ready || !m_owner) return;
    const int index = HitTest(point.x, point.y);
    // Moves within one cell neither redraw it nor tell the owner again.
    if (index == m_hover) return;
    DrawLeft(m_hover);
    m_hover = index;
    if (!IsEntry(index)) return;  // a gap between entries tells nothing
    DrawCell(index, CELL_HIGHLIGHTED);
    value = m_values[index];
    owner = m_owner;
  }
  owner->OnCommandHover(value);
}

// A press does nothing; the click counts at the release, for the entry hovered at that moment.
void COptionListCtrl::OnLButtonDown(UINT, CPoint) {}

void COptionListCtrl::OnLButtonUp(UINT nFlags, CPoint) {
  CScreenListener* owner = nullptr;
  int value = 0;
  {
    CLockScope lock(m_stateLock);
    if (!m_ready || !m_owner || !IsEntry(m_hover)) return;
    // Without this style a click reports its value and leaves m_selected as it was.
    if (m_style & OLS_STICKYSELECT) {
      const int previous = m_selected;
      m_selected = m_hover;
      if (previous != m_hover) DrawCell(previous, CELL_NORMAL);
    }
    // The state lock stays held during the flash, so the entries cannot change, and other threads
    // that need it wait that long.
    Flash(m_hover);
    DrawCell(m_hover, CELL_HIGHLIGHTED);
    owner = m_owner;
    value = m_values[m_hover];
  }
  // Last: the owner may close the panel that holds the list.
  owner->OnCommand(value, ClickModifiers(nFlags));
}

void COptionListCtrl::OnCancelMode() {
  CCanvasWnd::OnCancelMode();
  // A hover under way holds the capture: it ends.
  if (!m_capture) return;
  m_capture = 0;
  EndHover();
}

void COptionListCtrl::OnSize(UINT nType, int cx, int cy) {
  // The base class may replace the off-screen picture during the resize, and the serial shows
  // whether it did. When SetItems causes the resize, m_ready is 0, so the drawing is left to its
  // own Redraw.
  const int before = CanvasSerial();
  CCanvasWnd::OnSize(nType, cx, cy);
  // A new off-screen picture starts empty: a list that was drawn is drawn again.
  if (CanvasSerial() != before && m_ready) Render();
}

// Reports the background as erased, since OnPaint covers the client area itself and erasing first
// would flicker.
BOOL COptionListCtrl::OnEraseBkgnd(CDC*) { return TRUE; }

void COptionListCtrl::OnPaint() {
  if (HasContexts()) {
    PaintFromBuffer();
    return;
  }
  // Also marks the area as painted; without that Windows would go on sending paint messages.
  CPaintDC dc(this);
  CRect client;
  GetClientRect(client);
  dc.FillSolidRect(client, RGB(0, 0, 0));
}
