// The sabotage, offer goods, gift offer and offer answer notices driven as a player drives them,
// over a nation and an advisor loaded from the test world's requests.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "model/CComponentWiring.h"
#include "model/CAdvisor.h"
#include "model/CFoodDef.h"
#include "model/CGoodsInfo.h"
#include "model/CNation.h"
#include "model/CResourceDef.h"
#include "model/CRulesTables.h"
#include "model/CScienceDef.h"
#include "model/CStockRecord.h"
#include "panels/CGiftOfferNotice.h"
#include "panels/COfferGoodsNotice.h"
#include "panels/CSabotageNotice.h"
#include "panels/PanelResource.h"
#include "platform/ui/CButton.h"
#include "tests/panels/NationPanelTest.h"
#include "tests/support/GoodsList.h"
#include "tests/support/Capture.h"
#include "tests/world/WorldRequests.h"
#include "tests/world/Worlds.h"

namespace sabotagenotices {

using dmtest::ControlDriver;

// Resources and sciences are looked up in separate tables, so iron and agriculture can both be 1.
// kIron goes to GetResource, the other three to GetScience.
constexpr int kIron = 1, kAgriculture = 1, kMining = 2, kMetallurgy = 3;

// Each test opens a notice with one of the Open helpers, works its controls through the returned
// driver, and then reads what the notice answered from m_answers. The nation and the advisor come
// from the base fixture, so refusals about sciences depend on what that nation knows.
class GoodsNoticeTest : public paneltest::NationPanelTest {
 protected:
  GoodsNoticeTest() {
    // The notice stays until the test has read its answer.
    noticeHost.onAnswer = [this](void* result) {
      m_answers.push_back(result);
      return false;
    };
  }
  // The handler returns false, so an answered notice is still up when the test ends. Closing it
  // here happens while this fixture's members, which the handler writes to, still exist.
  ~GoodsNoticeTest() override { noticeHost.Close(); }

  static OwnedList Goods(const std::vector<std::pair<CDefinition*, int>>& entries) { return dmtest::GoodsList(entries); }
  // The 7 is the target's player id and must come back in the result as targetPlayerId.
  // resourcePoints is what the player can spend: a cost above it is refused on Done, though
  // ticking and picking still go through.
  ControlDriver OpenSabotage(OwnedList stealable, int resourcePoints) {
    auto* data = new SabotageData{std::make_unique<CNationSpyRecord>("Arvenia"), std::move(stealable), 7, resourcePoints};
    m_sabotage = new CSabotageNotice(nullptr, &services, data, &m_nation, &m_advisor);
    return Show(m_sabotage);
  }
  // Player 9 and the name "Borell" are the target; the id comes back in the result and the name
  // shows in IDC_PICK_TARGET.
  ControlDriver OpenOffer(OwnedList goods) {
    m_offer = new COfferGoodsNotice(nullptr, &services, new OfferGoodsData{std::move(goods), 9, "Borell"}, &m_nation);
    return Show(m_offer);
  }
  // Takes the first column of each row. A row without any text makes at(0) throw, so it cannot
  // pass for an empty name.
  std::vector<std::string> Rows(ControlDriver& panel, int list) {
    std::vector<std::string> rows;
    for (const dmtest::ListRow& row : panel.Read(list).rows) rows.push_back(row.texts.at(0).str());
    return rows;
  }
  // Selects an available row, types the units and presses the pick button.
  void Pick(ControlDriver& panel, int row, const char* units, int button) {
    // Selecting comes first because it fills the units edit with the row's own count. Typed before
    // the selection, the units would be overwritten: choosing a row of 10 iron puts "10" there.
    panel.SelectRow(IDC_PICK_AVAILABLE, row);
    panel.TypeInto(IDC_PICK_UNITS, units);
    panel.Click(button);
  }
  // Errors pile up over a test, so this may return one raised by an earlier step. Clear
  // services.errors first when the same text is expected twice in a row.
  std::string LastError() const { return services.errors.empty() ? "" : services.errors.back(); }
  // Closes the notice shown and cuts the pane to its panel height, as the game screen sizes the
  // pane before it shows a notice.
  void FitPaneToPanel() {
    // The size and its mapping need the living notice and panel, so both come before Close.
    // MapDialogRect turns dialog units into pixels by the panel's own font, and the pane then
    // takes that size without changing its place or its order among the windows.
    SIZE size{};
    noticeHost.Notice()->GetPanelSize(&size);
    CRect units(0, 0, 285, size.cy);
    static_cast<CDialog*>(Panel())->MapDialogRect(units);
    noticeHost.Close();
    pane.SetWindowPos(nullptr, 0, 0, units.Width(), units.Height(), SWP_NOZORDER | SWP_NOMOVE);
    ui.PumpUntilIdle();
  }

  CSabotageNotice* m_sabotage = nullptr;
  COfferGoodsNotice* m_offer = nullptr;
  // Results in the order they arrived, kept as plain pointers. Read them before closing the
  // notice, and clear the list before counting the answers of another one.
  std::vector<void*> m_answers;
};

// ---- Sabotage ----

TEST_F(GoodsNoticeTest, JobsArePricedAndTooFewPointsOrNothingToDoKeepTheNoticeOpen) {
  // The two jobs ticked below cost 4000 together, one more than the 3999 points given, so this is
  // the tightest case that must be refused.
  ControlDriver panel = OpenSabotage(Goods({}), 3999);
  EXPECT_EQ(panel.Read(IDC_PICK_TARGET).text, "Arvenia");
  EXPECT_EQ(panel.Read(IDC_SABOTAGE_COST).text, "0 RP(s)");
  panel.Click(IDOK);
  EXPECT_EQ(LastError(), "You did not give the saboteur a job to do!");
  EXPECT_TRUE(m_answers.empty());

  panel.Tick(IDC_SABOTAGE_EPIDEMIC);
  // The second tick takes the cost over the points and raises the error at once, but the tick
  // stays and the cost shows the full 4000.
  panel.Tick(IDC_SABOTAGE_RESOURCES);
  EXPECT_EQ(panel.Read(IDC_SABOTAGE_COST).text, "4000 RP(s)");
  EXPECT_EQ(LastError(), "You do not have enough resource points to commit these acts of sabotage!");
  // Without this, the error left by the tick would satisfy the next check even if pressing OK
  // raised nothing.
  services.errors.clear();
  panel.Click(IDOK);
  EXPECT_EQ(LastError(), "You do not have enough resource points to commit these acts of sabotage!");
  EXPECT_TRUE(m_answers.empty());

  panel.Click(IDCANCEL);
  ASSERT_EQ(m_answers.size(), 1u);
  const auto* answer = static_cast<SabotageResult*>(m_answers[0]);
  EXPECT_EQ(answer->accepted, 0);
  EXPECT_EQ(answer->cost, 4000);
  // Jobs are flags in a fixed order: epidemic is first, riot second and resources last. Cancelling
  // still reports the ticked jobs and their cost, so accepted is what tells a refusal from an
  // order.
  EXPECT_EQ(answer->jobs, (std::array<int, 4>{1, 0, 0, 1}));
}

TEST_F(GoodsNoticeTest, ABadUnitsEntryIsCheckedWhenGoodsMoveNotWhenAJobIsTickedOrARowChosen) {
  // The range message comes up in a message box instead of services.errors, so the box needs an
  // answer prepared before the click that raises it.
  ui.AnswerMessageBoxes(IDOK);
  ControlDriver panel = OpenSabotage(Goods({{m_rules.GetResource(kIron), 10}}), 100000);
  // Twice the permitted 1000000000, yet still within an int, so it is the range check that must
  // catch it.
  panel.TypeInto(IDC_PICK_UNITS, "2000000000");
  panel.Tick(IDC_SABOTAGE_RIOT);
  EXPECT_EQ(panel.Read(IDC_SABOTAGE_RIOT).check, BST_CHECKED);
  EXPECT_EQ(panel.Read(IDC_SABOTAGE_COST).text, "2000 RP(s)");
  // Choosing the row replaces the bad entry with the 10 iron available, and no box may appear for
  // the text that was there.
  panel.SelectRow(IDC_PICK_AVAILABLE, 0);
  EXPECT_EQ(panel.Read(IDC_PICK_UNITS).text, "10");
  EXPECT_TRUE(ui.MessageBoxes().empty());

  Pick(panel, 0, "2000000000", IDC_SABOTAGE_PICK);
  ASSERT_EQ(ui.MessageBoxes().size(), 1u);
  EXPECT_EQ(ui.MessageBoxes()[0].text, "Please enter an integer between 0 and 1000000000.");
  EXPECT_EQ(panel.Read(IDC_SABOTAGE_RIOT).check, BST_CHECKED);
  panel.Click(IDOK);
  ASSERT_EQ(m_answers.size(), 1u);
  EXPECT_EQ(static_cast<SabotageResult*>(m_answers[0])->jobs, (std::array<int, 4>{0, 1, 0, 0}));
}

TEST_F(GoodsNoticeTest, GoodsToStealArePricedAtHalfTheirWorthAndEachRefusalMovesNothing) {
  CDefinition* iron = m_rules.GetResource(kIron);
  ControlDriver panel = OpenSabotage(Goods({{GetFoodDef(), 40}, {iron, 25}, {m_rules.GetScience(kAgriculture), 31},
                                            {m_rules.GetScience(kMining), 6}, {m_rules.GetScience(kMetallurgy), 4}}),
                                     100000);
  struct Case {
    int row;
    const char* units;
    const char* error;
  };
  // Rows follow the order of the goods given above. The three messages differ, so an error left by
  // the previous case cannot satisfy the next one.
  const Case refusals[] = {
      {0, "0", "Please enter a number greater than zero!"},
      {2, "31", "You have already achieved this level of science!"},
      {4, "4", "You cannot steal sciences you know nothing about!"},
  };
  for (const Case& c : refusals) {
    SCOPED_TRACE(c.error);
    Pick(panel, c.row, c.units, IDC_SABOTAGE_PICK);
    EXPECT_EQ(LastError(), c.error);
    EXPECT_TRUE(Rows(panel, IDC_SABOTAGE_STEAL).empty());
    EXPECT_EQ(panel.Read(IDC_SABOTAGE_COST).text, "0 RP(s)");
  }
  // 3 food at 1.0 add 1 (1.5 cut), 10 iron half their base price.
  Pick(panel, 0, "3", IDC_SABOTAGE_PICK);
  EXPECT_EQ(panel.Read(IDC_SABOTAGE_COST).text, "1 RP(s)");
  Pick(panel, 1, "10", IDC_SABOTAGE_PICK);
  // The expected cost cuts each good to a whole number before adding: food gives 0.5 * 3 * 1.0 =
  // 1.5, cut to 1, and iron is cut by itself in the same way.
  const int ironCost = static_cast<int>(0.5 * 10 * dynamic_cast<CGoodsInfo*>(iron)->GetUnitValue());
  EXPECT_EQ(m_sabotage->GetCost(), 1 + ironCost);
  EXPECT_EQ(Rows(panel, IDC_PICK_AVAILABLE).at(1), "Iron [15, 0.00/0.00]");
  Pick(panel, 3, "6", IDC_SABOTAGE_PICK);
  // A stolen science is copied, not used up: mining still shows 6 in the available list, where
  // iron fell from 25 to 15.
  EXPECT_EQ(Rows(panel, IDC_PICK_AVAILABLE).at(3), "Mining [6, 0.00/0.00]");
  const int withScience = m_sabotage->GetCost();
  EXPECT_GT(withScience, 1 + ironCost);
  // A science can be on the steal list once, whatever the level. Asking for 5 after 6 is refused
  // and the first entry keeps its level.
  Pick(panel, 3, "5", IDC_SABOTAGE_PICK);
  EXPECT_EQ(LastError(), "You are already trying to steal this science!");
  EXPECT_EQ(Rows(panel, IDC_SABOTAGE_STEAL),
            (std::vector<std::string>{"Food [3, 0.00/0.00]", "Iron [10, 0.00/0.00]", "Mining [6, 0.00/0.00]"}));

  // Back again: the iron returns and the cost falls.
  panel.SelectRow(IDC_SABOTAGE_STEAL, 1);
  panel.Click(IDC_PICK_BACK);
  EXPECT_EQ(Rows(panel, IDC_PICK_AVAILABLE).at(1), "Iron [25, 0.00/0.00]");
  EXPECT_EQ(m_sabotage->GetCost(), withScience - ironCost);
  panel.Click(IDOK);
  ASSERT_EQ(m_answers.size(), 1u);
  const auto* answer = static_cast<SabotageResult*>(m_answers[0]);
  EXPECT_EQ(answer->accepted, 1);
  EXPECT_EQ(answer->targetPlayerId, 7);
  // Food and mining; the iron was put back before OK.
  EXPECT_EQ(answer->steal->entries(), 2u);

  // In a pane of the notice's height the panel's last row overhangs it.
  FitPaneToPanel();
  ControlDriver cut = OpenSabotage(Goods({{GetFoodDef(), 40}, {iron, 25}}), 100000);
  cut.Tick(IDC_SABOTAGE_RIOT);
  Pick(cut, 1, "10", IDC_SABOTAGE_PICK);
  // Lets pending painting finish, so the capture shows the final state of the controls.
  ui.PumpUntilIdle();
  EXPECT_TRUE(dmtest::MatchesGolden(ui.CaptureClient(&pane), 0x6d8612c86eeb00b5ull, "sabotage"));
}

TEST_F(GoodsNoticeTest, HugeCountsCostNoMoreThanThePointsCanHold) {
  ControlDriver panel = OpenSabotage(Goods({{GetResourcePointsDef(), 2000000000}, {GetFoodDef(), 2000000000},
                                            {m_rules.GetResource(kIron), 2000000000}}),
                                     5);
  // 1000000000 is the highest entry accepted, so two rounds take all 2000000000 of each good. Food
  // alone then costs 0.5 * 2000000000 = 1000000000, and the sum of the three would pass the range
  // of an int.
  for (int row : {0, 1, 2, 0, 1, 2}) Pick(panel, row, "1000000000", IDC_SABOTAGE_PICK);
  // The cost is already at its top, so the riot's 2000 points must leave it at 2147483647 and not
  // wrap it to a negative number.
  panel.Tick(IDC_SABOTAGE_RIOT);
  EXPECT_EQ(m_sabotage->GetCost(), 2147483647);
  EXPECT_EQ(panel.Read(IDC_SABOTAGE_COST).text, "2147483647 RP(s)");
}

// ---- Offer goods ----

TEST_F(GoodsNoticeTest, OfferingMovesWhatIsHeldAndKeepsTheMessage) {
  CDefinition* iron = m_rules.GetResource(kIron);
  ControlDriver panel = OpenOffer(Goods({{iron, 20}, {m_rules.GetScience(kAgriculture), 15}, {m_rules.GetScience(kMetallurgy), 3}}));
  EXPECT_EQ(panel.Read(IDC_PICK_TARGET).text, "Borell");
  panel.TypeInto(IDC_MESSAGE_EDIT, "Friends?");
  // Asking for 30 of 20 offers the 20 held instead of raising an error. The emptied row stays in
  // the list with 0, so the sciences keep rows 1 and 2.
  Pick(panel, 0, "30", IDC_OFFER_PICK);
  EXPECT_EQ(Rows(panel, IDC_PICK_AVAILABLE).at(0), "Iron [0, 0.00/0.00]");
  EXPECT_EQ(Rows(panel, IDC_OFFER_OFFERED), std::vector<std::string>{"Iron [20, 0.00/0.00]"});
  panel.SelectRow(IDC_PICK_AVAILABLE, 1);
  EXPECT_EQ(panel.Read(IDC_PICK_UNITS_LABEL).text, "Sci &Lvl:");
  EXPECT_EQ(panel.Read(IDC_PICK_UNITS).text, "15");
  EXPECT_EQ(panel.Read(IDC_MESSAGE_EDIT).text, "Friends?");
  // Nothing is typed here: the pick uses the level 15 that the selection filled in.
  panel.Click(IDC_OFFER_PICK);
  Pick(panel, 1, "3", IDC_OFFER_PICK);
  EXPECT_EQ(LastError(), "You are already offering this science!");
  // The list holds metallurgy at level 3, yet the offer is refused, so the check looks at what the
  // nation knows and not at the goods passed in.
  Pick(panel, 2, "3", IDC_OFFER_PICK);
  EXPECT_EQ(LastError(), "You cannot offer sciences you know nothing about!");
  EXPECT_EQ(Rows(panel, IDC_OFFER_OFFERED).size(), 2u);
  ui.PumpUntilIdle();
  EXPECT_TRUE(dmtest::MatchesGolden(ui.CaptureClient(&pane), 0x6069cad38ed9e2c8ull, "offer_goods"));

  panel.Click(IDOK);
  ASSERT_EQ(m_answers.size(), 1u);
  const auto* answer = static_cast<OfferGoodsResult*>(m_answers[0]);
  EXPECT_EQ(answer->accepted, 1);
  EXPECT_EQ(answer->message, "Friends?");
  EXPECT_EQ(answer->targetPlayerId, 9);
  EXPECT_EQ(answer->offered->entries(), 2u);
}

TEST_F(GoodsNoticeTest, TheMessageTakesTwoHundredFiftyCharactersAndNothingOfferedStillReplies) {
  ControlDriver panel = OpenOffer(Goods({}));
  const std::string full(250, 'm');
  // 253 characters are typed and the last three are dropped.
  panel.TypeInto(IDC_MESSAGE_EDIT, (full + "xyz").c_str());
  EXPECT_EQ(panel.Read(IDC_MESSAGE_EDIT).text, full);
  panel.Click(IDOK);
  ASSERT_EQ(m_answers.size(), 1u);
  EXPECT_EQ(static_cast<OfferGoodsResult*>(m_answers[0])->message, full);
  // An empty offer is answered with an empty list, not with null. Unlike a sabotage without a job,
  // it is not refused.
  EXPECT_TRUE(static_cast<OfferGoodsResult*>(m_answers[0])->offered->isEmpty());
}

// ---- Gift offer and offer answer ----

TEST_F(GoodsNoticeTest, AGiftTakesTheAnswerAndAnAnswerShowsOnlyItsGoods) {
  struct Case {
    int type, accepted;
    const char* message;
    const char* header;
  };
  // The texts are matched exactly: the two answer headers have two spaces after the name, the
  // offering has one, and an empty message still shows its quotes.
  const Case cases[] = {
      {NT_GIFT_OFFER, 0, "", "Arvenia sends an offering: ''"},
      {NT_OFFER_ANSWER, 1, "Thanks", "Arvenia  accepts our offer: 'Thanks'"},
      {NT_OFFER_ANSWER, 0, "No", "Arvenia  rejects our offer: 'No'"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.header);
    // The previous round's answer would otherwise break the count of one below.
    m_answers.clear();
    auto* data = new GiftData{Goods({{GetFoodDef(), 40}}), 7, "Arvenia", c.message, c.accepted};
    CNotice* notice = c.type == NT_GIFT_OFFER ? new CGiftOfferNotice(nullptr, &services, data)
                                              : new COfferAnswerNotice(nullptr, &services, data);
    ControlDriver panel = Show(notice);
    EXPECT_EQ(panel.Read(IDC_GIFT_HEADER).text, c.header);
    EXPECT_EQ(Rows(panel, IDC_GIFT_GOODS), std::vector<std::string>{"Food [40, 0.00/0.00]"});
    const bool gift = c.type == NT_GIFT_OFFER;
    // An offer answer has nothing to decide, so OK, the message edit and its label are hidden and
    // the remaining button reads "Done".
    EXPECT_EQ(panel.Read(IDOK).visible, gift);
    EXPECT_EQ(panel.Read(IDC_MESSAGE_EDIT).visible, gift);
    EXPECT_EQ(panel.Read(IDC_GIFT_RESPONSE_LABEL).visible, gift);
    EXPECT_EQ(panel.Read(IDCANCEL).text, gift ? "&Reject" : "Done");
    if (gift && c.accepted == 0) {
      ui.PumpUntilIdle();
      EXPECT_TRUE(dmtest::MatchesGolden(ui.CaptureClient(&pane), 0x5bd4bbafe2f40f8aull, "gift_offer"));
    }
      panel.Click(IDCANCEL);
    ASSERT_EQ(m_answers.size(), 1u);
    if (gift) {
      const auto* answer = static_cast<GiftResult*>(m_answers[0]);
      EXPECT_EQ(answer->accepted, 0);
      EXPECT_EQ(answer->response, "");
      EXPECT_EQ(answer->senderPlayerId, 7);
    } else {
      // Closing an offer answer still reaches the handler, but with a null result, so a handler
      // must not read it as a GiftResult.
      EXPECT_EQ(m_answers[0], nullptr);
    }
    noticeHost.Close();
  }
}

}  // namespace sabotagenotices
