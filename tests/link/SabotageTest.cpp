// Sabotage and offerings through the world link: each real exchange beside its forged twins,
// the victim's side of a saboteur with its answer read by the world's reader, and the notices'
// answers.
#include <gtest/gtest.h>

#include <array>
#include <string>
#include <vector>

#include "PeerFixture.h"
#include "model/CFoodDef.h"
#include "model/CItemDef.h"
#include "model/CResourceDef.h"
#include "model/CScienceDef.h"
#include "model/CNationSpyRecord.h"
#include "model/COwningList.h"
#include "model/CStockRecord.h"
#include "platform/sys/Random.h"
#include "tests/support/GoodsList.h"
#include "tests/world/SabotageRequests.h"

namespace sabotagetest {

using namespace linktest;
using testworld::WireGoods;

// Ids are counted from 1 within a kind of goods, so iron, the plough and agriculture can share the
// number 1. The kind sent beside it tells them apart.
constexpr int kIron = 1, kPlough = 1, kAgriculture = 1, kMining = 2;

// Each test starts with 5000 resource points and 500 diplomacy points from the base class, and the
// sums expected below count from there. The player's own id is 1 on the wire, but the link itself
// starts without knowing it.
class SabotageTest : public PeerFixture {
 protected:
  int Stat(int id) { return m_nation.GetStatistic(id); }
  int Food() { return Stat(CStatisticSource::STAT_FOOD_RESERVE); }
  int Diplomacy() { return Stat(CStatisticSource::STAT_DIPLOMACY_POINTS); }
  int Iron() { return m_nation.GetResourceStock(kIron); }
  // The screen's list keeps notices that were already answered, so a size taken from here is the
  // number posted so far and not the number still open.
  std::vector<Notice> NoticesOf(int type) {
    std::vector<Notice> of;
    for (const Notice& notice : m_screen.Notices()) {
      if (notice.type == type) of.push_back(notice);
    }
    return of;
  }
  static OwnedList Goods(const std::vector<std::pair<CDefinition*, int>>& entries) { return dmtest::GoodsList(entries); }
  CDefinition* Iron_() { return m_rules.GetResource(kIron); }
  CDefinition* Plough() { return m_rules.GetItem(kPlough); }
  CDefinition* Agriculture() { return m_rules.GetScience(kAgriculture); }
  std::string LastTicker() {
    const auto lines = m_screen.Ticker().Lines();
    return lines.empty() ? "" : lines.back().text;
  }
  // The saboteur's return as the sabotaged client sends it (through the world).
  Bytes Return(std::uint16_t from, std::array<std::uint8_t, 4> jobs, std::vector<WireGoods> goods) {
    return testworld::EncodeSabotageOutcome({from, 1, jobs, std::move(goods)});
  }
  // Code 0x3D carries an offering and 0x3E the answer to one. The kind is 0 for an offering, 1 for
  // an acceptance and 2 for a rejection.
  Bytes Offer(std::uint8_t code, std::uint16_t from, std::uint8_t kind, std::vector<WireGoods> goods,
              const std::string& message = "For you") {
    return testworld::EncodeOffer({code, from, 1, kind, std::move(goods), message});
  }
};

// ---- The saboteur's side ----

TEST_F(SabotageTest, ASaboteurIsPaidSentAndItsReturnAppliedOnceClampedToWhatItWasSentFor) {
  const std::array<int, 4> jobs{1, 0, 1, 0};
  OwnedList goods = Goods({{GetResourcePointsDef(), 100}, {GetFoodDef(), 50}, {Agriculture(), 3}, {Iron_(), 10}});
  const int iron = Iron();
  ASSERT_EQ(m_link.SendSaboteurs(jobs, *goods, 4000, kArvenia), 0);
  // Sending takes 200 diplomacy points, 500 to 300, and the cost in resource points, 5000 to 1000.
  EXPECT_EQ(Diplomacy(), 300);
  EXPECT_EQ(Points(), 1000);
  EXPECT_EQ(m_screen.Statuses().back(), (Status{"Sending saboteur...", false}));
  const auto sent = testworld::ReadSabotage(SentOf(0x3B).at(0));
  ASSERT_TRUE(sent);
  // The request goes out with id 0, as nothing has told the link its own id yet.
  EXPECT_EQ(sent->saboteur, 0);
  EXPECT_EQ(sent->target, kArvenia);
  EXPECT_EQ(sent->rating, Stat(CStatisticSource::STAT_DIPLOMACY_RATING));
  EXPECT_EQ(sent->jobs, (std::array<std::uint8_t, 4>{1, 0, 1, 0}));
  // The goods keep the order of the list, each as kind, id and count. A return is matched against
  // this row later, so the order is part of the exchange.
  EXPECT_EQ(sent->goods, (std::vector<WireGoods>{{5, 0, 100}, {3, 0, 50}, {4, kAgriculture, 3}, {2, kIron, 10}}));

  // Every job reported, but only two were chosen; the food claims more than was asked.
  ASSERT_EQ(m_nation.GetScienceLevel(kAgriculture), 1);
  const int food = Food();
  // The 80 points lie below the 100 asked and count in full, while the food is cut from 500 to 50.
  // The science arrives as level 3 and the nation has level 1, so it rises to 3 and the account
  // speaks of 2 levels gained.
  const Bytes back = Return(kArvenia, {1, 1, 1, 1}, {{5, 0, 80}, {3, 0, 500}, {4, kAgriculture, 3}, {2, kIron, 10}});
  EXPECT_EQ(Process(back), 0);
  EXPECT_EQ(Points(), 1080);
  EXPECT_EQ(Food(), food + 50);
  EXPECT_EQ(m_nation.GetScienceLevel(kAgriculture), 3);
  EXPECT_EQ(Iron(), iron + 10);
  const auto lines = m_screen.Ticker().Lines();
  ASSERT_EQ(lines.size(), 1u);
  // Only the first and third job were chosen, so the line names epidemics and famine although the
  // return claims all four. The ticker gives just the kinds of goods, in an order of its own, and
  // leaves the counts and names to the box behind the click.
  EXPECT_EQ(lines[0].text,
            "Saboteur returns from Arvenia's nation. The saboteur caused the following:  epidemics and famine."
            " The saboteur stole the following:  resource(s), food, science(s), and resource point(s)");
  EXPECT_EQ(lines[0].colour, PALETTERGB(0, 255, 0));
  EXPECT_EQ(m_nation.GetSuspendCount(), 0);
  // A click shows the whole account.
  ASSERT_TRUE(m_screen.Ticker().Click(0));
  ASSERT_EQ(m_screen.Boxes().size(), 1u);
  EXPECT_EQ(m_screen.Boxes()[0].box->text,
            "Saboteur returns from Arvenia's nation. The saboteur caused the following:  epidemics and famine."
            " The saboteur stole the following:  80 resource point(s), 50 unit(s) of food, 2 level(s) of Agriculture,"
            " and 10 unit(s) of Iron.");

  // The same return again: no saboteur of ours is out there any more.
  EXPECT_EQ(Process(back), 0);
  EXPECT_EQ(Points(), 1080);
  EXPECT_EQ(m_screen.Ticker().Lines().size(), 1u);
}

TEST_F(SabotageTest, SaboteursAreRefusedForWantOfPoints) {
  OwnedList none = Goods({});
  struct Case {
    int resourcePoints, diplomacyPoints, cost;
    const char* error;
    int diplomacyAfter, pointsAfter;
  };
  // Without 200 diplomacy points nothing is taken. In the second case the resource points fall one
  // short of the cost, and the diplomacy points have gone from 500 to 300 by then. The negative
  // cost is sent as a free saboteur: 100 resource points stay 100.
  const Case cases[] = {
      {5000, 199, 100, "You need 200 diplomacy points to send saboteurs!", 199, 5000},
      {3999, 500, 4000, "You need 4000 resource points to pay saboteurs!", 300, 3999},
      // A negative cost pays nothing to anyone.
      {100, 500, -5000, nullptr, 300, 100},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.cost);
    // Points are set anew for each case, as the cases before have spent some.
    SetPoints(c.resourcePoints, c.diplomacyPoints);
    EXPECT_EQ(m_link.SendSaboteurs({1, 1, 0, 0}, *none, c.cost, kArvenia), 0);
    EXPECT_EQ(Diplomacy(), c.diplomacyAfter);
    EXPECT_EQ(Points(), c.pointsAfter);
    EXPECT_EQ(SentOf(0x3B).size(), c.error ? 0u : 1u);
    if (c.error) {
      EXPECT_EQ(m_screen.Errors().back(), c.error);
    }
  }
}

TEST_F(SabotageTest, ForgedReturnsChangeNothing) {
  OwnedList goods = Goods({{GetResourcePointsDef(), 100}, {Agriculture(), 3}});
  ASSERT_EQ(m_link.SendSaboteurs({0, 0, 0, 1}, *goods, 0, kArvenia), 0);
  const int points = Points();
  const int level = m_nation.GetScienceLevel(kAgriculture);
  // From another nation, naming other goods, cut short, and a count beyond its bytes.
  EXPECT_EQ(Process(Return(kBorell, {1, 1, 1, 1}, {{5, 0, 100}})), 0);
  // Three bytes less cut into the last of the goods. A return that can't be read gives an error
  // code, where a readable one that fits no saboteur gives 0 and only a log line.
  Bytes shortReturn = Return(kArvenia, {0, 0, 0, 1}, {{5, 0, 100}, {4, kAgriculture, 3}});
  shortReturn.resize(shortReturn.size() - 3);
  EXPECT_NE(Process(shortReturn), 0);
  Bytes hugeCount = Return(kArvenia, {0, 0, 0, 1}, {});
  hugeCount[10] = 0x7F;
  EXPECT_NE(Process(hugeCount), 0);
  EXPECT_EQ(Points(), points);
  EXPECT_EQ(m_nation.GetScienceLevel(kAgriculture), level);
  EXPECT_EQ(m_nation.GetSuspendCount(), 0);
  EXPECT_TRUE(m_screen.Ticker().Lines().empty());
  // The return with its entries swapped, or one short, answers no saboteur of ours.
  EXPECT_EQ(Process(Return(kArvenia, {0, 0, 0, 1}, {{4, kAgriculture, 3}, {5, 0, 100}})), 0);
  EXPECT_EQ(Process(Return(kArvenia, {0, 0, 0, 1}, {{5, 0, 100}})), 0);
  EXPECT_EQ(Points(), points);
  EXPECT_EQ(m_nation.GetScienceLevel(kAgriculture), level);
  EXPECT_TRUE(m_screen.Ticker().Lines().empty());
  // The three are Borell's return, the swapped one and the short one. The two unreadable ones
  // failed before the search for a saboteur.
  EXPECT_EQ(m_log.Count("no saboteur of ours was sent for"), 3);
  // Still outstanding: the real return finds it.
  EXPECT_EQ(Process(Return(kArvenia, {0, 0, 0, 1}, {{5, 0, 100}, {4, kAgriculture, 0}})), 0);
  EXPECT_EQ(Points(), points + 100);
  EXPECT_EQ(LastTicker(),
            "Saboteur returns from Arvenia's nation. The saboteur caused the following:  corruption."
            " The saboteur stole the following:  resource point(s)");
}

TEST_F(SabotageTest, TwoSaboteursInOneNationReturningOutOfOrderEachBringWhatItWasSentFor) {
  OwnedList first = Goods({{GetFoodDef(), 50}});
  OwnedList second = Goods({{GetResourcePointsDef(), 100}, {Agriculture(), 3}});
  ASSERT_EQ(m_link.SendSaboteurs({1, 0, 0, 0}, *first, 0, kArvenia), 0);
  ASSERT_EQ(m_link.SendSaboteurs({0, 0, 0, 1}, *second, 0, kArvenia), 0);
  const int food = Food(), points = Points();
  // The second saboteur comes home first. Its goods, points and a science, pick its own record, so
  // the food of the first stays outstanding. Taking the oldest record instead would hold this
  // return against a saboteur sent for food.
  EXPECT_EQ(Process(Return(kArvenia, {0, 0, 0, 1}, {{5, 0, 80}, {4, kAgriculture, 3}})), 0);
  EXPECT_EQ(Points(), points + 80);
  EXPECT_EQ(m_nation.GetScienceLevel(kAgriculture), 3);
  EXPECT_EQ(Food(), food);
  EXPECT_EQ(Process(Return(kArvenia, {1, 0, 0, 0}, {{3, 0, 50}})), 0);
  EXPECT_EQ(Food(), food + 50);
  EXPECT_EQ(Points(), points + 80);
  EXPECT_EQ(m_screen.Ticker().Lines().size(), 2u);
  // Each return has used up its own record, so none is left to be claimed again.
  EXPECT_EQ(m_link.GetOutstandingActions().Count(COutstandingActions::SABOTAGE, kArvenia), 0);
}

TEST_F(SabotageTest, AStolenScienceTeachesOnlyLevelsAboveTheThiefsOwn) {
  m_nation.SetScienceLevel(kMining, 5, 0);
  OwnedList goods = Goods({{m_rules.GetScience(kMining), 3}});
  // Two saboteurs are sent with the same goods, one for each return below, since a return uses up
  // its record.
  for (int round = 0; round < 2; ++round) {
    ASSERT_EQ(m_link.SendSaboteurs({0, 0, 0, 0}, *goods, 0, kArvenia), 0);
  }
  // The thief is at level 5 and the stolen science at 3, so there is nothing to learn: the level
  // must not fall, and the account says "nothing".
  EXPECT_EQ(Process(Return(kArvenia, {0, 0, 0, 0}, {{4, kMining, 3}})), 0);
  EXPECT_EQ(m_nation.GetScienceLevel(kMining), 5);
  EXPECT_EQ(LastTicker(),
            "Saboteur returns from Arvenia's nation. The saboteur caused the following:  nothing."
            " The saboteur stole the following:  nothing");
  // More levels than were asked are cut to what was asked.
  m_nation.SetScienceLevel(kMining, 1, 0);
  // The 200 are cut to the 3 asked for, and from level 1 that teaches up to 3. Without the cut a
  // return could raise a science to whatever level it names.
  EXPECT_EQ(Process(Return(kArvenia, {0, 0, 0, 0}, {{4, kMining, 200}})), 0);
  EXPECT_EQ(m_nation.GetScienceLevel(kMining), 3);
}

TEST_F(SabotageTest, TheSabotagePanelOffersWhatTheSpiesFoundAndItsAnswerResumes) {
  // The record is filled as a spy's report would leave it, with iron in it as well, so that its
  // absence from the panel comes from the level and not from an empty record.
  m_map.UpdateNationSpyRecord("Arvenia", [this](CNationSpyRecord& record) {
    record.m_level = 1;
    record.m_figures[CNationSpyRecord::RESOURCE_POINTS] = 900;
    record.m_figures[CNationSpyRecord::FOOD] = 40;
    auto* science = new CStockRow;
    science->m_definition = Agriculture();
    science->m_count = 6;
    record.m_sciences.append(science);
    auto* resource = new CStockEntry;
    resource->m_definition = Iron_();
    resource->m_count = 30;
    record.m_resources.append(resource);
  });
  m_link.OpenSabotagePanel(kArvenia);
  ASSERT_EQ(NoticesOf(NT_SABOTAGE).size(), 1u);
  const SabotageData& data = *NoticesOf(NT_SABOTAGE)[0].sabotage;
  EXPECT_EQ(data.target->m_name.Text(), "Arvenia");
  EXPECT_EQ(data.targetPlayerId, kArvenia);
  // These are the player's own points, from which the cost is paid, and not the 900 found at the
  // target.
  EXPECT_EQ(data.resourcePoints, 5000);
  // Level 1: no resources yet.
  ASSERT_EQ(data.stealable->entries(), 3u);
  // Resource points come first, then food, then the sciences, with the counts the spies found.
  const int counts[] = {900, 40, 6};
  const CDefinition* definitions[] = {GetResourcePointsDef(), GetFoodDef(), Agriculture()};
  for (size_t i = 0; i < 3; ++i) {
    EXPECT_EQ(static_cast<CStockEntry*>(data.stealable->at(i))->m_count, counts[i]);
    EXPECT_EQ(static_cast<CStockEntry*>(data.stealable->at(i))->m_definition, definitions[i]);
  }
  EXPECT_EQ(m_nation.GetSuspendCount(), 1);
  // The answer names no goods: a saboteur may go out for its jobs alone. The 2000 lie within the
  // 5000 points held, so it is sent.
  SabotageResult answer;
  answer.jobs = {0, 1, 0, 0};
  answer.cost = 2000;
  answer.targetPlayerId = kArvenia;
  answer.accepted = 1;
  m_screen.Answer(NT_SABOTAGE, answer);
  EXPECT_EQ(SentOf(0x3B).size(), 1u);
  EXPECT_EQ(m_nation.GetSuspendCount(), 0);
  EXPECT_EQ(m_screen.Closed(), std::vector<int>{NT_SABOTAGE});
  // Ended without an answer: nothing sent, resumed all the same.
  m_link.OpenSabotagePanel(kArvenia);
  // Dropping the notice answers it with null, which must undo the suspension without being taken
  // for an order.
  EXPECT_TRUE(m_screen.Drop(NT_SABOTAGE));
  EXPECT_TRUE(SentOf(0x3B).empty());
  EXPECT_EQ(m_nation.GetSuspendCount(), 0);
}

// ---- The victim's side ----

TEST_F(SabotageTest, AnArrivingSaboteurIsSufferedAndAnsweredWithNoMoreThanWasThere) {
  m_nation.AddItemStock(Plough(), 4);
  m_nation.SetScienceLevel(kMining, 5, 0);
  m_nation.SetStatistic(CStatisticSource::STAT_DIPLOMACY_RATING, 1);
  const int iron = Iron(), food = Food(), points = Points();
  // The last two entries can't be met: resource 99 does not exist and the count of -4 is below
  // zero. Both must come back in their places with a count of 0, since the sender finds its
  // saboteur by the kinds and ids in their order.
  const std::vector<WireGoods> wanted{{1, kPlough, 10}, {2, kIron, 30}, {3, 0, 100},
                                      {4, kMining, 3},  {5, 0, 700},    {2, 99, 5}, {1, kPlough, -4}};
  int suffered = 0;
  for (std::uint32_t seed = 1; seed <= 4; ++seed) {
    SCOPED_TRACE(seed);
    plat::Srand(seed);
    // Stocks are read again each round because nothing is put back: the second saboteur finds only
    // what the first one left.
    const int plough = m_nation.GetItemStock(kPlough), ironBefore = Iron(), foodBefore = Food(), pointsBefore = Points();
    // A strong saboteur against a rating of 1: nearly every draw succeeds.
    ASSERT_EQ(Process(testworld::EncodeSabotage({kArvenia, 1, 1000000, {0, 0, 1, 1}, wanted})), 0);
    const auto answer = testworld::ReadSabotageOutcome(SentOf(0x3C).at(0));
    ASSERT_TRUE(answer);
    EXPECT_EQ(answer->target, 1);
    EXPECT_EQ(answer->saboteur, kArvenia);
    // The first two jobs were not asked for, so they must not be reported, however strong the
    // saboteur is.
    EXPECT_EQ(answer->jobs[0] + answer->jobs[1], 0);
    ASSERT_EQ(answer->goods.size(), wanted.size());
    // Held amounts in the order of the wanted goods: 5 is the mining level, 0 stands for the
    // unknown resource, and the plough appears twice because it is wanted twice.
    const int held[] = {plough, ironBefore, foodBefore, 5, pointsBefore, 0, plough};
    for (size_t i = 0; i < wanted.size(); ++i) {
      EXPECT_EQ(answer->goods[i].kind, wanted[i].kind);
      EXPECT_EQ(answer->goods[i].id, wanted[i].id);
      EXPECT_GE(answer->goods[i].count, 0);
      // The answer lies between 0 and the smaller of wanted and held. For the -4 ploughs the
      // smaller one is negative, and the outer max makes the bound 0.
      EXPECT_LE(answer->goods[i].count, std::max(0, std::min(wanted[i].count, held[i])));
    }
    // What was reported stolen left the nation; a science stays.
    EXPECT_EQ(m_nation.GetItemStock(kPlough), plough - answer->goods[0].count);
    EXPECT_EQ(Iron(), ironBefore - answer->goods[1].count);
    EXPECT_EQ(m_nation.GetScienceLevel(kMining), 5);
    // The third job destroys a tenth of the food, rounded down, counted from the stock before the
    // theft. Both losses come off the same stock.
    const int destroyedFood = answer->jobs[2] ? foodBefore / 10 : 0;
    EXPECT_EQ(Food(), foodBefore - destroyedFood - answer->goods[2].count);
    // Counts the rounds in which iron was really stolen. Without one such round the bounds above
    // would also hold for a link that gives nothing away.
    suffered += answer->goods[1].count > 0;
    EXPECT_EQ(m_screen.Ticker().Lines().back().colour, PALETTERGB(255, 0, 0));
    EXPECT_EQ(m_screen.Ticker().Lines().back().text.rfind("Arvenia has attempted to sabotage our nation!", 0), 0u);
    EXPECT_EQ(m_nation.GetSuspendCount(), 0);
  }
  EXPECT_GT(suffered, 0);
  EXPECT_LE(Iron(), iron);
  EXPECT_LE(Food(), food);
  EXPECT_LE(Points(), points);
}

TEST_F(SabotageTest, AnArrivingSaboteurReportsWhatWasTakenAfterTheDestroyJobs) {
  m_nation.SetStatistic(CStatisticSource::STAT_DIPLOMACY_RATING, 1);
  int capped = 0;
  for (std::uint32_t seed = 1; seed <= 60; ++seed) {
    SCOPED_TRACE(seed);
    plat::Srand(seed);
    // The food is put back each round, so the expected loss from the job is always 100.
    m_nation.SetStatistic(CStatisticSource::STAT_FOOD_RESERVE, 1000);
    // All the food wanted while a tenth of it is destroyed.
    ASSERT_EQ(Process(testworld::EncodeSabotage({kArvenia, 1, 1000000, {0, 0, 1, 0}, {{3, 0, 1000}}})), 0);
    const auto answer = testworld::ReadSabotageOutcome(SentOf(0x3C).at(0));
    ASSERT_TRUE(answer);
    ASSERT_EQ(answer->goods.size(), 1u);
    const int destroyed = answer->jobs[2] ? 100 : 0;
    EXPECT_EQ(Food(), 1000 - destroyed - answer->goods[0].count) << "reported as lost";
    // Counts the rounds in which the job left 900 and exactly 900 were taken. The draw for the
    // theft may reach 1000, so a link that reported the draw itself would tell the thief of food
    // that was already destroyed.
    capped += destroyed > 0 && answer->goods[0].count == 900;
  }
  EXPECT_GT(capped, 0) << "a draw above what the destroy job left";
}

TEST_F(SabotageTest, ASaboteurThatDoesNothingIsToldSoAndMalformedOnesAreDropped) {
  // Even a saboteur with no job and no food to take is answered, and its goods come back with the
  // count of 0, so that the sender can close its record.
  ASSERT_EQ(Process(testworld::EncodeSabotage({kBorell, 1, 50, {0, 0, 0, 0}, {{3, 0, 0}}})), 0);
  const auto answer = testworld::ReadSabotageOutcome(SentOf(0x3C).at(0));
  ASSERT_TRUE(answer);
  EXPECT_EQ(answer->goods, (std::vector<WireGoods>{{3, 0, 0}}));
  EXPECT_EQ(LastTicker(),
            "Borell has attempted to sabotage our nation! The saboteur caused the following: nothing."
            " The saboteur stole the following: nothing");
  ASSERT_TRUE(m_screen.Ticker().Click(0));
  EXPECT_EQ(m_screen.Boxes().back().box->text,
            "Borell has attempted to sabotage our nation! The saboteur caused the following: nothing."
            " The saboteur stole the following: nothing.");

  Bytes huge = testworld::EncodeSabotage({kBorell, 1, 50, {1, 1, 1, 1}, {}});
  huge[13] = 0xFF;
  EXPECT_NE(Process(huge), 0);
  // This request ends in the middle of its ids. Like the one before it, it gives an error, no
  // answer and no suspension left behind.
  EXPECT_NE(Process(Bytes{0x3B, 0, 9, 0}), 0);
  EXPECT_TRUE(SentOf(0x3C).empty());
  EXPECT_EQ(m_nation.GetSuspendCount(), 0);
}

TEST_F(SabotageTest, EqualRatingsLetAboutHalfTheJobsSucceed) {
  // A fixed seed makes the count the same in each run, so the bounds can't fail by chance.
  plat::Srand(7);
  const int rating = 40;
  m_nation.SetStatistic(CStatisticSource::STAT_DIPLOMACY_RATING, rating);
  int succeeded = 0;
  const int rounds = 200;
  for (int i = 0; i < rounds; ++i) {
    // One job and no goods: the job's outcome is the only thing counted. Each round takes its own
    // answer out, so the first one found is the right one.
    ASSERT_EQ(Process(testworld::EncodeSabotage({kArvenia, 1, rating, {0, 0, 0, 1}, {}})), 0);
    succeeded += testworld::ReadSabotageOutcome(SentOf(0x3C).at(0))->jobs[3];
  }
  // Of 200 rounds more than 80 and fewer than 120 must succeed, a band around the even chance of
  // 40 against 40.
  EXPECT_GT(succeeded, rounds * 2 / 5);
  EXPECT_LT(succeeded, rounds * 3 / 5);
}

// ---- Offerings ----

TEST_F(SabotageTest, AnOfferingTakesWhatIsHeldAndARejectionGivesBackOnlyThat) {
  m_nation.SetScienceLevel(kMining, 5, 0);
  m_nation.SetStatistic(CStatisticSource::STAT_FOOD_RESERVE, 300);
  const int iron = Iron();
  // The offer names 30 iron more than is held. Only the held iron is taken and sent, and the
  // record keeps that lower number. The science is named at level 3 but is taught, not handed
  // over, so the giver stays at 5.
  OwnedList goods = Goods({{Iron_(), iron + 30}, {GetFoodDef(), 100}, {m_rules.GetScience(kMining), 3}, {GetResourcePointsDef(), 600}});
  ASSERT_EQ(m_link.SendOffering(0x3D, 0, kArvenia, 0, *goods, "Peace"), 0);
  EXPECT_EQ(Iron(), 0);
  EXPECT_EQ(Food(), 200);
  EXPECT_EQ(Points(), 4400);
  EXPECT_EQ(m_nation.GetScienceLevel(kMining), 5);
  EXPECT_EQ(m_screen.Statuses().back(), (Status{"Sent offering to Arvenia", false}));
  const auto sent = testworld::ReadOffer(SentOf(0x3D).at(0));
  ASSERT_TRUE(sent);
  EXPECT_EQ(sent->from, 0);  // no offering has told the own id yet
  EXPECT_EQ(sent->to, kArvenia);
  EXPECT_EQ(sent->kind, 0);
  EXPECT_EQ(sent->goods, (std::vector<WireGoods>{{2, kIron, iron}, {3, 0, 100}, {4, kMining, 3}, {5, 0, 600}}));
  EXPECT_EQ(sent->message, "Peace");

  // The rejection claims more than was sent, and a science never taken.
  const Bytes rejection = Offer(0x3E, kArvenia, 2, {{2, kIron, iron + 500}, {3, 0, 100}, {4, kMining, 9}, {5, 0, 50}});
  EXPECT_EQ(Process(rejection), 0);
  EXPECT_EQ(Iron(), iron);
  EXPECT_EQ(Food(), 300);
  EXPECT_EQ(Points(), 4450);
  EXPECT_EQ(m_nation.GetScienceLevel(kMining), 5);
  EXPECT_EQ(LastTicker(), "Arvenia rejects our gifts");
  const auto answers = NoticesOf(NT_OFFER_ANSWER);
  ASSERT_EQ(answers.size(), 1u);
  EXPECT_EQ(answers[0].gift->senderName, "Arvenia");
  EXPECT_EQ(answers[0].gift->isAccepted, 0);
  EXPECT_EQ(answers[0].gift->message, "For you");
  EXPECT_EQ(m_nation.GetSuspendCount(), 1);
  m_screen.AnswerNull(NT_OFFER_ANSWER);
  EXPECT_EQ(m_nation.GetSuspendCount(), 0);
  // The answer was addressed to player 1, and from this the link learns its own id.
  EXPECT_EQ(m_link.GetOwnId(), 1);

  // Its twin finds nothing outstanding.
  EXPECT_EQ(Process(rejection), 0);
  EXPECT_EQ(Iron(), iron);
  EXPECT_EQ(m_nation.GetSuspendCount(), 0);
  EXPECT_EQ(NoticesOf(NT_OFFER_ANSWER).size(), 1u);
}

TEST_F(SabotageTest, TwoOfferingsToOneNationAnsweredOutOfOrderGiveBackEachItsOwn) {
  m_nation.SetStatistic(CStatisticSource::STAT_FOOD_RESERVE, 300);
  const int iron = Iron();
  // With less iron the second offering would be cut to what is held, and the sums below would not
  // come out.
  ASSERT_GE(iron, 10);
  OwnedList food = Goods({{GetFoodDef(), 100}});
  OwnedList metal = Goods({{Iron_(), 10}, {Agriculture(), 1}});
  ASSERT_EQ(m_link.SendOffering(0x3D, 0, kArvenia, 0, *food, ""), 0);
  ASSERT_EQ(m_link.SendOffering(0x3D, 0, kArvenia, 0, *metal, ""), 0);
  EXPECT_EQ(Food(), 200);
  EXPECT_EQ(Iron(), iron - 10);
  // Goods of neither offering answer nothing.
  EXPECT_EQ(Process(Offer(0x3E, kArvenia, 2, {{5, 0, 100}})), 0);
  EXPECT_TRUE(NoticesOf(NT_OFFER_ANSWER).empty());
  // The second is rejected first, then the first.
  EXPECT_EQ(Process(Offer(0x3E, kArvenia, 2, {{2, kIron, 10}, {4, kAgriculture, 1}})), 0);
  EXPECT_EQ(Iron(), iron);
  EXPECT_EQ(Food(), 200);
  // The null reply goes straight to the link, standing for a notice closed without an answer, and
  // takes back the suspension that the shown answer made.
  m_link.OnNoticeReply(NT_OFFER_ANSWER, nullptr);
  EXPECT_EQ(Process(Offer(0x3E, kArvenia, 2, {{3, 0, 100}})), 0);
  EXPECT_EQ(Food(), 300);
  EXPECT_EQ(Iron(), iron);
  m_link.OnNoticeReply(NT_OFFER_ANSWER, nullptr);
  EXPECT_EQ(NoticesOf(NT_OFFER_ANSWER).size(), 2u);
  EXPECT_EQ(m_link.GetOutstandingActions().Count(COutstandingActions::OFFERING, kArvenia), 0);
  EXPECT_EQ(m_nation.GetSuspendCount(), 0);
}

TEST_F(SabotageTest, AnAcceptedOfferingConsumesItsRecordAndEmptyOrUnsendableOfferingsMoveNothing) {
  OwnedList goods = Goods({{GetFoodDef(), 100}});
  const int food = Food();
  ASSERT_EQ(m_link.SendOffering(0x3D, 0, kBorell, 0, *goods, ""), 0);
  EXPECT_EQ(Process(Offer(0x3E, kBorell, 1, {{3, 0, 100}})), 0);
  // The food left when the offering was sent. Acceptance moves nothing more, it only removes the
  // record, so the rejection below finds nothing to give back.
  EXPECT_EQ(Food(), food - 100);
  ASSERT_EQ(NoticesOf(NT_OFFER_ANSWER).size(), 1u);
  EXPECT_EQ(NoticesOf(NT_OFFER_ANSWER)[0].gift->isAccepted, 1);
  EXPECT_EQ(LastTicker(), "Borell accepts our gifts");
  m_screen.AnswerNull(NT_OFFER_ANSWER);
  // Accepted: a rejection after it gives nothing back.
  EXPECT_EQ(Process(Offer(0x3E, kBorell, 2, {{3, 0, 100}})), 0);
  EXPECT_EQ(Food(), food - 100);

  OwnedList none = Goods({});
  // The nation holds no plough, so this list shrinks to nothing and is refused just like the empty
  // one.
  OwnedList nothingHeld = Goods({{Plough(), 3}});
  for (const RWOrdered* list : {none.get(), nothingHeld.get()}) {
    EXPECT_EQ(m_link.SendOffering(0x3D, 0, kBorell, 0, *list, ""), 0);
    EXPECT_EQ(m_screen.Errors().back(), "You did not offer anything to the other player!");
  }
  // No request processor: the request cannot be queued and the food comes back.
  CComponentWiring unwired = m_wiring;
  unwired.requestProcessor = nullptr;
  m_link.SetWiring(unwired);
  EXPECT_EQ(m_link.SendOffering(0x3D, 0, kBorell, 0, *goods, ""), 1);
  // Still 100 below the start, from the accepted offering alone: the second 100 were taken and put
  // back.
  EXPECT_EQ(Food(), food - 100);
  EXPECT_EQ(m_screen.Errors().back(), ResultCodeText(RC_OUT_OF_MEMORY));
  m_link.SetWiring(m_wiring);
  // The one request is the accepted offering. Neither the refused lists nor the failed send left
  // another in the queue.
  EXPECT_TRUE(SentOf(0x3D).size() == 1u);
  EXPECT_EQ(m_nation.GetSuspendCount(), 0);
}

TEST_F(SabotageTest, AGiftIsShownAndItsAnswerSentWithTheGoodsAccepted) {
  struct Case {
    int accepted;
    int kind;
    int levelAfter;
    const char* status;
  };
  // The rejection comes first because it must leave the science at level 1. The acceptance then
  // lifts it to 3, a change that would not show if the order were turned round.
  const Case cases[] = {{0, 2, 1, "Rejected offering from Arvenia"}, {1, 1, 3, "Accepted offering from Arvenia"}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.kind);
    const int food = Food();
    ASSERT_EQ(Process(Offer(0x3D, kArvenia, 0, {{3, 0, 40}, {4, kAgriculture, 3}, {2, 77, 5}, {1, kPlough, 0}}, "Hello")), 0);
    EXPECT_EQ(LastTicker(), "Diplomats from Arvenia arrive bearing gifts");
    const auto gifts = NoticesOf(NT_GIFT_OFFER);
    ASSERT_FALSE(gifts.empty());
    const GiftData& gift = *gifts.back().gift;
    // Unknown goods and counts of none are left out.
    ASSERT_EQ(gift.goods->entries(), 2u);
    EXPECT_EQ(gift.message, "Hello");
    EXPECT_EQ(gift.senderPlayerId, kArvenia);
    EXPECT_EQ(m_nation.GetSuspendCount(), 1);
    EXPECT_EQ(m_link.GetOwnId(), 1);
    // The answer points at the goods of the notice itself, so they must be used before the notice
    // is closed.
    GiftResult answer{gift.goods.get(), "Thanks", kArvenia, c.accepted};
    m_screen.Answer(NT_GIFT_OFFER, answer);
    EXPECT_EQ(m_nation.GetSuspendCount(), 0);
    const auto reply = testworld::ReadOffer(SentOf(0x3E).at(0));
    ASSERT_TRUE(reply);
    EXPECT_EQ(reply->from, 1);
    EXPECT_EQ(reply->to, kArvenia);
    EXPECT_EQ(reply->kind, c.kind);
    // Both answers list the goods that were shown, without the unknown and the empty entry. A
    // rejection has to carry them too, since the giver takes back what is listed there.
    EXPECT_EQ(reply->goods, (std::vector<WireGoods>{{3, 0, 40}, {4, kAgriculture, 3}}));
    EXPECT_EQ(reply->message, "Thanks");
    EXPECT_EQ(Food(), food + (c.accepted ? 40 : 0));
    EXPECT_EQ(m_nation.GetScienceLevel(kAgriculture), c.levelAfter);
    EXPECT_EQ(m_screen.Statuses().back(), (Status{c.status, false}));
  }
}

TEST_F(SabotageTest, AGiftWhoseNoticeEndsUnansweredIsRejectedWithItsGoods) {
  ASSERT_EQ(Process(Offer(0x3D, kBorell, 0, {{4, kAgriculture, 3}}, "Greetings")), 0);
  // The two gifts differ in their goods, so the reply below shows which of them was turned down.
  ASSERT_EQ(Process(Offer(0x3D, kArvenia, 0, {{3, 0, 40}, {2, 77, 5}}, "Hello")), 0);
  const auto gifts = NoticesOf(NT_GIFT_OFFER);
  ASSERT_EQ(gifts.size(), 2u);
  EXPECT_EQ(m_nation.GetSuspendCount(), 2);
  const int food = Food();
  // The first gift is answered; the second ends without an answer (the reset dropped it).
  ASSERT_TRUE(m_screen.Answer(NT_GIFT_OFFER, GiftResult{gifts[0].gift->goods.get(), "Thanks", kBorell, 1}));
  // Takes the reply to the first gift out of the way, so that the single reply counted below is
  // the one for the dropped notice.
  Sent();
  ASSERT_TRUE(m_screen.Drop(NT_GIFT_OFFER));
  const auto replies = SentOf(0x3E);
  ASSERT_EQ(replies.size(), 1u);
  const auto reply = testworld::ReadOffer(replies[0]);
  ASSERT_TRUE(reply);
  EXPECT_EQ(reply->to, kArvenia);
  EXPECT_EQ(reply->kind, 2) << "rejected";
  EXPECT_EQ(reply->goods, (std::vector<WireGoods>{{3, 0, 40}})) << "what the gift brought, to go back to the giver";
  // The accepted gift held only a science, so the food would change only if the dropped gift had
  // been taken in.
  EXPECT_EQ(Food(), food) << "nothing taken in";
  EXPECT_EQ(m_nation.GetSuspendCount(), 0);
  // A gift of the old game the link's reset forgot sends nothing when its notice ends.
  ASSERT_EQ(Process(Offer(0x3D, kArvenia, 0, {{3, 0, 40}}, "Hello")), 0);
  // The reset forgets the gift while its notice is still open, so the null answer that follows
  // finds nothing to reject.
  m_link.Reset();
  ASSERT_TRUE(m_screen.Drop(NT_GIFT_OFFER));
  EXPECT_TRUE(SentOf(0x3E).empty());
}

TEST_F(SabotageTest, ForgedOfferingsAreDroppedAndResumeTheSimulation) {
  OwnedList goods = Goods({{GetFoodDef(), 10}});
  ASSERT_EQ(m_link.SendOffering(0x3D, 0, kArvenia, 0, *goods, ""), 0);
  // Read after the offering went out, so the 10 units are already gone and the real rejection must
  // bring the stock to 10 above this.
  const int food = Food();
  Bytes cut = Offer(0x3D, kArvenia, 0, {{3, 0, 5}}, "Hello");
  cut.resize(cut.size() - 2);
  Bytes hugeCount = Offer(0x3D, kArvenia, 0, {});
  hugeCount[6] = 0x40;
  // An unknown kind, an answer from a nation we offered nothing, the message cut short, a count
  // beyond the bytes.
  EXPECT_EQ(Process(Offer(0x3E, kArvenia, 7, {{3, 0, 10}})), 0);
  EXPECT_EQ(Process(Offer(0x3E, kBorell, 2, {{3, 0, 10}})), 0);
  EXPECT_NE(Process(cut), 0);
  EXPECT_NE(Process(hugeCount), 0);
  EXPECT_EQ(Food(), food);
  EXPECT_TRUE(NoticesOf(NT_GIFT_OFFER).empty());
  EXPECT_TRUE(NoticesOf(NT_OFFER_ANSWER).empty());
  EXPECT_EQ(m_nation.GetSuspendCount(), 0);
  // A dropped message teaches nothing, not even the own id it was addressed to.
  EXPECT_EQ(m_link.GetOwnId(), 0);
  // The real answer still finds its offering.
  EXPECT_EQ(Process(Offer(0x3E, kArvenia, 2, {{3, 0, 10}})), 0);
  EXPECT_EQ(Food(), food + 10);
}

TEST_F(SabotageTest, TheOfferListHoldsWhatTheNationCanGive) {
  // With food and points at 0 the list must leave them out, as an offer of none can't be given.
  m_nation.SetStatistic(CStatisticSource::STAT_FOOD_RESERVE, 0);
  m_nation.SetStatistic(CStatisticSource::STAT_RESOURCE_POINTS, 0);
  m_nation.SetScienceLevel(kMining, 40, 0);
  m_link.OpenOfferPanel(kBorell);
  ASSERT_EQ(NoticesOf(NT_OFFER_GOODS).size(), 1u);
  const OfferGoodsData& data = *NoticesOf(NT_OFFER_GOODS)[0].offerGoods;
  EXPECT_EQ(data.targetName, "Borell");
  EXPECT_EQ(data.targetPlayerId, kBorell);
  std::vector<std::pair<const CDefinition*, int>> listed;
  for (RWCollectable* member : *data.goods) {
    listed.emplace_back(static_cast<CStockEntry*>(member)->m_definition, static_cast<CStockEntry*>(member)->m_count);
  }
  // Mining at level 40 is listed with 20, and agriculture, known at level 1, is not listed at all.
  // The stock of iron stands in full.
  EXPECT_EQ(listed, (std::vector<std::pair<const CDefinition*, int>>{{Iron_(), Iron()}, {m_rules.GetScience(kMining), 20}}));
  // Handing back the whole list offers everything in it, so the iron falls to 0.
  OfferGoodsResult answer{1, data.goods.get(), "Hi", kBorell};
  m_screen.Answer(NT_OFFER_GOODS, answer);
  EXPECT_EQ(Iron(), 0);
  EXPECT_EQ(SentOf(0x3D).size(), 1u);
  EXPECT_EQ(m_nation.GetSuspendCount(), 0);
}

}  // namespace sabotagetest
