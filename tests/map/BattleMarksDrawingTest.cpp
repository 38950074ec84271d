// The battle marks on the map: the casualty total of each side over the cells in a battle, as
// the attack handlers leave them.
#include <gtest/gtest.h>

#include "model/CCell.h"
#include "tests/map/support/MapFixture.h"
#include "tests/model/ModelTestLog.h"

namespace maptest {
namespace {

class BattleMarksDrawing : public testing::Test {
 protected:
  BattleMarksDrawing() { components.Attach(window.View()); }

  CellManager& View() { return window.View(); }
  dmtest::Capture Shot() {
    View().Invalidate(FALSE);
    window.Ui().PumpUntilIdle();
    return window.Ui().CaptureWindow(&View());
  }
  // A mark with the casualty total, as a round's casualties add to it.
  void Mark(const CCellAddress& cell, bool defending, int casualties) {
    View().AddBattleMark(cell, defending);
    CCellAddress with = cell;
    with.m_amount = static_cast<std::int16_t>(casualties);
    View().AddBattleCasualties(with);
  }

  ScopedModelLog log;
  MapComponents components;
  MapWindow window{1400, 1000};
};

TEST_F(BattleMarksDrawing, AnAttackedCellAndTheCellsAttackingUsShowTheirCasualties) {
  components.StartWorld(View(), testworld::MapWorld(), 1);
  const dmtest::Capture before = Shot();
  // Our attack on a foreign cell, and a foreign cell attacking one of ours.
  CCellAddress foreign = At(3, 3);
  foreign.m_tag = static_cast<std::uint8_t>(View().GetCellState(foreign) | CellManager::STATE_FOREIGN);
  View().SetCellState(foreign);
  Mark(foreign, false, 12);
  Mark(At(-3, 2), true, 7);
  {
    CLockScope lock(WorldLock);
    CCell* own = components.nation.FindCell(At(2, 0));
    own->m_flags |= CCell::IN_BATTLE;
    own->m_battleCasualties = 4;
  }
  const dmtest::Capture marked = Shot();
  EXPECT_NE(marked.IndexHash(), before.IndexHash());
  EXPECT_TRUE(dmtest::MatchesGolden(marked, 0x7ee8c603985a8713ull, "map_battle_marks"));

  // The marks go with the battle.
  View().DropBattleMark(foreign, false);
  View().DropBattleMark(At(-3, 2), true);
  {
    CLockScope lock(WorldLock);
    CCell* own = components.nation.FindCell(At(2, 0));
    own->m_flags &= ~CCell::IN_BATTLE;
    own->m_battleCasualties = 0;
  }
  const dmtest::Capture cleared = Shot();
  EXPECT_NE(cleared.IndexHash(), marked.IndexHash());
}

}  // namespace
}  // namespace maptest
