// Clicks on the map in its window: selection with Control, the cell panes kept in step from
// any thread, the attack-source and caravan-destination modes, and planned roads drawn.
#include <gtest/gtest.h>

#include <thread>

#include "model/CCaravan.h"
#include "model/CCell.h"
#include "net/ResultCodes.h"
#include "platform/ui/WinConst.h"
#include "widgets/GamePalette.h"
#include "tests/map/support/MapFixture.h"
#include "tests/model/ModelTestLog.h"

namespace maptest {
namespace {

using namespace testworld;

class Input : public testing::Test {
 protected:
  Input() {
    components.Attach(window.View());
    components.StartWorld(window.View(), MapWorld(), 1);
    window.Ui().PumpUntilIdle();
    components.screen.Clear();
  }

  CellManager& View() { return window.View(); }
  void Click(const CCellAddress& cell, bool control = false) {
    CPoint centre;
    View().CellToScreen(cell, 2, centre);
    if (control) window.Ui().KeyDown(VK_CONTROL);
    window.Ui().Click(&View(), centre);
    if (control) window.Ui().KeyUp(VK_CONTROL);
    window.Ui().PumpUntilIdle();
  }
  std::vector<std::string> Selection() {
    std::vector<std::string> cells;
    for (RWCollectable* cell : View().GetSelection()) cells.push_back(Text(*static_cast<CCellAddress*>(cell)));
    return cells;
  }
  std::vector<std::string> Marked() {
    std::vector<std::string> cells;
    for (RWCollectable* cell : View().GetMarkedCells()) cells.push_back(Text(*static_cast<CCellAddress*>(cell)));
    return cells;
  }
  std::vector<int> Pane(int pane) { return components.screen.Panes()[pane].ids; }
  CCell* Record(const CCellAddress& cell) {
    CLockScope lock(WorldLock);
    return components.nation.FindCell(cell);
  }

  ScopedModelLog log;
  MapComponents components;
  MapWindow window{1024, 768};
};

TEST_F(Input, ControlAddsAndTakesOutCellsAndThePanesFollowTheSelection) {
  Click(At(0, 0));
  EXPECT_EQ(Selection(), std::vector<std::string>{Text(At(0, 0))});
  EXPECT_EQ(Text(View().GetCurrentCell()), Text(At(0, 0)));
  // One own cell: its record in the status sub-pane under its name, the own command set, and a
  // strip of its professions and items.
  ASSERT_FALSE(components.screen.SubPanes().empty());
  const auto sub = components.screen.SubPanes().back();
  EXPECT_EQ(sub.cell, Text(At(0, 0)));
  ASSERT_TRUE(sub.hasRecord);
  EXPECT_EQ(sub.people, Record(At(0, 0))->m_total);
  EXPECT_EQ(sub.morale, Record(At(0, 0))->m_morale);
  EXPECT_EQ(sub.kind, 5);
  EXPECT_EQ(sub.title, "Firsthold");
  EXPECT_EQ(Pane(1), (std::vector<int>{20, 11, 14, 15, 13, 27, 36}));
  EXPECT_EQ(Pane(3), (std::vector<int>{5001, 5002, 5003, 5004, 5005, 5006, 10001}));
  EXPECT_EQ(View().GetStatistic(5001), 6);
  EXPECT_EQ(View().GetStatistic(10001), 2);
  EXPECT_EQ(View().GetStatistic(10002), 0);
  EXPECT_EQ(View().GetStatistic(15000), -1);
  EXPECT_EQ(View().GetStatistic(5001 + 6), 0);  // no such profession
  EXPECT_EQ(View().GetStatistic(42), -1);

  // A caravan standing in the cell joins the strip with what it carries.
  auto* caravan = new CCaravan(10, 10, 1, 0);
  caravan->AddPeople(0, 4);
  Record(At(0, 0))->AddGroup(caravan);
  View().RedrawCell(1);
  EXPECT_EQ(Pane(3).back(), 15000);
  EXPECT_EQ(View().GetStatistic(15000), 4);
  Record(At(0, 0))->RemoveGroup(caravan);
  delete caravan;
  EXPECT_EQ(components.screen.Statuses().back(), "");  // no attack is being chosen

  Click(At(1, 1), true);
  EXPECT_EQ(Selection(), (std::vector<std::string>{Text(At(0, 0)), Text(At(1, 1))}));
  EXPECT_EQ(Pane(1), (std::vector<int>{20, 14, 15, 13}));
  EXPECT_TRUE(components.screen.Panes()[3].cleared);

  // Control on a selected cell takes it out; the one before becomes the current cell again.
  Click(At(1, 1), true);
  EXPECT_EQ(Selection(), std::vector<std::string>{Text(At(0, 0))});
  EXPECT_EQ(Text(View().GetCurrentCell()), Text(At(0, 0)));
  // A plain click on a selected cell keeps it selected alone.
  Click(At(1, 1), true);
  Click(At(0, 0));
  EXPECT_EQ(Selection(), std::vector<std::string>{Text(At(0, 0))});
}

// The panes are given a copy taken under the view's locks: a battle on the request thread may drop
// the nation's record once the locks are given up, before the panes read it.
TEST_F(Input, ThePanesReadACopyOfTheCellThatOutlivesTheNationsRecord) {
  Click(At(0, 0));
  const int people = Record(At(0, 0))->m_total;
  ASSERT_GT(people, 0);
  components.screen.Clear();
  components.screen.beforeSubPane = [this] { components.nation.ReplaceCell(At(0, 0), nullptr); };
  View().RedrawCell(0);
  components.screen.beforeSubPane = nullptr;
  ASSERT_EQ(components.screen.SubPanes().size(), 1u);
  const auto sub = components.screen.SubPanes().back();
  EXPECT_TRUE(sub.hasRecord);
  EXPECT_EQ(sub.people, people) << "the cell as the view saw it";
  EXPECT_EQ(Record(At(0, 0)), nullptr);
}

TEST_F(Input, ForeignFreeAndMixedSelectionsGetTheirCommandSets) {
  View().SelectCell(At(7, 7), true);  // another nation's
  EXPECT_EQ(Pane(1), (std::vector<int>{24, 12, 23, 22}));
  EXPECT_EQ(components.screen.SubPanes().back().kind, 2);
  // Without a record the panes are told who owns the cell.
  EXPECT_EQ(components.screen.SubPanes().back().title, "Owned by another nation");
  View().SelectCell(At(3, 3), true);  // free land
  EXPECT_EQ(Pane(1), std::vector<int>{19});
  EXPECT_EQ(components.screen.SubPanes().back().title, "Owned by no nation");
  View().SelectCell(At(0, 0), false);
  EXPECT_TRUE(components.screen.Panes()[1].cleared);  // mixed ownership: no commands
  View().SelectCell(At(0, 0), false);
  View().SelectCell(At(3, 3), false);
  EXPECT_TRUE(components.screen.Panes()[1].cleared);
  EXPECT_EQ(components.screen.SubPanes().back().cell, "none");
}

TEST_F(Input, AnAttackingCellOffersCeaseMilitaryActionWhichEndsItsPartInTheBattle) {
  View().BeginCellBattle(At(0, 0), true);
  View().SelectCell(At(0, 0), true);
  EXPECT_EQ(Pane(1), (std::vector<int>{20, 11, 14, 15, 13, 27, 21}));
  components.screen.Clear();
  View().OnCommand(CellManager::CMD_CEASE, 0);
  window.Ui().PumpUntilIdle();
  EXPECT_FALSE(View().IsAttackSource(At(0, 0)));
  EXPECT_EQ(Record(At(0, 0))->m_flags & CCell::IN_BATTLE, 0u);
  // The same cell, no longer attacking: its key changed, so the pane is built again.
  EXPECT_EQ(Pane(1), (std::vector<int>{20, 11, 14, 15, 13, 27, 36}));
}

TEST_F(Input, APaneRefreshAskedFromAnotherThreadRunsOnTheUserInterfaceThread) {
  View().SelectCell(At(0, 0), true);
  components.screen.Clear();
  std::thread worker([this] {
    View().RedrawCell(1);
    View().RedrawCell(0);
  });
  worker.join();
  EXPECT_TRUE(components.screen.SubPanes().empty());
  window.Ui().PumpUntilIdle();
  const auto subs = components.screen.SubPanes();
  ASSERT_EQ(subs.size(), 2u);
  EXPECT_EQ(subs[0].kind, 4);  // the tick's refresh switches no sub-pane
  EXPECT_EQ(subs[1].kind, 5);
  // The command pane is rebuilt only when the cell's key changed.
  EXPECT_EQ(components.screen.Panes().count(1), 0u);
}

TEST_F(Input, AttackSourcesAreOwnIdleNeighboursOfTheCellUnderAttack) {
  View().SelectCell(At(-1, -1), true);  // the cell to attack, next to the home cell
  View().SetViewMode(CellManager::MODE_ATTACK_SOURCE);
  Record(At(0, -1))->m_flags |= CCell::IN_BATTLE;
  components.screen.Clear();

  Click(At(0, 0));
  EXPECT_EQ(Marked(), std::vector<std::string>{Text(At(0, 0))});
  EXPECT_EQ(components.screen.Statuses().back(),
            "Cell strength: 30 people, 0 attack points. Total attack strength: 30 people, 0 attack points.");
  Click(At(-1, 0), true);
  EXPECT_EQ(Marked(), (std::vector<std::string>{Text(At(0, 0)), Text(At(-1, 0))}));
  EXPECT_EQ(components.screen.Statuses().back(),
            "Cell strength: 1 people, 0 attack points. Total attack strength: 31 people, 0 attack points.");
  for (const CCellAddress& refused : {At(0, -1), At(2, 0), At(-2, -1)}) {
    components.screen.Clear();
    Click(refused, true);
    EXPECT_EQ(components.screen.Errors(), std::vector<std::string>{"You can only attack from neighboring idle cells!"})
        << Text(refused);
  }
  EXPECT_EQ(Marked().size(), 2u);
  EXPECT_EQ(Selection(), std::vector<std::string>{Text(At(-1, -1))});
}

TEST_F(Input, AClickOnACellThatIsNotThePlayersExploresIt) {
  // An explored free cell is explored again at half the price and selected.
  Click(At(3, 3));
  EXPECT_EQ(Selection(), std::vector<std::string>{Text(At(3, 3))});
  EXPECT_EQ(components.screen.Statuses().back(), "50 resource points were spent exploring the cell, 3450 points left");
  EXPECT_EQ(components.screen.Sounds(), std::vector<int>{1});
  const int state = View().GetCellState(At(3, 3));
  EXPECT_EQ(components.link.Commands(), (std::vector<RecordingWorldLink::Command>{{Text(At(3, 3)), 0x29, state}}));
  EXPECT_EQ(components.screen.LocatorCalls().back(), "cell " + std::to_string(At(3, 3).GetX()) + " " +
                                                         std::to_string(At(3, 3).GetY()) + " " + std::to_string(state));

  // Unexplored land: a cell with no explored neighbour is refused and costs nothing, one next
  // to an explored cell costs the full price.
  std::vector<std::uint8_t> hidden(5, 0);
  std::vector<StateRun> runs;
  for (int row = -6; row <= -2; ++row) runs.push_back({static_cast<std::uint8_t>(At(row, -6).m_c), static_cast<std::uint8_t>(At(row, -6).m_d), hidden});
  ASSERT_EQ(MapComponents::Send(View(), EncodeCellOwnership({{5, 5, runs}})), RC_NONE);
  components.screen.Clear();
  components.link.Clear();
  Click(At(-4, -4));
  EXPECT_EQ(components.screen.Errors(), std::vector<std::string>{"You can only explore cells next to cells you've already explored!"});
  EXPECT_EQ(components.screen.StatusLine(), "error: You can only explore cells next to cells you've already explored!")
      << "the refusal stays in the status line";
  EXPECT_TRUE(components.link.Commands().empty());
  EXPECT_EQ(Selection(), std::vector<std::string>{Text(At(3, 3))});
  Click(At(-2, -4));
  EXPECT_EQ(components.screen.Statuses().back(), "100 resource points were spent exploring the cell, 3350 points left");
  EXPECT_TRUE(View().GetCellState(At(-2, -4)) & CellManager::STATE_EXPLORED);
  EXPECT_EQ(Selection(), std::vector<std::string>{Text(At(-2, -4))});

  // Too poor for unexplored land: refused, and the refusal stays in the status line.
  components.nation.SubtractResourcePoints(3350);
  Click(At(-3, -4));
  EXPECT_EQ(components.screen.StatusLine(), "error: You do not have enough resource points to explore the cell!");
  EXPECT_FALSE(View().GetCellState(At(-3, -4)) & CellManager::STATE_EXPLORED);
  EXPECT_EQ(Selection(), std::vector<std::string>{Text(At(-2, -4))});
}

TEST_F(Input, AnOwnershipAnswerAskedBeforeAnExploreCannotHideTheCellAgain) {
  // The world hides a strip of land; its next answer, asked before the click, comes after it.
  std::vector<StateRun> runs;
  for (int row = -6; row <= -2; ++row)
    runs.push_back({static_cast<std::uint8_t>(At(row, -6).m_c), static_cast<std::uint8_t>(At(row, -6).m_d), std::vector<std::uint8_t>(5, 0)});
  const Payload hidden = EncodeCellOwnership({{5, 5, runs}});
  ASSERT_EQ(MapComponents::Send(View(), hidden), RC_NONE);
  Click(At(-2, -4));
  const int explored = View().GetCellState(At(-2, -4));
  ASSERT_TRUE(explored & CellManager::STATE_EXPLORED);
  runs.back().states[2] = CellManager::STATE_FOREIGN;  // the cell At(-2, -4) went to another nation meanwhile
  ASSERT_EQ(MapComponents::Send(View(), EncodeCellOwnership({{5, 5, runs}})), RC_NONE);
  EXPECT_EQ(View().GetCellState(At(-2, -4)), (explored & CellManager::STATE_TERRAIN) | CellManager::STATE_EXPLORED | CellManager::STATE_FOREIGN)
      << "explored stays, the ownership is the answer's";

  // The world still hides cells this game never explored, and a new game forgets what the last
  // one explored.
  EXPECT_FALSE(View().GetCellState(At(-2, -5)) & CellManager::STATE_EXPLORED);
  View().ResetWorld();
  components.StartWorld(View(), MapWorld(), 1);
  ASSERT_TRUE(View().GetCellState(At(-2, -4)) & CellManager::STATE_EXPLORED);
  ASSERT_EQ(MapComponents::Send(View(), hidden), RC_NONE);
  EXPECT_FALSE(View().GetCellState(At(-2, -4)) & CellManager::STATE_EXPLORED);
}

TEST_F(Input, ShiftShowsAnOwnCellsSummaryAboveItUntilTheButtonIsReleased) {
  window.Ui().KeyDown(VK_SHIFT);
  Click(At(-1, 0));
  window.Ui().KeyUp(VK_SHIFT);
  CWnd* label = window.Ui().FindById(100, &View());
  ASSERT_NE(label, nullptr);
  CString text;
  label->GetWindowText(text);
  EXPECT_EQ(text.str().rfind("Settlement of Ashford\nContains ", 0), 0u) << text.str();
  EXPECT_TRUE(Selection().empty());  // a summary selects nothing
  // Standing centred on the cell's top edge.
  CRect rect;
  label->GetWindowRect(rect);
  View().ScreenToClient(rect);
  CPoint corner;
  View().CellToScreenTopLeft(At(-1, 0), corner);
  EXPECT_EQ(rect.bottom, corner.y);
  EXPECT_EQ(rect.left, corner.x + (57 - rect.Width()) / 2);
  window.Ui().Click(&View());
  window.Ui().PumpUntilIdle();
  EXPECT_EQ(window.Ui().FindById(100, &View()), nullptr);

  // Another nation's cell has no summary the player may see.
  window.Ui().KeyDown(VK_SHIFT);
  Click(At(6, 7));
  window.Ui().KeyUp(VK_SHIFT);
  EXPECT_EQ(window.Ui().FindById(100, &View()), nullptr);
}

TEST_F(Input, AClickOffTheMapOrBeforeItHasAnOriginAsksForControl) {
  View().ResetWorld();
  window.Ui().Click(&View());
  window.Ui().PumpUntilIdle();
  EXPECT_EQ(components.screen.Statuses(), std::vector<std::string>{"Hold down Control key to select multiple cells"});
  EXPECT_TRUE(Selection().empty());
}

TEST_F(Input, PlannedRoadsAreOutlinedOnTheMapAndAMissingRoadIsTold) {
  View().SelectCell(At(-1, 0), true);
  View().SelectCell(At(2, 0), false);
  View().SetViewMode(CellManager::MODE_CARAVAN_DESTINATION);
  Click(At(0, 2));
  ASSERT_EQ(View().GetDestinations().entries(), 2u);
  View().Invalidate(FALSE);
  window.Ui().PumpUntilIdle();
  const dmtest::Capture picture = window.Ui().CaptureWindow(&View());
  const int green = gfx::ColorToIndex(gfx::ToKitPalette(GetGameLogPalette()), PALETTERGB(0, 255, 0));
  for (RWCollectable* road : View().GetDestinations()) {
    for (RWCollectable* item : *static_cast<COwningList*>(road)) {
      const auto& cell = *static_cast<CCellAddress*>(item);
      CPoint corner;
      View().CellToScreenTopLeft(cell, corner);
      EXPECT_EQ(picture.At(corner.x + 28, corner.y), green) << Text(cell);
    }
  }
  // To a cell of another nation there is no road.
  Click(At(6, 7));
  ASSERT_FALSE(components.screen.Errors().empty());
  EXPECT_EQ(components.screen.Errors().back(), "We could not find a path to the destination!");
  EXPECT_EQ(View().GetDestinations().entries(), 0u);
}

}  // namespace
}  // namespace maptest
