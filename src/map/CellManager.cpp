/*
 * Holds the map view's state: its origin and visible size, the current and held cells, the counts
 * for the statistics and the marks that belong to one world. An origin set by CentreOn is
 * published as one packed number, from which CellToScreen works without a lock;
 * UpdateVisibleRegion reports the area in view to the world link and the game screen. Tick drives
 * the regular work, and ResetWorld empties the state between worlds. View state is guarded by
 * m_viewLock and several other stores by locks of their own; calls to the link, the screen and the
 * window are mostly made after a lock is released.
 */
#include "map/CellManager.h"
#include "model/SoundNumbers.h"

#include <algorithm>

#include "model/CComponentWiring.h"
#include "link/CWorldLink.h"
#include "model/CCell.h"
#include "model/CNation.h"
#include "net/CWireReader.h"
#include "net/ResultCodes.h"
#include "model/NoticeRecords.h"
#include "platform/audio/Audio.h"
#include "platform/sys/Random.h"
#include "platform/ui/Cursors.h"
#include "platform/ui/Desktop.h"
#include "platform/ui/WindowClass.h"
#include "runtime/LogWriter.h"
#include "screen/CGameScreen.h"
#include "widgets/CGfxContext.h"
#include "widgets/CPopupListCtrl.h"

// The framework makes the view by its class, through the default constructor. The partners arrive
// later by SetWiring, which is why methods test those pointers before use.
IMPLEMENT_DYNCREATE(CellManager, CView)

namespace {

constexpr int kLeftColumnWidth = 150;

// The middle of two positions given as block and cell: the first position's block when the
// middle falls before the second's block, else the second's.
void Middle(int block1, int cell1, int block2, int cell2, int& block, int& cell) {
  const int shift = block2 == block1 ? 0 : CCellAddress::kBlockSize;
  const int m = (cell1 - shift + cell2) / 2;
  if (m < 0) {
    block = block1;
    cell = m + CCellAddress::kBlockSize;
  } else {
    block = block2;
    cell = m;
  }
}

}  // namespace

CellManager::CellManager() = default;

CellManager::~CellManager() {
  ResetWorld();
  if (m_windowCanvas) {
    CGfxContext(m_windowCanvas).Destroy();
    m_windowCanvas = nullptr;
  }
  m_canvas.reset();
  m_memoryCanvas = nullptr;
}

// False without a desktop, so RepaintWindow then only marks the window and does not paint at once.
bool CellManager::IsUiThread() {
  plat::ui::Desktop* desktop = plat::ui::Desktop::Get();
  return desktop && desktop->IsUiThread();
}

// ---- What the nation calls --------------------------------------------------------------------

int CellManager::GetCellState(const CCellAddress& cell) {
  // The result 0 also stands for a cell whose row is not there.
  CCellStateRow* row = GetStateRow(cell);
  // An address from the network may name a column past the row.
  return row && cell.m_d >= 0 && cell.m_d < CCellStateRow::kCells ? row->GetState(cell.m_d) : 0;
}

void CellManager::SetCurrentCell(const CCellAddress& cell) {
  CCellAddress current = cell;
  // The state is read before m_currentLock is taken, so the row lookup does not run under that
  // lock here.
  current.m_tag = static_cast<std::uint8_t>(GetCellState(cell));
  SetCurrentCellLocked(current);
}

// Takes m_currentLock itself. ResetWorld calls it while holding m_viewLock, so code holding
// m_currentLock must not wait for m_viewLock.
void CellManager::SetCurrentCellLocked(const CCellAddress& cell) {
  CLockScope lock(m_currentLock);
  m_currentCell = cell;
}

CCellAddress CellManager::GetCurrentCell() {
  CLockScope lock(m_currentLock);
  return m_currentCell;
}

void CellManager::RepaintNow() { RepaintWindow(TRUE); }

void CellManager::RepaintWindow(BOOL erase) {
  if (!GetSafeHwnd()) return;
  Invalidate(erase);
  // Other threads leave the paint to the user-interface thread's next idle moment.
  if (IsUiThread()) UpdateWindow();
}

// ---- Wiring and placement -----------------------------------------------------------------------

void CellManager::SetWiring(const CComponentWiring& wiring) {
  m_gameScreen = wiring.gameScreen;
  m_fileCache = wiring.fileCache;
  m_worldLink = wiring.worldLink;
  m_rules = wiring.rulesTables;
  m_nation = wiring.nation;
  m_claimManager = wiring.claimManager;
  // Last, when all the pointers above are set.
  LoadPictures();
}

void CellManager::PlaceView(int x, int y, int width, int height) {
  SetWindowPos(nullptr, x, y, width, height, SWP_NOZORDER);
  m_placement.SetRect(x, y, x + width, y + height);
}

CSize CellManager::GetClientSize() {
  CRect client;
  GetClientRect(client);
  return client.Size();
}

void CellManager::OnInitialUpdate() {
  CWnd* parent = GetParent();
  if (!parent) return;
  CRect client;
  parent->GetClientRect(client);
  // The left 150 pixels of the parent stay free: a parent 800 wide gives a view 650 wide, starting
  // at x = 150.
  PlaceView(kLeftColumnWidth, 0, client.Width() - kLeftColumnWidth, client.Height());
}

BOOL CellManager::PreCreateWindow(CREATESTRUCT& cs) {
  // The class has no background brush, so Windows does not fill the window before it is painted.
  cs.lpszClass = AfxRegisterWndClass(CS_OWNDC | CS_DBLCLKS | CS_HREDRAW | CS_VREDRAW,
                                     ::LoadCursor(nullptr, IDC_ARROW), nullptr);
  if (!CView::PreCreateWindow(cs)) return FALSE;
  // Changed after the base class has run, as that call may itself turn a border into a client
  // edge.
  cs.style |= WS_CLIPCHILDREN;
  cs.dwExStyle &= ~WS_EX_CLIENTEDGE;
  return TRUE;
}

LRESULT CellManager::WindowProc(UINT message, WPARAM wParam, LPARAM lParam) {
  if (message == plat::MM_MCINOTIFY) return OnMciNotify(wParam, lParam);
  if (message == WM_MOVE_CAPITAL) {
    OnMoveCapital(wParam, lParam);
    return 0;
  }
  // Only a changed item of the go-to list is handled here; other notifications go on to the base
  // class.
  if (message == WM_NOTIFY) {
    const auto* header = reinterpret_cast<const NMHDR*>(lParam);
    if (header && header->idFrom == static_cast<UINT_PTR>(kGoToListId) && header->code == LVN_ITEMCHANGED) return OnGoToListSelect();
  }
  return CView::WindowProc(message, wParam, lParam);
}

LRESULT CellManager::OnMciNotify(WPARAM wParam, LPARAM lParam) {
  if (m_gameScreen) m_gameScreen->OnMusicNotify(static_cast<int>(wParam), static_cast<int>(lParam));
  return 0;
}

// ---- Origin, visible area and centring ----------------------------------------------------------

bool CellManager::GetOriginXY(int& x0, int& y0) const {
  const std::int64_t packed = m_originXY.load();
  if (packed < 0) return false;
  x0 = static_cast<int>(packed >> 32);
  y0 = static_cast<int>(packed & 0xFFFFFFFF);
  return true;
}

// To be called after each change of m_origin, with m_viewLock held. X goes into the upper 32 bits
// and Y into the lower: 3 and 5 become 3 * 2^32 + 5. Y must not be negative, or its sign would
// spill into the upper half; -1 stands for no origin.
void CellManager::PublishOrigin() {
  if (m_origin.m_c < 0 || m_origin.m_d < 0) {
    m_originXY = -1;
    return;
  }
  m_originXY = (static_cast<std::int64_t>(m_origin.GetX()) << 32) | m_origin.GetY();
}

CCellAddress CellManager::GetOrigin() {
  CLockScope lock(m_viewLock);
  return m_origin;
}

int CellManager::GetVisibleRows() {
  CLockScope lock(m_viewLock);
  return m_visibleRows;
}

int CellManager::GetVisibleColumns() {
  CLockScope lock(m_viewLock);
  return m_visibleColumns;
}

// Cuts the view at block borders into at most four parts, each with its place in the view. The
// caller holds m_viewLock. Were blocks 20 wide, an origin at column 15 with 12 columns in view
// would give 5 columns from the first block and 7 from the next, placed at view column 5.
std::vector<CellManager::BlockRect> CellManager::SplitView() const {
  std::vector<BlockRect> parts;
  if (m_origin.m_c < 0 || m_origin.m_d < 0 || m_visibleRows <= 0 || m_visibleColumns <= 0) return parts;
  const int a0 = m_origin.m_a, b0 = m_origin.m_b, c0 = m_origin.m_c, d0 = m_origin.m_d;
  const int columns = std::min(kBlockSize - d0, m_visibleColumns);
  const int rows = std::min(kBlockSize - c0, m_visibleRows);
  parts.push_back({a0, b0, c0, d0, rows, columns, 0, 0});
  // Parts past the world's last block would name blocks that do not exist.
  const int moreColumns = b0 + 1 < CCellAddress::kBlocks ? std::min(kBlockSize, m_visibleColumns - columns) : 0;
  const int moreRows = a0 + 1 < CCellAddress::kBlocks ? std::min(kBlockSize, m_visibleRows - rows) : 0;
  if (moreColumns > 0) parts.push_back({a0, b0 + 1, c0, 0, rows, moreColumns, 0, columns});
  if (moreRows > 0) parts.push_back({a0 + 1, b0, 0, d0, moreRows, columns, rows, 0});
  // The part at the lower right comes last; UpdateVisibleRegion takes the end of the list for the
  // view's far corner.
  if (moreColumns > 0 && moreRows > 0) parts.push_back({a0 + 1, b0 + 1, 0, 0, moreRows, moreColumns, rows, columns});
  return parts;
}

int CellManager::UpdateVisibleRegion(int sendRegion) {
  CCellAddress origin, last;
  {
    // The lock covers only the reading of the view; the request and the marker below work on
    // copies.
    CLockScope lock(m_viewLock);
    const std::vector<BlockRect> parts = SplitView();
    if (parts.empty()) return RC_MISSING_INFO;
    origin = m_origin;
    const BlockRect& end = parts.back();
    last = CCellAddress(end.a, end.b, end.firstRow + end.rows - 1, end.firstColumn + end.columns - 1);
  }
  if (sendRegion && m_worldLink) m_worldLink->SendRegionRequest(origin, last);
  // Only the locator's corner is drawn in by a step each way; the request above has already gone
  // out with the full area.
  last.StepLeft(last);
  last.StepUp(last);
  if (m_gameScreen) m_gameScreen->SetLocatorMarker(origin, last);
  return RC_NONE;
}

int CellManager::OnCentreView(const unsigned char* buffer, int offset, int length) {
  {
    // Without a visible size there is no half view to step back by, so the message is refused
    // before it is read.
    CLockScope lock(m_viewLock);
    if (m_visibleRows <= 0 || m_visibleColumns <= 0) return RC_INIT_FAILED;
  }
  // Two addresses of 4 bytes each are needed.
  if (!buffer || offset < 0 || length < 8) {
    WriteLog("Centre of view of %d bytes is too short.", length);
    return RC_MISSING_INFO;
  }
  CWireReader reader(buffer + offset, static_cast<size_t>(length));
  const CCellAddress first(reader.Span(4), 0);
  const CCellAddress second(reader.Span(4), 0);
  // The addresses come from a message, so both are checked before Middle and CentreOn work with
  // them.
  if (!first.IsInWorld() || !second.IsInWorld()) {
    WriteLog("Centre of view between %s and %s lies outside the world.", first.Format().c_str(),
             second.Format().c_str());
    return RC_BAD_PARAMETER;
  }
  {
    CLockScope lock(m_viewLock);
    CCellAddress middle(0, 0, 0, 0);
    // Rows are joined from m_a and m_c, columns from m_b and m_d, each pair being a block and a
    // cell within it.
    Middle(first.m_a, first.m_c, second.m_a, second.m_c, middle.m_a, middle.m_c);
    Middle(first.m_b, first.m_d, second.m_b, second.m_d, middle.m_b, middle.m_d);
    CentreOn(middle);
  }
  // Called after the lock is released, as it takes m_viewLock itself and sends to the world link.
  UpdateVisibleRegion(1);
  RepaintWindow(FALSE);
  return RC_NONE;
}

// The caller holds m_viewLock. The origin moves back by half the view, 5 steps for 11 rows; a step
// that fails ends its loop, so near the world's edge the middle cell is not centred.
void CellManager::CentreOn(const CCellAddress& middle) {
  CCellAddress origin(middle.m_a, middle.m_b, middle.m_c, middle.m_d);
  for (int i = 0; i < m_visibleRows / 2 && origin.StepLeft(origin); ++i) {
  }
  for (int i = 0; i < m_visibleColumns / 2 && origin.StepUp(origin); ++i) {
  }
  m_origin = origin;
  PublishOrigin();
}

void CellManager::CellToScreen(const CCellAddress& cell, int mode, CPoint& point) const {
  int x0 = 0, y0 = 0;
  // Without an origin both stay 0, and the point is measured from the world's first cell.
  GetOriginXY(x0, y0);
  const int y = cell.GetY();
  // X counts rows and Y counts columns, so the two change places on the screen.
  point.x = (y - y0) * kColumnStep;
  point.y = (cell.GetX() - x0) * kCellHeight + ((y & 1) ? kOddColumnDrop : 0);
  // Mode 2 gives the middle of the cell, other modes its upper left corner.
  if (mode == 2) {
    point.x += kCellWidth / 2;
    point.y += kCellHeight / 2;
  }
}

// ---- Tick and reset -------------------------------------------------------------------------------

void CellManager::Tick() {
  if (!m_nation || m_nation->IsSimulationSuspended()) return;
  RedrawCell(1);
  AdvanceCaravans();
  // Runs on one tick in six: the counter is set to 5, five ticks bring it to 0, and the next one
  // checks again. Ticks during a suspended simulation do not count.
  if (m_goalsCountdown == 0) {
    m_goalsCountdown = 5;
    CheckGoals();
  } else {
    --m_goalsCountdown;
  }
  if (m_redrawCountdown == 0) {
    m_redrawCountdown = 5;
    if (GetSafeHwnd()) Invalidate(FALSE);
  } else {
    --m_redrawCountdown;
  }
  bool battles = false;
  {
    // Held only for the look at the list, not while the sound plays.
    CLockScope lock(m_battleMarksLock);
    battles = !m_battleMarks.empty();
  }
  // The random number is drawn only while battles are marked, so the sound comes on some of those
  // ticks rather than on each.
  if (battles && plat::Rand() > 16383 && m_gameScreen) m_gameScreen->PlaySound(SOUND_CELL_ATTACKED);
}

// Each outcome is told once: success sets m_goalsReached, failure clears m_goalsCheck, and either
// stops later checks until ResetWorld sets both back.
void CellManager::CheckGoals() {
  if (m_goalsReached || !m_goalsCheck || !m_nation || !m_gameScreen) return;
  const char* text = nullptr;
  int sound = 0;
  if (m_nation->AreGoalsMet()) {
    m_goalsReached = 1;
    text = "You have reached your objectives! You can continue playing or move on to new scenarios and challenges!";
    CString goal;
    {
      // The nation's text is copied under its lock and reported after the lock is gone.
      CLockScope lock(NationLock);
      goal = m_nation->m_firstGoalText.Text();
    }
    if (m_worldLink) m_worldLink->ReportAchievement(goal);
    sound = SOUND_GOAL_REACHED;
  } else if (!m_nation->HasGoals()) {
    text = "You have exceeded time limit for this scenario! You can continue playing but your score will not "
           "change. You can also try this scenario again or attempt another one.";
    sound = SOUND_ERROR;
    m_goalsCheck = 0;
  } else {
    // Goals are still open and not yet met, so there is nothing to tell.
    return;
  }
  auto* record = new InfoTextData;
  record->text = text;
  record->sound = sound;
  m_gameScreen->PostNotice(NT_INFO_TEXT, record, this);
}

// Used both between worlds and by the destructor, so it must also work without a window.
void CellManager::ResetWorld() {
  {
    CLockScope lock(m_viewLock);
    SetCurrentCellLocked(CCellAddress());
    m_capital.Reset();
    m_origin.Reset();
    // Published under the same lock, so that readers of the packed number do not go on with the
    // old world's origin.
    PublishOrigin();
    m_selection.clearAndDestroy();
    m_markedCells.clearAndDestroy();
    m_lostCells.clearAndDestroy();
    m_abandonQuestion.clearAndDestroy();
    m_goToCells.clearAndDestroy();
    ClearRoutes();
    m_caravans.clearAndDestroy();
    m_viewMode = MODE_NORMAL;
    m_strip = StripCounts();
    m_lastPaneKey = 0;
    m_landTable.clear();
    m_mapReady = false;
    m_firstDrawn = false;
    m_stateMap.Clear();
    ++m_artGeneration;
    m_firstStates = Rectangle();
    // The bounds belong to the world that is left; the next one starts without any.
    m_territory = Rectangle();
    m_blocks.clear();
    // The pictures go with the cache's reset; the next terrain table loads them again.
    m_terrainPictures.clear();
    m_goalsReached = 0;
    m_goalsCheck = 1;
    // An order kept from the old game would be fought out on a cell of the same address.
    m_pendingAttackOrders.clear();
    m_afterViewLock.clear();
  }
  // From here m_viewLock is released, and the stores below are emptied one after another, each
  // under its own lock.
  ClearPendingClaims();
  ClearHeldCells();
  // Both stores point at the rules tables, which the reset clears.
  {
    CLockScope lock(m_spyReportLock);
    m_spyReports.clearAndDestroy();
  }
  {
    CLockScope lock(m_nationRecordLock);
    m_nationSpyRecords.clearAndDestroy();
  }
  {
    CLockScope lock(m_battleMarksLock);
    m_battleMarks.clear();
  }
  {
    CLockScope lock(m_attackingLock);
    m_attackingCells.clear();
  }
  {
    CLockScope lock(m_tileLock);
    m_loadedTiles.clear();
    m_requestedTiles.clear();
  }
  // Comes last, so that the repaint finds the old world already gone.
  if (GetSafeHwnd()) Invalidate(TRUE);
}

// ---- Held cells ----------------------------------------------------------------------------------

void CellManager::SetHeldCells(const RWOrdered& cells) {
  CLockScope lock(m_heldLock);
  m_heldCells.clear();
  for (RWCollectable* cell : cells) m_heldCells.append(cell);
}

void CellManager::ClearHeldCells() {
  CLockScope lock(m_heldLock);
  m_heldCells.clear();
}

bool CellManager::IsHeldCell(const CCellAddress& cell) {
  CLockScope lock(m_heldLock);
  return m_heldCells.contains(&cell);
}

// ---- Statistic source ------------------------------------------------------------------------------

int CellManager::GetStatistic(int id) {
  if (!m_strip.valid) return 0;
  if (id >= STRIP_PEOPLE && id < STRIP_PEOPLE + STRIP_RANGE) {
    const int profession = id - STRIP_PEOPLE;
    return profession < CCell::kProfessions ? m_strip.people[profession] : 0;
  }
  if (id >= STRIP_ITEM && id < STRIP_ITEM + STRIP_RANGE) {
    for (auto [item, units] : m_strip.items) {
      if (item == id - STRIP_ITEM) return units;
    }
    return 0;
  }
  if (id >= STRIP_CARAVAN && id < STRIP_CARAVAN + STRIP_RANGE) {
    const size_t index = static_cast<size_t>(id - STRIP_CARAVAN);
    return index < m_strip.caravans.size() ? m_strip.caravans[index] : -1;
  }
  return -1;
}

// This source has nothing to tell by two ids: -1, as for an unknown id above, and empty names.
int CellManager::GetStatisticOf(int, int) { return -1; }
CString CellManager::GetStatisticName(int) { return CString(); }
CString CellManager::GetStatisticNameOf(int, int) { return CString(); }

// ---- Screen listener -------------------------------------------------------------------------------

int CellManager::GetViewMode() { return m_viewMode.load(); }

void CellManager::SetViewMode(int mode) {
  // The lock keeps the mode from changing here while another thread works on the view under
  // m_viewLock.
  CLockScope lock(m_viewLock);
  m_viewMode = mode;
}
