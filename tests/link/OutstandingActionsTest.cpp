/*
 * Each test fills a ledger of its own, so nothing passes between them. Actions go in under a kind
 * and a target with a value, and Consume takes them back oldest first, handing out the value,
 * until none is left for that pair.
 */
#include <gtest/gtest.h>

#include "link/COutstandingActions.h"
#include "model/CCellAddress.h"

namespace {

TEST(OutstandingActions, EachResultConsumesOneActionOfItsKindAndTarget) {
  COutstandingActions ledger;
  const std::uint32_t cell = COutstandingActions::CellKey(CCellAddress(3, 4, 1, 2));
  ledger.Record(COutstandingActions::CELL_SPY, cell, 5);
  EXPECT_FALSE(ledger.Consume(COutstandingActions::NATION_SPY, cell)) << "another kind";
  EXPECT_FALSE(ledger.Consume(COutstandingActions::CELL_SPY, COutstandingActions::CellKey(CCellAddress(3, 4, 1, 3))));
  int value = 0;
  EXPECT_TRUE(ledger.Consume(COutstandingActions::CELL_SPY, cell, &value));
  EXPECT_EQ(value, 5);
  EXPECT_FALSE(ledger.Consume(COutstandingActions::CELL_SPY, cell)) << "once per action";
}

TEST(OutstandingActions, ATargetKeepsTheNewestSixteenAndResetForgetsAll) {
  COutstandingActions ledger;
  // Target 7 gets the values 0 to 19 and keeps 4 to 19. Target 8 has its own room, so its 99
  // pushes nothing out of 7.
  for (int i = 0; i < 20; ++i) ledger.Record(COutstandingActions::SABOTAGE, 7, i);
  ledger.Record(COutstandingActions::SABOTAGE, 8, 99);
  EXPECT_EQ(ledger.Count(COutstandingActions::SABOTAGE, 7), COutstandingActions::kMaxPerTarget);
  int value = -1;
  ASSERT_TRUE(ledger.Consume(COutstandingActions::SABOTAGE, 7, &value));
  EXPECT_EQ(value, 4) << "the oldest four were dropped";
  ledger.Reset();
  EXPECT_EQ(ledger.Count(COutstandingActions::SABOTAGE, 7), 0);
  EXPECT_FALSE(ledger.Consume(COutstandingActions::SABOTAGE, 8));
}

}  // namespace
