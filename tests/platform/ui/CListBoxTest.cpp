// List boxes: LBN_SELCHANGE for the player's changes only, sorting, several selections, the
// scroll bar.
#include <gtest/gtest.h>

#include "tests/platform/ui/DialogFixture.h"

// Named, so that the ids and templates of each test file stay apart in a batched build.
namespace listboxtest {

constexpr UINT kLists = 9801;
enum { kSingle = 601, kExtended, kSorted, kSilent, kNoSel };

const bool kRegistered = plat::ui::RegisterDialogTemplate(DialogResource(
    kLists, 0, 0, 300, 130, WS_CHILD | WS_VISIBLE | DS_SETFONT, "",
    {
        ListBox(kSingle, 5, 5, 80, 40, WS_VSCROLL | WS_TABSTOP),
        ListBox(kExtended, 90, 5, 80, 60, LBS_EXTENDEDSEL | WS_VSCROLL | WS_TABSTOP),
        ListBox(kSorted, 175, 5, 80, 40, LBS_SORT),
        Control("", kSilent, WC_LISTBOX, WS_BORDER | WS_TABSTOP, 5, 70, 80, 40),
        ListBox(kNoSel, 175, 70, 80, 40, LBS_NOSEL),
    }));

class ListBoxes : public uitest::DialogTest {
 protected:
  void SetUp() override {
    DialogTest::SetUp();
    ASSERT_TRUE(dialog.Create(kLists, Frame()));
    for (int id : {kSingle, kExtended, kSilent, kNoSel}) {
      for (int i = 0; i < 12; ++i) List(id).AddString(("Line " + std::to_string(i)).c_str());
    }
  }
  CListBox& List(int id) { return *static_cast<CListBox*>(dialog.GetDlgItem(id)); }
  std::size_t SelChanges(int id) {
    const auto lines = dialog.Lines("command", id);
    return static_cast<std::size_t>(std::count(lines.begin(), lines.end(), "command " + std::to_string(id) + " 1"));
  }

  uitest::CRecordingDialog dialog{kLists};
  dmtest::ControlDriver controls{ui, &dialog};
};

TEST_F(ListBoxes, OnlyThePlayersChangesAreTold) {
  CListBox& list = List(kSingle);
  list.SetCurSel(3);
  list.SetTopIndex(2);
  list.DeleteString(0);
  EXPECT_EQ(list.GetCurSel(), 2);  // the selected line moved up with the others
  EXPECT_EQ(SelChanges(kSingle), 0u);

  controls.SelectRow(kSingle, 5);
  EXPECT_EQ(list.GetCurSel(), 5);
  controls.SelectRow(kSingle, 5);  // the same line again still tells
  controls.Keystroke(VK_DOWN);
  controls.Keystroke(VK_HOME);
  EXPECT_EQ(list.GetCurSel(), 0);
  EXPECT_EQ(SelChanges(kSingle), 4u);
  controls.Keystroke(VK_HOME);  // nothing changes, nothing is told
  EXPECT_EQ(SelChanges(kSingle), 4u);

  // Without LBS_NOTIFY nothing is told; LBS_NOSEL selects nothing.
  controls.SelectRow(kSilent, 1);
  EXPECT_EQ(List(kSilent).GetCurSel(), 1);
  EXPECT_EQ(SelChanges(kSilent), 0u);
  controls.SelectRow(kNoSel, 1);
  EXPECT_EQ(List(kNoSel).GetCurSel(), LB_ERR);
}

TEST_F(ListBoxes, LinesDataAndSorting) {
  CListBox& sorted = List(kSorted);
  for (const char* text : {"pear", "Apple", "banana", "apple"}) sorted.AddString(text);
  std::vector<CString> order;
  for (int i = 0; i < sorted.GetCount(); ++i) {
    CString text;
    sorted.GetText(i, text);
    order.push_back(text);
  }
  EXPECT_EQ(order, (std::vector<CString>{"Apple", "apple", "banana", "pear"}));
  EXPECT_EQ(sorted.InsertString(0, "zebra"), 0);  // inserting does not sort
  EXPECT_EQ(sorted.FindStringExact(-1, "BANANA"), 3);
  EXPECT_EQ(sorted.FindString(-1, "pe"), 4);
  EXPECT_EQ(sorted.SetItemData(4, 77), LB_OKAY);
  EXPECT_EQ(sorted.GetItemData(4), 77u);
  EXPECT_EQ(sorted.GetTextLen(9), LB_ERR);
  EXPECT_EQ(sorted.DeleteString(9), LB_ERR);
  sorted.ResetContent();
  EXPECT_EQ(sorted.GetCount(), 0);
  EXPECT_EQ(sorted.GetCurSel(), LB_ERR);
}

TEST_F(ListBoxes, ExtendedSelectionTakesShiftAndCtrl) {
  CListBox& list = List(kExtended);
  controls.SelectRow(kExtended, 1);
  controls.SelectRow(kExtended, 4, VK_SHIFT);
  EXPECT_EQ(controls.Read(kExtended).selected, (std::vector<int>{1, 2, 3, 4}));
  controls.SelectRow(kExtended, 2, VK_CONTROL);
  controls.SelectRow(kExtended, 7, VK_CONTROL);
  EXPECT_EQ(controls.Read(kExtended).selected, (std::vector<int>{1, 3, 4, 7}));
  EXPECT_EQ(list.GetSelCount(), 4);
  int items[8] = {};
  EXPECT_EQ(list.GetSelItems(2, items), 2);
  EXPECT_EQ(items[1], 3);
  EXPECT_EQ(SelChanges(kExtended), 4u);
  // A plain click starts again; the program's changes tell nothing.
  controls.SelectRow(kExtended, 0);
  EXPECT_EQ(controls.Read(kExtended).selected, std::vector<int>{0});
  list.SetSel(-1, TRUE);
  EXPECT_EQ(list.GetSelCount(), 12);
  list.SelItemRange(FALSE, 2, 10);
  EXPECT_EQ(controls.Read(kExtended).selected, (std::vector<int>{0, 1, 11}));
  EXPECT_EQ(SelChanges(kExtended), 5u);
  // Single-selection calls fail on it, and the other way round.
  EXPECT_EQ(list.SetCurSel(1), LB_ERR);
  EXPECT_EQ(List(kSingle).GetSelCount(), LB_ERR);
}

TEST_F(ListBoxes, TheScrollBarComesWhenTheLinesDoNotFit) {
  CListBox& list = List(kSingle);
  EXPECT_TRUE(list.GetStyle() & WS_VSCROLL);
  CListBox& sorted = List(kSorted);  // made without the bar
  sorted.AddString("one");
  EXPECT_FALSE(sorted.GetStyle() & WS_VSCROLL);

  CRect window, client;
  list.GetWindowRect(window);
  list.GetClientRect(client);
  const int lastTop = 12 - client.Height() / list.GetItemHeight(0);
  // The bar inside the sunken edge: arrows of 16 pixels at its ends, the thumb below the top
  // arrow while the first line is on top.
  const int right = window.right - 2 - 8, barTop = window.top + 2, barBottom = window.bottom - 2;
  ui.Drag(CPoint(right, barTop + 16 + 2), CPoint(right, window.bottom + 40));
  ui.PumpUntilIdle();
  EXPECT_EQ(list.GetTopIndex(), lastTop);
  ui.Click(right, barTop + 8);  // the up arrow: a line
  ui.PumpUntilIdle();
  EXPECT_EQ(list.GetTopIndex(), lastTop - 1);
  ui.Click(right, barTop + 16 + 1);  // the track above the thumb: a page
  ui.PumpUntilIdle();
  EXPECT_EQ(list.GetTopIndex(), std::max(0, lastTop - 1 - client.Height() / list.GetItemHeight(0)));
  ui.Click(right, barBottom - 8);  // the down arrow
  ui.PumpUntilIdle();
  EXPECT_EQ(list.GetTopIndex(), std::max(0, lastTop - 1 - client.Height() / list.GetItemHeight(0)) + 1);
  EXPECT_EQ(SelChanges(kSingle), 0u);
  // Emptied, it loses the bar again.
  list.ResetContent();
  EXPECT_FALSE(list.GetStyle() & WS_VSCROLL);
  EXPECT_EQ(list.GetTopIndex(), 0);
}

}  // namespace listboxtest
