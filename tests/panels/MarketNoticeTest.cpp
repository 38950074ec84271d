// The market notice's three trade pages driven as a player drives them, over a nation and an
// advisor loaded from the test world's requests, and the trade results notice.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <string>
#include <vector>

#include "model/CComponentWiring.h"
#include "model/CAdvisor.h"
#include "model/CFoodDef.h"
#include "model/CItemDef.h"
#include "model/CResourceDef.h"
#include "model/CNation.h"
#include "model/CRulesTables.h"
#include "model/CScienceDef.h"
#include "model/CStockRecord.h"
#include "panels/CDMPropertySheet.h"
#include "panels/CMarketNotice.h"
#include "panels/CTradePageNotice.h"
#include "panels/CTradeResultsNotice.h"
#include "panels/PanelResource.h"
#include "tests/panels/NationPanelTest.h"
#include "tests/support/Capture.h"
#include "tests/world/WorldRequests.h"
#include "tests/world/Worlds.h"

namespace {

using dmtest::ControlDriver;
using paneltest::PanelTest;

// Each id counts within its own table, so 1 is the plough through GetItem, iron through
// GetResource and Agriculture through GetScience.
constexpr int kPlough = 1, kIron = 1, kGems = 4, kAgriculture = 1, kMining = 2;

// The status line as the pages use it.
class StatusServices : public paneltest::RecordingServices {
 public:
  using RecordingServices::RecordingServices;
  // Errors reach the pages' services by two routes, this call and SetStatusText with isError set.
  // Both end in errors in order of arrival, so a test can check a refusal without knowing which
  // route the page took.
  void ShowError(const char* text) override { errors.emplace_back(text); }
  void SetStatusText(const char* text, bool isError) override {
    // An error text is kept in both lists, while a plain hint goes to statuses alone. That lets a
    // test prove that a message was shown and yet was not an error.
    if (isError) errors.emplace_back(text);
    statuses.emplace_back(text);
  }
  std::vector<std::string> errors;
  std::vector<std::string> statuses;
};

class MarketNoticeTest : public paneltest::NationPanelTest {
 protected:
  // The notice holds pointers to m_status and its answer callback captures this fixture. Members
  // of this class are destroyed before the base's noticeHost, so the notice has to be closed here,
  // while they still exist.
  ~MarketNoticeTest() override { noticeHost.Close(); }

  // The defaults describe the nation's own goods: no asking price, no order id and no trader.
  // Offers on the market pass all three. The entry is a bare allocation that nothing here deletes;
  // Page and Lines append it to a COwningList, which takes it over.
  CStockEntry* Entry(CDefinition* goods, int count, float price = 0.0f, int orderId = -1, const char* party = "") {
    auto* entry = new CStockEntry;
    entry->m_definition = goods;
    entry->m_count = count;
    entry->m_offerPrice = price;
    entry->m_orderId = orderId;
    entry->m_traderName = CCollectableString(party);
    return entry;
  }
  TradePageData* Page(std::initializer_list<CStockEntry*> entries) {
    auto* page = new TradePageData{OwnedList(new COwningList(4))};
    for (CStockEntry* entry : entries) page->entries->append(entry);
    return page;
  }
  // The market notice on the tab given, with the buy, sell and recall entries.
  CMarketNotice* Open(TradePageData* buy, TradePageData* sell, TradePageData* recall, int tab) {
    // The three pages move into MarketData through reset, so a test must not use a TradePageData
    // pointer again after passing it to Open.
    auto* data = new MarketData;
    data->buy.reset(buy);
    data->sell.reset(sell);
    data->recall.reset(recall);
    auto* notice = new CMarketNotice(&m_status, &m_nation, &m_advisor, data);
    // Turns the untyped answer into plain numbers while it is at hand. Each page adds its count of
    // orders, not of units, or -1 when it has no order list at all. m_orders is appended to and
    // never cleared, so a test comparing the whole vector must cause just one answer.
    noticeHost.onAnswer = [this](void* result) {
      const auto* answer = static_cast<TabbedResult*>(result);
      m_accepted = answer->accepted;
      for (void* page : answer->pages) {
        const auto* orders = static_cast<TradePageResult*>(page)->orders;
        m_orders.push_back(orders ? static_cast<int>(orders->entries()) : -1);
      }
      return true;
    };
    noticeHost.Show(notice, &pane);
    ui.PumpUntilIdle();
    // The first tab needs no switch, as it is the one a new notice shows.
    if (tab != 0) ControlDriver(ui, &pane).SwitchTab(notice->GetSheet(), tab);
    // The pages use the same control ids, so a driver must be bound to one page to find the right
    // control. This pointer is taken after the switch and does not follow later ones: a test that
    // changes tabs itself has to ask the sheet for the active page again.
    m_page = notice->GetSheet()->GetActivePage();
    return notice;
  }
  ControlDriver Driver() { return ControlDriver(ui, m_page); }
  std::vector<std::string> Rows(int list) {
    std::vector<std::string> rows;
    // Just the first column is compared, as it holds the whole line of text.
    for (const dmtest::ListRow& row : Driver().Read(list).rows) rows.push_back(row.texts.at(0).str());
    return rows;
  }
  std::string Text(int id) { return Driver().Read(id).text.str(); }
  // Selects the available row, types the units (and prices, when given) and presses "-->".
  void Move(int row, const char* units, const char* offer = nullptr, const char* limit = nullptr) {
    ControlDriver driver = Driver();
    // The row must be selected before anything is typed, because selecting fills the fields with
    // proposals and would overwrite the typed values. A null offer or limit leaves the proposed
    // price standing, and also suits pages that hide those fields.
    driver.SelectRow(IDC_TRADE_AVAILABLE, row);
    driver.TypeInto(IDC_TRADE_UNITS, units);
    if (offer) driver.TypeInto(IDC_TRADE_OFFER, offer);
    if (limit) driver.TypeInto(IDC_TRADE_LIMIT, limit);
    driver.Click(IDC_TRADE_MAKE);
  }

  StatusServices m_status{cache};
  CWnd* m_page = nullptr;
  // Stays -1 until an answer arrives, which tells "not answered" from an answer with accepted at
  // 0.
  int m_accepted = -1;
  std::vector<int> m_orders;  // per page, -1 for none
};

// Runs the same steps on each tab: select the row, read the proposals, type only the units, and
// check that the order carries the proposed prices.
TEST_F(MarketNoticeTest, EachPageProposesUnitsAndPricesAndMakesOrdersOfWhatIsTyped) {
  struct Case {
    const char* page;
    int tab;
    std::string proposedUnits, proposedOffer, proposedLimit;
    const char* units;
    std::vector<std::string> orders, available;
  };
  // Ploughs are worth 450 a unit, iron 2 (see the test world's rules).
  CDefinition* plough = m_rules.GetItem(kPlough);
  CDefinition* iron = m_rules.GetResource(kIron);
  // The unit value is read from the rules, so the sell expectations follow it: one and a half
  // times the value to offer and the value itself as the limit, 3.00 and 2.00 for iron at 2.
  const float ironBase = dynamic_cast<CGoodsInfo*>(iron)->GetUnitValue();
  CString ironOffer, ironLimit;
  ironOffer.Format("%1.2f", ironBase * 1.5);
  ironLimit.Format("%1.2f", static_cast<double>(ironBase));
  // The proposed units are half of what is there, rounded up: 3 of 5, 5 of 9 and 4 of 7. The
  // purchase prices are 0.8 and 1.2 times the plough's 450, whatever the seller asks. Typing 2 of
  // 5 leaves 3; typing 12 of 9 orders 9 and keeps the emptied row at 0; recalling 4 of 7 leaves 3.
  const Case cases[] = {
      {"buy", 0, "3", "360.00", "540.00", "2",
       {"Plough [2, 360.00/540.00]"},
       {"Plough [3, 250.00/0.00]"}},
      {"sell", 1, "5", ironOffer.str(), ironLimit.str(), "12",
       {"Iron [9, " + ironOffer.str() + "/" + ironLimit.str() + "]"},
       {"Iron [0, 0.00/0.00]"}},
      {"recall", 2, "4", "0.00", "0.00", "4",
       {"Plough [4, 0.00/0.00]"},
       {"Plough [3, 12.50/0.00]"}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.page);
    // m_status outlives the notices of the loop, so errors of an earlier case would otherwise
    // count against this one.
    m_status.errors.clear();
    Open(Page({Entry(plough, 5, 250.0f, 11, "Arvenia")}), Page({Entry(iron, 9)}),
         Page({Entry(plough, 7, 12.5f, 12, "Tester")}), c.tab);
    const std::string available = Rows(IDC_TRADE_AVAILABLE).at(0);
    // An untouched market offer reads as count/price by trader, while own goods show a count and
    // two prices. Once part of an offer is ordered, its row is expected in the second form, as in
    // "Plough [3, 250.00/0.00]".
    EXPECT_EQ(available, c.tab == 1 ? "Iron [9, 0.00/0.00]"
                         : c.tab == 0 ? "Plough [5/250.00 by Arvenia]"
                                      : "Plough [7/12.50 by Tester]");
    Driver().SelectRow(IDC_TRADE_AVAILABLE, 0);
    EXPECT_EQ(Text(IDC_TRADE_UNITS), c.proposedUnits);
    EXPECT_EQ(Text(IDC_TRADE_OFFER), c.proposedOffer);
    EXPECT_EQ(Text(IDC_TRADE_LIMIT), c.proposedLimit);
    EXPECT_EQ(Driver().Read(IDC_TRADE_OFFER).visible, c.tab != 2) << "Recall hides its prices";
    EXPECT_EQ(Driver().Read(IDC_TRADE_LIMIT_LABEL).visible, c.tab != 2);
    Move(0, c.units);
    EXPECT_EQ(Rows(IDC_TRADE_ORDERS), c.orders);
    EXPECT_EQ(Rows(IDC_TRADE_AVAILABLE), c.available);
    // Making an order puts the units field back to 0, so pressing the button again does not repeat
    // the order.
    EXPECT_EQ(Text(IDC_TRADE_UNITS), "0");
    EXPECT_TRUE(m_status.errors.empty()) << m_status.errors.front();
    // The picture is taken after the order is made, so it covers both lists filled.
    if (c.tab == 0) {
      EXPECT_TRUE(dmtest::MatchesGolden(ui.CaptureClient(&pane), 0x716ebd8af23304cbull, "market-buy"));
    }
    noticeHost.Close();
  }
}

TEST_F(MarketNoticeTest, TheOrdersLabelNamesThePage) {
  Open(Page({}), Page({}), Page({}), 2);
  EXPECT_EQ(Text(IDC_TRADE_ORDERS_LABEL), "&Recalling:");
  // Driver() would still read the recall page here, since m_page was set by Open. The second check
  // therefore builds its driver from the page active after the switch.
  ControlDriver(ui, &pane).SwitchTab(static_cast<CMarketNotice*>(noticeHost.Notice())->GetSheet(), 0);
  EXPECT_EQ(ControlDriver(ui, static_cast<CMarketNotice*>(noticeHost.Notice())->GetSheet()->GetActivePage())
                .Read(IDC_TRADE_ORDERS_LABEL)
                .text,
            "&Buying:");
}

// Needs no stored picture: the page as left by the Tab key is compared with the same page after a
// forced full repaint. A difference means that leaving the field left part of the page undrawn.
TEST_F(MarketNoticeTest, LeavingAnEditByTabLeavesThePageDrawnWhole) {
  Open(Page({}), Page({Entry(m_rules.GetResource(kIron), 9)}), Page({}), 1);
  Driver().SelectRow(IDC_TRADE_AVAILABLE, 0);
  for (const int edit : {IDC_TRADE_UNITS, IDC_TRADE_OFFER, IDC_TRADE_LIMIT}) {
    SCOPED_TRACE(edit);
    Driver().TypeInto(edit, "7");
    Driver().Keystroke(VK_TAB);
    // Must be captured before RedrawWindow, which would paint over the very gaps the test looks
    // for.
    const dmtest::Capture shown = ui.CaptureClient(m_page);
    // RDW_UPDATENOW paints before the call returns and RDW_ALLCHILDREN includes the controls, so
    // the next capture shows a finished page.
    m_page->RedrawWindow(nullptr, nullptr, RDW_INVALIDATE | RDW_ERASE | RDW_ALLCHILDREN | RDW_UPDATENOW);
    const dmtest::Capture whole = ui.CaptureClient(m_page);
    EXPECT_TRUE(dmtest::MatchesGolden(shown, whole.IndexHash(), "market-sell-after-tab"));
  }
}

TEST_F(MarketNoticeTest, EveryRefusalLeavesTheEntryAndTheOrdersAsTheyWere) {
  struct Case {
    const char* what;
    int tab;
    int row;
    const char* units;
    const char* offer;
    const char* limit;
    const char* error;
  };
  const char* cannot = "This item cannot be traded yet.";
  // Row numbers on the buy page mean plough 0, gems 1 and Mining 2. "nan" and "1e3" are here
  // because the C library's number parsing accepts them, while the page must not. "Too dear" costs
  // 5 x 500 = 2500 of 2000 points at its limit, though only 5 at its offer of 1, so the limit is
  // what has to be covered.
  const Case cases[] = {
      {"unknown goods", 0, 1, "1", "1", "1", "Your scientists aren't sure what it is or how to use it!"},
      {"level reached", 0, 2, "2", nullptr, nullptr, "The nation has already reached this science level!"},
      {"too big", 1, 0, "40", "600000", "1", "This transaction is too big! Try buying/selling fewer units."},
      {"no units", 1, 0, "0", "1", "1", cannot},
      {"negative units", 1, 0, "-3", "1", "1", cannot},
      {"units not a number", 1, 0, "3x", "1", "1", cannot},
      {"units beyond an int", 1, 0, "99999999999", "1", "1", cannot},
      {"price not a number", 1, 0, "3", "nan", "1", cannot},
      {"price with an exponent", 1, 0, "3", "1e3", "1", cannot},
      {"price zero", 1, 0, "3", "1", "0", cannot},
      {"negative recall", 2, 0, "-5", nullptr, nullptr, cannot},
      {"too dear", 0, 0, "5", "1", "500", "You do not have enough resource points to buy these item(s)"},
  };
  CDefinition* plough = m_rules.GetItem(kPlough);
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    m_status.errors.clear();
    Open(Page({Entry(plough, 5, 2.0f, 11, "Arvenia"), Entry(m_rules.GetResource(kGems), 5, 2.0f, 13, "Arvenia"),
               Entry(m_rules.GetScience(kMining), 2, 0.0f, 14, "Arvenia")}),
         Page({Entry(m_rules.GetResource(kIron), 40)}), Page({Entry(plough, 7, 12.5f, 12, "Tester")}), c.tab);
    const std::vector<std::string> before = Rows(IDC_TRADE_AVAILABLE);
    Move(c.row, c.units, c.offer, c.limit);
    // Stops the test if nothing was refused, because back() on an empty vector is undefined.
    ASSERT_FALSE(m_status.errors.empty());
    EXPECT_EQ(m_status.errors.back(), c.error);
    EXPECT_TRUE(Rows(IDC_TRADE_ORDERS).empty());
    EXPECT_EQ(Rows(IDC_TRADE_AVAILABLE), before);
    noticeHost.Close();
  }
}

// Orders already made count against the points at their limit price. The first takes 5 x 300 =
// 1500 and leaves 500, so an equal second one, 3000 in all, is refused. The single error also
// shows that the first order raised none.
TEST_F(MarketNoticeTest, ASecondPurchaseThePointsNoLongerCoverIsRefusedAndTheFirstStays) {
  Open(Page({Entry(m_rules.GetResource(kIron), 10, 100.0f, 11, "Arvenia"),
             Entry(GetFoodDef(), 10, 100.0f, 12, "Arvenia")}),
       Page({}), Page({}), 0);
  Move(0, "5", "100", "300");  // 1500 of 2000 points
  Move(1, "5", "100", "300");
  EXPECT_EQ(m_status.errors, std::vector<std::string>{"You do not have enough resource points to buy these item(s)"});
  EXPECT_EQ(Rows(IDC_TRADE_ORDERS), std::vector<std::string>{"Iron [5, 100.00/300.00]"});
}

// Selling goods lowers their row, 9 iron less 4 leaving 5, but selling a science leaves its 15
// levels in place. Taking both orders back must therefore add 4 to the iron and nothing to
// Agriculture.
TEST_F(MarketNoticeTest, TakingAnOrderBackRestoresItsEntryInPlaceAndAScienceKeepsItsLevels) {
  CDefinition* iron = m_rules.GetResource(kIron);
  CDefinition* agriculture = m_rules.GetScience(kAgriculture);
  Open(Page({}), Page({Entry(iron, 9), Entry(agriculture, 15), Entry(GetFoodDef(), 100)}), Page({}), 1);
  Driver().SelectRow(IDC_TRADE_AVAILABLE, 1);
  EXPECT_EQ(Text(IDC_TRADE_UNITS_LABEL), "&Sci Lvl:");
  EXPECT_EQ(Text(IDC_TRADE_LIMIT_LABEL), "&Fixed Price:");
  EXPECT_FALSE(Driver().Read(IDC_TRADE_OFFER).visible);
  Move(1, "10");
  Move(0, "4", "3", "2");
  // A science has one fixed price, so the estimate for 10 levels is expected as both the offer and
  // the limit of its order.
  const float value = m_advisor.EstimateValue(dynamic_cast<CScienceDef*>(agriculture), 10, 0);
  CString science;
  science.Format("Agriculture [10, %1.2f/%1.2f]", value, value);
  EXPECT_EQ(Rows(IDC_TRADE_ORDERS), (std::vector<std::string>{science.str(), "Iron [4, 3.00/2.00]"}));
  EXPECT_EQ(Rows(IDC_TRADE_AVAILABLE),
            (std::vector<std::string>{"Iron [5, 0.00/0.00]", "Agriculture [15, 0.00/0.00]", "Food [100, 0.00/0.00]"}));
  // Goes from the last order to the first, since removing order 0 first would move the other up
  // and leave no row 1 to select.
  for (int order : {1, 0}) {
    Driver().SelectRow(IDC_TRADE_ORDERS, order);
    Driver().Click(IDC_TRADE_UNMAKE);
  }
  EXPECT_TRUE(Rows(IDC_TRADE_ORDERS).empty());
  EXPECT_EQ(Rows(IDC_TRADE_AVAILABLE),
            (std::vector<std::string>{"Iron [9, 0.00/0.00]", "Agriculture [15, 0.00/0.00]", "Food [100, 0.00/0.00]"}));
}

// Both offers are iron, so goods alone cannot tell where an order belongs. The 3 units taken from
// Coldmarch's 5 must go back there; matched by goods, they could land on Arvenia's row and make it
// 13.
TEST_F(MarketNoticeTest, AnOrderTakenBackReturnsToTheOfferItCameFromAndNoOrderPassesItsOffer) {
  CDefinition* iron = m_rules.GetResource(kIron);
  Open(Page({Entry(iron, 10, 2.0f, 11, "Arvenia"), Entry(iron, 5, 1.5f, 12, "Coldmarch")}), Page({}), Page({}), 0);
  Move(1, "3", "1", "2");
  Driver().SelectRow(IDC_TRADE_ORDERS, 0);
  Driver().Click(IDC_TRADE_UNMAKE);
  EXPECT_EQ(Rows(IDC_TRADE_AVAILABLE), (std::vector<std::string>{"Iron [10/2.00 by Arvenia]", "Iron [5, 1.50/0.00]"}));
  // More than an offer holds is cut to the offer, and the player is told.
  Move(0, "13", "1", "2");
  EXPECT_EQ(Rows(IDC_TRADE_ORDERS), std::vector<std::string>{"Iron [10, 1.00/2.00]"});
  // The cut is a plain status text, not an error: 13 typed against 10 still makes an order.
  EXPECT_EQ(m_status.statuses.back(), "Only 10 available: the order takes them all.");
  EXPECT_TRUE(m_status.errors.empty());
}

// Selecting an order loads its units and prices into the fields, and typing there then changes
// that order without any button.
TEST_F(MarketNoticeTest, UnitsAndPricesTypedForASelectedOrderChangeIt) {
  CDefinition* iron = m_rules.GetResource(kIron);
  Open(Page({}), Page({Entry(iron, 9), Entry(GetFoodDef(), 100)}), Page({}), 1);
  Move(0, "4", "3", "2");
  Driver().SelectRow(IDC_TRADE_ORDERS, 0);
  EXPECT_EQ(Text(IDC_TRADE_UNITS), "4");
  EXPECT_EQ(Text(IDC_TRADE_OFFER), "3.00");
  EXPECT_EQ(Text(IDC_TRADE_LIMIT), "2.00");
  struct Step {
    int field;
    const char* typed;
    std::string order, available;
  };
  // The steps build on each other, each starting from the order the one before left. Ordered and
  // available units add up to 9 throughout: 6 and 3, 9 and 0 after the 20 is cut, then 2 and 7.
  const Step steps[] = {
      {IDC_TRADE_UNITS, "6", "Iron [6, 3.00/2.00]", "Iron [3, 0.00/0.00]"},
      {IDC_TRADE_OFFER, "4.5", "Iron [6, 4.50/2.00]", "Iron [3, 0.00/0.00]"},
      {IDC_TRADE_LIMIT, "2.25", "Iron [6, 4.50/2.25]", "Iron [3, 0.00/0.00]"},
      {IDC_TRADE_UNITS, "20", "Iron [9, 4.50/2.25]", "Iron [0, 0.00/0.00]"},
      {IDC_TRADE_UNITS, "2", "Iron [2, 4.50/2.25]", "Iron [7, 0.00/0.00]"},
  };
  for (const Step& step : steps) {
    SCOPED_TRACE(step.typed);
    Driver().TypeInto(step.field, step.typed);
    EXPECT_EQ(Rows(IDC_TRADE_ORDERS), std::vector<std::string>{step.order});
    EXPECT_EQ(Rows(IDC_TRADE_AVAILABLE).at(0), step.available);
  }
  // Exactly one of the steps asks for more than there is, so the hint must appear once and not be
  // repeated by the others.
  EXPECT_EQ(std::count(m_status.statuses.begin(), m_status.statuses.end(), "Only 9 available: the order takes them all."), 1);
  // A field emptied makes no order: the order stays as it was.
  Driver().TypeInto(IDC_TRADE_UNITS, "");
  Driver().Keystroke(VK_BACK);
  EXPECT_EQ(Rows(IDC_TRADE_ORDERS), std::vector<std::string>{"Iron [2, 4.50/2.25]"});
  EXPECT_TRUE(m_status.errors.empty());
  Driver().Click(IDOK);
  // The 1 is one order on the sell page, whatever its units.
  EXPECT_EQ(m_orders, (std::vector<int>{-1, 1, -1}));
}

// Raising the order to 7 would cost 7 x 300 = 2100 of 2000 points. The refusal must leave both
// sides alone, 5 ordered and 5 available.
TEST_F(MarketNoticeTest, AChangedPurchaseThePointsDoNotCoverIsRefusedAndStaysAsItWas) {
  Open(Page({Entry(m_rules.GetResource(kIron), 10, 100.0f, 11, "Arvenia")}), Page({}), Page({}), 0);
  Move(0, "5", "100", "300");  // 1500 of 2000 points
  Driver().SelectRow(IDC_TRADE_ORDERS, 0);
  Driver().TypeInto(IDC_TRADE_UNITS, "7");
  EXPECT_EQ(m_status.errors, std::vector<std::string>{"You do not have enough resource points to buy these item(s)"});
  EXPECT_EQ(Rows(IDC_TRADE_ORDERS), std::vector<std::string>{"Iron [5, 100.00/300.00]"});
  EXPECT_EQ(Rows(IDC_TRADE_AVAILABLE), std::vector<std::string>{"Iron [5, 100.00/0.00]"});
}

// The price field follows the levels as they are typed, before any order is made. Level 2 is
// already reached, and 0 and "x" ask for no level, so all three show 0.00.
TEST_F(MarketNoticeTest, TypedSciencelevelsArePricedRoundedUpAndAtZeroWhenAlreadyReached) {
  Open(Page({Entry(m_rules.GetScience(kMining), 9, 0.0f, 14, "Arvenia")}), Page({}), Page({}), 0);
  Driver().SelectRow(IDC_TRADE_AVAILABLE, 0);
  for (const char* levels : {"2", "0", "x"}) {
    Driver().TypeInto(IDC_TRADE_UNITS, levels);
    EXPECT_EQ(Text(IDC_TRADE_LIMIT), "0.00") << levels;
  }
  Driver().TypeInto(IDC_TRADE_UNITS, "5");
  // A purchase price is rounded up to a whole number, unlike the selling price of a science, which
  // the take-back test expects as estimated.
  const double value = std::ceil(m_advisor.EstimateValue(dynamic_cast<CScienceDef*>(m_rules.GetScience(kMining)), 5, 1));
  CString shown;
  shown.Format("%1.2f", value);
  EXPECT_EQ(Text(IDC_TRADE_LIMIT), shown.str());
}

TEST_F(MarketNoticeTest, DoneAnswersTheOrdersOfEveryPageAndNoneForAPageNeverShown) {
  Open(Page({}), Page({Entry(m_rules.GetResource(kIron), 9)}), Page({}), 1);
  Move(0, "3", "2", "1");
  Driver().Click(IDOK);
  EXPECT_EQ(m_accepted, 1);
  EXPECT_EQ(m_orders, (std::vector<int>{-1, 1, -1}));
}

// ---- Trade results ----

class TradeResultsTest : public MarketNoticeTest {
 protected:
  // Shows a results notice over the entries and returns its lines. Title and rows are read before
  // Close, as the controls belong to the shown panel. Each call overwrites m_title, so a test must
  // check the title before calling again.
  std::vector<std::string> Lines(int type, std::initializer_list<CStockEntry*> entries, int diplomacy = 3) {
    auto* data = new TradeResultsData{OwnedList(new COwningList(4)), diplomacy};
    for (CStockEntry* entry : entries) data->entries->append(entry);
    auto* notice = new CTradeResultsNotice(type, data);
    ControlDriver driver = Show(notice);
    m_title = driver.Read(IDC_TRADE_RESULTS_TITLE).text.str();
    std::vector<std::string> lines;
    for (const dmtest::ListRow& row : driver.Read(IDC_TRADE_RESULTS_LIST).rows) lines.push_back(row.texts.at(0).str());
    noticeHost.Close();
    return lines;
  }
  std::string m_title;
};

// The wording depends on the kind of goods and the count: resources are "units of", items take a
// plural except for 1, and sciences are "levels of" with "for" before the price. A count of 0
// means the trade failed and drops the price, and an empty trader name reads "[unknown]".
TEST_F(TradeResultsTest, EachLineSaysWhatWasTradedWithWhomAndAtWhatPrice) {
  CDefinition* plough = m_rules.GetItem(kPlough);
  CDefinition* iron = m_rules.GetResource(kIron);
  CDefinition* mining = m_rules.GetScience(kMining);
  EXPECT_EQ(Lines(NT_SALE_RESULTS, {Entry(iron, 5, 2.5f, 0, "Arvenia"), Entry(plough, 1, 3.0f, 0, "")}),
            (std::vector<std::string>{"Sold 5 units of Iron at 2.50 to Arvenia", "Sold 1 Plough at 3.00 to [unknown]"}));
  EXPECT_EQ(m_title, "Trade results (3 diplomacy points gained)");
  EXPECT_EQ(Lines(NT_PURCHASE_RESULTS, {Entry(plough, 3, 2.0f, 0, "Coldmarch"), Entry(plough, 0, 2.0f, 0, "Coldmarch"),
                                        Entry(mining, 2, 900.0f, 0, "Coldmarch")}),
            (std::vector<std::string>{"Bought 3 Ploughs at 2.00 from Coldmarch", "Unable to buy any Ploughs  from Coldmarch",
                                      "Bought 2 levels of Mining for 900.00 from Coldmarch"}));
  // A recall has no other party, so its lines name neither trader nor price even though the
  // entries carry one.
  EXPECT_EQ(Lines(NT_RECALL_RESULTS, {Entry(iron, 7, 2.0f), Entry(GetFoodDef(), 0, 1.0f)}),
            (std::vector<std::string>{"Recalled 7 units of Iron", "Unable to recall any units of Food"}));
  EXPECT_EQ(m_title, "Items recalled from global market");
  // Without entries the list stays empty, with no line standing in for "nothing traded".
  EXPECT_TRUE(Lines(NT_PURCHASE_RESULTS, {}).empty());
}

}  // namespace
