// Sabotage and offerings through the test world: two real clients exchanging an offering, a bot
// nation suffering a saboteur and answering offerings by its script, the victim's side of a
// saboteur with its answer read by the world, and forged twins that change nothing.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "TwoPlayers.h"
#include "model/CFoodDef.h"
#include "model/CItemDef.h"
#include "model/CResourceDef.h"
#include "model/CScienceDef.h"
#include "model/CStockRecord.h"
#include "tests/support/GoodsList.h"
#include "tests/world/SabotageRequests.h"
#include "tests/world/SabotageRelay.h"

namespace sabotageworld {

using namespace linktest;
using testworld::WireGoods;

// Plays whole exchanges between real clients and a bot nation over a test world, checking what
// each side gains, loses and is told. A test takes the balances, sends through a client's link or
// injects a message with Forge, then steps until a notice, a ticker line or a world record
// appears. Bot tests call Script before the client sends. Where a forged message has to be
// ignored, Settle runs before the balances are compared again.
class SabotageWorldTest : public BotWorldTest {
 protected:
  int Stat(Player& player, int id) { return player.nation.GetStatistic(id); }
  int Food(Player& player) { return Stat(player, CStatisticSource::STAT_FOOD_RESERVE); }
  void Script(testworld::GiftPolicy policy) {
    m_world.WithPeers([&](testworld::PeerRelay& peers) { peers.Gifts().SetPolicy(kColdmarchNation, policy); });
  }
  static OwnedList Goods(const std::vector<std::pair<CDefinition*, int>>& entries) { return dmtest::GoodsList(entries); }
};

TEST_F(SabotageWorldTest, OnePlayerOffersGoodsAndTheOtherAccepts) {
  // Taken before anything is sent, since later checks are relative to these amounts.
  const int guestFood = Food(m_guest), arveniaFood = Food(m_arvenia);
  OwnedList goods = Goods({{GetFoodDef(), 300}});
  ASSERT_EQ(m_guest.link.SendOffering(0x3D, 0, kArveniaNation, 0, *goods, "For the winter"), 0);
  // The goods leave the guest's store on sending, not on the answer. A rejection therefore has to
  // give them back, and an acceptance must not take them a second time.
  EXPECT_EQ(Food(m_guest), guestFood - 300);
  ASSERT_TRUE(StepUntil([&] { return !NoticesOf(m_arvenia, NT_GIFT_OFFER).empty(); }, 10000));
  const Notice gift = NoticesOf(m_arvenia, NT_GIFT_OFFER)[0];
  EXPECT_EQ(gift.gift->senderPlayerId, kGuestNation);
  EXPECT_EQ(gift.gift->message, "For the winter");
  EXPECT_EQ(m_arvenia.link.GetOwnId(), kArveniaNation);
  // The world set the sender from the guest's session.
  const auto relayed = testworld::ReadOffer(m_world.Record().WithCode(testworld::NR_OFFER).back().bytes);
  ASSERT_TRUE(relayed);
  // The recorded message still carries 0 as its sender, while the notice on the other side names
  // the guest.
  EXPECT_EQ(relayed->from, 0);

  // The answer borrows the goods by raw pointer, so the notice copy has to stay alive until Answer
  // returns. The last value, 1, reaches the guest as isAccepted.
  GiftResult answer{gift.gift->goods.get(), "Most kind", kGuestNation, 1};
  m_arvenia.screen.Answer(NT_GIFT_OFFER, answer);
  EXPECT_EQ(Food(m_arvenia), arveniaFood + 300);
  ASSERT_TRUE(StepUntil([&] { return !NoticesOf(m_guest, NT_OFFER_ANSWER).empty(); }, 10000));
  const Notice reply = NoticesOf(m_guest, NT_OFFER_ANSWER)[0];
  EXPECT_EQ(reply.gift->isAccepted, 1);
  EXPECT_EQ(reply.gift->message, "Most kind");
  m_guest.screen.AnswerNull(NT_OFFER_ANSWER);
  EXPECT_EQ(Food(m_guest), guestFood - 300);
  // Compared only after both notices have been answered, so neither client may be left suspended.
  EXPECT_EQ(m_guest.nation.GetSuspendCount(), 0);
  EXPECT_EQ(m_arvenia.nation.GetSuspendCount(), 0);
  // Sent again by a forger: the offering was answered, nothing comes back.
  Forge(testworld::EncodeOffer({0x3E, kArveniaNation, kGuestNation, 2, {{3, 0, 300}}, ""}));
  Settle(m_guest);
  EXPECT_EQ(Food(m_guest), guestFood - 300);
}

TEST_F(SabotageWorldTest, ABotRejectsAnOfferingAndItsGoodsComeBackOnce) {
  testworld::GiftPolicy policy;
  // Answer 2 reaches the guest as isAccepted 0, the rejection.
  policy.offerAnswer = 2;
  policy.response = "No thanks";
  Script(policy);
  const int food = Food(m_guest);
  OwnedList goods = Goods({{GetFoodDef(), 100}});
  ASSERT_EQ(m_guest.link.SendOffering(0x3D, 0, kColdmarchNation, 0, *goods, "Hello"), 0);
  ASSERT_TRUE(StepUntil([&] { return !NoticesOf(m_guest, NT_OFFER_ANSWER).empty(); }, 10000));
  // The 100 taken on sending are already back when the notice appears, before the guest answers
  // it.
  EXPECT_EQ(Food(m_guest), food);
  EXPECT_EQ(NoticesOf(m_guest, NT_OFFER_ANSWER)[0].gift->isAccepted, 0);
  const auto received = testworld::ReadOffer(BotReceived().at(0));
  ASSERT_TRUE(received);
  EXPECT_EQ(received->from, kGuestNation);
  m_guest.screen.AnswerNull(NT_OFFER_ANSWER);
  // Twins: the same rejection, one claiming more, one of an unknown kind, one unsolicited.
  for (const Bytes& forged : {testworld::EncodeOffer({0x3E, kColdmarchNation, kGuestNation, 2, {{3, 0, 100}}, ""}),
                              testworld::EncodeOffer({0x3E, kColdmarchNation, kGuestNation, 2, {{3, 0, 900}}, ""}),
                              testworld::EncodeOffer({0x3E, kColdmarchNation, kGuestNation, 9, {{3, 0, 100}}, ""}),
                              testworld::EncodeOffer({0x3E, kArveniaNation, kGuestNation, 2, {{3, 0, 100}}, ""})}) {
    Forge(forged);
  }
  // One Settle serves all four twins. Any one accepted would show as extra food or as a second
  // notice.
  Settle(m_guest);
  EXPECT_EQ(Food(m_guest), food);
  EXPECT_EQ(NoticesOf(m_guest, NT_OFFER_ANSWER).size(), 1u);
  EXPECT_EQ(m_guest.nation.GetSuspendCount(), 0);
}

TEST_F(SabotageWorldTest, ASaboteurAgainstABotReturnsWithItsScriptedSpoils) {
  testworld::GiftPolicy policy;
  // The script grants all four jobs while the guest chooses only the first and the last, so the
  // ticker line may name just two.
  policy.sabotageJobs = {1, 1, 1, 1};
  // Both amounts exceed what the guest asks for, in the same order: of 250 points only 200 count,
  // and of 80 food only 50.
  policy.stolen = {250, 80};
  Script(policy);
  const int food = Food(m_guest);
  OwnedList goods = Goods({{GetResourcePointsDef(), 200}, {GetFoodDef(), 50}});
  ASSERT_EQ(m_guest.link.SendSaboteurs({1, 0, 0, 1}, *goods, 4000, kColdmarchNation), 0);
  // The bot's answer may be in by now: 4000 paid, 200 stolen back.
  ASSERT_TRUE(StepUntil([&] { return !m_guest.screen.Ticker().Lines().empty(); }, 10000));
  // Each amount no more than was asked; only the two jobs chosen are told.
  EXPECT_EQ(Points(m_guest), 96200);
  EXPECT_EQ(Food(m_guest), food + 50);
  // The line names food before resource points, the reverse of the order in which the goods were
  // asked for.
  EXPECT_EQ(m_guest.screen.Ticker().Lines()[0].text,
            "Saboteur returns from Coldmarch's nation. The saboteur caused the following:  epidemics and corruption."
            " The saboteur stole the following:  food and resource point(s)");
  const auto received = testworld::ReadSabotage(BotReceived().at(0));
  ASSERT_TRUE(received);
  EXPECT_EQ(received->saboteur, kGuestNation);
  // The bot sees the amounts asked for, with resource points as kind 5 and food as kind 3.
  EXPECT_EQ(received->goods, (std::vector<WireGoods>{{5, 0, 200}, {3, 0, 50}}));
  // Its twin finds no saboteur out.
  Forge(testworld::EncodeSabotageOutcome({kColdmarchNation, kGuestNation, {1, 1, 1, 1}, {{5, 0, 200}, {3, 0, 50}}}));
  Settle(m_guest);
  // A twin that was credited would raise this to 96400 and add a second ticker line.
  EXPECT_EQ(Points(m_guest), 96200);
  EXPECT_EQ(m_guest.screen.Ticker().Lines().size(), 1u);
}

TEST_F(SabotageWorldTest, AnArrivingSaboteurIsAnsweredWithNoMoreThanWasAskedAndHeld) {
  m_guest.nation.SetStatistic(CStatisticSource::STAT_DIPLOMACY_RATING, 1);
  const int food = Food(m_guest), points = Points(m_guest);
  Forge(testworld::EncodeSabotage({kColdmarchNation, kGuestNation, 1000000, {0, 0, 0, 0}, {{3, 0, 5000}, {5, 0, 700}, {2, 1, 10}}}));
  ASSERT_TRUE(StepUntil([&] { return m_world.Record().Count(testworld::NR_SABOTAGE_RESULT) == 1; }, 10000));
  const auto answer = testworld::ReadSabotageOutcome(m_world.Record().WithCode(testworld::NR_SABOTAGE_RESULT).back().bytes);
  ASSERT_TRUE(answer);
  EXPECT_EQ(answer->saboteur, kColdmarchNation);
  ASSERT_EQ(answer->goods.size(), 3u);
  // 5000 food was asked for, so here the limit is what the victim holds.
  EXPECT_LE(answer->goods[0].count, food);
  EXPECT_LE(answer->goods[1].count, 700);
  // Stock left plus the amount taken is the stock before the theft. With 4 in store and all 4
  // taken, the limit is min(10, 0 + 4) = 4.
  EXPECT_LE(answer->goods[2].count, std::min(10, m_guest.nation.GetResourceStock(1) + answer->goods[2].count));
  // The amount reported and the amount removed must agree exactly, whatever the draw gave.
  EXPECT_EQ(Food(m_guest), food - answer->goods[0].count);
  EXPECT_EQ(Points(m_guest), points - answer->goods[1].count);
  EXPECT_EQ(m_guest.nation.GetSuspendCount(), 0);
  // The bot, as saboteur, was handed the answer with the victim set by the world.
  ASSERT_TRUE(StepUntil([&] { return BotReceived().size() == 1; }, 10000));
  const auto handed = testworld::ReadSabotageOutcome(BotReceived()[0]);
  ASSERT_TRUE(handed);
  // The answer read by the bot names the guest as target, so the bot can tell whose goods these
  // are.
  EXPECT_EQ(handed->target, kGuestNation);
}

}  // namespace sabotageworld
