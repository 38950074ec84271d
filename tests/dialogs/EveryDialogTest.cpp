/*
 * Opens the dialog templates listed in four tables, one at a time, and checks that each is laid
 * out soundly, fits its pane or the desktop, loads with an empty record and is gone once closed. A
 * table row pairs a template id with a function that opens it: as a notice's panel, a tabbed
 * notice's first page, a side pane's permanent panel or a modal dialog. The matching Walk method
 * runs that function in the fixture's one shared pane, or on the desktop for a modal, and notes
 * the id in m_walked. The test runs the four tables first and only then compares m_walked with the
 * registered templates, so a newly registered dialog fails until it gets a row or a listed reason.
 */
#include <gtest/gtest.h>

#include <cstdlib>
#include <functional>
#include <map>
#include <set>
#include <string>

#include "panels/CAboutDialog.h"
#include "panels/CAdviceNotice.h"
#include "panels/CAssignPeopleNotice.h"
#include "panels/CAttackNotice.h"
#include "panels/CCellNameNotice.h"
#include "panels/CItemPickNotice.h"
#include "panels/CBudgetNotice.h"
#include "panels/CCellInfoDialog.h"
#include "panels/CCellStatusDialog.h"
#include "panels/CCellSummaryDialog.h"
#include "panels/CDMPropertySheet.h"
#include "panels/CEconomyFlowDialog.h"
#include "panels/CEncyclopediaNotice.h"
#include "panels/CGraphLegendDialog.h"
#include "panels/CCellSpyInfoNotice.h"
#include "panels/CCellTreasuryNotice.h"
#include "panels/CGoalsNotice.h"
#include "panels/CMessagesNotice.h"
#include "panels/CGiftOfferNotice.h"
#include "panels/CMoveItemsNotice.h"
#include "panels/CNationsNotice.h"
#include "panels/CNegotiationDemandNotice.h"
#include "panels/COfferNotice.h"
#include "panels/COfferGoodsNotice.h"
#include "panels/CSabotageNotice.h"
#include "panels/CInfoTextNotice.h"
#include "panels/CLoginNotice.h"
#include "panels/CMarketNotice.h"
#include "panels/CMessageBoxNotice.h"
#include "panels/CNewsletterNotice.h"
#include "panels/COptionsNotice.h"
#include "panels/CPagedTextNotice.h"
#include "panels/CProductionReportNotice.h"
#include "panels/CTechnologyNotice.h"
#include "panels/CTradeResultsNotice.h"
#include "panels/PaneDialogs.h"
#include "panels/PanelResource.h"
#include "platform/ui/CDialog.h"
#include "tests/panels/PanelFixture.h"
#include "tests/support/DialogWalk.h"
#include "tests/support/ModalScript.h"
#include "tests/support/ScreenGeometry.h"

namespace {

// Templates registered but not walked, each with its reason.
const std::map<UINT, const char*> kOmitted = {};

// A panel of the dialog pane, opened by its notice with the least record the notice takes.
struct PanelOpening {
  // Used twice: to look up the template the panel is checked against, and as the entry in
  // m_walked. A row with the wrong id would check the panel against another template.
  UINT id;
  // Makes a new notice at each call. The caller passes it to noticeHost.Show and does not delete
  // it.
  std::function<CNotice*(paneltest::RecordingServices&)> notice;
};

// The table is built at the first call and lives until the program ends, so the references the
// test's loop takes stay valid. Building it opens nothing, as the rows hold only functions.
const std::vector<PanelOpening>& Panels() {
  static const std::vector<PanelOpening> panels = {
      {IDD_LOGIN, [](auto&) { return new CLoginNotice(new LoginData{}); }},
      {IDD_MESSAGE_BOX, [](auto&) { return new CMessageBoxNotice(nullptr, new MessageBoxData{}); }},
      {IDD_OPTIONS, [](auto&) { return new COptionsNotice(nullptr, new OptionsData{}); }},
      {IDD_INFO_TEXT, [](auto&) { return new CInfoTextNotice(new InfoTextData{}); }},
      {IDD_PAGED_TEXT, [](auto&) { return new CPagedTextNotice(nullptr, new PagedTextData{}); }},
      {IDD_ADVICE, [](auto& services) { return new CAdviceNotice(nullptr, &services, new AdviceData{}); }},
      {IDD_NEWSLETTER, [](auto&) { return new CNewsletterNotice(nullptr, new NewsletterData{}); }},
      {IDD_ASSIGN_PEOPLE, [](auto&) { return new CAssignPeopleNotice(nullptr, new AssignData{}); }},
      {IDD_ITEM_PICK, [](auto&) { return new CItemPickNotice(nullptr, new ItemPickData{}); }},
      {IDD_CELL_NAME, [](auto&) { return new CCellNameNotice(nullptr, new CellNameData{}); }},
      {IDD_BATTLE, [](auto& s) { return new CAttackNotice(NT_CELL_ATTACKED, &s, new AttackData); }},
      {IDD_CELL_MESSAGE, [](auto&) { return new CCellMessageNotice(new CellMessageData{}); }},
      {IDD_TRADE_RESULTS, [](auto&) { return new CTradeResultsNotice(NT_SALE_RESULTS, new TradeResultsData{}); }},
      {IDD_GOALS, [](auto&) { return new CGoalsNotice(nullptr, new GoalsData{}); }},
      {IDD_MESSAGES, [](auto& services) { return new CMessagesNotice(&services, nullptr); }},
      {IDD_NATIONS, [](auto& services) { return new CNationsNotice(nullptr, new NationsData{}, &services, nullptr, nullptr); }},
      {IDD_SABOTAGE, [](auto& services) { return new CSabotageNotice(nullptr, &services, new SabotageData{}, nullptr, nullptr); }},
      {IDD_OFFER_GOODS, [](auto& services) { return new COfferGoodsNotice(nullptr, &services, new OfferGoodsData{}, nullptr); }},
      {IDD_GIFT_OFFER, [](auto& services) { return new CGiftOfferNotice(nullptr, &services, new GiftData{}); }},
      {IDD_CELL_SPY_INFO, [](auto& services) { return new CCellSpyInfoNotice(new CellSpyInfoData{}, &services); }},
      {IDD_CARAVAN, [](auto& services) { return new CMoveItemsNotice(&services, new MoveItemsData{}); }},
      {IDD_CELL_TREASURY, [](auto&) { return new CCellTreasuryNotice(new CellTreasuryData{}); }},
      {IDD_NEGOTIATION_DEMAND,
       [](auto& services) { return new CNegotiationDemandNotice(nullptr, &services, new NegotiationData{}, nullptr); }},
      {IDD_NEGOTIATION_OFFER,
       [](auto& services) { return new CNegotiationOfferNotice(nullptr, &services, new NegotiationData{}, nullptr); }},
      {IDD_OFFER_REPLY, [](auto& services) { return new COfferNotice(nullptr, &services, new OfferData{}, nullptr); }},
      {IDD_ITEM_LIST, [](auto& services) { return new CItemListNotice(nullptr, &services, new ItemListData{}); }},
  };
  return panels;
}

// A page of a tabbed notice, opened as the notice's first page.
struct PageOpening {
  UINT id;
  std::function<CTabbedNotice*()> notice;
};

// Notices that are tabbed themselves are opened directly. The others serve here as a single page,
// so COnePageNotice wraps a function that makes the page, which leaves every row with a sheet for
// WalkPage to ask.
const std::vector<PageOpening>& Pages() {
  static const std::vector<PageOpening> pages = {
      {IDD_INFO_PAGE, [] { return new CEncyclopediaNotice(nullptr, new EncyclopediaData{}); }},
      {IDD_HELP_PAGE,
       [] {
         // The same notice as in the row above; only this starting page makes it open on the help
         // template, which WalkPage then finds as the sheet's active page.
         auto* data = new EncyclopediaData{};
         data->initialPage = 5;
         return new CEncyclopediaNotice(nullptr, data);
       }},
      {IDD_ASSIGN_PAGE, [] { return new paneltest::COnePageNotice([] { return new CAssignPageNotice(nullptr, new AssignData{}); }); }},
      {IDD_TRADE_PAGE, [] { return new CMarketNotice(nullptr, nullptr, nullptr, new MarketData{}); }},
      {IDD_PRODUCTION_PAGE,
       [] { return new paneltest::COnePageNotice([] { return new CProductionReportNotice(new ProductionData{}); }); }},
      {IDD_TECHNOLOGY_PAGE,
       [] { return new paneltest::COnePageNotice([] { return new CTechnologyNotice(new TechnologyData{}); }); }},
      {IDD_BUDGET_PAGE, [] { return new paneltest::COnePageNotice([] { return new CBudgetNotice(new BudgetData{}); }); }},
  };
  return pages;
}

// A permanent panel of a side pane, opened as its pane opens it, in a pane of the size the
// screen's layout gives it (the screen's tests show it in place).
struct PaneOpening {
  UINT id;
  std::function<CPanelDialog*(paneltest::RecordingServices&, CWnd* pane)> open;
  CSize pane;
};

// Builds the panel with the pane as its last constructor argument, after any others:
// OpenPane<CCellInfoDialog>(pane, &services) makes CCellInfoDialog(&services, pane), and
// OpenPane<CCellStatusDialog>(pane) makes CCellStatusDialog(pane).
template <class Panel, class... Args>
CPanelDialog* OpenPane(CWnd* pane, Args... args) {
  // The panel's ownership moves into OpenInPane; what comes back is a plain pointer, which
  // WalkPane ends with CPanelDialog::Close rather than delete.
  return OpenInPane(std::make_unique<Panel>(args..., pane), pane);
}

const std::vector<PaneOpening>& Panes() {
  static const std::vector<PaneOpening> panes = {
      {IDD_CELL_TERRAIN, [](auto& services, CWnd* pane) { return OpenPane<CCellInfoDialog>(pane, &services); },
       dmtest::kCellSubPane},
      {IDD_CELL_STATUS, [](auto&, CWnd* pane) { return OpenPane<CCellStatusDialog>(pane); }, dmtest::kCellSubPane},
      {IDD_CELL_SUMMARY, [](auto&, CWnd* pane) { return OpenPane<CCellSummaryDialog>(pane); }, dmtest::kCellSubPane},
      {IDD_GRAPH_LEGEND, [](auto& services, CWnd* pane) { return OpenPane<CGraphLegendDialog>(pane, &services); },
       dmtest::kTopPanelBeside},
      {IDD_ECONOMY_FLOW, [](auto&, CWnd* pane) { return OpenPane<CEconomyFlowDialog>(pane); }, dmtest::kTopPanelBeside},
  };
  return panes;
}

// A dialog the game runs modally, found by its caption once shown.
struct ModalOpening {
  UINT id;
  const char* caption;
  // Blocks until the dialog ends and returns its result, so whatever closes the dialog must be set
  // up before this is called.
  std::function<int()> run;
};

const std::vector<ModalOpening>& Modals() {
  static const std::vector<ModalOpening> modals = {
      {IDD_ABOUTBOX, "About Driftmantle", [] { return CAboutDialog().DoModal(); }},
  };
  return modals;
}

// Joins the faults with each on a line of its own, so that two faults "a" and "b" give "\n  a\n
// b". No faults give an empty string, which is why the walks compare the result with "" and a
// failure prints the whole list.
std::string Lines(const std::vector<std::string>& faults) {
  std::string all;
  for (const std::string& f : faults) all += "\n  " + f;
  return all;
}

// The walks share the fixture's pane, so each must leave it empty for the next. An ASSERT that
// fails in a walk leaves that walk only: the test goes on with the next row, and the id, which is
// inserted last, stays out of m_walked.
class EveryDialog : public paneltest::PanelTest {
 protected:
  // The pane takes the size the screen gives it; its panel lies inside its frame.
  CRect SizePane(CSize size, int frame) {
    // SWP_NOMOVE keeps the pane where it is, so the zero position is ignored. The rectangle
    // returned starts at the pane's own corner: a 400 by 300 pane with a frame of 5 gives (5, 5,
    // 395, 295), and a frame of 0 gives the whole pane.
    pane.SetWindowPos(nullptr, 0, 0, size.cx, size.cy, SWP_NOMOVE | SWP_NOZORDER | SWP_NOACTIVATE);
    CRect inside(0, 0, size.cx, size.cy);
    inside.DeflateRect(frame, frame);
    return inside;
  }

  // The dialog pane of a notice, or the messages window's pane for the messages notice.
  CRect SizePaneFor(UINT id, CNotice& notice) {
    if (id == IDD_MESSAGES) return SizePane(CSize(dmtest::kMessagesPaneWidth, dmtest::kMessagesPaneHeight), 0);
    SIZE panel{0, 0};
    // Only the height the notice asks for is used; the width is the view's. The notice is asked
    // before it is shown, so the pane already has its final size when the panel is made.
    notice.GetPanelSize(&panel);
    return SizePane(CSize(dmtest::kViewWidth, dmtest::NoticePaneHeight(panel.cy)), dmtest::kPaneFrame);
  }

  void WalkPanel(const PanelOpening& opening) {
    SCOPED_TRACE(testing::Message() << "template " << opening.id);
    const DialogTemplate* t = plat::ui::FindDialogTemplate(opening.id);
    ASSERT_NE(nullptr, t);
    CNotice* notice = opening.notice(services);
    const CRect area = SizePaneFor(opening.id, *notice);
    noticeHost.Show(notice, &pane);
    ui.PumpUntilIdle();
    // Null both when there is no panel and when it is not a CDialog, so the next line catches
    // either.
    auto* panel = dynamic_cast<CDialog*>(Panel());
    ASSERT_NE(nullptr, panel) << "no panel made";
    EXPECT_EQ("", Lines(dmtest::CheckDialog(*t, panel)));
    EXPECT_EQ("", dmtest::CheckInPane(*t, panel, area));
    // FALSE moves data from the dialog's members to its controls, so this tries the exchange with
    // the least record.
    EXPECT_TRUE(panel->UpdateData(FALSE)) << "the empty record does not load";
    if (m_sheet) m_sheet->Add(ui.CaptureWindow(panel));
    noticeHost.Close();
    ui.PumpUntilIdle();
    // The messages are pumped first, so a window that goes away only through a queued message is
    // not taken for one left behind.
    EXPECT_EQ(nullptr, pane.GetWindow(GW_CHILD)) << "the panel outlives its notice";
    m_walked.insert(opening.id);
  }

  // Like WalkPanel, but two windows are involved: the active page is checked against the template,
  // while the sheet that holds it is what has to fit the pane.
  void WalkPage(const PageOpening& opening) {
    SCOPED_TRACE(testing::Message() << "template " << opening.id);
    const DialogTemplate* t = plat::ui::FindDialogTemplate(opening.id);
    ASSERT_NE(nullptr, t);
    CTabbedNotice* notice = opening.notice();
    const CRect area = SizePaneFor(opening.id, *notice);
    noticeHost.Show(notice, &pane);
    ui.PumpUntilIdle();
    ASSERT_NE(nullptr, notice->GetSheet()) << "no sheet made";
    // The sheet shows the notice's first page without any tab being chosen, so a row must open its
    // notice on the page whose id it gives.
    auto* page = dynamic_cast<CDialog*>(notice->GetSheet()->GetActivePage());
    ASSERT_NE(nullptr, page) << "no page shown";
    EXPECT_EQ("", Lines(dmtest::CheckDialog(*t, page)));
    EXPECT_EQ("", dmtest::CheckInPane(*t, notice->GetSheet(), area));
    EXPECT_TRUE(page->UpdateData(FALSE)) << "the empty record does not load";
    if (m_sheet) m_sheet->Add(ui.CaptureWindow(page));
    noticeHost.Close();
    ui.PumpUntilIdle();
    EXPECT_EQ(nullptr, pane.GetWindow(GW_CHILD)) << "the sheet outlives its notice";
    m_walked.insert(opening.id);
  }

  // There is no notice here, so the pane's size comes from the row and the panel is opened and
  // closed directly. The frame is 0: the panel may fill the whole pane.
  void WalkPane(const PaneOpening& opening) {
    SCOPED_TRACE(testing::Message() << "template " << opening.id);
    const DialogTemplate* t = plat::ui::FindDialogTemplate(opening.id);
    ASSERT_NE(nullptr, t);
    const CRect area = SizePane(opening.pane, 0);
    CPanelDialog* panel = opening.open(services, &pane);
    ASSERT_NE(nullptr, panel) << "no panel made";
    panel->ShowWindow(SW_SHOW);  // some panes show theirs only once they have something to show
    ui.PumpUntilIdle();
    EXPECT_EQ("", Lines(dmtest::CheckDialog(*t, panel)));
    EXPECT_EQ("", dmtest::CheckInPane(*t, panel, area));
    EXPECT_TRUE(panel->UpdateData(FALSE)) << "the empty panel does not load";
    if (m_sheet) m_sheet->Add(ui.CaptureWindow(panel));
    CPanelDialog::Close(panel);
    ui.PumpUntilIdle();
    EXPECT_EQ(nullptr, pane.GetWindow(GW_CHILD)) << "the panel outlives its closing";
    m_walked.insert(opening.id);
  }

  // opening.run() holds this thread until the dialog closes, so the checks are made by a script
  // prepared beforehand. It gathers its findings in locals, which are tested once the dialog has
  // returned.
  void WalkModal(const ModalOpening& opening) {
    SCOPED_TRACE(testing::Message() << "template " << opening.id);
    const DialogTemplate* t = plat::ui::FindDialogTemplate(opening.id);
    ASSERT_NE(nullptr, t);
    std::vector<std::string> faults;
    bool shown = false;  // set before the dialog is told to close, so read safely once it is
    dmtest::ModalScript script([&] { return ui.FindByText(opening.caption); },
                               [&](CWnd* dialog) {
                                 ui.WaitUntilPainted();
                                 ui.OnUiThread([&] {
                                   faults = dmtest::CheckDialog(*t, dialog);
                                   // On the desktop, which is the game's 640 x 480.
                                   const std::string outside = dmtest::CheckInPane(*t, dialog, CRect(0, 0, 640, 480));
                                   // An empty string means the dialog fits. Anything else joins
                                   // the other faults, to be reported together after the dialog
                                   // has closed.
                                   if (!outside.empty()) faults.push_back(outside);
                                 });
                                 if (m_sheet) m_sheet->Add(ui.CaptureWindow(dialog));
                                 shown = true;
                                 // Posted rather than sent, so this step on the UI thread finishes
                                 // before the dialog handles the cancel. The cancel is also what
                                 // makes run() return IDCANCEL below.
                                 ui.OnUiThread([&] { dialog->PostMessage(WM_COMMAND, IDCANCEL, 0); });
                               });
    EXPECT_EQ(IDCANCEL, opening.run());
    EXPECT_TRUE(shown) << "not shown";
    EXPECT_EQ("", Lines(faults));
    ui.PumpUntilIdle();
    EXPECT_EQ(nullptr, ui.FindByText(opening.caption)) << "still there once closed";
    m_walked.insert(opening.id);
  }

  // Null unless the test is asked for a drawing, so each walk checks it before capturing a window.
  std::unique_ptr<dmtest::ContactSheet> m_sheet;
  // Ids of the walks that reached their end, including those where an EXPECT failed on the way.
  std::set<UINT> m_walked;
};

// Set DM_CONTACT_SHEET to a file name to have every dialog drawn into one bitmap there.
TEST_F(EveryDialog, EveryTemplateOpensSoundAndClosesClean) {
  const char* sheetPath = std::getenv("DM_CONTACT_SHEET");
  if (sheetPath) m_sheet = std::make_unique<dmtest::ContactSheet>();
  // Set before the first dialog opens, so a box that comes up is answered with OK. It still fails
  // the test through the check on MessageBoxes() after the walks.
  ui.AnswerMessageBoxes(IDOK);
  for (const PanelOpening& opening : Panels()) WalkPanel(opening);
  for (const PageOpening& opening : Pages()) WalkPage(opening);
  for (const PaneOpening& opening : Panes()) WalkPane(opening);
  for (const ModalOpening& opening : Modals()) WalkModal(opening);
  // The streamed text is evaluated only when the check fails, so front() is not called on an empty
  // list.
  EXPECT_TRUE(ui.MessageBoxes().empty()) << "a box came up while dialogs opened: " << ui.MessageBoxes().front().text.c_str();
  // A template whose walk stopped at a failed ASSERT is reported here too, besides its own
  // failure, so look at the earlier one first.
  for (UINT id : dmtest::UnwalkedTemplates(m_walked, kOmitted)) {
    ADD_FAILURE() << "template " << id
                  << " is registered but not walked: add how it opens to this test (its notice with the least "
                     "record), or list it in kOmitted with the reason";
  }
  // The sheet exists only when sheetPath is set, so the path is not null here. It is written even
  // after failed walks, with the windows captured up to then.
  if (m_sheet) {
    EXPECT_TRUE(m_sheet->Compose(1280).WriteBmp(sheetPath));
  }
}

}  // namespace
