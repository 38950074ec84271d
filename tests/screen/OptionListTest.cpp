/*
 * Drives an option list control through a test window with simulated mouse, keys and clock, and
 * checks both its pixels and its reports to the owner. The fixture makes the list without a
 * window, so a test first picks limits and style through Make, then hands over entries through
 * Fill or a direct call, and only then moves or clicks. The owner's reports pile up as strings
 * such as "hover 5" until Take returns and empties them, so each Take also starts a new period for
 * the next check.
 */
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "model/CStatisticSource.h"
#include "widgets/CImage.h"
#include "widgets/COptionListCtrl.h"
#include "widgets/CScrollButtonPair.h"
#include "tests/screen/ScreenFixture.h"

namespace {

using screentest::IndexOf;
using screentest::RecordingListener;
using screentest::ScreenTest;

// Every statistic is its id times ten, and 0 for id 0.
class TenfoldSource : public CStatisticSource {
 public:
  int GetStatistic(int id) override {
    // Keeps the ids in the order they were asked, repeats included, so that a test can check both
    // the order and the number of questions.
    m_asked.push_back(id);
    return id * 10;
  }
  int GetStatisticOf(int, int) override { return 0; }
  CString GetStatisticName(int) override { return ""; }
  CString GetStatisticNameOf(int, int) override { return ""; }
  std::vector<int> m_asked;
};

// Members are destroyed in reverse order, so the list goes first, while the owner and the arrays
// it was given still exist. The host window of the base class goes after all of them.
class OptionList : public ScreenTest {
 protected:
  OptionList() {
    LoadScrollArrowPictures(&services);
    strip = services.LoadRequiredImage("CmdsDir", true);
    list = std::make_unique<COptionListCtrl>();
  }

  // The list at (20, 20) of the host, made after Init and the style.
  void Make(int maxWidth, int maxHeight, int style) {
    // Limits and style are set before the window exists. The zero size given to MoveWindow is only
    // a start: the list takes its real size when it receives entries.
    list->Init(maxWidth, maxHeight);
    list->SetStyleFlag(style, 1);
    ASSERT_TRUE(list->Create(&host));
    list->MoveWindow(20, 20, 0, 0);
  }
  // `count` entries of the 16 x 16 direction strip.
  void Fill(int rows, int columns, int count, CStatisticSource* source = nullptr) {
    // The arrays hold ten numbers, so count may be at most 10. Zero rows and columns leave the
    // layout to the list, which then works within its maximum size.
    list->SetStripItems(strip, rows, columns, 16, 16, &owner, count, values, indexes, source);
    ui.PumpUntilIdle();
  }
  // The middle of cell (row, column) of a list with grid lines and no inset.
  static CPoint Cell(int row, int column) { return CPoint(column * 17 + 9, row * 17 + 9); }
  // Reads the grid line at the left of a cell, halfway down. Cells repeat every 17 pixels, 16 of
  // picture and 1 of line, so OutlineAt(0, 3) reads the point (51, 8).
  int OutlineAt(int row, int column) { return PixelAt(list.get(), column * 17, row * 17 + 8); }

  CImage* strip = nullptr;
  // The numbers are shuffled so that a position is not mistaken for a value: entry 0 reports 5 and
  // entry 2 reports 6. Entries 1, 3, 8 and 9 equal their own position, so a check on one of these
  // alone cannot tell the two apart.
  const int values[10] = {5, 1, 6, 3, 0, 4, 7, 2, 8, 9};
  const int indexes[10] = {5, 1, 6, 3, 0, 4, 7, 2, 8, 9};
  RecordingListener owner;
  std::unique_ptr<COptionListCtrl> list;
};

TEST(OptionListSize, CalcSizeAddsGridLinesBorderFrameAndStrip) {
  // The sizes add up from the cells, one grid line more than there are cells, 1 extra pixel, 9 for
  // the strip (width only), 2 for a border and 10 for a frame. The framed case gives 4 * 33 + 1 +
  // 1 + 9 + 10 = 153 wide and 2 * 33 + 1 + 1 + 10 = 78 high. With no cells the result is 0 x 0,
  // without the extras.
  const struct {
    int columns, rows, width, height, style;
    LONG cx, cy;
  } cases[] = {
      {4, 1, 32, 32, OLS_FIXEDSIZE, 143, 35},
      {4, 1, 32, 32, OLS_FIXEDSIZE | OLS_NOSCROLLSTRIP, 134, 35},
      {4, 2, 40, 40, OLS_NOGRID | OLS_NOSCROLLSTRIP, 161, 81},
      {1, 3, 12, 28, OLS_NOGRID | OLS_BORDER, 24, 87},
      {4, 2, 32, 32, OLS_FRAME, 153, 78},
      {0, 0, 32, 32, 0, 0, 0},
  };
  for (const auto& c : cases) {
    const SIZE* size = COptionListCtrl::CalcSize(c.columns, c.rows, c.width, c.height, c.style);
    EXPECT_EQ(c.cx, size->cx) << c.columns << "x" << c.rows << " style " << c.style;
    EXPECT_EQ(c.cy, size->cy) << c.columns << "x" << c.rows << " style " << c.style;
  }
}

TEST_F(OptionList, FourEntriesOfAFixedSizeListShowInOneRowWithGridLines) {
  const SIZE size = *COptionListCtrl::CalcSize(4, 1, 32, 32, OLS_FIXEDSIZE);
  CImage* pictures[4] = {
      services.LoadRequiredImage("ProfFarmer32", false), services.LoadRequiredImage("ProfMiner32", false),
      services.LoadRequiredImage("ProfProducer32", false), services.LoadRequiredImage("ProfScientist32", false)};
  Make(size.cx, size.cy, OLS_FIXEDSIZE);
  list->SetColumnItems(pictures, 1, 4, 32, 32, &owner, 4, values, nullptr, nullptr);
  EXPECT_EQ(4, list->GetColumns());
  EXPECT_EQ(1, list->GetVisibleRows());
  // The width of a fixed size list includes the strip even while the strip is hidden: 4 * 33 + 2 +
  // 9 = 143.
  EXPECT_FALSE(list->GetScrollStrip().IsWindowVisible());
  CRect client;
  list->GetClientRect(client);
  EXPECT_EQ(CRect(0, 0, 143, 35), client);
  EXPECT_TRUE(dmtest::MatchesGolden(CaptureClient(list.get()), 0x19f6c8271c22c124ull, "option_list_row"));
}

TEST_F(OptionList, RowsThatDoNotFitGiveUpAColumnForTheStripAndScrollWithinTheirEnds) {
  Make(4 * 17 + 1, 2 * 17 + 1, 0);  // room for four columns and two rows
  Fill(0, 0, 10);
  // Four columns need all 69 pixels and the strip needs 9 more, so three columns remain and ten
  // entries take 4 rows.
  EXPECT_EQ(3, list->GetColumns()) << "one column less for the strip";
  EXPECT_EQ(4, list->GetTotalRows());
  EXPECT_EQ(2, list->GetVisibleRows());
  // This local name hides the fixture's strip picture in the rest of the test. Fill still uses the
  // picture.
  CScrollButtonPair& strip = list->GetScrollStrip();
  ASSERT_TRUE(strip.IsWindowVisible());
  CRect place;
  strip.GetWindowRect(place);
  list->ScreenToClient(place);
  // Three columns end at 3 * 17 + 1 = 52, where the strip starts. It is 9 wide and as high as the
  // two rows, 2 * 17 + 1 = 35.
  EXPECT_EQ(CRect(52, 0, 61, 35), place);
  EXPECT_TRUE(dmtest::MatchesGolden(CaptureClient(list.get()), 0x92200ce265416ea3ull, "option_list_strip"));

  // The arrows, clicked as a player clicks them.
  ui.Click(&strip.GetUpButton());
  ui.PumpUntilIdle();
  EXPECT_EQ(0, list->GetFirstVisibleRow()) << "row 0 shows already";
  // Four clicks are more than the list can follow: with 4 rows of which 2 show, the first row can
  // be at most 4 - 2 = 2.
  for (int i = 0; i < 4; ++i) {
    ui.Click(&strip.GetDownButton());
    ui.PumpUntilIdle();
  }
  EXPECT_EQ(2, list->GetFirstVisibleRow()) << "stops where the last rows show";
  ui.Click(&strip.GetUpButton());
  ui.PumpUntilIdle();
  EXPECT_EQ(1, list->GetFirstVisibleRow());

  // Entry 3 (value 3) is the first of the row that shows first now.
  MoveTo(list.get(), Cell(0, 0));
  EXPECT_EQ((std::vector<std::string>{"hover 3"}), owner.Take());
  list->SetStyleFlag(OLS_KEEPSCROLL, 1);
  Fill(0, 0, 10);
  EXPECT_EQ(1, list->GetFirstVisibleRow()) << "kept";
  // Six entries make two rows, which both fit, so row 0 is the only possible first row even with
  // OLS_KEEPSCROLL set.
  Fill(0, 0, 6);
  EXPECT_EQ(0, list->GetFirstVisibleRow()) << "moved back so that the last rows are filled";
}

TEST_F(OptionList, HoverTellsTheOwnerEachEntryAndNothingForAGap) {
  Make(0, 0, 0);
  Fill(2, 2, 3);  // index 3 is a gap
  MoveTo(list.get(), Cell(0, 0));
  // The list holds the mouse capture while the pointer is over it. Without that, the later move to
  // (-5, 9) would not reach it and it could not report the leaving.
  EXPECT_EQ(&*list, CWnd::GetCapture());
  // A move inside the same cell is silent, and so is the step from an entry to the gap. That is
  // why six moves give only four reports.
  MoveTo(list.get(), Cell(0, 0) + CPoint(2, 2));
  MoveTo(list.get(), Cell(1, 1));
  MoveTo(list.get(), Cell(1, 0));
  MoveTo(list.get(), CPoint(-5, 9));
  EXPECT_EQ(nullptr, CWnd::GetCapture());
  MoveTo(list.get(), Cell(1, 1));
  EXPECT_EQ((std::vector<std::string>{"hover 5", "hover 6", "hover -1", "hover -1"}), owner.Take())
      << "entry 0, entry 2, leaving, entering over the gap";
}

TEST_F(OptionList, AClickBlinksTheCellAndReportsShiftAndControl) {
  Make(0, 0, OLS_STICKYSELECT);
  Fill(1, 3, 3);
  const struct {
    std::vector<UINT> keys;
    int modifiers;
  } cases[] = {{{}, 0}, {{VK_SHIFT}, 1}, {{VK_CONTROL}, 2}, {{VK_SHIFT, VK_CONTROL}, 3}};
  for (const auto& c : cases) {
    MoveTo(list.get(), Cell(0, 1));
    // Drops a hover report caused by the move, so that the Take below finds the command alone.
    owner.Take();
    clock.ClearSleeps();
    // The keys are held from before the press until after the release, so both halves of the click
    // see them. Shift counts 1 and control 2, which makes 3 together.
    for (UINT key : c.keys) ui.KeyDown(key);
    ui.Press();
    ui.Release();
    for (UINT key : c.keys) ui.KeyUp(key);
    ui.PumpUntilIdle();
    EXPECT_EQ(std::vector<std::string>{"command 1 " + std::to_string(c.modifiers)}, owner.Take());
    // The sleeps are those of this click alone, because ClearSleeps ran before it.
    EXPECT_EQ(std::vector<std::uint32_t>(6, 50), clock.Sleeps()) << "six steps of 50 ms";
  }
  EXPECT_EQ(1, list->GetSelectedIndex());
  EXPECT_EQ(1, list->GetSelectedValue());
  EXPECT_EQ(IndexOf(RGB(255, 0, 255)), OutlineAt(0, 1)) << "left highlighted";
}

TEST_F(OptionList, WithoutHighlightNothingIsRedrawnButTheOwnerHearsEverything) {
  Make(0, 0, OLS_NOHIGHLIGHT);
  Fill(1, 3, 3);
  const std::uint64_t before = CaptureClient(list.get()).IndexHash();
  MoveTo(list.get(), Cell(0, 2));
  EXPECT_EQ(before, CaptureClient(list.get()).IndexHash());
  ui.Press();
  ui.Release();
  ui.PumpUntilIdle();
  EXPECT_EQ(before, CaptureClient(list.get()).IndexHash());
  EXPECT_EQ((std::vector<std::string>{"hover 6", "command 6 0"}), owner.Take());
}

TEST_F(OptionList, EntriesIgnoreTheMouseUntilTheyAreDrawn) {
  list->Init(0, 0);
  list->SetStripItems(strip, 1, 3, 16, 16, &owner, 3, values, indexes, nullptr);  // before the window
  ASSERT_TRUE(list->Create(&host));
  // The size is given by hand here: 3 * 17 + 1 = 52 wide and 17 + 1 = 18 high. The entries set
  // earlier had no window to be drawn in, and creating one later does not make them answer.
  list->MoveWindow(20, 20, 52, 18);
  MoveTo(list.get(), Cell(0, 0));
  ui.Press();
  ui.Release();
  ui.PumpUntilIdle();
  EXPECT_TRUE(owner.Take().empty());
  // The same call, now with a window in place, draws the entries and makes them answer the
  // pointer.
  list->SetStripItems(strip, 1, 3, 16, 16, &owner, 3, values, indexes, nullptr);
  MoveTo(list.get(), Cell(0, 1));
  EXPECT_EQ((std::vector<std::string>{"hover 1"}), owner.Take());

  // A drawn list stays drawn when its window grows.
  const int before = PixelAt(list.get(), 9, 9);
  list->MoveWindow(20, 20, 80, 30);
  ui.PumpUntilIdle();
  EXPECT_EQ(before, PixelAt(list.get(), 9, 9));
}

TEST_F(OptionList, ACountSourceNumbersEveryVisibleCellAlsoZero) {
  TenfoldSource counts;
  CFont small;
  small.CreatePointFont(70, "MS Sans Serif");
  CImage* pictures[3] = {services.LoadRequiredImage("ProfFarmer32", false),
                         services.LoadRequiredImage("ProfMiner32", false),
                         services.LoadRequiredImage("caravan", false)};
  const int ids[3] = {12, 0, 7};
  Make(0, 0, 0);
  list->SetCountFont(&small);
  list->SetColumnItems(pictures, 1, 3, 32, 32, &owner, 3, ids, nullptr, &counts);
  // No message has been pumped yet, so the list asks for its counts within SetColumnItems, once
  // for each cell from left to right. The numbers to draw are 120, 0 and 70.
  EXPECT_EQ((std::vector<int>{12, 0, 7}), counts.m_asked);
  EXPECT_TRUE(dmtest::MatchesGolden(CaptureClient(list.get()), 0x371c2842ec18a161ull, "option_list_counts"));
}

TEST_F(OptionList, SelectionByTheProgramKeepsOneCellHighlighted) {
  Make(0, 0, OLS_STICKYSELECT);
  Fill(1, 4, 4);
  EXPECT_EQ(-1, list->GetSelectedIndex());
  EXPECT_EQ(-1, list->GetSelectedValue());
  // Four entries have the indexes 0 to 3, so 4 and -1 are refused. The owner hears nothing of
  // these, nor of selecting entry 2 a second time.
  EXPECT_FALSE(list->Select(4));
  EXPECT_FALSE(list->Select(-1));
  EXPECT_TRUE(list->Select(2));
  EXPECT_FALSE(list->Select(2)) << "selected already";
  EXPECT_EQ((std::vector<std::string>{"command 6 0"}), owner.Take());
  EXPECT_TRUE(list->SetSelection(3));
  EXPECT_TRUE(owner.Take().empty()) << "SetSelection does not tell";
  EXPECT_EQ(3, list->GetSelectedIndex());
  EXPECT_EQ(3, list->GetSelectedValue());
  ui.PumpUntilIdle();
  // The line at x = 51 belongs to both cell 2 and cell 3, so it shows the new highlight. The cell
  // that was left is checked at x = 34, which cell 3 does not touch.
  EXPECT_EQ(IndexOf(RGB(255, 0, 255)), OutlineAt(0, 3));
  EXPECT_EQ(IndexOf(RGB(0, 0, 0)), OutlineAt(0, 2)) << "the cell it left";

  list->Disable();
  EXPECT_FALSE(list->IsWindowEnabled());
  // Disabling reports -1 even though this test never moved the pointer over the list.
  EXPECT_EQ((std::vector<std::string>{"hover -1"}), owner.Take());
  list->Clear();
  EXPECT_EQ(-1, list->GetSelectedIndex());
}

TEST_F(OptionList, AnEmptyListHasOneColumnAndAnswersNoEntry) {
  Make(100, 40, OLS_BORDER);
  Fill(0, 0, 0);
  EXPECT_EQ(1, list->GetColumns());
  EXPECT_EQ(0, list->GetTotalRows());
  CRect client;
  list->GetClientRect(client);
  EXPECT_EQ(CRect(0, 0, 100, 40), client) << "a bordered list takes its maximum size";
  MoveTo(list.get(), CPoint(10, 10));
  ui.Press();
  ui.Release();
  ui.PumpUntilIdle();
  // The -1 comes from entering the window. The click adds no command, since no entry lies under
  // the pointer.
  EXPECT_EQ((std::vector<std::string>{"hover -1"}), owner.Take());
  EXPECT_TRUE(dmtest::MatchesGolden(CaptureClient(list.get()), 0xb0f14172b537e0e9ull, "option_list_empty_border"));
}

// An owner that closes the panel holding the list when it is told of a command.
class ClosingOwner : public RecordingListener {
 public:
  void OnCommand(int command, int argument) override {
    // The command is recorded first. The reset then destroys the list while the list's own
    // function that made this call is still running, so that function must not touch its members
    // once this returns.
    RecordingListener::OnCommand(command, argument);
    m_list->reset();
  }
  std::unique_ptr<COptionListCtrl>* m_list = nullptr;
};

TEST_F(OptionList, TheOwnerMayDestroyTheListWhenToldOfACommand) {
  ClosingOwner closing;
  // This is the address of the fixture's pointer and not of one list, so it also serves the second
  // list made below.
  closing.m_list = &list;
  Make(0, 0, 0);
  list->SetStripItems(strip, 1, 3, 16, 16, &closing, 3, values, indexes, nullptr);
  ui.PumpUntilIdle();
  MoveTo(list.get(), Cell(0, 0));
  ui.Press();
  ui.Release();
  ui.PumpUntilIdle();
  EXPECT_EQ(nullptr, list);

  list = std::make_unique<COptionListCtrl>();
  Make(0, 0, 0);
  list->SetStripItems(strip, 1, 3, 16, 16, &closing, 3, values, indexes, nullptr);
  // Select must still return true after the list is gone, so its result cannot be read from the
  // list at that point. Entry 1 has value 1, hence "command 1 0".
  EXPECT_TRUE(list->Select(1));
  EXPECT_EQ(nullptr, list);
  EXPECT_EQ((std::vector<std::string>{"hover 5", "command 5 0", "command 1 0"}), closing.Take());
}

}  // namespace
