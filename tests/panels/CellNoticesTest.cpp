/*
 * Plays the user on the item pick, cell name and cell message notices and checks what each hands
 * back to the notice host. A test fills a data record, sets noticeHost.onAnswer, shows the notice
 * and works its controls through a driver that addresses them by resource id. The click on OK or
 * Cancel runs the handler before it returns, so the copied answer can be checked on the next line.
 * The handler therefore has to be in place before that click.
 */
#include <gtest/gtest.h>

#include <string>

#include "panels/CCellNameNotice.h"
#include "panels/CItemPickDialog.h"
#include "panels/CItemPickNotice.h"
#include "panels/PanelResource.h"
#include "platform/ui/CButton.h"
#include "tests/panels/PanelFixture.h"

namespace {

using paneltest::PanelTest;

class ItemPickNotice : public PanelTest {
 protected:
  dmtest::ControlDriver Open(int items) {
    auto* data = new ItemPickData;
    data->initialQuantity = 3;
    const char* names[] = {"Plough", "Sword"};
    // Row i gets id 10 + i, so an answer that returned the row number instead of the id would show
    // up. There are names for two rows, so items must be 0 to 2.
    for (int i = 0; i < items; ++i) {
      data->itemIds.push_back(10 + i);
      data->names.push_back(names[i]);
      data->descriptions.push_back(std::string("About the ") + names[i]);
      data->costs.push_back(i == 0 ? "Farmers: 2, RP: 40" : "People: 1, RP: 90, Iron: 3");
      data->pictures.push_back(services.LoadRequiredImage(i == 0 ? "ItemPlough" : "ItemSword", false));
    }
    noticeHost.onAnswer = [this](void* result) {
      // The result is copied because the test reads it after the handler has returned true and let
      // the notice go.
      answer = *static_cast<ItemPickResult*>(result);
      answered = true;
      return true;
    };
    return Show(new CItemPickNotice(nullptr, data));
  }
  ItemPickResult answer;
  bool answered = false;
};

TEST_F(ItemPickNotice, TheChosenItemShowsItsDetailsAndDoneAnswersIt) {
  dmtest::ControlDriver panel = Open(2);
  EXPECT_EQ(std::vector<int>{0}, panel.Read(IDC_ITEM_LIST).selected);
  EXPECT_EQ("About the Plough", panel.Read(IDC_ITEM_DESCRIPTION).text);
  EXPECT_EQ("Farmers: 2, RP: 40", panel.Read(IDC_ITEM_COSTS).text);
  const dmtest::ControlState quantity = panel.Read(IDC_ITEM_QUANTITY);
  EXPECT_EQ("3", quantity.text);
  EXPECT_TRUE(quantity.focused);
  EXPECT_EQ(0, quantity.selStart);
  // A selection from 0 to 1 covers the whole text "3", so typing replaces the quantity at once.
  EXPECT_EQ(1, quantity.selEnd);
  panel.SelectRow(IDC_ITEM_LIST, 1);
  EXPECT_EQ("People: 1, RP: 90, Iron: 3", panel.Read(IDC_ITEM_COSTS).text);
  EXPECT_EQ(IDC_ITEM_QUANTITY, panel.FocusId());
  panel.TypeInto(IDC_ITEM_QUANTITY, "12");
  panel.Tick(IDC_ITEM_FOR_TRADE);
  panel.Click(IDOK);
  ASSERT_TRUE(answered);
  EXPECT_EQ(1, answer.accepted);
  EXPECT_EQ(11, answer.itemId);
  EXPECT_EQ(12u, answer.quantity);
  EXPECT_EQ(1, answer.forTrade);
}

TEST_F(ItemPickNotice, ABadQuantityIsToldAndTheNoticeStaysForIt) {
  // The reply is set up beforehand because the message box opens inside the click on OK.
  ui.AnswerMessageBoxes(IDOK);
  dmtest::ControlDriver panel = Open(2);
  panel.TypeInto(IDC_ITEM_QUANTITY, "-2");
  panel.Click(IDOK);
  EXPECT_FALSE(answered);
  ASSERT_FALSE(ui.MessageBoxes().empty());
  EXPECT_EQ("Please enter a positive integer.", ui.MessageBoxes().back().text);
  EXPECT_FALSE(noticeHost.Notice()->IsAnswered());
  panel.Click(IDCANCEL);
  ASSERT_TRUE(answered);
  EXPECT_EQ(0, answer.accepted);
  // Cancelling still fills in the chosen item, here row 0 with id 10, so a reader of the result
  // has to look at accepted first.
  EXPECT_EQ(10, answer.itemId);
  EXPECT_EQ(3u, answer.quantity) << "the last good quantity";
}

TEST_F(ItemPickNotice, WithoutItemsDoneAnswersNoItem) {
  dmtest::ControlDriver panel = Open(0);
  EXPECT_TRUE(panel.Read(IDC_ITEM_LIST).rows.empty());
  panel.Click(IDOK);
  ASSERT_TRUE(answered);
  // With no row selected the item id is -1, although OK was pressed.
  EXPECT_EQ(-1, answer.itemId);
}

TEST_F(PanelTest, CellNameStartsWithTheNameAndCapitalAndAnswersTheEdit) {
  CellNameResult answer;
  noticeHost.onAnswer = [&](void* result) {
    answer = *static_cast<CellNameResult*>(result);
    return true;
  };
  dmtest::ControlDriver panel =
      Show(new CCellNameNotice(nullptr, new CellNameData{"Cell [1,2,3,4]", "Harbour", CCellAddress(1, 2, 3, 4), 1}));
  EXPECT_EQ("Cell [1,2,3,4]", panel.Read(IDC_CELL_NAME_LABEL).text);
  EXPECT_EQ("Harbour", panel.Read(IDC_CELL_NAME).text);
  EXPECT_EQ(BST_CHECKED, panel.Read(IDC_MAKE_CAPITAL).check);
  panel.TypeInto(IDC_CELL_NAME, "An extremely long name for a small cell");
  // The text typed has 39 characters, so the last 8 are refused.
  EXPECT_EQ(31, panel.Read(IDC_CELL_NAME).text.GetLength()) << "the field takes 31 characters";
  panel.TypeInto(IDC_CELL_NAME, "");
  panel.Keystroke(VK_BACK);  // the selected name goes
  // The box starts checked, so this tick clears it and the answer carries 0.
  panel.Tick(IDC_MAKE_CAPITAL);
  panel.Click(IDOK);
  EXPECT_EQ(1, answer.accepted);
  EXPECT_EQ("", answer.name);
  EXPECT_EQ(0, answer.makeCapital);
  EXPECT_EQ("[1,2,3,4]", std::string(answer.cell.Format().c_str()));
}

TEST_F(PanelTest, CellMessageNamesTheCellAndCancelSendsNothing) {
  CellMessageResult answer;
  noticeHost.onAnswer = [&](void* result) {
    answer = *static_cast<CellMessageResult*>(result);
    return true;
  };
  dmtest::ControlDriver panel = Show(new CCellMessageNotice(new CellMessageData{CCellAddress(5, 6, 7, 8)}));
  EXPECT_EQ("Send message to owner of cell [5,6,7,8]", panel.Read(IDC_CELL_MESSAGE_LABEL).text);
  panel.TypeInto(IDC_CELL_MESSAGE_TEXT, std::string(300, 'x').c_str());
  EXPECT_EQ(255, panel.Read(IDC_CELL_MESSAGE_TEXT).text.GetLength()) << "the request carries one length byte";
  panel.Click(IDCANCEL);
  EXPECT_EQ(0, answer.send);
  // The same handler and answer serve both halves of the test, so the cancelled notice is closed
  // before a new one is shown and its OK overwrites send.
  noticeHost.Close();
  dmtest::ControlDriver again = Show(new CCellMessageNotice(new CellMessageData{CCellAddress(5, 6, 7, 8)}));
  again.TypeInto(IDC_CELL_MESSAGE_TEXT, "Shall we trade?");
  again.Click(IDOK);
  EXPECT_EQ(1, answer.send);
  EXPECT_EQ("Shall we trade?", std::string(answer.text.Text().c_str()));
}

}  // namespace
