// Exploring and claiming cells, the resource search, the pending claims, the replies to claims
// and give-ups, and moving the capital.
#include <algorithm>
#include <string>
#include <utility>
#include <vector>

#include "link/CWorldLink.h"
#include "map/CRouteSearch.h"
#include "map/CellManager.h"
#include "model/CCaravan.h"
#include "model/CCell.h"
#include "model/CCellClaimManager.h"
#include "model/CItemDef.h"
#include "model/CNation.h"
#include "model/CStockRecord.h"
#include "model/SoundNumbers.h"
#include "net/ResultCodes.h"
#include "runtime/LogWriter.h"
#include "screen/CGameScreen.h"

namespace {

constexpr int kClaimCost = 200;

std::uint32_t ClaimKey(const CCellAddress& cell) { return cell.hash(); }

// The address at the start of a reply's data, or a reset address when it is too short.
CCellAddress ReplyAddress(const unsigned char* data, int offset, int length) {
  if (!data || offset < 0 || length < 4) return CCellAddress();
  const CCellAddress cell(data, offset);
  return cell.IsInWorld() ? cell : CCellAddress();
}

}  // namespace

// ---- Pending claims ------------------------------------------------------------------------------

bool CellManager::IsClaimPending(const CCellAddress& cell) {
  CLockScope lock(m_pendingLock);
  return m_pendingClaims.count(ClaimKey(cell)) != 0;
}

void CellManager::AddPendingClaim(const CCellAddress& cell) {
  CLockScope lock(m_pendingLock);
  m_pendingClaims.insert(ClaimKey(cell));
}

bool CellManager::RemovePendingClaim(const CCellAddress& cell) {
  CLockScope lock(m_pendingLock);
  m_claimsAnswered.erase(ClaimKey(cell));
  return m_pendingClaims.erase(ClaimKey(cell)) != 0;
}

void CellManager::ClearPendingClaims() {
  CLockScope lock(m_pendingLock);
  m_pendingClaims.clear();
  m_claimsAnswered.clear();
  m_exploredHere.clear();
}

// ---- Claiming ----------------------------------------------------------------------------------------

int CellManager::ClaimCell(const CCellAddress& cell) {
  if (!m_nation || !m_gameScreen || !cell.IsInWorld()) return 0;
  const int state = GetCellState(cell);
  if (state & STATE_CLAIMED) return 1;
  if (IsClaimPending(cell)) {
    m_gameScreen->SetStatusText("You're already trying to claim this cell!", false);
    return 1;
  }
  CString text;
  text.Format("%s cell...", (state & STATE_FOREIGN) ? "Attacking" : "Claiming");
  m_gameScreen->SetStatusText(text, false);
  if (!HasNeighbourWithState(cell, STATE_CLAIMED)) {
    m_gameScreen->ShowError("You can only claim cells next to cells you've already claimed!");
    return 0;
  }
  if (!m_nation->IsTerrainSettleable(state & STATE_TERRAIN)) {
    m_gameScreen->ShowError("You don't have enough technology to settle on this terrain!");
    return 0;
  }
  m_nation->SubtractResourcePoints(kClaimCost);
  text.Format("%d resource points were spent claiming the cell", kClaimCost);
  m_gameScreen->SetStatusText(text, false);
  CCellAddress claimed(cell.m_a, cell.m_b, cell.m_c, cell.m_d);
  claimed.m_tag = static_cast<std::uint8_t>(state);
  // Pending before the request goes: the world's answer may be handled before the send returns.
  AddPendingClaim(cell);
  m_gameScreen->BeginBusy(CGameScreen::BUSY_CLAIMING);
  // An attack is the same request on a foreign cell: the foreign bit stays.
  if (!m_worldLink || m_worldLink->SendCellCommand(&claimed, NR_CLAIM_CELL, state | STATE_CLAIMED) != 0) {
    // Nothing left: the points are not kept for a claim that never went.
    RemovePendingClaim(cell);
    m_gameScreen->EndBusy(CGameScreen::BUSY_CLAIMING);
    m_nation->AddResourcePoints(kClaimCost);
    return 0;
  }
  return 1;
}

void CellManager::OnCellCommandReply(int code, int result, const unsigned char* data, int offset, int length) {
  const CCellAddress cell = ReplyAddress(data, offset, length);
  switch (code) {
    case NR_CLAIM_CELL:
      if (m_gameScreen) m_gameScreen->EndBusy(CGameScreen::BUSY_CLAIMING);
      if (result == RC_NONE) {
        OnCellClaimed(data, offset, length);
        return;
      }
      if (cell.IsInWorld()) RemovePendingClaim(cell);
      if (m_gameScreen) m_gameScreen->ShowErrorWithCode("Unable to claim cell!", result);
      return;
    case NR_ABANDON_CELL: {
      if (!cell.IsInWorld()) return;
      bool lost = false;
      {
        CLockScope lock(m_viewLock);
        const int index = FindInList(m_lostCells, cell);
        if (index >= 0) {
          delete m_lostCells.removeAt(static_cast<size_t>(index));
          lost = true;
        }
      }
      // The claim manager calls the view: it is called with the view's lock released.
      if (lost && result == RC_NONE && m_claimManager) m_claimManager->ClaimCell(cell);
      return;
    }
    default:
      return;
  }
}

int CellManager::OnCellClaimed(const unsigned char* data, int offset, int length) {
  const CCellAddress cell = ReplyAddress(data, offset, length);
  if (!cell.IsInWorld() || !m_nation) return 1;
  int state = GetCellState(cell);
  // A cell is granted only for a claim of ours still waiting for its answer.
  if (!RemovePendingClaim(cell)) {
    WriteLog("Claim of cell %s granted with none pending. Dropped.", cell.Format().c_str());
    return 1;
  }
  if (state & STATE_CLAIMED) return 1;
  // The name: a length byte and that many characters, cut to what the reply holds.
  std::string name;
  if (length > 4) {
    const int n = std::min<int>(data[offset + 4], length - 5);
    name.assign(reinterpret_cast<const char*>(data + offset + 5), static_cast<size_t>(n));
  }
  m_nation->SuspendSimulation();
  {
    CNationAndWorldScope locks;
    CCell* record = CCell::CreateDefault();
    if (!name.empty()) record->m_flags |= CCell::NAMED;
    record->m_terrainType = static_cast<std::int16_t>(state & STATE_TERRAIN);
    m_nation->ReplaceCell(cell, record);
  }
  for (int direction = 1; direction <= 6; ++direction) {
    CCellAddress next = cell;
    if (!cell.GetNeighbour(direction, next) || !(GetCellState(next) & STATE_CLAIMED) || !FindStateRow(next.m_a, next.m_b, next.m_c))
      continue;
    if (m_nation->MovePeople(next, cell, -1, 1) == 0 && m_gameScreen)
      m_gameScreen->ShowError("Unable to move people into the new cell!");
  }
  if (!name.empty()) m_nation->RenameCell(cell, name.c_str());
  StartResourceSearch(cell);
  m_nation->ResumeSimulation();
  CCellAddress claimed = cell;
  state = (state & ~STATE_FOREIGN) | STATE_CLAIMED;
  claimed.m_tag = static_cast<std::uint8_t>(state);
  SetCellState(claimed);
  m_nation->InvalidateTerritoryBounds();
  InvalidateCell(claimed, FALSE);
  if (m_gameScreen) {
    m_gameScreen->UpdateLocator(claimed.GetX(), claimed.GetY(), state);
    m_gameScreen->PlaySound(SOUND_CELL_CLAIMED);
    m_gameScreen->SetStatusText("Cell claimed", false);
  }
  return 1;
}

void CellManager::OnClaimGivenUp(const CCellAddress& cell) {
  // The server never had it: what the claim cost comes back, and its wait ends.
  if (!cell.IsInWorld() || !RemovePendingClaim(cell)) return;
  if (m_nation) m_nation->AddResourcePoints(kClaimCost);
  if (!m_gameScreen) return;
  m_gameScreen->EndBusy(CGameScreen::BUSY_CLAIMING);
  m_gameScreen->ShowErrorWithCode("Unable to claim cell!", RC_DISCONNECTED);
}

// ---- The resource search -----------------------------------------------------------------------------

void CellManager::StartResourceSearch(const CCellAddress& cell) {
  if (!m_nation || !m_gameScreen) return;
  std::uint32_t flags = 0;
  {
    CLockScope world(WorldLock);
    const CCell* record = m_nation->FindCell(cell);
    if (!record || record->DepositCount() > 0) return;
    flags = record->m_flags;
  }
  if (flags & CCell::EXPLORED) {
    m_gameScreen->ShowError("There are no resources in this cell");
    return;
  }
  if (!(flags & (CCell::EXPLORATION_REQUESTED | CCell::NOT_EXPLORED))) return;
  m_gameScreen->SetStatusText("Looking for resources...", false);
  if (!(flags & CCell::NOT_EXPLORED)) return;
  CCellAddress searched = cell;
  if (!m_worldLink || m_worldLink->SendCellCommand(&searched, NR_EXPLORE_CELL, 0) != 0) return;
  {
    CLockScope world(WorldLock);
    if (CCell* record = m_nation->FindCell(cell)) record->m_flags = (record->m_flags & ~CCell::NOT_EXPLORED) | CCell::EXPLORATION_REQUESTED;
  }
  m_gameScreen->BeginBusy(CGameScreen::BUSY_LOOKING_FOR_RESOURCES);
}

int CellManager::OnExploreResult(const unsigned char* buffer, int offset, int length) {
  if (m_gameScreen) m_gameScreen->EndBusy(CGameScreen::BUSY_LOOKING_FOR_RESOURCES);
  if (!buffer || offset < 0 || length < offset + 4 || !m_nation) return RC_MISSING_INFO;
  const CCellAddress cell(buffer, offset);
  bool found = false;
  {
    CNationAndWorldScope locks;
    CCell* record = m_nation->FindCell(cell);
    if (!record) return RC_INTERNAL_ERROR;
    m_nation->ReadCellProfessions(*record, buffer, offset + 4, length);
    found = m_nation->HasKnownCellResource(*record) != 0;
  }
  if (found) InvalidateCell(cell, FALSE);
  if (!m_gameScreen) return RC_NONE;
  const CString text = CString(found ? "Found resources in cell " : "No resources found in cell ") + cell.Format();
  m_gameScreen->SetStatusText(text, false);
  if (found) m_gameScreen->PlaySound(SOUND_FOUND_RESOURCES);
  return RC_NONE;
}

// ---- The capital -------------------------------------------------------------------------------------------

CCellAddress CellManager::GetCapital() {
  CLockScope lock(m_viewLock);
  return m_capital;
}

void CellManager::MoveLostCapital(const CCellAddress& lost) {
  // The move plans the treasury's road and draws it on the view: another thread (a battle lost
  // on the request processor's) hands it to the user-interface thread.
  if (!IsUiThread() && GetSafeHwnd()) {
    PostMessage(WM_MOVE_CAPITAL, static_cast<WPARAM>(lost.GetX()), static_cast<LPARAM>(lost.GetY()));
    return;
  }
  // The looting was the loss: what is left of the treasury stays in the nation's stock for the
  // next capital, rather than following the cell that is given up.
  {
    CLockScope lock(m_viewLock);
    m_capital.Reset();
  }
  CCellAddress next;
  m_nation->FindRandomCellWithFlag(0, next, &lost);
  if (next.m_c < 0) return;
  SetCapital(next);
  if (m_worldLink) m_worldLink->SendCellText(&next, m_nation->GetCellName(next), 1);
}

void CellManager::OnMoveCapital(WPARAM x, LPARAM y) {
  const CCellAddress lost(static_cast<int>(x), static_cast<int>(y));
  // A capital chosen meanwhile (a cell named so, or none after the reset) stands.
  if (GetCapital().isEqual(&lost)) MoveLostCapital(lost);
}

void CellManager::SetCapital(const CCellAddress& cell) {
  if (!(GetCellState(cell) & STATE_CLAIMED) || !m_nation) return;
  CString text = "Capital changed to " + cell.Format();
  const CCellAddress old = GetCapital();
  const bool hadCapital = old.m_c >= 0 && old.m_d >= 0;
  if (hadCapital && (GetCellState(old) & STATE_CLAIMED) && !old.isEqual(&cell)) {
    // The treasury moves by caravan along a road; without one it stays in the old capital.
    RWOrdered origins;
    CCellAddress from(old.m_a, old.m_b, old.m_c, old.m_d);
    origins.append(&from);
    const CCellAddress to(cell.m_a, cell.m_b, cell.m_c, cell.m_d);
    const bool hasRoad = PlanRoutes(origins, &to) != nullptr;
    if (hasRoad) {
      bool anyItems = false;
      {
        CLockScope nation(NationLock);
        CIterator* stock = m_nation->IterateItemStock();
        while (stock->HasMore() && !anyItems) {
          const auto* row = static_cast<const CStockRecord*>(stock->Next());
          anyItems = row && row->m_count > 0;
        }
      }
      if (anyItems) SendItems(old, cell, RWOrdered(), true, CCaravan::CARAVAN_TREASURY_MOVE);
    } else {
      {
        CNationAndWorldScope locks;
        if (CCell* record = m_nation->FindCell(old)) {
          CIterator* stock = m_nation->IterateItemStock();
          std::vector<std::pair<CItemDef*, int>> items;
          while (stock->HasMore()) {
            const auto* row = static_cast<const CStockRecord*>(stock->Next());
            if (row && row->m_count > 0) items.emplace_back(static_cast<CItemDef*>(row->m_definition), row->m_count);
          }
          for (auto [item, count] : items) {
            m_nation->TakeItemStock(item, count);
            record->AddItem(item, count);
          }
        }
      }
      text += ". There was no caravan to move the items.";
    }
  }
  {
    CNationAndWorldScope locks;
    if (hadCapital) {
      if (CCell* record = m_nation->FindCell(old)) record->m_flags &= ~CCell::CAPITAL;
    }
    if (CCell* record = m_nation->FindCell(cell)) record->m_flags |= CCell::CAPITAL;
  }
  {
    CLockScope lock(m_viewLock);
    m_capital = CCellAddress(cell.m_a, cell.m_b, cell.m_c, cell.m_d);
  }
  if (m_gameScreen) m_gameScreen->SetStatusText(text, false);
}
