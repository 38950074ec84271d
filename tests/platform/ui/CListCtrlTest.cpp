// List views: LVN_ITEMCHANGED with the state bit only for changes of state, rows with texts
// and pictures, selection, the image list's mask.
#include <gtest/gtest.h>

#include "tests/platform/ui/DialogFixture.h"

// Named, so that the ids and templates of each test file stay apart in a batched build.
namespace listctrltest {

constexpr UINT kViews = 9901;
enum { kGoods = 701, kBudget };

const bool kRegistered = plat::ui::RegisterDialogTemplate(DialogResource(
    kViews, 0, 0, 300, 130, WS_CHILD | WS_VISIBLE | DS_SETFONT, "",
    {
        Control("", kGoods, WC_LISTVIEW,
                LVS_REPORT | LVS_SINGLESEL | LVS_SHOWSELALWAYS | LVS_NOCOLUMNHEADER | LVS_SHAREIMAGELISTS | WS_BORDER |
                    WS_TABSTOP,
                0, 10, 112, 80),
        Control("", kBudget, WC_LISTVIEW, LVS_REPORT | LVS_NOSORTHEADER | WS_BORDER | WS_TABSTOP, 120, 10, 150, 80),
    }));

// Keeps each LVN_ITEMCHANGED as "row old->new changed".
class CViewDialog : public uitest::CRecordingDialog {
 public:
  CViewDialog() : CRecordingDialog(kViews) {}
  std::vector<std::string> m_changes;
  BOOL OnNotify(WPARAM wParam, LPARAM lParam, LRESULT* pResult) override {
    const auto* info = reinterpret_cast<const NMLISTVIEW*>(lParam);
    if (info->hdr.code == LVN_ITEMCHANGED) {
      m_changes.push_back(std::to_string(info->iItem) + " " + std::to_string(info->uOldState) + "->" +
                          std::to_string(info->uNewState) + " " + std::to_string(info->uChanged));
    }
    return CRecordingDialog::OnNotify(wParam, lParam, pResult);
  }
};

class ListViews : public uitest::DialogTest {
 protected:
  void SetUp() override {
    DialogTest::SetUp();
    ASSERT_TRUE(dialog.Create(kViews, Frame()));
    CListCtrl& goods = View(kGoods);
    images.Create(16, 16, ILC_COLOR, 0, 1);
    CBitmap strip;
    ASSERT_TRUE(strip.LoadBitmap(4020));
    ASSERT_EQ(images.Add(&strip, RGB(0, 0, 0)), 0);  // five pictures side by side
    goods.SetImageList(&images, LVSIL_SMALL);
    CRect client;
    goods.GetClientRect(client);
    goods.InsertColumn(0, "", LVCFMT_LEFT, client.Width());
    const char* names[] = {"Tools", "Ore", "Grain", "Physics", "Points"};
    for (int i = 0; i < 5; ++i) goods.InsertItem(i, names[i], i);
  }
  CListCtrl& View(int id) { return *static_cast<CListCtrl*>(dialog.GetDlgItem(id)); }

  CImageList images;
  CViewDialog dialog;
  dmtest::ControlDriver controls{ui, &dialog};
};

constexpr UINT kBoth = LVIS_SELECTED | LVIS_FOCUSED;

TEST_F(ListViews, StateChangesCarryTheStateBitTextChangesDoNot) {
  CListCtrl& goods = View(kGoods);
  EXPECT_EQ(images.GetImageCount(), 5);
  controls.SelectRow(kGoods, 1);
  EXPECT_EQ(dialog.m_changes, std::vector<std::string>{"1 0->3 8"});
  dialog.m_changes.clear();
  controls.SelectRow(kGoods, 3);  // one at a time: row 1 first lets go
  EXPECT_EQ(dialog.m_changes, (std::vector<std::string>{"1 3->0 8", "3 0->3 8"}));
  EXPECT_EQ(goods.GetNextItem(-1, LVNI_SELECTED), 3);
  dialog.m_changes.clear();

  // The row's text is rewritten: told without the state bit (a panel ignores it).
  goods.SetItemText(3, 0, "Physics [2]");
  EXPECT_EQ(dialog.m_changes, std::vector<std::string>{"3 3->3 1"});
  dialog.m_changes.clear();
  // The program's selection is told as well.
  goods.SetItemState(0, kBoth, kBoth);
  EXPECT_EQ(dialog.m_changes, (std::vector<std::string>{"3 3->0 8", "0 0->3 8"}));
  // A click below the rows clears the selection.
  dialog.m_changes.clear();
  CRect client;
  goods.GetClientRect(client);
  controls.ClickAt(kGoods, CPoint(5, client.bottom - 2));
  EXPECT_EQ(dialog.m_changes, std::vector<std::string>{"0 3->1 8"});
  EXPECT_EQ(goods.GetNextItem(-1, LVNI_SELECTED), -1);
}

TEST_F(ListViews, RowsAreInsertedAndDeletedAtAnIndex) {
  CListCtrl& goods = View(kGoods);
  goods.SetItemState(2, kBoth, kBoth);
  // An available row rewritten the way the panels do it: deleted and inserted again.
  goods.DeleteItem(2);
  EXPECT_EQ(goods.GetNextItem(-1, LVNI_SELECTED), -1);
  EXPECT_EQ(goods.InsertItem(2, "Grain [4]", 2), 2);
  goods.SetItemData(2, 42);
  EXPECT_EQ(goods.InsertItem(99, "Last", 4), 5);
  const dmtest::ControlState state = controls.Read(kGoods);
  ASSERT_EQ(state.rows.size(), 6u);
  EXPECT_EQ(state.rows[2].texts, std::vector<CString>{"Grain [4]"});
  EXPECT_EQ(state.rows[2].image, 2);
  EXPECT_EQ(state.rows[5].image, 4);
  EXPECT_EQ(goods.GetItemData(2), 42u);
  EXPECT_FALSE(goods.DeleteItem(6));
  EXPECT_TRUE(goods.DeleteAllItems());
  EXPECT_EQ(goods.GetItemCount(), 0);
}

TEST_F(ListViews, ColumnsHoldSubItems) {
  CListCtrl& budget = View(kBudget);
  budget.InsertColumn(0, "Categories", LVCFMT_LEFT, 140);
  budget.InsertColumn(1, "Revenues", LVCFMT_LEFT, 70);
  budget.InsertColumn(2, "Expenditures", LVCFMT_LEFT, 75);
  const int row = budget.InsertItem(budget.GetItemCount(), "    Trade");
  budget.SetItemText(row, 1, "120");
  budget.SetItemText(row, 2, "-35");
  const dmtest::ControlState state = controls.Read(kBudget);
  ASSERT_EQ(state.rows.size(), 1u);
  EXPECT_EQ(state.rows[0].texts, (std::vector<CString>{"    Trade", "120", "-35"}));
  EXPECT_EQ(budget.GetColumnWidth(2), 75);
  // Wider columns than the view bring the horizontal bar.
  EXPECT_TRUE(budget.GetStyle() & WS_HSCROLL);
  EXPECT_FALSE(View(kGoods).GetStyle() & WS_HSCROLL);
  EXPECT_FALSE(budget.SetItemText(row, 3, "no such column"));
}

TEST_F(ListViews, MaskedPixelsOfThePicturesAreNotDrawn) {
  CListCtrl& goods = View(kGoods);
  goods.SetBkColor(RGB(0, 0, 255));
  ui.PumpUntilIdle();
  CRect icon;
  goods.GetItemRect(0, icon, LVIR_ICON);
  const dmtest::Capture shot = ui.CaptureWindow(&goods);
  CRect window;
  goods.GetWindowRect(window);
  CPoint corner = icon.TopLeft();
  goods.ClientToScreen(&corner);
  const int x = corner.x - window.left, y = corner.y - window.top + (icon.Height() - 16) / 2;
  const gfx::PaletteEntry& background = shot.palette[static_cast<std::size_t>(shot.At(x, y))];
  EXPECT_EQ(std::make_tuple(background.red, background.green, background.blue), std::make_tuple(0, 0, 255));
  const gfx::PaletteEntry& square = shot.palette[static_cast<std::size_t>(shot.At(x + 5, y + 5))];
  EXPECT_EQ(std::make_tuple(square.red, square.green, square.blue), std::make_tuple(255, 0, 0));
}

}  // namespace listctrltest
