// Attacks and battles on the defender's side: attack orders in, a round fought for an own cell
// and answered, giving way; the battle state of own cells and the battle marks on the map.
#include <algorithm>
#include <cstdint>
#include <functional>
#include <string>
#include <utility>
#include <vector>

#include "link/CWorldLink.h"
#include "map/CAttackOrder.h"
#include "map/CellManager.h"
#include "model/CCell.h"
#include "model/CCellClaimManager.h"
#include "model/CNation.h"
#include "model/SimMath.h"
#include "net/CWireReader.h"
#include "net/ResultCodes.h"
#include "model/NoticeRecords.h"
#include "runtime/LogWriter.h"
#include "screen/CGameScreen.h"

namespace {

// Reads request 0x1B after its code into the order: target, flags, opponent, cycles, groups
// (their strength bytes counted into `fighters`), then the released cells into `released`.
// False when the request ends early.
bool ReadAttackOrder(CWireReader& r, CAttackOrder& order, std::vector<CCellAddress>& released, int& fighterCount) {
  // Each Span result is tested before its bytes are used, because a null pointer is how a request
  // that ends early shows itself here.
  const std::uint8_t* target = r.Span(4);
  if (!target) return false;
  order.target = CCellAddress(target[0], target[1], target[2], target[3]);
  order.flags = r.U8();
  order.opponentId = r.BE16();
  order.attackerCycles = r.I32();
  const int groups = r.U8();
  for (int i = 0; i < groups && r.Ok(); ++i) {
    const std::uint8_t* source = r.Span(4);
    const int lastCasualties = r.I16();
    const int fighters = r.BE16();
    const std::uint8_t* bytes = r.Span(static_cast<size_t>(fighters));
    // An empty span is accepted for a group that announces no fighters; for any other group
    // missing bytes refuse the whole order.
    if (!source || !r.Ok() || (fighters > 0 && !bytes)) return false;
    CCellAddress address(source[0], source[1], source[2], source[3]);
    // The source's m_amount carries the casualties of its last round, which DefendCell later adds
    // to the battle mark of that source.
    address.m_amount = static_cast<std::int16_t>(lastCasualties);
    order.sources.push_back(address);
    // The announced number is counted, not the block size: groups of 3 and 0 fighters give a total
    // of 3, while their blocks hold 3 and 1 bytes.
    fighterCount += fighters;
    // A group without fighters fights as one fighter of strength 0.
    auto block = std::make_unique<CCountedBuffer>(std::max(fighters, 1));
    if (block->Size() == 0) return false;
    block->Data()[0] = 0;
    if (fighters > 0) std::copy(bytes, bytes + fighters, block->Data());
    // One strength block is added for each source, so both lists share the same index.
    order.strengths.push_back(std::move(block));
  }
  const int leaving = r.U8();
  for (int i = 0; i < leaving && r.Ok(); ++i) {
    const std::uint8_t* cell = r.Span(4);
    if (!cell) return false;
    released.emplace_back(cell[0], cell[1], cell[2], cell[3]);
  }
  // Both loops also stop when the reader fails, so this last test tells a complete order from one
  // cut short.
  return r.Ok();
}

// The sum is formed as an int and clamped before it is narrowed: 255 + 1 stays 255 and 0 - 1 stays
// 0. Without the clamp a full counter would wrap to 0 and its mark could vanish.
std::uint8_t SaturatedAdd(std::uint8_t count, int delta) {
  return static_cast<std::uint8_t>(std::clamp(count + delta, 0, 255));
}

}  // namespace

// Handles one attack order: reads it, then under the view lock answers for a lost cell, ends a
// battle, asks the player or fights a round. Work that must not run under that lock is gathered in
// `after` and done at the end. A negative length counts as an empty request.
int CellManager::OnAttackOrder(const unsigned char* buffer, int offset, int length) {
  CWireReader r(buffer + offset, static_cast<size_t>(std::max(length, 0)));
  CAttackOrder order;
  std::vector<CCellAddress> released;
  int fighters = 0;
  if (!ReadAttackOrder(r, order, released, fighters)) {
    WriteLog("Attack order of %d bytes is too short. Dropped.", length);
    return RC_MISSING_INFO;
  }
  const std::string name = r.Text8();
  if (!m_nation || !m_worldLink) return RC_NONE;
  std::vector<std::function<void()>> after;
  {
    CLockScope lock(m_viewLock);
    // Both postponing returns come before the simulation is suspended or a mark is dropped, so the
    // same order can be handled again later without leaving half its effects behind.
    if (GetViewMode() != MODE_NORMAL) return RC_POSTPONED;
    // The cell's state travels in the target's tag; the claimed test further down reads it from
    // there.
    order.target.m_tag = static_cast<std::uint8_t>(GetCellState(order.target));
    if (IsHeldCell(order.target)) return RC_POSTPONED;
    // From here on the simulation has to be resumed before the method ends, except when a question
    // to the player is left open.
    m_nation->SuspendSimulation();
    for (const CCellAddress& cell : released) {
      DropBattleMark(cell, true);
      if ((order.flags & BF_NON_PLAYER) && m_claimManager) {
        after.emplace_back([this, cell] { m_claimManager->ForgetCell(cell); });
      }
    }
    RWOrdered sources;
    order.ListSources(sources);
    bool inBattle = false;
    bool asked = false;
    {
      // The flag is copied out in a short scope, because the branches below call methods that take
      // the nation and world locks themselves.
      CNationAndWorldScope locks;
      const CCell* record = m_nation->FindCell(order.target);
      inBattle = record && (record->m_flags & CCell::IN_BATTLE);
    }
    if (!(order.target.m_tag & STATE_CLAIMED)) {
      // There is nothing left to abandon, so the call just clears the marks and answers that the
      // cell is gone.
      YieldCell(order.target, sources, order.opponentId, order.flags | BF_CELL_GONE, false);
    } else if (order.flags & BF_ENDED) {
      // Only an attack that is running on the cell can be given up.
      if (inBattle) {
        EndCellBattle(order.target);
        const int won = m_nation->GetStatistic(STAT_BATTLES_WON);
        m_nation->SetStatistic(STAT_BATTLES_WON, won + 1);
        after.emplace_back([this, target = order.target] { ReportAttackCeasedOnCell(target); });
      }
    } else if ((order.flags & BF_FIRST_ROUND) || !DefenceRuns(order, inBattle)) {
      // The player is asked; the simulation stays suspended until the answer. A later round
      // with no battle to go on with is a first one: no attacker skips the question.
      order.flags |= BF_FIRST_ROUND;
      for (const CCellAddress& source : order.sources) SendExploredFlag(source);
      AttackData* data = MakeDefenceNotice(order, name, fighters);
      // The step owns the notice data until it is posted; with no screen to take it, the step
      // deletes it.
      after.emplace_back([this, data] {
        if (m_gameScreen) {
          m_gameScreen->PostNotice(NT_CELL_ATTACKED, data, this);
        } else {
          delete data;
        }
      });
      asked = true;
    } else {
      DefendCell(order);
      InvalidateCell(order.target, FALSE);
    }
    if (!asked) m_nation->ResumeSimulation();
    // DefendCell and YieldCell queue their late steps in the member list. They are moved out while
    // the lock is still held, and the list is emptied so that the next order does not run them
    // again.
    after.insert(after.end(), std::make_move_iterator(m_afterViewLock.begin()),
                 std::make_move_iterator(m_afterViewLock.end()));
    m_afterViewLock.clear();
  }
  // The view lock is released by now, so these steps may take locks that come after it or call the
  // screen.
  for (auto& step : after) step();
  return RC_NONE;
}

// Tells whether this order continues a defence already under way. A cell in battle that is not
// among our attacking cells can be in battle just as a defender; for one that is, the sources'
// marks decide.
bool CellManager::DefenceRuns(const CAttackOrder& order, bool inBattle) {
  if (!inBattle) return false;
  // The cell may be in battle only as one of our attacking cells; then a source marked by an
  // earlier round tells that the defence runs.
  if (!IsAttackSource(order.target)) return true;
  CCellAddress mark;
  // A mark with only m_countA set comes from an attack of ours and proves nothing, so m_countB is
  // tested. The copy in `mark` is read after a successful find, never before.
  return std::any_of(order.sources.begin(), order.sources.end(),
                     [&](const CCellAddress& source) { return FindBattleMark(source, mark) && mark.m_countB != 0; });
}

// Builds the data of the question to the player. It takes the strength blocks out of the order, so
// the order cannot be fought from afterwards.
AttackData* CellManager::MakeDefenceNotice(CAttackOrder& order, const std::string& name, int fighters) {
  auto* data = new AttackData;
  data->enemyName = name;
  data->cell = order.target;
  // Flags go above bit 15 and the opponent below: flags 4 and opponent 300 give 262144 + 300 =
  // 262444. The mask keeps the id from spilling into the flags.
  data->packed = order.flags << 16 | (order.opponentId & 0xFFFF);
  data->first.reset(new RWOrdered);
  // Each block passes from its unique_ptr to the list; clearing the vector then drops the empty
  // pointers.
  for (auto& block : order.strengths) data->first->append(block.release());
  order.strengths.clear();
  data->second.reset(new RWOrdered);
  // The sources are copied because the notice outlives the order, which is a local of
  // OnAttackOrder.
  for (const CCellAddress& source : order.sources) data->second->append(new CCellAddress(source));
  data->enemyStrength = fighters;
  data->negotiable = (order.flags & BF_FOUGHT) ? 0 : 1;
  data->attackerCycles = order.attackerCycles;
  return data;
}

// Fights one round for an own cell and sends the result to the opponent. A cell without a record
// is answered as gone, and a cell whose people are used up is given up before the answer goes out.
void CellManager::DefendCell(CAttackOrder& order) {
  RWOrdered sources;
  order.ListSources(sources);
  bool held = false;
  bool inBattle = false;
  if (m_nation) {
    CNationAndWorldScope locks;
    const CCell* record = m_nation->FindCell(order.target);
    held = record != nullptr;
    inBattle = held && (record->m_flags & CCell::IN_BATTLE);
  }
  if (!held) {
    YieldCell(order.target, sources, order.opponentId, order.flags | BF_CELL_GONE, false);
    return;
  }
  // Passing false keeps the cell out of the list of attacking cells, which DefenceRuns relies on
  // to recognise the defence in later rounds.
  if (!inBattle) BeginCellBattle(order.target, false);
  for (const CCellAddress& source : order.sources) {
    // The first round creates the marks, which take over each source's m_amount. Later rounds add
    // to that amount.
    if (order.flags & BF_FIRST_ROUND) {
      AddBattleMark(source, true);
    } else {
      AddBattleCasualties(source);
    }
  }
  CCountedBuffer* casualties = nullptr;
  bool lost = false;
  {
    CNationAndWorldScope locks;
    // The record is looked up again, since the locks were released in between and the earlier
    // pointer may no longer hold.
    CCell* record = m_nation->FindCell(order.target);
    if (record) {
      RWOrdered strengths;
      order.ListStrengths(strengths);
      casualties = m_nation->ResolveBattle(record, strengths, order.attackerCycles);
      // The target's m_amount takes the cell's own losses along into the battle message.
      order.target.m_amount = record->m_lastCasualties;
    }
    lost = !record || record->m_total <= 0;
  }
  if (lost) {
    AbandonCell(order.target, true);
    // Counted after the cell is abandoned, so that losing the last one is noticed.
    if (m_nation->CountStoredCells() == 0) m_worldLink->SendNationDestroyed(order.opponentId);
    if (order.flags & BF_NON_PLAYER) NoteCellLostToNonPlayer(order.target, order.sources);
    m_afterViewLock.emplace_back([this, target = order.target] { ReportDefeatedCell(target, true); });
    DropBattleMarks(sources, true);
    // Set before the message is sent, so the same answer that reports the round also ends the
    // battle.
    order.flags |= BF_ENDED;
  }
  const int result = m_worldLink->SendBattleMessage(order.target, order.opponentId, sources, casualties, order.flags);
  if (result != 0 && m_gameScreen) m_gameScreen->ShowResultCode(result);
  // The casualties stay owned by this method and are freed after sending; a null pointer, left
  // when the record was missing, is harmless to delete.
  delete casualties;
}

// Ends the fight for a cell without a round. `abandon` is true for a cell that still has to be
// given up and false for one already gone.
void CellManager::YieldCell(const CCellAddress& target, const RWOrdered& sources, int opponentId, int flags,
                            bool abandon) {
  if (!m_worldLink) return;
  if (abandon && m_nation) {
    // The battle is ended first because EndCellBattle needs the cell's record to do so.
    EndCellBattle(target);
    AbandonCell(target, true);
    if (m_nation->CountStoredCells() == 0) m_worldLink->SendNationDestroyed(opponentId);
  }
  if (flags & BF_NON_PLAYER) {
    std::vector<CCellAddress> cells;
    for (size_t i = 0; i < sources.entries(); ++i) cells.push_back(*static_cast<const CCellAddress*>(sources.at(i)));
    NoteCellLostToNonPlayer(target, std::move(cells));
  }
  DropBattleMarks(sources, true);
  const int result = m_worldLink->SendBattleMessage(target, opponentId, sources, nullptr, flags | BF_ENDED);
  if (result != 0 && m_gameScreen) m_gameScreen->ShowResultCode(result);
}

void CellManager::NoteCellLostToNonPlayer(const CCellAddress& target, std::vector<CCellAddress> sources) {
  // The list gets its own copy, as the target belongs to the caller.
  m_lostCells.append(new CCellAddress(target));
  // The claim manager comes after the view in the lock order.
  m_afterViewLock.emplace_back([this, cells = std::move(sources)] {
    RWOrdered list;
    // The list holds plain pointers into the captured vector, which lives as long as the step
    // itself.
    for (const CCellAddress& cell : cells) list.append(const_cast<CCellAddress*>(&cell));
    if (m_claimManager) m_claimManager->ClearMarks(list);
  });
}

// Puts a cell into battle. Attacking cells are also kept in m_attackingCells, which tells them
// from defenders; a cell without a record is just redrawn.
void CellManager::BeginCellBattle(const CCellAddress& cell, bool attacking) {
  if (m_nation) {
    CNationAndWorldScope locks;
    if (CCell* record = m_nation->FindCell(cell)) {
      if (attacking) {
        CLockScope lock(m_attackingLock);
        // A cell already listed is overwritten with the new address data, so it appears once
        // however often it attacks.
        auto found = std::find_if(m_attackingCells.begin(), m_attackingCells.end(),
                                  [&](const CCellAddress& c) { return c.isEqual(&cell); });
        if (found != m_attackingCells.end()) {
          *found = cell;
        } else {
          m_attackingCells.push_back(cell);
        }
      }
      m_nation->BeginBattle(record);
    }
  }
  InvalidateCell(cell, FALSE);
}

void CellManager::BeginCellBattles(const RWOrdered& cells, bool attacking) {
  for (size_t i = 0; i < cells.entries(); ++i) BeginCellBattle(*static_cast<const CCellAddress*>(cells.at(i)), attacking);
}

void CellManager::EndCellBattle(const CCellAddress& cell) {
  if (m_nation) {
    CNationAndWorldScope locks;
    if (CCell* record = m_nation->FindCell(cell)) m_nation->EndBattle(record);
  }
  {
    CLockScope lock(m_attackingLock);
    // This runs even when the nation has no record of the cell, so a lost cell does not linger as
    // an attack source.
    std::erase_if(m_attackingCells, [&](const CCellAddress& c) { return c.isEqual(&cell); });
  }
  InvalidateCell(cell, FALSE);
}

void CellManager::EndCellBattles(const RWOrdered& cells) {
  for (size_t i = 0; i < cells.entries(); ++i) EndCellBattle(*static_cast<const CCellAddress*>(cells.at(i)));
}

bool CellManager::IsAttackSource(const CCellAddress& cell) {
  CLockScope lock(m_attackingLock);
  return std::any_of(m_attackingCells.begin(), m_attackingCells.end(),
                     [&](const CCellAddress& c) { return c.isEqual(&cell); });
}

// A mark has two counters: m_countA counts our attacks on the cell, and m_countB is 0 or 1 for an
// attack coming from it.
void CellManager::AddBattleMark(const CCellAddress& cell, bool defending) {
  {
    CLockScope lock(m_battleMarksLock);
    auto found = std::find_if(m_battleMarks.begin(), m_battleMarks.end(),
                              [&](const CCellAddress& mark) { return mark.isEqual(&cell); });
    if (defending) {
      if (found != m_battleMarks.end()) return;
      CCellAddress mark = cell;
      mark.m_countA = 0;
      mark.m_countB = 1;
      m_battleMarks.push_back(mark);
    } else {
      if (found == m_battleMarks.end()) {
        CCellAddress mark = cell;
        // The new mark starts at 0 because the shared line below counts it up to 1. insert returns
        // a valid iterator even if the vector has moved its storage.
        mark.m_countA = mark.m_countB = 0;
        found = m_battleMarks.insert(m_battleMarks.end(), mark);
      }
      found->m_countA = SaturatedAdd(found->m_countA, 1);
    }
  }
  InvalidateCell(cell, FALSE);
}

// Takes back one side of a mark. From m_countA 2 and m_countB 1, a defending drop leaves 2 and 0;
// two attacking drops then bring it to 0 and 0 and the mark is erased.
void CellManager::DropBattleMark(const CCellAddress& cell, bool defending) {
  {
    CLockScope lock(m_battleMarksLock);
    auto found = std::find_if(m_battleMarks.begin(), m_battleMarks.end(),
                              [&](const CCellAddress& mark) { return mark.isEqual(&cell); });
    if (found == m_battleMarks.end()) return;
    if (defending) {
      found->m_countB = 0;
    } else {
      found->m_countA = SaturatedAdd(found->m_countA, -1);
    }
    if (found->m_countA == 0 && found->m_countB == 0) m_battleMarks.erase(found);
  }
  InvalidateCell(cell, FALSE);
}

void CellManager::DropBattleMarks(const RWOrdered& cells, bool defending) {
  for (size_t i = 0; i < cells.entries(); ++i) DropBattleMark(*static_cast<const CCellAddress*>(cells.at(i)), defending);
}

void CellManager::AddBattleCasualties(const CCellAddress& cell) {
  {
    CLockScope lock(m_battleMarksLock);
    auto found = std::find_if(m_battleMarks.begin(), m_battleMarks.end(),
                              [&](const CCellAddress& mark) { return mark.isEqual(&cell); });
    if (found == m_battleMarks.end()) return;
    // The sum is formed in 64 bits, so it cannot overflow before it is brought back to 16.
    found->m_amount = sim::Saturate16(std::int64_t{found->m_amount} + cell.m_amount);
  }
  InvalidateCell(cell, FALSE);
}

// Hands out a copy, so the caller can read it without the lock. `mark` is left as it was when
// nothing is found.
bool CellManager::FindBattleMark(const CCellAddress& cell, CCellAddress& mark) {
  CLockScope lock(m_battleMarksLock);
  auto found = std::find_if(m_battleMarks.begin(), m_battleMarks.end(),
                            [&](const CCellAddress& m) { return m.isEqual(&cell); });
  if (found == m_battleMarks.end()) return false;
  mark = *found;
  return true;
}
