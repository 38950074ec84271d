// The move items notice (people and items moved into a caravan's load, operators with their
// items) and the cell treasury notice (units moved between a cell and the treasury).
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "model/CItemDef.h"
#include "model/CStockRecord.h"
#include "model/CTerrainDef.h"
#include "panels/CCellTreasuryDialog.h"
#include "panels/CCellTreasuryNotice.h"
#include "panels/CMoveItemsNotice.h"
#include "panels/PanelResource.h"
#include "platform/ui/CButton.h"
#include "tests/panels/PanelFixture.h"

namespace {

using paneltest::PanelTest;

// Opens the notice on two professions and two kinds of item, numbered as one run of entries.
// Values 0 to 3 mean an entry at the origin, and the same entry plus 4 means its share at the
// destination.
class MoveItemsNotice : public PanelTest {
 protected:
  MoveItemsNotice() {
    Name(farmer, 1, "Farmer", "ProfFarmer32");
    Name(miner, 2, "Miner", "ProfMiner32");
    Name(plough, 1, "Plough", "ItemPlough");
    Name(herbs, 4, "Herbs", "ItemHerbs");
    // Each plough needs two farmers.
    plough.m_operators = 2;
    plough.m_operatorProfession = 1;
  }
  // A template because professions and items are filled through the same three members.
  template <class Definition>
  static void Name(Definition& definition, int id, const char* name, const char* picture) {
    definition.m_id = id;
    definition.m_name.SetText(name);
    definition.m_pictureName.SetText(picture);
  }
  // Entries: 0 farmers, 1 miners, 2 ploughs, 3 herbs.
  dmtest::ControlDriver Open(int farmers) {
    auto* data = new MoveItemsData;
    data->professions = {&farmer, &miner};
    data->professionCounts = {farmers, 0};
    data->items = {&plough, &herbs};
    data->itemCounts = {4, 7};
    dmtest::ControlDriver panel = Show(new CMoveItemsNotice(&services, data));
    noticeHost.onAnswer = [this](void* result) {
      // A null result is accepted but not recorded, so answers holds real loads and can be
      // counted.
      if (result) answers.push_back(*static_cast<MoveItemsResult*>(result));
      return true;
    };
    return panel;
  }
  // The cast holds while the open notice is the one shown by Open.
  CMoveItemsNotice& Notice() { return *static_cast<CMoveItemsNotice*>(noticeHost.Notice()); }
  // Origin counts of the four entries, then destination counts.
  std::vector<int> Counts() {
    std::vector<int> counts;
    for (int value = 0; value < 8; ++value) counts.push_back(Notice().GetStatistic(value));
    return counts;
  }
  // Selects the entry of the value in its list and moves the amount over.
  void Move(dmtest::ControlDriver& panel, int value, const char* amount) {
    const bool toDestination = value < 4;
    COptionListCtrl& list = toDestination ? Notice().GetOrigin() : Notice().GetDestination();
    // A list position is not the entry's number: an entry moved over completely leaves its list
    // and the later ones shift. The loop therefore tries positions until the wanted value is
    // selected.
    for (int index = 0; list.GetSelectedValue() != value && index < 4; ++index) list.Select(index);
    // A failed assertion leaves this helper but not the calling test, which goes on with its own
    // checks.
    ASSERT_EQ(value, list.GetSelectedValue());
    // Typed after selecting, because selecting an entry writes its whole count into the field.
    panel.TypeInto(IDC_CARAVAN_AMOUNT, amount);
    panel.Click(toDestination ? IDC_CARAVAN_MOVE : IDC_CARAVAN_STAY);
  }

  CProfessionDef farmer, miner;
  CItemDef plough, herbs;
  std::vector<MoveItemsResult> answers;
};

TEST_F(MoveItemsNotice, OpensOnTheFirstEntryWithItsWholeCount) {
  dmtest::ControlDriver panel = Open(5);
  EXPECT_EQ(0, Notice().GetOrigin().GetSelectedValue());
  EXPECT_EQ("5", panel.Read(IDC_CARAVAN_AMOUNT).text);
  EXPECT_EQ(BST_CHECKED, panel.Read(IDC_CARAVAN_OPERATORS).check);
}

TEST_F(MoveItemsNotice, OperatorsGoWithTheirItemsBothWays) {
  struct Case {
    int farmers;
    bool operators;
    std::vector<int> afterMove;  // origin 0..3, destination 0..3
  };
  const Case cases[] = {
      // 2 ploughs take 4 farmers, the third the last one.
      {5, true, {0, 0, 1, 7, 5, 0, 3, 0}},
      // Fewer farmers than the ploughs need: all of them go.
      {3, true, {0, 0, 1, 7, 3, 0, 3, 0}},
      {5, false, {5, 0, 1, 7, 0, 0, 3, 0}},
  };
  for (const Case& c : cases) {
    // Gives each case its own number in a failure message: 51, 31 and 50.
    SCOPED_TRACE(c.farmers * 10 + c.operators);
    dmtest::ControlDriver panel = Open(c.farmers);
    // The box starts checked, so one click turns it off.
    if (!c.operators) panel.Click(IDC_CARAVAN_OPERATORS);
    // The ploughs go in two moves to show that operators are worked out for each move from the
    // farmers still there.
    Move(panel, 2, "2");
    Move(panel, 2, "1");
    EXPECT_EQ(c.afterMove, Counts());
    // Moving one plough back brings its two operators back (as far as they went).
    Move(panel, 4 + 2, "1");
    // The expected counts are derived from those before the return. With 5 farmers gone along, two
    // come back, leaving 3 at the destination; with 3 gone along, two come back and 1 stays.
    std::vector<int> back = c.afterMove;
    back[2] += 1;
    back[6] -= 1;
    const int operators = c.operators ? std::min(2, back[4]) : 0;
    back[0] += operators;
    back[4] -= operators;
    EXPECT_EQ(back, Counts());
    // Nothing here answered the notice, so it is closed by hand before the next case opens
    // another.
    noticeHost.Close();
  }
}

TEST_F(MoveItemsNotice, AWholeCountChangesListsAndTooMuchMovesNothing) {
  dmtest::ControlDriver panel = Open(5);
  panel.Click(IDC_CARAVAN_OPERATORS);
  // One more than the 7 herbs held. The move is refused as a whole rather than cut down to 7,
  // unlike in the treasury notice below.
  Move(panel, 3, "8");
  EXPECT_EQ(7, Notice().GetStatistic(3)) << "more than the entry holds";
  Move(panel, 3, "7");
  EXPECT_EQ(0, Notice().GetStatistic(3));
  EXPECT_EQ(7, Notice().GetStatistic(4 + 3));
  // The herbs left the origin list and are the destination list's only entry; the amount field
  // shows the origin's first entry, selected last.
  EXPECT_EQ(4 + 3, Notice().GetDestination().GetSelectedValue());
  EXPECT_EQ(0, Notice().GetOrigin().GetSelectedValue());
  EXPECT_EQ("5", panel.Read(IDC_CARAVAN_AMOUNT).text);
}

TEST_F(MoveItemsNotice, AnAmountOutsideOneToAThousandIsRefused) {
  dmtest::ControlDriver panel = Open(5);
  // Set up before the first move, since each refusal opens a message box that has to be answered
  // for the click to finish.
  ui.AnswerMessageBoxes(IDOK);
  // Text that is no number gets one message and a number out of range another; the box count below
  // shows that 1001 was refused by a message too.
  for (const char* amount : {"abc", "0", "1001"}) {
    SCOPED_TRACE(amount);
    Move(panel, 0, amount);
    EXPECT_EQ(5, Notice().GetStatistic(0));
  }
  const auto boxes = ui.MessageBoxes();
  ASSERT_EQ(3u, boxes.size());
  EXPECT_EQ("Please enter a positive integer.", boxes[0].text);
  EXPECT_EQ("Please enter an integer between 1 and 1000.", boxes[1].text);
}

TEST_F(MoveItemsNotice, DoneNeedsSomethingToMoveAndAnswersTheLoad) {
  dmtest::ControlDriver panel = Open(5);
  panel.Click(IDOK);
  // Done with an empty load is reported as an error and leaves the notice open, so the player can
  // still choose something.
  EXPECT_TRUE(answers.empty());
  ASSERT_FALSE(services.errors.empty());
  EXPECT_EQ("Please choose something to move!", services.errors.back());
  EXPECT_EQ(CNotice::STATE_OPEN, Notice().GetState());

  Move(panel, 0, "2");
  panel.Click(IDOK);
  ASSERT_EQ(1u, answers.size());
  EXPECT_EQ(1, answers[0].accepted);
  EXPECT_EQ(4, answers[0].entryCount);
  // Destination counts stand in entry order and include entries with nothing moved, so a count's
  // position tells which entry it belongs to.
  EXPECT_EQ(std::vector<int>({2, 0, 0, 0}), answers[0].destinationCounts);
}

// Gives the cell 3 ploughs and an empty herb row, and the treasury 5 herbs. Each side so lacks a
// line for what the other can send, which makes the moves add lines as well as change them.
class CellTreasuryNotice : public PanelTest {
 protected:
  CellTreasuryNotice() {
    plough.m_id = 1;
    plough.m_name.SetText("Plough");
    herbs.m_id = 4;
    herbs.m_name.SetText("Herbs");
  }
  static void AddRow(RWOrdered& rows, CItemDef& item, int count) {
    auto* row = new CStockRow;
    row->m_definition = &item;
    row->m_count = count;
    rows.append(row);
  }
  dmtest::ControlDriver Open() {
    auto* data = new CellTreasuryData;
    data->cell = CCellAddress(6, 6, 1, 2);
    AddRow(*data->cellItems, plough, 3);
    AddRow(*data->cellItems, herbs, 0);
    AddRow(*data->treasuryItems, herbs, 5);
    dmtest::ControlDriver panel = Show(new CCellTreasuryNotice(data));
    // The rows are turned into text inside the callback, so the tests hold no pointers into the
    // result.
    noticeHost.onAnswer = [this](void* result) {
      auto* answer = static_cast<CellTreasuryResult*>(result);
      accepted = answer->accepted;
      cellRows = Lines(*answer->cellRows);
      treasuryRows = Lines(*answer->treasuryRows);
      return true;
    };
    return panel;
  }
  // Lines describes the answered rows as "Herbs 2", while Shown takes the list's own text, "Herbs
  // [2]"; the expected strings differ accordingly.
  static std::vector<std::string> Lines(const RWOrdered& rows) {
    std::vector<std::string> lines;
    for (RWCollectable* entry : rows) {
      const auto* row = static_cast<const CStockRecord*>(entry);
      lines.push_back(std::string(row->m_definition->Name()) + " " + std::to_string(row->m_count));
    }
    return lines;
  }
  static std::vector<std::string> Shown(const dmtest::ControlState& list) {
    std::vector<std::string> lines;
    for (const auto& row : list.rows) lines.push_back(row.texts.at(0).str());
    return lines;
  }

  CItemDef plough, herbs;
  int accepted = -1;
  std::vector<std::string> cellRows, treasuryRows;
};

TEST_F(CellTreasuryNotice, MovesRewriteRemoveAndAddLines) {
  dmtest::ControlDriver panel = Open();
  // The empty herb row of the cell is left out; the cell list was filled last.
  EXPECT_EQ(std::vector<std::string>({"Plough [3]"}), Shown(panel.Read(IDC_TREASURY_CELL_LIST)));
  EXPECT_EQ(std::vector<std::string>({"Herbs [5]"}), Shown(panel.Read(IDC_TREASURY_LIST)));
  EXPECT_EQ("3", panel.Read(IDC_TREASURY_AMOUNT).text);

  // One of the 3 ploughs goes. The treasury had no plough row, so a new line is added after the
  // herbs.
  panel.TypeInto(IDC_TREASURY_AMOUNT, "1");
  panel.Click(IDC_TREASURY_TO_TREASURY);
  EXPECT_EQ(std::vector<std::string>({"Plough [2]"}), Shown(panel.Read(IDC_TREASURY_CELL_LIST)));
  EXPECT_EQ(std::vector<std::string>({"Herbs [5]", "Plough [1]"}), Shown(panel.Read(IDC_TREASURY_LIST)));

  // More than the row holds moves the whole row; the line goes and the other side's row grows.
  panel.TypeInto(IDC_TREASURY_AMOUNT, "40");
  panel.Click(IDC_TREASURY_TO_TREASURY);
  EXPECT_TRUE(Shown(panel.Read(IDC_TREASURY_CELL_LIST)).empty());
  EXPECT_EQ(std::vector<std::string>({"Herbs [5]", "Plough [3]"}), Shown(panel.Read(IDC_TREASURY_LIST)));

  // Choosing a treasury line loads its count into the shared amount field, so the amount is typed
  // after the selection.
  panel.SelectRow(IDC_TREASURY_LIST, 0);
  EXPECT_EQ("5", panel.Read(IDC_TREASURY_AMOUNT).text);
  panel.TypeInto(IDC_TREASURY_AMOUNT, "2");
  panel.Click(IDC_TREASURY_TO_CELL);
  // The herbs get a line in the cell now that their count is above zero; the ploughs, all moved
  // away, have none.
  EXPECT_EQ(std::vector<std::string>({"Herbs [2]"}), Shown(panel.Read(IDC_TREASURY_CELL_LIST)));
  EXPECT_EQ(std::vector<std::string>({"Herbs [3]", "Plough [3]"}), Shown(panel.Read(IDC_TREASURY_LIST)));

  panel.Click(IDOK);
  EXPECT_EQ(1, accepted);
  // The answer leaves out the cell's plough row, which the moves emptied.
  EXPECT_EQ(std::vector<std::string>({"Herbs 2"}), cellRows);
  EXPECT_EQ(std::vector<std::string>({"Herbs 3", "Plough 3"}), treasuryRows);
}

TEST_F(CellTreasuryNotice, AnAmountThatIsNoPositiveNumberDoesNothing) {
  dmtest::ControlDriver panel = Open();
  // "2x" is refused as a whole here, where the people panel would read its leading digits. One
  // panel serves the whole loop, since no amount may change the lists.
  for (const char* amount : {"", "0", "-2", "2x"}) {
    SCOPED_TRACE(amount);
    static_cast<CCellTreasuryNotice*>(noticeHost.Notice())->GetDialog()->m_amount.SetWindowText(amount);
    panel.Click(IDC_TREASURY_TO_TREASURY);
    EXPECT_EQ(std::vector<std::string>({"Plough [3]"}), Shown(panel.Read(IDC_TREASURY_CELL_LIST)));
  }
  panel.Click(IDCANCEL);
  // Cancel still produces an answer, marked as not accepted.
  EXPECT_EQ(0, accepted);
}

}  // namespace
