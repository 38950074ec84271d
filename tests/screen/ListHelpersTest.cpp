/*
 * Tries three list helpers in real windows: refilling a list box by text, choosing an icon for a
 * kind, and a pop-up list that captures the mouse. Fill and Selected write and read the list box,
 * so a test can compare selections across refills. The pop-up test clicks at real points and pumps
 * the message loop before it looks at the result.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "assets/generator/Resources.h"
#include "model/CCollectableString.h"
#include "model/COwningList.h"
#include "platform/ui/CImageList.h"
#include "platform/ui/CListBox.h"
#include "widgets/CPopupListCtrl.h"
#include "widgets/KindIcons.h"
#include "widgets/RefillListBox.h"
#include "tests/screen/ScreenFixture.h"

namespace {

using screentest::ScreenTest;

class ListHelpers : public ScreenTest {
 protected:
  void Fill(const std::vector<const char*>& lines) {
    COwningList texts;
    for (const char* line : lines) texts.append(new CCollectableString(line));
    RefillListBox(&box, &texts);
    texts.clearAndDestroy();
  }
  std::vector<std::string> Selected() {
    std::vector<std::string> out;
    for (int i = 0; i < box.GetCount(); ++i) {
      if (!box.GetSel(i)) continue;
      CString text;
      box.GetText(i, text);
      out.emplace_back(text.c_str());
    }
    return out;
  }
  CListBox box;
};

TEST_F(ListHelpers, RefillKeepsSelectedTheTextsThatWereSelected) {
  ASSERT_TRUE(box.Create(WS_CHILD | WS_VISIBLE | LBS_MULTIPLESEL | LBS_SORT, CRect(0, 0, 120, 100), &host, 7));
  Fill({"B", "A", "C"});
  box.SetSel(0, TRUE);  // "A" (sorted first)
  box.SetSel(2, TRUE);  // "C"
  // Selection follows the text and not the index. A and C were selected at 0 and 2; sorted, the
  // new lines are A, A, D, Z, so both A lines are selected and D, now at 2, is not.
  Fill({"Z", "A", "D", "A"});
  EXPECT_EQ(4, box.GetCount());
  EXPECT_EQ((std::vector<std::string>{"A", "A"}), Selected()) << "both new A lines, C is gone";
  Fill({});
  EXPECT_EQ(0, box.GetCount());
  // The box is empty before this refill, so there is no selection to carry over, and an A selected
  // two fills ago is not remembered.
  Fill({"a", "A"});
  EXPECT_TRUE(Selected().empty()) << "nothing was selected before the empty refill";
}

TEST_F(ListHelpers, KindIconsFollowTheTable) {
  EXPECT_EQ(0, GetKindImageIndex(GOODS_ITEM));
  EXPECT_EQ(3, GetKindImageIndex(GOODS_SCIENCE));
  EXPECT_EQ(4, GetKindImageIndex(GOODS_RESOURCE_POINTS));
  EXPECT_EQ(0, GetKindImageIndex(7)) << "an unknown kind shows the item icon";
  dmres::RegisterWithWindowLayer();
  CImageList images;
  AddKindImages(&images);
  // Five pictures cover the indexes 0 to 4 returned above.
  EXPECT_EQ(5, images.GetImageCount());
}

TEST_F(ListHelpers, ThePopUpListHoldsTheMouseUntilAClickOutside) {
  CPopupListCtrl list;
  ASSERT_TRUE(list.Create(WS_CHILD | WS_BORDER | LVS_REPORT | LVS_SINGLESEL | LVS_NOCOLUMNHEADER,
                          CRect(10, 10, 190, 130), &host, 1400));
  list.InsertColumn(0, "", LVCFMT_LEFT, 170);
  list.InsertItem(0, "Harbour");
  list.InsertItem(1, "Hill");
  list.Show();
  EXPECT_TRUE(list.IsWindowVisible());
  EXPECT_EQ(&list, CWnd::GetCapture());
  CRect row;
  list.GetItemRect(1, row, LVIR_BOUNDS);
  ui.Click(&list, row.CenterPoint());
  ui.PumpUntilIdle();
  EXPECT_EQ(1, list.GetNextItem(-1, LVNI_SELECTED)) << "a click inside selects";
  EXPECT_TRUE(list.IsWindowVisible());
  // The point lies outside the list's rectangle, (10, 10) to (190, 130). The list still learns of
  // the press because it holds the capture; it then hides and gives the capture up.
  ui.Click(&host, CPoint(300, 300));
  ui.PumpUntilIdle();
  EXPECT_FALSE(list.IsWindowVisible());
  EXPECT_EQ(nullptr, CWnd::GetCapture());
  list.Show();
  // The other way out: Windows sends WM_CANCELMODE to make a window drop a mode such as mouse
  // capture.
  list.SendMessage(WM_CANCELMODE);
  EXPECT_FALSE(list.IsWindowVisible());
}

}  // namespace
