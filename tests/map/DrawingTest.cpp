// The map as it shows in its window: golden captures of the test world around the player's
// cells, and the drawing rules that a picture shows best.
#include <gtest/gtest.h>

#include <algorithm>
#include <functional>
#include <initializer_list>
#include <utility>

#include "model/CCaravan.h"
#include "model/CCell.h"
#include "model/CResourceDef.h"
#include "net/ResultCodes.h"
#include "platform/ui/WindowTree.h"
#include "tests/map/support/MapFixture.h"
#include "widgets/GamePalette.h"
#include "tests/model/ModelTestLog.h"

namespace maptest {
namespace {

using namespace testworld;

class Drawing : public testing::Test {
 protected:
  Drawing() { components.Attach(window.View()); }

  CellManager& View() { return window.View(); }
  dmtest::Capture Capture() {
    window.Ui().PumpUntilIdle();
    return window.Ui().CaptureWindow(&View());
  }
  CCell* Record(const CCellAddress& cell) {
    CLockScope lock(WorldLock);
    return components.nation.FindCell(cell);
  }
  // The map as a paint that draws the whole view from nothing shows it.
  dmtest::Capture FreshCapture() {
    View().ForgetCanvas();
    View().Invalidate(FALSE);
    return Capture();
  }
  // The window as the canvas holds it all: every pixel lost and put back, as when uncovered.
  dmtest::Capture CanvasCapture() {
    plat::ui::WindowTree::Invalidate(&View(), nullptr, false, false, true);
    return Capture();
  }
  // A rectangle of explored cells of every terrain, its first row and column at the global row
  // and column given (inside one block).
  void ExploreCorner(int row, int column, int rows, int columns) {
    StateRect rect;
    rect.a = static_cast<std::uint8_t>(row / 248);
    rect.b = static_cast<std::uint8_t>(column / 248);
    rect.c1 = static_cast<std::uint8_t>(row % 248);
    rect.d1 = static_cast<std::uint8_t>(column % 248);
    rect.c2 = static_cast<std::uint8_t>(rect.c1 + rows - 1);
    rect.d2 = static_cast<std::uint8_t>(rect.d1 + columns - 1);
    for (int i = 0; i < rows * columns; ++i) rect.states.push_back(static_cast<std::uint8_t>(0x80 | (1 + (i * 7 / 3) % 9)));
    ASSERT_EQ(MapComponents::Send(View(), EncodeCellStates({rect})), RC_NONE);
  }
  // The scene of the golden picture: names, markers, a battle, a caravan, selected cells.
  void DressTheMap() {
    Record(At(0, 1))->m_flags |= CCell::EPIDEMIC;
    Record(At(2, 0))->m_flags |= CCell::IN_BATTLE;
    Record(At(2, 0))->m_battleCasualties = 17;
    View().SelectCell(At(0, 0), true);
    AddCaravan({At(-1, 0), At(0, 0), At(1, 0)});
  }
  // A caravan at the first cell of its road, one point a step.
  void AddCaravan(std::initializer_list<CCellAddress> road) {
    RWOrdered path, costs;
    for (const CCellAddress& cell : road) {
      path.append(new CCellAddress(cell));
      costs.append(new RWCollectableInt(1));
    }
    auto* caravan = new CCaravan(10, 10, 1, 0);
    caravan->SetPath(path, costs);
    View().GetCaravans().append(caravan);
  }
  // The cell's state byte, as the world's answers set it.
  void SetState(CCellAddress cell, int state) {
    cell.m_tag = static_cast<std::uint8_t>(state);
    View().SetCellState(cell);
  }
  // The cell takes another terrain.
  void ChangeTerrain(const CCellAddress& cell) {
    const int state = View().GetCellState(cell);
    SetState(cell, (state & ~0x0F) | (state % 9 + 1));
  }
  // Sea off the island becomes grassland: its neighbours get shores.
  void RaiseLand() {
    const CCellAddress cell = At(2, 11);  // in the ring of ocean round the island
    ASSERT_EQ(View().GetCellState(cell) & 0x8F, 0x81);
    ASSERT_EQ(MapComponents::Send(View(), EncodeCellStates({{6, 6, static_cast<std::uint8_t>(cell.m_c), static_cast<std::uint8_t>(cell.m_d),
                                                             static_cast<std::uint8_t>(cell.m_c), static_cast<std::uint8_t>(cell.m_d),
                                                             {0x83}}})),
              RC_NONE);
  }
  // The colour index the map draws a colour with.
  static int Index(COLORREF colour) { return gfx::ColorToIndex(gfx::ToKitPalette(GetGameLogPalette()), colour); }

  ScopedModelLog log;
  MapComponents components;
  MapWindow window{1400, 1000};
};

TEST_F(Drawing, TheWorldAroundThePlayersCellsWithSelectedAndMarkedCells) {
  components.StartWorld(View(), MapWorld(), 1);
  ASSERT_TRUE(components.screen.MissingPictures().empty());
  // Markers of running events and of a battle, which the nation's data do not carry.
  Record(At(0, 1))->m_flags |= CCell::EPIDEMIC;
  Record(At(2, 0))->m_flags |= CCell::IN_BATTLE | CCell::RIOT;
  Record(At(2, 0))->m_battleCasualties = 17;
  Record(At(-1, 1))->m_flags |= CCell::FESTIVAL;
  View().SelectCell(At(0, 0), true);
  View().SetViewMode(CellManager::MODE_ATTACK_SOURCE);
  View().SelectCell(At(1, 0), true);
  View().SelectCell(At(1, 1), false);
  View().SelectCell(At(1, -1), false);
  View().SetViewMode(CellManager::MODE_NORMAL);
  View().Invalidate(FALSE);
  EXPECT_TRUE(dmtest::MatchesGolden(Capture(), 0x2cd5cebe903ea227, "map_world"));

  View().Scroll(0, 3, 0, 2);
  EXPECT_TRUE(dmtest::MatchesGolden(Capture(), 0x9d042268d98a230e, "map_scrolled"));
}

// A name keeps to its own cell: every cell of a crowded corner, each with a deposit and an
// event, names long and short, shows its diamond, badge, gauge and bar as it does unnamed.
TEST_F(Drawing, NamesLeaveEveryCellsMarkersWholeAndKeepToTheirCell) {
  components.StartWorld(View(), MapWorld(), 1);
  CResourceDef* iron = components.rules.GetResource(1);
  ASSERT_NE(iron, nullptr);
  const CCellAddress own[] = {At(0, 0), At(-1, 0), At(-1, 1), At(1, 1), At(2, 0), At(0, -1), At(1, -1), At(0, 2)};
  const char* names[] = {"Northwatch Garrison", "Ashford", "Mill", "Deepdelve", "Westmarch Crossing", "Ox", "Crown", "Tall Pines"};
  for (size_t i = 0; i < std::size(own); ++i) {
    CCell* record = Record(own[i]);
    ASSERT_NE(record, nullptr);
    record->AddDeposit(iron, 5);
    record->m_flags |= CCell::FESTIVAL;
    components.nation.SetCellName(own[i], names[i]);
  }
  View().Invalidate(FALSE);
  const dmtest::Capture named = Capture();
  for (const CCellAddress& cell : own) components.nation.SetCellName(cell, "");
  const dmtest::Capture unnamed = FreshCapture();
  ASSERT_NE(named.IndexHash(), unnamed.IndexHash());

  struct Box {
    const char* what;
    int x, y, width, height;  // from the cell's picture corner
  };
  const Box markers[] = {{"diamond", 0, 18, 12, 12}, {"badge", 42, 18, 12, 12}, {"gauge", 19, 22, 16, 16}, {"bar", 14, 38, 27, 8}};
  std::vector<CRect> cells;
  for (const CCellAddress& cell : own) {
    CPoint corner;
    View().CellToScreenTopLeft(cell, corner);
    cells.emplace_back(corner.x, corner.y, corner.x + CellManager::kCellWidth, corner.y + CellManager::kCellHeight);
    for (const Box& box : markers) {
      int covered = 0;
      for (int y = corner.y + 1 + box.y; y < corner.y + 1 + box.y + box.height; ++y) {
        for (int x = corner.x + 1 + box.x; x < corner.x + 1 + box.x + box.width; ++x) covered += named.At(x, y) != unnamed.At(x, y);
      }
      EXPECT_EQ(covered, 0) << box.what << " of cell " << cell.GetX() - kMapHome << "," << cell.GetY() - kMapHome;
    }
  }
  int outside = 0;
  for (int y = 0; y < named.height; ++y) {
    for (int x = 0; x < named.width; ++x) {
      if (named.At(x, y) == unnamed.At(x, y)) continue;
      outside += std::none_of(cells.begin(), cells.end(), [&](const CRect& cell) { return cell.PtInRect(CPoint(x, y)); });
    }
  }
  EXPECT_EQ(outside, 0) << "pixels of names outside every named cell's box";
}

TEST_F(Drawing, NothingButBlackBeforeTheMapHasAnOrigin) {
  const dmtest::Capture before = Capture();
  const int black = Index(PALETTERGB(0, 0, 0));
  for (int index : before.indices) ASSERT_EQ(index, black);
}

TEST_F(Drawing, PopulationBarsRunFromOnePixelToTwentyThree) {
  components.StartWorld(View(), MapWorld(), 1);
  const dmtest::Capture picture = Capture();
  // The bar's first row: x + 16 on, y + g + 2 down from the cell's picture corner.
  auto barWidth = [&](const CCellAddress& cell, COLORREF colour) {
    CPoint corner;
    View().CellToScreenTopLeft(cell, corner);
    const int x = corner.x + 1 + 16, y = corner.y + 1 + 16 + 22 + 2;  // gauge 16 high, 22 down
    int width = 0;
    while (picture.At(x + width, y) == Index(colour)) ++width;
    return width;
  };
  EXPECT_EQ(barWidth(At(-1, 0), PALETTERGB(255, 0, 0)), 1);     // one person, morale 90
  EXPECT_EQ(barWidth(At(1, -1), PALETTERGB(0, 128, 0)), 23);    // 255 people, morale 191
  EXPECT_EQ(barWidth(At(2, 0), PALETTERGB(255, 128, 0)), 10);   // 120 people, morale 130
}

TEST_F(Drawing, AnExploredCellWithoutTerrainIsLeftOutAndTheTilesInSightAskedFor) {
  const WorldDescription world = MapWorld();
  const Payload terrains = EncodeTerrainTable(world.terrains);
  ASSERT_EQ(components.rules.ParseTable(terrains.data(), 0, static_cast<int>(terrains.size())), RC_NONE);
  ASSERT_EQ(MapComponents::Send(View(), EncodeWorldBlocks({{6, 6}})), RC_NONE);
  const Payload centre = EncodeRegion({6, 6, 10, 10}, {6, 6, 10, 10});
  ASSERT_EQ(View().OnCentreView(centre.data(), 1, static_cast<int>(centre.size()) - 1), RC_NONE);
  const dmtest::Capture empty = Capture();
  EXPECT_TRUE(components.link.Tiles().empty());
  // Explored, with no terrain yet: nothing is drawn for it, and the paint asks for the tiles.
  ASSERT_EQ(MapComponents::Send(View(), EncodeCellOwnership({{6, 6, {{10, 10, {0x80}}}}})), RC_NONE);
  View().Invalidate(FALSE);
  EXPECT_EQ(Capture().IndexHash(), empty.IndexHash());
  EXPECT_FALSE(components.link.Tiles().empty());
}

TEST_F(Drawing, ACaravansRoadShowsAPieceOnEveryCellButASharpTurn) {
  components.StartWorld(View(), MapWorld(), 1);
  const dmtest::Capture without = Capture();
  // Down from the home cell, then sharply up-right: the middle cell turns by a side next to the
  // one it was entered by.
  const CCellAddress a = At(0, 0), b = At(1, 0), c = At(0, 1);
  ASSERT_EQ(a.DirectionTo(b), 4);
  ASSERT_EQ(b.DirectionTo(c), 2);
  AddCaravan({a, b, c});
  View().Invalidate(FALSE);
  const dmtest::Capture with = Capture();
  auto centreChanged = [&](const CCellAddress& cell) {
    CPoint centre;
    View().CellToScreen(cell, 2, centre);
    int changed = 0;
    for (int y = centre.y - 4; y <= centre.y + 4; ++y) {
      for (int x = centre.x - 4; x <= centre.x + 4; ++x) changed += with.At(x, y) != without.At(x, y);
    }
    return changed > 0;
  };
  EXPECT_TRUE(centreChanged(a));
  EXPECT_FALSE(centreChanged(b));
  EXPECT_TRUE(centreChanged(c));
}

// A paint puts back only what the last paint drew over the terrain: after the marks, the
// selection and a caravan changed, and a paint of one cell's box in between, the map shows what
// a paint over freshly put back terrain shows.
TEST_F(Drawing, ARepaintShowsWhatAPaintOverFreshTerrainShows) {
  components.StartWorld(View(), MapWorld(), 1);
  Record(At(2, 0))->m_flags |= CCell::IN_BATTLE;
  Record(At(2, 0))->m_battleCasualties = 17;
  View().SelectCell(At(0, 0), true);
  AddCaravan({At(-1, 0), At(0, 0), At(1, 0)});
  View().Invalidate(FALSE);
  const dmtest::Capture before = Capture();

  Record(At(2, 0))->m_flags &= ~CCell::IN_BATTLE;
  Record(At(1, -1))->m_total = 3;
  View().GetCaravans().clearAndDestroy();
  View().SelectCell(At(1, 1), true);
  View().InvalidateCell(At(0, 0), FALSE);
  Capture();
  View().Invalidate(FALSE);
  const dmtest::Capture repainted = Capture();
  EXPECT_NE(repainted.IndexHash(), before.IndexHash());
  EXPECT_EQ(repainted.IndexHash(), FreshCapture().IndexHash());
}

// A repaint that finds nothing changed keeps the canvas it painted last; every change the map
// shows still shows on the next repaint, as a paint over freshly put back terrain shows it.
TEST_F(Drawing, EveryChangeTheMapShowsShowsOnTheNextRepaint) {
  components.StartWorld(View(), MapWorld(), 1);
  auto planRoad = [&] {
    COwningList origins;
    origins.append(new CCellAddress(At(-1, 0)));
    const CCellAddress destination = At(0, 2);
    ASSERT_NE(View().PlanRoutes(origins, &destination), nullptr);
    origins.clearAndDestroy();
  };
  auto makeForeign = [&] {
    CCellAddress cell = At(3, 3);
    cell.m_tag = static_cast<std::uint8_t>(View().GetCellState(cell) | CellManager::STATE_FOREIGN);
    View().SetCellState(cell);
  };
  const std::pair<const char*, std::function<void()>> changes[] = {
      {"morale", [&] { Record(At(1, -1))->m_morale = 100; }},
      {"people", [&] { Record(At(1, -1))->m_total = 3; }},
      {"profession", [&] { Record(At(2, 0))->m_dominantProfession = (Record(At(2, 0))->m_dominantProfession + 1) % 6; }},
      {"battle", [&] { Record(At(2, 0))->m_flags |= CCell::IN_BATTLE, Record(At(2, 0))->m_battleCasualties = 17; }},
      {"casualties", [&] { Record(At(2, 0))->m_battleCasualties = 18; }},
      {"epidemic", [&] { Record(At(0, 1))->m_flags |= CCell::EPIDEMIC; }},
      {"name", [&] { components.nation.SetCellName(At(-1, 0), "Wend"); }},
      {"selection", [&] { View().SelectCell(At(1, 1), true); }},
      {"marks", [&] { View().GetMarkedCells().append(new CCellAddress(At(0, -1))); }},
      {"planned road", planRoad},
      {"caravan", [&] { AddCaravan({At(-1, 0), At(0, 0), At(1, 0)}); }},
      {"caravan turned back", [&] { static_cast<CCaravan*>(View().GetCaravans().first())->Reverse(); }},
      {"another nation's cell", makeForeign},
      {"cell given up", [&] { SetState(At(-1, 1), View().GetCellState(At(-1, 1)) & ~CellManager::STATE_CLAIMED); }},
      {"terrain", [&] { ChangeTerrain(At(4, 2)); }},
      {"no longer explored", [&] { SetState(At(-3, 2), View().GetCellState(At(-3, 2)) & ~CellManager::STATE_EXPLORED); }},
      {"land rising with its shores", [&] { RaiseLand(); }},
  };
  for (const auto& [what, change] : changes) {
    SCOPED_TRACE(what);
    View().Invalidate(FALSE);
    const dmtest::Capture before = Capture();
    change();
    View().Invalidate(FALSE);
    const dmtest::Capture after = Capture();
    EXPECT_NE(after.IndexHash(), before.IndexHash());
    EXPECT_EQ(FreshCapture().IndexHash(), after.IndexHash());
  }
}

TEST_F(Drawing, ARepaintOfAnUnchangedMapPutsBackWhatWasDrawnOnTheCanvasBetweenPaints) {
  components.StartWorld(View(), MapWorld(), 1);
  View().Invalidate(FALSE);
  const dmtest::Capture before = Capture();
  CCellAddress cell = At(3, 3);
  RWOrdered cells;
  cells.append(&cell);
  View().DrawCellOutlines(nullptr, nullptr, cells, PALETTERGB(255, 0, 0), false);
  View().Invalidate(FALSE);
  EXPECT_EQ(Capture().IndexHash(), before.IndexHash());
}

// The view's own repaint puts onto the window only what changed on the canvas; what another
// window covered, and outlines drawn straight onto the window, go back whole.
TEST_F(Drawing, TheWindowGetsBackWhatItLostAndWhatWasDrawnOnItButNoMore) {
  components.StartWorld(View(), MapWorld(), 1);
  View().Invalidate(FALSE);
  const dmtest::Capture before = Capture();

  class CCover : public CWnd {
    void OnPaint() override {
      CPaintDC dc(this);
      CRect client;
      GetClientRect(client);
      dc.FillSolidRect(client, PALETTERGB(0, 0, 255));
    }
  } cover;
  ASSERT_TRUE(cover.CreateEx(0, nullptr, "cover", WS_POPUP | WS_VISIBLE, CRect(100, 100, 300, 300), nullptr, 0));
  ASSERT_NE(Capture().IndexHash(), before.IndexHash());
  View().Invalidate(FALSE);
  cover.DestroyWindow();
  EXPECT_EQ(Capture().IndexHash(), before.IndexHash()) << "uncovered";

  CCellAddress cell = At(3, 3);
  RWOrdered cells;
  cells.append(&cell);
  View().DrawCellOutlines(nullptr, nullptr, cells, PALETTERGB(255, 0, 0), true);
  ASSERT_NE(Capture().IndexHash(), before.IndexHash());
  View().Invalidate(FALSE);
  EXPECT_EQ(Capture().IndexHash(), before.IndexHash()) << "an outline drawn on the window";

  // Pixels put onto the window by others where nothing changed stay: the view was not put
  // again whole.
  {
    CClientDC dc(&View());
    dc.FillSolidRect(CRect(0, 0, 8, 8), PALETTERGB(255, 0, 0));
  }
  const dmtest::Capture drawn = Capture();
  View().Invalidate(FALSE);
  EXPECT_EQ(Capture().IndexHash(), drawn.IndexHash());
}

// A scroll moves what stays in sight and draws what comes into it: the picture is the one a
// paint of the whole view shows, one cell or a screen at a time, in every direction.
TEST_F(Drawing, EveryScrollShowsWhatAPaintOfTheWholeViewShows) {
  components.StartWorld(View(), MapWorld(), 1);
  DressTheMap();
  const int columns = View().GetVisibleColumns(), rows = View().GetVisibleRows();
  struct Case {
    const char* what;
    int left, columns, up, rows;
  };
  // Each case and the next one back, so the island stays in sight.
  const Case cases[] = {
      {"right", 0, 1, 0, 0},
      {"left", 1, 1, 0, 0},
      {"down", 0, 0, 0, 1},
      {"up", 0, 0, 1, 1},
      {"down and right", 0, 2, 0, 3},
      {"up and left", 1, 2, 1, 3},
      {"a screen right", 0, columns, 0, 0},
      {"a screen left", 1, columns, 0, 0},
      {"a screen down", 0, 0, 0, rows},
      {"a screen up", 0, 0, 1, rows},
      {"all but a column right", 0, columns - 1, 0, 0},
      {"all but a column left", 1, columns - 1, 0, 0},
      {"all but a row down", 0, 0, 0, rows - 1},
      {"all but a row up", 0, 0, 1, rows - 1},
      // Ashford, one column west of home, to the left edge, where its name lies over the frame.
      {"a name to the left edge", 0, columns / 2 - 1, 0, 0},
      {"the name off the frame", 0, 1, 0, 0},
      {"the name back over the frame", 1, 1, 0, 0},
      {"home again", 1, columns / 2 - 1, 0, 0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    View().Invalidate(FALSE);
    const dmtest::Capture before = Capture();
    View().Scroll(c.left, c.columns, c.up, c.rows);
    const dmtest::Capture after = Capture();
    EXPECT_NE(after.IndexHash(), before.IndexHash());
    EXPECT_EQ(CanvasCapture().IndexHash(), after.IndexHash()) << "the canvas";
    EXPECT_EQ(FreshCapture().IndexHash(), after.IndexHash());
  }
}

// Terrain that changed while out of sight shows as a paint of the whole view shows it once the
// view is back; so does the island after a trip far enough that nothing of it was kept.
TEST_F(Drawing, TerrainThatChangedOutOfSightShowsWhenTheViewComesBack) {
  components.StartWorld(View(), MapWorld(), 1);
  DressTheMap();
  const int columns = View().GetVisibleColumns();
  struct Case {
    const char* what;
    std::function<void()> change;
    int screens;  // how far the view goes
  };
  const Case cases[] = {
      {"terrain", [&] { ChangeTerrain(At(4, 2)); }, 1},
      {"no longer explored", [&] { SetState(At(-3, 2), View().GetCellState(At(-3, 2)) & ~CellManager::STATE_EXPLORED); }, 1},
      {"explored again", [&] { SetState(At(-3, 2), View().GetCellState(At(-3, 2)) | CellManager::STATE_EXPLORED); }, 1},
      {"land rising with its shores", [&] { RaiseLand(); }, 1},
      {"the home cell's terrain, far away", [&] { ChangeTerrain(At(0, 0)); }, 3},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    View().Invalidate(FALSE);
    const dmtest::Capture before = Capture();
    View().Scroll(0, c.screens * columns, 0, 0);
    Capture();
    c.change();
    View().Invalidate(FALSE);
    Capture();
    View().Scroll(1, c.screens * columns, 0, 0);
    const dmtest::Capture back = Capture();
    EXPECT_NE(back.IndexHash(), before.IndexHash());
    EXPECT_EQ(FreshCapture().IndexHash(), back.IndexHash());
  }
}

// At the world's first row and column the view stops; at its last it shows black beyond.
TEST_F(Drawing, ScrollsAtTheWorldsEdgesShowWhatAPaintOfTheWholeViewShows) {
  components.StartWorld(View(), MapWorld(), 1);
  ExploreCorner(0, 0, 30, 40);
  const int last = CCellAddress::kWorldSize - 1;
  ExploreCorner(last - 29, last - 39, 30, 40);
  struct Case {
    const char* what;
    int left, columns, up, rows;
    bool moves;
  };
  const Case nearCorner[] = {
      {"left at the first column", 1, 1, 0, 0, false}, {"up at the first row", 0, 0, 1, 1, false},
      {"right from it", 0, 1, 0, 0, true},            {"down from it", 0, 0, 0, 1, true},
      {"back up and left", 1, 3, 1, 3, true},
  };
  const Case farCorner[] = {
      {"right to the last column", 0, 60, 0, 0, true}, {"down to the last row", 0, 0, 0, 60, true},
      {"right past it", 0, 1, 0, 0, false},           {"back left", 1, 1, 0, 0, true},
      {"back up", 0, 0, 1, 2, true},
  };
  const auto run = [&](const Case* cases, size_t count) {
    for (size_t i = 0; i < count; ++i) {
      const Case& c = cases[i];
      SCOPED_TRACE(c.what);
      View().Invalidate(FALSE);
      const dmtest::Capture before = Capture();
      View().Scroll(c.left, c.columns, c.up, c.rows);
      const dmtest::Capture after = Capture();
      EXPECT_EQ(after.IndexHash() != before.IndexHash(), c.moves);
      EXPECT_EQ(CanvasCapture().IndexHash(), after.IndexHash()) << "the canvas";
      EXPECT_EQ(FreshCapture().IndexHash(), after.IndexHash());
    }
  };
  View().GoToCell(CCellAddress(0, 0), false);
  ASSERT_EQ(View().GetOrigin().GetX(), 0);
  ASSERT_EQ(View().GetOrigin().GetY(), 0);
  run(nearCorner, std::size(nearCorner));
  View().GoToCell(CCellAddress(last - 10, last - 10), false);
  run(farCorner, std::size(farCorner));
}

}  // namespace
}  // namespace maptest
