// Caravans through the whole client against the test world: ploughs carried from two cells to a
// third over a mountain road chosen on the map, and the treasury following the capital.
#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <string>
#include <thread>

#include "model/CCell.h"
#include "widgets/COptionListCtrl.h"
#include "tests/app/MapPlay.h"

namespace apptest {

namespace {

constexpr int kRoadPlough = 1;
constexpr int kRoadPickaxe = 2;
constexpr std::uint8_t kRoadMountains = 6;
constexpr int kPloughSlot = CellManager::kPeopleSlots;  // the first item after the six professions

class CaravanPlayTest : public MapPlayTest {
 protected:
  // Ploughs travel by caravan; two of the guest's cells hold two each; two mountain cells of the
  // guest's lead south of its land.
  CaravanPlayTest() {
    world.WithWorld([](testworld::WorldDescription& w) {
      w.items[kRoadPlough - 1].flags |= 2;
      for (const CCellAddress& origin : {Near(0, 1), Near(1, 0)}) {
        w.FindCell(WorldAddr(origin))->record.items = {{kRoadPlough, 2}};
      }
      for (int dy : {2, 3}) {
        testworld::MapCell& cell = w.SetCell(WorldAddr(Near(0, dy)), kRoadMountains);
        cell.owner = 1;
        cell.explored = true;
        cell.record.people = {4, 0, 0, 0, 0, 0};
        cell.record.morale = 150;
      }
    });
  }
  int CellPloughs(const CCellAddress& cell) {
    CLockScope lock(WorldLock);
    const CCell* record = Nation().FindCell(cell);
    return record ? record->FindItem(kRoadPlough) : -1;
  }
  static int Units(const testworld::StatusUpload& upload, const CCellAddress& cell, int item) {
    for (const auto& uploaded : upload.cells) {
      if (!(uploaded.cell == WorldAddr(cell))) continue;
      for (const auto& units : uploaded.items) {
        if (units.item == item) return units.units;
      }
    }
    return 0;
  }
  static int Stock(const testworld::StatusUpload& upload, int item) {
    for (const auto& units : upload.items) {
      if (units.item == item) return units.units;
    }
    return 0;
  }
};

TEST_F(CaravanPlayTest, PloughsTravelFromTwoCellsToAThirdAndTheTreasuryFollowsTheCapital) {
  StartWorld();
  RunWithPlayer([&] {
    // Held until the capture, so the caravans stand at the start of their roads.
    ASSERT_TRUE(Enter());
    ASSERT_TRUE(CentreOnHome());
    const CCellAddress home = Near(0, 0), south = Near(0, 1), east = Near(1, 0), far = Near(0, 3);
    ClickCell(south);
    ASSERT_TRUE(Selected(south));
    ui.KeyDown(VK_CONTROL);
    ClickCell(east);
    ui.KeyUp(VK_CONTROL);
    ASSERT_TRUE(Selected(east));
    ASSERT_TRUE(Selected(south)) << "both selected";

    // Both cells' ploughs go; the destination is chosen on the map while the notice is open.
    CellCommand(CellManager::CMD_MOVE);
    dmtest::ControlDriver move = WaitForNotice(NT_MOVE_ITEMS);
    // The origin list is the left one of the two.
    COptionListCtrl* origin = nullptr;
    ui.Find([&](CWnd* w) {
      auto* list = dynamic_cast<COptionListCtrl*>(w);
      if (!list) return false;
      CRect r, best;
      list->GetWindowRect(r);
      if (origin) origin->GetWindowRect(best);
      if (!origin || r.left < best.left) origin = list;
      return false;
    }, &Screen().GetDialogPane());
    ASSERT_TRUE(origin);
    ASSERT_TRUE(OnUi([&] {
      for (int index = 0; index < 16 && origin->GetSelectedValue() != kPloughSlot; ++index) origin->Select(index);
      return origin->GetSelectedValue() == kPloughSlot;
    }));
    move.TypeInto(IDC_CARAVAN_AMOUNT, "4");
    move.Click(IDC_CARAVAN_MOVE);
    ClickCell(far);
    ASSERT_TRUE(ui.WaitOnUiThread([&] { return View().GetDestinations().entries() == 2; }, 5000)) << "a road from each";
    move.Click(IDOK);
    ASSERT_TRUE(WaitForNoNotice());
    for (const CCellAddress& cell : {south, east, far}) EXPECT_EQ(0, CellPloughs(cell)) << "loaded";

    // Another move opened holds the caravans on their roads: the map shows them.
    ClickCell(home);
    ASSERT_TRUE(Selected(home));
    CellCommand(CellManager::CMD_MOVE);
    WaitForNotice(NT_MOVE_ITEMS);
    ASSERT_EQ(0, CellPloughs(far)) << "still under way";
    EXPECT_TRUE(dmtest::MatchesGolden(StillScreen(), 0x3f49eeaa3ac0d7a1ull, "caravans-on-the-road"));
    dmtest::ControlDriver(ui, &Screen().GetDialogPane()).Click(IDCANCEL);
    ASSERT_TRUE(WaitForNoNotice());
    OnUi([&] {
      Nation().ResumeSimulation();
      return true;
    });

    // They arrive and unload; the upload has the ploughs in the far cell.
    ASSERT_TRUE(ui.WaitOnUiThread([&] { return CellPloughs(far) == 4; }, 40000));
    auto upload = NextUpload();
    ASSERT_TRUE(upload);
    EXPECT_EQ(4, Units(*upload, far, kRoadPlough));
    EXPECT_EQ(0, Units(*upload, south, kRoadPlough));
    EXPECT_EQ(0, Units(*upload, east, kRoadPlough));
    const int ploughs = Stock(*upload, kRoadPlough), pickaxes = Stock(*upload, kRoadPickaxe);
    ASSERT_GT(ploughs, 0) << "the treasury holds ploughs";

    // Home is made the capital, then the far cell: the treasury leaves at once and arrives by
    // caravan.
    for (const auto& [cell, name] : {std::pair{home, "Firsthold"}, std::pair{far, "Farmarch"}}) {
      ClickCell(cell);
      ASSERT_TRUE(Selected(cell));
      CellCommand(CellManager::CMD_NAME_CELL);
      dmtest::ControlDriver naming = WaitForNotice(NT_CELL_NAME);
      naming.TypeInto(IDC_CELL_NAME, name);
      naming.Click(IDC_MAKE_CAPITAL);
      naming.Click(IDOK);
      ASSERT_TRUE(WaitForNoNotice());
      const auto& named = cell;  // clang 14 cannot capture a structured binding
      EXPECT_TRUE(OnUi([&] { return View().GetCapital().isEqual(&named); })) << name;
    }
    EXPECT_TRUE(ui.WaitOnUiThread([&] { return Nation().GetItemStock(kRoadPlough) == 0; }, 5000)) << "the ploughs travel";
    EXPECT_EQ(pickaxes, Nation().GetItemStock(kRoadPickaxe)) << "pickaxes cannot be carried and stay";
    ASSERT_TRUE(ui.WaitOnUiThread([&] { return Nation().GetItemStock(kRoadPlough) == ploughs; }, 40000));
    upload = NextUpload();
    ASSERT_TRUE(upload);
    EXPECT_EQ(ploughs, Stock(*upload, kRoadPlough));
    EXPECT_EQ(pickaxes, Stock(*upload, kRoadPickaxe));
    CloseMainWindow();
  });
}

}  // namespace

}  // namespace apptest
