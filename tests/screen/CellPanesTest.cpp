/*
 * Drives the three panes that describe one map cell: its figures, its terrain and a summary of its
 * activity. Each test opens a pane with its dialog in a host window, passes an address, a cell
 * record and a title to SetCell, and reads back the dialog's text members, gauges, controls and
 * painted pixels. The terrain table and the scripted maxima that the fixture loads decide which
 * percentages are expected. Record and title may be null independently of each other, and much of
 * the checking is about what each combination shows. Steps within a test build on one another,
 * because the fixture's cell keeps whatever was set before.
 */
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "model/CComponentWiring.h"
#include "model/CCell.h"
#include "model/CCellEventKind.h"
#include "model/CCollectableString.h"
#include "model/CItemDef.h"
#include "model/CNation.h"
#include "model/CResourceDef.h"
#include "model/CRulesTables.h"
#include "model/CStockRecord.h"
#include "panels/CCellInfoDialog.h"
#include "panels/CCellStatusDialog.h"
#include "panels/CCellSummaryDialog.h"
#include "panels/PanelResource.h"
#include "screen/CCellStatusWnd.h"
#include "screen/CCellSummaryWnd.h"
#include "screen/CCellTerrainWnd.h"
#include "tests/screen/ScreenFixture.h"

namespace {

using screentest::ScreenTest;
using screentest::ScriptedSource;
using screentest::StatusServices;
using screentest::TerrainTable;

// Each pane is a local of its test while the objects it points to are members here, so the pane is
// destroyed first. A rules object or status object made inside a test has to be declared before
// the pane for the same reason.
class CellPanes : public ScreenTest {
 protected:
  CellPanes() {
    // The nation gets its wiring and is registered as a listener before ParseTable runs, so it is
    // already listening when the terrain table arrives.
    CComponentWiring wiring;
    wiring.rulesTables = &rules;
    nation.SetWiring(wiring);
    rules.AddListener(&nation);
    nation.SetDataReceived(CNation::DATA_NATION);
    const std::vector<unsigned char> table = TerrainTable();
    // EXPECT and not ASSERT, since a fatal assertion returns from its function and cannot be used
    // in a constructor.
    EXPECT_EQ(0, rules.ParseTable(table.data(), 0, static_cast<int>(table.size())));
    // These are the denominators of the status gauges. Changing one changes the expected gauge
    // percentages but not the printed figures.
    source.Set(CStatisticSource::STAT_MAX_FOOD, 12);
    source.Set(CStatisticSource::STAT_MAX_SCRAP, 9);
    source.Set(CStatisticSource::STAT_MAX_SOLDIERS, 40);
  }
  ~CellPanes() override {
    // Runs after every test body, including one that a failed ASSERT ended before its own last
    // lines.
    cell.FreeItems();
  }
  // Makes the pane's window and its panel.
  void Open(CCellPaneWnd& pane) {
    // The class name in the call picks the base version of Create, with no virtual dispatch. A
    // failed ASSERT leaves only Open and the calling test runs on, which is why several tests
    // check GetDialog() for null next.
    ASSERT_TRUE(pane.CCanvasWnd::Create(&host, false));
    pane.MovePane(0, 0, 180, 110);
    pane.CreatePanel(&pane);
  }
  // The cell at [3,4,10,20] with its state byte.
  CCellAddress Address(int state = 0x80 | 0x40 | 1) {
    // The low part of the state selects the terrain entry: with TerrainTable() the tests get hills
    // for 2 and marsh for 3. The default is 0xC1, which fits the one-byte tag, so the cast loses
    // nothing.
    CCellAddress address(3, 4, 10, 20);
    address.m_tag = static_cast<std::uint8_t>(state);
    return address;
  }
  static std::string Text(const CString& text) { return std::string(text); }

  StatusServices status{cache};
  CRulesTables rules;
  CNation nation;
  ScriptedSource source;
  CCell cell;
};

// Morale is stored on a larger scale, so 128 prints as 50%, while food, scrap and protection print
// exactly as stored. Only their gauges turn them into a share of the maxima.
TEST_F(CellPanes, TheStatusPaneShowsMoraleAsAShareAndTheRestAsTheCellsOwnNumbers) {
  CCellStatusWnd pane(nullptr, &source);
  Open(pane);
  CCellStatusDialog* dialog = pane.GetDialog();
  ASSERT_NE(nullptr, dialog);
  cell.m_morale = 128;
  cell.m_foodProduced = 6;
  cell.m_scrapMined = 3;
  cell.m_protection = 10;
  const CCellAddress address = Address();
  pane.SetCell(&address, &cell, nullptr);
  EXPECT_EQ("Unnamed [3,4,10,20]", Text(dialog->m_title));
  EXPECT_EQ("50%", Text(dialog->m_morale));
  EXPECT_EQ("6", Text(dialog->m_food));
  EXPECT_EQ("3", Text(dialog->m_scrap));
  EXPECT_EQ("10", Text(dialog->m_protection));
  CString shown;
  // Reads the control itself, because the dialog's member can already hold the new text before it
  // has been copied to the screen.
  dialog->GetDlgItemText(1045, shown);
  EXPECT_EQ("50%", Text(shown)) << "written into the controls";
  EXPECT_EQ(50, dialog->m_moraleGauge.GetValue());
  // The gauges divide the cell's figure by the scripted maximum and drop the fraction: 6 of 12 is
  // 50, 3 of 9 is 33, and 10 of 40 is 25.
  EXPECT_EQ(50, dialog->m_foodGauge.GetValue());
  EXPECT_EQ(33, dialog->m_scrapGauge.GetValue());
  EXPECT_EQ(25, dialog->m_protectionGauge.GetValue());
  // Pending paint messages have to be handled before a pixel is read. Column 2 lies well inside
  // the filled half of the bar, so it shows the bar's colour and not its background.
  ui.PumpUntilIdle();
  CRect gauge;
  dialog->m_moraleGauge.GetClientRect(gauge);
  EXPECT_EQ(screentest::IndexOf(RGB(255, 128, 0)), PixelAt(&dialog->m_moraleGauge, 2, gauge.Height() / 2))
      << "half morale is orange";
  EXPECT_TRUE(dmtest::MatchesGolden(CaptureClient(dialog), 0x7c3bbfaefcd4c8b8ull, "cell_status"));

  const CCollectableString name("Northwatch");
  // The maximum is read again on every SetCell. With a maximum of 0 the cell's 3 scrap has no
  // share, and the pane has to show 0 without dividing. The name passed along replaces the whole
  // "Unnamed" title, address included.
  source.Set(CStatisticSource::STAT_MAX_SCRAP, 0);
  pane.SetCell(&address, &cell, &name);
  EXPECT_EQ("Northwatch", Text(dialog->m_title));
  EXPECT_EQ(0, dialog->m_scrapGauge.GetValue()) << "no largest figure: 0 %";

  // Without a cell the figures read "0%" and "0", unlike the foreign cell further down, whose
  // figures are empty text because they are not known.
  pane.SetCell(nullptr, nullptr, nullptr);
  EXPECT_EQ("No cell selected", Text(dialog->m_title));
  EXPECT_EQ("0%", Text(dialog->m_morale));
  EXPECT_EQ("0", Text(dialog->m_food));
  for (CGauge* g : {&dialog->m_moraleGauge, &dialog->m_foodGauge, &dialog->m_scrapGauge, &dialog->m_protectionGauge}) {
    EXPECT_EQ(0, g->GetValue());
  }
  pane.SetCell(&address, nullptr, nullptr);
  EXPECT_EQ("No cell selected", Text(dialog->m_title)) << "an address without a record";
  // Another nation's cell: titled by its owner as the view names it, no figures.
  const CCollectableString owner("Owned by Arvenia");
  pane.SetCell(&address, nullptr, &owner);
  EXPECT_EQ("Owned by Arvenia", Text(dialog->m_title));
  EXPECT_EQ("", Text(dialog->m_morale));
  EXPECT_EQ("", Text(dialog->m_protection));
  EXPECT_EQ(0, dialog->m_moraleGauge.GetValue());
}

// Terrain comes from the tag in the address alone, so the record and the name can both be null
// here. The gauge values rest on the entries of TerrainTable(), and a changed table needs new
// numbers.
TEST_F(CellPanes, TheTerrainPaneScalesItsGaugesByTheTerrainTable) {
  CCellTerrainWnd pane(nullptr, &status, &rules, &nation);
  Open(pane);
  CCellInfoDialog* dialog = pane.GetDialog();
  ASSERT_NE(nullptr, dialog);
  const CCellAddress hills = Address(0x80 | 2);
  pane.SetCell(&hills, nullptr, nullptr);
  EXPECT_EQ("Hills [3,4,10,20]", Text(dialog->m_nameLine));
  EXPECT_EQ("Rolling hills with scrap in the ground.", Text(dialog->m_description));
  EXPECT_EQ(50, dialog->m_foodGauge.GetValue());
  EXPECT_EQ(100, dialog->m_scrapGauge.GetValue());
  EXPECT_EQ(50, dialog->m_settlementGauge.GetValue());
  EXPECT_TRUE(dmtest::MatchesGolden(CaptureClient(dialog), 0xa582ed07b25b9ce3ull, "cell_terrain"));

  CCellAddress marsh(5, 5, 1, 1);
  marsh.m_tag = 0x80 | 3;
  pane.SetCell(&marsh, nullptr, nullptr);
  EXPECT_EQ(25, dialog->m_foodGauge.GetValue());
  EXPECT_EQ(10, dialog->m_settlementGauge.GetValue()) << "a cost of 5 % shows 10 %";

  // Tag 9 has no entry in the table. SetCell then leaves the pane as it was, so it goes on naming
  // the marsh at [5,5,1,1] and not the address just passed.
  CCellAddress unknown(6, 6, 1, 1);
  unknown.m_tag = 0x80 | 9;
  pane.SetCell(&unknown, nullptr, nullptr);
  EXPECT_EQ("Marsh [5,5,1,1]", Text(dialog->m_nameLine)) << "a cell without a terrain entry changes nothing";

  pane.SetCell(nullptr, nullptr, nullptr);
  EXPECT_EQ("No cell selected", Text(dialog->m_nameLine));
  EXPECT_EQ("", Text(dialog->m_description));
  EXPECT_EQ(0, dialog->m_foodGauge.GetValue());
  EXPECT_EQ(0, dialog->m_settlementGauge.GetValue());
}

TEST_F(CellPanes, TheTerrainPaneTellsWhoOwnsTheCell) {
  CCellTerrainWnd pane(nullptr, &status, &rules, &nation);
  Open(pane);
  CCellInfoDialog* dialog = pane.GetDialog();
  ASSERT_NE(nullptr, dialog);
  // The view titles a cell the nation holds no record of by its owner, and hands that title on.
  const CCollectableString arvenia("Owned by Arvenia"), free("Owned by no nation"), named("Northwatch");
  // A record decides first: with one, the cell is the player's whether or not it has a name.
  // Without a record the name is taken as the finished owner text, and without either the line is
  // empty. Each case has its own column, so the name line also proves that the pane moved on to
  // the new address.
  const struct {
    int column;
    CCell* record;
    const CCollectableString* name;
    const char* owner;
  } cases[] = {
      {20, &cell, &named, "Owned by your nation"}, {21, &cell, nullptr, "Owned by your nation"},
      {22, nullptr, &arvenia, "Owned by Arvenia"},  {23, nullptr, &free, "Owned by no nation"},
      {24, nullptr, nullptr, ""},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.owner);
    CCellAddress address(3, 4, 10, c.column);
    address.m_tag = 0x80 | 2;
    pane.SetCell(&address, c.record, c.name);
    EXPECT_EQ(c.owner, Text(dialog->m_ownerLine));
    // The title passed in affects only the owner line; even the cell named "Northwatch" is listed
    // here by terrain and address.
    EXPECT_EQ("Hills [3,4,10," + std::to_string(c.column) + "]", Text(dialog->m_nameLine));
  }
  // The same cell changing hands while it stays selected.
  CCellAddress claimed(3, 4, 10, 24);
  // These are the coordinates of the last case, which left the owner line empty. A pane that
  // skipped the update because the address had not moved would still show it empty.
  claimed.m_tag = 0x80 | 0x40 | 2;
  pane.SetCell(&claimed, &cell, nullptr);
  EXPECT_EQ("Owned by your nation", Text(dialog->m_ownerLine));
  CString shown;
  dialog->GetDlgItem(IDC_TERRAIN_OWNER)->GetWindowText(shown);
  EXPECT_EQ("Owned by your nation", Text(shown));
  EXPECT_TRUE(dmtest::MatchesGolden(CaptureClient(dialog), 0xc465e26019d59204ull, "cell_terrain_owner"));
  pane.SetCell(nullptr, nullptr, nullptr);
  EXPECT_EQ("", Text(dialog->m_ownerLine));
}

TEST_F(CellPanes, TheSettlementScaleWaitsForTheTerrainTable) {
  // The pane keeps a pointer to this rules object, which gets its table only after the pane is
  // open. A colour scale worked out once at creation would be based on no terrain at all.
  CRulesTables empty;
  CCellTerrainWnd pane(nullptr, &status, &empty, &nation);
  Open(pane);
  CCellInfoDialog* dialog = pane.GetDialog();
  const CCellAddress marsh = Address(0x80 | 3);
  pane.SetCell(&marsh, nullptr, nullptr);
  EXPECT_EQ("", Text(dialog->m_nameLine)) << "no terrain yet";
  const std::vector<unsigned char> table = TerrainTable();
  empty.ParseTable(table.data(), 0, static_cast<int>(table.size()));
  // Built in a lambda so that the address can stay const although its tag is set after
  // construction. The local called cell hides the fixture's member, as does the loop variable
  // below.
  const CCellAddress ice = [] {
    CCellAddress cell(3, 4, 10, 21);
    cell.m_tag = 0x80 | 4;
    return cell;
  }();
  for (const CCellAddress* cell : {&marsh, &ice}) {
    pane.SetCell(cell, nullptr, nullptr);
    ui.PumpUntilIdle();
    CRect gauge;
    dialog->m_settlementGauge.GetClientRect(gauge);
    // Column 1 is inside the filled part of the bar even for the marsh, whose gauge reaches just
    // 10 %. That is below the 20 % limit and so dark green, whereas ice has to lie beyond 80 % to
    // come out red.
    const int shown = PixelAt(&dialog->m_settlementGauge, 1, gauge.Height() / 2);
    // Up to 800 / 40 = 20 % dark green, up to 80 % orange, beyond red: a low cost is good.
    EXPECT_EQ(screentest::IndexOf(cell == &marsh ? RGB(0, 128, 0) : RGB(255, 0, 0)), shown);
  }
}

TEST_F(CellPanes, PressingOnTheTerrainTextFloatsTheWholeDescription) {
  CCellTerrainWnd pane(nullptr, &status, &rules, &nation);
  Open(pane);
  CCellInfoDialog* dialog = pane.GetDialog();
  const CCellAddress plains = Address(0x80 | 1);
  pane.SetCell(&plains, nullptr, nullptr);
  // Replaces the short text from the table with one too long for its control, so that the floating
  // label has to be taller than the place it covers. UpdateData(FALSE) copies the member into the
  // control.
  dialog->m_description = CString(
      "Open grassland where farmers thrive and settling is cheap. Rivers wind through it, herds graze on it, and "
      "its soil yields grain year after year for any nation that works it with care.");
  dialog->UpdateData(FALSE);
  ui.PumpUntilIdle();
  CRect text;
  // Taken in the dialog's client coordinates, which the pointer moves below expect; it is turned
  // back into screen coordinates before it is compared with the label.
  dialog->GetDlgItem(1043)->GetWindowRect(text);
  dialog->ScreenToClient(text);

  // Two moves inside the text and one above it give exactly two status entries: the hint once on
  // entering, nothing for the second move, and an empty text on leaving.
  MoveTo(dialog, CPoint(text.left + 5, text.top + 5));
  MoveTo(dialog, CPoint(text.left + 9, text.top + 6));
  MoveTo(dialog, CPoint(text.left + 5, 2));
  EXPECT_EQ((std::vector<std::string>{"Click on terrain text to see full description", ""}), status.m_texts);

  MoveTo(dialog, CPoint(text.left + 5, 2));
  ui.Press();
  ui.Release();
  ui.PumpUntilIdle();
  EXPECT_FALSE(dialog->IsShowingDescription()) << "a press elsewhere does nothing";

  MoveTo(dialog, CPoint(text.left + 5, text.top + 5));
  ui.Press();
  ui.PumpUntilIdle();
  CPopupLabelWnd& label = dialog->GetDescriptionLabel();
  EXPECT_TRUE(dialog->IsShowingDescription());
  EXPECT_TRUE(label.IsWindowVisible());
  EXPECT_FALSE(dialog->IsChild(&label)) << "it floats on the desktop";
  CRect floating;
  label.GetWindowRect(floating);
  CRect place = text;
  dialog->ClientToScreen(place);
  EXPECT_EQ(place.TopLeft(), floating.TopLeft()) << "where the clipped text starts";
  EXPECT_GT(floating.Height(), place.Height()) << "the whole text, longer than its place";
  ui.Release();
  ui.PumpUntilIdle();
  EXPECT_FALSE(dialog->IsShowingDescription());
  EXPECT_FALSE(label.IsWindowVisible());
  // The label window is not destroyed on release, just hidden and made a child of the dialog
  // again, so the reference taken above stays valid.
  EXPECT_EQ(dialog, label.GetParent());
}

TEST_F(CellPanes, TheSummaryTellsWhatGoesOnAndShowsTheUnusedItemsWithTheirCounts) {
  // Given to this pane alone, so m_texts records nothing but the hover texts of the item icons.
  StatusServices local{localCache};
  CCellSummaryWnd pane(&local);
  Open(pane);
  CCellSummaryDialog* dialog = pane.GetDialog();
  ASSERT_NE(nullptr, dialog);
  const CCellAddress address = Address();
  pane.SetCell(&address, &cell, nullptr);
  EXPECT_EQ("Unnamed [3,4,10,20]", Text(dialog->m_title));
  EXPECT_EQ("Nothing mined. No events.", Text(dialog->m_activity));
  EXPECT_EQ("Unused items: None", Text(dialog->m_itemsLine));

  // Scrap, two mined deposits and one idle, an epidemic and a battle.
  CResourceDef iron, gold, salt;
  int id = 1;
  for (auto [resource, label] : {std::pair{&iron, "Iron"}, std::pair{&gold, "Gold"}, std::pair{&salt, "Salt"}}) {
    resource->m_id = id++;
    resource->m_name = CCollectableString(label);
  }
  cell.m_scrapMined = 4;
  // Salt goes in between iron and gold and gets no workers. The expected sentence leaves it out,
  // which shows that a deposit counts as mined by its workers and not by its presence.
  cell.AddDeposit(&iron, 50);
  cell.AddDeposit(&salt, 50);
  cell.AddDeposit(&gold, 50);
  cell.DepositAt(0)->m_workers = 3;
  cell.DepositAt(2)->m_workers = 1;
  // The epidemic is an event object added together with its flag, while the battle is a flag bit
  // alone. That is why clearing the bit later removes just the battle sentence.
  cell.AddEvent(CCellEventKind::Get(CCellEventKind::EPIDEMIC)->CreateInstance(), CCell::EPIDEMIC);
  cell.m_flags |= CCell::IN_BATTLE;
  CItemDef plough, statue;
  plough.m_id = 1;
  plough.m_name = CCollectableString("Plough");
  plough.m_pictureName = CCollectableString("plough");
  statue.m_id = 2;
  statue.m_name = CCollectableString("Statue");
  statue.m_pictureName = CCollectableString("statue");
  SolidPicture("plough", 32, 32, 249, 0);
  SolidPicture("statue", 32, 32, 250, 0);
  cell.AddItem(&plough, 3);
  cell.AddItem(&statue, 1);
  const CCollectableString name("Northwatch");
  pane.SetCell(&address, &cell, &name);
  EXPECT_EQ("Northwatch", Text(dialog->m_title));
  EXPECT_EQ("Mining Scrap, Iron, and Gold.  Epidemic in progress! Fighting battle!", Text(dialog->m_activity));
  // With items present the line stops after the colon, because the icons and their counts do the
  // listing.
  EXPECT_EQ("Unused items: ", Text(dialog->m_itemsLine));
  CString shown;
  dialog->GetDlgItemText(1059, shown);
  EXPECT_EQ(Text(dialog->m_activity), Text(shown)) << "written into the controls";
  EXPECT_EQ(3, pane.GetStatistic(0));
  EXPECT_EQ(1, pane.GetStatistic(1));
  EXPECT_EQ(0, pane.GetStatistic(2)) << "outside the list";
  // Index 1 is the second icon, the statue. Index 7 is past the end and yields an empty status
  // text, where a stale name would be misleading.
  pane.OnCommandHover(1);
  pane.OnCommandHover(7);
  EXPECT_EQ((std::vector<std::string>{"Statue", ""}), local.m_texts);
  ui.PumpUntilIdle();
  EXPECT_TRUE(dmtest::MatchesGolden(CaptureClient(dialog), 0xacc5d472b0d2402cull, "cell_summary"));

  // Stopping scrap and gold leaves one mined resource, so the sentence has to drop its commas and
  // its "and".
  cell.m_scrapMined = 0;
  cell.DepositAt(2)->m_workers = 0;
  cell.m_flags &= ~CCell::IN_BATTLE;
  pane.SetCell(&address, &cell, &name);
  EXPECT_EQ("Mining Iron.  Epidemic in progress!", Text(dialog->m_activity));

  pane.SetCell(nullptr, nullptr, nullptr);
  EXPECT_EQ("No cell selected", Text(dialog->m_title));
  EXPECT_EQ("", Text(dialog->m_activity));
  EXPECT_EQ("", Text(dialog->m_itemsLine));
  EXPECT_EQ(0, pane.GetStatistic(0)) << "the icons went with the cell";
  // The resource and item definitions are locals of this test, while the cell belongs to the
  // fixture and outlives them. It is cleared here, while they still exist.
  cell.Clear(true);
}

}  // namespace
