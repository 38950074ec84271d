// Negotiations over cells: proposals and answers to the other side (0x33, 0x34) and those of
// the other side handed to the view. A proposal of ours stays outstanding until the other side
// answers it; an acceptance or refusal is taken only for a proposal of ours about that cell,
// to that nation, about the same deal, and an acceptance moves no more than it listed.
#include <algorithm>
#include <cstdint>
#include <new>
#include <string>
#include <vector>

#include "link/CWorldLink.h"
#include "link/CViewRequests.h"
#include "model/CCellAddress.h"
#include "model/CDefinition.h"
#include "model/CFoodDef.h"
#include "model/CGoodsInfo.h"
#include "model/CNation.h"
#include "model/COwningList.h"
#include "model/CStockRecord.h"
#include "net/CWireReader.h"
#include "net/CWireWriter.h"
#include "net/ResultCodes.h"
#include "model/NoticeRecords.h"
#include "runtime/LogWriter.h"
#include "model/CScreenPort.h"

namespace {

constexpr size_t kNegotiationGoodsBytes = 6;  // kind, id, count
constexpr int kNoCounterpart = 0xFFFF;        // -1 as the request carries it: the cell's owner
// Where the details of an outstanding proposal keep its flags; its goods lines follow.
enum ProposalDetail { PD_IS_DEMAND, PD_IS_VACATE, PD_GOODS };

CStockEntry* NewNegotiatedEntry(CDefinition* definition, int count) {
  auto* entry = new (std::nothrow) CStockEntry;
  if (!entry) return nullptr;
  entry->m_definition = definition;
  entry->m_count = count;
  return entry;
}

const CGoodsInfo* NegotiatedGoodsOf(const RWCollectable* member) {
  const auto* entry = static_cast<const CStockEntry*>(member);
  return entry ? dynamic_cast<const CGoodsInfo*>(entry->m_definition) : nullptr;
}

// Lowers every entry of an acceptance to what the proposal still allows of its kind and id;
// entries the proposal did not list leave the list.
void ClampToProposal(RWOrdered& goods, std::vector<int> allowed) {
  for (size_t i = goods.entries(); i-- > 0;) {
    auto* entry = static_cast<CStockEntry*>(goods.at(i));
    const CGoodsInfo* info = NegotiatedGoodsOf(entry);
    bool listed = false;
    int count = 0;
    for (size_t k = PD_GOODS; info && k + 2 < allowed.size(); k += 3) {
      if (allowed[k] != info->GetKind() || allowed[k + 1] != (info->GetId() & 0xFF)) continue;
      listed = true;
      const int part = std::min(std::max(entry->m_count, 0) - count, allowed[k + 2]);
      count += part;
      allowed[k + 2] -= part;
    }
    if (!listed) {
      goods.removeAt(i);
      delete entry;
      continue;
    }
    entry->m_count = count;
  }
}

}  // namespace

int CWorldLink::SendNegotiation(int isDemand, int isVacateDeal, int status, const CCellAddress& cell,
                                const RWOrdered& goods, int counterpartId) {
  const bool oneFlag = (isDemand != 0) != (isVacateDeal != 0);
  CWireWriter w(oneFlag ? NR_NEGOTIATE : NR_NEGOTIATE_REPLY);
  w.U8(static_cast<std::uint8_t>(status));
  w.U8(static_cast<std::uint8_t>(cell.m_a)).U8(static_cast<std::uint8_t>(cell.m_b));
  w.U8(static_cast<std::uint8_t>(cell.m_c)).U8(static_cast<std::uint8_t>(cell.m_d));
  w.BE16(static_cast<std::uint16_t>(counterpartId)).U8(isVacateDeal ? 1 : 2);
  const auto lines = std::count_if(goods.begin(), goods.end(), [](RWCollectable* m) { return NegotiatedGoodsOf(m) != nullptr; });
  w.BE32(static_cast<std::uint32_t>(lines));
  std::vector<int> proposal{isDemand ? 1 : 0, isVacateDeal ? 1 : 0};
  for (RWCollectable* member : goods) {
    const CGoodsInfo* info = NegotiatedGoodsOf(member);
    if (!info) continue;
    const int count = static_cast<const CStockEntry*>(member)->m_count;
    w.U8(static_cast<std::uint8_t>(info->GetKind())).U8(static_cast<std::uint8_t>(info->GetId())).I32(count);
    proposal.insert(proposal.end(), {info->GetKind(), info->GetId() & 0xFF, count});
  }
  // Outstanding before it goes: the answer may come back before the send returns.
  const std::uint32_t key = COutstandingActions::CellKey(cell);
  const int counterpart = counterpartId & 0xFFFF;
  if (status == 1) m_outstanding.Record(COutstandingActions::NEGOTIATION, key, counterpart, proposal);
  if (SendBytes(w.Bytes().data(), static_cast<int>(w.Length()), 1) != 0) {
    if (status == 1) {
      m_outstanding.ConsumeIf(COutstandingActions::NEGOTIATION, key, [&](int value, const std::vector<int>& details) {
        return value == counterpart && details == proposal;
      });
    }
    return 1;
  }
  if (!isDemand && m_gameScreen) m_gameScreen->SetStatusText("Negotiating for cell...", false);
  return 0;
}

int CWorldLink::OnNegotiation(int isReply, const unsigned char* data, int offset, int length) {
  CWireReader r(data + offset, static_cast<size_t>(std::max(length, 0)));
  const int status = r.U8();
  const std::uint8_t* at = r.Span(4);
  if (!r.Ok() || !at) {
    WriteLog("Negotiation request of %d bytes is too short. Dropped.", length);
    return RC_MISSING_INFO;
  }
  const CCellAddress cell(at[0], at[1], at[2], at[3]);
  const std::uint32_t key = COutstandingActions::CellKey(cell);
  if (status == 4 || status == 5) {
    // The world's word that our proposal found nobody to negotiate with.
    if (!m_outstanding.Consume(COutstandingActions::NEGOTIATION, key)) {
      WriteLog("Negotiation status %d for %s, where we proposed nothing. Dropped.", status, cell.Format().c_str());
      return RC_NONE;
    }
    if (m_cellManager) m_cellManager->OnNegotiationResult(0, 0, status, cell, OwnedList(new COwningList(1)), -1, "");
    return RC_NONE;
  }
  r.BE16();
  const bool vacate = r.U8() == 1;
  const std::uint32_t n = r.BE32();
  if (!r.Ok() || n > r.Remaining() / kNegotiationGoodsBytes) {
    WriteLog("Negotiation request of %d bytes is malformed. Dropped.", length);
    return RC_MISSING_INFO;
  }
  OwnedList goods(new (std::nothrow) COwningList(std::max<size_t>(n, 1)));
  if (!goods) return RC_OUT_OF_MEMORY;
  for (std::uint32_t i = 0; i < n; ++i) {
    const int kind = r.U8();
    const int id = r.U8();
    const int count = r.I32();
    CDefinition* definition = FindGoods(kind, id);
    if (CStockEntry* entry = definition ? NewNegotiatedEntry(definition, count) : nullptr) goods->append(entry);
  }
  const int counterpartId = r.BE16();
  const std::string name = r.Text8();
  if (!r.Ok()) {
    WriteLog("Negotiation request of %d bytes ends early. Dropped.", length);
    return RC_MISSING_INFO;
  }
  const int playerGives = vacate == (isReply != 0) ? 1 : 0;
  // An answer to a proposal of ours: about the same deal, our offer paid by us, our demand
  // paid to us.
  auto answers = [&](int value, const std::vector<int>& proposal) {
    if (proposal.size() < PD_GOODS) return false;
    if (value != kNoCounterpart && value != counterpartId) return false;
    return proposal[PD_IS_VACATE] == (vacate ? 1 : 0) && proposal[PD_IS_DEMAND] == 1 - playerGives;
  };
  std::vector<int> proposal;
  const bool ours = m_outstanding.ConsumeIf(COutstandingActions::NEGOTIATION, key, answers, nullptr, &proposal);
  switch (status) {
    case 1:
      break;  // a proposal of the other side, opening or countering ours
    case 2:
    case 3:
      if (!ours) {
        WriteLog("Negotiation answer %d from nation %d about %s answers no proposal of ours. Dropped.", status,
                 counterpartId, cell.Format().c_str());
        return RC_NONE;
      }
      if (status == 3) ClampToProposal(*goods, proposal);
      break;
    default:
      WriteLog("Negotiation request of unknown status %d. Dropped.", status);
      return RC_NONE;
  }
  if (m_cellManager) {
    m_cellManager->OnNegotiationResult(playerGives, vacate ? 1 : 0, status, cell, std::move(goods), counterpartId, name);
  }
  return RC_NONE;
}

void CWorldLink::ListOwnGoods(RWOrdered& list) {
  if (!m_nation) return;
  auto add = [&list](CDefinition* definition, int count) {
    if (CStockEntry* entry = definition ? NewNegotiatedEntry(definition, count) : nullptr) list.append(entry);
  };
  CLockScope nation(NationLock);
  RWOrdered known;
  m_nation->CopyKnownResources(known);
  for (RWCollectable* member : known) {
    auto* resource = static_cast<CDefinition*>(member);
    add(resource, std::max(m_nation->FindResourceStock(resource->m_id), 0));
  }
  known.clear();
  m_nation->CopyInventedItems(known);
  for (RWCollectable* member : known) {
    auto* item = static_cast<CDefinition*>(member);
    add(item, std::max(m_nation->FindItemStock(item->m_id), 0));
  }
  known.clear();
  m_nation->CopyKnownSciences(known);
  for (RWCollectable* member : known) {
    const auto* row = static_cast<CStockRecord*>(member);
    add(row->m_definition, row->m_count);
  }
  const int food = m_nation->GetStatistic(CStatisticSource::STAT_FOOD_RESERVE);
  if (food > 0) add(GetFoodDef(), food);
  const int points = m_nation->GetStatistic(CStatisticSource::STAT_RESOURCE_POINTS);
  if (points > 0) add(GetResourcePointsDef(), points);
}
