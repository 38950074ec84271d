// Clicks on the map, the selection, the cell panes kept in step with the current cell, and
// scrolling.
#include <algorithm>
#include <memory>
#include <optional>
#include <utility>

#include "link/CWorldLink.h"
#include "map/CellManager.h"
#include "model/CCaravan.h"
#include "model/CCell.h"
#include "model/CCellInfo.h"
#include "model/CDefinition.h"
#include "model/CIterator.h"
#include "model/CNation.h"
#include "model/CStockRecord.h"
#include "model/SoundNumbers.h"
#include "platform/ui/Desktop.h"
#include "screen/CCellPaneWnd.h"
#include "widgets/CPopupLabelWnd.h"
#include "screen/CGameScreen.h"

namespace {

// The price of a cell explored for the first time; exploring a known cell again costs the lower
// amount below.
constexpr int kExploreCost = 100;
constexpr int kReexploreCost = 50;
constexpr int kLabelId = 100;

// Command sets of the cell command pane.
const int kMultipleOwn[] = {CellManager::CMD_ABANDON, CellManager::CMD_BUILD, CellManager::CMD_PROFESSIONS,
                            CellManager::CMD_MOVE};
// FillPaneUpdate copies one of these sets into the update; a single cell of the nation gets a
// longer list built there instead.
const int kForeign[] = {CellManager::CMD_ATTACK, CellManager::CMD_MESSAGE_OWNER, CellManager::CMD_SPIES,
                        CellManager::CMD_NEGOTIATE};
const int kFree[] = {CellManager::CMD_CLAIM};
// Added to a cell's state, which is stored as a byte elsewhere, so the sum cannot match a plain
// state: state 70 gives key 70 when idle and 326 when attacking.
constexpr int kAttackingKey = 0x100;

// A row or column part that runs past its block moves into the next block, one below 0 into
// the block before; off the world it becomes -1 (no cell).
void Normalise(int& block, int& cell) {
  // In block 2, cell kBlockSize + 1 becomes cell 1 of block 3. When the target block would lie
  // past the last one, the cell turns -1 and the block stays as it was.
  if (cell >= CCellAddress::kBlockSize) {
    if (block + cell / CCellAddress::kBlockSize >= CCellAddress::kBlocks) {
      cell = -1;
      return;
    }
    block += cell / CCellAddress::kBlockSize;
    cell %= CCellAddress::kBlockSize;
  } else if (cell < 0 && block > 0) {
    // Cell -1 of block 3 becomes the last cell of block 2. In block 0 this branch is not taken and
    // the negative value stays, which callers read as no cell. One addition is enough for values
    // down to -kBlockSize.
    cell += CCellAddress::kBlockSize;
    --block;
  }
}

}  // namespace

// Carries the result of FillPaneUpdate, made under the view lock, to ApplyPaneUpdate, which runs
// after that lock is released. It therefore holds copies rather than pointers into guarded data.
// The default kind tells ApplyPaneUpdate to leave the panes alone.
struct CellManager::PaneUpdate {
  enum Kind { NOTHING, MULTIPLE, SINGLE, EMPTY } kind = NOTHING;
  bool allOwn = false;
  CCellAddress cell;
  // A copy: the nation may drop its record once the locks are given up, before the panes read it.
  std::unique_ptr<CCell> record;
  int subPaneKind = SUBPANE_NO_SWITCH;
  CString title;
  // When set with an empty strip list the strip is cleared; when not set the strip stays as it is.
  bool showStrip = false;
  std::vector<int> strip;
  std::vector<int> commands;  // set when the command pane is rebuilt
  // Consulted for a single cell alone. A multiple selection applies its commands without it.
  bool rebuildCommands = false;
};

// ---- Hit testing and clicks ---------------------------------------------------------------------

void CellManager::HitTest(int x, int y, CCellAddress& cell) {
  // Finds the cell whose centre lies nearest to the point. It works in the coordinates of the
  // origin's block and moves the result into a neighbouring block at the end. With no origin the
  // cell stays reset, which callers see as a negative part.
  const CCellAddress origin = GetOrigin();
  cell.Reset();
  if (origin.m_c < 0 || origin.m_d < 0) return;
  const int c0 = origin.m_c, d0 = origin.m_d;
  const int r = y / kCellHeight + c0;
  const int q = x / kColumnStep + d0;
  struct Candidate {
    int row, column;
  };
  // The point falls into grid box (r, q), which parts of three cells can share. Odd columns hang
  // half a cell lower, so the row above matters just for the odd one of the two columns. With q =
  // 5 the candidates are (r-1,5), (r,4) and (r,5); with q = 4 they are (r-1,3), (r,3) and (r,4).
  const Candidate candidates[3] = {{r - 1, (q & 1) ? q : q - 1}, {r, q - 1}, {r, q}};
  // Moves the point from view to block coordinates, so that it can be compared with centres worked
  // out from whole row and column numbers.
  const long long X = x + d0 * kColumnStep, Y = y + c0 * kCellHeight;
  const Candidate* best = nullptr;
  long long bestDistance = 0;
  for (const Candidate& candidate : candidates) {
    // The centre of an even column's cell lies in the middle of its row, that of an odd one on the
    // row's lower edge: in row 2 that is 2.5 and 3 cell heights.
    const long long cx = candidate.column * kColumnStep + kCellWidth / 2;
    const long long cy = (candidate.column & 1) ? (candidate.row + 1) * kCellHeight : candidate.row * kCellHeight + kCellHeight / 2;
    const long long distance = (X - cx) * (X - cx) + (Y - cy) * (Y - cy);
    // Squared distances order the same way as distances, so no root is taken. On a tie the earlier
    // candidate stays.
    if (!best || distance < bestDistance) {
      best = &candidate;
      bestDistance = distance;
    }
  }
  cell.m_a = origin.m_a;
  cell.m_b = origin.m_b;
  cell.m_c = best->row;
  cell.m_d = best->column;
  // The chosen row or column can be -1, or run past the block's end when the view spans two
  // blocks.
  Normalise(cell.m_a, cell.m_c);
  Normalise(cell.m_b, cell.m_d);
}

void CellManager::OnLButtonUp(UINT nFlags, CPoint point) {
  // Swallows one release of the button and clears the flag in the same step, so the next click
  // counts again.
  if (std::exchange(m_ignoreButtonUp, false)) return;
  CCellAddress cell;
  HitTest(point.x, point.y, cell);
  const bool control = (nFlags & MK_CONTROL) != 0, shift = (nFlags & MK_SHIFT) != 0;
  const int mode = GetViewMode();
  // The point lies off the world or the map has no origin yet. Nothing is selected, and in normal
  // mode the player gets the hint.
  if (cell.m_c < 0 || cell.m_d < 0) {
    if (mode == MODE_NORMAL && m_gameScreen) m_gameScreen->SetStatusText("Hold down Control key to select multiple cells", false);
    return;
  }
  const int state = GetCellState(cell);
  cell.m_tag = static_cast<std::uint8_t>(state);
  // Set when a branch has already told the player something, so that the strength text at the end
  // does not overwrite it.
  bool statusShown = false;
  switch (mode) {
    case MODE_CARAVAN_DESTINATION:
      if (!PlanRoutes(m_selection, &cell)) {
        if (m_gameScreen) m_gameScreen->ShowError("We could not find a path to the destination!");
        statusShown = true;
      }
      break;
    case MODE_ATTACK_SOURCE: {
      const CCellAddress current = GetCurrentCell();
      // The checks that need no record come first; the world lock is taken only if they pass, and
      // is released again before the screen is told or the cell selected.
      bool idle = (state & STATE_CLAIMED) && current.m_c >= 0 && cell.IsAdjacent(current) && m_nation;
      if (idle) {
        CLockScope world(WorldLock);
        const CCell* record = m_nation->FindCell(cell);
        idle = record && !(record->m_flags & CCell::IN_BATTLE);
      }
      if (idle) {
        // Without Control the clicked cell replaces the marked ones; with it the cell is added, or
        // removed if it was already marked.
        SelectCell(cell, !control);
      } else {
        if (m_gameScreen) m_gameScreen->ShowError("You can only attack from neighboring idle cells!");
        statusShown = true;
      }
      break;
    }
    case MODE_ATTACK_ORDER:
    case MODE_ASSIGN_PEOPLE:
      break;
    default:
      if (shift) {
        // A cell without a record shows no label and returns false, and the status line is then
        // set as for other clicks.
        statusShown = ShowCellSummary(cell);
        break;
      }
      if (!(state & STATE_CLAIMED)) {
        const bool explored = (state & STATE_EXPLORED) != 0;
        // Run or refused, the explore has told the player in the status line.
        statusShown = m_nation != nullptr;
        // The second argument says that the cell is already known. ExploreCell then skips the
        // neighbour test and takes the lower price.
        if (ExploreCell(cell, explored)) {
          SelectCell(cell, !control);
          // The bounds grow first, since the locator is redrawn for the new bounds only if they
          // changed; the single cell is then put on it with its state read afresh.
          bool grew = GrowTerritoryBounds(cell.GetX(), cell.GetY());
          if (m_gameScreen) {
            if (grew) m_gameScreen->RefreshLocator();
            m_gameScreen->UpdateLocator(cell.GetX(), cell.GetY(), GetCellState(cell));
          }
        }
        if (!explored) InvalidateCell(cell, FALSE);
      } else {
        SelectCell(cell, !control);
      }
      break;
  }
  if (statusShown || !m_gameScreen) return;
  const COwningList& list = mode == MODE_NORMAL ? m_selection : m_markedCells;
  // SelectCell may just have removed the clicked cell. In that case its own strength is left out
  // and the text gives the total alone. Outside attack source mode the text is empty, which clears
  // the status line.
  const bool selected = FindInList(list, cell) >= 0;
  m_gameScreen->SetStatusText(GetAttackStrengthText(selected ? &cell : nullptr).Text(), false);
}

CString CellManager::OwnerLine(const CCellAddress& cell, int state) {
  if (state & STATE_CLAIMED) return CCellPaneWnd::kOwnCellOwner;
  // A tracked cell without the foreign bit also counts as owned by another nation.
  if (!(state & (STATE_FOREIGN | STATE_TRACKED))) return "Owned by no nation";
  CString name;
  {
    // The report is used only while its lock is held; the owner's name is copied out. An unknown
    // owner and a report without a name end in the same general wording.
    CLockScope scope(m_spyReportLock);
    if (const CCellInfo* report = FindSpyReport(cell, false)) name = report->GetOwnerName();
  }
  return name.IsEmpty() ? CString("Owned by another nation") : "Owned by " + name;
}

// Returns 1 once the points are charged and the flag is passed on for sending, and 0 when refused.
// A nonzero forced stands for a cell explored before: it needs no explored neighbour, and a lack
// of points does not stop it.
int CellManager::ExploreCell(const CCellAddress& cell, int forced) {
  if (!m_nation || !m_gameScreen) return 0;
  if (!forced && !HasNeighbourWithState(cell, STATE_EXPLORED)) {
    m_gameScreen->ShowError("You can only explore cells next to cells you've already explored!");
    return 0;
  }
  m_gameScreen->PlaySound(SOUND_EXPLORE);
  const int cost = forced ? kReexploreCost : kExploreCost;
  CString text;
  if (m_nation->TrySpendResourcePoints(cost)) {
    text.Format("%d resource points were spent exploring the cell, %d points left", cost,
                m_nation->GetStatistic(STAT_RESOURCE_POINTS));
  } else if (forced) {
    // Reached when the points do not cover a repeat: with 30 points and a cost of 50 the first
    // attempt fails and the 50 are charged through this call. The message then leaves out the
    // balance.
    m_nation->SubtractResourcePoints(cost);
    text.Format("%d resource points were spent exploring the cell", cost);
  } else {
    m_gameScreen->ShowError("You do not have enough resource points to explore the cell!");
    return 0;
  }
  m_gameScreen->SetStatusText(text, false);
  SendExploredFlag(cell);
  return 1;
}

void CellManager::SendExploredFlag(const CCellAddress& cell) {
  CCellAddress explored = cell;
  // The explored bit is added to the present state, so ownership and terrain bits go along
  // unchanged.
  const int state = GetCellState(cell) | STATE_EXPLORED;
  // Any result but 0 counts as not sent, and the cell's local state then stays as it was. Only a
  // sent flag is noted and applied to the map here.
  if (!m_worldLink || m_worldLink->SendCellCommand(&explored, NR_CELL_FLAG, state) != 0) return;
  {
    // The pending lock covers just the insertion and is released before SetCellState is called.
    CLockScope lock(m_pendingLock);
    m_exploredHere.insert(cell.hash());
  }
  explored.m_tag = static_cast<std::uint8_t>(state);
  SetCellState(explored);
}

bool CellManager::ShowCellSummary(const CCellAddress& cell) {
  if (!m_nation) return false;
  CString text;
  {
    // The known resources are read under the nation's lock, which comes before the world's.
    CNationAndWorldScope locks;
    const CCell* record = m_nation->FindCell(cell);
    if (!record) return false;
    // A cell without a name is shown by its formatted address.
    const CString name = (record->m_flags & CCell::NAMED) ? m_nation->GetCellName(cell) : cell.Format();
    RWOrdered known;
    m_nation->ListKnownCellResources(*record, known);
    CString resources;
    for (RWCollectable* item : known) {
      const auto* deposit = static_cast<const CStockRecord*>(item);
      if (!resources.IsEmpty()) resources += ", ";
      resources += deposit->m_definition->Name();
    }
    text.Format("%s of %s\nContains %s", m_nation->GetSettlementClassName(*record), name.c_str(),
                resources.IsEmpty() ? "no special resources" : resources.c_str());
  }
  // The text is complete before the locks are released, so building the window needs none of the
  // nation's data.
  const CCollectableString label(text);
  return ShowCellLabel(cell, &label, 2, 0);
}

bool CellManager::ShowCellLabel(const CCellAddress& cell, const CCollectableString* text, int, int) {
  CPoint at;
  CellToScreenTopLeft(cell, at);
  // Until CreateEx succeeds there is no window whose end could delete the object, so the failure
  // branch deletes it by hand.
  auto* label = new (std::nothrow) CPopupLabelWnd;  // deletes itself when it goes
  if (!label) return false;
  if (!label->CreateEx(0, nullptr, "", WS_CHILD, CRect(at, CSize(0, 0)), this, kLabelId)) {
    delete label;
    return false;
  }
  // The font and the text have to be set before SizeToText, which measures them; the window is
  // created with no size and stays hidden until it has been placed.
  label->SetFont(m_gameScreen ? m_gameScreen->GetTextFont() : nullptr);
  label->SetTextColour(RGB(0, 0, 0));
  label->SetBackgroundColour(RGB(255, 255, 0));
  label->Invalidate();
  label->SetWindowText(text ? text->Text().c_str() : "");
  label->SizeToText(GetClientSize().cx / 2);
  CRect rect;
  label->GetWindowRect(rect);
  ScreenToClient(rect);
  // Centres the label on the cell and lifts it by its own height, so that its lower edge meets the
  // cell's top. A label wider than the cell gets a negative shift and sticks out equally on both
  // sides.
  rect.OffsetRect((kCellWidth - rect.Width()) / 2, -rect.Height());
  label->MoveWindow(rect, FALSE);
  label->ShowWindow(SW_SHOW);
  label->BeginTransient();
  return true;
}

// The result refers to a member that the next call overwrites, so a caller that needs it longer
// must copy it.
const CCollectableString& CellManager::GetAttackStrengthText(const CCellAddress* cell) {
  // Emptied first, so outside attack source mode, or without a nation, the caller gets an empty
  // text.
  m_attackStrength.SetText("");
  if (GetViewMode() != MODE_ATTACK_SOURCE || !m_nation) return m_attackStrength;
  int people = 0, points = 0;
  CString first;
  {
    CLockScope world(WorldLock);
    // Marked cells whose record is gone add nothing. Two marked cells with 300 people and 40
    // points, and 200 people and 10 points, give a total of 500 people and 50 points.
    for (RWCollectable* item : m_markedCells) {
      if (const CCell* record = m_nation->FindCell(*static_cast<const CCellAddress*>(item))) {
        people += record->m_total;
        points += record->m_protection;
      }
    }
    if (const CCell* record = cell ? m_nation->FindCell(*cell) : nullptr)
      first.Format("Cell strength: %d people, %d attack points. ", record->m_total, record->m_protection);
  }
  CString total;
  total.Format("Total attack strength: %d people, %d attack points.", people, points);
  m_attackStrength.SetText(first + total);
  return m_attackStrength;
}

// ---- Selection -------------------------------------------------------------------------------------

int CellManager::FindInList(const RWOrdered& list, const CCellAddress& cell) {
  // Compares the four address parts and leaves m_tag aside: the tag holds a state byte, and an
  // entry must still be found after the cell's state has changed.
  for (size_t i = 0; i < list.entries(); ++i) {
    const auto* entry = static_cast<const CCellAddress*>(list.at(i));
    if (entry->m_a == cell.m_a && entry->m_b == cell.m_b && entry->m_c == cell.m_c && entry->m_d == cell.m_d)
      return static_cast<int>(i);
  }
  return -1;
}

// Works as a switch: a cell not in the list is added and gives 1, one already there is removed and
// gives 0. An exclusive call empties the list first, so it always ends with just this cell. Which
// list is meant depends on the view mode.
int CellManager::SelectCell(const CCellAddress& cell, bool exclusive) {
  const int mode = GetViewMode();
  COwningList& list = mode == MODE_NORMAL ? m_selection : m_markedCells;
  std::optional<CClientDC> dc;
  // Without a window the pointer stays null, and the outline calls then do nothing while the list
  // is still updated.
  if (GetSafeHwnd()) dc.emplace(this);
  CDC* window = dc ? &*dc : nullptr;
  int result = 1;
  const CCellAddress* last = nullptr;
  {
    CLockScope draw(m_drawLock);
    if (exclusive) {
      // The outlines are painted black while the entries still exist, because the addresses are
      // gone once the list destroys them.
      for (RWCollectable* entry : list) {
        DrawCellOutlineOnWindow(window, *static_cast<const CCellAddress*>(entry), CMapCanvas::kBlack, 0);
      }
      list.clearAndDestroy();
    }
    const int index = FindInList(list, cell);
    if (index < 0) {
      auto* copy = new CCellAddress(cell);
      list.append(copy);
      last = copy;
    } else {
      // removeAt hands the entry over, and the pointer deletes it at the end of this block.
      std::unique_ptr<RWCollectable> removed(list.removeAt(static_cast<size_t>(index)));
      DrawCellOutlineOnWindow(window, cell, CMapCanvas::kBlack, 0);
      // After a removal the last remaining entry takes over as the current cell; with an empty
      // list there is none.
      last = static_cast<const CCellAddress*>(list.last());
      result = 0;
    }
    const COLORREF outline = mode == MODE_NORMAL ? CMapCanvas::kYellow : CMapCanvas::kGreen;
    if (last) DrawCellOutlineOnWindow(window, *last, outline, 0);
  }
  // Marking cells in another mode leaves the current cell alone. The attack source check relies on
  // this, as it measures neighbourhood against that cell.
  if (mode != MODE_NORMAL) return result;
  if (!last) {
    // An empty address makes FillPaneUpdate choose the EMPTY kind, which clears the panes.
    SetCurrentCellLocked(CCellAddress());
  } else {
    CCellAddress current = *last;
    // The entry's tag dates from when it was selected, so the state is read again.
    current.m_tag = static_cast<std::uint8_t>(GetCellState(current));
    SetCurrentCellLocked(current);
  }
  RedrawCell(0);
  return result;
}

// ---- The cell panes ------------------------------------------------------------------------------------

void CellManager::RedrawCell(int pass) {
  // Off the user-interface thread, or under the view lock (a notice's answer that abandons the
  // current cell), the panes are redrawn later from the message loop: the screen is outer to the view.
  if (!IsUiThread() || m_viewLock.IsHeldByThisThread()) {
    // The pass travels as the message parameter and comes back through OnRedrawRequest. Without a
    // desktop the request is dropped.
    if (plat::ui::Desktop* desktop = plat::ui::Desktop::Get())
      ::PostThreadMessage(desktop->UiThreadId(), WM_REDRAW_CELL, static_cast<WPARAM>(pass), 0);
    return;
  }
  if (!m_gameScreen || !m_nation) return;
  // Every path from here must reach ResumeSimulation at the end, so no return may be added in
  // between.
  m_nation->SuspendSimulation();
  PaneUpdate update;
  {
    CLockScope lock(m_viewLock);
    // The return value is not needed: where nothing is to be done, the kind stays NOTHING and
    // ApplyPaneUpdate returns at once.
    FillPaneUpdate(pass, update);
  }
  // The screen is outer to the view: it is told with the view lock released.
  ApplyPaneUpdate(pass, update);
  m_nation->ResumeSimulation();
}

LRESULT CellManager::OnRedrawRequest(WPARAM wParam, LPARAM) {
  RedrawCell(static_cast<int>(wParam));
  return 0;
}

bool CellManager::FillPaneUpdate(int pass, PaneUpdate& update) {
  if (m_selection.entries() > 1) {
    // With several cells selected, the panes do not depend on any one cell's figures, so passes
    // other than 0 leave them alone.
    if (pass != 0) return false;
    update.kind = PaneUpdate::MULTIPLE;
    update.allOwn = std::all_of(m_selection.begin(), m_selection.end(), [this](RWCollectable* entry) {
      return (GetCellState(*static_cast<const CCellAddress*>(entry)) & STATE_CLAIMED) != 0;
    });
    // A mixed selection leaves the commands empty, and ApplyPaneUpdate then clears the command
    // pane.
    if (update.allOwn) update.commands.assign(std::begin(kMultipleOwn), std::end(kMultipleOwn));
    // Forgets the key, so that the next single cell gets its commands rebuilt even if its state
    // equals the last one shown.
    m_lastPaneKey = 0;
    m_strip = StripCounts();
    return true;
  }
  const CCellAddress current = GetCurrentCell();
  const int state = current.m_c >= 0 && current.m_d >= 0 ? GetCellState(current) : 0;
  // A cell with state 0 is treated like no cell at all.
  if (state == 0) {
    update.kind = PaneUpdate::EMPTY;
    m_lastPaneKey = 0;
    m_strip = StripCounts();
    return true;
  }
  update.kind = PaneUpdate::SINGLE;
  update.cell = current;
  update.cell.m_tag = static_cast<std::uint8_t>(state);
  // OwnerLine takes the spy report lock, so it is called before the world lock and not inside it.
  const CString owner = OwnerLine(current, state);
  CLockScope world(WorldLock);
  // The record is looked up afresh: the nation may have replaced or dropped it since.
  CCell* record = m_nation->FindCell(current);
  if (record) {
    update.record = std::make_unique<CCell>();
    update.record->CopyFrom(*record);
  }
  // Pass 1 keeps the sub-pane the player has open. Other passes switch to the status for a cell
  // with a record and to the terrain for one without.
  update.subPaneKind = pass == 1 ? SUBPANE_NO_SWITCH : (record ? SUBPANE_STATUS : SUBPANE_TERRAIN);
  // A cell of the nation is titled by its name; any other by who owns it, as far as known.
  if (!record) update.title = owner;
  if (record && (record->m_flags & CCell::NAMED)) update.title = m_nation->GetCellName(current);
  if (m_capital.m_c >= 0 && m_capital.isEqual(&current)) update.title += " (Capital)";
  // An attacking cell offers "cease" in place of "name": its key differs, so the pane is rebuilt.
  const bool attacking = (state & STATE_CLAIMED) && IsAttackSource(current);
  const int key = state + (attacking ? kAttackingKey : 0);
  // m_strip keeps the counts behind the strip's buttons. It starts empty on each call and becomes
  // valid only for a claimed cell with a record.
  m_strip = StripCounts();
  if (!(state & STATE_CLAIMED)) {
    // An unchanged key means that the buttons already fit this cell, and rebuilding them is
    // skipped.
    if (pass == 0 && key != m_lastPaneKey) {
      m_lastPaneKey = key;
      update.showStrip = true;  // emptied
      update.rebuildCommands = true;
      if (state & STATE_FOREIGN) {
        update.commands.assign(std::begin(kForeign), std::end(kForeign));
      } else {
        update.commands.assign(std::begin(kFree), std::end(kFree));
      }
    }
    return true;
  }
  // A claimed cell can be without a record; the update then carries its title and no record, and
  // the strip stays as it was.
  if (!record) return true;
  m_strip.valid = true;
  update.showStrip = true;
  for (int k = 0; k < CCell::kProfessions; ++k) {
    // The count is stored for each profession, zero included, but only those with people get a
    // button.
    m_strip.people[k] = record->m_people[k];
    if (record->m_people[k] > 0) update.strip.push_back(STRIP_PEOPLE + k);
  }
  CIterator* items = record->BeginItems();
  while (items->HasMore()) {
    const auto* row = static_cast<const CStockRow*>(items->Next());
    if (!row || row->m_count <= 0 || !row->m_definition) continue;
    const int id = row->m_definition->m_id;
    // Button ids are a base plus the item's id. An id outside the range could collide with the
    // buttons of another kind, so the item is left out.
    if (id < 0 || id >= STRIP_RANGE) continue;
    m_strip.items.emplace_back(id, row->m_count);
    update.strip.push_back(STRIP_ITEM + id);
  }
  for (int k = 0; k < record->GroupCount() && k < STRIP_RANGE; ++k) {
    const auto* caravan = static_cast<const CCaravan*>(record->GroupAt(k));
    // A missing caravan counts as 0 but still takes its place, so that the k-th count and button
    // id STRIP_CARAVAN + k belong together.
    m_strip.caravans.push_back(caravan ? caravan->ComputeTotals() : 0);
    update.strip.push_back(STRIP_CARAVAN + k);
  }
  if (pass == 0 && key != m_lastPaneKey) {
    m_lastPaneKey = key;
    update.rebuildCommands = true;
    update.commands = {CMD_ABANDON, CMD_MINERS, CMD_BUILD, CMD_PROFESSIONS, CMD_MOVE, CMD_TRANSFER,
                       attacking ? CMD_CEASE : CMD_NAME_CELL};
  }
  return true;
}

void CellManager::ApplyPaneUpdate(int pass, const PaneUpdate& update) {
  CGameScreen& screen = *m_gameScreen;
  // An empty list clears the pane instead of setting one without buttons.
  const auto setPane = [&](int pane, const std::vector<int>& ids) {
    if (ids.empty()) {
      screen.ClearPane(pane);
    } else {
      screen.SetButtonPane(pane, ids.data(), static_cast<int>(ids.size()), this);
    }
  };
  switch (update.kind) {
    case PaneUpdate::NOTHING:
      return;
    case PaneUpdate::MULTIPLE:
      screen.ClearPane(PANE_CELL_STRIP);
      screen.ShowCellSubPane(nullptr, nullptr, SUBPANE_NO_SWITCH, nullptr);
      setPane(PANE_CELL_COMMANDS, update.commands);
      return;
    case PaneUpdate::EMPTY:
      screen.ClearPane(PANE_CELL_STRIP);
      screen.ClearPane(PANE_CELL_COMMANDS);
      screen.ShowCellSubPane(nullptr, nullptr, SUBPANE_NO_SWITCH, nullptr);
      return;
    case PaneUpdate::SINGLE:
      break;
  }
  // The record belongs to the update, which RedrawCell keeps until this call has returned. It is
  // null for a cell without a record.
  screen.ShowCellSubPane(&update.cell, update.record.get(), update.subPaneKind, update.title);
  if (update.showStrip) setPane(PANE_CELL_STRIP, update.strip);
  if (pass == 0 && update.rebuildCommands) setPane(PANE_CELL_COMMANDS, update.commands);
}

// ---- Scrolling --------------------------------------------------------------------------------------------

void CellManager::Scroll(int left, int columns, int up, int rows) {
  if (m_gameScreen) m_gameScreen->SetStatusText("Scrolling...", false);
  int steps = 0;
  {
    CLockScope lock(m_viewLock);
    if (m_origin.m_c >= 0 && m_origin.m_d >= 0) {
      // The origin moves one step at a time and stops where a step is refused. Asked for 5 columns
      // with 2 left, it makes 2 steps and the scroll counts as done.
      for (int i = 0; i < columns && (left ? m_origin.StepUp(m_origin) : m_origin.StepDown(m_origin)); ++i) ++steps;
      for (int i = 0; i < rows && (up ? m_origin.StepLeft(m_origin) : m_origin.StepRight(m_origin)); ++i) ++steps;
      // The new origin is published while the view lock is still held, and only if it moved.
      if (steps > 0) PublishOrigin();
    }
  }
  // The message appears only when neither direction could move, or when the map has no origin yet.
  if (steps == 0) {
    if (m_gameScreen) m_gameScreen->ShowError("You're at the end of the world!");
    return;
  }
  // Tiles, region and window follow with the view lock released.
  RequestMissingTiles();
  UpdateVisibleRegion(1);
  if (m_gameScreen) m_gameScreen->SetStatusText(nullptr, false);
  RepaintWindow(FALSE);
}

void CellManager::GoToCell(const CCellAddress& cell, bool select) {
  // An address outside the world leaves the view and the selection as they are.
  if (!cell.IsInWorld()) return;
  {
    CLockScope lock(m_viewLock);
    CentreOn(cell);
  }
  RepaintWindow(FALSE);
  // An exclusive selection: the cell replaces whatever the current mode's list held, after the
  // view has been centred on it.
  if (select) SelectCell(cell, true);
  RequestMissingTiles();
  UpdateVisibleRegion(1);
}
