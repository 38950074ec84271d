// Acting on cells through the whole client against the test world: exploring, claiming and
// abandoning; professions, building, naming, messages and the go-to list.
#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <numeric>
#include <string>

#include "tests/app/MapPlay.h"

namespace apptest {

TEST_F(MapPlayTest, ExploringClaimingAndAbandoningReachTheWorldAndShowOnTheMap) {
  StartWorld();
  RunWithPlayer([&] {
    ASSERT_TRUE(Enter());
    // Explore an unexplored cell beside the explored land (rows and columns -3..4 around home
    // are explored): drawn once explored, 100 points.
    std::optional<CCellAddress> edge;
    for (int i = -4; i <= 5 && !edge; ++i) {
      for (const CCellAddress& cell : {Near(-4, i), Near(5, i), Near(i, -4), Near(i, 5)}) {
        const bool beside = OnUi([&] {
          return !(View().GetCellState(cell) & CellManager::STATE_EXPLORED) &&
                 View().HasNeighbourWithState(cell, CellManager::STATE_EXPLORED);
        });
        if (!edge && beside && Clickable(cell)) edge = cell;
      }
    }
    ASSERT_TRUE(edge) << "an unexplored cell on the map";
    const CCellAddress unknown = *edge;
    ASSERT_EQ(State(unknown) & CellManager::STATE_EXPLORED, 0);
    const int blank = ui.PixelAt(&View(), CellCentre(unknown).x, CellCentre(unknown).y);
    int points = Points();
    const int flags = world.Record().Count(testworld::NR_CELL_FLAG);
    ClickCell(unknown);
    ASSERT_TRUE(WaitForRequests(testworld::NR_CELL_FLAG, flags + 1));
    // The world's answer comes after the request has reached it.
    EXPECT_TRUE(ui.WaitOnUiThread([&] { return (View().GetCellState(unknown) & CellManager::STATE_EXPLORED) != 0; }, 10000));
    EXPECT_EQ(points - 100, Points());
    // Drawn once its picture has come from the world too.
    EXPECT_TRUE(ui.WaitOnUiThread([&] {
      const CPoint centre = CellCentre(unknown);
      return blank != ui.PixelAt(&View(), centre.x, centre.y);
    }, 10000)) << "the cell is drawn";
    world.WithWorld([&](testworld::WorldDescription& w) { EXPECT_TRUE(w.FindCell(WorldAddr(unknown))->explored); });

    // Claim a free neighbour: 200 points, the world's owner, people moved in from home.
    const auto free = FreeNeighbour();
    ASSERT_TRUE(free);
    ClickCell(*free);  // an explored cell is looked at again (50 points) and selected
    ASSERT_TRUE(Selected(*free));
    ASSERT_TRUE(WaitForRequests(testworld::NR_CELL_FLAG, flags + 2));
    points = Points();
    const auto homeBefore = People(Near(0, 0));
    ASSERT_TRUE(homeBefore);
    CellCommand(CellManager::CMD_CLAIM);
    ASSERT_TRUE(ui.WaitOnUiThread(
        [&] { return People(*free).has_value() && (View().GetCellState(*free) & CellManager::STATE_CLAIMED); }, 10000));
    EXPECT_EQ(points - 200, Points());
    EXPECT_EQ(1, WorldOwner(*free));
    EXPECT_NE(State(*free) & CellManager::STATE_CLAIMED, 0);
    const auto moved = People(*free);
    EXPECT_GT(std::accumulate(moved->begin(), moved->end(), 0), 0) << "people moved in";
    const auto homeAfter = People(Near(0, 0));
    EXPECT_LT(std::accumulate(homeAfter->begin(), homeAfter->end(), 0),
              std::accumulate(homeBefore->begin(), homeBefore->end(), 0));

    // A claim the world refuses: the points stay spent, the cell stays free, the error shows.
    const auto other = FreeNeighbour();
    ASSERT_TRUE(other);
    ClickCell(*other);
    ASSERT_TRUE(Selected(*other));
    ASSERT_TRUE(WaitForRequests(testworld::NR_CELL_FLAG, flags + 3));
    world.SetReplyResult(testworld::NR_CLAIM_CELL, RC_BAD_PARAMETER);
    points = Points();
    CellCommand(CellManager::CMD_CLAIM);
    ASSERT_TRUE(WaitForRequests(testworld::NR_CLAIM_CELL, 2));
    ASSERT_TRUE(ui.WaitOnUiThread([&] { return !View().IsClaimPending(*other); }, 10000));
    world.SetReplyResult(testworld::NR_CLAIM_CELL, std::nullopt);
    EXPECT_EQ(points - 200, Points());
    EXPECT_EQ(0, WorldOwner(*other));
    EXPECT_FALSE(People(*other));
    EXPECT_TRUE(StatusShows("Unable to claim cell! Error: ")) << StatusText();

    // Abandon the claimed cell: "No" keeps it, "Yes" gives it back to the world.
    ClickCell(*free);
    ASSERT_TRUE(Selected(*free));
    for (const bool yes : {false, true}) {
      SCOPED_TRACE(yes);
      CellCommand(CellManager::CMD_ABANDON);
      dmtest::ControlDriver box = WaitForNotice(NT_MESSAGE_BOX);
      EXPECT_EQ(box.Read(IDC_MESSAGE_TEXT).text, "Do you really want to abandon these cell(s)?");
      box.Click(yes ? IDOK : IDCANCEL);
      ASSERT_TRUE(WaitForNoNotice());
      if (!yes) {
        EXPECT_EQ(0, world.Record().Count(testworld::NR_ABANDON_CELL));
        EXPECT_TRUE(People(*free));
      }
    }
    ASSERT_TRUE(WaitForRequests(testworld::NR_ABANDON_CELL, 1));
    ASSERT_TRUE(ui.WaitOnUiThread([&] { return WorldOwner(*free) == 0; }, 10000));
    EXPECT_FALSE(People(*free));
    EXPECT_EQ(State(*free) & CellManager::STATE_CLAIMED, 0);
    CloseMainWindow();
  });
}

TEST_F(MapPlayTest, ProfessionsBuildingNamingMessagesAndGoingToACellThroughTheScreen) {
  // The guest knows metallurgy and holds coal, so a forge can be built; Arvenia holds a cell
  // beside the guest's land.
  const CCellAddress foreign = Near(-2, 1);
  world.WithWorld([&](testworld::WorldDescription& w) {
    testworld::NationData& guest = w.accounts[0].data;
    guest.sciences.push_back({3, 1, 0});
    guest.resources.push_back({3, 0, 30});
    w.items[2].second = 0;  // the forge costs no diplomacy points
    testworld::MapCell* cell = w.FindCell(WorldAddr(foreign));
    cell->owner = 2;
    cell->explored = true;
  });
  StartWorld();
  RunWithPlayer([&] {
    ASSERT_TRUE(Enter());
    ASSERT_TRUE(CentreOnHome());
    const CCellAddress home = Near(0, 0);
    ClickCell(home);
    ASSERT_TRUE(Selected(home));

    // Professions spread evenly through the assignment notice.
    const auto before = People(home);
    ASSERT_TRUE(before);
    const int total = std::accumulate(before->begin(), before->end(), 0);
    CellCommand(CellManager::CMD_PROFESSIONS);
    dmtest::ControlDriver assign = WaitForNotice(NT_ASSIGN_PROFESSIONS);
    assign.Click(IDC_ASSIGN_EVEN);
    assign.Click(IDOK);
    ASSERT_TRUE(WaitForNoNotice());
    std::array<int, CCell::kProfessions> even{};
    for (int p = 0; p < CCell::kProfessions; ++p) even[static_cast<size_t>(p)] = total / 6 + (p < total % 6 ? 1 : 0);
    EXPECT_EQ(even, *People(home));

    // The go-to list over the map with the home cell selected.
    Command(CDriftmantleApp::CMD_GO_TO);
    ASSERT_TRUE(ui.WaitOnUiThread([&] { return View().GetGoToList() && View().GetGoToList()->IsWindowVisible(); }, 5000));
    EXPECT_TRUE(dmtest::MatchesGolden(StillScreen(), 0xcea5d35611eae591ull, "cell-actions-go-to"));
    Command(CDriftmantleApp::CMD_GO_TO);

    // A forge through the item pick notice.
    CellCommand(CellManager::CMD_BUILD);
    dmtest::ControlDriver pick = WaitForNotice(NT_ITEM_PICK);
    const auto rows = pick.Read(IDC_ITEM_LIST).rows;
    const auto forge = std::find_if(rows.begin(), rows.end(), [](const dmtest::ListRow& r) { return r.texts.at(0) == "Forge"; });
    ASSERT_NE(forge, rows.end());
    const int forgeRow = static_cast<int>(forge - rows.begin());
    pick.SelectRow(IDC_ITEM_LIST, forgeRow);
    ASSERT_TRUE(ui.WaitOnUiThread([&] { return pick.Read(IDC_ITEM_LIST).selected == std::vector<int>{forgeRow}; }, 5000));
    EXPECT_TRUE(dmtest::MatchesGolden(StillScreen(), 0x4c3bf12d44c3394eull, "cell-actions-pick"));
    pick.Click(IDOK);
    ASSERT_TRUE(WaitForNoNotice()) << StatusText();
    EXPECT_TRUE(StatusShows("Built 1 Forge(s) in 1 cell")) << StatusText();

    // The next upload carries the people and the forge.
    const auto upload = NextUpload();
    ASSERT_TRUE(upload);
    const auto uploaded = std::find_if(upload->cells.begin(), upload->cells.end(),
                                       [&](const testworld::UploadedCell& c) { return c.cell == WorldAddr(home); });
    ASSERT_NE(uploaded, upload->cells.end());
    for (int p = 0; p < CCell::kProfessions; ++p) EXPECT_EQ(even[static_cast<size_t>(p)], uploaded->people[static_cast<size_t>(p)]) << p;
    EXPECT_TRUE(std::any_of(uploaded->items.begin(), uploaded->items.end(),
                            [](const testworld::ItemUnits& i) { return i.item == 3 && i.units == 1; }));

    // Naming the home cell: the world has the name and the go-to list shows it.
    CellCommand(CellManager::CMD_NAME_CELL);
    AnswerWithText(NT_CELL_NAME, IDC_CELL_NAME, "Harbourgate");
    ASSERT_TRUE(WaitForRequests(testworld::NR_CELL_TEXT, 1));
    const auto text = testworld::ReadCellText(world.Record().WithCode(testworld::NR_CELL_TEXT).back().bytes);
    ASSERT_TRUE(text);
    EXPECT_EQ(text->cell, WorldAddr(home));
    EXPECT_EQ(text->name, "Harbourgate");
    EXPECT_EQ(std::string(Nation().GetCellName(home).c_str()), "Harbourgate");

    // A message to the owner of Arvenia's cell.
    ClickCell(foreign);
    ASSERT_TRUE(Selected(foreign));
    CellCommand(CellManager::CMD_MESSAGE_OWNER);
    AnswerWithText(NT_CELL_MESSAGE, IDC_CELL_MESSAGE_TEXT, "Good neighbours?");
    ASSERT_TRUE(WaitForRequests(testworld::NR_CELL_MESSAGE, 1));
    const auto sent = testworld::ReadCellMessage(world.Record().WithCode(testworld::NR_CELL_MESSAGE).back().bytes);
    ASSERT_TRUE(sent);
    EXPECT_EQ(sent->cell, WorldAddr(foreign));
    EXPECT_EQ(sent->text, "Good neighbours?");

    // Control scrolls three columns whatever else is held, and back again.
    const auto originColumn = [&] {
      int column = 0;
      OnUi([&] {
        column = View().GetOrigin().GetY();
        return true;
      });
      return column;
    };
    using App = CDriftmantleApp;
    for (const int command : {App::CMD_SCROLL_RIGHT, App::CMD_SCROLL_LEFT}) {
      for (const auto& [modifiers, steps] : {std::pair{0, 1}, {App::MOD_SHIFT, 1}, {App::MOD_CONTROL, 3},
                                             {App::MOD_CONTROL | App::MOD_SHIFT, 3}}) {
        const int before = originColumn();
        Command(command, modifiers);
        EXPECT_EQ(before + (command == App::CMD_SCROLL_RIGHT ? steps : -steps), originColumn())
            << "modifiers " << modifiers;
      }
    }

    // Go to the named cell from the pop-up list after scrolling away from it.
    for (int i = 0; i < 4; ++i) Command(CDriftmantleApp::CMD_SCROLL_RIGHT, CDriftmantleApp::MOD_CONTROL);
    CCellAddress origin;
    OnUi([&] {
      origin = View().GetOrigin();
      return true;
    });
    Command(CDriftmantleApp::CMD_GO_TO);
    dmtest::ControlDriver list(ui, &View());
    ASSERT_TRUE(ui.WaitOnUiThread([&] { return View().GetGoToList() && View().GetGoToList()->IsWindowVisible(); }, 5000));
    const auto named = list.Read(CellManager::kGoToListId).rows;
    ASSERT_EQ(named.size(), 1u);
    EXPECT_EQ(named[0].texts.at(0), "Harbourgate");
    list.SelectRow(CellManager::kGoToListId, 0);
    EXPECT_TRUE(ui.WaitOnUiThread([&] {
      return !View().GetGoToList()->IsWindowVisible() && !View().GetOrigin().isEqual(&origin) &&
             View().GetCurrentCell().isEqual(&home) && CellManager::FindInList(View().GetSelection(), home) >= 0;
    }, 5000));
    CloseMainWindow();
  });
}

// The floating messages window, opened as the player does after log-in, lies wholly inside the
// game screen with its lists, edit and buttons whole.
TEST_F(MapPlayTest, TheMessagesWindowOpensWholeInsideTheGameScreen) {
  StartWorld();
  RunWithPlayer([&] {
    ASSERT_TRUE(Enter());
    ASSERT_TRUE(CentreOnHome());
    Command(CDriftmantleApp::CMD_MESSAGES);
    ASSERT_TRUE(ui.WaitOnUiThread([&] { return Screen().GetMessagesWindow().IsWindowVisible() != FALSE; }, 5000));
    EXPECT_TRUE(OnUi([&] {
      CRect game, messages;
      app.GetMainWnd()->GetWindowRect(game);
      Screen().GetMessagesWindow().GetWindowRect(messages);
      return (messages & game) == messages;
    }));
    ASSERT_TRUE(ui.WaitUntilPainted());
    EXPECT_TRUE(dmtest::MatchesGolden(ui.CaptureWindow(&Screen().GetMessagesWindow()), 0xe453bcece9596948ull, "messages-window"));
    CloseMainWindow();
  });
}

}  // namespace apptest
