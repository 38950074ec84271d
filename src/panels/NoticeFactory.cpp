/*
 * Looks up a notice type in one table to make its notice, create or free its record and choose its
 * sound. NewNoticeData makes an empty record, NoticeSound can read a filled one, and MakeNotice
 * passes it to the notice. Records travel as void*, so the maker, Free, New and SoundOf in a row
 * must all name the same record type: the compiler does not notice a mismatch, and the wrong type
 * would be read or deleted.
 */
#include "panels/NoticeFactory.h"

#include "panels/CAdviceNotice.h"
#include "panels/CAttackNotice.h"
#include "panels/CAssignPeopleNotice.h"
#include "panels/CCellNameNotice.h"
#include "panels/CCellSpyInfoNotice.h"
#include "panels/CCellTreasuryNotice.h"
#include "panels/CEconomyNotice.h"
#include "panels/CEncyclopediaNotice.h"
#include "panels/CGiftOfferNotice.h"
#include "panels/CGoalsNotice.h"
#include "panels/CInfoTextNotice.h"
#include "panels/CItemPickNotice.h"
#include "panels/CLoginNotice.h"
#include "panels/CMarketNotice.h"
#include "panels/CMessageBoxNotice.h"
#include "panels/CMessagesNotice.h"
#include "panels/CMoveItemsNotice.h"
#include "panels/CNationsNotice.h"
#include "panels/CNegotiationDemandNotice.h"
#include "panels/CNewsletterNotice.h"
#include "panels/COfferGoodsNotice.h"
#include "panels/COfferNotice.h"
#include "panels/COptionsNotice.h"
#include "panels/CPagedTextNotice.h"
#include "panels/CSabotageNotice.h"
#include "panels/CTradeResultsNotice.h"
#include "model/NoticeRecords.h"

namespace {

// One row of the table, tying a notice type to its functions. When recordSound is set it wins and
// sound is not used.
struct NoticeClass {
  int type;
  CNotice* (*make)(const NoticeInputs& in, void* data);  // null: no class yet
  void (*free)(void* data);                              // null: no record
  // Null together with free for a type without a record, as for NT_MESSAGES.
  void* (*create)();
  int sound;                             // played once the notice is made
  int (*recordSound)(const void* data);  // or the record's sound
};

// Casts back to the real type before deleting, since deleting a void* would run no destructor and
// free nothing the record owns.
template <class Record>
void Free(void* data) {
  delete static_cast<Record*>(data);
}

// Relies on the record's own member initializers; a plain field without one would be left unset.
template <class Record>
void* New() {
  return new Record;
}

// Fits only records with a member named sound. A null record means sound 0.
template <class Record>
int SoundOf(const void* data) {
  return data ? static_cast<const Record*>(data)->sound : 0;
}

// Makers by what a class is made with besides its record.
template <class Notice, class Record>
CNotice* Plain(const NoticeInputs&, void* data) {
  return new Notice(static_cast<Record*>(data));
}

// This and the next template fit classes whose constructors take these arguments in this order; a
// class that needs others has a function of its own below.
template <class Notice, class Record>
CNotice* WithBackground(const NoticeInputs& in, void* data) {
  return new Notice(in.background, static_cast<Record*>(data));
}

template <class Notice, class Record>
CNotice* WithServices(const NoticeInputs& in, void* data) {
  return new Notice(in.background, in.services, static_cast<Record*>(data));
}

CNotice* MakeMarketNotice(const NoticeInputs& in, void* data) {
  return new CMarketNotice(in.services, in.nation, in.advisor, static_cast<MarketData*>(data));
}

// One class serves purchases, sales and recalls, so it needs the type to choose its wording.
CNotice* MakeTradeResultsNotice(const NoticeInputs& in, void* data) {
  return new CTradeResultsNotice(in.type, static_cast<TradeResultsData*>(data));
}

CNotice* MoveItems(const NoticeInputs& in, void* data) {
  return new CMoveItemsNotice(in.services, static_cast<MoveItemsData*>(data));
}

// Takes the record before the services, an order none of the templates has.
CNotice* CellSpyInfo(const NoticeInputs& in, void* data) {
  return new CCellSpyInfoNotice(static_cast<CellSpyInfoData*>(data), in.services);
}

// The record argument is ignored and not freed here, so callers should pass null for this type.
CNotice* Messages(const NoticeInputs& in, void*) {
  // Built without a record: the world link keeps the messages.
  return new CMessagesNotice(in.services, in.worldLink);
}

CNotice* Nations(const NoticeInputs& in, void* data) {
  return new CNationsNotice(in.background, static_cast<NationsData*>(data), in.services, in.worldLink, in.map);
}

// Needs the advisor besides what WithNation passes.
CNotice* Sabotage(const NoticeInputs& in, void* data) {
  return new CSabotageNotice(in.background, in.services, static_cast<SabotageData*>(data), in.nation, in.advisor);
}

CNotice* OfferGoods(const NoticeInputs& in, void* data) {
  return new COfferGoodsNotice(in.background, in.services, static_cast<OfferGoodsData*>(data), in.nation);
}

// Three types share this class, which is told which one it is.
CNotice* Attack(const NoticeInputs& in, void* data) {
  return new CAttackNotice(in.type, in.services, static_cast<AttackData*>(data));
}

template <class Notice, class Record>
CNotice* WithNation(const NoticeInputs& in, void* data) {
  return new Notice(in.background, in.services, static_cast<Record*>(data), in.nation);
}

// Types without a row (2, 3, 4, 8, 11, 36) have no class and no record.
// clang-format off
constexpr NoticeClass kClasses[] = {
    {NT_WORLD_ENTRY, Plain<CLoginNotice, LoginData>, Free<LoginData>, New<LoginData>, 0, nullptr},
    {NT_ASSIGN_PROFESSIONS, WithBackground<CAssignPeopleNotice, AssignData>, Free<AssignData>, New<AssignData>, 0, nullptr},
    {NT_ITEM_PICK, WithBackground<CItemPickNotice, ItemPickData>, Free<ItemPickData>, New<ItemPickData>, 0, nullptr},
    {NT_ASSIGN_MINERS, WithBackground<CAssignPeopleNotice, AssignData>, Free<AssignData>, New<AssignData>, 0, nullptr},
    {NT_ECONOMY, Plain<CEconomyNotice, EconomyData>, Free<EconomyData>, New<EconomyData>, 0, nullptr},
    {NT_MARKET, MakeMarketNotice, Free<MarketData>, New<MarketData>, 0, nullptr},
    {NT_MOVE_ITEMS, MoveItems, Free<MoveItemsData>, New<MoveItemsData>, 0, nullptr},
    {NT_PURCHASE_RESULTS, MakeTradeResultsNotice, Free<TradeResultsData>, New<TradeResultsData>, 5, nullptr},
    {NT_SALE_RESULTS, MakeTradeResultsNotice, Free<TradeResultsData>, New<TradeResultsData>, 5, nullptr},
    {NT_CLAIM_FOREIGN_CELL, Attack, Free<AttackData>, New<AttackData>, 7, nullptr},
    {NT_CELL_ATTACKED, Attack, Free<AttackData>, New<AttackData>, 7, nullptr},
    {NT_CELL_DEFENDED, Attack, Free<AttackData>, New<AttackData>, 7, nullptr},
    {NT_INFO_TEXT, Plain<CInfoTextNotice, InfoTextData>, Free<InfoTextData>, New<InfoTextData>, 0, SoundOf<InfoTextData>},
    {NT_ADVICE, WithServices<CAdviceNotice, AdviceData>, Free<AdviceData>, New<AdviceData>, 0, SoundOf<AdviceData>},
    {NT_MESSAGES, Messages, nullptr, nullptr, 0, nullptr},
    {NT_CELL_MESSAGE, Plain<CCellMessageNotice, CellMessageData>, Free<CellMessageData>, New<CellMessageData>, 0, nullptr},
    {NT_GOALS, WithBackground<CGoalsNotice, GoalsData>, Free<GoalsData>, New<GoalsData>, 0, nullptr},
    {NT_CELL_SPY_INFO, CellSpyInfo, Free<CellSpyInfoData>, New<CellSpyInfoData>, 22, nullptr},
    {NT_NATIONS, Nations, Free<NationsData>, New<NationsData>, 0, nullptr},
    {NT_NEGOTIATION_DEMAND, WithNation<CNegotiationDemandNotice, NegotiationData>, Free<NegotiationData>, New<NegotiationData>, 0, nullptr},
    {NT_OFFER, WithNation<COfferNotice, OfferData>, Free<OfferData>, New<OfferData>, 0, nullptr},
    {NT_ITEM_LIST, WithServices<CItemListNotice, ItemListData>, Free<ItemListData>, New<ItemListData>, 0, nullptr},
    {NT_NEGOTIATION_OFFER, WithNation<CNegotiationOfferNotice, NegotiationData>, Free<NegotiationData>, New<NegotiationData>, 0, nullptr},
    {NT_CELLS_INFO_TEXT, Plain<CInfoTextNotice, InfoTextData>, Free<InfoTextData>, New<InfoTextData>, 0, nullptr},
    {NT_PAGED_TEXT, WithBackground<CPagedTextNotice, PagedTextData>, Free<PagedTextData>, New<PagedTextData>, 0, nullptr},
    {NT_CELL_TREASURY, Plain<CCellTreasuryNotice, CellTreasuryData>, Free<CellTreasuryData>, New<CellTreasuryData>, 0, nullptr},
    {NT_RECALL_RESULTS, MakeTradeResultsNotice, Free<TradeResultsData>, New<TradeResultsData>, 5, nullptr},
    {NT_ENCYCLOPEDIA, WithBackground<CEncyclopediaNotice, EncyclopediaData>, Free<EncyclopediaData>, New<EncyclopediaData>, 0, nullptr},
    {NT_MESSAGE_BOX, WithBackground<CMessageBoxNotice, MessageBoxData>, Free<MessageBoxData>, New<MessageBoxData>, 0, nullptr},
    {NT_OPTIONS, WithBackground<COptionsNotice, OptionsData>, Free<OptionsData>, New<OptionsData>, 0, nullptr},
    {NT_SABOTAGE, Sabotage, Free<SabotageData>, New<SabotageData>, 0, nullptr},
    {NT_OFFER_GOODS, OfferGoods, Free<OfferGoodsData>, New<OfferGoodsData>, 0, nullptr},
    {NT_GIFT_OFFER, WithServices<CGiftOfferNotice, GiftData>, Free<GiftData>, New<GiftData>, 0, nullptr},
    {NT_OFFER_ANSWER, WithServices<COfferAnswerNotice, GiftData>, Free<GiftData>, New<GiftData>, 0, nullptr},
    {NT_NEWSLETTER, WithBackground<CNewsletterNotice, NewsletterData>, Free<NewsletterData>, New<NewsletterData>, 0, nullptr},
    {NT_CELL_NAME, WithBackground<CCellNameNotice, CellNameData>, Free<CellNameData>, New<CellNameData>, 0, nullptr},
};
// clang-format on
const NoticeClass* Find(int type) {
  // The first matching row wins, so a type must have only one row; a second one would not be
  // reached.
  for (const NoticeClass& c : kClasses) {
    if (c.type == type) return &c;
  }
  return nullptr;
}

}  // namespace

// Takes data over in both cases: the maker hands it to the notice, or it is freed here when the
// type has no maker. The caller must not touch it afterwards and has to expect null.
CNotice* MakeNotice(const NoticeInputs& inputs, void* data) {
  const NoticeClass* c = Find(inputs.type);
  if (c && c->make) return c->make(inputs, data);
  FreeNoticeData(inputs.type, data);
  return nullptr;
}

// The type must be the one the record was made for, because it alone decides how data is deleted.
// Null data is allowed, and for a type without a row or without a free function nothing happens.
void FreeNoticeData(int type, void* data) {
  const NoticeClass* c = Find(type);
  if (c && c->free && data) c->free(data);
}

// Ask for the sound before MakeNotice gets the record, since a notice may free it while being
// built, as CTradeResultsNotice does. NT_PURCHASE_RESULTS gives 5 whatever the record holds,
// NT_INFO_TEXT gives the record's own number, and a type without a row gives 0.
int NoticeSound(int type, const void* data) {
  const NoticeClass* c = Find(type);
  if (!c) return 0;
  return c->recordSound ? c->recordSound(data) : c->sound;
}

// The caller owns the new record until it goes to MakeNotice or FreeNoticeData with the same type.
// Null means the type has no row or no record.
void* NewNoticeData(int type) {
  const NoticeClass* c = Find(type);
  return c && c->create ? c->create() : nullptr;
}
