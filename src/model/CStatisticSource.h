#pragma once
// Figures by statistic id, for the goals, the advisor, the trend monitor, the graphs and the
// pages.

class CStatisticSource {
 public:
  enum Statistic {
    STAT_FOOD_RESERVE = 1, STAT_POPULATION, STAT_RESOURCE_POINTS, STAT_AVERAGE_MORALE,
    STAT_AVERAGE_POPULATION, STAT_CYCLES, STAT_POINTS_OWED, STAT_SCRAP_STOCK,
    STAT_DIPLOMACY_POINTS, STAT_MAX_FOOD, STAT_MAX_SCRAP, STAT_MAX_SOLDIERS, STAT_CELLS,
    STAT_BATTLES_WON, STAT_FARMERS, STAT_MINERS, STAT_PRODUCERS, STAT_HEALERS, STAT_SOLDIERS,
    STAT_SCIENTISTS, STAT_FARMERS_PERCENT, STAT_MINERS_PERCENT, STAT_PRODUCERS_PERCENT,
    STAT_HEALERS_PERCENT, STAT_SOLDIERS_PERCENT, STAT_SCIENTISTS_PERCENT, STAT_MORALE_PERCENT,
    STAT_POPULATION_PERCENT, STAT_SCORE, STAT_SCRAP_CONSUMPTION, STAT_SCRAP_PRODUCTION,
    STAT_SCRAP_ALL_CONSUMED, STAT_SCRAP_PRODUCED, STAT_SCRAP_CONSUMED, STAT_DIPLOMACY_RATING,
    STAT_YEAR, STAT_TERRAIN_POPULATION, STAT_FOOD_PRODUCED, STAT_POINTS_CONSUMED,
    STAT_FOOD_GROWN, STAT_MILITARY_STRENGTH,
    STAT_COUNT = STAT_MILITARY_STRENGTH
  };

  virtual ~CStatisticSource() = default;
  virtual int GetStatistic(int id) = 0;
  virtual int GetStatisticOf(int id, int parameter) = 0;
  // The name, in a buffer of the source that the next name query overwrites.
  virtual const char* GetStatisticName(int id) = 0;
  virtual const char* GetStatisticNameOf(int id, int parameter) = 0;
};
