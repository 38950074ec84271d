#include "model/CCaravan.h"

#include <gtest/gtest.h>

#include <vector>

#include "model/CCellAddress.h"
#include "model/CItemDef.h"

namespace {

// A caravan on a straight path from x = 0 whose entry costs are `costs` (the first entry is
// the origin's).
void Route(CCaravan& caravan, const std::vector<int>& costs) {
  RWOrdered path, stepCosts;
  for (size_t i = 0; i < costs.size(); ++i) {
    path.append(new CCellAddress(static_cast<int>(i), 0));
    stepCosts.append(new RWCollectableInt(costs[i]));
  }
  caravan.SetPath(path, stepCosts);
  EXPECT_TRUE(path.isEmpty());
}

// Position after each step.
std::vector<int> Walk(CCaravan& caravan, int steps, int finish = 0) {
  std::vector<int> positions;
  for (int i = 0; i < steps; ++i) {
    caravan.StepAlongPath(finish);
    positions.push_back(caravan.GetPosition());
  }
  return positions;
}

// Speed 9, cruise 4, costs 3: one waypoint a tick (a second would spend 6, above the cruise);
// once the points (9, 6, 3, 0) fall below a step's cost it charges by 9 / (2 x 3) = 1 a tick
// up to 9 before it moves on.
TEST(CCaravan, MovesAWaypointATickThenChargesWhenItsPointsRunShort) {
  CCaravan caravan(9, 4, 3, 7);
  Route(caravan, {3, 3, 3, 3, 3, 3});
  EXPECT_EQ(Walk(caravan, 3), (std::vector<int>{1, 2, 3}));
  EXPECT_EQ(caravan.StepAlongPath(0), 0);  // 0 points: starts charging
  EXPECT_EQ(caravan.IsCharging(), 1);
  EXPECT_EQ(caravan.GetChargeStep(), 1);
  EXPECT_EQ(Walk(caravan, 8), std::vector<int>(8, 3));
  EXPECT_EQ(caravan.GetMovementPoints(), 9);
  EXPECT_EQ(caravan.IsCharging(), 0);
  EXPECT_EQ(Walk(caravan, 3), (std::vector<int>{4, 5, 5}));
  EXPECT_EQ(caravan.StepAlongPath(0), 1);  // at the last waypoint
}

TEST(CCaravan, AStepDearerThanTheCruiseIsTakenWhenThePointsSuffice) {
  CCaravan caravan(9, 4, 3, 0);
  Route(caravan, {0, 6, 6});
  EXPECT_EQ(Walk(caravan, 1), std::vector<int>{1});
  EXPECT_EQ(caravan.GetMovementPoints(), 3);
}

TEST(CCaravan, ShortPathsAnswerAtOnce) {
  CCaravan empty(9, 4, 3, 0);
  EXPECT_EQ(empty.StepAlongPath(0), 1);
  empty.Reverse();
  EXPECT_EQ(empty.GetState(), 0);
  EXPECT_EQ(empty.GetPosition(), 0);

  CCaravan single(9, 4, 3, 0);
  Route(single, {5});
  EXPECT_EQ(single.StepAlongPath(0), 1);
  EXPECT_EQ(single.StepAlongPath(1), 1);
  EXPECT_EQ(single.GetPosition(), 0);
}

// Speed 1 makes a cruise of 0 and a charge step of 0: charging would never end.
TEST(CCaravan, ASlowCaravanStillArrives) {
  CCaravan caravan(1, 1 / 2, 1 / 3, 0);
  Route(caravan, {0, 2, 2, 2});
  int ticks = 0;
  while (caravan.GetPosition() < 3 && ticks < 100) {
    caravan.StepAlongPath(0);
    ++ticks;
  }
  EXPECT_EQ(caravan.GetPosition(), 3);
}

TEST(CCaravan, FinishingIgnoresThePauseAndTheCruise) {
  CCaravan caravan(9, 4, 3, 0);
  Route(caravan, {0, 3, 3, 3, 3});
  caravan.SetPaused(1);
  EXPECT_EQ(caravan.IsCharging(), 1);  // a paused caravan charges
  EXPECT_EQ(caravan.StepAlongPath(0), 0);
  EXPECT_EQ(caravan.GetPosition(), 0);
  // Charged full already: the finishing step goes on as far as the 9 points reach.
  EXPECT_EQ(caravan.StepAlongPath(1), 1);
  EXPECT_EQ(caravan.GetPosition(), 3);
  // With 0 points left a finishing step still moves one waypoint and keeps no debt.
  EXPECT_EQ(caravan.StepAlongPath(1), 1);
  EXPECT_EQ(caravan.GetPosition(), 4);
  EXPECT_EQ(caravan.GetMovementPoints(), 0);
}

TEST(CCaravan, ReleasingAPauseChargesOnlyWhenItChargedBefore) {
  CCaravan caravan(9, 4, 3, 0);
  Route(caravan, {0, 3, 3});
  caravan.SetPaused(1);
  caravan.SetPaused(0);
  EXPECT_EQ(caravan.IsCharging(), 0);
  EXPECT_EQ(caravan.StepAlongPath(0), 1);
}

TEST(CCaravan, ReversingTurnsBackOverTheSameCells) {
  CCaravan caravan(9, 6, 3, 0);
  Route(caravan, {5, 5, 5, 5, 5});
  caravan.StepAlongPath(0);
  ASSERT_EQ(caravan.GetPosition(), 1);
  caravan.Reverse();
  EXPECT_EQ(caravan.GetState(), 1);
  EXPECT_EQ(caravan.GetPosition(), 3);
  EXPECT_EQ(caravan.GetWaypoint(3)->GetX(), 1);  // the cell it stood on
  EXPECT_EQ(caravan.GetWaypoint(0)->GetX(), 4);
  EXPECT_EQ(caravan.GetWaypoint(5), nullptr);
  caravan.Reverse();
  EXPECT_EQ(caravan.GetState(), 0);
  EXPECT_EQ(caravan.GetPosition(), 1);
}

TEST(CCaravan, CargoAddsUpByProfessionAndItem) {
  CItemDef plough;
  plough.m_id = 1;
  CItemDef sword;
  sword.m_id = 3;
  CCaravan caravan(9, 4, 3, 0);
  caravan.AddPeople(0, 4);
  caravan.AddPeople(0, 4);
  caravan.AddPeople(5, 2);
  caravan.AddItems(&plough, 3);
  caravan.AddItems(&sword, 1);
  caravan.AddItems(&plough, 1);
  caravan.AddItems(nullptr, 5);
  EXPECT_EQ(caravan.PeopleCounts().entries(), 2u);
  EXPECT_EQ(static_cast<RWCollectableInt*>(caravan.PeopleCounts().at(0))->value(), 8);
  EXPECT_EQ(caravan.Items().entries(), 2u);
  EXPECT_EQ(caravan.CountPeople(), 10);
  EXPECT_EQ(caravan.ComputeTotals(), 15);
}

}  // namespace
