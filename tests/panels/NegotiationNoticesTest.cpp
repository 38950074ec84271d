// The negotiation demand and counter-offer notices, the offer notice and the item list notice
// driven as a player drives them, over a nation loaded from the test world's requests.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "model/CFoodDef.h"
#include "model/CItemDef.h"
#include "model/CResourceDef.h"
#include "model/CScienceDef.h"
#include "model/CStockRecord.h"
#include "panels/CNegotiationDemandNotice.h"
#include "panels/COfferNotice.h"
#include "panels/PanelResource.h"
#include "tests/panels/NationPanelTest.h"
#include "tests/support/Capture.h"
#include "tests/support/GoodsList.h"

namespace negotiationnotices {

using dmtest::ControlDriver;

constexpr int kIron = 1, kAgriculture = 1, kMetallurgy = 3;
const CCellAddress kCell(6, 6, 7, 7);

// Opens the notices against a counterpart called Coldmarch with id 3 and collects their results in
// m_answers. The pointers are read while the notice still stands.
class NegotiationNoticeTest : public paneltest::NationPanelTest {
 protected:
  NegotiationNoticeTest() {
    // The notice stays until the test has read its answer.
    noticeHost.onAnswer = [this](void* result) {
      m_answers.push_back(result);
      return false;
    };
  }
  // The notices were given the address of m_nation, which dies before the base fixture closes its
  // host. Closing here, while m_nation and m_answers still exist, keeps the panel's teardown from
  // reaching a dead nation.
  ~NegotiationNoticeTest() override { noticeHost.Close(); }

  static OwnedList Goods(const std::vector<std::pair<CDefinition*, int>>& entries) { return dmtest::GoodsList(entries); }
  // Builds one of two forms: the plain demand notice when the counterpart has proposed nothing,
  // and the counter-offer form, with its own control ids, when there is a proposal to show.
  ControlDriver OpenNegotiation(OwnedList goods, int isDemand, int isVacate, OwnedList proposal = Goods({})) {
    // The tests read the 3 back from the answer as counterpartId and the closing 1 as isOpening.
    auto* data = new NegotiationData{std::move(goods), kCell, "Coldmarch", 3, isDemand, std::move(proposal), isVacate, 1};
    // Asked of the record, because the proposal parameter has been moved from by now.
    if (data->theirProposal->isEmpty()) return Show(new CNegotiationDemandNotice(nullptr, &services, data, &m_nation));
    return Show(new CNegotiationOfferNotice(nullptr, &services, data, &m_nation));
  }
  ControlDriver OpenOffer(OwnedList goods, int isDemand) {
    // The host owns the notice; m_offer is a second look at it for CanMeet and GetKnownGoods and
    // is good until the host closes it.
    m_offer = new COfferNotice(nullptr, &services, new OfferData{std::move(goods), kCell, "Coldmarch", 3, isDemand, 1}, &m_nation);
    return Show(m_offer);
  }
  std::vector<std::string> Rows(ControlDriver& panel, int list) {
    std::vector<std::string> rows;
    for (const dmtest::ListRow& row : panel.Read(list).rows) rows.push_back(row.texts.at(0).str());
    return rows;
  }
  // The order matters: choosing a row writes that row's proposed units into the field, so a count
  // typed earlier would be lost.
  void Pick(ControlDriver& panel, int row, const char* units) {
    panel.SelectRow(IDC_NEGOTIATION_AVAILABLE, row);
    panel.TypeInto(IDC_NEGOTIATION_UNITS, units);
    panel.Click(IDC_NEGOTIATION_PICK);
  }
  std::string LastError() const { return services.errors.empty() ? "" : services.errors.back(); }

  COfferNotice* m_offer = nullptr;
  std::vector<void*> m_answers;
};

TEST_F(NegotiationNoticeTest, AnOfferMovesNoMoreThanIsHeldAndADemandAnyNumber) {
  CDefinition* iron = m_rules.GetResource(kIron);
  CDefinition* agriculture = m_rules.GetScience(kAgriculture);
  {
    // An offer to leave the cell. Asking for 50 of the 30 iron moves 30 and leaves 0. A science is
    // not used up: asking for level 100 puts 40 among the chosen while 40 stays available.
    ControlDriver panel = OpenNegotiation(Goods({{iron, 30}, {agriculture, 40}}), 0, 1);
    EXPECT_EQ(panel.Read(IDC_NEGOTIATION_TEXT).text,
              "Choose items, resources, sciences, or resource points to offer to Coldmarch for leaving cell [6,6,7,7].");
    // The label stays empty until a row is chosen.
    EXPECT_EQ(panel.Read(IDC_NEGOTIATION_UNITS_LABEL).text, "");
    Pick(panel, 0, "50");
    Pick(panel, 1, "100");
    EXPECT_EQ(Rows(panel, IDC_NEGOTIATION_AVAILABLE), (std::vector<std::string>{"Iron [0, 0.00/0.00]", "Agriculture [40, 0.00/0.00]"}));
    EXPECT_EQ(Rows(panel, IDC_NEGOTIATION_CHOSEN), (std::vector<std::string>{"Iron [30, 0.00/0.00]", "Agriculture [40, 0.00/0.00]"}));
    // Back comes what was offered.
    panel.SelectRow(IDC_NEGOTIATION_CHOSEN, 0);
    panel.Click(IDC_NEGOTIATION_BACK);
    EXPECT_EQ(Rows(panel, IDC_NEGOTIATION_AVAILABLE).at(0), "Iron [30, 0.00/0.00]");
    // The first notice has to go before the second opens in the same pane.
    noticeHost.Close();
  }
  ControlDriver panel = OpenNegotiation(Goods({{iron, 5}}), 1, 0);
  EXPECT_EQ(panel.Read(IDC_NEGOTIATION_TEXT).text,
            "Choose items, resources, or sciences to demand from Coldmarch in exchange for not attacking the cell [6,6,7,7].");
  // With nothing chosen the notice shows an error and hands over no result, so it can still be
  // filled in and answered below.
  panel.Click(IDOK);
  EXPECT_EQ(LastError(), "Choose items to demand from Coldmarch");
  EXPECT_TRUE(m_answers.empty());
  // A demand is not bound by the 5 listed, and the available row keeps its 5 since nothing of ours
  // is taken.
  Pick(panel, 0, "1000");
  EXPECT_EQ(Rows(panel, IDC_NEGOTIATION_AVAILABLE).at(0), "Iron [5, 0.00/0.00]");
  EXPECT_EQ(Rows(panel, IDC_NEGOTIATION_CHOSEN).at(0), "Iron [1000, 0.00/0.00]");
  // One above the field's limit is refused and moves nothing.
  ui.AnswerMessageBoxes(IDOK);
  Pick(panel, 0, "100000001");
  EXPECT_EQ(Rows(panel, IDC_NEGOTIATION_CHOSEN).size(), 1u);
  ASSERT_EQ(ui.MessageBoxes().size(), 1u);
  EXPECT_EQ(ui.MessageBoxes()[0].text, "Please enter an integer between 0 and 100000000.");
  ui.PumpUntilIdle();
  EXPECT_TRUE(dmtest::MatchesGolden(ui.CaptureClient(&pane), 0x5992d29ff17995d4ull, "negotiation_demand"));
  // The refused entry left the earlier 1000 iron among the chosen, so this answer carries that
  // single row.
  panel.Click(IDOK);
  ASSERT_EQ(m_answers.size(), 1u);
  const auto* answer = static_cast<NegotiationResult*>(m_answers[0]);
  EXPECT_EQ(answer->accepted, 1);
  EXPECT_EQ(answer->isDemand, 1);
  EXPECT_EQ(answer->counterpartId, 3);
  EXPECT_EQ(answer->isOpening, 1);
  ASSERT_EQ(answer->chosen->entries(), 1u);
  EXPECT_EQ(static_cast<CStockEntry*>(answer->chosen->at(0))->m_count, 1000);
}

TEST_F(NegotiationNoticeTest, ChoosingARowChecksNoEntryAndProposesItsUnits) {
  // Arranged though no box is expected: one that did appear would be answered and recorded, and
  // the test would fail instead of hanging.
  ui.AnswerMessageBoxes(IDOK);
  ControlDriver panel = OpenNegotiation(Goods({{m_rules.GetResource(kIron), 30}, {m_rules.GetScience(kAgriculture), 40}}), 0, 1);
  panel.SelectRow(IDC_NEGOTIATION_AVAILABLE, 0);
  panel.TypeInto(IDC_NEGOTIATION_UNITS, "100000001");
  // The bad number is still in the field when the other row is chosen. It is replaced by 40,
  // Agriculture's listed level, without being checked; the check belongs to the pick.
  panel.SelectRow(IDC_NEGOTIATION_AVAILABLE, 1);
  EXPECT_TRUE(ui.MessageBoxes().empty());
  EXPECT_EQ(panel.Read(IDC_NEGOTIATION_UNITS).text, "40");
  EXPECT_EQ(panel.Read(IDC_NEGOTIATION_UNITS_LABEL).text, "Sci &Lvl:");
}

TEST_F(NegotiationNoticeTest, TheCounterOfferFormShowsTheProposalAndProposesUnits) {
  CDefinition* iron = m_rules.GetResource(kIron);
  // The food in the proposal is what makes OpenNegotiation build the counter-offer form.
  ControlDriver panel = OpenNegotiation(Goods({{iron, 0}, {m_rules.GetScience(kAgriculture), 0}, {m_rules.GetScience(kMetallurgy), 253}}), 1, 1,
                                        Goods({{GetFoodDef(), 70}}));
  EXPECT_EQ(panel.Read(IDC_COUNTER_TEXT).text,
            "Choose items, resources, or sciences to demand from Coldmarch in exchange for vacating our cell [6,6,7,7]."
            " Coldmarch offered the following:");
  EXPECT_EQ(Rows(panel, IDC_COUNTER_PROPOSAL), std::vector<std::string>{"Food [70, 0.00/0.00]"});
  struct Case {
    int row;
    const char* units;
    const char* label;
  };
  // The units proposed are not the listed figure: iron listed at 0 proposes 200, Agriculture at 0
  // proposes 16 and Metallurgy at 253 proposes 255. The label turns to science level for the two
  // sciences.
  for (const Case& c : {Case{0, "200", "&Units:"}, Case{1, "16", "Sci &Lvl:"}, Case{2, "255", "Sci &Lvl:"}}) {
    panel.SelectRow(IDC_COUNTER_AVAILABLE, c.row);
    EXPECT_EQ(panel.Read(IDC_COUNTER_UNITS).text, c.units) << c.row;
    EXPECT_EQ(panel.Read(IDC_COUNTER_UNITS_LABEL).text, c.label) << c.row;
  }
}

TEST_F(NegotiationNoticeTest, AnOfferNoticeTellsWhetherADemandCanBeMet) {
  CDefinition* iron = m_rules.GetResource(kIron);  // 40 held
  struct Case {
    int isDemand;
    std::vector<std::pair<CDefinition*, int>> goods;
    int canMeet;
    size_t known;
  };
  // The nation holds 40 iron, so 41 fails by one, and Agriculture at 31 cannot meet 300. Item 3 is
  // not a known technology, so it is left out of the known goods and just the food counts. In the
  // last case goods are offered to us, so 500 iron is no obstacle.
  const Case cases[] = {
      {1, {{iron, 40}}, 1, 1},
      {1, {{iron, 41}}, 0, 1},
      {1, {{m_rules.GetItem(3), 1}, {GetFoodDef(), 10}}, 0, 1},  // an item not invented
      {1, {{m_rules.GetScience(kAgriculture), 300}}, 0, 1},
      {0, {{m_rules.GetItem(3), 1}, {iron, 500}}, 1, 1},
  };
  for (const Case& c : cases) {
    ControlDriver panel = OpenOffer(Goods(c.goods), c.isDemand);
    EXPECT_EQ(m_offer->CanMeet(), c.canMeet);
    EXPECT_EQ(m_offer->GetKnownGoods().entries(), c.known);
    // The list shows the goods in full, the unknown item included, although the known goods leave
    // it out.
    EXPECT_EQ(Rows(panel, IDC_OFFER_REPLY_GOODS).size(), c.goods.size());
    const std::string text = panel.Read(IDC_OFFER_REPLY_TEXT).text.str();
    // Compared both ways: the warning has to be there when the demand cannot be met and absent
    // when it can.
    EXPECT_EQ(text.find("cannot be met") != std::string::npos, c.canMeet == 0) << text;
    noticeHost.Close();
  }
  ControlDriver panel = OpenOffer(Goods({{iron, 10}}), 1);
  EXPECT_EQ(panel.Read(IDC_OFFER_REPLY_TEXT).text,
            "Coldmarch demands the following items in exchange for vacating cell [6,6,7,7]. What is your reply?");
  // Going to the cell is not a reply: the service records the address and flag 0, and the notice
  // stays open for the rejection below.
  panel.Click(IDC_OFFER_GO_THERE);
  EXPECT_EQ(services.goTo, std::vector<std::string>{"[6,6,7,7] 0"});
  EXPECT_TRUE(m_answers.empty());
  panel.Click(IDC_OFFER_REJECT);
  ASSERT_EQ(m_answers.size(), 1u);
  EXPECT_EQ(static_cast<OfferResult*>(m_answers[0])->reply, OFFER_REJECT);
}

TEST_F(NegotiationNoticeTest, TheItemListShowsTheOutcome) {
  // An empty goods list is valid here; the notice then shows the text alone and can still be
  // confirmed.
  auto* data = new ItemListData{Goods({}), kCell, "Coldmarch refuses to pay our price. Beware of possible attacks on cell [6,6,7,7]"};
  ControlDriver panel = Show(new CItemListNotice(nullptr, &services, data));
  EXPECT_EQ(panel.Read(IDC_ITEM_LIST_TEXT).text, "Coldmarch refuses to pay our price. Beware of possible attacks on cell [6,6,7,7]");
  EXPECT_TRUE(Rows(panel, IDC_ITEM_LIST_GOODS).empty());
  panel.Click(IDOK);
  EXPECT_EQ(m_answers.size(), 1u);
}

}  // namespace negotiationnotices
