#pragma once
// Notice types and the data and result records of the notices. A data record is made with new by
// the poster and taken over by the notice (the game screen frees it when the notice is never
// built); a result record belongs to the notice and lives until the notice is deleted, so a sink
// reads it before it closes the notice. A null result tells a sink that its notice ended without
// an answer.
#include <array>
#include <memory>
#include <string>
#include <vector>

#include "model/CCellAddress.h"
#include "model/CCellInfo.h"
#include "model/CCollectableString.h"
#include "model/CNationSpyRecord.h"
#include "platform/coll/RWOrdered.h"
#include "platform/sys/CString.h"

class CBudgetNode;
class CDefinition;
class CImage;

enum NoticeType {
  NT_WORLD_ENTRY = 1,
  NT_ASSIGN_PROFESSIONS = 5,
  NT_ITEM_PICK = 6,
  NT_ASSIGN_MINERS = 7,
  NT_ECONOMY = 9,
  NT_MARKET = 10,
  NT_MOVE_ITEMS = 12,
  NT_PURCHASE_RESULTS = 13,
  NT_SALE_RESULTS = 14,
  NT_CLAIM_FOREIGN_CELL = 15,
  NT_CELL_ATTACKED = 16,
  NT_CELL_DEFENDED = 17,
  NT_INFO_TEXT = 18,
  NT_ADVICE = 19,
  NT_MESSAGES = 20,
  NT_CELL_MESSAGE = 21,
  NT_GOALS = 22,
  NT_CELL_SPY_INFO = 23,
  NT_NATIONS = 24,
  NT_NEGOTIATION_DEMAND = 25,
  NT_OFFER = 26,
  NT_ITEM_LIST = 27,
  NT_NEGOTIATION_OFFER = 28,
  NT_CELLS_INFO_TEXT = 29,
  NT_PAGED_TEXT = 30,
  NT_CELL_TREASURY = 31,
  NT_RECALL_RESULTS = 32,
  NT_ENCYCLOPEDIA = 33,
  NT_MESSAGE_BOX = 34,
  NT_OPTIONS = 35,
  NT_SABOTAGE = 37,
  NT_OFFER_GOODS = 38,
  NT_GIFT_OFFER = 39,
  NT_OFFER_ANSWER = 40,
  NT_NEWSLETTER = 41,
  NT_CELL_NAME = 42,
  NT_LAST = NT_CELL_NAME
};

// A list that a record owns together with its members.
struct DestroyMembers {
  void operator()(RWOrdered* list) const {
    if (!list) return;
    list->clearAndDestroy();
    delete list;
  }
};
using OwnedList = std::unique_ptr<RWOrdered, DestroyMembers>;

// ---- World entry ----

struct LoginData {
  std::string gameName;  // the last game name, empty when there is none
  std::vector<std::string> scenarioNames;
  std::vector<int> scenarioNumbers;  // the n-th number belongs to the n-th name
};

// The world-entry notice's answer.
struct LoginResult {
  int newPlayer = 0;  // 1: create a new player with the scenario
  std::string gameName;
  std::string password;  // wiped by the world link once its request is built
  int scenario = -1;     // -1 when none is chosen
  int reset = 0;         // 1: reset the existing player
};

// ---- Message box ----

// Buttons of the message-box notice.
enum MessageBoxMode { MBM_DONE = 0, MBM_OK_CANCEL = 1, MBM_YES_NO = 4, MBM_OK = 2 };

struct MessageBoxData {
  std::string text;
  int purpose = 0;    // handed back in the result; the poster's own tags
  int parameter = 0;  // handed back in the result
  int mode = MBM_DONE;
};

struct MessageBoxResult {
  int accepted = 1;  // 0 when the second button ended it
  int purpose = 0;
  int parameter = 0;
};

// ---- Texts ----

// A text with "Done"; the list travels with the notice back to the sink. The screen plays the
// sound (0: none) once a type-18 notice is made.
struct InfoTextData {
  std::string text;
  OwnedList list;
  int sound = 0;
};

struct InfoTextResult {
  std::string text;
  RWOrdered* list = nullptr;  // the notice's; valid until the notice is closed
};

// A message to the owner of a cell: the cell it is asked for, and the answer.
struct CellMessageData {
  CCellAddress cell;
};
struct CellMessageResult {
  CCellAddress cell;
  CCollectableString text;
  int send = 0;  // nonzero when the player pressed Send
};

// The name of one of the nation's cells and whether it is the capital; the answer names it
// (empty: unnamed) and may make it the capital.
struct CellNameData {
  std::string label;
  std::string currentName;
  CCellAddress cell;
  int isCapital = 0;
};
struct CellNameResult {
  int accepted = 0;
  std::string name;  // at most 31 characters
  CCellAddress cell;
  int makeCapital = 0;
};

// ---- Attacks ----

// The attack notices: 15 (a cell the player tried to claim belongs to another nation), 16 (an
// own cell is attacked), 17 (the owner of a cell we attacked defends it). `packed` holds the
// battle flags in its high 16 bits and the other nation's id in its low 16 bits (15: the id
// alone). The lists go back to the sink unchanged: for 16 the attacker's strength blocks
// (CCountedBuffer) and attacking cells, for 17 our surviving attacking cells and the cells
// released from the battle.
struct AttackData {
  std::string enemyName;
  CCellAddress cell;
  int packed = 0;
  OwnedList first;
  OwnedList second;
  int enemyStrength = 0;   // 16: the attackers' fighters
  int negotiable = 1;      // 16: 1 when the attacker would negotiate
  int attackerCycles = 0;  // 16: the attacker's cycle count
};

struct AttackResult {
  int fight = 0;      // the first choice ("Fight") is selected
  int negotiate = 0;  // the negotiation box is set
  std::string enemyName;
  AttackData* data = nullptr;  // the notice's record, unchanged
};

// An advisor's message with its picture; "Go there" shows the cell. The screen plays the sound
// (0: none) once the notice is made. No result.
struct AdviceData {
  std::string eventText;
  std::string adviceText;  // may be empty
  std::string pictureName;
  int sound = 0;
  CImage* picture = nullptr;  // the file cache's
  std::unique_ptr<CCellAddress> cell;
};

// A long text shown page by page; a page begins `skip` characters after each separator. No
// result.
struct PagedTextData {
  int separator = 0;
  int skip = 0;
  std::string text;
};

// ---- Options ----

struct OptionsData {
  int effectsOn = 1;
  int musicOn = 1;
};

struct OptionsResult {
  int accepted = 0;  // 0 when "Cancel" ended it
  int effectsOn = 0;
  int musicOn = 0;
};

// ---- Tabbed notices ----

// One result per page in tab order, and whether the sheet was accepted.
struct TabbedResult {
  std::vector<void*> pages;
  int accepted = 0;
};

// ---- Newsletter ----

// One line per history kind 0..7 (kind 0 unused) under its heading.
struct NewsletterData {
  std::vector<CCollectableString> texts;
  std::vector<CCollectableString> headlines;
  int year = 0;
};

// ---- Encyclopedia ----

// One information tab: a list of entries, each with a picture (or none), a title, a subtitle
// (may be empty) and a description. A page without entries holds empty arrays.
struct InfoPageData {
  std::vector<CCollectableString> names;  // the list lines
  std::vector<CImage*> pictures;          // the file cache's; null for none
  int pictureWidth = 0;
  int pictureHeight = 0;
  std::vector<CCollectableString> titles;
  std::vector<CCollectableString> subtitles;
  std::vector<CCollectableString> descriptions;

  int Count() const { return static_cast<int>(names.size()); }
};

// The help tab: topics with a text and a picture (or none).
struct HelpTopicsData {
  std::vector<CCollectableString> names;
  std::vector<CCollectableString> texts;
  std::vector<CImage*> pictures;  // the file cache's; null for none

  int Count() const { return static_cast<int>(names.size()); }
};

// Tabs "Terrain", "Invention", "Science", "Resource", "Technology" and "Help"; the notice
// opens on initialPage.
struct EncyclopediaData {
  static constexpr int kInfoPages = 5;
  std::unique_ptr<InfoPageData> infoPages[kInfoPages];
  std::unique_ptr<HelpTopicsData> helpTopics;
  int initialPage = 0;
};

// ---- Assigning people ----

// A pool of people spread over categories: the professions of the selected cells (type 5), the
// miners of a cell (type 7), the nation's scientists and producers (economy pages). `items`
// comes back unchanged in the result; the notice deletes the collection, never its members.
struct AssignData {
  std::vector<std::string> labels;
  std::vector<int> counts;  // one per label; negative counts are taken as 0
  int available = 0;        // people in no category; negative is taken as 0
  std::string separator;    // between a label and its count in a row
  std::unique_ptr<RWOrdered> items;
  std::vector<std::string> descriptions;  // one per label, may be empty
  std::string unit;                       // the word beside the available count
  int spreadRest = 0;                     // 1: the people left over are spread when it is answered
};

struct AssignResult {
  std::vector<int> counts;
  int available = 0;
  RWOrdered* items = nullptr;  // the notice's; valid until the notice is closed
  int accepted = 0;
  int n = 0;
};

// ---- Item pick ----

// The items that can be built, one entry each in list order, and how many to build at first.
struct ItemPickData {
  int initialQuantity = 0;
  std::vector<int> itemIds;
  std::vector<std::string> names;
  std::vector<std::string> descriptions;
  std::vector<std::string> costs;
  std::vector<CImage*> pictures;  // the file cache's; null for none
};

struct ItemPickResult {
  int accepted = 0;
  int itemId = -1;  // -1 when no line is selected
  unsigned quantity = 0;
  int forTrade = 0;
};

// ---- The global market ----

// The pages of the market notice; the numbers are the pages' kinds.
enum TradePageKind { TPK_SELL = 0, TPK_BUY = 1, TPK_RECALL = 2 };

// One page's entries (CStockEntry), which the page owns from then on.
struct TradePageData {
  OwnedList entries;
};

// Buy: the other nations' open orders; Sell: the nation's own goods; Recall: its open orders.
struct MarketData {
  std::unique_ptr<TradePageData> buy, sell, recall;
};

// A trade page's answer (the market notice's TabbedResult holds one per page, in the order Buy,
// Sell, Recall): the orders made on it (CStockEntry, the page's), null when it made none.
struct TradePageResult {
  RWOrdered* orders = nullptr;
  int accepted = 0;  // 1 when the page was ended with Done
};

// What the market did with the nation's orders (types 13 purchases, 14 sales, 32 recalls).
struct TradeResultsData {
  OwnedList entries;  // CStockEntry
  int diplomacyPoints = 0;
};

// ---- The economy ----

// Rows of texts: each row a list of CCollectableString; the rows and their texts go together.
struct DestroyRows {
  void operator()(RWOrdered* rows) const {
    if (!rows) return;
    for (RWCollectable* row : *rows) static_cast<RWOrdered*>(row)->clearAndDestroy();
    rows->clearAndDestroy();
    delete rows;
  }
};
using OwnedRows = std::unique_ptr<RWOrdered, DestroyRows>;

// The production report: one row per resource (its name, total, mined, converted to resource
// points, resource points produced), scrap first, and the scrap of the last cycle.
struct ProductionData {
  OwnedRows rows;
  int scrapMined = 0;      // produced in the last cycle
  int scrapConverted = 0;  // consumed in the last cycle
  int scrapStock = 0;
};

// The technologies in use and those not (the rules' item definitions, not owned), each with its
// estimated cost per cycle (RWCollectableInt, owned) at the same index of its cost list.
struct TechnologyData {
  std::unique_ptr<RWOrdered> used, unused;
  OwnedList usedCosts, unusedCosts;
};

// The technologies page's answer: the two lists as edited; the notice's until it is closed.
struct TechnologyResult {
  RWOrdered* used = nullptr;
  RWOrdered* unused = nullptr;
};

// The nation's budget tree; the nation's own, neither copied nor deleted by the notice.
struct BudgetData {
  CBudgetNode* root = nullptr;
};

// The economy notice (type 9): its pages in tab order, each record taken over by its page
// notice, and the page shown first (Industries, Scientists or Producers). The answer is a
// TabbedResult: an AssignResult for each people page that was shown, a TechnologyResult.
struct EconomyData {
  enum Page { PAGE_INDUSTRIES = 0, PAGE_SCIENTISTS, PAGE_PRODUCERS, PAGE_TECHNOLOGIES, PAGE_BUDGET, PAGE_COUNT };
  std::unique_ptr<ProductionData> production;
  std::unique_ptr<AssignData> scientists;
  std::unique_ptr<AssignData> producers;
  std::unique_ptr<TechnologyData> technology;
  std::unique_ptr<BudgetData> budget;
  int initialPage = PAGE_INDUSTRIES;
};

// ---- Nations, goals and spies ----

// The nations notice: the nation to select first (-1 for none) and the nation's diplomacy and
// resource points when it was posted.
struct NationsData {
  int selected = -1;
  int diplomacyPoints = 0;
  int resourcePoints = 0;
};

// The act chosen ("Done" chooses none) and the chosen nations' ids, in the panel's order.
struct NationsResult {
  enum Action { ACTION_SPY = 0, ACTION_SABOTAGE = 1, ACTION_OFFER = 2, ACTION_NONE = 3 };
  int action = ACTION_NONE;
  std::vector<int> nations;
};

// The scenario's objectives: its title, the score, the goal items (at most five shown) with
// their pictures (the file cache's) and whether they are owned, and the goal texts, each
// "goal|current value". No result.
struct GoalsData {
  std::string name;
  std::string description;
  CString score;  // "%d of 100"
  std::vector<CImage*> pictures;
  std::vector<int> owned;
  std::vector<CCollectableString> texts;
  std::vector<CCollectableString> itemNames;
};

// What spies found in a foreign cell: a copy of the report, the professions (the rules') with
// the people of each, and the items in the cell with their units.
struct CellSpyInfoData {
  std::unique_ptr<CCellInfo> report;
  std::vector<CDefinition*> professions;
  std::vector<int> professionCounts;
  std::vector<CDefinition*> items;
  std::vector<int> itemCounts;
};

struct CellSpyInfoResult {
  int spyAgain = 0;
  CCellAddress cell;  // the report's cell when spyAgain is 1
};

// ---- Sabotage and offerings ----

// A saboteur's jobs, in the order of the request's job bytes.
enum SabotageJob { JOB_EPIDEMIC, JOB_RIOT, JOB_DESTROY_FOOD, JOB_DESTROY_RESOURCES, JOB_COUNT };

// The sabotage notice: a copy of what the spies know of the target, the goods that may be
// stolen (CStockEntry) and the nation's resource points when it was posted.
struct SabotageData {
  std::unique_ptr<CNationSpyRecord> target;
  OwnedList stealable;
  int targetPlayerId = 0;
  int resourcePoints = 0;
};

struct SabotageResult {
  std::array<int, JOB_COUNT> jobs{};  // nonzero: chosen
  RWOrdered* steal = nullptr;         // CStockEntry, the notice's
  int cost = 0;                       // resource points
  int targetPlayerId = 0;
  int accepted = 0;  // 0 when "Cancel" ended it
};

// The offer goods notice: the nation's own goods that may be offered (CStockEntry).
struct OfferGoodsData {
  OwnedList goods;
  int targetPlayerId = 0;
  std::string targetName;
};

struct OfferGoodsResult {
  int accepted = 0;
  RWOrdered* offered = nullptr;  // CStockEntry, the notice's
  std::string message;
  int targetPlayerId = 0;
};

// An offering received (gift offer notice) or the answer to one of ours (offer answer notice).
struct GiftData {
  OwnedList goods;  // CStockEntry
  int senderPlayerId = 0;
  std::string senderName;
  std::string message;
  int isAccepted = 0;  // the answer notice only: 1 when our offering was accepted
};

// The gift offer notice's answer; the answer notice gives none.
struct GiftResult {
  RWOrdered* goods = nullptr;  // the notice's
  std::string response;
  int senderPlayerId = 0;
  int accepted = 0;  // 0 for "Reject"
};

// ---- Negotiations over cells ----

// The negotiation demand (type 25) and offer (type 28) notices: what the player may choose
// from, the cell, the other side and, for type 28, what the other side proposed (CStockEntry).
struct NegotiationData {
  OwnedList goods;
  CCellAddress cell;
  std::string counterpartName;
  int counterpartId = -1;
  int isDemand = 0;      // 1: the player demands goods; 0: the player offers them
  OwnedList theirProposal;
  int isVacateDeal = 0;  // 1: about leaving the cell; 0: about not attacking it
  int isOpening = 0;     // handed back unchanged
};

struct NegotiationResult {
  RWOrdered* chosen = nullptr;  // CStockEntry, the notice's
  CCellAddress cell;
  int counterpartId = -1;
  int isDemand = 0;
  int isVacateDeal = 0;
  int accepted = 0;  // 0 when "Cancel" ended it
  int isOpening = 0;
};

// The offer notice (type 26): what the other side offers (isDemand 0) or demands (isDemand 1)
// for the cell.
struct OfferData {
  OwnedList goods;
  CCellAddress cell;
  std::string counterpartName;
  int counterpartId = -1;
  int isDemand = 0;
  int isVacateDeal = 0;
};

// Replies of the offer notice.
enum OfferReply { OFFER_COUNTER = 1, OFFER_REJECT = 2, OFFER_ACCEPT = 3 };

struct OfferResult {
  int reply = OFFER_REJECT;
  RWOrdered* knownGoods = nullptr;  // copies of the goods the nation knows, the notice's
  CCellAddress cell;
  int counterpartId = -1;
  std::string counterpartName;
  int isVacateDeal = 0;
  int isDemand = 0;
};

// The item list notice (type 27): how a negotiation ended and the goods concerned.
struct ItemListData {
  OwnedList goods;
  CCellAddress cell;
  std::string description;
};

struct ItemListResult {
  CCellAddress cell;
};

// ---- Caravans and the treasury ----

class CItemDef;

// The load of a caravan to choose: the six professions (the rules') with the people of the
// selected cells, and the movable items met there with their units. Definitions are shared.
struct MoveItemsData {
  std::vector<CDefinition*> professions;
  std::vector<int> professionCounts;
  std::vector<CItemDef*> items;
  std::vector<int> itemCounts;
};

// What the caravan takes: one count per entry, the professions first, then the items.
struct MoveItemsResult {
  std::vector<int> destinationCounts;
  const std::vector<CItemDef*>* items = nullptr;  // the data record's; valid until the notice is closed
  int accepted = 0;
  int entryCount = 0;
};

// A cell's movable items and the treasury's (CStockRow {units, item}), owned with their rows.
struct CellTreasuryData {
  CCellAddress cell;
  OwnedList cellItems{new RWOrdered};
  OwnedList treasuryItems{new RWOrdered};
};

// The rows (CStockRow) to remain in the cell and in the treasury; the notice's until it is closed.
struct CellTreasuryResult {
  CCellAddress cell;
  RWOrdered* cellRows = nullptr;
  RWOrdered* treasuryRows = nullptr;
  int accepted = 0;
};
