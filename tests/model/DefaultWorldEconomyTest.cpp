// The default world's economy as its players meet it: the nation's own simulation run on the
// start-up data the world sends at log-in, decoded by the client's own handlers.
#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <cmath>
#include <string>
#include <vector>

#include "NationTestWorld.h"
#include "model/CBudgetNode.h"
#include "model/CDefinition.h"
#include "platform/sys/Random.h"
#include "tests/world/Protocol.h"
#include "tests/world/WorldRequests.h"
#include "tests/world/Worlds.h"

namespace nation_test {
namespace {

using S = CStatisticSource;

class DefaultWorldEconomy : public NationTest {
 protected:
  // Logs `account` in: every start-up request goes through the world link's dispatcher; the
  // nation's cells, which the map view hands on, go to the nation as the view passes them.
  void LogIn(const std::string& name, bool found = false) {
    testworld::Account* account = m_world.FindAccount(name);
    ASSERT_NE(account, nullptr);
    if (found) {
      ASSERT_TRUE(m_world.FoundNation(*account, 1));
    }
    m_link.SetWiring(m_wiring);
    for (const testworld::Payload& request : testworld::EncodeStartupData(m_world, *account, m_world.worldTime)) {
      const int length = static_cast<int>(request.size());
      if (request[0] == testworld::NR_NATION_STATUS) {
        ASSERT_EQ(m_nation.ApplyCellRecord(request.data(), 1, length - 1), 0);
      } else {
        ASSERT_EQ(m_link.ProcessRequest(request.data(), length), 0) << "request " << int{request[0]};
      }
    }
    ASSERT_EQ(m_nation.IsAllDataReceived(), 1);
    m_cells = m_nation.GetStatistic(S::STAT_CELLS);
    plat::Srand(kSeed);
  }
  int Stat(int id) { return m_nation.GetStatistic(id); }
  int Line(int account, bool income = false) {
    CBudgetNode* node = m_nation.GetAccount(account);
    return income ? node->m_income : node->m_cost;
  }
  // An entry of a category, income or cost; -1 when the category has none of that name.
  int Entry(int account, const char* name) {
    CBudgetNode* entry = m_nation.GetAccount(account)->FindEntry(name);
    return entry ? entry->m_income + entry->m_cost : -1;
  }

  static constexpr unsigned kSeed = 4242;
  testworld::WorldDescription m_world = testworld::DefaultWorld();
  int m_cells = 0;
};

// The Budget page's lines after the Guest's first cycle, each worked out again from the world's
// own figures with the rule the line stands for.
TEST_F(DefaultWorldEconomy, EveryBudgetLineFollowsItsRule) {
  LogIn("Guest");
  const testworld::Account& guest = *m_world.FindAccount("Guest");
  const std::array<std::int32_t, 7>& economy = m_world.simulationParameters;
  // The yield of the first cycle starts from the cycles the nation has played.
  const float yield = std::max(economy[5] * 0.0001f, economy[4] * 0.0001f - 0.2f * (economy[6] * 0.0001f) *
                                                                              static_cast<float>(guest.data.statistics[6]));
  m_nation.RunCycle();
  const int population = Stat(S::STAT_POPULATION);

  // Salaries: (the profession's wage + 0.0002 a head of the nation) for each of its people.
  const struct {
    const char* name;
    int statistic;
    double wage;
  } professions[] = {{"Farmer", S::STAT_FARMERS, 1.0},       {"Miner", S::STAT_MINERS, 1.0},
                     {"Producer", S::STAT_PRODUCERS, 1.0},   {"Scientist", S::STAT_SCIENTISTS, 2.0},
                     {"Healer", S::STAT_HEALERS, 1.5},       {"Soldier", S::STAT_SOLDIERS, 1.25}};
  int salaries = 0;
  for (const auto& profession : professions) {
    const int wage = static_cast<int>((profession.wage + population * 0.0002) * Stat(profession.statistic));
    EXPECT_EQ(Entry(CNationData::ACCOUNT_SALARIES, profession.name), wage) << profession.name;
    salaries += wage;
  }
  EXPECT_EQ(Line(CNationData::ACCOUNT_SALARIES), salaries);

  // Settlement: a tenth of the terrain's cost for each person, rounded cell by cell.
  const testworld::TerrainDef& grass = *m_world.FindTerrain(3);
  int settlement = 0;
  for (const testworld::CellAddr& cell : m_world.CellsOf(guest.nation)) {
    ASSERT_EQ(m_world.FindCell(cell)->terrain, grass.id);
    settlement += static_cast<int>(m_nation.GetCellAt(cell.X(), cell.Y())->m_total * grass.settleCost * 0.1 + 0.5);
  }
  EXPECT_EQ(Entry(CNationData::ACCOUNT_SETTLEMENT, grass.name.c_str()), settlement);
  EXPECT_EQ(Line(CNationData::ACCOUNT_SETTLEMENT), settlement);

  // Technology: the square root of the item's cost times the people it serves (the healers
  // Herbs help).
  const testworld::ItemDef& herbs = m_world.items[3];
  const int upkeep = static_cast<int>(std::sqrt(static_cast<double>(herbs.cost) * Stat(S::STAT_HEALERS)));
  EXPECT_EQ(Entry(CNationData::ACCOUNT_TECHNOLOGY, herbs.name.c_str()), upkeep);
  EXPECT_EQ(Line(CNationData::ACCOUNT_TECHNOLOGY), upkeep);

  // Communications: ln(population x e) x (cells x the cost a cell + enclosed cells x the cost of
  // one); the three cells span two rows and two columns, enclosing one free cell.
  const int communications = static_cast<int>(std::log(population * 2.718281828) *
                                              (3 * (economy[0] * 0.01f) + 1 * static_cast<double>(economy[1] * 0.01f)));
  EXPECT_EQ(Line(CNationData::ACCOUNT_COMMUNICATIONS), communications);

  // Produced: each resource's points for the units converted at the nation's morale, and the
  // scrap used at its points a unit and the yield.
  const double morale = Stat(S::STAT_AVERAGE_MORALE) / 128.0;
  int produced = 0;
  for (const testworld::ResourceStock& stock : guest.data.resources) {
    const testworld::ResourceDef& resource = m_world.resources[stock.resource - 1];
    const int converted = m_nation.m_resourcesConverted[stock.resource - 1];
    EXPECT_GT(converted, 0) << resource.name;
    const int points = static_cast<int>(resource.value * converted * morale);
    EXPECT_EQ(Entry(CNationData::ACCOUNT_PRODUCED, resource.name.c_str()), points) << resource.name;
    produced += points;
  }
  const int scrap = static_cast<int>(static_cast<int>(Stat(S::STAT_SCRAP_CONSUMED) * static_cast<double>(economy[3] * 0.01f)) *
                                     static_cast<double>(yield));
  EXPECT_EQ(Entry(CNationData::ACCOUNT_PRODUCED, "Scrap"), scrap);
  produced += scrap;
  EXPECT_EQ(Line(CNationData::ACCOUNT_PRODUCED, true), produced);

  EXPECT_EQ(Line(CNationData::ACCOUNT_TOTAL), salaries + settlement + upkeep + communications);
  EXPECT_EQ(Line(CNationData::ACCOUNT_TOTAL, true), produced);
  EXPECT_EQ(Stat(S::STAT_RESOURCE_POINTS), guest.data.statistics[1] + produced - (salaries + settlement + upkeep + communications));
}

// What BUILD offers the Guest and what the encyclopedia's science pages say can be built agree:
// every item the Guest's sciences unlock is a tool BUILD offers or a technology the nation files
// apart, and every item people operate is a tool.
TEST_F(DefaultWorldEconomy, BuildOffersEveryToolTheGuestsSciencesUnlock) {
  LogIn("Guest");
  const auto names = [](const RWOrdered& items) {
    std::vector<std::string> named;
    for (RWCollectable* item : items) named.push_back(static_cast<CDefinition*>(item)->Name());
    return named;
  };
  RWOrdered tools, known;
  m_nation.CopyInventedItems(tools);
  m_nation.CopyInventedItemsFlagged(known);
  const std::vector<std::string> offered = names(tools), technologies = names(known);
  EXPECT_EQ(offered, (std::vector<std::string>{"Plough", "Pickaxe"}));

  for (const testworld::ScienceLevel& level : m_world.FindAccount("Guest")->data.sciences) {
    for (std::uint8_t id : m_world.sciences[level.science - 1].items) {
      const testworld::ItemDef& item = m_world.items[id - 1];
      const bool technology = item.flags & 1;
      const auto& listed = technology ? technologies : offered;
      EXPECT_NE(std::find(listed.begin(), listed.end(), item.name), listed.end()) << item.name;
    }
  }
  for (const testworld::ItemDef& item : m_world.items) {
    EXPECT_FALSE(item.operators && (item.flags & 1)) << item.name << " is operated by people";
  }
}

struct StartingNation {
  const char* account;
  bool founded;  // a nation the account creates at log-in
};

class AnHourOfCycles : public DefaultWorldEconomy, public testing::WithParamInterface<StartingNation> {};

// An hour of one-second cycles with the jobs the nation starts with and nothing done by the
// player: the treasury stays positive and far from the clamp, the food reserve neither runs out
// nor passes twice the level from which the world's own food losses take it down (300 a
// person), and the people neither die out nor outgrow their cells.
TEST_P(AnHourOfCycles, KeepsTheNationSound) {
  LogIn(GetParam().account, GetParam().founded);
  const int people = Stat(S::STAT_POPULATION);
  for (int cycle = 1; cycle <= 3600; ++cycle) {
    m_nation.RunCycle();
    if (cycle % 60 == 0) m_monitor.Clear();
    const int population = Stat(S::STAT_POPULATION);
    ASSERT_GT(Stat(S::STAT_RESOURCE_POINTS), 0) << "cycle " << cycle;
    ASSERT_LE(Stat(S::STAT_RESOURCE_POINTS), 1000000) << "cycle " << cycle;
    ASSERT_LE(Stat(S::STAT_FOOD_RESERVE), 600 * population) << "cycle " << cycle;
    ASSERT_GE(population, people / 2) << "cycle " << cycle;
    ASSERT_LE(population, 255 * m_cells) << "cycle " << cycle;
  }
  EXPECT_GT(Stat(S::STAT_FOOD_RESERVE), 0);
}

INSTANTIATE_TEST_SUITE_P(DefaultWorld, AnHourOfCycles,
                         testing::Values(StartingNation{"Guest", false}, StartingNation{"Arvenia", false},
                                         StartingNation{"Coldmarch", false}, StartingNation{"Newcomer", true}),
                         [](const testing::TestParamInfo<StartingNation>& info) { return std::string(info.param.account); });

}  // namespace
}  // namespace nation_test
