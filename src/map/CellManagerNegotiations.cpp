// Negotiations over cells: the player's proposals and answers, the other side's answers with
// an accepted deal moving goods and the cell, and the attack orders that wait for a
// negotiation's outcome.
#include <algorithm>
#include <cstring>
#include <memory>
#include <new>
#include <string>
#include <utility>
#include <vector>

#include "link/CWorldLink.h"
#include "map/CellManager.h"
#include "model/CCellInfo.h"
#include "model/CCountedBuffer.h"
#include "model/CDefinition.h"
#include "model/CGoodsInfo.h"
#include "model/CNation.h"
#include "model/COwningList.h"
#include "model/CStockRecord.h"
#include "model/SoundNumbers.h"
#include "screen/CGameScreen.h"

namespace {

// Highest science level SettleDeal stores from a deal: an entry with a count of 300 is cut to 255.
constexpr int kMaxNegotiatedLevel = 255;

// Compares the four coordinates and leaves m_tag out, so a kept order whose target carries state
// bits still matches a plain address of the same cell.
bool IsSameCell(const CCellAddress& a, const CCellAddress& b) {
  return a.m_a == b.m_a && a.m_b == b.m_b && a.m_c == b.m_c && a.m_d == b.m_d;
}

// Builds new entries so that the result can outlive the caller's list, while the definitions are
// shared by pointer. An entry that cannot be allocated is skipped, so the copy may be shorter than
// its source.
OwnedList CopyGoods(const RWOrdered& goods) {
  OwnedList copy(new COwningList(std::max<size_t>(goods.entries(), 1)));
  for (RWCollectable* member : goods) {
    const auto* entry = static_cast<const CStockEntry*>(member);
    auto* twin = new (std::nothrow) CStockEntry;
    if (!twin) continue;
    twin->m_definition = entry->m_definition;
    twin->m_count = entry->m_count;
    copy->append(twin);
  }
  return copy;
}

// The dynamic_cast also covers a null definition: that, or a definition without goods information,
// yields 0.
int GoodsKindOf(const CStockEntry& entry) {
  const auto* info = dynamic_cast<const CGoodsInfo*>(entry.m_definition);
  return info ? info->GetKind() : 0;
}

// The outcome of a deal as the item list notice tells it.
std::string DealText(int kind, bool playerGives, bool vacate, const std::string& name, const std::string& cell) {
  // Kind 2 is the refusal. OnNegotiationResult passes just 2 or 3, so what follows this branch
  // words an accepted deal.
  if (kind == 2) {
    if (playerGives) {
      return name + " refuses our offer for cell " + cell + ". You may have to " + (vacate ? "attack" : "defend") +
             " the cell.";
    }
    return name + " refuses to pay our price. Beware of possible attacks on cell " + cell;
  }
  std::string text = name + " accepts our" + (playerGives ? " offer" : " demand ") + " for cell " + cell + ".";
  if (vacate) return text + (playerGives ? " You may now claim the cell." : " You abandoned cell " + cell + ".");
  return text + (playerGives ? " Our offer thwarted an attack on our cell." : " We have stopped our attack on cell " + cell + ".");
}

}  // namespace

// Gathers the goods to choose from, the counterpart and its proposal into one notice record. It
// leaves before suspending when the screen, nation or link is missing, because then no notice
// would come up whose answer could end the suspension. OnNegotiationReply is the other half.
void CellManager::OpenNegotiation(const CCellAddress& cell, int isDemand, int isVacateDeal,
                                  CCollectableString& counterpartName, int counterpartId, const RWOrdered& theirProposal,
                                  int isOpening) {
  if (!m_gameScreen || !m_nation || !m_worldLink) return;
  // The notice's answer resumes it.
  m_nation->SuspendSimulation();
  // The record is handed to PostNotice as a raw pointer and not deleted here; the check at the top
  // has made sure that there is a screen to take it.
  auto* data = new NegotiationData;
  data->goods.reset(new COwningList(16));
  if (isDemand) {
    m_worldLink->ListOwnGoods(*data->goods);
  } else {
    m_worldLink->BuildOfferLists(*data->goods);
  }
  // An offer without a name takes the owner from our spy report on the cell, and a general phrase
  // if there is no report or it names nobody. The parameter is a reference, so the caller's string
  // changes too.
  if (!isDemand && counterpartName.Text().IsEmpty()) {
    std::unique_ptr<CCellInfo> report = CopySpyReport(cell);
    const CString owner = report ? report->GetOwnerName() : CString();
    counterpartName = CCollectableString(owner.IsEmpty() ? "the other player" : owner.c_str());
  }
  data->cell = cell;
  data->counterpartName = counterpartName.Text().str();
  data->counterpartId = counterpartId;
  data->isDemand = isDemand;
  // OnOfferReply may pass a list that lives just for its own call, so the notice needs its own
  // copy.
  data->theirProposal = CopyGoods(theirProposal);
  data->isVacateDeal = isVacateDeal;
  data->isOpening = isOpening;
  // The other side's proposal picks the notice, not isDemand: no entries give the demand notice,
  // one or more the offer notice.
  const int type = data->theirProposal->isEmpty() ? NT_NEGOTIATION_DEMAND : NT_NEGOTIATION_OFFER;
  m_gameScreen->PostNotice(type, data, this);
}

// Sends one move of the player. Callers here pass reply 1 for a proposal, 2 for a refusal and 3
// for an acceptance. The kept attack is resolved before the link is checked, so a refusal leads to
// the battle even if nothing can be sent.
void CellManager::Negotiate(int isDemand, int isVacateDeal, int reply, const CCellAddress& cell, const RWOrdered& goods,
                            int counterpartId) {
  // The player pays to avert an attack on an own cell: the kept order follows the answer.
  if (!isDemand && !isVacateDeal) ResolveRememberedAttack(cell, reply);
  if (!m_worldLink) return;
  if (m_worldLink->SendNegotiation(isDemand, isVacateDeal, reply, cell, goods, counterpartId) != 0) return;
  // A proposal waits for the other side's answer, and OnNegotiationResult ends this busy state.
  // Refusals and acceptances close the matter, and a failed send has already returned.
  if (reply == 1 && m_gameScreen) m_gameScreen->BeginBusy(CGameScreen::BUSY_NEGOTIATING);
}

// Takes the other side's answer by kind: 1 is a proposal of its own, 2 a refusal, 3 an acceptance,
// 4 and 5 mean that no talks took place. It owns the goods list and passes it on to the notice for
// kinds 1 to 3.
void CellManager::OnNegotiationResult(int playerGives, int vacate, int kind, const CCellAddress& cell, OwnedList goods,
                                      int counterpartId, const std::string& counterpartName) {
  // Done before the kind is looked at, so the busy state ends even for a kind that the switch
  // ignores.
  if (m_gameScreen) {
    m_gameScreen->EndBusy(CGameScreen::BUSY_NEGOTIATING);
    m_gameScreen->PlaySound(SOUND_TRADE_RESULT);
  }
  // The kinds share their numbers with the replies: 1 leaves the kept order waiting, 2 has the
  // attack fought, 3 calls it off.
  if (!vacate && playerGives) ResolveRememberedAttack(cell, kind);
  // From here on the list is not null, which SettleDeal relies on when it gets the list by
  // reference.
  if (!goods) goods.reset(new COwningList(1));
  const std::string cellText = cell.Format().str();
  switch (kind) {
    case 4:
    case 5: {
      auto* data = new InfoTextData;
      data->text = kind == 4 ? "Negotiations could not begin because the leader of the cell is absent."
                             : "The negotiation team found the cell abandoned.";
      data->list.reset(new RWOrdered);
      data->list->append(new CCellAddress(cell));
      if (m_gameScreen) m_gameScreen->PostNotice(NT_CELLS_INFO_TEXT, data, this);
      else delete data;
      return;
    }
    case 1: {
      auto* data = new OfferData{std::move(goods), cell, counterpartName, counterpartId, playerGives, vacate};
      if (m_gameScreen) m_gameScreen->PostNotice(NT_OFFER, data, this);
      else delete data;
      return;
    }
    case 3:
      if (m_nation) m_nation->SuspendSimulation();
      // Must come before the list moves into the notice: when the player pays, SettleDeal rewrites
      // the counts, and the notice then shows what was really taken.
      SettleDeal(cell, *goods, playerGives != 0, vacate != 0, counterpartId);
      if (m_nation) m_nation->ResumeSimulation();
      [[fallthrough]];
    case 2: {
      auto* data = new ItemListData{std::move(goods), cell,
                                    DealText(kind, playerGives != 0, vacate != 0, counterpartName, cellText)};
      if (m_gameScreen) m_gameScreen->PostNotice(NT_ITEM_LIST, data, this);
      else delete data;
      return;
    }
    default: return;
  }
}

// Carries out an accepted deal in two steps, first the goods, then the cell if the deal is about
// vacating it. With pay set the player hands the goods over, otherwise the player receives them.
// Both callers keep the simulation suspended around the call.
void CellManager::SettleDeal(const CCellAddress& cell, RWOrdered& goods, bool pay, bool vacate, int counterpartId) {
  if (!m_nation || !m_worldLink) return;
  for (RWCollectable* member : goods) {
    auto* entry = static_cast<CStockEntry*>(member);
    const int kind = GoodsKindOf(*entry);
    CDefinition* definition = entry->m_definition;
    // The count is replaced by what TakeGoods returns: if 50 were agreed and it returns 30, the
    // entry says 30 afterwards.
    if (pay) {
      // A science is taught, never taken; anything else is paid as far as it is held.
      if (kind != GOODS_SCIENCE) entry->m_count = m_worldLink->TakeGoods(definition, kind, entry->m_count);
      continue;
    }
    const int count = entry->m_count;
    if (count <= 0 || !definition) continue;
    switch (kind) {
      case GOODS_ITEM:
        // An item or resource the nation does not know is passed over without a message, and the
        // rest of the deal goes on.
        if (m_nation->IsItemKnown(definition->m_id)) m_nation->AddItemStock(definition, count);
        break;
      case GOODS_RESOURCE:
        if (m_nation->IsResourceKnown(definition->m_id)) m_nation->AddResourceStock(definition, count);
        break;
      case GOODS_FOOD: m_nation->AddFood(count); break;
      case GOODS_SCIENCE:
        // For a science the count is a level, not an amount, and a deal can raise it but not lower
        // it. With an own level of 40, a count of 60 sets 60; with an own level of 60, a count of
        // 40 changes nothing.
        if (m_nation->IsScienceKnown(definition->m_id) && m_nation->GetScienceLevel(definition->m_id) < count) {
          m_nation->SetScienceLevel(definition->m_id, std::min(count, kMaxNegotiatedLevel), 1);
        }
        break;
      case GOODS_RESOURCE_POINTS: m_nation->AddResourcePoints(count); break;
      default: break;
    }
  }
  // A deal that just averts an attack leaves the cell with its owner.
  if (!vacate) return;
  if (pay) {
    // The other side leaves the cell: it is free for the player to claim.
    CCellAddress freed(cell.m_a, cell.m_b, cell.m_c, cell.m_d);
    // The tag carries the new state to SetCellState. Just the foreign bit goes; the cell's other
    // state bits are kept.
    freed.m_tag = static_cast<std::uint8_t>(GetCellState(freed) & ~STATE_FOREIGN);
    SetCellState(freed);
    InvalidateCell(freed, FALSE);
    return;
  }
  AbandonCell(cell, false);
  // Counted after the cell is given up, so that a nation whose last cell this was comes to 0.
  if (m_nation->CountStoredCells() == 0) m_worldLink->SendNationDestroyed(counterpartId);
}

// Keeps a deep copy, so the caller's order may go away while the negotiation runs. A second order
// for the same cell is added behind the first, and ResolveRememberedAttack takes one per call.
void CellManager::RememberAttackOrder(const CAttackOrder& order) {
  auto copy = std::make_unique<CAttackOrder>();
  copy->target = order.target;
  copy->sources = order.sources;
  // A null block becomes an empty one instead of being left out, so positions are kept: sizes 8,
  // null, 4 are stored as 8, 0, 4.
  for (const auto& block : order.strengths) {
    auto twin = std::make_unique<CCountedBuffer>(block ? block->Size() : 0);
    if (block && twin->Size() > 0) std::memcpy(twin->Data(), block->Data(), static_cast<size_t>(block->Size()));
    copy->strengths.push_back(std::move(twin));
  }
  copy->opponentId = order.opponentId;
  copy->flags = order.flags;
  copy->choice = order.choice;
  copy->attackerCycles = order.attackerCycles;
  // The copying is finished by now, so the lock is held for the insertion alone.
  CLockScope lock(m_viewLock);
  m_pendingAttackOrders.push_back(std::move(copy));
}

// Settles the first kept order for the cell. Reply 2 fights it here, reply 3 sends the attacker a
// result without a battle, and reply 1 leaves it waiting because talks go on.
void CellManager::ResolveRememberedAttack(const CCellAddress& cell, int reply) {
  {
    CLockScope lock(m_viewLock);
    auto it = std::find_if(m_pendingAttackOrders.begin(), m_pendingAttackOrders.end(),
                           [&cell](const auto& order) { return IsSameCell(order->target, cell); });
    if (it == m_pendingAttackOrders.end() || reply == 1) return;
    // Taken out of the list before it is acted on, so the same order cannot be settled twice. The
    // local pointer frees it at the end of the scope.
    std::unique_ptr<CAttackOrder> order = std::move(*it);
    m_pendingAttackOrders.erase(it);
    if (reply == 2 && m_nation) {
      order->flags |= BF_FOUGHT;
      m_nation->SuspendSimulation();
      // The cell's state may have changed since the order was stored, so the tag is read afresh
      // for the battle.
      order->target.m_tag = static_cast<std::uint8_t>(GetCellState(order->target));
      DefendCell(*order);
      m_nation->ResumeSimulation();
      InvalidateCell(order->target, FALSE);
    } else if (reply == 3 && m_worldLink) {
      // The attacker is told that no fight took place and withdraws.
      order->flags &= ~BF_FOUGHT;
      RWOrdered sources;
      order->ListSources(sources);
      // One zero byte per strength block, and at least one byte: three blocks give three zeros, no
      // blocks give one.
      CCountedBuffer none(std::max(static_cast<int>(order->strengths.size()), 1));
      if (none.Size() > 0) std::memset(none.Data(), 0, static_cast<size_t>(none.Size()));
      m_worldLink->SendBattleMessage(order->target, order->opponentId, sources, &none, order->flags);
    }
  }
  // Stands outside the inner scope so that the lock taken there is released before the queued
  // steps run.
  RunAfterViewLock();
}

int CellManager::CountRememberedAttacks() {
  CLockScope lock(m_viewLock);
  return static_cast<int>(m_pendingAttackOrders.size());
}

// Swaps the queue out under the lock and runs the steps after releasing it. A step that queues
// another one adds to the emptied member, so that one waits for the next call.
void CellManager::RunAfterViewLock() {
  std::vector<std::function<void()>> after;
  {
    CLockScope lock(m_viewLock);
    after.swap(m_afterViewLock);
  }
  for (auto& step : after) step();
}

// ---- Notice answers ----------------------------------------------------------------------------------------

void CellManager::OnNegotiationReply(const NegotiationResult* answer) {
  if (answer) {
    // Nothing has gone to the other side yet, so there is no proposal to refuse and no message is
    // sent.
    if (!answer->accepted && answer->isOpening) {
      // Giving up before anything was proposed: an attack waiting on it is fought now.
      if (!answer->isVacateDeal && !answer->isDemand) ResolveRememberedAttack(answer->cell, 2);
    } else {
      const RWOrdered none;
      // Accepting the dialog sends a proposal, reply 1; declining an answer to an earlier proposal
      // sends a refusal, reply 2.
      Negotiate(answer->isDemand, answer->isVacateDeal, answer->accepted ? 1 : 2, answer->cell,
                answer->chosen ? *answer->chosen : none, answer->counterpartId);
    }
  }
  // Balances the suspension made in OpenNegotiation, so it must run for a null answer as well.
  if (m_nation) m_nation->ResumeSimulation();
}

void CellManager::OnOfferReply(const OfferResult* answer) {
  if (!answer) return;
  RWOrdered none;
  RWOrdered& goods = answer->knownGoods ? *answer->knownGoods : none;
  // The player's side of the deal: it demands what the other side offered, and the reverse.
  const int isDemand = answer->isDemand ? 0 : 1;
  switch (answer->reply) {
    case OFFER_ACCEPT:
      if (m_nation) m_nation->SuspendSimulation();
      SettleDeal(answer->cell, goods, answer->isDemand != 0, answer->isVacateDeal != 0, answer->counterpartId);
      if (m_nation) m_nation->ResumeSimulation();
      // Sent after settling, because a paying player's counts have by then been lowered to what
      // was really taken.
      Negotiate(isDemand, answer->isVacateDeal, 3, answer->cell, goods, answer->counterpartId);
      return;
    case OFFER_REJECT:
      Negotiate(isDemand, answer->isVacateDeal, 2, answer->cell, goods, answer->counterpartId);
      return;
    case OFFER_COUNTER: {
      CCollectableString name(answer->counterpartName.c_str());
      // The goods on offer become the other side's proposal in a new round. With isOpening 0,
      // declining that round sends a refusal instead of ending quietly.
      OpenNegotiation(answer->cell, isDemand, answer->isVacateDeal, name, answer->counterpartId, goods, 0);
      return;
    }
    default: return;
  }
}
