// Attacks on the attacker's side: a cell we tried to claim that belongs to another nation,
// rounds launched and their outcome applied, withdrawing and ceasing; the answers of the attack
// notices on both sides.
#include <algorithm>
#include <cstdint>
#include <functional>
#include <map>
#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "link/COutstandingActions.h"
#include "link/CWorldLink.h"
#include "map/CAttackOrder.h"
#include "map/CellManager.h"
#include "model/CCell.h"
#include "model/CCellClaimManager.h"
#include "model/CCountedBuffer.h"
#include "model/CNation.h"
#include "net/CWireReader.h"
#include "net/ResultCodes.h"
#include "model/NoticeRecords.h"
#include "runtime/LogWriter.h"
#include "screen/CGameScreen.h"

namespace {

// Outcome code of a battle lost for want of attacking cells.
constexpr int kAttackLost = 0x80;

// What an attack round keeps while it is outstanding: its flags, then per source the cell's key
// and the fighters it sent.
std::vector<int> RoundDetails(const RWOrdered& sources, const RWOrdered& strengths) {
  // The vector holds nothing but pairs, cell key then fighters, which ApplyBattleNews later reads
  // back two at a time. Two sources with 3 and 7 fighters give {key1, 3, key2, 7}.
  std::vector<int> details;
  for (size_t i = 0; i < sources.entries() && i < strengths.entries(); ++i) {
    const auto& source = *static_cast<const CCellAddress*>(sources.at(i));
    const auto& block = *static_cast<const CCountedBuffer*>(strengths.at(i));
    details.push_back(static_cast<int>(COutstandingActions::CellKey(source)));
    // A source whose block is empty still counts as one fighter, so the pair never carries a zero
    // limit for casualties.
    details.push_back(std::max(block.Size(), 1));
  }
  return details;
}

// The copies belong to the destination, so whoever calls this must end with clearAndDestroy on it;
// the source list keeps its own members.
void AppendCopies(COwningList& to, const RWOrdered& from) {
  for (RWCollectable* cell : from) to.append(new CCellAddress(*static_cast<const CCellAddress*>(cell)));
}

// Moves the pointers and not the cells: clear() empties the list without deleting, so a later
// clearAndDestroy on it finds nothing to free twice.
OwnedList TakeOver(COwningList& list) {
  OwnedList owned(new RWOrdered);
  for (RWCollectable* member : list) owned->append(member);
  list.clear();
  return owned;
}

}  // namespace

// Request 0x1E as the attacker reads it.
struct CellManager::BattleNews {
  CCellAddress target;
  int flags = 0;
  int opponentId = 0;
  int defenderCasualties = 0;
  std::vector<std::pair<CCellAddress, int>> entries;  // source, casualties
  std::string name;
};

// The order of the reads is the wire layout. With casualties each entry takes 5 bytes, without
// them 4, so three sources fill 15 or 12 bytes before the name. On false, news may be partly
// filled and must not be used.
bool CellManager::ReadBattleNews(CWireReader& r, BattleNews& news) {
  const std::uint8_t* target = r.Span(4);
  if (!target) return false;
  news.target = CCellAddress(target[0], target[1], target[2], target[3]);
  news.flags = r.U8();
  news.opponentId = r.BE16();
  news.defenderCasualties = r.I16();
  const int n = r.U8();
  // Casualty bytes come only with a round fought.
  const bool counted = CarriesCasualties(news.flags);
  for (int i = 0; i < n && r.Ok(); ++i) {
    const std::uint8_t* source = r.Span(4);
    const int casualties = counted ? r.U8() : 0;
    if (!source || !r.Ok()) return false;
    news.entries.emplace_back(CCellAddress(source[0], source[1], source[2], source[3]), casualties);
  }
  news.name = r.Text8();
  return r.Ok();
}

// Reading and applying both ask this one question. If the two disagreed, the reader would take a
// casualty byte for part of the next address, or the reverse.
bool CellManager::CarriesCasualties(int flags) {
  return (flags & BF_FOUGHT) && !(flags & (BF_OWNER_ABSENT | BF_LEADER_ABSENT | BF_CELL_GONE));
}

// ---- The claim notice --------------------------------------------------------------------------

bool CellManager::TakeClaimAnswer(const CCellAddress& cell) {
  CLockScope lock(m_pendingLock);
  const std::uint32_t key = cell.hash();
  // The insert is reached only with a claim pending, and its second member is true just the first
  // time a key goes in. A notice delivered again therefore gets false.
  return m_pendingClaims.count(key) != 0 && m_claimsAnswered.insert(key).second;
}

int CellManager::OnClaimNotice(const unsigned char* buffer, int offset, int length) {
  CWireReader r(buffer + offset, static_cast<size_t>(std::max(length, 0)));
  const std::uint8_t* at = r.Span(4);
  // This byte is not used, but it has to be consumed so that the nation id behind it is read from
  // the right place.
  r.U8();
  const int opponentId = r.BE16();
  const std::string name = r.Text8();
  if (!at || !r.Ok()) {
    WriteLog("Claim notice of %d bytes is too short. Dropped.", length);
    return RC_MISSING_INFO;
  }
  CCellAddress cell(at[0], at[1], at[2], at[3]);
  if (!cell.IsInWorld() || !m_nation || !m_gameScreen) return RC_NONE;
  // The claim's busy reason ends once, however often the notice has to wait.
  if (TakeClaimAnswer(cell)) m_gameScreen->EndBusy(CGameScreen::BUSY_CLAIMING);
  {
    CLockScope lock(m_viewLock);
    // Returning here leaves the cell state, the pending claim and the simulation untouched, so the
    // notice can be handled again from the start.
    if (GetViewMode() != MODE_NORMAL) return RC_POSTPONED;
    // The foreign bit is added to whatever state the cell already has; the other bits are kept.
    cell.m_tag = static_cast<std::uint8_t>(GetCellState(cell) | STATE_FOREIGN);
    RemovePendingClaim(cell);
    SetCellState(cell);
    m_nation->SuspendSimulation();
  }
  // The reply resumes the simulation; the screen plays the notice's sound.
  auto* data = new AttackData;
  data->enemyName = name;
  data->cell = cell;
  // The id fills the low 16 bits and the upper half stays zero, so AnswerBattle starts from empty
  // flags and sets BF_FIRST_ROUND itself.
  data->packed = opponentId & 0xFFFF;
  m_gameScreen->PostNotice(NT_CLAIM_FOREIGN_CELL, data, this);
  return RC_NONE;
}

// ---- Rounds sent ---------------------------------------------------------------------------------

void CellManager::LaunchAttack(const CCellAddress& target, const RWOrdered& sources, const RWOrdered* released,
                               int opponentId, int flags) {
  // ApplyBattleNews and AnswerBattle both call this with the view lock already held, so the scope
  // further down relies on the same thread being able to take that lock twice.
  if (!m_nation || !m_worldLink) return;
  COwningList strengths;
  {
    CNationAndWorldScope locks;
    for (RWCollectable* member : sources) {
      CCell* record = m_nation->FindCell(*static_cast<const CCellAddress*>(member));
      CCountedBuffer* block = record && record->m_total > 0 ? m_nation->RollStrengths(record, 0) : nullptr;
      // Each source gets a block, even one without a record or people. RoundDetails pairs the two
      // lists by index, and a skipped entry would credit fighters to the wrong cell.
      strengths.append(block ? block : new CCountedBuffer(0));
    }
  }
  const RWOrdered none;
  // Under the view lock the answer cannot be read before the round is recorded.
  CLockScope lock(m_viewLock);
  const int result = m_worldLink->SendAttackOrder(target, opponentId, sources, strengths, released ? *released : none, flags);
  if (result == 0) {
    // The round is filed under the target's key, which is how OnBattleMessage finds it again. A
    // failed send records nothing, so no answer will be accepted for it.
    m_worldLink->GetOutstandingActions().Record(COutstandingActions::ATTACK_ROUND, COutstandingActions::CellKey(target),
                                                flags, RoundDetails(sources, strengths));
    BeginCellBattles(sources, true);
  } else if (m_gameScreen) {
    m_gameScreen->ShowResultCode(result);
  }
  strengths.clearAndDestroy();
}

void CellManager::WithdrawAttack(const CCellAddress& target, const RWOrdered& sources, const RWOrdered* released,
                                 int opponentId, int flags) {
  if (!m_worldLink) return;
  // The local marks are dropped before the order goes out and stay dropped if sending fails; the
  // player then merely sees the result code.
  EndCellBattles(sources);
  DropBattleMark(target, false);
  // The last order of an attack is marked as ended and can never count as a first round, whatever
  // flags the caller passed in.
  flags = (flags | BF_ENDED) & ~BF_FIRST_ROUND;
  COwningList copies;
  AppendCopies(copies, sources);
  // This list only borrows: its members belong to released or to copies, so just copies is
  // destroyed at the end. The order names as leaving both the cells released earlier and those
  // still fighting.
  RWOrdered leaving;
  if (released) {
    for (RWCollectable* cell : *released) leaving.append(cell);
  }
  for (RWCollectable* cell : copies) leaving.append(cell);
  const RWOrdered noStrengths;
  const int result = m_worldLink->SendAttackOrder(target, opponentId, sources, noStrengths, leaving, flags);
  if (result != 0 && m_gameScreen) m_gameScreen->ShowResultCode(result);
  copies.clearAndDestroy();
}

void CellManager::CeaseMilitaryAction() {
  const CCellAddress current = GetCurrentCell();
  // Nothing is sent: the next round leaves the cell out.
  if (current.IsInWorld()) EndCellBattle(current);
}

// ---- The outcome of a round ----------------------------------------------------------------------

int CellManager::OnBattleMessage(const unsigned char* buffer, int offset, int length) {
  CWireReader r(buffer + offset, static_cast<size_t>(std::max(length, 0)));
  BattleNews news;
  if (!ReadBattleNews(r, news)) {
    WriteLog("Battle message of %d bytes is too short. Dropped.", length);
    return RC_MISSING_INFO;
  }
  if (!m_nation || !m_worldLink) return RC_NONE;
  const bool counted = CarriesCasualties(news.flags);
  // Steps that touch the screen or open dialogs are collected here and run after the view lock is
  // released, in the order they were added.
  std::vector<std::function<void()>> after;
  {
    CLockScope lock(m_viewLock);
    if ((news.flags & BF_FIRST_ROUND) && GetViewMode() != MODE_NORMAL) return RC_POSTPONED;
    if (counted) {
      for (const auto& [source, casualties] : news.entries) {
        // Casualties would change a held cell, so the whole message waits. Messages without
        // casualties change no cell's people and may pass.
        if (IsHeldCell(source)) return RC_POSTPONED;
      }
    }
    // Only the answer to a round of ours counts, and only for what that round sent.
    int roundFlags = 0;
    std::vector<int> round;
    // Consume removes the record, so every reason to postpone must be tested before it. A message
    // postponed afterwards would find no round on its return and be ignored.
    if (!m_worldLink->GetOutstandingActions().Consume(COutstandingActions::ATTACK_ROUND,
                                                      COutstandingActions::CellKey(news.target), &roundFlags, &round)) {
      WriteLog("Battle message about %s without an attack of ours on it. Ignored.", news.target.Format().c_str());
      return RC_NONE;
    }
    // A first round needs the flag both in the message and in our recorded order. Otherwise a
    // later round would stop at the player's notice again instead of continuing by itself.
    if (!(roundFlags & BF_FIRST_ROUND)) news.flags &= ~BF_FIRST_ROUND;
    ApplyBattleNews(news, counted, round, after);
    // Methods called while applying the news may have queued steps of their own; they follow the
    // ones collected here.
    after.insert(after.end(), std::make_move_iterator(m_afterViewLock.begin()),
                 std::make_move_iterator(m_afterViewLock.end()));
    m_afterViewLock.clear();
  }
  for (auto& step : after) step();
  return RC_NONE;
}

void CellManager::ApplyBattleNews(BattleNews& news, bool counted, const std::vector<int>& round,
                                  std::vector<std::function<void()>>& after) {
  std::map<std::uint32_t, int> fighters;
  // Unpacks the pairs made by RoundDetails; the bound i + 1 ignores a trailing key without a
  // count.
  for (size_t i = 0; i + 1 < round.size(); i += 2) fighters[static_cast<std::uint32_t>(round[i])] = round[i + 1];
  CCellAddress target = news.target;
  target.m_tag = static_cast<std::uint8_t>(GetCellState(target));
  target.m_amount = static_cast<std::int16_t>(news.defenderCasualties);
  if (news.flags & BF_FIRST_ROUND) {
    AddBattleMark(target, false);
  } else {
    AddBattleCasualties(target);
  }
  // A cell the message lists more than once is applied once, its casualties summed up to the
  // fighters it sent.
  std::vector<std::pair<CCellAddress, int>> entries;
  // Maps a cell's key to its index in entries, so repeats are added to the first listing and the
  // message's order is kept.
  std::map<std::uint32_t, size_t> listed;
  for (const auto& [source, casualties] : news.entries) {
    const auto sent = fighters.find(source.hash());
    if (sent == fighters.end()) continue;  // not a cell of that round
    const auto [at, fresh] = listed.emplace(source.hash(), entries.size());
    if (fresh) entries.emplace_back(source, 0);
    int& total = entries[at->second].second;
    // With 5 fighters sent and the cell listed with 3 and then 4 casualties, the total goes from 3
    // to min(7, 5) = 5.
    total = std::min(total + casualties, std::max(sent->second, 1));
  }
  COwningList survivors, dead, released;
  {
    CNationAndWorldScope locks;
    for (auto& [source, k] : entries) {
      // Without a round fought nobody died, so each listed cell of the round survives, even one
      // that has since stopped attacking.
      if (!counted) {
        survivors.append(new CCellAddress(source));
        continue;
      }
      CCell* record = m_nation->FindCell(source);
      // The cell left our nation while the round was under way; it can take no casualties but is
      // still reported as released.
      if (!record) {
        released.append(new CCellAddress(source));
        continue;
      }
      if (k > 0) source.m_amount = static_cast<std::int16_t>(m_nation->ApplyCasualties(record, k));
      if (record->m_total <= 0) {
        dead.append(new CCellAddress(source));
      } else {
        (IsAttackSource(source) ? survivors : released).append(new CCellAddress(source));
      }
    }
  }
  // Cells whose people all died are given up with the nation and world locks released.
  for (RWCollectable* member : dead) {
    const auto& cell = *static_cast<const CCellAddress*>(member);
    EndCellBattle(cell);
    AbandonCell(cell, true);
    // A dead cell also goes among the released ones, so the next order tells the other side that
    // it has left the attack.
    released.append(new CCellAddress(cell));
    if (m_nation->CountStoredCells() == 0) m_worldLink->SendNationDestroyed(news.opponentId);
    if (news.flags & BF_NON_PLAYER) m_lostCells.append(new CCellAddress(cell));
  }
  if (!dead.isEmpty()) {
    // The step runs after dead is destroyed, so it needs its own copies. The shared pointer lets
    // the std::function be copied without copying the list.
    auto cells = std::make_shared<COwningList>();
    AppendCopies(*cells, dead);
    after.emplace_back([this, cells] {
      ReportDefeatedCells(*cells, true);
      cells->clearAndDestroy();
    });
  }
  dead.clearAndDestroy();
  const std::string name = news.name;
  const int opponentId = news.opponentId;
  int flags = news.flags;
  const char* refusal = nullptr;
  int outcome = 0;
  // One refusal is chosen, in this order, if several flags are set. The lambda below may keep the
  // bare pointer because string literals live as long as the program.
  if (flags & BF_OWNER_ABSENT) {
    refusal = "This cell cannot be attacked because its owner is absent!";
    outcome = BF_OWNER_ABSENT;
  } else if (flags & BF_LEADER_ABSENT) {
    refusal = "Your soldiers refuse to keep attacking nations whose leaders are absent!";
    outcome = BF_LEADER_ABSENT;
  } else if (flags & BF_CELL_GONE) {
    refusal = "Your opponent has already abandoned the cell!";
    outcome = BF_CELL_GONE;
  }
  if (refusal) {
    EndCellBattles(survivors);
    // The attack is over: its mark goes too.
    DropBattleMark(target, false);
    after.emplace_back([this, refusal] {
      if (m_gameScreen) m_gameScreen->SetStatusText(refusal, true);
    });
  } else if (flags & BF_ENDED) {
    EndCellBattles(survivors);
    // The target stops being foreign once the battle is won, and its other state bits stay.
    target.m_tag = static_cast<std::uint8_t>(target.m_tag & ~STATE_FOREIGN);
    SetCellState(target);
    DropBattleMark(target, false);
    m_nation->SetStatistic(STAT_BATTLES_WON, m_nation->GetStatistic(STAT_BATTLES_WON) + 1);
    outcome = BF_ENDED;
    after.emplace_back([this, target, forget = (flags & BF_NON_PLAYER) != 0] {
      ReportDefeatedCell(target, false);
      if (forget && m_claimManager) m_claimManager->ForgetCell(target);
    });
  } else if (!(flags & BF_FOUGHT)) {
    // The opponent's answer brought no battle, so all the cells are withdrawn instead of sending
    // another round.
    WithdrawAttack(target, survivors, &released, opponentId, flags);
    outcome = BF_FOUGHT;
  } else if ((flags & BF_FIRST_ROUND) && !survivors.isEmpty()) {
    m_nation->SuspendSimulation();
    auto* data = new AttackData;
    data->enemyName = name.empty() ? "[unknown]" : name;
    data->cell = target;
    // Flags go above the 16-bit id: flags 5 and id 300 give 0x0005012C, which AnswerBattle splits
    // again. The flags came from one byte, so the shift cannot overflow.
    data->packed = flags << 16 | (opponentId & 0xFFFF);
    data->first = TakeOver(survivors);
    data->second = TakeOver(released);
    after.emplace_back([this, data] {
      if (m_gameScreen) {
        m_gameScreen->PostNotice(NT_CELL_DEFENDED, data, this);
      } else {
        delete data;
      }
    });
  } else {
    // From here rounds follow one another without asking: survivors are launched again, and the
    // answer to that round comes back through OnBattleMessage. A first round that left no
    // survivors also ends up here.
    flags &= ~BF_FIRST_ROUND;
    if (survivors.isEmpty()) {
      WithdrawAttack(target, survivors, &released, opponentId, flags);
      outcome = kAttackLost;
    } else {
      LaunchAttack(target, survivors, &released, opponentId, flags);
    }
  }
  // While the attack goes on, by notice or by a new round, outcome is still 0 and nothing is
  // reported.
  if (outcome != 0) m_worldLink->ReportBigAttackOutcome(target, name.c_str(), outcome);
  survivors.clearAndDestroy();
  released.clearAndDestroy();
}

// ---- Answers of the attack notices ---------------------------------------------------------------

void CellManager::OnAttackReply(int type, const AttackResult* answer, bool& close) {
  std::vector<std::function<void()>> after;
  {
    CLockScope lock(m_viewLock);
    // A reply without an answer or data changes nothing on the map, but it must still resume the
    // simulation suspended for the notice.
    if (answer && answer->data) {
      if (type == NT_CELL_ATTACKED) {
        AnswerAttack(*answer);
      } else if (!AnswerBattle(type, *answer)) {
        close = false;
        return;  // the simulation stays suspended while the player chooses
      }
    }
    if (m_nation) m_nation->ResumeSimulation();
    // The swap empties the shared queue under the lock, so the steps can run unlocked and may
    // queue new ones.
    after.swap(m_afterViewLock);
  }
  for (auto& step : after) step();
}

bool CellManager::AnswerBattle(int type, const AttackResult& answer) {
  const AttackData& data = *answer.data;
  const int opponentId = data.packed & 0xFFFF;
  int flags = data.packed >> 16;
  if (!answer.fight) {
    // Declining a defended cell calls the sources back. Declining a foreign claim sends nothing,
    // since no round has gone out yet.
    if (type == NT_CELL_DEFENDED && data.first) WithdrawAttack(data.cell, *data.first, data.second.get(), opponentId, flags);
    return true;
  }
  if (m_markedCells.isEmpty()) {
    if (m_gameScreen) m_gameScreen->SetStatusText("Please select neighbor cells from which to attack!", true);
    return false;
  }
  // Negotiating is looked at only when fight is set too; it leaves BF_FOUGHT as it came. After a
  // claim notice that means a first round without the flag.
  if (!answer.negotiate) flags |= BF_FOUGHT;
  if (type == NT_CLAIM_FOREIGN_CELL) {
    flags |= BF_FIRST_ROUND;
  } else {
    flags &= ~BF_FIRST_ROUND;
  }
  COwningList sources;
  // The round starts from the cells marked now, not from the survivors kept in data.first. Copies
  // keep the player's marking apart from the list destroyed below.
  AppendCopies(sources, m_markedCells);
  LaunchAttack(data.cell, sources, type == NT_CELL_DEFENDED ? data.second.get() : nullptr, opponentId, flags);
  sources.clearAndDestroy();
  return true;
}

void CellManager::AnswerAttack(const AttackResult& answer) {
  const AttackData& data = *answer.data;
  CAttackOrder order;
  order.target = data.cell;
  // The state is read afresh, since the cell may have changed while the notice was open; the claim
  // test below depends on it.
  order.target.m_tag = static_cast<std::uint8_t>(GetCellState(order.target));
  order.opponentId = data.packed & 0xFFFF;
  order.flags = data.packed >> 16;
  order.attackerCycles = data.attackerCycles;
  // For this notice second holds the attacking cells and first their strengths, unlike the
  // defended notice, where both lists hold cells.
  if (data.second) {
    for (RWCollectable* cell : *data.second) order.sources.push_back(*static_cast<const CCellAddress*>(cell));
  }
  if (data.first) {
    for (RWCollectable* member : *data.first) {
      const auto& block = *static_cast<const CCountedBuffer*>(member);
      // An empty block becomes a single zero byte, while a block of 5 is copied whole; the order
      // thus always has at least one strength value per block.
      auto copy = std::make_unique<CCountedBuffer>(std::max(block.Size(), 1));
      if (copy->Size() > 0) copy->Data()[0] = 0;
      std::copy(block.Data(), block.Data() + block.Size(), copy->Data());
      order.strengths.push_back(std::move(copy));
    }
  }
  RWOrdered sources;
  order.ListSources(sources);
  // A cell we no longer claim cannot be defended, so this comes before the player's choice and
  // answers that it is gone.
  if (!(order.target.m_tag & STATE_CLAIMED)) {
    YieldCell(order.target, sources, order.opponentId, order.flags | BF_CELL_GONE, false);
  } else if (answer.negotiate) {
    order.choice = answer.negotiate;
    NegotiateInsteadOfFighting(order, answer.enemyName);
  } else if (answer.fight) {
    order.flags |= BF_FOUGHT;
    DefendCell(order);
  } else {
    YieldCell(order.target, sources, order.opponentId, order.flags | BF_FOUGHT, true);
  }
  InvalidateCell(order.target, FALSE);
}

void CellManager::NegotiateInsteadOfFighting(CAttackOrder& order, const std::string& enemyName) {
  // The round waits while the player offers goods for the attack to stop; the notice is posted
  // once the view's lock is released.
  RememberAttackOrder(order);
  // Everything is captured by value because order is a local of AnswerAttack and is gone by then.
  // OnAttackReply takes the step from the queue and runs it.
  m_afterViewLock.emplace_back([this, cell = order.target, name = enemyName, id = order.opponentId] {
    CCollectableString counterpart(name.c_str());
    const RWOrdered none;
    OpenNegotiation(cell, 0, 0, counterpart, id, none, 1);
  });
}
