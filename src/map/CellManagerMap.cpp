// The state map: the server's cell requests, the map's queries, tiles and territory bounds.
#include <algorithm>

#include "link/CWorldLink.h"
#include "map/CellManager.h"
#include "model/CCell.h"
#include "model/CCellClaimManager.h"
#include "model/CNation.h"
#include "model/CRulesTables.h"
#include "model/CTerrainDef.h"
#include "net/CWireReader.h"
#include "net/RequestCodes.h"
#include "net/ResultCodes.h"
#include "runtime/LogWriter.h"
#include "screen/CGameScreen.h"

namespace {

constexpr int kLastBlock = CCellAddress::kBlocks - 1;
constexpr int kLastCell = CCellAddress::kBlockSize - 1;
// What each of the world's cell requests carries to the view.
constexpr int kRequestExploreResult = NR_CELLS;
constexpr int kRequestCellStates = NR_TILE_REQUEST;
constexpr int kRequestCellOwnership = NR_CELL_STATES;
constexpr int kRequestCellRecords = NR_NATION_STATUS;
constexpr int kRequestWorldBlocks = NR_WORLD_BLOCKS;
// The state byte keeps its high bits when the server sends terrain, its terrain when it sends
// ownership.
constexpr int kKeepOwnership = 0xF0;
// Applied to the old state when ownership arrives; the four low bits it keeps are the terrain
// number that IsLand looks up.
constexpr int kKeepTerrain = 0x0F;

// The side of a neighbour in direction k that faces the cell, as a shore-mask bit.
int FacingSide(int direction) { return 1 << ((direction + 2) % 6); }

// The hash itself is the key in m_pendingClaims, so a claim has to be recorded under the same hash
// to be found here.
std::uint32_t Key(const CCellAddress& cell) { return cell.hash(); }

// Rounds up to a tile's first row or column. If tiles were 10 wide, 11 would give 20 and 20 would
// stay 20. The argument must not be negative.
int FirstTileAtOrAfter(int global) { return (global + CellManager::kTileSize - 1) / CellManager::kTileSize * CellManager::kTileSize; }

}  // namespace

// Gives null when the map holds no such row, so callers must test the pointer before indexing it.
const std::atomic<std::uint8_t>* CellManager::FindStateBytes(int a, int b, int c) const {
  const CCellStateRow* row = FindStateRow(a, b, c);
  return row ? row->StateBytes() : nullptr;
}

// The new state travels in cell.m_tag and replaces the whole stored byte, so a caller changing one
// flag must start from the present state, as ClearCellFlags does.
void CellManager::SetCellState(const CCellAddress& cell) {
  CCellStateRow* row = GetStateRow(cell);
  if (!row || cell.m_d < 0 || cell.m_d > kLastCell) return;
  row->SetState(cell.m_d, cell.m_tag);
  bool current = false;
  {
    CLockScope lock(m_currentLock);
    if (m_currentCell.isEqual(&cell)) {
      // m_currentCell keeps its own copy of the state, which would go stale if only the map row
      // were written.
      m_currentCell.m_tag = cell.m_tag;
      current = true;
    }
  }
  // Other cells are stored without any repaint, so their callers have to invalidate them.
  if (!current) return;
  InvalidateCell(cell, FALSE);
  RedrawCell(0);
}

void CellManager::ClearCellFlags(const CCellAddress& cell) {
  if (!cell.IsInWorld()) return;
  // A new address is built so that the caller's tag cannot leak into the stored state; the tag is
  // derived from the map on the next line.
  CCellAddress cleared(cell.m_a, cell.m_b, cell.m_c, cell.m_d);
  cleared.m_tag = static_cast<std::uint8_t>(GetCellState(cell) & ~(STATE_TRACKED | STATE_FOREIGN));
  SetCellState(cleared);
  // SetCellState repaints the current cell only, so this covers the rest. The flag is sent last,
  // once the map already holds the new state.
  InvalidateCell(cleared, FALSE);
  SendExploredFlag(cleared);
}

// OnCellOwnership asks this to keep the explored flag on cells whose flag the server's bytes do
// not carry.
bool CellManager::WasExploredHere(const CCellAddress& cell) {
  CLockScope lock(m_pendingLock);
  return m_exploredHere.count(cell.hash()) != 0;
}

// One shared bit is enough: a mask of several flags asks for any of them, not all. Directions
// without a neighbour and rows not in the map count as no match.
bool CellManager::HasNeighbourWithState(const CCellAddress& cell, int mask) {
  for (int direction = 1; direction <= 6; ++direction) {
    CCellAddress next = cell;
    if (!cell.GetNeighbour(direction, next)) continue;
    const CCellStateRow* row = FindStateRow(next.m_a, next.m_b, next.m_c);
    if (row && (row->GetState(next.m_d) & mask)) return true;
  }
  return false;
}

// Appends at most n new addresses and returns how many. The entries already in the list stay, and
// whoever owns the list must destroy the added ones.
int CellManager::FindFreeNeighbours(const CCellAddress& cell, int n, int wantOwn, RWOrdered& list, int settleableOnly) {
  int found = 0;
  for (int direction = 1; direction <= 6 && found < n; ++direction) {
    CCellAddress next = cell;
    if (!cell.GetNeighbour(direction, next)) continue;
    const CCellStateRow* row = FindStateRow(next.m_a, next.m_b, next.m_c);
    if (!row) continue;
    const int state = row->GetState(next.m_d);
    // Both sides are reduced to true or false first, so any nonzero wantOwn works. With wantOwn 0,
    // a claimed cell compares true against false and is skipped.
    if (((state & STATE_CLAIMED) != 0) != (wantOwn != 0)) continue;
    // Without a nation the terrain cannot be judged, so a settleable-only search then finds
    // nothing.
    if (settleableOnly && !(m_nation && m_nation->IsTerrainSettleable(state & STATE_TERRAIN))) continue;
    {
      CLockScope lock(m_pendingLock);
      // A cell with a claim already pending is not offered again.
      if (m_pendingClaims.count(Key(next))) continue;
    }
    next.m_tag = static_cast<std::uint8_t>(state);
    list.append(new CCellAddress(next));
    ++found;
  }
  return found;
}

bool CellManager::GetTerritoryBounds(CCellAddress& first, CCellAddress& last) {
  CLockScope lock(m_boundsLock);
  // Width and height are distances between first and last, so a territory of a single row or
  // column has a 0 here and returns false, leaving both outputs untouched.
  if (m_territory.width < 1 || m_territory.height < 1) return false;
  first = CCellAddress(m_territory.firstRow, m_territory.first);
  last = CCellAddress(m_territory.firstRow + m_territory.height, m_territory.first + m_territory.width);
  return true;
}

// Stretches the bounds to take in one cell and tells whether they changed.
bool CellManager::GrowTerritoryBounds(int row, int column) {
  CLockScope lock(m_boundsLock);
  Rectangle& t = m_territory;
  // A negative first column means no cell has been entered yet; the first one gives a rectangle
  // with extents of 0.
  if (t.first < 0) {
    t = {column, row, 0, 0};
    return true;
  }
  const int first = std::min(t.first, column), firstRow = std::min(t.firstRow, row);
  // With first 10 and width 2 the last column is 12. Adding column 15 gives last 15 and width 5;
  // adding column 11 changes nothing.
  const int last = std::max(t.first + t.width, column), lastRow = std::max(t.firstRow + t.height, row);
  const Rectangle grown{first, firstRow, last - first, lastRow - firstRow};
  if (grown.first == t.first && grown.firstRow == t.firstRow && grown.width == t.width && grown.height == t.height)
    return false;
  t = grown;
  return true;
}

bool CellManager::AreBlocksReceived() {
  CLockScope lock(m_viewLock);
  // all_of is true for an empty list, so without this test the blocks would count as received
  // before the server has named them.
  if (m_blocks.empty()) return false;
  return std::all_of(m_blocks.begin(), m_blocks.end(), [](const BlockEntry& block) { return block.received; });
}

// OnCellOwnership calls this with m_viewLock already held, so that lock must let the same thread
// enter again.
void CellManager::MarkBlockReceived(int a, int b) {
  CLockScope lock(m_viewLock);
  for (BlockEntry& block : m_blocks) {
    if (block.a == a && block.b == b) {
      block.received = true;
      return;
    }
  }
  // Ownership can arrive for a block that was not listed; it is entered as received at once.
  m_blocks.push_back({a, b, true});
}

void CellManager::OnTableLoaded(int tableId) {
  if (tableId != CRulesTables::TABLE_TERRAINS || !m_rules) return;
  const int count = m_rules->GetCount(CRulesTables::TABLE_TERRAINS);
  // Terrain ids start at 1, so the tables have one extra slot and index 0 stays "not land" without
  // a picture.
  std::vector<std::uint8_t> land(static_cast<size_t>(count) + 1, 0);
  std::vector<CImage*> pictures(static_cast<size_t>(count) + 1, nullptr);
  for (int id = 1; id <= count; ++id) {
    const CTerrainDef* terrain = m_rules->GetTerrain(id);
    if (!terrain) continue;
    land[static_cast<size_t>(id)] = (terrain->m_flag & 1) ? 1 : 0;
    // The screen, told of the table before the map, has loaded the pictures by now.
    pictures[static_cast<size_t>(id)] = terrain->m_picture;
  }
  CLockScope lock(m_viewLock);
  // The tables are built outside the lock and swapped in together, so a reader holding m_viewLock
  // sees the old pair or the new one, not a mix.
  m_landTable = std::move(land);
  m_terrainPictures = std::move(pictures);
  ++m_artGeneration;
  // OnCellStates postpones its requests until this is set. Applied earlier, every terrain would
  // read as not land and no shores would be marked.
  m_mapReady = true;
}

// Terrain 0 and ids beyond the table are not land. It takes no lock itself; ApplyStateRect calls
// it under the m_viewLock that OnCellStates holds.
bool CellManager::IsLand(int terrain) const {
  return terrain > 0 && terrain < static_cast<int>(m_landTable.size()) && m_landTable[static_cast<size_t>(terrain)];
}

// ---- Incoming requests -----------------------------------------------------------------------------

int CellManager::OnCellData(const unsigned char* buffer, int offset, int length) {
  if (!buffer || offset < 0 || length < 1) return RC_MISSING_INFO;
  // The first byte is the request code. The handlers get the start of the request and an offset
  // past the header.
  const unsigned char* request = buffer + offset;
  switch (request[0]) {
    case kRequestCellStates:
      // The data starts at byte 2, so a request of 10 bytes leaves 8. One of a single byte gives a
      // length of -1, which the check for lengths below 1 refuses.
      return OnCellStates(request, 2, length - 2);
    case kRequestCellOwnership:
      return OnCellOwnership(request, 2, length - 2);
    case kRequestCellRecords:
      // The nation reads its cells from the byte after the code (a byte it skips, then the
      // blocks), as the server writes them.
      return m_nation ? m_nation->ApplyCellRecord(request, 1, length - 1) : RC_INIT_FAILED;
    case kRequestWorldBlocks:
      return OnWorldBlocks(request, 1, length - 1);
    case kRequestExploreResult:
      return OnExploreResult(request, 2, length);
    default:
      return RC_NONE;
  }
}


// Checks a whole request 33 before anything of it is applied.
bool CellManager::ValidateCellStates(const unsigned char* buffer, int offset, int length, int& result) const {
  // The result is preset for the short-request exits and has meaning only when the function
  // returns false.
  result = RC_MISSING_INFO;
  if (offset < 0 || length < 1) return false;
  CWireReader reader(buffer + offset, static_cast<size_t>(length));
  const int count = reader.U8();
  for (int i = 0; i < count && reader.Ok(); ++i) {
    const int a = reader.U8(), b = reader.U8(), c1 = reader.U8(), d1 = reader.U8(), c2 = reader.U8(), d2 = reader.U8();
    if (!reader.Ok()) break;
    // The ordering tests keep the byte count below positive. A last column beyond the block is let
    // through, because ApplyStateRect cuts it off.
    if (a > kLastBlock || b > kLastBlock || c1 > c2 || d1 > d2 || c2 > kLastCell) {
      WriteLog("Cell states for rows %d-%d, columns %d-%d of block [%d,%d] refused.", c1, c2, d1, d2, a, b);
      result = RC_BAD_PARAMETER;
      return false;
    }
    // Rows 2 to 4 and columns 5 to 9 carry 3 * 5 = 15 state bytes.
    reader.Skip(static_cast<size_t>(c2 - c1 + 1) * static_cast<size_t>(d2 - d1 + 1));
  }
  if (!reader.Ok()) {
    WriteLog("Cell states of %d bytes end inside a rectangle.", length);
    return false;
  }
  return true;
}

int CellManager::OnCellStates(const unsigned char* buffer, int offset, int length) {
  // Tested before the data is looked at, so a request that comes too early is postponed rather
  // than refused.
  if (!IsMapReady()) return RC_POSTPONED;
  int result = RC_NONE;
  if (!buffer || !ValidateCellStates(buffer, offset, length, result)) return result;
  std::vector<std::pair<int, int>> tiles;
  {
    CLockScope lock(m_viewLock);
    // Decided once before the loop, so that all rectangles of this request join into
    // m_firstStates. Once that box has a width and a height, later requests leave it alone.
    const bool firstEmpty = m_firstStates.width == 0 || m_firstStates.height == 0;
    bool firstRect = true;
    CWireReader reader(buffer + offset, static_cast<size_t>(length));
    // This pass reads without checking the reader, because ValidateCellStates has already walked
    // the same bytes to the end.
    const int count = reader.U8();
    for (int i = 0; i < count; ++i) {
      const int a = reader.U8(), b = reader.U8(), c1 = reader.U8(), d1 = reader.U8(), c2 = reader.U8(), d2 = reader.U8();
      // The unclipped width is needed to step through the bytes, even where the columns run past
      // the block.
      const int rowLength = d2 - d1 + 1;
      const unsigned char* bytes = reader.Span(static_cast<size_t>(c2 - c1 + 1) * static_cast<size_t>(rowLength));
      ApplyStateRect(a, b, c1, d1, c2, d2, bytes, rowLength);

      const int firstRow = a * kBlockSize + c1, lastRow = a * kBlockSize + c2;
      const int firstColumn = b * kBlockSize + d1, lastColumn = b * kBlockSize + std::min(d2, kLastCell);
      if (firstEmpty) {
        Rectangle& f = m_firstStates;
        if (firstRect) {
          f = {firstColumn, firstRow, lastColumn - firstColumn, lastRow - firstRow};
        } else {
          const int left = std::min(f.first, firstColumn), top = std::min(f.firstRow, firstRow);
          const int right = std::max(f.first + f.width, lastColumn), bottom = std::max(f.firstRow + f.height, lastRow);
          f = {left, top, right - left, bottom - top};
        }
        firstRect = false;
      }
      // A tile counts as loaded only when a single rectangle covers it fully. If tiles were 10
      // wide, rows 5 to 29 would cover the tiles at 10 and 20, but not the one at 0.
      for (int tx = FirstTileAtOrAfter(firstRow); tx + kTileSize - 1 <= lastRow; tx += kTileSize) {
        for (int ty = FirstTileAtOrAfter(firstColumn); ty + kTileSize - 1 <= lastColumn; ty += kTileSize)
          tiles.emplace_back(ty, tx);
      }
    }
  }
  // Done after m_viewLock is released, since MarkTileLoaded takes m_tileLock and may call the
  // screen. Tile keys are column first, then row.
  for (auto [column, row] : tiles) MarkTileLoaded(column, row);
  if (GetSafeHwnd()) Invalidate(FALSE);
  return RC_NONE;
}

void CellManager::ApplyStateRect(int a, int b, int c1, int d1, int c2, int d2, const unsigned char* bytes, int rowLength) {
  // Columns past the block's last are in the request but not in any row.
  const int stored = d1 > kLastCell ? 0 : std::min(d2, kLastCell) - d1 + 1;
  for (int c = c1; c <= c2; ++c) {
    CCellStateRow* row = m_stateMap.GetRow(a, b, c);
    if (!row) continue;
    // The source advances by the full width in the request, not by the stored part: with a width
    // of 5, the third row starts at byte 10.
    const int at = (c - c1) * rowLength;
    // The new bytes supply the terrain while the high bits already in the row stay.
    row->MergeStates(bytes, at, d1, stored, kKeepOwnership);
    for (int d = d1; d < d1 + stored; ++d) {
      // The merged state is read back here, so this loop has to follow MergeStates.
      if (IsLand(row->GetState(d) & STATE_TERRAIN)) MarkShores(CCellAddress(a, b, c, d));
    }
  }
}

// Land is recorded from its own side: the cell is flagged as land, and each neighbour gets the bit
// of the side that faces it. Neighbours may lie in another row or block, so each row is looked up
// anew.
void CellManager::MarkShores(const CCellAddress& cell) {
  if (CCellStateRow* row = m_stateMap.GetRow(cell.m_a, cell.m_b, cell.m_c)) row->AddShore(cell.m_d, CCellStateRow::kShoreLand);
  for (int direction = 1; direction <= 6; ++direction) {
    CCellAddress next = cell;
    if (!cell.GetNeighbour(direction, next)) continue;
    // Directions run from 1 to 6 and the bits from 0 to 5: direction 1 gives bit (1 + 2) % 6 = 3,
    // value 8, and direction 4 gives bit 0, value 1.
    if (CCellStateRow* row = m_stateMap.GetRow(next.m_a, next.m_b, next.m_c)) row->AddShore(next.m_d, FacingSide(direction));
  }
}

int CellManager::OnCellOwnership(const unsigned char* buffer, int offset, int length) {
  {
    CLockScope lock(m_viewLock);
    // The block list from OnWorldBlocks must come first; until then the request is postponed.
    if (m_blocks.empty()) return RC_POSTPONED;
  }
  if (!buffer || offset < 0 || length < 1) return RC_MISSING_INFO;
  // The whole request is checked before any of it is applied.
  {
    CWireReader reader(buffer + offset, static_cast<size_t>(length));
    const int blocks = reader.U8();
    for (int i = 0; i < blocks && reader.Ok(); ++i) {
      // A block is its two coordinates and a number of runs. A run is a row, a first column, a
      // length and that many state bytes.
      const int a = reader.U8(), b = reader.U8(), runs = reader.U8();
      if (reader.Ok() && (a > kLastBlock || b > kLastBlock)) {
        WriteLog("Cell ownership for block [%d,%d] refused.", a, b);
        return RC_BAD_PARAMETER;
      }
      for (int r = 0; r < runs && reader.Ok(); ++r) {
        const int c = reader.U8();
        // The first column is consumed but not checked here; the second pass stores nothing for a
        // column beyond the block.
        reader.U8();
        const int k = reader.U8();
        if (reader.Ok() && c > kLastCell) {
          WriteLog("Cell ownership for row %d of block [%d,%d] refused.", c, a, b);
          return RC_BAD_PARAMETER;
        }
        reader.Skip(static_cast<size_t>(k));
      }
    }
    if (!reader.Ok()) {
      WriteLog("Cell ownership of %d bytes ends inside a run.", length);
      return RC_MISSING_INFO;
    }
  }
  {
    CLockScope lock(m_viewLock);
    CWireReader reader(buffer + offset, static_cast<size_t>(length));
    const int blocks = reader.U8();
    for (int i = 0; i < blocks; ++i) {
      const int a = reader.U8(), b = reader.U8(), runs = reader.U8();
      // Marked even when the block has no runs, otherwise a block without cells to report would
      // keep AreBlocksReceived false.
      MarkBlockReceived(a, b);
      for (int r = 0; r < runs; ++r) {
        const int c = reader.U8(), d0 = reader.U8(), k = reader.U8();
        const unsigned char* bytes = reader.Span(static_cast<size_t>(k));
        // A run is cut at the block's edge: with 4 columns left, a run of 10 stores 4. Span has
        // already consumed all 10, so the next run is read from the right place.
        const int stored = d0 > kLastCell ? 0 : std::min(k, kBlockSize - d0);
        // An empty run must stop here, or the bounds below would grow to column d0 - 1.
        if (stored == 0) continue;
        CCellStateRow* row = m_stateMap.GetRow(a, b, c);
        for (int j = 0; j < stored; ++j) {
          const int old = row->GetState(d0 + j);
          // Old state 0x23 and a server byte of 0x40 give 0x40 | 0x03 = 0x43: new ownership, old
          // terrain.
          int state = bytes[j] | (old & kKeepTerrain);
          // The first test picks cells that were explored and would lose the flag; it is kept only
          // for those explored here. The call takes m_pendingLock inside m_viewLock, so other code
          // must not take the two in the opposite order.
          if ((old & ~state & STATE_EXPLORED) && WasExploredHere(CCellAddress(a, b, c, d0 + j))) state |= STATE_EXPLORED;
          row->SetState(d0 + j, state);
          // The claim manager is told after the state is stored, while m_viewLock is still held.
          if ((state & STATE_TRACKED) && m_claimManager) m_claimManager->OnCellUpdate(CCellAddress(a, b, c, d0 + j));
        }
        GrowTerritoryBounds(a * kBlockSize + c, b * kBlockSize + d0);
        // The two ends of the run are enough, since the bounds are a rectangle.
        GrowTerritoryBounds(a * kBlockSize + c, b * kBlockSize + d0 + stored - 1);
      }
    }
  }
  // The screen is called only after m_viewLock has been released.
  if (m_gameScreen) m_gameScreen->RefreshLocator();
  if (GetSafeHwnd()) Invalidate(FALSE);
  RedrawCell(0);
  return RC_NONE;
}

int CellManager::OnWorldBlocks(const unsigned char* buffer, int offset, int length) {
  if (!buffer || offset < 0 || length < 1) return RC_MISSING_INFO;
  CWireReader reader(buffer + offset, static_cast<size_t>(length));
  const int count = reader.U8();
  const unsigned char* pairs = reader.Span(static_cast<size_t>(count) * 2);
  if (!pairs) {
    WriteLog("World blocks of %d bytes end inside the list.", length);
    return RC_MISSING_INFO;
  }
  // All pairs are checked before any is added, so a refused list leaves m_blocks as it was.
  for (int i = 0; i < count * 2; ++i) {
    if (pairs[i] > kLastBlock) {
      // Clearing or setting the lowest bit of i finds both halves of its pair: i = 4 and i = 5
      // both log entries 4 and 5.
      WriteLog("World block [%d,%d] lies outside the world.", pairs[i & ~1], pairs[i | 1]);
      return RC_BAD_PARAMETER;
    }
  }
  CLockScope lock(m_viewLock);
  // A block listed already stays one entry: the list of an earlier log-in can come again (the
  // world resends what the client had not acknowledged), and a second entry would wait for an
  // ownership that marks only one.
  for (int i = 0; i < count; ++i) {
    const int a = pairs[2 * i], b = pairs[2 * i + 1];
    const bool listed = std::any_of(m_blocks.begin(), m_blocks.end(),
                                    [a, b](const BlockEntry& block) { return block.a == a && block.b == b; });
    // A new block waits as not received until its ownership arrives; one already received keeps
    // that mark.
    if (!listed) m_blocks.push_back({a, b, false});
  }
  return RC_NONE;
}

// ---- Tiles ------------------------------------------------------------------------------------------

void CellManager::ComputeViewRange(CCellAddress& start, CCellAddress& end, int columns, int rows) {
  int x = start.GetX(), y = start.GetY();
  // A negative count means the range lies before the start: x = 10 with rows = -4 becomes x = 6
  // and 4 rows, ending at 9. At x = 2 the start stops at 0 and the range ends at 3.
  if (rows < 0) {
    x = std::max(0, x + rows);
    rows = -rows;
  }
  if (columns < 0) {
    y = std::max(0, y + columns);
    columns = -columns;
  }
  start = CCellAddress(x, y);
  // The end is inclusive, hence the -1, and is held to the last row and column of the world.
  end = CCellAddress(std::min(x + rows - 1, kLastGlobal), std::min(y + columns - 1, kLastGlobal));
}

void CellManager::RequestMissingTiles() {
  CCellAddress start, end;
  int rows = 0, columns = 0;
  {
    CLockScope lock(m_viewLock);
    // Without a valid origin the view has no position, so there is nothing to ask for.
    if (m_origin.m_c < 0 || m_origin.m_d < 0) return;
    start = m_origin;
    rows = m_visibleRows;
    columns = m_visibleColumns;
  }
  ComputeViewRange(start, end, columns, rows);
  std::vector<std::pair<int, int>> asked;
  {
    CLockScope lock(m_tileLock);
    // Rounding down includes the tile that the view's first row cuts through.
    for (int tx = start.GetX() / kTileSize * kTileSize; tx <= end.GetX(); tx += kTileSize) {
      for (int ty = start.GetY() / kTileSize * kTileSize; ty <= end.GetY(); ty += kTileSize) {
        const std::pair<int, int> key(ty, tx);
        if (m_loadedTiles.count(key) || m_requestedTiles.count(key)) continue;
        // Entered under the lock before anything is sent, so a second call in the meantime does
        // not ask for the same tile again.
        m_requestedTiles.insert(key);
        asked.push_back(key);
      }
    }
  }
  for (auto [ty, tx] : asked) {
    if (m_worldLink) {
      m_worldLink->SendTileRequest(CCellAddress(tx, ty),
                                   CCellAddress(std::min(tx + kTileSize - 1, kLastGlobal), std::min(ty + kTileSize - 1, kLastGlobal)));
    }
    // Begun once per tile asked for; MarkTileLoaded ends it once per tile answered, so the two
    // must stay in step.
    if (m_gameScreen) m_gameScreen->BeginBusy(CGameScreen::BUSY_SCOUTING);
  }
}

void CellManager::MarkTileLoaded(int tileColumn, int tileRow) {
  bool asked = false;
  {
    CLockScope lock(m_tileLock);
    m_loadedTiles.emplace(tileColumn, tileRow);
    // erase returns how many keys it removed, which shows whether this tile had been asked for.
    asked = m_requestedTiles.erase({tileColumn, tileRow}) > 0;
  }
  // Only an answer to a tile asked for ends a busy reason that asking began.
  if (asked && m_gameScreen) m_gameScreen->EndBusy(CGameScreen::BUSY_SCOUTING);
}

bool CellManager::IsTileLoaded(int tileColumn, int tileRow) {
  CLockScope lock(m_tileLock);
  return m_loadedTiles.count({tileColumn, tileRow}) > 0;
}

bool CellManager::IsTileRequested(int tileColumn, int tileRow) {
  CLockScope lock(m_tileLock);
  // Turns false again when MarkTileLoaded moves the tile to the loaded set.
  return m_requestedTiles.count({tileColumn, tileRow}) > 0;
}

// ---- End of start-up -----------------------------------------------------------------------------------

void CellManager::ScanUnknownCells() {
  // Compares the claimed cells of the map with the nation's records. It must run after those
  // records have arrived, or cells the player really owns would be discarded and given up.
  if (!m_nation) return;
  std::vector<CCellAddress> unknown;
  m_stateMap.ForEachRow([&](int a, int b, int c, CCellStateRow& row) {
    for (int d = 0; d < kBlockSize; ++d) {
      const int state = row.GetState(d);
      if (!(state & STATE_CLAIMED)) continue;
      CCellAddress cell(a, b, c, d);
      // The nation knows this cell, so its claim stands.
      if (m_nation->GetCellAt(cell.GetX(), cell.GetY())) continue;
      WriteLog("No cell info for cell %s! Discarding...", cell.Format().c_str());
      cell.m_tag = static_cast<std::uint8_t>(state & ~STATE_CLAIMED);
      // Written straight to the row, which skips the current-cell update and the repaint in
      // SetCellState.
      row.SetState(d, cell.m_tag);
      unknown.push_back(cell);
    }
  });
  // The world link is called with no lock of the map or the nation held.
  for (CCellAddress& cell : unknown) {
    // The command carries the state without the claimed bit, as just stored in the map.
    if (m_worldLink) m_worldLink->SendCellCommand(&cell, NR_ABANDON_CELL, cell.m_tag);
  }
}
