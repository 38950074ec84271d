// The global market: contacting it, the market notice's answer turned into orders, and the
// trade results applied to the nation. The world link keeps no market state of its own: the
// lists live in the notices' records.
#include <algorithm>
#include <cstdint>
#include <new>
#include <string>
#include <vector>

#include "link/CWorldLink.h"
#include "model/CAdvisor.h"
#include "model/CFoodDef.h"
#include "model/CDefinition.h"
#include "model/CGoodsInfo.h"
#include "model/CItemDef.h"
#include "model/CResourceDef.h"
#include "model/CNation.h"
#include "model/CRulesTables.h"
#include "model/CScienceDef.h"
#include "model/CStockRecord.h"
#include "net/CWireReader.h"
#include "net/CWireWriter.h"
#include "net/ResultCodes.h"
#include "model/NoticeRecords.h"
#include "runtime/LogWriter.h"
#include "model/CScreenPort.h"

namespace {

// Tells an order with nothing in it apart from 0, sent, and 1, not queued.
constexpr int kNothingToSend = 10;
constexpr size_t kMaxOrdersPerRequest = 255;  // the count is one byte
constexpr size_t kResultHeaderBytes = 8;      // resource points and diplomacy points
// The size of an entry whose trader name is empty, and so the smallest one possible: 4 + 1 + 1 + 4
// + 4 + 1. ParseMarketList uses it to cap the count a request claims.
constexpr size_t kMarketEntryBytes = 15;      // order id, kind, id, quantity, price, name length
constexpr size_t kResultEntryBytes = 11;      // the same without the order id
constexpr int kSaleLevelMinimum = 32;         // sciences below it are not for sale
// The largest signed 32-bit value. SubmitMarketOrders holds a cost in hundredths against it.
constexpr std::int64_t kLargestFixed = 2147483647;

CStockEntry* NewEntry(CDefinition* definition, int count) {
  auto* entry = new (std::nothrow) CStockEntry;
  if (!entry) return nullptr;
  entry->m_definition = definition;
  entry->m_count = count;
  return entry;
}

const CGoodsInfo* GoodsOf(const CStockEntry* entry) {
  // Gives null for a missing entry and also for a definition that is not a CGoodsInfo, so callers
  // need one test for both.
  return entry ? dynamic_cast<const CGoodsInfo*>(entry->m_definition) : nullptr;
}

int KindOf(const CStockEntry* entry) {
  const CGoodsInfo* goods = GoodsOf(entry);
  return goods ? goods->GetKind() : 0;
}

const char* OrderName(int code) {
  switch (code) {
    case NR_MARKET_ORDER_1:
      return "Sales offer";
    case NR_MARKET_ORDER_3:
      return "Recall order";
    default:
      return "Purchase offer";
  }
}

// Goods a sales offer took from the nation, given back when its request is not queued.
struct Taken {
  CDefinition* definition;
  int kind;
  // The units really taken, which can be fewer than the entry asked for. Giving back the asked
  // number would create goods.
  int count;
};

}  // namespace

// ---- Contact ----

int CWorldLink::SendMarketRequest() {
  const unsigned char request = NR_MARKET;
  // The busy state starts after the request is queued. OnMarketData ends it, and a request that
  // never went out would bring no answer to do so.
  if (SendBytes(&request, 1, 1) != 0) return 1;
  if (m_gameScreen) {
    m_gameScreen->BeginBusy(CScreenPort::BUSY_CONTACTING_MARKET);
    m_gameScreen->SetStatusText("Contacting global market...", false);
  }
  return 0;
}

int CWorldLink::OnMarketData(const unsigned char* data, int offset, int length) {
  // Until the notice's answer has been handled, so that its pages see the nation as it stands.
  if (m_nation) m_nation->SuspendSimulation();
  // This comes before the parsing, so the busy state ends even when the answer is empty or memory
  // runs out.
  if (m_gameScreen) m_gameScreen->EndBusy(CScreenPort::BUSY_CONTACTING_MARKET);
  COwningList* parsed = ParseMarketList(NR_MARKET, data, offset, length);
  const size_t room = parsed ? parsed->entries() : 1;
  auto* market = new (std::nothrow) MarketData;
  if (market) {
    // The allocations do not throw, so a page may be missing or may exist without its list. The
    // test below checks both levels for each of the three pages.
    market->buy.reset(new (std::nothrow) TradePageData{OwnedList(new (std::nothrow) COwningList(room))});
    market->recall.reset(new (std::nothrow) TradePageData{OwnedList(new (std::nothrow) COwningList(room))});
    market->sell.reset(new (std::nothrow) TradePageData{OwnedList(BuildSellList())});
  }
  const bool complete = market && market->buy && market->buy->entries && market->recall &&
                        market->recall->entries && market->sell && market->sell->entries;
  if (parsed) {
    // After this call the entries stand in the page lists and in parsed at once. The next steps
    // decide which side deletes them.
    if (complete) SplitMarketList(*market->buy->entries, *market->recall->entries, parsed);
    // SplitMarketList hands over every entry or none. With 7 parsed, 5 to buy and 2 to recall,
    // moved is 7 and parsed just forgets its pointers. With no player name moved is 0 and parsed
    // deletes its entries; otherwise they would leak.
    const size_t moved = complete ? market->buy->entries->entries() + market->recall->entries->entries() : 0;
    // Entries that went to neither list (no game name yet) are not the notice's.
    if (moved == parsed->entries()) {
      parsed->clear();
    } else {
      parsed->clearAndDestroy();
    }
    delete parsed;
  }
  // Without a notice there will be no answer to wait for, so the simulation is resumed here. On
  // the path below it stays suspended.
  if (!complete || !m_gameScreen) {
    delete market;
    if (m_nation) m_nation->ResumeSimulation();
    return complete ? RC_NONE : RC_OUT_OF_MEMORY;
  }
  m_gameScreen->PostNotice(NT_MARKET, market, this);
  return RC_NONE;
}

// Reads the market's own list and the three trade results, which differ in the leading header and
// the order id. The caller owns the list; null stands for no data, no memory or no usable entry.
COwningList* CWorldLink::ParseMarketList(int code, const unsigned char* data, int offset, int length) {
  if (!data) return nullptr;
  CWireReader reader(data + offset, static_cast<size_t>(std::max(length, 0)));
  const bool market = code == NR_MARKET;
  if (!market) reader.Skip(kResultHeaderBytes);
  const size_t count = reader.CapCount(reader.BE16(), market ? kMarketEntryBytes : kResultEntryBytes);
  if (!reader.Ok() || count == 0) return nullptr;
  auto* list = new (std::nothrow) COwningList(count);
  if (!list) return nullptr;
  for (size_t i = 0; i < count; ++i) {
    // All fields of an entry are read before it is judged. Skipping an entry earlier would leave
    // the reader in its middle and garble those after it.
    const int orderId = market ? reader.I32() : 0;
    const int kind = reader.U8();
    const int id = reader.U8();
    const int quantity = reader.I32();
    const double price = reader.Fixed();
    const std::string trader = reader.Text8();
    // The entries read whole before this one are kept, so a list that is cut short still yields
    // its beginning.
    if (!reader.Ok()) {
      WriteLog("Market list %d ends inside entry %d of %d", code, static_cast<int>(i) + 1, static_cast<int>(count));
      break;
    }
    // Resource points are not traded.
    CDefinition* definition = kind != GOODS_RESOURCE_POINTS ? FindGoods(kind, id) : nullptr;
    // Nothing can be traded of goods the rules lack, nor of no units.
    if (!definition || quantity <= 0) continue;
    CStockEntry* entry = NewEntry(definition, quantity);
    if (!entry) continue;
    entry->m_orderId = orderId;
    entry->m_offerPrice = static_cast<float>(price);
    entry->m_limitPrice = 0.0f;
    entry->m_traderName = CCollectableString(trader.c_str());
    list->append(entry);
  }
  // An empty list is turned into null, so callers have a single case for nothing to trade.
  if (list->isEmpty()) {
    delete list;
    return nullptr;
  }
  return list;
}

void CWorldLink::SplitMarketList(RWOrdered& buy, RWOrdered& recall, const RWOrdered* source) {
  const CCollectableString name = GetPlayerName();
  if (!source || name.Text().IsEmpty()) return;
  for (RWCollectable* member : *source) {
    auto* entry = static_cast<CStockEntry*>(member);
    // The player's own offers can be recalled and those of others can be bought. The trader's name
    // is the sole mark that tells them apart.
    if (entry->m_traderName.Text() == name.Text()) {
      recall.append(entry);
    } else {
      buy.append(entry);
    }
  }
}

COwningList* CWorldLink::BuildSellList() {
  auto* list = new (std::nothrow) COwningList(1);
  // A nation without goods, or no nation at all, gives an empty list. Null is left to mean that
  // memory ran out, which OnMarketData reports.
  if (list) AppendOwnGoods(*list, false);
  return list;
}

void CWorldLink::AppendOwnGoods(RWOrdered& list, bool withResourcePoints) {
  if (!m_nation) return;
  auto add = [&list](CDefinition* definition, int count) {
    if (CStockEntry* entry = NewEntry(definition, count)) list.append(entry);
  };
  // One hold of the lock spans all the queries, so the goods listed belong to a single state of
  // the nation.
  CLockScope nation(NationLock);
  RWOrdered owned;
  m_nation->ListOwnedResources(owned, 0);
  for (RWCollectable* member : owned) {
    auto* row = static_cast<CStockRecord*>(member);
    if (row->m_count > 0) add(row->m_definition, row->m_count);
  }
  owned.clear();
  m_nation->ListOwnedItems(owned);
  for (RWCollectable* member : owned) {
    auto* row = static_cast<CStockRecord*>(member);
    if (row->m_count > 0) add(row->m_definition, row->m_count);
  }
  owned.clear();
  m_nation->CopyKnownSciences(owned);
  for (RWCollectable* member : owned) {
    CDefinition* science = static_cast<CStockRecord*>(member)->m_definition;
    const int level = science ? m_nation->GetScienceLevel(science->m_id) : 0;
    // The count offered is half the level, rounded down: level 33 gives 16, level 32 also 16, and
    // level 31 is not listed.
    if (level >= kSaleLevelMinimum) add(science, level / 2);
  }
  const int food = m_nation->GetStatistic(CStatisticSource::STAT_FOOD_RESERVE);
  if (food > 0) add(GetFoodDef(), food);
  const int points = m_nation->GetStatistic(CStatisticSource::STAT_RESOURCE_POINTS);
  if (withResourcePoints && points > 0) add(GetResourcePointsDef(), points);
}

// ---- Orders ----

int CWorldLink::SendMarketOrder(const RWOrdered* list, int code, size_t* queued) {
  if (queued) *queued = 0;
  if (!list || list->isEmpty()) return kNothingToSend;
  bool sent = false;
  for (size_t first = 0; first < list->entries(); first += kMaxOrdersPerRequest) {
    const size_t end = std::min(list->entries(), first + kMaxOrdersPerRequest);
    const bool sale = code == NR_MARKET_ORDER_1;
    std::vector<Taken> taken;
    std::vector<unsigned char> body;
    int count = 0;
    for (size_t i = first; i < end; ++i) {
      auto* entry = static_cast<CStockEntry*>(list->at(i));
      const CGoodsInfo* goods = GoodsOf(entry);
      if (!goods) continue;
      const int kind = goods->GetKind();
      int units = entry->m_count;
      // The writer begins with a code byte, which an order inside a request does not have. The 0
      // is a filler that is dropped when the order is added to body.
      CWireWriter w(0);
      w.I32(entry->m_orderId).U8(static_cast<std::uint8_t>(kind)).U8(static_cast<std::uint8_t>(goods->GetId()));
      if (kind == GOODS_SCIENCE) {
        const int level = sale || !m_nation ? 0 : m_nation->GetScienceLevel(goods->GetId());
        // A science uses the four quantity bytes as two zeros, the nation's level and the units,
        // then zeros for both prices. Buying 20 units at level 40 writes 0, 0, 40, 20. The entry
        // thus stays as long as that of other goods.
        w.U8(0).U8(0).U8(static_cast<std::uint8_t>(level)).U8(static_cast<std::uint8_t>(units));
        w.I32(0).I32(0);
      } else {
        // Only what the nation holds is offered, and it leaves the nation with the offer.
        if (sale) {
          // The units actually taken replace those asked for: an offer of 50 from a stock of 30 is
          // written as 30, and 30 is what a refused request gives back.
          units = TakeGoods(entry->m_definition, kind, units);
          if (units <= 0) continue;
          taken.push_back({entry->m_definition, kind, units});
        }
        w.I32(units).Fixed(entry->m_offerPrice).Fixed(entry->m_limitPrice);
      }
      body.insert(body.end(), w.Bytes().begin() + 1, w.Bytes().end());
      ++count;
    }
    // A batch without a usable entry sends no request, but the later batches still get their turn.
    if (count == 0) continue;
    CWireWriter request(static_cast<std::uint8_t>(code));
    request.U8(static_cast<std::uint8_t>(count)).Bytes(body.data(), body.size());
    if (SendBytes(request.Bytes().data(), static_cast<int>(request.Length()), 1) != 0) {
      // Taken covers this batch alone. Goods of batches that were queued earlier stay out of the
      // nation, as their offers are on the way.
      for (const Taken& goods : taken) AddGoods(goods.definition, goods.kind, goods.count);
      if (m_gameScreen) m_gameScreen->ShowResultCode(RC_OUT_OF_MEMORY);
      return 1;
    }
    sent = true;
    if (queued) *queued = end;
  }
  if (!sent) return kNothingToSend;
  if (m_gameScreen) {
    const std::string text = std::string(OrderName(code)) + " submitted to global market";
    m_gameScreen->SetStatusText(text.c_str(), false);
  }
  return 0;
}

// Returns how many units left the nation, at most the count asked for. The stock is read and
// lowered under one hold of the lock, so it cannot change in between for others who take that
// lock. Sciences give 0 here, and SendMarketOrder does not ask for them.
int CWorldLink::TakeGoods(CDefinition* definition, int kind, int count) {
  if (!m_nation || !definition || count <= 0) return 0;
  CLockScope nation(NationLock);
  switch (kind) {
    case GOODS_FOOD: {
      // A negative reserve counts as 0; otherwise a negative amount would be subtracted and food
      // would appear.
      const int taken = std::min(count, std::max(m_nation->GetStatistic(CStatisticSource::STAT_FOOD_RESERVE), 0));
      m_nation->SubtractFood(taken);
      return taken;
    }
    case GOODS_ITEM: {
      const int taken = std::min(count, m_nation->GetItemStock(definition->m_id));
      m_nation->TakeItemStock(definition, taken);
      return taken;
    }
    case GOODS_RESOURCE: {
      const int taken = std::min(count, m_nation->GetResourceStock(definition->m_id));
      m_nation->RemoveResourceStock(definition, taken);
      return taken;
    }
    case GOODS_RESOURCE_POINTS: {
      const int taken = std::min(count, std::max(m_nation->GetStatistic(CStatisticSource::STAT_RESOURCE_POINTS), 0));
      m_nation->SubtractResourcePoints(taken);
      return taken;
    }
    default:
      return 0;
  }
}

// The counterpart of TakeGoods, used for refused offers and for results. Unlike it, this one also
// handles sciences, which a purchase can bring.
void CWorldLink::AddGoods(CDefinition* definition, int kind, int count) {
  if (!m_nation || !definition || count <= 0) return;
  switch (kind) {
    case GOODS_FOOD:
      m_nation->AddFood(count);
      return;
    case GOODS_ITEM:
      m_nation->AddItemStock(definition, count);
      return;
    case GOODS_RESOURCE:
      m_nation->AddResourceStock(definition, count);
      return;
    case GOODS_RESOURCE_POINTS:
      m_nation->AddResourcePoints(count);
      return;
    // A negative level counts as 0 before the units are added, so -1 and 20 units give 20, subject
    // to the highest level allowed.
    case GOODS_SCIENCE:
      // A science moves by levels: the nation's own level changes by the count.
      m_nation->SetScienceLevel(
          definition->m_id,
          std::min(std::max(m_nation->GetScienceLevel(definition->m_id), 0) + count, CNation::kMaxScienceLevel), 1);
      return;
    default:
      return;
  }
}

// Food and resource points have a single definition each, so their id is ignored. An unknown kind,
// or an item, resource or science without rules tables, gives null.
CDefinition* CWorldLink::FindGoods(int kind, int id) {
  switch (kind) {
    case GOODS_ITEM:
      return m_rules ? m_rules->GetItem(id) : nullptr;
    case GOODS_RESOURCE:
      return m_rules ? m_rules->GetResource(id) : nullptr;
    case GOODS_FOOD:
      return GetFoodDef();
    case GOODS_SCIENCE:
      return m_rules ? m_rules->GetScience(id) : nullptr;
    case GOODS_RESOURCE_POINTS:
      return GetResourcePointsDef();
    default:
      return nullptr;
  }
}

// Returns the levels gained and does not lower a science: from 10 to 25 gives 15, while a target
// of 10 or less gives 0 and changes nothing.
int CWorldLink::RaiseScience(CDefinition* science, int level) {
  if (!m_nation || !science) return 0;
  level = std::min(level, CNation::kMaxScienceLevel);
  const int current = std::max(m_nation->GetScienceLevel(science->m_id), 0);
  if (level <= current) return 0;
  // A science still at level 0 has to be learned, while a known one just gets its new level.
  if (current == 0) {
    m_nation->LearnScience(dynamic_cast<CScienceDef*>(science), level, 1);
  } else {
    m_nation->SetScienceLevel(science->m_id, level, 1);
  }
  return level - current;
}

// Returns 0 when a purchase is too large or cannot be paid, and then the sale and recall pages are
// not sent either. Otherwise it returns 1, also for an answer that was not accepted.
int CWorldLink::SubmitMarketOrders(const TabbedResult* answer) {
  if (!answer || !answer->accepted) return 1;
  auto orders = [answer](int page) -> const RWOrdered* {
    // An answer may carry fewer pages than three; a missing page counts as one without orders.
    if (static_cast<size_t>(page) >= answer->pages.size()) return nullptr;
    const auto* result = static_cast<const TradePageResult*>(answer->pages[static_cast<size_t>(page)]);
    return result && result->orders && !result->orders->isEmpty() ? result->orders : nullptr;
  };
  // The pages' results in tab order: Buy, Sell, Recall.
  if (const RWOrdered* purchase = orders(0)) {
    const int cost = m_advisor ? m_advisor->ComputeCost(*purchase) : 0;
    // The product is computed in 64 bits because it could overflow an int. A cost of 21474836
    // passes, while 21474837 gives 2147483700 and is refused.
    if (std::int64_t{cost} * 100 > kLargestFixed) {
      if (m_gameScreen) m_gameScreen->ShowError("This transaction is too big! Try buying fewer units.");
      return 0;
    }
    // The cost is paid before the orders go out, so an order is not sent without the points to
    // cover it.
    if (!m_nation || !m_nation->TrySpendResourcePoints(cost)) {
      if (m_gameScreen) m_gameScreen->ShowError("Not enough resource points to make this purchase!");
      return 0;
    }
    size_t queued = 0;
    if (SendMarketOrder(purchase, NR_MARKET_ORDER_2, &queued) == 0) {
      if (m_gameScreen) m_gameScreen->BeginBusy(CScreenPort::BUSY_CONTACTING_MARKET);
    } else {
      // What did not go out is paid back.
      RWOrdered unsent;
      // With 300 entries and the second request refused, queued is 255, and the 45 entries from
      // index 255 on are priced again for the refund. The list just borrows them.
      for (size_t i = queued; i < purchase->entries(); ++i) unsent.append(purchase->at(i));
      // If nothing went out, the exact sum paid is returned without computing it again.
      m_nation->AddResourcePoints(queued == 0 || !m_advisor ? cost : m_advisor->ComputeCost(unsent));
    }
  }
  // The result can be ignored, because SendMarketOrder itself gives back the goods and reports the
  // failure.
  if (const RWOrdered* sale = orders(1)) SendMarketOrder(sale, NR_MARKET_ORDER_1);
  if (const RWOrdered* recall = orders(2)) {
    // A science is recalled by its order alone.
    for (RWCollectable* member : *recall) {
      auto* entry = static_cast<CStockEntry*>(member);
      if (KindOf(entry) != GOODS_SCIENCE) continue;
      // SendMarketOrder writes the count as the units of a science, so clearing it here makes the
      // recall carry 0 units; its order id names the offer.
      entry->m_count = 0;
      entry->m_offerPrice = 0.0f;
      entry->m_limitPrice = 0.0f;
    }
    SendMarketOrder(recall, NR_MARKET_ORDER_3);
  }
  return 1;
}

// ---- Results ----

int CWorldLink::OnTradeResults(int code, const unsigned char* data, int offset, int length) {
  // This comes before anything is read or changed, so a postponed result can be handled later from
  // the start without counting twice.
  if (m_nation && !m_nation->IsAllDataReceived()) return RC_POSTPONED;
  CWireReader header(data + offset, static_cast<size_t>(std::max(length, 0)));
  const int resourcePoints = header.I32();
  const int diplomacyPoints = header.I32();
  // ParseMarketList gets the same offset and skips the eight header bytes itself, so the header is
  // read here through a separate reader.
  OwnedList list(header.Ok() ? ParseMarketList(code, data, offset, length) : nullptr);
  // The market has answered, whatever it says.
  if (m_gameScreen) m_gameScreen->EndBusy(CScreenPort::BUSY_CONTACTING_MARKET);
  if (!header.Ok()) {
    WriteLog("Trade result %d of %d bytes carries no header", code, length);
    return RC_MISSING_INFO;
  }
  if (!list) return RC_NONE;
  if (code == NR_MARKET_2) ReportTrades(*list);
  // Goods of a sale left the nation when they were offered, so NR_MARKET_1 moves none. A purchase
  // brings its goods in, and a recall brings back what the offer had taken.
  if (code != NR_MARKET_1) {
    for (RWCollectable* member : *list) {
      auto* entry = static_cast<CStockEntry*>(member);
      const int kind = KindOf(entry);
      // Recalled sciences never left the nation.
      if (kind == GOODS_SCIENCE && code != NR_MARKET_2) continue;
      AddGoods(entry->m_definition, kind, entry->m_count);
    }
  }
  // Sales and purchases carry points to add; the header of a recall is not applied.
  if (m_nation && code != NR_MARKET_3) {
    m_nation->AddResourcePoints(resourcePoints);
    m_nation->AddDiplomacyPoints(diplomacyPoints);
  }
  if (!m_gameScreen) return RC_NONE;
  const int type = code == NR_MARKET_2 ? NT_PURCHASE_RESULTS : code == NR_MARKET_1 ? NT_SALE_RESULTS : NT_RECALL_RESULTS;
  // The list moves into the notice's record here, so every use of its entries has to come before
  // this line.
  auto* results = new (std::nothrow) TradeResultsData{std::move(list), diplomacyPoints};
  if (!results) return RC_OUT_OF_MEMORY;
  m_gameScreen->PostNotice(type, results, this);
  return RC_NONE;
}
