// The view as the listener of the cell command pane and the sink of the notices it posts: the
// commands, the view mode each notice brings, the answers, and the battle reports.
#include <algorithm>

#include "link/CWorldLink.h"
#include "map/CellManager.h"
#include "model/CCaravan.h"
#include "model/CNation.h"
#include "model/NoticeRecords.h"
#include "model/SoundNumbers.h"
#include "screen/CGameScreen.h"

namespace {

constexpr COLORREF kOutlineErase = PALETTERGB(0, 0, 0);

// A copy of every address of the list, for a notice to take over.
OwnedList CopyCells(const RWOrdered& cells) {
  // Each address is cloned because callers may pass a list of pointers to their own locals, as
  // ReportDefeatedCell does; those are gone when the notice is answered.
  OwnedList copy(new RWOrdered);
  for (RWCollectable* cell : cells) copy->append(new CCellAddress(*static_cast<const CCellAddress*>(cell)));
  return copy;
}

}  // namespace

void CellManager::OnCommandHover(int command) {
  if (m_gameScreen) m_gameScreen->ShowCommandTip(command);
}

// The current cell is read once, before the switch, so a command works on that one copy even if
// the current cell moves while a dialog opens. Commands without a case return without the redraw
// at the end.
void CellManager::OnCommand(int command, int) {
  const CCellAddress current = GetCurrentCell();
  switch (command) {
    case CMD_MINERS:
      AssignMiners();
      return;  // the only command after which the panes stay as they are
    case CMD_MESSAGE_OWNER: MessageCellOwner(current); break;
    case CMD_BUILD: ChooseItemToBuild(); break;
    case CMD_PROFESSIONS: AssignProfessions(); break;
    case CMD_CLAIM:
    // ClaimCell gets the cell but not which of the two commands was chosen, so it has to tell a
    // claim from an attack by itself.
    case CMD_ATTACK: ClaimCell(current); break;
    case CMD_ABANDON: ConfirmAbandon(&m_selection); break;
    case CMD_NAME_CELL: NameCell(current); break;
    case CMD_MOVE: OpenMoveItems(); break;
    case CMD_TRANSFER: OpenTreasury(current); break;
    case CMD_SPIES: SpyOnCurrentCell(); break;
    // The braces are needed: name and none are initialised here, and C++ does not allow the jump
    // to a later case label to pass over them.
    case CMD_NEGOTIATE: {
      CCollectableString name;
      const RWOrdered none;
      OpenNegotiation(current, 0, 1, name, -1, none, 1);
      break;
    }
    case CMD_CEASE: CeaseMilitaryAction(); break;
    default: return;
  }
  RedrawCell(0);
}

// Replaces the marked cells with copies the view owns. The argument must not be m_markedCells
// itself, because that list is destroyed before the argument is read.
void CellManager::MarkCells(const RWOrdered& cells) {
  {
    CLockScope lock(m_viewLock);
    m_markedCells.clearAndDestroy();
    for (RWCollectable* cell : cells) {
      auto* copy = new CCellAddress(*static_cast<const CCellAddress*>(cell));
      // The tag is taken from the state map, so the copy carries the cell's present state whatever
      // tag the caller's address had.
      copy->m_tag = static_cast<std::uint8_t>(GetCellState(*copy));
      m_markedCells.append(copy);
    }
  }
  InvalidateCells(m_markedCells, TRUE);
}

// The type alone decides which record data is cast to, so a sender must pair them correctly. Null
// data is allowed: nothing is marked or selected then, but a view mode is still set at the end.
void CellManager::OnNoticeOpening(int type, void* data) {
  int mode = MODE_NOTICE;
  switch (type) {
    case NT_ASSIGN_PROFESSIONS:
    case NT_ASSIGN_MINERS: mode = MODE_ASSIGN_PEOPLE; break;
    case NT_MOVE_ITEMS: mode = MODE_CARAVAN_DESTINATION; break;
    case NT_CLAIM_FOREIGN_CELL:
    case NT_CELL_DEFENDED:
    case NT_CELL_ATTACKED:
      // A claim on a foreign cell matches neither list, so it selects the target and leaves the
      // earlier marks alone.
      if (auto* record = static_cast<AttackData*>(data)) {
        // Our surviving attackers stand chosen again; an attack shows the cells it comes from.
        RWOrdered* cells = type == NT_CELL_DEFENDED ? record->first.get()
                           : type == NT_CELL_ATTACKED ? record->second.get()
                                                      : nullptr;
        if (cells) MarkCells(*cells);
        SelectCell(record->cell, true);
      }
      mode = type == NT_CELL_ATTACKED ? MODE_ATTACK_ORDER : MODE_ATTACK_SOURCE;
      break;
    case NT_INFO_TEXT:
      // A report without cells keeps the marks as they were, but still switches to MODE_REPORT.
      if (auto* record = static_cast<InfoTextData*>(data); record && record->list && !record->list->isEmpty())
        MarkCells(*record->list);
      mode = MODE_REPORT;
      break;
    case NT_NEGOTIATION_DEMAND:
    case NT_NEGOTIATION_OFFER:
    case NT_OFFER: {
      if (!data) break;
      CCellAddress cell = type == NT_OFFER ? static_cast<OfferData*>(data)->cell : static_cast<NegotiationData*>(data)->cell;
      cell.m_tag = static_cast<std::uint8_t>(GetCellState(cell));
      RWOrdered one;
      // The list points at a local, which is enough because MarkCells makes its own copy before
      // this block ends.
      one.append(&cell);
      MarkCells(one);
      SelectCell(cell, true);
      break;
    }
    case NT_CELLS_INFO_TEXT:
      // The empty test also guards last(): all listed cells are marked, and the final one becomes
      // the selected cell.
      if (auto* record = static_cast<InfoTextData*>(data); record && record->list && !record->list->isEmpty()) {
        MarkCells(*record->list);
        SelectCell(*static_cast<const CCellAddress*>(record->list->last()), true);
      }
      break;
    default: break;
  }
  SetViewMode(mode);
}

bool CellManager::IsReadyForNotice(int, void*) { return true; }

// Each case applies the answer and may change close or sound; the common end then closes or
// reopens the notice. Types without a case just close.
void CellManager::OnNoticeReply(int type, void* result) {
  bool close = true;
  int sound = -1;
  switch (type) {
    case NT_ASSIGN_PROFESSIONS:
    case NT_ASSIGN_MINERS: {
      const auto* answer = static_cast<const AssignResult*>(result);
      if (answer && answer->accepted) {
        if (type == NT_ASSIGN_PROFESSIONS) {
          // This list borrows the pointers of m_selection, which keeps owning them, so it must not
          // be destroyed with its contents.
          RWOrdered cells;
          for (RWCollectable* cell : m_selection) cells.append(cell);
          ApplyProfessionCounts(answer->counts.data(), answer->n, answer->available, cells);
        } else {
          ApplyMinerCounts(*answer);
        }
        // The cell panes show the new counts now, not at the next tick.
        RedrawCell(1);
      }
      // Runs for a refused or missing answer too, otherwise cancelling would leave the simulation
      // suspended.
      if (m_nation) m_nation->ResumeSimulation();
      if (answer && answer->available > 0 && m_gameScreen) {
        m_gameScreen->ShowError(type == NT_ASSIGN_MINERS ? "Some miners have been left unassigned!"
                                                         : "Some people have been left unassigned!");
      }
      break;
    }
    case NT_ITEM_PICK: {
      const auto* answer = static_cast<const ItemPickResult*>(result);
      if (!answer || !answer->accepted) {
        if (m_nation) m_nation->ResumeSimulation();
        break;
      }
      // Without the limit, a quantity above 0x7FFFFFFF would turn negative in the cast, and the
      // test built >= quantity would pass with nothing built.
      const int quantity = static_cast<int>(std::min<unsigned>(answer->quantity, 0x7FFFFFFF));
      const int built = BuildItems(answer->itemId, quantity, answer->forTrade != 0);
      // With 5 asked and 3 built, the notice is reopened and the simulation stays suspended, yet
      // the sound plays for the 3. With 0 asked, the notice closes silently.
      if (built >= quantity) {
        if (m_nation) m_nation->ResumeSimulation();
      } else {
        close = false;  // the player may build fewer or pick another item
      }
      if (built > 0) sound = SOUND_BUILT_ITEM;
      break;
    }
    case NT_MESSAGE_BOX: {
      const auto* answer = static_cast<const MessageBoxResult*>(result);
      if (!answer || answer->purpose != kPurposeAbandon || !answer->accepted) break;
      COwningList cells;
      {
        CLockScope lock(m_viewLock);
        // The serial ties the answer to the question still stored. An answer to an older question
        // finds no match, and AbandonCells gets an empty list.
        if (answer->parameter == m_abandonSerial) {
          for (RWCollectable* cell : m_abandonQuestion) cells.append(cell);
          // Clearing drops the pointers without deleting them. The local list owns the addresses
          // from here on and destroys them after AbandonCells has used them.
          m_abandonQuestion.clear();
        }
      }
      AbandonCells(cells, false);
      cells.clearAndDestroy();
      break;
    }
    case NT_CELL_NAME: {
      const auto* answer = static_cast<const CellNameResult*>(result);
      if (answer && answer->accepted) ApplyCellName(*answer);
      // Naming suspended the simulation, whatever the answer.
      if (m_nation) m_nation->ResumeSimulation();
      break;
    }
    case NT_CLAIM_FOREIGN_CELL:
    case NT_CELL_ATTACKED:
    case NT_CELL_DEFENDED: OnAttackReply(type, static_cast<const AttackResult*>(result), close); break;
    case NT_MOVE_ITEMS: OnMoveItemsReply(static_cast<const MoveItemsResult*>(result), close, sound); break;
    case NT_CELL_TREASURY: OnTreasuryReply(static_cast<const CellTreasuryResult*>(result), sound); break;
    case NT_NEGOTIATION_DEMAND:
    case NT_NEGOTIATION_OFFER: OnNegotiationReply(static_cast<const NegotiationResult*>(result)); break;
    case NT_OFFER: OnOfferReply(static_cast<const OfferResult*>(result)); break;
    case NT_CELL_SPY_INFO:
      // The result belongs to the notice: read before it is closed.
      OnCellSpyInfoReply(result);
      break;
    default: break;
  }
  // The screen is outer to the view: it is told with the view's lock released.
  if (!close) {
    // EndNoticeMode is skipped here, so the marked cells and the chosen destinations survive for
    // the player's next try.
    if (m_gameScreen) m_gameScreen->ReopenNotice(type);
  } else {
    if (m_gameScreen) m_gameScreen->CloseNotice(type);
    // This must follow the reply handlers, since it empties m_destinations, which OnMoveItemsReply
    // still reads.
    EndNoticeMode();
  }
  if (sound != -1 && m_gameScreen) m_gameScreen->PlaySound(sound);
}

// Takes the route marks off first, whatever the answer. Each entry of m_destinations is itself a
// list of cells, hence the cast.
void CellManager::OnMoveItemsReply(const MoveItemsResult* answer, bool& close, int& sound) {
  for (RWCollectable* road : m_destinations) MarkRoute(*static_cast<RWOrdered*>(road), false);
  if (answer && answer->accepted) {
    // Returning early skips ClearHeldCells and the resume below: the simulation waits while the
    // player picks a destination in the reopened notice.
    if (m_destinations.isEmpty()) {
      if (m_gameScreen) m_gameScreen->ShowError("Please choose a destination for the caravan!");
      close = false;
      return;
    }
    if (answer->items) {
      // The count in the answer is capped by the size of the array, so FormCaravans is never told
      // of more slots than exist.
      const int slots = std::min(answer->entryCount, static_cast<int>(answer->destinationCounts.size()));
      FormCaravans(answer->destinationCounts.data(), slots, *answer->items, m_destinations, CCaravan::CARAVAN_PLAYER);
      sound = SOUND_CARAVAN_START;
    }
  }
  ClearHeldCells();
  if (m_nation) m_nation->ResumeSimulation();
}

// A transfer needs both row lists. If either is missing, the answer is treated like a refusal and
// only the simulation resumes.
void CellManager::OnTreasuryReply(const CellTreasuryResult* answer, int& sound) {
  if (answer && answer->accepted && answer->cellRows && answer->treasuryRows) {
    TransferWithTreasury(answer->cell, *answer->cellRows, *answer->treasuryRows);
    sound = SOUND_CARAVAN_START;
  }
  if (m_nation) m_nation->ResumeSimulation();
}

// The lists are detached under m_viewLock, erased from the screen under m_drawLock, and freed
// last. The two locks are not held together here.
void CellManager::EndNoticeMode() {
  COwningList marked;
  COwningList roads;
  {
    CLockScope lock(m_viewLock);
    m_viewMode = MODE_NORMAL;
    for (RWCollectable* cell : m_markedCells) marked.append(cell);
    m_markedCells.clear();
    for (RWCollectable* road : m_destinations) roads.append(road);
    m_destinations.clear();
  }
  // Without a window there is nothing to erase, but the lists below must still be freed.
  if (GetSafeHwnd()) {
    CLockScope draw(m_drawLock);
    CClientDC dc(this);
    DrawCellOutlines(nullptr, &dc, marked, kOutlineErase, true);
    for (RWCollectable* road : roads) DrawCellOutlines(nullptr, &dc, *static_cast<RWOrdered*>(road), kOutlineErase, true);
  }
  marked.clearAndDestroy();
  // The inner addresses go first, because destroying roads deletes the lists that hold them.
  for (RWCollectable* road : roads) static_cast<COwningList*>(road)->clearAndDestroy();
  roads.clearAndDestroy();
  ClearHeldCells();
}

// ---- Battle reports ----------------------------------------------------------------------------------------

void CellManager::PostCellReport(const char* text, const RWOrdered& cells) {
  // The posted notice comes back through OnNoticeOpening, which marks these cells and sets
  // MODE_REPORT. Without a game screen the report is dropped.
  if (m_gameScreen) m_gameScreen->PostNotice(NT_INFO_TEXT, new InfoTextData{text, CopyCells(cells), SOUND_REPORT_ATTACK}, this);
}

void CellManager::ReportDefeatedCells(const RWOrdered& cells, bool defeated) {
  const int n = static_cast<int>(cells.entries());
  CString text = "Defender withdrew after last attack or was defeated!";
  // One cell reads "1 of your cells was defeated", three read "3 of your cells were defeated". The
  // count is left out when defeated is false.
  if (defeated) text.Format("%d of your cells %s defeated during last attack!", n, n == 1 ? "was" : "were");
  PostCellReport(text, cells);
}

void CellManager::ReportDefeatedCell(const CCellAddress& cell, bool defeated) {
  CCellAddress copy = cell;
  RWOrdered one;
  // The list takes non-const pointers, so a local copy stands in for the const argument;
  // PostCellReport clones it before this function returns.
  one.append(&copy);
  ReportDefeatedCells(one, defeated);
}

void CellManager::ReportAttackCeased(const RWOrdered& cells) {
  PostCellReport("Attacker ceased the attack on the cells above", cells);
}

void CellManager::ReportAttackCeasedOnCell(const CCellAddress& cell) {
  CCellAddress copy = cell;
  RWOrdered one;
  one.append(&copy);
  ReportAttackCeased(one);
}
