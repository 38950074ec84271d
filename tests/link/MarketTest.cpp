// The world link's side of the global market: the market data turned into the market notice, the
// notice's answer turned into order requests, and the trade results applied to the nation.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "LinkFixture.h"
#include "model/CAdvisor.h"
#include "model/CFoodDef.h"
#include "model/CItemDef.h"
#include "model/CResourceDef.h"
#include "model/CScienceDef.h"
#include "model/CStockRecord.h"
#include "net/ResultCodes.h"
#include "tests/world/Market.h"

using namespace linktest;

namespace {

using testworld::MarketOrder;
using testworld::TradeLine;

// Feeds encoded market data and trade results to the link through Process, and hands it order
// lists as notice answers, then compares the queued request bytes, the nation's stock and points,
// and what the screen recorded. Setup loads the rules, then the nation's data, then logs in,
// because own orders are told from others by the player's name. Most tests start from that one
// nation and screen. Tests that loop over cases keep the same nation throughout, so they either
// reset a value or measure differences. Prices are floats in the model and whole hundredths on the
// wire.
constexpr int kItem = 1, kResource = 2, kFood = 3, kScience = 4;
// Ids count separately within each kind, so plough, iron and Agriculture are all 1, and only the
// kind byte before the id tells them apart.
constexpr int kPlough = 1, kIron = 1, kAgriculture = 1, kMining = 2;

// Orders as a trade page hands them over; owned here.
struct Orders : RWOrdered {
  // Deletes the entries that Add allocated. The list must outlive the Submit or Answer call that
  // points at it, and the entries must still belong to it afterwards.
  ~Orders() override { clearAndDestroy(); }
  // The default order id of -1 marks goods not yet on the market, and is what a sales offer
  // writes. Purchases and recalls pass the id of an existing order. Returning the list lets calls
  // be chained, and entries go out in the order added.
  Orders& Add(CDefinition* goods, int count, float price = 0.0f, float limit = 0.0f, int orderId = -1) {
    auto* entry = new CStockEntry;
    entry->m_definition = goods;
    entry->m_count = count;
    entry->m_offerPrice = price;
    entry->m_limitPrice = limit;
    entry->m_orderId = orderId;
    append(entry);
    return *this;
  }
};

// A plain copy of an entry, so that whole lists compare with one ==. Prices are compared exactly
// as floats, so 120 on the wire must give the same value as 1.2f.
struct Line {
  std::string name;
  int count;
  int orderId;
  float price;
  std::string trader;
  bool operator==(const Line&) const = default;
};

// A null list gives the same result as an empty one. The cast is unchecked: each member must be a
// CStockEntry with a definition set.
std::vector<Line> Lines(const RWOrdered* list) {
  std::vector<Line> lines;
  if (!list) return lines;
  for (RWCollectable* member : *list) {
    auto* e = static_cast<CStockEntry*>(member);
    lines.push_back({e->m_definition->Name(), e->m_count, e->m_orderId, e->m_offerPrice, e->m_traderName.Text().str()});
  }
  return lines;
}

class MarketTest : public LinkFixture {
 protected:
  // The advisor goes into the wiring before either SetWiring call, so both the advisor and the
  // link are given wiring that already names it.
  MarketTest() {
    m_world = testworld::DefaultWorld();
    m_wiring.advisor = &m_advisor;
    m_advisor.SetWiring(m_wiring);
    m_link.SetWiring(m_wiring);
  }
  // Rules come before the nation's data, whose ids refer to them. All data flags end up set
  // because a trade result that arrives with none of them set is postponed, as the last test
  // shows, and would then change nothing here.
  void SetUp() override {
    LoadRules();
    m_nation.SetDataReceived(CNation::DATA_CELLS);
    LoadNation();
    for (int flag = 0; flag < CNation::DATA_FLAG_COUNT; ++flag) m_nation.SetDataReceived(flag);
    LogInAs("Tester");
  }
  // Food 500, resource points 2000, diplomacy points 100; Agriculture 31, Mining 33,
  // Metallurgy 32; 40 iron, no copper; 6 ploughs.
  void LoadNation() {
    testworld::NationData data;
    data.statistics = {500, 2000, 0, 10, 100, 50, 10, 0};  // food 500, resource points 2000
    data.sciences = {{kAgriculture, 31, 0}, {kMining, 33, 0}, {3, 32, 0}};
    // The last number is the stock: 40 iron, and a known resource with none, which the tests need
    // for goods that must not be listed or sold.
    data.resources = {{kIron, 50, 40}, {2, 50, 0}};
    data.items = {{kPlough, 6}};
    ASSERT_EQ(Process(testworld::EncodeNationData(data)), RC_NONE);
  }
  // The name the link files the nation's own orders by.
  void LogInAs(const std::string& name) {
    // The name reaches the link as the answer to the entry notice, the way a player's login does.
    // The tests rely on its exact spelling, capital included.
    m_screen.EnsureOpen(NT_WORLD_ENTRY, &m_link);
    m_screen.Answer(NT_WORLD_ENTRY, LoginResult{0, name, "secret", -1, 0});
    m_screen.SetCurrentNotice(0);
  }
  CDefinition* Plough() { return m_rules.GetItem(kPlough); }
  CDefinition* Iron() { return m_rules.GetResource(kIron); }
  CDefinition* Agriculture() { return m_rules.GetScience(kAgriculture); }
  CDefinition* Mining() { return m_rules.GetScience(kMining); }
  int RP() { return m_nation.GetStatistic(CStatisticSource::STAT_RESOURCE_POINTS); }
  int DP() { return m_nation.GetStatistic(CStatisticSource::STAT_DIPLOMACY_POINTS); }
  // The market's busy reason begun (4) and ended (-4), in order.
  std::vector<int> MarketBusy() {
    // Drops other busy reasons, which login and setup may leave in the record, so tests can
    // compare the whole list.
    std::vector<int> busy;
    for (int reason : m_screen.Busy()) {
      if (reason == 4 || reason == -4) busy.push_back(reason);
    }
    return busy;
  }
  int Food() { return m_nation.GetStatistic(CStatisticSource::STAT_FOOD_RESERVE); }

  // The market notice's answer with the orders of each page (null: none), as the sheet gives it.
  int Submit(RWOrdered* buy, RWOrdered* sell, RWOrdered* recall, int accepted = 1) {
    // Page order is fixed: buy, sell, recall. This calls the link directly and not through the
    // screen, so tests that check the closing of the notice or the suspend count use
    // m_screen.Answer instead. The result is 1 when the orders went out and 0 when a purchase was
    // refused.
    m_pages[0] = {buy, 1};
    m_pages[1] = {sell, 1};
    m_pages[2] = {recall, 1};
    TabbedResult answer{{&m_pages[0], &m_pages[1], &m_pages[2]}, accepted};
    return m_link.SubmitMarketOrders(&answer);
  }
  const Notice* LastNotice(int type) {
    // The copy is kept in the fixture because the returned pointer points into it. The pointer
    // holds only until the next LastNotice call, which replaces the copy. The search runs
    // backwards to find the newest notice, and gives null when there is none of that type.
    m_notices = m_screen.Notices();
    for (auto it = m_notices.rbegin(); it != m_notices.rend(); ++it) {
      if (it->type == type) return &*it;
    }
    return nullptr;
  }

  CAdvisor m_advisor;
  TradePageResult m_pages[3];
  std::vector<Notice> m_notices;
};

Bytes Market(const std::vector<MarketOrder>& orders) { return testworld::EncodeMarket(orders); }

TEST_F(MarketTest, ContactingTheMarketSendsOneCriticalByteAndShowsTheBusyReason) {
  ASSERT_EQ(m_link.SendMarketRequest(), 0);
  const auto queued = Queued();
  ASSERT_EQ(queued.size(), 1u);
  EXPECT_EQ(queued[0].first, Bytes{0x17});
  EXPECT_TRUE(queued[0].second);
  // Only the beginning is recorded here. The matching -4 comes when the market data are processed.
  EXPECT_EQ(MarketBusy(), std::vector<int>{4});
  EXPECT_EQ(m_screen.Statuses().back(), (Status{"Contacting global market...", false}));
}

// Six orders go in and three come out: the link tests kind, id and count for each, then picks the
// page by comparing the trader with the login name. "tester" differs from "Tester" in case alone
// and so counts as someone else.
TEST_F(MarketTest, MarketDataOpenTheNoticeWithOwnOrdersUnderRecallAndOthersUnderBuy) {
  const Bytes data = Market({{11, kItem, kPlough, 5, 250, 0, "Arvenia"},
                             {12, kResource, kIron, 7, 120, 0, "Tester"},
                             {13, 9, 1, 5, 100, 0, "Arvenia"},        // no such kind
                             {14, kItem, 77, 5, 100, 0, "Arvenia"},   // no such item
                             {15, kFood, 0, 0, 100, 0, "Arvenia"},    // nothing to trade
                             {16, kScience, kMining, 3, 0, 0, "tester"}});  // names are exact
  // Unusable orders are skipped one by one; they do not make the whole message fail.
  ASSERT_EQ(Process(data), RC_NONE);
  const Notice* notice = LastNotice(NT_MARKET);
  ASSERT_TRUE(notice && notice->market);
  // The link is the notice's sink, so the player's answer comes back to it.
  EXPECT_EQ(notice->sink, &m_link);
  EXPECT_EQ(Lines(notice->market->buy->entries.get()),
            (std::vector<Line>{{"Plough", 5, 11, 2.5f, "Arvenia"}, {"Mining", 3, 16, 0.0f, "tester"}}));
  EXPECT_EQ(Lines(notice->market->recall->entries.get()), (std::vector<Line>{{"Iron", 7, 12, 1.2f, "Tester"}}));
  EXPECT_EQ(MarketBusy(), std::vector<int>{-4});
  // Until the answer has been handled.
  EXPECT_EQ(m_nation.GetSuspendCount(), 1);
}

// Half a level is rounded down: Mining at 33 and Metallurgy at 32 both give 16, while Agriculture
// at 31 is below the threshold. Copper is missing because its stock is 0. Nothing has been offered
// yet, so ids are -1 and prices and traders are blank.
TEST_F(MarketTest, TheSellListHoldsTheNationsGoodsAndHalfItsScienceLevelsFromLevel32) {
  ASSERT_EQ(Process(Market({})), RC_NONE);
  const Notice* notice = LastNotice(NT_MARKET);
  ASSERT_TRUE(notice && notice->market);
  EXPECT_TRUE(notice->market->buy->entries->isEmpty());
  EXPECT_TRUE(notice->market->recall->entries->isEmpty());
  // Resources with units, items, sciences at 32 and 33 (not 31), then food.
  EXPECT_EQ(Lines(notice->market->sell->entries.get()),
            (std::vector<Line>{{"Iron", 40, -1, 0.0f, ""},
                               {"Plough", 6, -1, 0.0f, ""},
                               {"Mining", 16, -1, 0.0f, ""},
                               {"Metallurgy", 16, -1, 0.0f, ""},
                               {"Food", 500, -1, 0.0f, ""}}));
}

// Reset forgets the login name. With no name, an order cannot be told as own or foreign, so it
// goes on neither page, yet the notice still opens.
TEST_F(MarketTest, WithoutAGameNameNoOrderIsListedAndNoneIsLost) {
  m_link.Reset();
  ASSERT_EQ(Process(Market({{11, kItem, kPlough, 5, 250, 0, "Arvenia"}})), RC_NONE);
  const Notice* notice = LastNotice(NT_MARKET);
  ASSERT_TRUE(notice && notice->market);
  EXPECT_TRUE(notice->market->buy->entries->isEmpty());
  EXPECT_TRUE(notice->market->recall->entries->isEmpty());
}

TEST_F(MarketTest, ASalesOfferTakesTheGoodsAtOnceAndWritesEighteenBytesAnEntry) {
  Orders sale;
  sale.Add(Plough(), 5, 3.0f, 2.0f).Add(Iron(), 10, 1.5f, 1.25f).Add(GetFoodDef(), 100, 0.5f, 0.4f).Add(Mining(), 16);
  ASSERT_EQ(Submit(nullptr, &sale, nullptr), 1);
  // After the code and a count byte, an entry takes 4 + 1 + 1 + 4 + 4 + 4 = 18 bytes: order id,
  // kind, goods id, count, price and limit. A price of 1.25 is written as 125. A science offered
  // for sale puts its levels in the last byte of the count field.
  const Bytes expected = RequestWriter(0x15)
                             .U8(4)
                             .I32(-1).U8(kItem).U8(kPlough).I32(5).I32(300).I32(200)
                             .I32(-1).U8(kResource).U8(kIron).I32(10).I32(150).I32(125)
                             .I32(-1).U8(kFood).U8(0).I32(100).I32(50).I32(40)
                             .I32(-1).U8(kScience).U8(kMining).Bytes({0, 0, 0, 16}).I32(0).I32(0)
                             .Take();
  const auto queued = Queued();
  ASSERT_EQ(queued.size(), 1u);
  EXPECT_EQ(queued[0].first, expected);
  EXPECT_TRUE(queued[0].second);
  // Stock falls on sending, with no reply from the world: 6 - 5 = 1 plough, 40 - 10 = 30 iron, 500
  // - 100 = 400 food.
  EXPECT_EQ(m_nation.GetItemStock(kPlough), 1);
  EXPECT_EQ(m_nation.GetResourceStock(kIron), 30);
  EXPECT_EQ(Food(), 400);
  EXPECT_EQ(m_nation.GetScienceLevel(kMining), 33);  // a science is never taken
  EXPECT_EQ(m_screen.Statuses().back(), (Status{"Sales offer submitted to global market", false}));
}

// The count is cut to the stock when sending, so 9 ploughs become 6. An entry cut to nothing is
// left out, and the count byte says 1, not 2.
TEST_F(MarketTest, ASalesOfferCarriesOnlyWhatTheNationStillHolds) {
  Orders sale;
  sale.Add(Plough(), 9, 3.0f, 2.0f).Add(m_rules.GetResource(2), 4, 1.0f, 1.0f);  // 6 ploughs, no copper
  ASSERT_EQ(Submit(nullptr, &sale, nullptr), 1);
  const auto sent = Sent();
  ASSERT_EQ(sent.size(), 1u);
  EXPECT_EQ(sent[0], RequestWriter(0x15).U8(1).I32(-1).U8(kItem).U8(kPlough).I32(6).I32(300).I32(200).Take());
  EXPECT_EQ(m_nation.GetItemStock(kPlough), 0);
}

TEST_F(MarketTest, ARecallOrderCarriesTheOrderIdsAndAScienceByItsLevelAlone) {
  Orders recall;
  recall.Add(Iron(), 7, 0.0f, 0.0f, 12).Add(Mining(), 3, 5.0f, 5.0f, 16);
  ASSERT_EQ(Submit(nullptr, nullptr, &recall), 1);
  const auto sent = Sent();
  ASSERT_EQ(sent.size(), 1u);
  // The science entry carries the nation's own level, 33, in the third byte of the count field,
  // where a sale uses the last. The order's count of 3 and its prices of 5.0 are not sent.
  EXPECT_EQ(sent[0], RequestWriter(0x37)
                         .U8(2)
                         .I32(12).U8(kResource).U8(kIron).I32(7).I32(0).I32(0)
                         .I32(16).U8(kScience).U8(kMining).Bytes({0, 0, 33, 0}).I32(0).I32(0)
                         .Take());
  EXPECT_EQ(m_screen.Statuses().back(), (Status{"Recall order submitted to global market", false}));
}

// The count is a single byte, so a request holds at most 255 entries: 300 orders split into 255
// and 45. Each request repeats the code and its own count, hence the 2 bytes added to 18 per
// entry.
TEST_F(MarketTest, MoreThan255OrdersGoOutInSeveralRequests) {
  Orders recall;
  for (int i = 0; i < 300; ++i) recall.Add(Iron(), 1, 0.0f, 0.0f, 1000 + i);
  ASSERT_EQ(Submit(nullptr, nullptr, &recall), 1);
  const auto sent = Sent();
  ASSERT_EQ(sent.size(), 2u);
  EXPECT_EQ(sent[0].size(), 2u + 18u * 255u);
  EXPECT_EQ(sent[0][1], 255);
  EXPECT_EQ(sent[1].size(), 2u + 18u * 45u);
  EXPECT_EQ(sent[1][1], 45);
  // The second request goes on where the first stopped.
  EXPECT_EQ(Bytes(sent[1].begin() + 2, sent[1].begin() + 6), (Bytes{0, 0, 0x04, 0xE7}));  // order 1255
}

// The charge is count times limit, not the offer price: 800 at 2.5 takes all 2000 points, and 801
// would need 2002.5. The huge order is also beyond the points but gets the other message, so size
// is checked first.
TEST_F(MarketTest, APurchaseIsPaidAtItsLimitWhenSentAndRefusedBeyondTheResourcePoints) {
  struct Case {
    const char* what;
    int count;
    float limit;
    int sent;  // requests
    int pointsLeft;
    const char* error;
  };
  const Case cases[] = {
      {"exactly the points", 800, 2.5f, 2, 0, nullptr},
      {"one point short", 801, 2.5f, 0, 2000, "Not enough resource points to make this purchase!"},
      {"too big for the wire", 2000000, 1000.0f, 0, 2000, "This transaction is too big! Try buying fewer units."},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    // Puts the points back to 2000 before each case. After the first case they are 0, so this
    // subtracts -2000, which adds them.
    m_nation.SubtractResourcePoints(RP() - 2000);
    Orders buy;
    buy.Add(Plough(), c.count, 2.0f, c.limit, 11);
    // The sell page rides along to show that a refused purchase holds back the whole answer:
    // nothing is sent for either page. When accepted, the purchase goes out first, then the sale.
    Orders sell;
    sell.Add(Iron(), 1, 2.0f, 1.0f);
    EXPECT_EQ(Submit(&buy, &sell, nullptr), c.error ? 0 : 1);
    // The later cases expect none, so Sent must give only the requests made since it was last
    // called.
    const auto sent = Sent();
    ASSERT_EQ(static_cast<int>(sent.size()), c.sent);
    if (c.sent) {
      EXPECT_EQ(sent[0][0], 0x16);
    }
    EXPECT_EQ(RP(), c.pointsLeft);
    if (c.error) {
      EXPECT_EQ(m_screen.Errors().back(), c.error);
    }
  }
  // Busy while the purchase is out.
  EXPECT_EQ(MarketBusy(), std::vector<int>{4});
}

// The data raise the suspend count to 1, and both ways out must bring it back to 0, or the
// simulation would stay halted. The sale on the page shows that orders are ignored when the answer
// is not accepted. Pages without orders may be null.
TEST_F(MarketTest, ACancelledOrUnansweredNoticeSendsNothingAndResumesTheSimulation) {
  for (const bool unanswered : {false, true}) {
    ASSERT_EQ(Process(Market({})), RC_NONE);
    ASSERT_EQ(m_nation.GetSuspendCount(), 1);
    Orders sale;
    sale.Add(Iron(), 1, 2.0f, 1.0f);
    m_pages[1] = {&sale, 0};
    TabbedResult cancelled{{nullptr, &m_pages[1], nullptr}, 0};
    if (unanswered) {
      EXPECT_TRUE(m_screen.Drop(NT_MARKET));
    } else {
      m_screen.Answer(NT_MARKET, cancelled);
    }
    EXPECT_TRUE(Sent().empty());
    EXPECT_EQ(m_nation.GetSuspendCount(), 0);
    EXPECT_EQ(m_screen.Closed().back(), NT_MARKET);
  }
}

TEST_F(MarketTest, ARefusedPurchaseStillResumesTheSimulationOnceAndClosesTheNotice) {
  ASSERT_EQ(Process(Market({})), RC_NONE);
  Orders buy;
  // 5000 at a limit of 2.0 needs 10000 points against the 2000 held, so the link refuses it.
  buy.Add(Plough(), 5000, 2.0f, 2.0f, 11);
  m_pages[0] = {&buy, 1};
  TabbedResult answer{{&m_pages[0], nullptr, nullptr}, 1};
  m_screen.Answer(NT_MARKET, answer);
  EXPECT_TRUE(Sent().empty());
  EXPECT_EQ(m_nation.GetSuspendCount(), 0);
  EXPECT_EQ(m_screen.Closed(), std::vector<int>{NT_MARKET});
}

Bytes Results(int code, int points, int diplomacy, const std::vector<TradeLine>& lines) {
  return testworld::EncodeTradeResults(static_cast<std::uint8_t>(code), points, diplomacy, lines);
}

// All three codes get the same lines, so differences in the outcome come from the code alone. A
// recall ignores the 50 and 5 points it carries, and a sale ignores the goods.
TEST_F(MarketTest, TradeResultsChangeTheNationAsEachKindSays) {
  struct Case {
    int code;
    int noticeType;
    // What the nation gains.
    int ploughs, iron, food, agricultureLevels, points, diplomacy;
  };
  const Case cases[] = {
      {0x19, NT_PURCHASE_RESULTS, 3, 2, 10, 2, 50, 5},  // goods, levels and points
      {0x18, NT_SALE_RESULTS, 0, 0, 0, 0, 50, 5},       // points only: the goods left before
      {0x36, NT_RECALL_RESULTS, 3, 2, 10, 0, 0, 0},     // goods only, no sciences
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.code);
    // Values are noted before each case because gains from earlier cases stay with the nation.
    const int ploughs = m_nation.GetItemStock(kPlough), iron = m_nation.GetResourceStock(kIron), food = Food();
    const int level = m_nation.GetScienceLevel(kAgriculture), points = RP(), diplomacy = DP();
    ASSERT_EQ(Process(Results(c.code, 50, 5,
                              {{kItem, kPlough, 3, 250, "Arvenia"},
                               {kResource, kIron, 2, 100, "Arvenia"},
                               {kFood, 0, 10, 50, ""},
                               {kScience, kAgriculture, 2, 0, "Arvenia"},
                               {kItem, kPlough, 0, 250, "Arvenia"},      // nothing traded: left out
                               {kItem, kPlough, -4, 250, "Arvenia"}})),  // nor a negative count
              RC_NONE);
    EXPECT_EQ(m_nation.GetItemStock(kPlough) - ploughs, c.ploughs);
    EXPECT_EQ(m_nation.GetResourceStock(kIron) - iron, c.iron);
    EXPECT_EQ(Food() - food, c.food);
    EXPECT_EQ(m_nation.GetScienceLevel(kAgriculture) - level, c.agricultureLevels);
    EXPECT_EQ(RP() - points, c.points);
    EXPECT_EQ(DP() - diplomacy, c.diplomacy);
    const Notice* notice = LastNotice(c.noticeType);
    ASSERT_TRUE(notice && notice->trades);
    // The notice shows what the message said, not what was applied: a recall still lists 5
    // diplomacy points and the science line. Of six lines, the two with counts of 0 and -4 are
    // dropped, leaving 4.
    EXPECT_EQ(notice->trades->diplomacyPoints, 5);
    EXPECT_EQ(notice->trades->entries->entries(), 4u);
    EXPECT_EQ(MarketBusy().back(), -4);
  }
}

// 33 + 250 would be 283, so the level is held at 255.
TEST_F(MarketTest, ABoughtScienceStopsAtLevel255) {
  ASSERT_EQ(Process(Results(0x19, 0, 0, {{kScience, kMining, 250, 0, "Arvenia"}})), RC_NONE);
  EXPECT_EQ(m_nation.GetScienceLevel(kMining), 255);
}

// With no lines, the result's 30 points are not added either and no notice opens, but the busy
// reason must still end or the screen would go on showing it.
TEST_F(MarketTest, AnEmptyTradeResultStillEndsTheBusyReason) {
  ASSERT_EQ(Process(Results(0x19, 30, 0, {})), RC_NONE);
  EXPECT_EQ(MarketBusy(), std::vector<int>{-4});
  EXPECT_EQ(LastNotice(NT_PURCHASE_RESULTS), nullptr);
  EXPECT_EQ(RP(), 2000);
}

using MarketBeforeStartUp = LinkFixture;

TEST_F(MarketBeforeStartUp, ATradeResultWaitsForTheStartUpData) {
  LoadRules();
  const Bytes result = Results(0x18, 50, 5, {{kItem, kPlough, 3, 250, "Arvenia"}});
  // A postponed result must leave no trace, neither screen events nor points. It is processed
  // again once the data are in, and anything applied now would count twice.
  EXPECT_EQ(Process(result), RC_POSTPONED);
  EXPECT_EQ(m_screen.EventCount(), 0u);
  EXPECT_EQ(m_nation.GetStatistic(CStatisticSource::STAT_RESOURCE_POINTS), 0);
}
}  // namespace
