#pragma once
// What one cell cycle sums over the nation's cells: read by the nation cycle that follows and,
// as last cycle's thresholds and hunger, by the next cell cycle.
#include <cstdint>
#include <vector>

struct CCycleTotals {
  // The outputs by which cells become notable, each with a sum and two thresholds.
  enum Output { FOOD, SCRAP, PROTECTION, PRODUCTION, HEALING, SCIENCE, OUTPUTS };
  static constexpr int kProfessions = 6;

  // Effective workers beyond (gains) or short of (losses) the people, by profession.
  int gains[kProfessions] = {};
  int losses[kProfessions] = {};
  std::vector<int> mined;  // units mined from deposits, by resource id - 1
  std::int64_t moraleSum = 0;
  std::int64_t cellCosts = 0;
  std::int64_t sums[OUTPUTS] = {};
  // A cell's output above high marks it notable; a notable cell stays so while above low.
  int high[OUTPUTS] = {};
  int low[OUTPUTS] = {};
  int hunger = 0;  // people the food reserve could not feed
};
