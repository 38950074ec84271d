// Acting on cells: claiming and its replies, the resource search's answer, abandoning with the
// question, professions, building, naming, the go-to list and the battle reports.
#include <gtest/gtest.h>

#include <algorithm>
#include <thread>

#include "model/CCell.h"
#include "model/CItemDef.h"
#include "model/CResourceDef.h"
#include "model/CStockRecord.h"
#include "net/ResultCodes.h"
#include "model/NoticeRecords.h"
#include "widgets/CPopupListCtrl.h"
#include "tests/map/support/MapFixture.h"
#include "tests/world/AttackRequests.h"
#include "tests/model/ModelTestLog.h"

namespace maptest {
namespace {

using namespace testworld;

// Fixture for commands on cells. Each test gets its own started world and window, with everything
// recorded during start-up thrown away, so a test can compare the whole list of commands, statuses
// or busy marks with what its own steps should give.
class CellCommands : public testing::Test {
 protected:
  CellCommands() {
    // The components must be attached before the world is started, because the start-up data goes
    // through the view. Pumping then finishes the work that start-up left queued; clearing before
    // the pump would let late start-up output into the recordings.
    components.Attach(window.View());
    components.StartWorld(window.View(), MapWorld(), 1);
    window.Ui().PumpUntilIdle();
    components.screen.Clear();
    components.link.Clear();
  }

  CellManager& View() { return window.View(); }
  CNation& Nation() { return components.nation; }
  int Points() { return Nation().GetStatistic(CStatisticSource::STAT_RESOURCE_POINTS); }
  // The lock covers only the lookup, not later use of the record. Abandoning a cell removes its
  // record, so fetch it again after such a step instead of keeping the pointer. Null means that
  // the nation has no record of the cell.
  CCell* Record(const CCellAddress& cell) {
    CLockScope lock(WorldLock);
    return Nation().FindCell(cell);
  }
  // Gives -1 for a cell without a record, so that it can be told from a recorded cell with nobody
  // in it.
  int People(const CCellAddress& cell) {
    CCell* record = Record(cell);
    return record ? record->m_total : -1;
  }
  // A free, settleable cell next to the home cell.
  CCellAddress FreeNeighbour() {
    RWOrdered list;
    EXPECT_EQ(1, View().FindFreeNeighbours(At(0, 0), 1, 0, list, 1));
    // The list holds pointers to addresses that clearAndDestroy deletes, so the address is copied
    // out first.
    CCellAddress cell = *static_cast<CCellAddress*>(list.first());
    list.clearAndDestroy();
    return CCellAddress(cell.m_a, cell.m_b, cell.m_c, cell.m_d);
  }
  // The server's reply to a cell command: the cell, then a name for a claim.
  void Reply(int code, int result, const CCellAddress& cell, const std::string& name = "") {
    // A reply is four address bytes. A claim's reply adds a length byte and the name, so
    // "Newfield" makes 4 + 1 + 8 = 13 bytes. A claim answered without a name still carries a
    // length byte of 0.
    std::vector<unsigned char> data = {static_cast<unsigned char>(cell.m_a), static_cast<unsigned char>(cell.m_b),
                                       static_cast<unsigned char>(cell.m_c), static_cast<unsigned char>(cell.m_d)};
    if (code == NR_CLAIM_CELL) {
      data.push_back(static_cast<unsigned char>(name.size()));
      data.insert(data.end(), name.begin(), name.end());
    }
    View().OnCellCommandReply(code, result, data.data(), 0, static_cast<int>(data.size()));
    // Work that the reply posts to the user-interface queue is done before the test looks at the
    // result.
    window.Ui().PumpUntilIdle();
  }
  // Returns copies of the commands sent with this code since the link was last cleared, in the
  // order they were sent.
  std::vector<RecordingWorldLink::Command> Commands(int code) {
    std::vector<RecordingWorldLink::Command> out;
    for (const auto& command : components.link.Commands()) {
      if (command.code == code) out.push_back(command);
    }
    return out;
  }
  bool Has(const std::vector<std::string>& lines, const std::string& line) {
    return std::find(lines.begin(), lines.end(), line) != lines.end();
  }
  void Select(const std::vector<CCellAddress>& cells) {
    // The first cell is passed with true to begin a new selection and the others with false to
    // join it. An empty list makes no call and so leaves the old selection standing.
    bool first = true;
    for (const CCellAddress& cell : cells) {
      View().SelectCell(cell, first);
      first = false;
    }
  }

  // Members are destroyed in reverse order: the window with its view goes first, while the
  // components attached to it still exist, and the log goes last. Keep this order when adding
  // members.
  ScopedModelLog log;
  MapComponents components;
  MapWindow window{1024, 768};
};

TEST_F(CellCommands, AClaimIsSentOnceAndItsReplyMakesTheCellOwnWithPeopleMovedIn) {
  const CCellAddress cell = FreeNeighbour();
  // State, points and people are read before the claim, since the checks below compare against the
  // values it changes.
  const int state = View().GetCellState(cell);
  const int points = Points();
  const int home = People(At(0, 0));
  EXPECT_EQ(1, View().ClaimCell(cell));
  // The 200 points are taken when the claim is made, not when the reply comes. That is why a claim
  // that fails to leave has to give them back.
  EXPECT_EQ(points - 200, Points());
  EXPECT_TRUE(View().IsClaimPending(cell));
  ASSERT_EQ(1u, Commands(NR_CLAIM_CELL).size());
  // The command carries the state the cell would have once granted: its present byte with the own
  // bit, 0x40, added and the other bits kept.
  EXPECT_EQ(state | 0x40, Commands(NR_CLAIM_CELL)[0].argument);
  EXPECT_TRUE(Has(components.screen.Statuses(), "Claiming cell..."));
  EXPECT_EQ(std::vector<int>{3}, components.screen.Busy());

  EXPECT_EQ(1, View().ClaimCell(cell));
  EXPECT_TRUE(Has(components.screen.Statuses(), "You're already trying to claim this cell!"));
  EXPECT_EQ(points - 200, Points()) << "the second try spends nothing";
  EXPECT_EQ(1u, Commands(NR_CLAIM_CELL).size());

  Reply(NR_CLAIM_CELL, RC_NONE, cell, "Newfield");
  EXPECT_FALSE(View().IsClaimPending(cell));
  EXPECT_EQ(state | 0x40, View().GetCellState(cell));
  // The record can be fetched only now, because it is the grant that creates it.
  CCell* record = Record(cell);
  ASSERT_NE(nullptr, record);
  EXPECT_TRUE(record->m_flags & CCell::NAMED);
  EXPECT_EQ("Newfield", std::string(Nation().GetCellName(cell).c_str()));
  EXPECT_GT(record->m_total, 0);
  EXPECT_LT(People(At(0, 0)), home) << "the neighbours gave people";
  EXPECT_EQ(CCell::EXPLORATION_REQUESTED, record->m_flags & CCell::EXPLORATION_MASK) << "the resource search began";
  EXPECT_EQ(1u, Commands(NR_EXPLORE_CELL).size());
  EXPECT_TRUE(Has(components.screen.Statuses(), "Cell claimed"));
  // A positive number begins a busy mark and its negative ends it. Mark 3 belongs to the claim and
  // has ended; mark 5 belongs to the resource search that the grant started and stays open until
  // the answer arrives.
  EXPECT_EQ((std::vector<int>{3, -3, 5}), components.screen.Busy());
  EXPECT_EQ(std::vector<int>{6}, components.screen.Sounds());

  // A reply for a cell that is own already changes nothing but the pending mark.
  const int total = record->m_total;
  Reply(NR_CLAIM_CELL, RC_NONE, cell, "Other");
  EXPECT_EQ(total, People(cell));
  EXPECT_EQ("Newfield", std::string(Nation().GetCellName(cell).c_str()));
}

TEST_F(CellCommands, AGrantHandledBeforeTheClaimsSendReturnsIsKept) {
  // The request thread may handle a quick world's answer before the claim's send returns.
  const CCellAddress cell = FreeNeighbour();
  const int state = View().GetCellState(cell);
  // The hook runs inside ClaimCell's own send, so the grant is handled while ClaimCell is still on
  // the stack. It passes only if the claim is marked pending before the send, as a grant with none
  // pending is dropped, and if ClaimCell does not mark it again afterwards. The code is tested
  // because the grant itself sends a search command through this same hook.
  components.link.onCommand = [&](const CCellAddress& sent, int code) {
    if (code == NR_CLAIM_CELL) Reply(code, RC_NONE, sent, "Quickfield");
  };
  EXPECT_EQ(1, View().ClaimCell(cell));
  components.link.onCommand = nullptr;
  EXPECT_FALSE(View().IsClaimPending(cell));
  EXPECT_EQ(state | 0x40, View().GetCellState(cell));
  EXPECT_EQ("Quickfield", std::string(Nation().GetCellName(cell).c_str()));
  EXPECT_EQ((std::vector<int>{3, -3, 5}), components.screen.Busy()) << "the claim's busy mark ended";
}

TEST_F(CellCommands, RefusedAndUnsentClaimsLeaveThePointsRight) {
  const CCellAddress cell = FreeNeighbour();
  const int points = Points();
  View().ClaimCell(cell);
  // Any result other than RC_NONE refuses the claim. The pending mark goes and the cell stays
  // unowned, but the 200 points remain spent because the server did receive the claim.
  Reply(NR_CLAIM_CELL, 3, cell);
  EXPECT_FALSE(View().IsClaimPending(cell)) << "the player may try again";
  EXPECT_EQ(0x40 & View().GetCellState(cell), 0);
  ASSERT_FALSE(components.screen.Errors().empty());
  // A find result of 0 means that the message begins with this text; what follows it is left open.
  EXPECT_EQ(0u, components.screen.Errors().back().find("Unable to claim cell! Error: "));
  EXPECT_EQ(points - 200, Points()) << "the server refused a claim that was sent";

  components.link.refuseCommands = true;
  EXPECT_EQ(0, View().ClaimCell(cell));
  EXPECT_FALSE(View().IsClaimPending(cell));
  // The total is still 200 below the start, which is the cost of the first claim alone. The second
  // claim's cost was returned when the link refused it.
  EXPECT_EQ(points - 200, Points()) << "a claim that never left costs nothing";

  // This cell has no own cell beside it. The link still refuses commands here, so the message
  // shows that the claim was turned down by the neighbour rule and not by the failed send.
  EXPECT_EQ(0, View().ClaimCell(At(-6, -6)));
  EXPECT_EQ("You can only claim cells next to cells you've already claimed!", components.screen.Errors().back());
}

TEST_F(CellCommands, AGrantWithNoClaimPendingIsDroppedAndAGivenUpClaimIsPaidBack) {
  const CCellAddress cell = FreeNeighbour();
  const int points = Points();
  Reply(NR_CLAIM_CELL, RC_NONE, cell, "Unasked");
  EXPECT_EQ(0, View().GetCellState(cell) & 0x40);
  EXPECT_EQ(nullptr, Record(cell));
  EXPECT_NE(std::string::npos, log.Text().find("granted with none pending. Dropped."));

  // The transport gave the claim up: the server never had it.
  ASSERT_EQ(1, View().ClaimCell(cell));
  // Drops the busy mark and statuses of the claim itself, so that the lists below hold only what
  // giving it up produces.
  components.screen.Clear();
  View().OnClaimGivenUp(cell);
  EXPECT_EQ(points, Points());
  EXPECT_FALSE(View().IsClaimPending(cell));
  EXPECT_EQ(std::vector<int>{-3}, components.screen.Busy());
  EXPECT_EQ((std::vector<std::string>{"Unable to claim cell! Error: Communication link disconnected"}),
            components.screen.Errors());
  // Paid back once; a grant that comes after all is no claim of ours any more.
  View().OnClaimGivenUp(cell);
  // By now the claim is no longer pending, so this grant takes the same path as the unasked one
  // above. The points stay at the starting value: a second payment would show as 200 more.
  Reply(NR_CLAIM_CELL, RC_NONE, cell, "Late");
  EXPECT_EQ(points, Points());
  EXPECT_EQ(0, View().GetCellState(cell) & 0x40);
  EXPECT_EQ(nullptr, Record(cell));
}

TEST_F(CellCommands, TheResourceSearchAnswerFillsTheCell) {
  const CCellAddress cell = FreeNeighbour();
  View().ClaimCell(cell);
  Reply(NR_CLAIM_CELL, RC_NONE, cell);
  // Clearing also drops the opening mark 5 of the search, which is why the busy list checked
  // further down holds only the closing -5 marks, one for each answer.
  components.screen.Clear();
  // Request 32: code, a byte, the cell, the deposits (id, amount, miners).
  const auto answer = [&](std::vector<unsigned char> deposits) {
    // The deposits begin with a count byte, and each one then takes four bytes: id, amount in two
    // bytes with the high one first, and miners.
    std::vector<unsigned char> request = {0x20, 0, static_cast<unsigned char>(cell.m_a), static_cast<unsigned char>(cell.m_b),
                                          static_cast<unsigned char>(cell.m_c), static_cast<unsigned char>(cell.m_d)};
    request.insert(request.end(), deposits.begin(), deposits.end());
    return View().OnCellData(request.data(), 0, static_cast<int>(request.size()));
  };
  // A count of 0 is a full answer too: the search ends and the cell is marked explored, with
  // nothing in it.
  EXPECT_EQ(RC_NONE, answer({0}));
  EXPECT_EQ(CCell::EXPLORED, Record(cell)->m_flags & CCell::EXPLORATION_MASK);
  EXPECT_EQ("No resources found in cell " + Text(cell), components.screen.Statuses().back());
  // The amount 0x01, 0x2C is 1 * 256 + 44 = 300. The second deposit, id 9 with amount 5 and no
  // miners, has no resource definition, so it is read past and not stored, leaving one deposit.
  EXPECT_EQ(RC_NONE, answer({2, 1, 0x01, 0x2C, 4, 9, 0, 5, 0}));  // iron 300 with 4 miners; an unknown id
  EXPECT_EQ(1, Record(cell)->DepositCount());
  EXPECT_EQ(300, Record(cell)->DepositAt(0)->m_count);
  EXPECT_EQ(4, Record(cell)->DepositAt(0)->m_workers);
  EXPECT_EQ("Found resources in cell " + Text(cell), components.screen.Statuses().back());
  // The count promises 200 deposits but only two bytes follow, less than one whole deposit.
  // Reading stops at the end of the data and the answer still counts as handled.
  EXPECT_EQ(RC_NONE, answer({200, 1, 0}) ) << "a count past the end reads what came";
  EXPECT_EQ((std::vector<int>{-5, -5, -5}), components.screen.Busy());
  // The player has no record of this cell, so there is nothing to fill and the handler reports an
  // error instead of creating one.
  CCellAddress foreign = At(-6, -6);
  std::vector<unsigned char> other = {0x20, 0, static_cast<unsigned char>(foreign.m_a), static_cast<unsigned char>(foreign.m_b),
                                      static_cast<unsigned char>(foreign.m_c), static_cast<unsigned char>(foreign.m_d), 0};
  EXPECT_EQ(RC_INTERNAL_ERROR, View().OnCellData(other.data(), 0, static_cast<int>(other.size())));
}

TEST_F(CellCommands, AbandoningAsksFirstAndYesGivesUpTheCellsAskedAbout) {
  const CCellAddress cell = At(0, 2);
  const int people = People(cell);
  ASSERT_GT(people, 0);
  Select({cell});
  View().OnCommand(CellManager::CMD_ABANDON, 0);
  auto* question = components.screen.Notice<MessageBoxData>(NT_MESSAGE_BOX);
  ASSERT_NE(nullptr, question);
  EXPECT_EQ("Do you really want to abandon these cell(s)?", question->text);
  EXPECT_EQ(MBM_YES_NO, question->mode);
  // The result hands back the question's own purpose and parameter, by which the view knows what
  // was asked and about which cells.
  MessageBoxResult no{0, question->purpose, question->parameter};
  components.screen.Answer(NT_MESSAGE_BOX, no);
  EXPECT_NE(nullptr, Record(cell)) << "No keeps the cell";

  View().OnCommand(CellManager::CMD_ABANDON, 0);
  // The second command asks a new question, so its data must be fetched again; the earlier pointer
  // belongs to the question already answered.
  question = components.screen.Notice<MessageBoxData>(NT_MESSAGE_BOX);
  MessageBoxResult yes{1, question->purpose, question->parameter};
  Select({At(0, 0)});  // the answer is about the cells asked about
  components.link.Clear();
  components.screen.Answer(NT_MESSAGE_BOX, yes);
  EXPECT_EQ(nullptr, Record(cell));
  EXPECT_NE(nullptr, Record(At(0, 0)));
  EXPECT_EQ(0, View().GetCellState(cell) & 0x40);
  ASSERT_EQ(1u, Commands(NR_ABANDON_CELL).size());
  EXPECT_EQ(Text(cell), Commands(NR_ABANDON_CELL)[0].cell);
  // The command carries the state after the cell was given up, with the own bit already cleared.
  EXPECT_EQ(View().GetCellState(cell), Commands(NR_ABANDON_CELL)[0].argument);
  EXPECT_TRUE(Has(components.screen.Statuses(), "Cell abandoned"));
  EXPECT_TRUE(Has(components.screen.Statuses(), "close 34"));
}

TEST_F(CellCommands, NothingIsAskedWhenACellHasNoRecordOrItsPeopleCannotFlee) {
  // The first cell could be abandoned on its own. One cell without a record is enough to stop the
  // question for the whole selection, and it does so without an error message.
  Select({At(0, 2), At(-6, -6)});
  components.screen.Clear();
  View().ConfirmAbandon(&View().GetSelection());
  EXPECT_EQ(nullptr, components.screen.Notice<MessageBoxData>(NT_MESSAGE_BOX));
  EXPECT_TRUE(components.screen.Errors().empty());
}

TEST_F(CellCommands, AbandonedPeopleFleeAndMovableItemsGoToTheNeighbours) {
  const CCellAddress cell = At(1, 1);  // "Deepdelve": miners and producers, two of item 2
  const int people = People(cell);
  int before = 0;
  std::vector<CCellAddress> neighbours;
  for (int direction = 1; direction <= 6; ++direction) {
    CCellAddress next;
    // Only own neighbours, those with bit 0x40, can take people in. The same list is summed before
    // and after, so anyone lost on the way shows as a difference.
    if (cell.GetNeighbour(direction, next) && (View().GetCellState(next) & 0x40)) {
      neighbours.push_back(next);
      before += People(next);
    }
  }
  ASSERT_FALSE(neighbours.empty());
  // The second argument tells a cell given up by choice (false) from one lost in battle (true).
  View().AbandonCell(cell, false);
  int after = 0;
  for (const CCellAddress& next : neighbours) after += People(next);
  EXPECT_EQ(before + people, after) << "everyone in a profession fled";
  EXPECT_EQ(nullptr, Record(cell));
}

TEST_F(CellCommands, AbandoningTheCapitalLosesOnlyTheLootAndMakesAnotherCellTheCapital) {
  // Two cells left, not neighbours: no road from the capital to the other.
  const CCellAddress capital = At(0, 0), other = At(2, 0);
  View().SetCapital(capital);
  ASSERT_TRUE(View().GetCapital().isEqual(&capital));
  // These are all the cells the player owns at the start. Abandoning every one but the two named
  // above must leave exactly two, which is checked before the capital falls.
  const std::vector<CCellAddress> own = {At(0, 0), At(0, 1), At(1, 0), At(-1, 0), At(-1, 1),
                                         At(1, 1), At(2, 0), At(0, -1), At(1, -1), At(0, 2)};
  for (const CCellAddress& cell : own) {
    if (!cell.isEqual(&capital) && !cell.isEqual(&other)) View().AbandonCell(cell, true);
  }
  ASSERT_EQ(2, Nation().CountStoredCells());
  CItemDef* plough = components.rules.GetItem(1);
  ASSERT_NE(nullptr, plough);
  // Adding the difference brings the stock to exactly 100, whatever it was before.
  Nation().AddItemStock(plough, 100 - Nation().GetItemStock(1));
  // Lost in battle: the looting takes a random part of the treasury, never the rest of it.
  View().AbandonCell(capital, true);
  EXPECT_TRUE(View().GetCapital().isEqual(&other)) << Text(View().GetCapital());
  EXPECT_TRUE(Record(other)->m_flags & CCell::CAPITAL);
  // The part taken is random, so only the fact that something is left can be checked.
  EXPECT_GT(Nation().GetItemStock(1), 0);
  // The last cell given up leaves no capital behind.
  View().AbandonCell(other, true);
  // A negative coordinate in the capital's address means that there is no capital.
  EXPECT_LT(View().GetCapital().m_c, 0);
}

TEST_F(CellCommands, ProfessionCountsAreReachedInPassesOverTheCells) {
  // Two cells whose people are all in no profession, or all soldiers, as the cases need.
  const CCellAddress first = At(2, 0), second = At(0, 2);
  // Writes the records directly, under the lock that guards them. The total must stay equal to the
  // unassigned people plus those in professions, so all three are set together; a profession of -1
  // puts everyone among the unassigned.
  const auto setUp = [&](int a, int b, int profession) {
    CLockScope lock(WorldLock);
    for (auto [cell, n] : {std::pair{first, a}, std::pair{second, b}}) {
      CCell* record = Nation().FindCell(cell);
      for (int p = 0; p < CCell::kProfessions; ++p) record->m_people[p] = 0;
      record->m_total = static_cast<std::int16_t>(n);
      record->m_unassigned = profession < 0 ? static_cast<std::int16_t>(n) : 0;
      if (profession >= 0) record->m_people[profession] = static_cast<std::uint8_t>(n);
    }
  };
  RWOrdered cells;
  CCellAddress a = first, b = second;
  // The list holds pointers to the two local addresses and does not own them, so it must not be
  // emptied with clearAndDestroy.
  cells.append(&a);
  cells.append(&b);
  struct Case {
    const char* what;
    int firstPeople, secondPeople, profession;  // -1: everyone in no profession
    // The number available is what remains in no profession once the wanted count is reached: 6 +
    // 4 - 5 = 5 in the first case and 30 + 10 - 4 = 36 in the second.
    int wantedFarmers, available;
    int firstFarmers, secondFarmers;
  };
  // In the first case ten farmers must become five, so the first cell gives up three and the
  // second two. In the second case all four new farmers come from the first cell and the second
  // cell is left alone.
  const Case cases[] = {
      {"lowering 6 and 4 to 5 takes 3 and 2", 6, 4, CCell::FARMER, 5, 5, 3, 2},
      {"raising from none to 4 over 30 and 10", 30, 10, -1, 4, 36, 4, 0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    setUp(c.firstPeople, c.secondPeople, c.profession);
    int wanted[CCell::kProfessions] = {};
    wanted[CCell::FARMER] = c.wantedFarmers;
    View().ApplyProfessionCounts(wanted, CCell::kProfessions, c.available, cells);
    EXPECT_EQ(c.firstFarmers, Record(first)->m_people[CCell::FARMER]);
    EXPECT_EQ(c.secondFarmers, Record(second)->m_people[CCell::FARMER]);
    EXPECT_EQ(c.firstPeople, Record(first)->m_total) << "nobody leaves the cell";
  }
}

TEST_F(CellCommands, ProfessionsGoThroughTheAssignNoticeAndItsAnswer) {
  Select({At(0, 0), At(2, 0)});
  View().OnCommand(CellManager::CMD_PROFESSIONS, 0);
  auto* data = components.screen.Notice<AssignData>(NT_ASSIGN_PROFESSIONS);
  ASSERT_NE(nullptr, data);
  EXPECT_EQ(6u, data->labels.size());
  EXPECT_EQ("s: ", data->separator);
  EXPECT_EQ(1, data->spreadRest);
  // The simulation stands still while the notice is open, so the counts it shows cannot go out of
  // date. The answer has to start it again.
  EXPECT_TRUE(Nation().IsSimulationSuspended());
  View().OnNoticeOpening(NT_ASSIGN_PROFESSIONS, data);
  EXPECT_EQ(CellManager::MODE_ASSIGN_PEOPLE, View().GetViewMode());
  AssignResult result;
  result.counts = data->counts;
  // Swapping two counts keeps their sum, so the same number of people is asked for and only their
  // work changes.
  std::swap(result.counts[0], result.counts[5]);
  // Two people left over are what bring the warning about unassigned people; the counts are
  // applied all the same.
  result.available = 2;
  result.accepted = 1;
  result.n = 6;
  components.screen.Answer(NT_ASSIGN_PROFESSIONS, result);
  EXPECT_EQ(CellManager::MODE_NORMAL, View().GetViewMode());
  EXPECT_FALSE(Nation().IsSimulationSuspended());
  EXPECT_EQ("Some people have been left unassigned!", components.screen.Errors().back());
  // The notice's data still holds the counts from before the swap, so its last entry is what the
  // first profession must now have over both cells together.
  EXPECT_EQ(data->counts[5], Record(At(0, 0))->m_people[0] + Record(At(2, 0))->m_people[0]);

  // One cell: its panes show the new counts at once, not at the next tick.
  Select({At(0, 0)});
  View().OnCommand(CellManager::CMD_PROFESSIONS, 0);
  auto* one = components.screen.Notice<AssignData>(NT_ASSIGN_PROFESSIONS);
  ASSERT_NE(nullptr, one);
  AssignResult again;
  again.counts = one->counts;
  again.accepted = 1;
  again.n = 6;
  // Counted before the answer, so that only panes shown because of it can satisfy the check.
  const size_t shown = components.screen.SubPanes().size();
  components.screen.Answer(NT_ASSIGN_PROFESSIONS, again);
  ASSERT_GT(components.screen.SubPanes().size(), shown) << "the cell panes were shown again";
  EXPECT_TRUE(components.screen.SubPanes().back().hasRecord);
}

TEST_F(CellCommands, BuildingGoesRoundTheSelectedCells) {
  Select({At(0, 0), At(2, 0)});
  // Points and resources are raised far above the cost, so that the number asked for is the only
  // limit on what gets built.
  Nation().AddResourcePoints(100000);
  Nation().AddDiplomacyPoints(100000);
  for (int id = 1; id <= 4; ++id) Nation().AddResourceStock(components.rules.GetResource(id), 1000);
  CItemDef* item = components.rules.GetItem(1);
  ASSERT_NE(nullptr, item);
  const auto units = [&](const CCellAddress& cell) {
    CStockRow* row = Record(cell)->FindItemEntry(1);
    // A cell without a stock row for the item has none of it.
    return row ? row->m_count : 0;
  };
  const int first = units(At(0, 0)), second = units(At(2, 0));
  // The return value is the number built over all the selected cells, not the number per cell.
  EXPECT_EQ(5, View().BuildItems(1, 5, false));
  EXPECT_EQ(first + 3, units(At(0, 0))) << "cell 1, cell 2, cell 1, cell 2, cell 1";
  EXPECT_EQ(second + 2, units(At(2, 0)));
  const std::string built = "Built 5 " + std::string(item->Name()) + "(s) in 2 cells";
  EXPECT_EQ(0u, components.screen.Statuses().back().find(built));
  EXPECT_EQ(2, View().BuildItems(1, 2, true));
  // With true as the last argument the message leaves out the number of cells, even though two are
  // selected.
  EXPECT_EQ("Built 2 " + std::string(item->Name()) + "(s)", components.screen.Statuses().back());
}

// A capital lost on the request processor's thread moves on the user-interface thread, which
// plans and draws the treasury's road: the losing thread does nothing of the move.
TEST_F(CellCommands, ACapitalLostOnAnotherThreadMovesOnTheUserInterfaceThread) {
  const CCellAddress home = At(0, 0);
  View().SetCapital(home);
  components.link.Clear();
  // Joining at once means that the losing thread has finished before anything is checked, while
  // the work it posted waits in the queue until the pump below.
  std::thread([&] { View().AbandonCell(home, true); }).join();
  EXPECT_EQ(nullptr, Record(home));
  EXPECT_TRUE(View().GetCapital().isEqual(&home)) << "moved on the losing thread";
  EXPECT_TRUE(components.link.Texts().empty());
  window.Ui().PumpUntilIdle();
  const CCellAddress capital = View().GetCapital();
  EXPECT_FALSE(capital.isEqual(&home));
  ASSERT_NE(nullptr, Record(capital));
  EXPECT_TRUE(Record(capital)->m_flags & CCell::CAPITAL);
  const std::vector<std::string> texts = components.link.Texts();
  // Exactly one text is sent for the move. It begins with the new capital's address and ends with
  // the capital flag.
  ASSERT_EQ(1u, texts.size());
  EXPECT_EQ(0u, texts[0].find(Text(capital)));
  EXPECT_EQ('1', texts[0].back()) << "sent as the capital";
}

// The defender's notice answered "give way" abandons the shown cell under the view's lock; the
// panes, which take the screen's lock, are redrawn once the view's lock is released (the screen
// double fails a pane call made under any lock).
TEST_F(CellCommands, ACellGivenWayInTheDefendersNoticeRedrawsItsPanesOutsideTheViewsLock) {
  const CCellAddress cell = At(0, 2);
  ASSERT_NE(nullptr, Record(cell));
  Select({cell});
  window.Ui().PumpUntilIdle();
  // Cleared after the pump, so that panes drawn for the selection are not taken for the redraw
  // under test.
  components.screen.Clear();
  const CCellAddress foe = At(7, 7);
  const auto addr = [](const CCellAddress& c) {
    return CellAddr{static_cast<std::uint8_t>(c.m_a), static_cast<std::uint8_t>(c.m_b), static_cast<std::uint8_t>(c.m_c),
                    static_cast<std::uint8_t>(c.m_d)};
  };
  const AttackOrderRequest order{addr(cell), kFirstRound, 9, 77, {{addr(foe), 0, {5, 5, 5}}}, {}, "Foeland"};
  const std::vector<std::uint8_t> request = EncodeAttackOrder(order);
  // This handler is given the request from its second byte on, hence the offset of 1 and the
  // length reduced by one. OnCellData, in contrast, is given its request from the code byte.
  ASSERT_EQ(RC_NONE, View().OnAttackOrder(request.data(), 1, static_cast<int>(request.size()) - 1));
  auto* asked = components.screen.Notice<AttackData>(NT_CELL_ATTACKED);
  ASSERT_NE(nullptr, asked);
  components.screen.Answer(NT_CELL_ATTACKED, AttackResult{0, 0, "Foeland", asked});
  window.Ui().PumpUntilIdle();
  EXPECT_EQ(nullptr, Record(cell));
  const auto shown = components.screen.SubPanes();
  ASSERT_FALSE(shown.empty()) << "the panes follow the cell given way";
  EXPECT_EQ(Text(cell), shown.back().cell);
  // The pane still names the abandoned cell but no longer has a record to show.
  EXPECT_FALSE(shown.back().hasRecord);
}

TEST_F(CellCommands, NamingSendsTheNameAndMayMoveTheCapital) {
  const CCellAddress cell = At(2, 0);
  Select({cell});
  View().OnCommand(CellManager::CMD_NAME_CELL, 0);
  auto* data = components.screen.Notice<CellNameData>(NT_CELL_NAME);
  ASSERT_NE(nullptr, data);
  EXPECT_EQ("Cell " + Text(cell), data->label);
  // The fields are the acceptance, the new name, the cell and the wish to make it the capital. The
  // last one appears as the 1 that ends the text sent to the server.
  CellNameResult answer{1, "Eastwatch", cell, 1};
  components.screen.Answer(NT_CELL_NAME, answer);
  EXPECT_EQ("Eastwatch", std::string(Nation().GetCellName(cell).c_str()));
  EXPECT_EQ(std::vector<std::string>{Text(cell) + " Eastwatch 1"}, components.link.Texts());
  EXPECT_TRUE(View().GetCapital().isEqual(&cell));
  EXPECT_TRUE(Record(cell)->m_flags & CCell::CAPITAL);
  EXPECT_FALSE(Nation().IsSimulationSuspended());
  // Cancelled: nothing changes, and the simulation runs again all the same.
  View().OnCommand(CellManager::CMD_NAME_CELL, 0);
  CellNameResult cancelled{0, "", cell, 0};
  components.screen.Answer(NT_CELL_NAME, cancelled);
  EXPECT_EQ("Eastwatch", std::string(Nation().GetCellName(cell).c_str()));
  EXPECT_FALSE(Nation().IsSimulationSuspended());
}

TEST_F(CellCommands, TheGoToListShowsTheNamedCellsAndGoesToTheChosenOne) {
  View().ToggleGoToList();
  CPopupListCtrl* list = View().GetGoToList();
  ASSERT_NE(nullptr, list);
  EXPECT_TRUE(list->IsWindowVisible());
  EXPECT_GT(list->GetItemCount(), 0);
  // The row is looked up by name so that the test does not depend on the order of the list; -1
  // stands for not found.
  int row = -1;
  for (int i = 0; i < list->GetItemCount(); ++i) {
    if (list->GetItemText(i, 0) == CString("Crown")) row = i;
  }
  ASSERT_GE(row, 0);
  CRect place;
  list->GetItemRect(row, place, LVIR_BOUNDS);
  // The click goes to the middle of the row's real rectangle, so the choice passes through the
  // list's own mouse handling.
  window.Ui().Click(list, place.CenterPoint());
  window.Ui().PumpUntilIdle();
  EXPECT_FALSE(list->IsWindowVisible());
  EXPECT_EQ(Text(At(1, -1)), Text(View().GetCurrentCell()));
  // The choice has already hidden the list, so the first of these calls shows it and the second
  // hides it.
  View().ToggleGoToList();
  View().ToggleGoToList();
  EXPECT_FALSE(list->IsWindowVisible()) << "a second command hides it";
}

TEST(GoToList, WithNoCellNamedItSaysHowCellsComeOnIt) {
  ScopedModelLog log;
  MapComponents components;
  MapWindow window{1024, 768};
  components.Attach(window.View());
  testworld::WorldDescription world = MapWorld();
  // The names have to be removed before the world is started, which is why this test builds its
  // own objects instead of using the fixture. The loop works by reference on a local description.
  for (auto& [xy, cell] : world.cells) cell.name.clear();
  components.StartWorld(window.View(), world, 1);
  window.Ui().PumpUntilIdle();
  components.screen.Clear();
  window.View().ToggleGoToList();
  ASSERT_NE(nullptr, window.View().GetGoToList());
  EXPECT_EQ(0, window.View().GetGoToList()->GetItemCount());
  EXPECT_EQ((std::vector<std::string>{"No cell has a name yet: the cells you name are listed here."}),
            components.screen.Statuses());
}

TEST_F(CellCommands, BattleReportsNameTheCells) {
  RWOrdered three;
  CCellAddress a = At(0, 0), b = At(1, 0), c = At(0, 1);
  three.append(&a);
  three.append(&b);
  three.append(&c);
  View().ReportDefeatedCell(a, true);
  View().ReportDefeatedCells(three, true);
  // With false the report speaks from the attacker's side, about the defender, and its text gives
  // no number of cells.
  View().ReportDefeatedCells(three, false);
  View().ReportAttackCeasedOnCell(a);
  const std::vector<std::string> expected = {
      "notice 18 23 1 of your cells was defeated during last attack!",
      "notice 18 23 3 of your cells were defeated during last attack!",
      "notice 18 23 Defender withdrew after last attack or was defeated!",
      "notice 18 23 Attacker ceased the attack on the cells above",
  };
  EXPECT_EQ(expected, components.screen.Statuses());
  auto* report = components.screen.Notice<InfoTextData>(NT_INFO_TEXT);
  ASSERT_TRUE(report && report->list);
  EXPECT_EQ(1u, report->list->entries());
  // Opening the report marks its cells on the map and changes the view mode. Answering it must
  // undo both, or the marks would outlive the report.
  View().OnNoticeOpening(NT_INFO_TEXT, report);
  EXPECT_EQ(CellManager::MODE_REPORT, View().GetViewMode());
  EXPECT_EQ(1u, View().GetMarkedCells().entries());
  components.screen.Answer(NT_INFO_TEXT, InfoTextResult{});
  EXPECT_EQ(0u, View().GetMarkedCells().entries());
  EXPECT_EQ(CellManager::MODE_NORMAL, View().GetViewMode());
}

}  // namespace
}  // namespace maptest
