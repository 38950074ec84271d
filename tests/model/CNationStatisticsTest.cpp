/*
 * Checks the numbered figures a nation reports about itself, which goals and events refer to by
 * id. Most tests write the nation's fields directly and read the figures back, so computed values
 * can be checked without running a cycle. Some figures are plain fields, others are percentages or
 * quotients with their own answers when there is nothing to divide by. The last tests cover the
 * names of figures and simulation parameters; those that involve terrains or technologies load the
 * rule tables first.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "NationTestWorld.h"

namespace nation_test {
namespace {

class CNationStatisticsTest : public NationTest {
 protected:
  int Stat(int id) { return m_nation.GetStatistic(id); }
};

// Gives the fields values that make the answers traceable, then compares the whole range of ids
// with a table. Ids 0 and 42 lie just outside the valid range and answer -1.
TEST_F(CNationStatisticsTest, EveryIdAnswersItsFigure) {
  CNation& n = m_nation;
  n.m_foodReserve = 900;
  n.m_totalPopulation = 400;
  n.m_resourcePoints = -20;
  n.m_averageMorale = 204;
  n.m_storedCellCount = 3;
  n.m_simulationCycles = 125;
  n.m_pointsOwed = 7;
  n.m_scrapStock = 12;
  n.m_diplomacyPoints = 9;
  n.m_cellMaxima[CNationData::MAX_FOOD] = 31;
  n.m_cellMaxima[CNationData::MAX_SCRAP] = 32;
  n.m_cellMaxima[CNationData::MAX_PROTECTION] = 33;
  n.m_battlesWon = 2;
  const int people[6] = {100, 80, 60, 40, 20, 100};  // farmer, miner, producer, scientist, healer, soldier
  std::copy(std::begin(people), std::end(people), n.m_people);
  n.m_bestScore = 55;
  n.m_lastCycle[CNationData::LAST_SCRAP_PRODUCED] = 50;
  n.m_scrapConsumed = 20;
  n.m_diplomacyRating = 77;
  n.m_lastCycle[CNationData::LAST_FOOD_PRODUCED] = 38;
  n.m_pointsConsumed = 39;
  n.m_lastCycle[CNationData::LAST_FOOD_GROWN] = 40;
  n.m_lastCycle[CNationData::LAST_MILITARY] = 41;

  // The index is the statistic's id. Id 5 is 400 people / 3 cells = 133, id 21 is 100 farmers of
  // 400 = 25 %, and id 36 is the year, 125 / 60 + 1 = 3. Ids 18 to 20 run healer, soldier,
  // scientist, which is not the order of m_people.
  const int expected[42] = {-1,  900, 400, -20, 204, 133, 125, 7,   12,  9,  31, 32, 33, 3,
                            2,   100, 80,  60,  20,  100, 40,  25,  20,  15, 5,  25, 10, 80,
                            52,  55,  40,  250, 100, 50,  20,  77,  3,   -1, 38, 39, 40, 41};
  for (int id = 0; id <= 41; ++id) EXPECT_EQ(Stat(id), expected[id]) << id;
  EXPECT_EQ(Stat(42), -1);
  EXPECT_EQ(m_nation.GetStatisticOf(3, 99), -20);  // the parameter belongs to id 37 only
}

// An empty nation must not cause a division by zero. The answer differs by figure: averages give
// -1, while the cell count and the farmers' share give 0.
TEST_F(CNationStatisticsTest, EdgesOfTheComputedFigures) {
  // No cells and no people.
  EXPECT_EQ(Stat(CStatisticSource::STAT_AVERAGE_POPULATION), -1);
  EXPECT_EQ(Stat(CStatisticSource::STAT_POPULATION_PERCENT), -1);
  EXPECT_EQ(Stat(CStatisticSource::STAT_CELLS), 0);
  EXPECT_EQ(Stat(CStatisticSource::STAT_AVERAGE_MORALE), -1);
  EXPECT_EQ(Stat(CStatisticSource::STAT_FARMERS_PERCENT), 0);

  struct Scrap {
    int produced, consumed, stock, consumption, production, allConsumed;
  };
  // Consumption is consumed / produced in percent, and production is the inverse. With both at 0
  // each gives 100; with only the divisor at 0 the result is a fixed 10000. The last figure is 0
  // in the two rows with neither production nor stock, and 100 in the others.
  for (Scrap s : {Scrap{0, 0, 0, 100, 100, 0}, Scrap{0, 5, 0, 10000, 0, 0}, Scrap{5, 0, 0, 0, 10000, 100},
                  Scrap{4, 4, 1, 100, 100, 100}}) {
    m_nation.m_lastCycle[CNationData::LAST_SCRAP_PRODUCED] = s.produced;
    m_nation.m_scrapConsumed = s.consumed;
    m_nation.m_scrapStock = s.stock;
    EXPECT_EQ(Stat(CStatisticSource::STAT_SCRAP_CONSUMPTION), s.consumption) << s.produced << "/" << s.consumed;
    EXPECT_EQ(Stat(CStatisticSource::STAT_SCRAP_PRODUCTION), s.production) << s.produced << "/" << s.consumed;
    EXPECT_EQ(Stat(CStatisticSource::STAT_SCRAP_ALL_CONSUMED), s.allConsumed) << s.produced << "/" << s.consumed;
  }

  // A year lasts 60 cycles and counting starts at year 1, so 59 / 60 + 1 = 1 and 60 / 60 + 1 = 2.
  for (auto [cycles, year] : {std::pair{0, 1}, {59, 1}, {60, 2}, {3600, 61}}) {
    m_nation.m_simulationCycles = cycles;
    EXPECT_EQ(Stat(CStatisticSource::STAT_YEAR), year) << cycles;
  }
}

TEST_F(CNationStatisticsTest, OnlyTheServersStatisticsCanBeSet) {
  const int settable[] = {1, 3, 6, 7, 8, 9, 14, 35};
  for (int id : settable) {
    // Each id gets a different value, so a figure left over from an earlier id cannot pass for the
    // right one.
    m_nation.SetStatistic(id, 1000 + id);
    EXPECT_EQ(Stat(id), 1000 + id) << id;
  }
  // Population and cell count are not settable: the calls are ignored and both keep their 0.
  m_nation.SetStatistic(2, 50);
  m_nation.SetStatistic(13, 50);
  EXPECT_EQ(Stat(2), 0);
  EXPECT_EQ(Stat(13), 0);
}

TEST_F(CNationStatisticsTest, NamesAndThePopulationOfATerrain) {
  LoadRules();
  EXPECT_STREQ(m_nation.GetStatisticName(1), "Food reserve");
  EXPECT_STREQ(m_nation.GetStatisticName(41), "Military strength");
  EXPECT_STREQ(m_nation.GetStatisticName(0), "Illegal parameter");
  EXPECT_STREQ(m_nation.GetStatisticName(42), "Illegal parameter");
  // Only id 37 uses the second argument, a terrain id whose name comes from the loaded tables. An
  // unknown terrain leaves the text ending after "in ", and other ids ignore the argument.
  EXPECT_STREQ(m_nation.GetStatisticNameOf(37, 2), "Population (%) in Hills");
  EXPECT_STREQ(m_nation.GetStatisticNameOf(37, 9), "Population (%) in ");
  EXPECT_STREQ(m_nation.GetStatisticNameOf(4, 2), "Average morale");

  m_nation.m_totalPopulation = 200;
  m_nation.m_populationPerTerrain[2] = 50;
  // 50 of 200 people live on terrain 2, which is 25 %. A terrain outside the table answers 0,
  // while asking for id 37 without any terrain answers -1.
  EXPECT_EQ(m_nation.GetStatisticOf(37, 2), 25);
  EXPECT_EQ(m_nation.GetStatisticOf(37, 3), 0);
  EXPECT_EQ(m_nation.GetStatisticOf(37, 40), 0);
  EXPECT_EQ(m_nation.GetStatistic(37), -1);
}

TEST_F(CNationStatisticsTest, SimulationParametersAndTheirProfessions) {
  EXPECT_STREQ(CNation::GetSimParameterName(1), "Farmer productivity");
  EXPECT_STREQ(CNation::GetSimParameterName(11), "Settlement costs");
  EXPECT_STREQ(CNation::GetSimParameterName(12), "Invalid sim param");
  EXPECT_EQ(CNation::ProfessionOfParameter(4), CCell::SOLDIER);
  EXPECT_EQ(CNation::ProfessionOfParameter(7), CCell::SCIENTIST);
  // Parameters that belong to no single profession answer -1, so the result must be checked before
  // it is used as a profession index.
  EXPECT_EQ(CNation::ProfessionOfParameter(8), -1);

  StartNation();
  EXPECT_FLOAT_EQ(m_nation.GetTravelSpeedFactor(), 9.0f);
  RWOrdered roads, none;
  roads.append(m_rules.GetItem(4));
  // StartNation has to come first, since technology lists wait until the item table is there.
  // Roads in effect raises the factor by half: 9.0 x 1.5 = 13.5.
  m_nation.SetTechnologies(roads, none, 1);
  EXPECT_FLOAT_EQ(m_nation.GetTravelSpeedFactor(), 13.5f);
}

}  // namespace
}  // namespace nation_test
