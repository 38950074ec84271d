/*
 * Drives the locator map with scripted territories and cell states, and checks what it draws and
 * where its clicks lead. ScriptedLocator stands in for the game's data by overriding the reads of
 * bounds and state rows, and records the cells a click goes to. The fixture fixes the window's
 * size, so the tests can work out the pixel of a given cell. Open comes first, then the territory
 * and states, and ShowView after them; the message loop has to run before pixels or the shown area
 * are read.
 */
#include <gtest/gtest.h>

#include <array>
#include <atomic>
#include <map>
#include <memory>
#include <tuple>
#include <vector>

#include "screen/CLocatorMapWnd.h"
#include "tests/screen/ScreenFixture.h"

namespace {

using screentest::IndexOf;
using screentest::ScreenTest;

constexpr COLORREF kPlains = PALETTERGB(0, 128, 0);
constexpr COLORREF kHills = PALETTERGB(128, 128, 0);
// Flags in the upper bits of a state byte. The lower bits index the colours given to
// SetTerrainColours, so kExplored | kOwn | 1 is 0xC1, an explored own cell in kPlains.
constexpr int kExplored = 0x80, kOwn = 0x40, kForeign = 0x20;

// A locator that reads a state map of its own and writes down where the player sent it.
class ScriptedLocator : public CLocatorMapWnd {
 public:
  using Row = std::array<std::atomic<std::uint8_t>, CCellAddress::kBlockSize>;

  // Cells are kept by block row, block column and row within the block, 248 cells to a block side.
  // Row 1005, column 510 goes under the key (4, 2, 13), at place 14 of that row.
  void SetState(int row, int column, int state) {
    const auto key = std::make_tuple(row / 248, column / 248, row % 248);
    auto& slot = m_rows[key];
    // make_unique clears the new row, so cells that were never set read as 0, which is unexplored.
    if (!slot) slot = std::make_unique<Row>();
    (*slot)[static_cast<size_t>(column % 248)] = static_cast<std::uint8_t>(state);
  }

  // False plays a player without a territory: the map then shows nothing, whatever m_first and
  // m_last hold.
  bool m_hasBounds = true;
  CCellAddress m_first, m_last;
  std::vector<CCellAddress> m_wentTo;
  int m_closed = 0;

 protected:
  bool ReadTerritoryBounds(CCellAddress& first, CCellAddress& last) override {
    first = m_first;
    last = m_last;
    return m_hasBounds;
  }
  // Rows no test has set give null, which the map meets often, as a test sets only a few cells. A
  // found row stays at its address while m_rows grows, because the map holds it through a pointer.
  const std::atomic<std::uint8_t>* ReadStateRow(int a, int b, int c) override {
    const auto at = m_rows.find(std::make_tuple(a, b, c));
    return at == m_rows.end() ? nullptr : at->second->data();
  }
  void GoToCell(const CCellAddress& cell) override { m_wentTo.push_back(cell); }
  void CloseMap() override { ++m_closed; }

 private:
  std::map<std::tuple<int, int, int>, std::unique_ptr<Row>> m_rows;
};

class LocatorMap : public ScreenTest {
 protected:
  // These sizes put the window's centre at (82, 42), from which the pixel positions in the tests
  // are counted.
  static constexpr int kWidth = 164, kHeight = 84;

  void Open() {
    locator.SetContext(nullptr, nullptr, 4, 4);
    ASSERT_TRUE(locator.Create(&host));
    locator.SetWindowPos(nullptr, 0, 0, kWidth, kHeight, SWP_NOZORDER);
    const COLORREF colours[] = {PALETTERGB(0, 0, 0), kPlains, kHills};
    locator.SetTerrainColours(colours, 3);
  }
  // The view shows rows and columns from (row, column), `rows` x `columns` cells.
  void ShowView(int row, int column, int rows, int columns) {
    // The last cell belongs to the view, hence the minus one: ShowView(1002, 506, 6, 8) covers
    // rows 1002 to 1007 and columns 506 to 513.
    locator.SetViewArea(CCellAddress(row, column), CCellAddress(row + rows - 1, column + columns - 1));
  }
  void Territory(int row, int column, int lastRow, int lastColumn) {
    locator.m_first = CCellAddress(row, column);
    locator.m_last = CCellAddress(lastRow, lastColumn);
  }
  // Painting waits in the message loop, so it is pumped before the pixel is read.
  int Pixel(int x, int y) {
    ui.PumpUntilIdle();
    return PixelAt(&locator, x, y);
  }
  void Click(int x, int y) {
    MoveTo(&locator, CPoint(x, y));
    ui.Press();
    ui.Release();
    ui.PumpUntilIdle();
  }

  ScriptedLocator locator;
};

TEST_F(LocatorMap, ExploredCellsInTheirColoursOutlinedByOwnerAroundTheViewsMark) {
  Open();
  // A territory of 10 rows and 20 columns at row 1000, column 500; the view shows 6 x 8 cells
  // centred on row 1005, column 510, which the window's centre (82, 42) shows.
  Territory(1000, 500, 1009, 519);
  locator.SetState(1005, 510, kExplored | kOwn | 1);
  locator.SetState(1005, 511, kExplored | 2);
  locator.SetState(1005, 512, kExplored | kForeign | 2);
  locator.SetState(1005, 513, 2);  // not explored
  locator.SetState(1000, 500, kExplored | 1);
  ShowView(1002, 506, 6, 8);
  ui.PumpUntilIdle();
  const CLocatorMapWnd::Area shown = locator.GetShownArea();
  EXPECT_EQ((std::vector<int>{1000, 1009, 500, 519}),
            (std::vector<int>{shown.firstRow, shown.lastRow, shown.firstColumn, shown.lastColumn}))
      << "a small territory is shown whole";
  // Cells are four pixels apart, so columns 511, 512 and 513 begin at x + 4, x + 8 and x + 12. An
  // owned cell has its outline on the first pixel and its terrain one pixel further in.
  const int x = 80, y = 40;  // the centre cell's square
  EXPECT_EQ(IndexOf(PALETTERGB(0, 0, 255)), Pixel(x, y));
  EXPECT_EQ(IndexOf(kPlains), Pixel(x + 1, y + 1));
  EXPECT_EQ(IndexOf(kHills), Pixel(x + 5, y + 1)) << "an explored cell of no one";
  EXPECT_EQ(IndexOf(PALETTERGB(255, 0, 0)), Pixel(x + 8, y));
  EXPECT_EQ(IndexOf(kHills), Pixel(x + 9, y + 1));
  EXPECT_EQ(IndexOf(PALETTERGB(0, 0, 0)), Pixel(x + 13, y + 1)) << "an unexplored cell stays black";
  // Row 1000 is five rows above the centre cell and column 500 ten columns to its left: 20 and 40
  // pixels.
  EXPECT_EQ(IndexOf(kPlains), Pixel(x - 40, y - 20)) << "the territory's first cell";
  // The view's 8 x 6 cells, 32 x 24 pixels, bracketed around the window's centre.
  EXPECT_EQ(IndexOf(PALETTERGB(0, 255, 0)), Pixel(66, 30));
  EXPECT_EQ(IndexOf(PALETTERGB(0, 255, 0)), Pixel(98, 54));
  EXPECT_EQ(IndexOf(PALETTERGB(192, 192, 192)), Pixel(kWidth - 16, 5)) << "the close box";
  EXPECT_TRUE(dmtest::MatchesGolden(CaptureClient(&locator), 0x929c2471a6722d5dull, "locator_map"));

  // The scripted map still holds 2 for this cell, so the new colours can only come from the state
  // passed here.
  locator.UpdateCell(1005, 513, kExplored | kOwn | 1);
  EXPECT_EQ(IndexOf(PALETTERGB(0, 0, 255)), Pixel(x + 12, y)) << "one cell redrawn";
  EXPECT_EQ(IndexOf(kPlains), Pixel(x + 13, y + 1));
}

TEST_F(LocatorMap, ALargeTerritoryIsCutToSixtyRowsAndFiftyColumnsAroundTheView) {
  Open();
  Territory(2000, 3000, 2099, 3099);
  ShowView(2040, 3030, 30, 40);  // centre row 2055, column 3050
  ui.PumpUntilIdle();
  const CLocatorMapWnd::Area shown = locator.GetShownArea();
  // The cut is not centred on the view: it begins 15 rows above and 5 columns left of the centre.
  // That gives rows 2040 to 2099 and columns 3045 to 3094, all inside the territory.
  EXPECT_EQ(2055 - 15, shown.firstRow);
  EXPECT_EQ(60, shown.Rows());
  EXPECT_EQ(3050 - 5, shown.firstColumn);
  EXPECT_EQ(50, shown.Columns());

  locator.m_hasBounds = false;
  // Clearing m_hasBounds has no effect until the map reads the bounds again, which Refresh brings
  // about.
  locator.Refresh();
  EXPECT_TRUE(locator.GetShownArea().IsEmpty()) << "no territory: nothing shown";
  EXPECT_EQ(IndexOf(PALETTERGB(0, 0, 0)), Pixel(80, 40));
}

TEST_F(LocatorMap, AClickBringsTheViewToTheCellAndTheCloseBoxHidesTheMap) {
  Open();
  Territory(100, 100, 120, 140);
  ShowView(100, 110, 10, 20);  // centre row 105, column 120, at (82, 42)
  ui.PumpUntilIdle();
  // The centre cell's square begins at (80, 40). The click at (91, 33) is 11 pixels right and 7 up
  // of that corner, which falls in column 122 and row 103.
  Click(82 + 9, 42 - 9);  // two columns right, two rows up
  ASSERT_EQ(1u, locator.m_wentTo.size());
  EXPECT_EQ(103, locator.m_wentTo[0].GetX());
  EXPECT_EQ(122, locator.m_wentTo[0].GetY());

  ShowView(31490, 31480, 10, 20);  // the world's bottom-right corner
  // The click at (144, 81) falls 10 rows and 16 columns past the centre cell (31495, 31490), at
  // row 31505 and column 31506. The world has 127 blocks of 248 cells each way, so both are held
  // to the last cell, 31495.
  Click(kWidth - 20, kHeight - 3);
  ASSERT_EQ(2u, locator.m_wentTo.size());
  EXPECT_EQ(31495, locator.m_wentTo[1].GetX()) << "beyond the last row";
  EXPECT_EQ(31495, locator.m_wentTo[1].GetY()) << "beyond the last column";
  const CCellAddress& corner = locator.m_wentTo[1];
  EXPECT_EQ((std::vector<int>{126, 126, 247, 247}), (std::vector<int>{corner.m_a, corner.m_b, corner.m_c, corner.m_d}));

  Click(2, 40);
  EXPECT_EQ(2u, locator.m_wentTo.size()) << "on the frame nothing happens";
  // The close box takes this click for itself: the map is closed once and no further cell is
  // recorded.
  Click(kWidth - 5, 10);
  EXPECT_EQ(1, locator.m_closed);
  EXPECT_EQ(2u, locator.m_wentTo.size());
}

}  // namespace
