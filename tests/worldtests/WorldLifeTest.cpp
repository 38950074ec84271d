// The bot nations of a lively world: what they do, the history and the news it makes, and what
// they leave alone.
#include "tests/world/WorldLife.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <functional>

#include "ServerFixture.h"
#include "tests/world/AttackRequests.h"
#include "tests/world/History.h"
#include "tests/world/Market.h"
#include "tests/world/Protocol.h"

namespace testworld {
namespace {

using support::Bytes;
using support::kClient;
using support::Login;

constexpr NetAddress kSecondClient{0x7F000002u, 1966};
constexpr std::uint32_t kSeed = 7;

// The ticker line of a news request.
std::string NewsLine(const Bytes& news) {
  const size_t length = static_cast<size_t>(news.at(3) << 8 | news.at(4));
  return std::string(news.begin() + 5, news.begin() + 5 + static_cast<std::ptrdiff_t>(length));
}

class WorldLifeTest : public support::ServerFixture {
 protected:
  WorldDescription& World() { return m_server.World(); }
  void MakeLively() { m_server.MakeLively(kSeed, 1000); }
  // One deed: the requests it sent.
  std::vector<Bytes> Deed() {
    m_link.Clear();
    EXPECT_TRUE(m_server.Life()->Act());
    return m_link.Requests();
  }
  void Deeds(int count) {
    for (int i = 0; i < count; ++i) Deed();
  }
  // Deeds until `done` holds, at most `limit` of them; every request they sent, in order.
  std::vector<Bytes> DeedsUntil(const std::function<bool()>& done, int limit = 400) {
    std::vector<Bytes> sent;
    bool held = done();
    for (int i = 0; i < limit && !held; ++i) {
      for (Bytes& request : Deed()) sent.push_back(std::move(request));
      held = done();
    }
    EXPECT_TRUE(held);
    return sent;
  }
  bool Owns(std::uint16_t nation, const CellAddr& cell) { return World().FindCell(cell)->owner == nation; }
  // Free land beside a nation's first cell, given to another nation.
  CellAddr GiveNeighbour(std::uint16_t of, std::uint16_t to) {
    for (const CellAddr& next : World().CellsOf(of).front().Neighbours()) {
      MapCell* cell = World().FindCell(next);
      if (cell == nullptr || cell->owner != 0) continue;
      cell->terrain = 3;
      cell->owner = to;
      cell->explored = true;
      cell->record.people = {2, 1, 1, 1, 1, 4};
      return next;
    }
    ADD_FAILURE() << "no free cell beside nation " << of;
    return {};
  }
};

TEST_F(WorldLifeTest, AStillWorldHasNoPastAndNoLife) {
  EXPECT_EQ(m_server.Life(), nullptr);
  EXPECT_TRUE(World().history.empty());
  EXPECT_TRUE(World().market.empty());
}

TEST_F(WorldLifeTest, TheBotsDeedsAreHistoryAndTheNewsOfThePlayersInTheWorld) {
  const std::int32_t start = m_server.WorldTime();
  MakeLively();
  // The hour before anybody came is in the history already.
  ASSERT_FALSE(World().history.empty());
  for (const HistoryRecord& record : World().history) {
    EXPECT_TRUE(record.reporter == "Arvenia" || record.reporter == "Coldmarch") << record.reporter;
    EXPECT_GE(record.time, start - 3600);
    EXPECT_LT(record.time, start);
    EXPECT_NE(HistoryLine(World(), record), "");
  }
  LogInAsGuest();
  const std::vector<CellAddr> guestCells = World().CellsOf(1);
  int news = 0, letters = 0, events = 0;
  for (int i = 0; i < 80; ++i) {
    const size_t before = World().history.size();
    for (const Bytes& request : Deed()) {
      if (request[0] == NR_MAIL) {
        ++letters;
        EXPECT_TRUE(request[2] == 2 || request[2] == 3) << "sender " << int{request[2]};
      }
      if (request[0] != NR_NEWS) continue;
      ++news;
      // A deed the history keeps is in the news as the history reads it.
      if (World().history.size() > before) {
        ++events;
        EXPECT_EQ(NewsLine(request), HistoryLine(World(), World().history.back()));
      }
    }
  }
  EXPECT_GT(news, 40);
  EXPECT_GT(events, 10);
  EXPECT_GT(letters, 0);
  EXPECT_EQ(World().CellsOf(1), guestCells);

  // A nation that its player leads does nothing of its own.
  Ask(Login(false, "Arvenia", "arvenia"), kSecondClient);
  const size_t arveniaCells = World().CellsOf(2).size(), past = World().history.size(), orders = World().market.size();
  const auto arveniaOrders = [&] {
    return std::count_if(World().market.begin(), World().market.end(), [](const MarketOrder& o) { return o.trader == "Arvenia"; });
  };
  const auto offered = arveniaOrders();
  Deeds(40);
  EXPECT_EQ(World().CellsOf(2).size(), arveniaCells);
  for (size_t i = past; i < World().history.size(); ++i) EXPECT_EQ(World().history[i].reporter, "Coldmarch");
  EXPECT_LE(arveniaOrders(), offered);
  EXPECT_GE(World().market.size() + 40, orders);
}

TEST_F(WorldLifeTest, ABotBuysWhatIsOfferedAtAFairPriceAndTheSellerIsPaid) {
  MakeLively();
  LogInAsGuest();
  World().market.clear();
  // 40 Iron at what they are worth converted (50 points a unit), 10 Copper at three times that.
  const std::int32_t iron = World().nextOrderId++, copper = World().nextOrderId++;
  World().market.push_back({iron, MK_RESOURCE, 1, 40, 5000, 5000, "Guest"});
  World().market.push_back({copper, MK_RESOURCE, 2, 10, 12000, 12000, "Guest"});
  auto open = [&](std::int32_t id) {
    return std::any_of(World().market.begin(), World().market.end(), [&](const MarketOrder& o) { return o.id == id; });
  };
  std::vector<Bytes> sales;
  for (const Bytes& request : DeedsUntil([&] { return !open(iron); })) {
    if (request[0] == NR_MARKET_1) sales.push_back(request);
  }
  ASSERT_EQ(sales.size(), 1u);
  const HistoryRecord& purchase = World().history.back();
  EXPECT_EQ(purchase.kind, HK_BUSINESS);
  EXPECT_EQ(purchase.payload, BusinessPayload({{MK_RESOURCE, 1, 40}}));
  EXPECT_EQ(sales[0], EncodeTradeResults(NR_MARKET_1, 2000, 1, {{MK_RESOURCE, 1, 40, 5000, purchase.reporter}}));
  Deeds(100);
  EXPECT_TRUE(open(copper));
}

TEST_F(WorldLifeTest, ABotFightsTheNonPlayerSideBesideItsLand) {
  GiveNeighbour(4, 2);  // Arvenia beside Wildfolk
  const std::vector<CellAddr> wild = World().CellsOf(4);
  MakeLively();
  int won = 0, lost = 0;
  DeedsUntil([&] {
    won = lost = 0;
    for (const HistoryRecord& r : World().history) {
      if (r.kind != HK_BATTLE) continue;
      EXPECT_EQ(r.reporter, "Arvenia");
      won += r.payload == BattlePayload("Arvenia", true);
      lost += r.payload == BattlePayload("Arvenia", false);
    }
    return won + lost > 0;
  });
  // A battle won takes one of the cells beside Arvenia's; a battle lost changes nothing.
  const auto taken = std::count_if(wild.begin(), wild.end(), [&](const CellAddr& cell) { return Owns(2, cell); });
  EXPECT_EQ(taken, won);
  EXPECT_EQ(World().CellsOf(4).size() + static_cast<size_t>(won), wild.size());
}

TEST_F(WorldLifeTest, ABotAttacksAPlayersCellOnlyWhileThePlayerIsInTheWorld) {
  GiveNeighbour(1, 2);  // Arvenia beside the Guest
  MakeLively();
  Deeds(100);  // nobody in the world: the Guest's cells cannot be attacked
  EXPECT_EQ(m_log.find("attacks Guest"), std::string::npos);
  LogInAsGuest();
  std::vector<Bytes> orders;
  DeedsUntil([&] {
    for (const Bytes& request : m_link.Requests()) {
      if (request[0] == NR_ATTACK_ORDER) orders.push_back(request);
    }
    return !orders.empty();
  });
  ASSERT_EQ(orders.size(), 1u);
  const auto order = ReadAttackOrder(orders[0]);
  ASSERT_TRUE(order.has_value());
  EXPECT_TRUE(Owns(1, order->target));
  EXPECT_EQ(order->flags, kFirstRound);
  EXPECT_EQ(order->opponent, 2);
  EXPECT_EQ(order->name, "Arvenia");
  // From a cell of Arvenia's beside it (it may have settled more since).
  ASSERT_EQ(order->groups.size(), 1u);
  const CellAddr from = order->groups[0].source;
  EXPECT_TRUE(Owns(2, from));
  const auto around = from.Neighbours();
  EXPECT_NE(std::find(around.begin(), around.end(), order->target), around.end());
}

// The lines of the events the bots make, as the newsletter reads them.
TEST(HistoryLineTest, ReadsEachKindAsTheNewsletterDoes) {
  const WorldDescription world = DefaultWorld();
  struct Case {
    HistoryRecord record;
    const char* line;
  } cases[] = {
      {{HK_BUSINESS, 3600, BusinessPayload({{MK_RESOURCE, 1, 40}}), "Arvenia"}, "Arvenia bought 40 unit(s) of Iron in year 60."},
      {{HK_BUSINESS, 59, BusinessPayload({{MK_FOOD, 0, 9}, {5, 0, 50}}), "Arvenia"},
       "Arvenia bought 9 unit(s) of food and 50 Resource Point(s) in year 0."},
      {{HK_BUSINESS, 60, BusinessPayload({{MK_ITEM, 1, 2}, {MK_SCIENCE, 3, 1}, {MK_RESOURCE, 4, 5}}), "A"},
       "A bought 2 Plough(s), 1 levels of Metallurgy, and 5 unit(s) of Gems in year 1."},
      {{HK_BATTLE, 120, BattlePayload("Coldmarch", false), "Arvenia"}, "Coldmarch lost a battle in year 2."},
      {{HK_ACHIEVEMENT, 120, AchievementPayload("a nation of 5 cells"), "Arvenia"},
       "Arvenia has achieved a nation of 5 cells in year 2."},
      {{HK_SCIENCE, 0, SciencePayload(DISCOVERED_ITEM, 3), "C"}, "C has invented Forge in year 0."},
      {{HK_SCIENCE, 0, SciencePayload(DISCOVERED_RESOURCE, 4), "C"}, "C has explored Gems in year 0."},
      {{HK_SCIENCE, 0, SciencePayload(DISCOVERED_SCIENCE, 5), "C"}, "C has discovered Engineering in year 0."},
      {{HK_LOCAL, 0, LocalPayload(LOCAL_FESTIVAL), "C"}, "One of C's cells has experienced a festival in year 0."},
      // What it cannot read gives no line.
      {{HK_SCIENCE, 0, SciencePayload(DISCOVERED_ITEM, 99), "C"}, ""},
      {{HK_BUSINESS, 0, {2, MK_FOOD, 0, 0, 0, 0, 9}, "C"}, ""},
      {{HK_LOCAL, 0, {9}, "C"}, ""},
      {{3, 0, AchievementPayload("x"), "C"}, ""},
  };
  for (const Case& c : cases) EXPECT_EQ(HistoryLine(world, c.record), c.line) << c.line;
}

}  // namespace
}  // namespace testworld
