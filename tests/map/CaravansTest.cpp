// Caravans on the map: forming them from the origins' people and items, their pace over the
// terrain, unloading and turning back, cut roads, disbanding, and the treasury's caravans.
#include <gtest/gtest.h>

#include <algorithm>

#include "model/CCaravan.h"
#include "model/CCell.h"
#include "model/CItemDef.h"
#include "model/CStockRecord.h"
#include "model/NoticeRecords.h"
#include "tests/map/support/MapFixture.h"
#include "tests/model/ModelTestLog.h"

namespace maptest {
namespace {

using namespace testworld;

constexpr int kGrass = 3;      // travel 1
constexpr int kMountains = 6;  // travel 8
constexpr int kHerbs = 4;      // movable
constexpr int kPlough = 1;     // movable, in the treasury at the start
constexpr int kSoundCaravanEnded = 12;
constexpr std::uint32_t kMovable = 2;

// Sets up a running world in which herbs and ploughs can be moved, then drives caravans through
// the view. A test usually sets its cells with SetCell, builds roads with Roads, starts caravans
// with Form and ticks with AdvanceCaravans or TicksToEnd, then compares the cell records, the
// treasury stock and the messages the screen recorded.
class Caravans : public testing::Test {
 protected:
  Caravans() {
    components.Attach(window.View());
    components.StartWorld(window.View(), MapWorld(), 1);
    window.Ui().PumpUntilIdle();
    // Messages recorded while the world starts are dropped, so a test that searches the statuses,
    // errors or sounds finds only what came later.
    components.screen.Clear();
    // Herbs and ploughs travel by caravan here.
    for (int id : {kHerbs, kPlough}) Item(id)->m_flags |= kMovable;
  }
  ~Caravans() override {
    // Two levels are owned here: the addresses in each road go first, then the roads themselves.
    // Once the outer list is destroyed, the inner ones can no longer be reached through it.
    for (RWCollectable* road : m_roads) static_cast<RWOrdered*>(road)->clearAndDestroy();
    m_roads.clearAndDestroy();
  }

  CellManager& View() { return window.View(); }
  CNation& Nation() { return components.nation; }
  CCell& Record(const CCellAddress& cell) {
    CLockScope lock(WorldLock);
    CCell* record = Nation().FindCell(cell);
    EXPECT_NE(nullptr, record) << Text(cell);
    return *record;
  }
  CItemDef* Item(int id) { return components.rules.GetItem(id); }
  // Empties the cell and gives it the people and terrain.
  void SetCell(const CCellAddress& cell, int terrain, std::initializer_list<int> people = {}) {
    CLockScope lock(WorldLock);
    CCell& record = *Nation().FindCell(cell);
    record.m_terrainType = static_cast<std::int16_t>(terrain);
    // Only the people are reset. Items and groups already in the cell stay, so a test that calls
    // SetCell again must allow for items left from before.
    std::fill(std::begin(record.m_people), std::end(record.m_people), 0);
    record.m_unassigned = 0;
    record.m_total = 0;
    int p = 0;
    // Counts go in by profession index, so {3, 1} means 3 farmers and 1 miner. Each is stored in a
    // byte and must not exceed 255, and nothing here checks the list against the size of m_people.
    for (int n : people) {
      record.m_people[p++] = static_cast<std::uint8_t>(n);
      record.m_total = static_cast<std::int16_t>(record.m_total + n);
    }
  }
  // A road over the cells as given; the list of roads is kept for the test's life.
  const RWOrdered& Roads(std::initializer_list<std::initializer_list<CCellAddress>> roads) {
    // A second call destroys the roads of the first and refills the same list, so a reference
    // returned earlier then shows the new roads, and pointers to the old cells are no longer
    // valid.
    for (RWCollectable* road : m_roads) static_cast<RWOrdered*>(road)->clearAndDestroy();
    m_roads.clearAndDestroy();
    for (const auto& cells : roads) {
      auto* road = new COwningList;
      for (const CCellAddress& cell : cells) road->append(new CCellAddress(cell.m_a, cell.m_b, cell.m_c, cell.m_d));
      m_roads.append(road);
    }
    return m_roads;
  }
  // The vector is a snapshot of pointers that does not follow the view's list, so tests call this
  // again after ticking instead of keeping an old result.
  std::vector<CCaravan*> Under() {
    std::vector<CCaravan*> out;
    for (RWCollectable* caravan : View().GetCaravans()) out.push_back(static_cast<CCaravan*>(caravan));
    return out;
  }
  // Counts of a slot array: six professions, then items.
  static std::vector<int> Slots(std::initializer_list<int> people, std::initializer_list<int> items = {}) {
    // Items are appended after the full block of people slots, so item i sits at kPeopleSlots + i.
    // Slots({5}, {5}) gives 5, 0, 0, 0, 0, 0, 5. More people values than kPeopleSlots would be
    // copied past the end of the vector.
    std::vector<int> counts(CellManager::kPeopleSlots, 0);
    std::copy(people.begin(), people.end(), counts.begin());
    counts.insert(counts.end(), items.begin(), items.end());
    return counts;
  }
  void Form(const std::vector<int>& counts, const std::vector<CItemDef*>& items, const RWOrdered& roads,
            int kind = CCaravan::CARAVAN_PLAYER) {
    // The item counts behind the people slots are matched to the items vector by position, so both
    // must have the same order and length.
    View().FormCaravans(counts.data(), static_cast<int>(counts.size()), items, roads, kind);
  }
  void Cut(const CCellAddress& cell) {
    // SetCellState takes the new state in the address's m_tag. Only the claimed bit is cleared and
    // the others are kept; the nation's record of the cell is not touched here.
    CCellAddress state(cell.m_a, cell.m_b, cell.m_c, cell.m_d);
    state.m_tag = static_cast<std::uint8_t>(View().GetCellState(cell) & ~CellManager::STATE_CLAIMED);
    View().SetCellState(state);
  }
  // Ticks until no caravan is under way; answers the ticks taken.
  int TicksToEnd(int most = 20) {
    // The tick comes before the check, so the lowest answer is 1, even if no caravan was under way
    // at the call. The -1 for running out of ticks is why callers test for a result above 0.
    for (int tick = 1; tick <= most; ++tick) {
      View().AdvanceCaravans();
      if (View().GetCaravans().isEmpty()) return tick;
    }
    return -1;
  }
  // How caravan texts name a cell.
  std::string Label(const CCellAddress& cell) {
    // A cell without a name in the nation is shown by its coordinates, so the expected messages
    // hold for both kinds of cell.
    const CString name = Nation().GetCellName(cell);
    return name.IsEmpty() ? Text(cell) : name.str();
  }
  bool Has(const std::vector<std::string>& lines, const std::string& line) {
    return std::find(lines.begin(), lines.end(), line) != lines.end();
  }

  ScopedModelLog log;
  MapWindow window;
  MapComponents components;
  COwningList m_roads;
};

TEST_F(Caravans, EachCaravanTakesOneUnitInTurnFromItsOriginUntilTheCountIsMet) {
  const CCellAddress a = At(0, 1), b = At(-1, 0), c = At(0, -1), to = At(0, 0);
  for (const CCellAddress& origin : {a, b, c}) SetCell(origin, kGrass, {2});
  Record(a).AddItem(Item(kHerbs), 3);
  // Six farmers are available and five are wanted, so the count ends the sharing and not the
  // supply: the first round takes one from a, b and c, the second one from a and b. Five herbs are
  // asked for, but a holds only 3.
  Form(Slots({5}, {5}), {Item(kHerbs)}, Roads({{a, to}, {b, to}, {c, to}}));

  const std::vector<CCaravan*> caravans = Under();
  ASSERT_EQ(3u, caravans.size());
  // Farmers 2, 2, 1 in turn; the herbs only from the origin that holds them, and only as many as
  // it holds.
  EXPECT_EQ(2 + 3, caravans[0]->ComputeTotals());
  EXPECT_EQ(2, caravans[1]->ComputeTotals());
  EXPECT_EQ(1, caravans[2]->ComputeTotals());
  EXPECT_EQ(0, Record(a).m_people[CCell::FARMER]);
  EXPECT_EQ(0, Record(a).FindItem(kHerbs));
  EXPECT_EQ(1, Record(c).m_people[CCell::FARMER]);
  EXPECT_EQ(1, Record(c).m_total);
  EXPECT_EQ(1, Record(a).GroupCount()) << "a caravan stands in its origin";
}

TEST_F(Caravans, ACaravanWithNothingToCarryIsNotMade) {
  const CCellAddress a = At(0, 1), to = At(0, 0);
  // The origin has people, but miners only, while farmers are asked for: one profession does not
  // stand in for another.
  SetCell(a, kGrass, {0, 3});
  Form(Slots({4}), {}, Roads({{a, to}}));
  EXPECT_TRUE(View().GetCaravans().isEmpty());
  EXPECT_EQ(0, Record(a).GroupCount());
}

TEST_F(Caravans, TheTerrainSetsThePaceAndTheCaravanUnloadsOnArrival) {
  struct Case {
    int terrain;
    int ticks;
  };
  // Base allowance 9: a grass road is done in one tick; each mountain cell costs 8, so the
  // caravan waits for its allowance before the second.
  for (const Case& c : {Case{kGrass, 1}, Case{kMountains, 4}}) {
    SCOPED_TRACE(c.terrain);
    const CCellAddress from = At(0, -1), via = At(0, 0), to = At(0, 1);
    SetCell(from, kGrass, {3, 1});
    SetCell(via, c.terrain, {1});
    SetCell(to, c.terrain, {2});
    // The screen is cleared for each terrain, or the arrival sound of the first case would be
    // counted again in the second and the count of 1 would fail.
    components.screen.Clear();
    Form(Slots({3, 1}), {}, Roads({{from, via, to}}));
    ASSERT_EQ(1u, Under().size());

    EXPECT_EQ(c.ticks, TicksToEnd());
    // The 3 farmers join the 2 already there. The one in the cell on the way is not picked up.
    EXPECT_EQ(5, Record(to).m_people[CCell::FARMER]);
    EXPECT_EQ(1, Record(to).m_people[CCell::MINER]);
    EXPECT_EQ(6, Record(to).m_total);
    EXPECT_EQ(0, Record(to).GroupCount());
    EXPECT_TRUE(Has(components.screen.Statuses(), "Caravan arrived"));
    const std::vector<int> sounds = components.screen.Sounds();
    EXPECT_EQ(1, std::count(sounds.begin(), sounds.end(), kSoundCaravanEnded));
  }
}

TEST_F(Caravans, AFullDestinationTakesItsShareAndTheRestGoesHome) {
  const CCellAddress from = At(0, 1), to = At(0, 0);
  SetCell(from, kGrass, {6, 4});
  Record(from).AddItem(Item(kHerbs), 10);
  SetCell(to, kGrass, {250});
  Form(Slots({6, 4}, {10}), {Item(kHerbs)}, Roads({{from, to}}));

  View().AdvanceCaravans();
  // Room 5 of 10 people: farmers ceil(6/10*5) = 3, miners ceil(4/10*5) = 2, herbs
  // ceil(10/10*5) = 5.
  EXPECT_EQ(253, Record(to).m_people[CCell::FARMER]);
  EXPECT_EQ(2, Record(to).m_people[CCell::MINER]);
  // Items are cut in the same proportion as the people, although it is the room for people that is
  // short: half the people get in, so half the herbs are unloaded.
  EXPECT_EQ(5, Record(to).FindItem(kHerbs));
  ASSERT_EQ(1u, Under().size());
  CCaravan& back = *Under()[0];
  EXPECT_EQ(1, back.GetState());
  // People and items are counted together: 3 farmers, 2 miners and 5 herbs are left on board.
  EXPECT_EQ(10, back.ComputeTotals());
  EXPECT_TRUE(Has(components.screen.Errors(),
                  "Caravan at " + Label(to) + " starts on return journey because of an overcrowded destination"));

  EXPECT_GT(TicksToEnd(), 0);
  // Forming the caravan emptied the origin of all 6 farmers, 4 miners and 10 herbs, so what is
  // found here is exactly what came back.
  EXPECT_EQ(3, Record(from).m_people[CCell::FARMER]);
  EXPECT_EQ(2, Record(from).m_people[CCell::MINER]);
  EXPECT_EQ(5, Record(from).FindItem(kHerbs));
  EXPECT_TRUE(Has(components.screen.Statuses(), "Caravan returns"));
}

TEST_F(Caravans, ACaravanTurnedAwayTwiceEndsWhereItStands) {
  const CCellAddress from = At(0, 1), to = At(0, 0);
  SetCell(from, kGrass, {4});
  Record(from).AddItem(Item(kHerbs), 2);
  SetCell(to, kGrass, {255});
  Form(Slots({4}, {2}), {Item(kHerbs)}, Roads({{from, to}}));
  View().AdvanceCaravans();
  ASSERT_EQ(1u, Under().size());
  // The origin is filled only after the caravan has turned round, so the way home is open but
  // there is no room at its end.
  SetCell(from, kGrass, {255});

  EXPECT_GT(TicksToEnd(), 0);
  // The origin appears twice in the message because on the way back it is both where the caravan
  // stands and where it was heading.
  EXPECT_TRUE(Has(components.screen.Errors(), "Caravan at " + Label(from) + " disbanded without arriving at " + Label(from)));
  // The people find no room and are lost; the items stay in the cell.
  EXPECT_EQ(255, Record(from).m_total);
  EXPECT_EQ(2, Record(from).FindItem(kHerbs));
}

TEST_F(Caravans, ACutRoadTurnsTheCaravanBackAndACutWayHomeEndsIt) {
  const CCellAddress a = At(0, -1), b = At(0, 0), c = At(0, 1), d = At(0, 2);
  for (const CCellAddress& cell : {a, b, c, d}) SetCell(cell, kMountains, {1});
  SetCell(a, kMountains, {4});
  Form(Slots({4}), {}, Roads({{a, b, c, d}}));
  View().AdvanceCaravans();
  ASSERT_EQ(1u, Under().size());
  CCaravan* caravan = Under()[0];
  ASSERT_EQ(1, caravan->GetPosition());

  Cut(c);
  // State 0 is the way out and 1 the way back. On mountains the caravan may wait some ticks before
  // it tries the cut cell, so the loop watches the state instead of a fixed tick, with a limit so
  // that a failure cannot hang the test.
  for (int tick = 0; tick < 10 && caravan->GetState() == 0; ++tick) View().AdvanceCaravans();
  ASSERT_EQ(1, caravan->GetState());
  EXPECT_TRUE(Has(components.screen.Errors(),
                  "Caravan at " + Label(b) + " starts on return journey because of an obstruction"));
  EXPECT_EQ(1, Record(b).GroupCount());

  // On the way back its origin is given up too: it ends where it stands, its people there.
  Cut(a);
  EXPECT_GT(TicksToEnd(), 0);
  EXPECT_TRUE(Has(components.screen.Statuses(), "Caravan abandoned"));
  // The cell's own farmer and the 4 from the caravan.
  EXPECT_EQ(5, Record(b).m_people[CCell::FARMER]);
  EXPECT_EQ(0, Record(b).GroupCount());
}

TEST_F(Caravans, TreasuryCaravansUnloadIntoTheTreasuryOnlyAtTheCapital) {
  const CCellAddress from = At(0, 1), to = At(0, 0);
  View().SetCapital(At(1, 0));
  for (bool capital : {false, true}) {
    SCOPED_TRACE(capital);
    if (capital) View().SetCapital(to);
    SetCell(from, kGrass, {1});
    Record(from).AddItem(Item(kHerbs), 2);
    // Both counts are read afresh in each pass and compared as differences: SetCell leaves items
    // alone, so the 2 herbs unloaded into the cell in the first pass are still there in the
    // second.
    const int stock = Nation().GetItemStock(kHerbs);
    const int inCell = Record(to).FindItem(kHerbs);
    Form(Slots({}, {2}), {Item(kHerbs)}, Roads({{from, to}}), CCaravan::CARAVAN_TO_TREASURY);
    EXPECT_EQ(1, TicksToEnd());
    EXPECT_EQ(stock + (capital ? 2 : 0), Nation().GetItemStock(kHerbs));
    EXPECT_EQ(inCell + (capital ? 0 : 2), Record(to).FindItem(kHerbs));
  }
}

TEST_F(Caravans, DisbandingUnloadsWhereTheCaravansStandAndLosesTheCargoOfACellGivenUp) {
  const CCellAddress a = At(0, -1), b = At(0, 0), c = At(0, 1), d = At(0, 2);
  for (const CCellAddress& cell : {a, b, c, d}) SetCell(cell, kMountains, {1});
  SetCell(a, kMountains, {3});
  SetCell(d, kMountains, {0, 0, 0, 0, 0, 2});
  // The roads run against each other, so after one tick the farmers stand in b and the soldiers in
  // c, each one cell from its origin.
  Form(Slots({3, 0, 0, 0, 0, 2}), {}, Roads({{a, b, c}, {d, c, b}}));
  View().AdvanceCaravans();
  ASSERT_EQ(2u, Under().size());
  // The cell the second caravan stands in is given up under it: the record goes, the caravan
  // stays under way.
  {
    CLockScope lock(WorldLock);
    Nation().ReplaceCell(c, nullptr);
  }
  Cut(c);
  ASSERT_EQ(2u, Under().size());

  View().DisbandAllCaravans();
  EXPECT_TRUE(View().GetCaravans().isEmpty());
  // One farmer of the cell and 3 unloaded. The soldiers were bound for this same cell, but they do
  // not reach it when they are disbanded in c.
  EXPECT_EQ(4, Record(b).m_people[CCell::FARMER]);
  EXPECT_EQ(0, Record(b).m_people[CCell::SOLDIER]);
  EXPECT_EQ(0, Record(b).GroupCount());
}

TEST_F(Caravans, TheTreasuryNoticeNeedsARoadAndItsAnswerSendsTheSurplusBothWays) {
  const CCellAddress capital = At(0, 0), cell = At(0, 1);
  View().SetCapital(capital);
  SetCell(cell, kGrass, {1});
  Record(cell).AddItem(Item(kHerbs), 4);
  const int ploughs = Nation().GetItemStock(kPlough);
  ASSERT_GT(ploughs, 0);

  View().OpenTreasury(cell);
  auto* data = components.screen.Notice<CellTreasuryData>(NT_CELL_TREASURY);
  ASSERT_NE(nullptr, data);
  EXPECT_EQ(Text(cell), Text(data->cell));
  ASSERT_EQ(2u, data->cellItems->entries()) << "herbs and the cell's ploughs";
  EXPECT_FALSE(data->treasuryItems->isEmpty());

  // Keep 1 herb in the cell and nothing in the treasury.
  COwningList keepInCell, keepInTreasury;
  auto* herbs = new CStockRow;
  herbs->m_definition = Item(kHerbs);
  herbs->m_count = 1;
  keepInCell.append(herbs);
  // Read before the answer, because the ploughs change places: no keep list names them, so the
  // cell's go to the treasury and the treasury's go to the cell.
  const int cellPloughs = Record(cell).FindItem(kPlough);
  CellTreasuryResult answer{cell, &keepInCell, &keepInTreasury, 1};
  components.screen.Answer(NT_CELL_TREASURY, answer);
  // The row belongs to the test, so it is destroyed here, and only after Answer has been given the
  // list that holds it.
  keepInCell.clearAndDestroy();
  EXPECT_EQ(2u, Under().size());
  EXPECT_EQ(0, Nation().GetItemStock(kPlough)) << "the caravan takes what the treasury gives";

  EXPECT_GT(TicksToEnd(), 0);
  EXPECT_EQ(1, Record(cell).FindItem(kHerbs));
  EXPECT_EQ(ploughs, Record(cell).FindItem(kPlough));
  // Of the 4 herbs one was kept in the cell, which leaves 3 for the treasury.
  EXPECT_EQ(3, Nation().GetItemStock(kHerbs));
  EXPECT_EQ(cellPloughs, Nation().GetItemStock(kPlough));

  components.screen.Clear();
  View().OpenTreasury(At(5, 5));
  EXPECT_TRUE(Has(components.screen.Errors(), "There is no road between the treasury and this cell!"));
}

TEST_F(Caravans, AMovedCapitalTakesTheTreasuryAlongByCaravan) {
  View().SetCapital(At(0, 0));
  const int ploughs = Nation().GetItemStock(kPlough);
  ASSERT_GT(ploughs, 0);
  View().SetCapital(At(0, 1));
  ASSERT_EQ(1u, Under().size());
  EXPECT_EQ(CCaravan::CARAVAN_TREASURY_MOVE, Under()[0]->GetTag());
  // The stock leaves the treasury as soon as the capital moves and is back only when the caravan
  // arrives, so until then it counts in neither place.
  EXPECT_EQ(0, Nation().GetItemStock(kPlough));
  EXPECT_GT(TicksToEnd(), 0);
  EXPECT_EQ(ploughs, Nation().GetItemStock(kPlough));
}

TEST_F(Caravans, TheMoveItemsAnswerNeedsADestinationAndThenFormsTheCaravans) {
  const CCellAddress from = At(0, 1), to = At(0, 0);
  SetCell(from, kGrass, {3});
  View().SelectCell(from, true);
  View().OnCommand(CellManager::CMD_MOVE, 0);
  auto* data = components.screen.Notice<MoveItemsData>(NT_MOVE_ITEMS);
  ASSERT_NE(nullptr, data);
  EXPECT_EQ(3, data->professionCounts[CCell::FARMER]);
  EXPECT_TRUE(View().IsHeldCell(from));

  // The same answer is given twice, first without a destination and then with one, so the planned
  // route is all that differs. It points into the notice's data for its items and asks for none of
  // them.
  MoveItemsResult answer{Slots({2}), &data->items, 1, CellManager::kPeopleSlots};
  components.screen.Answer(NT_MOVE_ITEMS, answer);
  EXPECT_TRUE(Has(components.screen.Errors(), "Please choose a destination for the caravan!"));
  EXPECT_TRUE(Has(components.screen.Statuses(), "reopen 12"));
  EXPECT_TRUE(View().GetCaravans().isEmpty());

  RWOrdered origins;
  // The list takes non-const pointers, hence the cast. It points to a local variable, so it must
  // not be emptied with clearAndDestroy.
  origins.append(&const_cast<CCellAddress&>(from));
  ASSERT_NE(nullptr, View().PlanRoutes(origins, &to));
  components.screen.Answer(NT_MOVE_ITEMS, answer);
  ASSERT_EQ(1u, Under().size());
  EXPECT_EQ(2, Under()[0]->ComputeTotals());
  // A successful answer also ends the choosing: the origin is no longer held, the destinations are
  // empty and no suspension is left. The refused answer above leaves the notice to be reopened.
  EXPECT_FALSE(View().IsHeldCell(from));
  EXPECT_TRUE(View().GetDestinations().isEmpty());
  EXPECT_EQ(0, Nation().GetSuspendCount());
}

}  // namespace
}  // namespace maptest
