// The map's geometry in its window: cells to points and back, centring, the visible area,
// scrolling within the world's edges, and the tiles asked for as they come into sight.
#include <gtest/gtest.h>

#include <cstdio>
#include <set>

#include "net/ResultCodes.h"
#include "tests/map/support/MapFixture.h"
#include "tests/model/ModelTestLog.h"

namespace maptest {
namespace {

using namespace testworld;

class Geometry : public testing::Test {
 protected:
  Geometry() { components.Attach(window.View()); }

  CellManager& View() { return window.View(); }
  // Request 19 with both corners at the cell.
  int Centre(const CCellAddress& a, const CCellAddress& b) {
    const Payload request = EncodeRegion({static_cast<std::uint8_t>(a.m_a), static_cast<std::uint8_t>(a.m_b),
                                          static_cast<std::uint8_t>(a.m_c), static_cast<std::uint8_t>(a.m_d)},
                                         {static_cast<std::uint8_t>(b.m_a), static_cast<std::uint8_t>(b.m_b),
                                          static_cast<std::uint8_t>(b.m_c), static_cast<std::uint8_t>(b.m_d)});
    return View().OnCentreView(request.data(), 1, static_cast<int>(request.size()) - 1);
  }
  // Puts the origin exactly at a cell: centring on it steps back half the view, which the
  // scroll then walks forward again.
  void SetOrigin(const CCellAddress& origin) {
    ASSERT_EQ(Centre(origin, origin), RC_NONE);
    const CCellAddress now = View().GetOrigin();
    View().Scroll(0, origin.GetY() - now.GetY(), 0, origin.GetX() - now.GetX());
    ASSERT_EQ(Text(View().GetOrigin()), Text(origin));
  }
  std::string Hit(int x, int y) {
    CCellAddress cell;
    View().HitTest(x, y, cell);
    return Text(cell);
  }

  ScopedModelLog log;
  MapComponents components;
  MapWindow window{800, 600};
};

TEST_F(Geometry, TheViewSizeGivesItsRowsAndColumns) {
  const CSize size = View().GetClientSize();
  EXPECT_EQ(View().GetVisibleRows(), size.cy / 49 + 1);
  EXPECT_EQ(View().GetVisibleColumns(), size.cx / 43 + 1);
  CRect placed;
  View().GetWindowRect(placed);
  window.Frame().ScreenToClient(placed);
  EXPECT_EQ(placed.left, 150);
  EXPECT_EQ(placed.top, 0);
  // Its children are clipped out of its paint, and it has no sunken edge.
  EXPECT_TRUE(View().GetStyle() & WS_CLIPCHILDREN);
  EXPECT_FALSE(View().GetExStyle() & WS_EX_CLIENTEDGE);
}

TEST_F(Geometry, EveryVisibleCellIsHitAtItsCentreWhateverTheColumnParityAndBlock) {
  const CCellAddress origins[] = {CCellAddress(5, 5, 100, 100), CCellAddress(5, 5, 244, 243),
                                  CCellAddress(0, 0, 0, 0), CCellAddress(126, 126, 240, 239)};
  for (const CCellAddress& origin : origins) {
    SCOPED_TRACE(Text(origin));
    SetOrigin(origin);
    int checked = 0;
    for (int i = 0; i < View().GetVisibleRows(); ++i) {
      for (int j = 0; j < View().GetVisibleColumns(); ++j) {
        const int x = origin.GetX() + i, y = origin.GetY() + j;
        if (x > CellManager::kLastGlobal || y > CellManager::kLastGlobal) continue;
        const CCellAddress cell(x, y);
        CPoint centre, corner;
        View().CellToScreen(cell, 2, centre);
        View().CellToScreenTopLeft(cell, corner);
        EXPECT_EQ(centre.x - corner.x, 28);
        EXPECT_EQ(centre.y - corner.y, 24);
        EXPECT_EQ(corner.x, j * 43);
        EXPECT_EQ(corner.y, i * 49 + (y % 2 ? 24 : 0));
        ASSERT_EQ(Hit(centre.x, centre.y), Text(cell)) << i << " " << j;
        ++checked;
      }
    }
    EXPECT_GT(checked, 40);
  }
}

TEST_F(Geometry, PointsOffTheWorldHitNoCell) {
  // The gap above an odd column's first row belongs to the last row of the block above ...
  SetOrigin(CCellAddress(1, 0, 0, 0));
  EXPECT_EQ(Hit(43 + 28, 5), "[0,0,247,1]");
  // ... and to nothing at the world's top edge.
  SetOrigin(CCellAddress(0, 0, 0, 0));
  EXPECT_EQ(Hit(43 + 28, 5), "[0,0,-1,1]");
  // Past the last block at the bottom and the right there is no cell either.
  SetOrigin(CCellAddress(126, 126, 240, 240));
  EXPECT_EQ(Hit(10, 8 * 49 + 10), "[126,126,-1,240]");
  EXPECT_EQ(Hit(8 * 43 + 20, 10), "[126,126,240,-1]");
  EXPECT_EQ(Hit(10, 7 * 49 + 10), "[126,126,247,240]");

  View().ResetWorld();
  EXPECT_EQ(Hit(100, 100), "[-1,-1,-1,-1]");
}

TEST_F(Geometry, CentringTakesTheMiddleOfTheTwoCellsAndStopsAtTheWorldsCorner) {
  MapComponents windowless;
  CellManager plain;
  windowless.Attach(plain);
  const Payload early = EncodeRegion({6, 6, 0, 0}, {6, 6, 0, 0});
  EXPECT_EQ(plain.OnCentreView(early.data(), 1, static_cast<int>(early.size()) - 1), RC_INIT_FAILED);
  EXPECT_EQ(Text(plain.GetOrigin()), "[-1,-1,-1,-1]");

  const int rows = View().GetVisibleRows(), columns = View().GetVisibleColumns();
  ASSERT_EQ(Centre(CCellAddress(5, 5, 200, 100), CCellAddress(6, 5, 10, 110)), RC_NONE);
  // Rows 200 of block 5 and 10 of block 6 meet at row 229 of block 5; columns at 105.
  const CCellAddress middle(5, 5, 229, 105);
  EXPECT_EQ(View().GetOrigin().GetX(), middle.GetX() - rows / 2);
  EXPECT_EQ(View().GetOrigin().GetY(), middle.GetY() - columns / 2);

  ASSERT_EQ(Centre(CCellAddress(0, 0, 1, 2), CCellAddress(0, 0, 1, 2)), RC_NONE);
  EXPECT_EQ(Text(View().GetOrigin()), "[0,0,0,0]");

  // The region asked for runs from the origin to the last visible cell; the locator's marker
  // stops one row and one column short of it.
  const auto regions = components.link.Regions();
  ASSERT_FALSE(regions.empty());
  EXPECT_EQ(regions.back().first, "[0,0,0,0]");
  EXPECT_EQ(regions.back().last, Text(CCellAddress(rows - 1, columns - 1)));
  EXPECT_EQ(components.screen.LocatorCalls().back(),
            "marker [0,0,0,0] " + Text(CCellAddress(rows - 2, columns - 2)));
}

TEST_F(Geometry, GoingToACellCentresItSelectsItWhenAskedAndStopsAtTheWorldsCorner) {
  const int rows = View().GetVisibleRows(), columns = View().GetVisibleColumns();
  const CCellAddress cell(6, 6, 100, 101);
  View().GoToCell(cell, false);
  EXPECT_EQ(View().GetOrigin().GetX(), cell.GetX() - rows / 2);
  EXPECT_EQ(View().GetOrigin().GetY(), cell.GetY() - columns / 2);
  EXPECT_TRUE(View().GetSelection().isEmpty());
  EXPECT_EQ(components.link.Regions().back().first, Text(View().GetOrigin()));

  View().GoToCell(CCellAddress(0, 0, 2, 1), true);
  EXPECT_EQ(Text(View().GetOrigin()), "[0,0,0,0]");
  EXPECT_EQ(Text(View().GetCurrentCell()), "[0,0,2,1]");
  EXPECT_EQ(View().GetSelection().entries(), 1u);
}

TEST_F(Geometry, AMalformedCentreIsRefusedAndLogged) {
  SetOrigin(CCellAddress(5, 5, 5, 5));
  const Payload outside = EncodeRegion({127, 0, 0, 0}, {0, 0, 0, 0});
  EXPECT_EQ(View().OnCentreView(outside.data(), 1, static_cast<int>(outside.size()) - 1), RC_BAD_PARAMETER);
  const Payload badCell = EncodeRegion({0, 0, 0, 0}, {0, 0, 0, 248});
  EXPECT_EQ(View().OnCentreView(badCell.data(), 1, static_cast<int>(badCell.size()) - 1), RC_BAD_PARAMETER);
  for (int length = 0; length < 8; ++length) EXPECT_EQ(View().OnCentreView(outside.data(), 1, length), RC_MISSING_INFO);
  EXPECT_EQ(Text(View().GetOrigin()), "[5,5,5,5]");
  EXPECT_TRUE(log.Has("Centre of view between [127,0,0,0] and [0,0,0,0] lies outside the world."));
}

TEST_F(Geometry, ScrollingMovesThePossibleWayAndStopsAtTheEndOfTheWorld) {
  SetOrigin(CCellAddress(0, 0, 0, 5));
  components.screen.Clear();
  View().Scroll(1, 3, 1, 3);  // left and up: only left is possible, and only as far as column 2
  EXPECT_EQ(Text(View().GetOrigin()), "[0,0,0,2]");
  View().Scroll(1, 3, 0, 0);
  EXPECT_EQ(Text(View().GetOrigin()), "[0,0,0,0]");
  components.screen.Clear();
  View().Scroll(1, 1, 1, 1);
  EXPECT_EQ(Text(View().GetOrigin()), "[0,0,0,0]");
  EXPECT_EQ(components.screen.Statuses(), std::vector<std::string>{"Scrolling..."});
  EXPECT_EQ(components.screen.Errors(), std::vector<std::string>{"You're at the end of the world!"});

  components.screen.Clear();
  View().Scroll(0, 1, 0, 2);  // right and down
  EXPECT_EQ(Text(View().GetOrigin()), "[0,0,2,1]");
  EXPECT_EQ(components.screen.Statuses(), (std::vector<std::string>{"Scrolling...", "(null)"}));

  SetOrigin(CCellAddress(126, 126, 247, 247));
  components.screen.Clear();
  View().Scroll(0, 1, 0, 1);
  EXPECT_EQ(components.screen.Errors(), std::vector<std::string>{"You're at the end of the world!"});
}

TEST_F(Geometry, TilesInSightAreAskedForOnceWholeAndAligned) {
  for (const CCellAddress& centre : {CCellAddress(5, 5, 100, 100), CCellAddress(126, 126, 247, 247)}) {
    SCOPED_TRACE(Text(centre));
    ASSERT_EQ(Centre(centre, centre), RC_NONE);
    components.link.Clear();
    components.screen.Clear();
    View().RequestMissingTiles();
    const CCellAddress origin = View().GetOrigin();
    const int top = origin.GetX(), left = origin.GetY();
    const int bottom = std::min(top + View().GetVisibleRows() - 1, CellManager::kLastGlobal);
    const int right = std::min(left + View().GetVisibleColumns() - 1, CellManager::kLastGlobal);
    std::set<std::pair<int, int>> expected;
    for (int x = top / 8 * 8; x <= bottom; x += 8) {
      for (int y = left / 8 * 8; y <= right; y += 8) expected.emplace(x, y);
    }
    std::set<std::pair<int, int>> asked;
    for (const auto& tile : components.link.Tiles()) {
      CCellAddress first, last;
      ASSERT_EQ(std::sscanf(tile.first.c_str(), "[%d,%d,%d,%d]", &first.m_a, &first.m_b, &first.m_c, &first.m_d), 4);
      ASSERT_EQ(std::sscanf(tile.last.c_str(), "[%d,%d,%d,%d]", &last.m_a, &last.m_b, &last.m_c, &last.m_d), 4);
      // Every tile is 8 x 8 cells, also the last one of the world (31,496 = 3,937 x 8).
      EXPECT_EQ(last.GetX() - first.GetX(), 7);
      EXPECT_EQ(last.GetY() - first.GetY(), 7);
      EXPECT_TRUE(asked.emplace(first.GetX(), first.GetY()).second) << tile.first;
    }
    EXPECT_EQ(asked, expected);
    EXPECT_EQ(components.screen.Busy(), std::vector<int>(asked.size(), CGameScreen::BUSY_SCOUTING));
  }

  // Asked tiles are not asked again, answered or not; an answer ends the busy reason it began,
  // a tile nobody asked for ends none.
  ASSERT_EQ(Centre(CCellAddress(5, 5, 100, 100), CCellAddress(5, 5, 100, 100)), RC_NONE);
  const CCellAddress origin = View().GetOrigin();
  View().Scroll(0, 3, 0, 0);
  View().Scroll(1, 3, 0, 0);
  const size_t afterScroll = components.link.Tiles().size();
  View().RequestMissingTiles();
  EXPECT_EQ(components.link.Tiles().size(), afterScroll);
  components.screen.Clear();
  const int row = origin.GetX() / 8 * 8, column = origin.GetY() / 8 * 8;
  EXPECT_TRUE(View().IsTileRequested(column, row));
  View().MarkTileLoaded(column, row);
  View().MarkTileLoaded(0, 0);
  EXPECT_EQ(components.screen.Busy(), std::vector<int>{-CGameScreen::BUSY_SCOUTING});
  EXPECT_TRUE(View().IsTileLoaded(column, row));
  EXPECT_FALSE(View().IsTileRequested(column, row));
}

TEST_F(Geometry, StatesCoveringWholeTilesMarkThemLoadedSoTheyAreNeverAsked) {
  components.StartWorld(View(), DefaultWorld(), 1);
  // The start-up states cover the default world's blocks in whole tiles around the home cell.
  EXPECT_TRUE(View().IsTileLoaded(6 * 248, 6 * 248));
  EXPECT_TRUE(View().IsTileLoaded(6 * 248 - 8, 6 * 248 - 8));
  components.link.Clear();
  View().RequestMissingTiles();
  for (const auto& tile : components.link.Tiles()) {
    CCellAddress first;
    ASSERT_EQ(std::sscanf(tile.first.c_str(), "[%d,%d,%d,%d]", &first.m_a, &first.m_b, &first.m_c, &first.m_d), 4);
    EXPECT_FALSE(View().IsTileLoaded(first.GetY(), first.GetX())) << tile.first;
    EXPECT_TRUE(first.GetX() < 6 * 248 - 16 || first.GetX() >= 6 * 248 + 16 || first.GetY() < 6 * 248 - 16 ||
                first.GetY() >= 6 * 248 + 16)
        << tile.first;
  }
}

}  // namespace
}  // namespace maptest
