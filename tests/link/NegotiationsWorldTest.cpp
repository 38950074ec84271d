// Negotiations over cells through the test world: proposals to a bot nation accepted, refused
// and countered, two real clients trading a cell, the world's word on an absent owner or a free
// cell, an attack settled by a negotiation; each accepted deal beside forged twins (no proposal,
// another cell, another nation, the other deal, more goods) that change nothing.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "TwoPlayers.h"
#include "map/CAttackOrder.h"
#include "model/CFoodDef.h"
#include "model/CStockRecord.h"
#include "tests/support/GoodsList.h"
#include "tests/world/NegotiationRelay.h"

namespace negotiationsworld {

using namespace linktest;
using testworld::CellAddr;
using testworld::Negotiation;
using testworld::WireGoods;

const CCellAddress kColdkeep(6, 6, 7, 7);    // Coldmarch's
const CCellAddress kGuestEdge(6, 6, 1, 0);   // the guest's, not its home
const CCellAddress kArvenhall(5, 5, 241, 241);  // Arvenia's home
const CCellAddress kWildwood(5, 6, 240, 7);  // the non-player side's
const CCellAddress kFreeCell(6, 6, 3, 3);    // a start cell nobody holds

CellAddr Addr(const CCellAddress& cell) {
  return {static_cast<std::uint8_t>(cell.m_a), static_cast<std::uint8_t>(cell.m_b), static_cast<std::uint8_t>(cell.m_c),
          static_cast<std::uint8_t>(cell.m_d)};
}

class NegotiationsWorldTest : public BotWorldTest {
 protected:
  void SetUp() override {
    BotWorldTest::SetUp();
    for (Player* player : {&m_guest, &m_arvenia}) {
      player->nation.SetStatistic(CStatisticSource::STAT_RESOURCE_POINTS, 10000);
      player->nation.SetStatistic(CStatisticSource::STAT_FOOD_RESERVE, 1000);
    }
    m_guest.map.SetState(kColdkeep, CellManager::STATE_FOREIGN | CellManager::STATE_EXPLORED | 3);
    m_guest.map.SetState(kArvenhall, CellManager::STATE_FOREIGN | CellManager::STATE_EXPLORED | 3);
  }
  static int Food(Player& player) { return player.nation.GetStatistic(CStatisticSource::STAT_FOOD_RESERVE); }
  static int Points(Player& player) { return player.nation.GetStatistic(CStatisticSource::STAT_RESOURCE_POINTS); }
  void Script(testworld::NegotiationPolicy policy) {
    m_world.WithPeers([&](testworld::PeerRelay& peers) { peers.Negotiations().SetPolicy(kColdmarchNation, policy); });
  }
  // A negotiation handed to the guest as the world hands them on.
  void Forge(const Negotiation& negotiation) {
    m_world.WithPeers([&](testworld::PeerRelay& peers) {
      peers.SendToNation(kGuestNation, testworld::EncodeRelayedNegotiation(negotiation));
    });
  }
  static Negotiation Answer(std::uint8_t status, const CCellAddress& cell, std::uint16_t from, const std::string& name,
                            bool senderDemands, bool vacate, std::vector<WireGoods> goods) {
    return {testworld::NegotiationCode(senderDemands, vacate), status, Addr(cell), kGuestNation,
            static_cast<std::uint8_t>(vacate ? 1 : 2), std::move(goods), from, name};
  }
  std::vector<Notice> NoticesOf(Player& player, int type) {
    std::vector<Notice> of;
    for (const Notice& notice : player.screen.Notices()) {
      if (notice.type == type) of.push_back(notice);
    }
    return of;
  }
  bool AwaitNotices(Player& player, int type, size_t count) {
    return StepUntil([&] { return NoticesOf(player, type).size() >= count; }, 10000);
  }
  int GuestState(const CCellAddress& cell) { return m_guest.map.GetCellState(cell); }
  // Coldmarch attacks the guest's cell from two cells, and the guest negotiates instead.
  void RememberColdmarchAttack() {
    CAttackOrder order;
    order.target = kGuestEdge;
    order.sources = {CCellAddress(6, 6, 2, 0), CCellAddress(6, 6, 2, 1)};
    for (int i = 0; i < 2; ++i) order.strengths.push_back(std::make_unique<CCountedBuffer>(3));
    order.opponentId = kColdmarchNation;
    order.flags = CellManager::BF_FOUGHT;
    m_guest.map.RememberAttackOrder(order);
  }
  // The guest offers food for Coldmarch's leaving the cell.
  void OfferFoodForColdkeep(int food) {
    OwnedList goods = dmtest::GoodsList({{GetFoodDef(), food}});
    m_guest.map.Negotiate(0, 1, 1, kColdkeep, *goods, -1);
  }
};

TEST_F(NegotiationsWorldTest, ABotAcceptsAnOfferForItsCellThatIsThenFreeToClaim) {
  OfferFoodForColdkeep(300);
  ASSERT_TRUE(AwaitNotices(m_guest, NT_ITEM_LIST, 1));
  EXPECT_EQ(Food(m_guest), 700);
  EXPECT_EQ(GuestState(kColdkeep) & CellManager::STATE_FOREIGN, 0);
  EXPECT_EQ(NoticesOf(m_guest, NT_ITEM_LIST)[0].itemList->description,
            "Coldmarch accepts our offer for cell [6,6,7,7]. You may now claim the cell.");
  // The proposal went to the cell's owner with the guest named by the world.
  const auto proposal = testworld::ReadRelayedNegotiation(BotReceived().at(0));
  ASSERT_TRUE(proposal);
  EXPECT_EQ(proposal->code, 0x33);
  EXPECT_EQ(proposal->direction, 1);
  EXPECT_EQ(proposal->senderId, kGuestNation);
  EXPECT_EQ(proposal->senderName, "Guest");
  EXPECT_EQ(proposal->goods, (std::vector<WireGoods>{{3, 0, 300}}));
  EXPECT_EQ(m_guest.nation.GetSuspendCount(), 0);

  // The same acceptance again answers nothing outstanding any more.
  m_guest.map.SetState(kColdkeep, CellManager::STATE_FOREIGN | 3);
  Forge(Answer(3, kColdkeep, kColdmarchNation, "Coldmarch", true, true, {{3, 0, 300}}));
  Settle(m_guest);
  EXPECT_EQ(Food(m_guest), 700);
  EXPECT_NE(GuestState(kColdkeep) & CellManager::STATE_FOREIGN, 0);
  EXPECT_EQ(NoticesOf(m_guest, NT_ITEM_LIST).size(), 1u);
}

TEST_F(NegotiationsWorldTest, AnAcceptanceOnlyAnswersAProposalOfOursAndPaysNoMoreThanItListed) {
  // Outstanding: 100 food to Arvenia (a client that does not answer) for leaving its home.
  OwnedList goods = dmtest::GoodsList({{GetFoodDef(), 100}});
  m_guest.map.Negotiate(0, 1, 1, kArvenhall, *goods, kArveniaNation);
  ASSERT_TRUE(AwaitNotices(m_arvenia, NT_OFFER, 1));
  struct Twin {
    const char* what;
    Negotiation answer;
  };
  const Twin twins[] = {
      {"another cell", Answer(3, kColdkeep, kArveniaNation, "Arvenia", true, true, {{3, 0, 100}})},
      {"another nation", Answer(3, kArvenhall, kColdmarchNation, "Coldmarch", true, true, {{3, 0, 100}})},
      {"the other deal", Answer(3, kArvenhall, kArveniaNation, "Arvenia", true, false, {{3, 0, 100}})},
      {"the other way", Answer(3, kArvenhall, kArveniaNation, "Arvenia", false, true, {{3, 0, 100}})},
  };
  for (const Twin& twin : twins) Forge(twin.answer);
  Settle(m_guest);
  EXPECT_EQ(Food(m_guest), 1000);
  EXPECT_TRUE(NoticesOf(m_guest, NT_ITEM_LIST).empty());
  // Arvenia's acceptance claiming 900 food and gold takes what the proposal listed.
  Forge(Answer(3, kArvenhall, kArveniaNation, "Arvenia", true, true, {{3, 0, 900}, {5, 0, 500}}));
  ASSERT_TRUE(AwaitNotices(m_guest, NT_ITEM_LIST, 1));
  EXPECT_EQ(Food(m_guest), 900);
  EXPECT_EQ(Points(m_guest), 10000);
  const auto& paid = *NoticesOf(m_guest, NT_ITEM_LIST)[0].itemList->goods;
  ASSERT_EQ(paid.entries(), 1u);
  EXPECT_EQ(static_cast<CStockEntry*>(paid.at(0))->m_count, 100);
}

TEST_F(NegotiationsWorldTest, ABotRefusesAndNothingMoves) {
  testworld::NegotiationPolicy policy;
  policy.answer = 2;
  Script(policy);
  OfferFoodForColdkeep(300);
  ASSERT_TRUE(AwaitNotices(m_guest, NT_ITEM_LIST, 1));
  EXPECT_EQ(Food(m_guest), 1000);
  EXPECT_NE(GuestState(kColdkeep) & CellManager::STATE_FOREIGN, 0);
  EXPECT_EQ(NoticesOf(m_guest, NT_ITEM_LIST)[0].itemList->description,
            "Coldmarch refuses our offer for cell [6,6,7,7]. You may have to attack the cell.");
}

TEST_F(NegotiationsWorldTest, ABotCountersWithADemandTheGuestAcceptsPayingWhatItHolds) {
  testworld::NegotiationPolicy policy;
  policy.answer = 1;
  policy.counter = {{3, 0, 1500}, {5, 0, 2000}};
  Script(policy);
  OfferFoodForColdkeep(300);
  ASSERT_TRUE(AwaitNotices(m_guest, NT_OFFER, 1));
  const Notice counter = NoticesOf(m_guest, NT_OFFER)[0];
  EXPECT_EQ(counter.offer->isDemand, 1);
  EXPECT_EQ(counter.offer->isVacateDeal, 1);
  EXPECT_EQ(counter.offer->counterpartId, kColdmarchNation);
  EXPECT_EQ(counter.offer->counterpartName, "Coldmarch");
  // The player accepts the demands, which ask for more food than the nation holds.
  OfferResult accept{OFFER_ACCEPT, counter.offer->goods.get(), kColdkeep, kColdmarchNation, "Coldmarch", 1, 1};
  m_guest.screen.Answer(NT_OFFER, accept);
  EXPECT_EQ(Food(m_guest), 0);
  EXPECT_EQ(Points(m_guest), 8000);
  EXPECT_EQ(GuestState(kColdkeep) & CellManager::STATE_FOREIGN, 0);
  ASSERT_TRUE(StepUntil([&] { return BotReceived().size() == 2; }, 10000));
  const auto answer = testworld::ReadRelayedNegotiation(BotReceived()[1]);
  ASSERT_TRUE(answer);
  EXPECT_EQ(answer->status, 3);
  EXPECT_FALSE(answer->IsDemand());
  EXPECT_EQ(answer->goods, (std::vector<WireGoods>{{3, 0, 1000}, {5, 0, 2000}}));
  EXPECT_EQ(m_guest.nation.GetSuspendCount(), 0);
}

TEST_F(NegotiationsWorldTest, TwoClientsTradeACellForResourcePoints) {
  // Arvenia offers 2500 resource points for the guest's leaving one of its cells.
  OwnedList goods = dmtest::GoodsList({{GetResourcePointsDef(), 2500}});
  m_arvenia.map.Negotiate(0, 1, 1, kGuestEdge, *goods, -1);
  ASSERT_TRUE(AwaitNotices(m_guest, NT_OFFER, 1));
  const Notice offer = NoticesOf(m_guest, NT_OFFER)[0];
  EXPECT_EQ(offer.offer->isDemand, 0);
  EXPECT_EQ(offer.offer->counterpartId, kArveniaNation);
  const int cells = m_guest.nation.CountStoredCells();
  OfferResult accept{OFFER_ACCEPT, offer.offer->goods.get(), kGuestEdge, kArveniaNation, "Arvenia", 1, 0};
  m_guest.screen.Answer(NT_OFFER, accept);
  EXPECT_EQ(Points(m_guest), 12500);
  EXPECT_EQ(m_guest.nation.CountStoredCells(), cells - 1);
  ASSERT_TRUE(AwaitNotices(m_arvenia, NT_ITEM_LIST, 1));
  EXPECT_EQ(Points(m_arvenia), 7500);
  EXPECT_EQ(NoticesOf(m_arvenia, NT_ITEM_LIST)[0].itemList->description,
            "Guest accepts our offer for cell [6,6,1,0]. You may now claim the cell.");
}

TEST_F(NegotiationsWorldTest, TheWorldAnswersForAnAbsentOwnerAndAFreeCell) {
  struct Case {
    CCellAddress cell;
    const char* text;
  };
  const Case cases[] = {
      {kWildwood, "Negotiations could not begin because the leader of the cell is absent."},
      {kFreeCell, "The negotiation team found the cell abandoned."},
  };
  size_t seen = 0;
  for (const Case& c : cases) {
    OwnedList goods = dmtest::GoodsList({{GetFoodDef(), 10}});
    m_guest.map.Negotiate(0, 1, 1, c.cell, *goods, -1);
    ASSERT_TRUE(AwaitNotices(m_guest, NT_CELLS_INFO_TEXT, ++seen)) << c.text;
    const Notice notice = NoticesOf(m_guest, NT_CELLS_INFO_TEXT).back();
    EXPECT_EQ(notice.info->text, c.text);
    ASSERT_EQ(notice.info->list->entries(), 1u);
  }
  // Such word for a cell with no proposal outstanding is dropped.
  Forge({0x33, 4, Addr(kWildwood), 0, 0, {}, 0, {}});
  Settle(m_guest);
  EXPECT_EQ(NoticesOf(m_guest, NT_CELLS_INFO_TEXT).size(), 2u);
  EXPECT_EQ(Food(m_guest), 1000);
}

TEST_F(NegotiationsWorldTest, AnAttackWaitingOnANegotiationEndsWithoutAFightWhenTheOfferIsAccepted) {
  // Coldmarch's attack on the guest's cell waits while the guest buys it off.
  RememberColdmarchAttack();
  OwnedList goods = dmtest::GoodsList({{GetFoodDef(), 200}});
  m_guest.map.Negotiate(0, 0, 1, kGuestEdge, *goods, kColdmarchNation);
  ASSERT_TRUE(StepUntil([&] { return m_world.Record().Count(0x1E) == 1; }, 10000));
  EXPECT_EQ(m_guest.map.CountRememberedAttacks(), 0);
  const Bytes battle = m_world.Record().WithCode(0x1E).back().bytes;
  ASSERT_EQ(battle.size(), 21u);
  EXPECT_EQ(battle[5], 0);                  // no fight took place
  EXPECT_EQ(battle[15] + battle[20], 0);    // and no casualties
  ASSERT_TRUE(AwaitNotices(m_guest, NT_ITEM_LIST, 1));
  EXPECT_EQ(Food(m_guest), 800);
  EXPECT_EQ(NoticesOf(m_guest, NT_ITEM_LIST)[0].itemList->description,
            "Coldmarch accepts our offer for cell [6,6,1,0]. Our offer thwarted an attack on our cell.");
}

TEST_F(NegotiationsWorldTest, ThePlayerOpensANegotiationFromTheDemandNotice) {
  for (int accepted : {0, 1}) {
    CCollectableString name;
    const RWOrdered none;
    m_guest.map.OpenNegotiation(kColdkeep, 0, 1, name, -1, none, 1);
    EXPECT_EQ(name.Text().str(), "the other player");  // no spy has seen the cell
    EXPECT_EQ(m_guest.nation.GetSuspendCount(), 1);
    const Notice opened = NoticesOf(m_guest, NT_NEGOTIATION_DEMAND).back();
    ASSERT_TRUE(opened.negotiation);
    EXPECT_EQ(opened.negotiation->isOpening, 1);
    // What the guest may offer: its goods, the food reserve and the resource points among them.
    EXPECT_GE(opened.negotiation->goods->entries(), 2u);
    OwnedList chosen = dmtest::GoodsList({{GetFoodDef(), 250}});
    NegotiationResult answer{chosen.get(), kColdkeep, -1, 0, 1, accepted, 1};
    m_guest.screen.Answer(NT_NEGOTIATION_DEMAND, answer);
  }
  // Only the accepted notice sent a proposal, which the bot took.
  ASSERT_TRUE(AwaitNotices(m_guest, NT_ITEM_LIST, 1));
  EXPECT_EQ(BotReceived().size(), 1u);
  EXPECT_EQ(Food(m_guest), 750);
  EXPECT_EQ(m_guest.nation.GetSuspendCount(), 0);
}

TEST_F(NegotiationsWorldTest, ACounterDemandKeepsTheAttackWaitingUntilThePlayerPays) {
  testworld::NegotiationPolicy policy;
  policy.answer = 1;
  policy.counter = {{3, 0, 400}};
  Script(policy);
  RememberColdmarchAttack();
  OwnedList goods = dmtest::GoodsList({{GetFoodDef(), 200}});
  m_guest.map.Negotiate(0, 0, 1, kGuestEdge, *goods, kColdmarchNation);
  ASSERT_TRUE(AwaitNotices(m_guest, NT_OFFER, 1));
  EXPECT_EQ(m_guest.map.CountRememberedAttacks(), 1);
  const Notice counter = NoticesOf(m_guest, NT_OFFER)[0];
  OfferResult accept{OFFER_ACCEPT, counter.offer->goods.get(), kGuestEdge, kColdmarchNation, "Coldmarch", 0, 1};
  m_guest.screen.Answer(NT_OFFER, accept);
  EXPECT_EQ(m_guest.map.CountRememberedAttacks(), 0);
  EXPECT_EQ(Food(m_guest), 600);
  ASSERT_TRUE(StepUntil([&] { return m_world.Record().Count(0x1E) == 1; }, 10000));
  EXPECT_EQ(m_world.Record().WithCode(0x1E).back().bytes[5], 0);
}

}  // namespace negotiationsworld
