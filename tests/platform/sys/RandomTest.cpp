/*
 * Checks the per-thread random generator: a new thread starts from a fixed state whatever other
 * threads have seeded, and draws cover the full range.
 */
#include "platform/sys/Random.h"

#include <gtest/gtest.h>

#include <thread>
#include <vector>

namespace {

std::vector<int> Draw(int n) {
  std::vector<int> v;
  for (int i = 0; i < n; ++i) v.push_back(plat::Rand());
  return v;
}

TEST(Random, EveryThreadStartsFromTheSameStateAndSeedsOnlyItself) {
  std::vector<int> first, second;
  std::thread a([&] { first = Draw(5); });
  a.join();
  plat::Srand(12345);  // seeds this thread only
  std::thread b([&] { second = Draw(5); });
  b.join();
  EXPECT_EQ(first, second);
  // The numbers known from the Microsoft C runtime's rand with its default seed of 1.
  EXPECT_EQ(first, (std::vector<int>{41, 18467, 6334, 26500, 19169}));
}

TEST(Random, DrawsStayInRangeAndUnitDrawsInclusive) {
  plat::Srand(7);
  int lo = plat::kRandMax, hi = 0;
  // Enough draws to hit both ends of the range; the fixed seed makes the outcome the same on every
  // run.
  for (int i = 0; i < 200000; ++i) {
    int r = plat::Rand();
    ASSERT_GE(r, 0);
    ASSERT_LE(r, plat::kRandMax);
    lo = std::min(lo, r);
    hi = std::max(hi, r);
  }
  EXPECT_EQ(lo, 0);
  EXPECT_EQ(hi, plat::kRandMax);
  double u = plat::RandUnit();
  EXPECT_GE(u, 0.0);
  EXPECT_LE(u, 1.0);
}

}  // namespace
