// Two players trading on the test world's global market, each a whole client side with an
// advisor that prices purchases: offers, purchases and recalls as the world records them, and
// the results in both clients' notices and stock.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "TwoPlayers.h"
#include "model/CAdvisor.h"
#include "model/CResourceDef.h"
#include "model/CStockRecord.h"
#include "tests/world/Market.h"
#include "tests/world/RequestWriter.h"

using namespace linktest;
using testworld::RequestWriter;

namespace {

constexpr int kMarketIron = 1;

class MarketWorldTest : public TwoPlayersTest {
 protected:
  MarketWorldTest() {
    for (Player* player : {&m_guest, &m_arvenia}) {
      CAdvisor& advisor = player == &m_guest ? m_guestAdvisor : m_arveniaAdvisor;
      player->wiring.advisor = &advisor;
      advisor.SetWiring(player->wiring);
      player->link.SetWiring(player->wiring);
    }
  }
  // The market notice's answer with one page's orders, handled as the user-interface thread
  // hands it over.
  void Answer(Player& player, int page, RWOrdered& orders) {
    TradePageResult pages[3];
    pages[page] = {&orders, 1};
    TabbedResult answer{{&pages[0], &pages[1], &pages[2]}, 1};
    player.screen.EnsureOpen(NT_MARKET, &player.link);
    player.screen.Answer(NT_MARKET, answer);
  }
  static CStockEntry* Order(CDefinition* goods, int count, float price, float limit, int orderId) {
    auto* entry = new CStockEntry;
    entry->m_definition = goods;
    entry->m_count = count;
    entry->m_offerPrice = price;
    entry->m_limitPrice = limit;
    entry->m_orderId = orderId;
    return entry;
  }
  // The last notice of the type the player's screen was given, once there is one (type 0 when
  // none came).
  Notice WaitForNotice(Player& player, int type) {
    std::vector<Notice> notices;
    const auto posted = [&] {
      notices = player.screen.Notices();
      return std::any_of(notices.begin(), notices.end(), [type](const Notice& n) { return n.type == type; });
    };
    if (!StepUntil(posted, 10000)) return {};
    for (auto it = notices.rbegin(); it != notices.rend(); ++it) {
      if (it->type == type) return *it;
    }
    return {};
  }
  static int Points(Player& player) { return player.nation.GetStatistic(CStatisticSource::STAT_RESOURCE_POINTS); }
  std::vector<std::string> Lines(const RWOrdered* list) {
    std::vector<std::string> lines;
    for (RWCollectable* member : *list) {
      auto* e = static_cast<CStockEntry*>(member);
      lines.push_back(std::string(e->m_definition->Name()) + " " + std::to_string(e->m_count) + " by " +
                      e->m_traderName.Text().str());
    }
    return lines;
  }

  CAdvisor m_guestAdvisor;
  CAdvisor m_arveniaAdvisor;
};

struct Owned : RWOrdered {
  ~Owned() override { clearAndDestroy(); }
};

TEST_F(MarketWorldTest, ASaleOfOnePlayerIsBoughtByTheOtherAndTheRestRecalled) {
  BothLogIn();
  CDefinition* iron = m_arvenia.rules.GetResource(kMarketIron);
  const int arveniaIron = m_arvenia.nation.GetResourceStock(kMarketIron);

  // Arvenia offers 10 iron at 3.00, limit 2.00; the iron leaves at once.
  Owned sale;
  sale.append(Order(iron, 10, 3.0f, 2.0f, -1));
  Answer(m_arvenia, 1, sale);
  ASSERT_TRUE(StepUntil([&] { return m_world.Record().Count(testworld::NR_MARKET_ORDER_1) == 1; }, 5000));
  EXPECT_EQ(m_world.Record().WithCode(testworld::NR_MARKET_ORDER_1).at(0).bytes,
            RequestWriter(0x15).U8(1).I32(-1).U8(2).U8(kMarketIron).I32(10).I32(300).I32(200).Take());
  EXPECT_EQ(m_arvenia.nation.GetResourceStock(kMarketIron), arveniaIron - 10);

  // The guest sees it under Buy and buys 4 at a limit of 3.50: 14 points paid when sent.
  ASSERT_EQ(m_guest.link.SendMarketRequest(), 0);
  Notice market = WaitForNotice(m_guest, NT_MARKET);
  ASSERT_TRUE(market.market);
  ASSERT_EQ(Lines(market.market->buy->entries.get()), std::vector<std::string>{"Iron 10 by Arvenia"});
  const int orderId = static_cast<CStockEntry*>(market.market->buy->entries->at(0))->m_orderId;
  const int guestPoints = Points(m_guest);
  const int guestIron = m_guest.nation.GetResourceStock(kMarketIron);
  const int arveniaPoints = Points(m_arvenia);
  Owned purchase;
  purchase.append(Order(m_guest.rules.GetResource(kMarketIron), 4, 3.0f, 3.5f, orderId));
  Answer(m_guest, 0, purchase);
  // Paid at its limit when sent; the world's result with 2 back may already have come in.
  const int paid = guestPoints - Points(m_guest);
  EXPECT_TRUE(paid == 14 || paid == 12) << paid;
  EXPECT_EQ(m_guest.nation.GetSuspendCount(), 0);

  // Both hear of it: the guest gets the iron and 2 points back, Arvenia 12 points.
  const Notice bought = WaitForNotice(m_guest, NT_PURCHASE_RESULTS);
  const Notice sold = WaitForNotice(m_arvenia, NT_SALE_RESULTS);
  ASSERT_TRUE(bought.trades && sold.trades);
  EXPECT_EQ(Lines(bought.trades->entries.get()), std::vector<std::string>{"Iron 4 by Arvenia"});
  EXPECT_EQ(Lines(sold.trades->entries.get()), std::vector<std::string>{"Iron 4 by Guest"});
  EXPECT_EQ(m_guest.nation.GetResourceStock(kMarketIron), guestIron + 4);
  EXPECT_EQ(Points(m_guest), guestPoints - 12);
  EXPECT_EQ(Points(m_arvenia), arveniaPoints + 12);
  EXPECT_EQ(m_arvenia.nation.GetResourceStock(kMarketIron), arveniaIron - 10);

  // Arvenia recalls what is left of its order and gets the 6 iron back.
  ASSERT_EQ(m_arvenia.link.SendMarketRequest(), 0);
  market = WaitForNotice(m_arvenia, NT_MARKET);
  ASSERT_TRUE(market.market);
  ASSERT_EQ(Lines(market.market->recall->entries.get()), std::vector<std::string>{"Iron 6 by Arvenia"});
  Owned recall;
  recall.append(Order(iron, 6, 0.0f, 0.0f, orderId));
  Answer(m_arvenia, 2, recall);
  const Notice recalled = WaitForNotice(m_arvenia, NT_RECALL_RESULTS);
  ASSERT_TRUE(recalled.trades);
  EXPECT_EQ(Lines(recalled.trades->entries.get()), std::vector<std::string>{"Iron 6 by "});
  EXPECT_EQ(m_world.Record().WithCode(testworld::NR_MARKET_ORDER_3).at(0).bytes,
            RequestWriter(0x37).U8(1).I32(orderId).U8(2).U8(kMarketIron).I32(6).I32(0).I32(0).Take());
  EXPECT_EQ(m_arvenia.nation.GetResourceStock(kMarketIron), arveniaIron - 4);
  m_world.WithWorld([](testworld::WorldDescription& world) { EXPECT_TRUE(world.market.empty()); });
}

TEST_F(MarketWorldTest, AResultThatComesBeforeTheStartUpDataWaitsForThem) {
  m_world.QueueTradeResult("Arvenia", testworld::EncodeTradeResults(0x18, 75, 2, {{2, kMarketIron, 5, 1500, "Guest"}}));
  LogIn(m_arvenia, "Arvenia", "arvenia");
  const Notice sold = WaitForNotice(m_arvenia, NT_SALE_RESULTS);
  ASSERT_TRUE(sold.trades);
  EXPECT_EQ(sold.trades->diplomacyPoints, 2);
  // The nation's data came after the result and the points were added to them.
  EXPECT_EQ(Points(m_arvenia), 2500 + 75);
  EXPECT_GE(m_log.Count("Processing request: 24"), 2) << "handled once postponed";
}

}  // namespace
