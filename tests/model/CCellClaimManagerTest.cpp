/*
 * Drives the manager of non-player cells against recorded doubles of the map view and the world
 * link. A pass asks the view for free cells beside the player's border and sends claims for them;
 * the server's record turns a pending claim into a known non-player cell, and later passes make
 * the known cells act against a player's cell by sending a cell list. The tests walk this path in
 * order and check what ends each state: a failure reply, a claim result, cleared marks or a reset.
 * Some passes depend on chance, so tests loop until something is sent or a limit is reached.
 */
#include "app/FillPorts.h"
#include "model/CCellClaimManager.h"

#include <gtest/gtest.h>

#include <functional>
#include <map>
#include <string>
#include <vector>

#include "NationTestWorld.h"
#include "net/ResultCodes.h"
#include "platform/sys/Random.h"

namespace nation_test {
namespace {

std::string Text(const CCellAddress& address) { return address.Format().str(); }

// The view's neighbours by rule: `free` answers the cells the player does not hold beside a
// cell, `held` those it holds; every ask and every cleared cell is kept.
struct NeighbourMap : RecordingCellManager {
  // Hands out heap copies that belong to whoever passed the list. The answer is cut to n, so the
  // manager gets no more cells than it asked for.
  int FindFreeNeighbours(const CCellAddress& cell, int n, int wantOwn, RWOrdered& list, int) override {
    ++asks;
    std::vector<CCellAddress> found = wantOwn ? held(cell) : free(cell);
    if (found.size() > static_cast<size_t>(n)) found.resize(static_cast<size_t>(n));
    for (const CCellAddress& address : found) list.append(new CCellAddress(address));
    return static_cast<int>(found.size());
  }
  void ClearCellFlags(const CCellAddress& cell) override { cleared.push_back(Text(cell)); }

  std::function<std::vector<CCellAddress>(const CCellAddress&)> free = [](const CCellAddress&) {
    return std::vector<CCellAddress>{};
  };
  // Starts as a copy of free's initial function, so free must be declared first. Replacing free in
  // a test later does not change held.
  std::function<std::vector<CCellAddress>(const CCellAddress&)> held = free;
  std::vector<std::string> cleared;
  int asks = 0;
};

// Keeps the claims and cell lists sent.
struct ClaimLink : RecordingWorldLink {
  int SendCellClaim(const CCellAddress& cell, CCell& record) override {
    // With queue off the claim is refused and leaves no trace in claims, so tests can count the
    // accepted ones alone.
    if (!queue) return 0;
    claims.emplace_back(Text(cell), record.m_total);
    // A claim may carry soldiers and healers only; a person of another profession would make the
    // total larger than this sum.
    EXPECT_EQ(record.m_people[CCell::SOLDIER] + record.m_people[CCell::HEALER], record.m_total);
    return 1;
  }
  int SendCellList(const CCellAddress* cell, const RWOrdered& cells) override {
    std::vector<std::string> listed;
    for (RWCollectable* member : cells) listed.push_back(Text(*static_cast<CCellAddress*>(member)));
    lists.emplace_back(Text(*cell), listed);
    return 0;
  }
  std::vector<std::pair<std::string, int>> claims;
  std::vector<std::pair<std::string, std::vector<std::string>>> lists;
  bool queue = true;
};

// The neighbours of a cell in directions 1..6.
std::vector<CCellAddress> Around(const CCellAddress& cell) {
  std::vector<CCellAddress> around;
  for (int direction = 1; direction <= 6; ++direction) {
    CCellAddress next;
    // Directions that lead out of the world are left out, so a cell at the edge gives fewer than
    // six.
    if (cell.GetNeighbour(direction, next)) around.push_back(next);
  }
  return around;
}

// The neighbours outside the player's column at x = 40.
std::vector<CCellAddress> FreeAround(const CCellAddress& cell) {
  std::vector<CCellAddress> free;
  for (const CCellAddress& next : Around(cell)) {
    // Four of the six neighbours remain for a cell of the column, on even and odd rows alike. At
    // the column's ends this also drops the cell at x = 40 that the player does not hold.
    if (next.GetX() != 40) free.push_back(next);
  }
  return free;
}

// Request 0x40 from the byte after its code.
Bytes ClaimData(const CCellAddress& cell, const std::vector<int>& people) {
  CellSpec record;
  record.people = people;
  Bytes b;
  // The four address bytes come first and the cell record follows them.
  b.U8(cell.m_a).U8(cell.m_b).U8(cell.m_c).U8(cell.m_d);
  return CellRecord(b, record);
}

Bytes AddressBytes(const CCellAddress& cell) {
  Bytes b;
  return b.U8(cell.m_a).U8(cell.m_b).U8(cell.m_c).U8(cell.m_d);
}

class CCellClaimManagerTest : public NationTest {
 protected:
  CCellClaimManagerTest() {
    // A fixed seed makes the random choices of the passes the same in each run.
    plat::Srand(7);
    // The doubles go into the wiring first, so that FillPorts and both SetWiring calls find them
    // there.
    m_wiring.worldLink = &m_claims;
    m_wiring.cellManager = &m_view;
    m_wiring.claimManager = &m_manager;
    FillPorts(m_wiring);
    m_nation.SetWiring(m_wiring);
    m_manager.SetWiring(m_wiring);
    // Claim records need the rule tables; without them OnClaimData answers RC_POSTPONED.
    LoadRules();
  }
  // The player's territory: one column of cells at x = 40, rows 10..25.
  void Territory() {
    std::vector<CellSpec> column;
    for (int y = 10; y < 26; ++y) column.push_back(CellAt(40, y, {5, 0, 0, 0, 0, 0}));
    ASSERT_EQ(ApplyCells(CellRequest(column)), 0);
  }
  int Record(const CCellAddress& cell, const std::vector<int>& people) {
    const Bytes data = ClaimData(cell, people);
    return m_manager.OnClaimData(data.Data(), 0, data.Length());
  }

  ClaimLink m_claims;
  NeighbourMap m_view;
  CCellClaimManager m_manager;
};

TEST_F(CCellClaimManagerTest, WithoutNonPlayerCellsFreeCellsBesideTheBorderAreClaimed) {
  Territory();
  CCellAddress border;
  m_view.free = [&border](const CCellAddress& cell) {
    // Each ask overwrites the last one, so after the pass this is the last border cell the manager
    // asked about.
    border = cell;
    return FreeAround(cell);
  };
  m_manager.RunNpcActions();
  ASSERT_NE(m_nation.FindCell(border), nullptr);  // a cell of the player's
  ASSERT_FALSE(m_claims.claims.empty());
  std::vector<std::string> expected;
  for (const CCellAddress& next : FreeAround(border)) {
    // A pass may claim fewer cells than the view offers, so the expected list stops at the number
    // really sent.
    if (expected.size() == m_claims.claims.size()) break;
    expected.push_back(Text(next));
    EXPECT_EQ(m_manager.IsClaimPending(next), 1);
    ASSERT_NE(m_manager.FindClaimTarget(next), nullptr);
    EXPECT_EQ(Text(*m_manager.FindClaimTarget(next)), Text(border));
  }
  std::vector<std::string> sent;
  for (const auto& [cell, people] : m_claims.claims) {
    sent.push_back(cell);
    EXPECT_LE(people, 253);
  }
  EXPECT_EQ(sent, expected);  // in the view's order
  EXPECT_EQ(m_manager.CountClaimsAround(border), static_cast<int>(sent.size()));

  // A pending claim is not sent again.
  for (const CCellAddress& next : FreeAround(border)) m_manager.ClaimCell(next);
  // The cells still unclaimed are sent now and the pending ones are skipped. If the pass had sent
  // 2 of the 4, two more follow and the total is 4, not 6.
  EXPECT_EQ(m_claims.claims.size(), FreeAround(border).size());
}

TEST_F(CCellClaimManagerTest, AClaimNotQueuedIsNotPending) {
  m_claims.queue = false;
  m_manager.ClaimCell(CCellAddress(3, 3));
  // The mark must follow the link's answer. A cell marked without a queued request would wait for
  // a reply that cannot come and could not be claimed again.
  EXPECT_EQ(m_manager.IsClaimPending(CCellAddress(3, 3)), 0);
  m_claims.queue = true;
  m_manager.ClaimCell(CCellAddress(3, 3));
  EXPECT_EQ(m_manager.IsClaimPending(CCellAddress(3, 3)), 1);
  ASSERT_EQ(m_claims.claims.size(), 1u);
}

TEST_F(CCellClaimManagerTest, TheServersRecordMakesANonPlayerCell) {
  const CCellAddress cell(50, 50);
  m_manager.ClaimCell(cell);
  ASSERT_EQ(Record(cell, {0, 0, 0, 0, 20, 30}), RC_NONE);
  EXPECT_EQ(m_manager.IsClaimPending(cell), 0);
  ASSERT_NE(m_manager.FindNpcCell(cell), nullptr);
  EXPECT_EQ(m_manager.FindNpcCell(cell)->m_total, 50);
  // A foreign cell's people are not the nation's.
  EXPECT_EQ(m_nation.GetPopulation(CCell::SOLDIER), 0);

  // The second record overwrites the people and does not add to them: the total is 1 + 2 = 3, not
  // 53, and the cell is still counted once.
  ASSERT_EQ(Record(cell, {0, 0, 0, 0, 1, 2}), RC_NONE);  // sent again: replaced
  EXPECT_EQ(m_manager.FindNpcCell(cell)->m_total, 3);
  EXPECT_EQ(m_manager.GetNpcCellCount(), 1);

  const Bytes whole = ClaimData(CCellAddress(51, 50), {1, 1, 1, 1, 1, 1});
  // The cuts run up to the whole length, so empty data is refused too. The count checked after the
  // loop shows that no partial record left a cell behind.
  for (int cut = 1; cut <= whole.Length(); ++cut) {
    const Bytes part = whole.Cut(cut);
    EXPECT_EQ(m_manager.OnClaimData(part.Data(), 0, part.Length()), RC_MISSING_INFO) << cut;
  }
  EXPECT_EQ(m_manager.GetNpcCellCount(), 1);
}

// Uses the base fixture, which has not loaded the rules at this point. The same bytes are handed
// over twice, so a postponed record must not leave anything that disturbs the second try.
TEST_F(NationTest, ClaimedCellsWaitForTheTablesTheirRecordsNeed) {
  CCellClaimManager manager;
  m_wiring.claimManager = &manager;
  manager.SetWiring(m_wiring);
  const Bytes data = ClaimData(CCellAddress(5, 5), {1, 0, 0, 0, 0, 0});
  EXPECT_EQ(manager.OnClaimData(data.Data(), 0, data.Length()), RC_POSTPONED);
  LoadRules();
  EXPECT_EQ(manager.OnClaimData(data.Data(), 0, data.Length()), RC_NONE);
}

TEST_F(CCellClaimManagerTest, FailuresFromTheWorldForgetTheClaim) {
  const CCellAddress cell(9, 9);
  m_manager.ClaimCell(cell);
  const Bytes address = AddressBytes(cell);
  m_manager.OnClaimReply(0x40, RC_NONE, address.Data(), address.Length());  // the record follows
  m_manager.OnClaimReply(0x2A, 14, address.Data(), address.Length());       // not a claim's reply
  EXPECT_EQ(m_manager.IsClaimPending(cell), 1);
  // An address takes four bytes; with three the reply names no cell, and the claim has to stay.
  m_manager.OnClaimReply(0x40, 14, address.Data(), 3);  // too short to name the cell
  EXPECT_EQ(m_manager.IsClaimPending(cell), 1);
  m_manager.OnClaimReply(0x40, 14, address.Data(), address.Length());
  EXPECT_EQ(m_manager.IsClaimPending(cell), 0);
  EXPECT_TRUE(m_log.Has("Unable to claim NPC cell [0,0,9,9], error: 14"));

  // A claim result forgets a cell, known or not, and the view clears its state either way.
  ASSERT_EQ(Record(CCellAddress(8, 8), {0, 0, 0, 0, 0, 4}), RC_NONE);
  const Bytes known = AddressBytes(CCellAddress(8, 8));
  const Bytes unknown = AddressBytes(CCellAddress(7, 7));
  EXPECT_EQ(m_manager.OnClaimResult(known.Data(), 0, known.Length()), RC_NONE);
  EXPECT_EQ(m_manager.OnClaimResult(unknown.Data(), 0, unknown.Length()), RC_NONE);
  // Data too short for an address is refused before the view is told, which is why only two
  // cleared cells are expected below.
  EXPECT_EQ(m_manager.OnClaimResult(unknown.Data(), 0, 2), RC_MISSING_INFO);
  EXPECT_EQ(m_manager.GetNpcCellCount(), 0);
  EXPECT_EQ(m_view.cleared, (std::vector<std::string>{"[0,0,8,8]", "[0,0,7,7]"}));
}

TEST_F(CCellClaimManagerTest, TheCellsClaimedAroundAPlayersCellActTogether) {
  Territory();
  std::string border;
  m_view.free = [&border](const CCellAddress& cell) {
    border = Text(cell);
    return FreeAround(cell);
  };
  while (m_claims.claims.empty()) m_manager.RunNpcActions();
  // With no free cells left to offer, later passes cannot add claims and the group under test
  // stays fixed.
  m_view.free = [](const CCellAddress&) { return std::vector<CCellAddress>{}; };
  std::vector<std::string> claimed;
  for (const auto& [cell, people] : m_claims.claims) claimed.push_back(cell);
  // The server's records arrive for every claim.
  for (int y = 10; y < 26; ++y) {
    for (const CCellAddress& next : Around(CCellAddress(40, y))) {
      // A cell can lie beside two cells of the column and come up twice. The first record ends its
      // pending state, so the second visit skips it.
      if (m_manager.IsClaimPending(next)) {
        ASSERT_EQ(Record(next, {0, 0, 0, 0, 3, 3}), RC_NONE);
      }
    }
  }
  ASSERT_EQ(m_manager.GetNpcCellCount(), static_cast<int>(claimed.size()));

  // A pass need not make the group act, so up to 50 are tried; the limit keeps a failing test from
  // looping forever.
  for (int pass = 0; pass < 50 && m_claims.lists.empty(); ++pass) m_manager.RunNpcActions();
  ASSERT_EQ(m_claims.lists.size(), 1u);
  EXPECT_EQ(m_claims.lists[0].first, border);
  // The list must name the claimed cells in the order of their claims, with the player's cell they
  // were claimed from as its target.
  EXPECT_EQ(m_claims.lists[0].second, claimed);
  RWOrdered acted;
  for (const std::string& cell : claimed) {
    for (int y = 10; y < 26; ++y) {
      for (const CCellAddress& next : Around(CCellAddress(40, y))) {
        if (Text(next) != cell) continue;
        EXPECT_TRUE(m_manager.FindNpcCell(next)->m_flags & CCellClaimManager::ACTED);
        // Once the group has acted, the link from each claimed cell to its target is dropped.
        EXPECT_EQ(m_manager.FindClaimTarget(next), nullptr);
        // contains compares by isEqual, so a cell reached from two sides is added once. The list
        // holds heap copies, which are destroyed at the end of the test.
        if (acted.entries() < claimed.size() && !acted.contains(&next)) acted.append(new CCellAddress(next));
      }
    }
  }
  // Each acts once until the view clears its mark.
  for (int pass = 0; pass < 20; ++pass) m_manager.RunNpcActions();
  EXPECT_EQ(m_claims.lists.size(), 1u);
  // Stands for the view's part: the mark stays through any number of passes until ClearMarks is
  // called with the cells.
  m_manager.ClearMarks(acted);
  for (RWCollectable* member : acted) {
    EXPECT_FALSE(m_manager.FindNpcCell(*static_cast<CCellAddress*>(member))->m_flags & CCellClaimManager::ACTED);
  }
  acted.clearAndDestroy();
}

TEST_F(CCellClaimManagerTest, ALoneNonPlayerCellActsAgainstTheWeakestPlayersCellBesideIt) {
  ASSERT_EQ(ApplyCells(CellRequest({CellAt(10, 10), CellAt(11, 10)})), 0);
  // The lone cell (10, 11) is on an odd row and touches both (10, 10) and (11, 10), so only the
  // protection, 50 against 10, decides which one is chosen.
  m_nation.GetCellAt(10, 10)->m_protection = 50;
  m_nation.GetCellAt(11, 10)->m_protection = 10;
  const CCellAddress lone(10, 11);
  m_manager.OnCellUpdate(lone);  // seen on the map, known by no claim
  m_manager.OnCellUpdate(lone);
  EXPECT_EQ(m_manager.FindNpcCell(lone)->m_morale, 128);
  // Only the held neighbours are answered; free stays empty, so the pass has nothing to claim and
  // can only act.
  m_view.held = [](const CCellAddress&) { return std::vector<CCellAddress>{CCellAddress(10, 10), CCellAddress(11, 10)}; };

  for (int pass = 0; pass < 50 && m_claims.lists.empty(); ++pass) m_manager.RunNpcActions();
  ASSERT_EQ(m_claims.lists.size(), 1u);
  EXPECT_EQ(m_claims.lists[0].first, "[0,0,11,10]");
  EXPECT_EQ(m_claims.lists[0].second, std::vector<std::string>{"[0,0,10,11]"});
  EXPECT_TRUE(m_manager.FindNpcCell(lone)->m_flags & CCellClaimManager::ACTED);
}

TEST_F(CCellClaimManagerTest, PassesComeOnlyWhenTheCountdownAndTheNationAllow) {
  Territory();
  m_view.free = [](const CCellAddress& cell) { return FreeAround(cell); };
  m_nation.m_storedCellCount = 1000;  // the largest chance of a pass, 0.3
  m_nation.SetStatistic(CStatisticSource::STAT_CYCLES, 599);
  for (int tick = 0; tick < 200; ++tick) m_manager.Tick();
  EXPECT_EQ(m_view.asks, 0);  // not before 600 cycles

  m_nation.SetStatistic(CStatisticSource::STAT_CYCLES, 600);
  // The cycles now allow a pass, so only the suspension can hold it back during these ticks.
  m_nation.SuspendSimulation();
  for (int tick = 0; tick < 200; ++tick) m_manager.Tick();
  m_nation.ResumeSimulation();
  EXPECT_EQ(m_view.asks, 0);  // a suspended simulation stops the countdown

  // With 55 non-player cells known the countdown comes back at 10: a pass may come every tick.
  for (int i = 0; i < 55; ++i) m_manager.OnCellUpdate(CCellAddress(100 + i, 100));
  int ticks = 0;
  // The limit of 500 ticks ends the loop if no pass ever comes, and the assertion after it reports
  // that.
  while (m_view.asks == 0 && ticks < 500) {
    m_manager.Tick();
    ++ticks;
  }
  ASSERT_GT(m_view.asks, 0);
  // Counts from here on, after the long first countdown, so the next 200 ticks run with the short
  // one alone.
  const int first = m_view.asks;
  for (int tick = 0; tick < 200; ++tick) m_manager.Tick();
  // The bound of 20 lies far below the expected 60 or so, which leaves room for chance. A
  // countdown that had stayed long would allow only a few passes.
  EXPECT_GT(m_view.asks - first, 20);  // about 0.3 x 200
}

TEST_F(CCellClaimManagerTest, ResetForgetsEverything) {
  Territory();
  m_view.free = [](const CCellAddress& cell) { return FreeAround(cell); };
  while (m_claims.claims.empty()) m_manager.RunNpcActions();
  // No claim was made for this cell: a record alone is enough to add it. With the map update on
  // the next line, reset has cells from both sources to forget.
  ASSERT_EQ(Record(CCellAddress(60, 60), {1, 0, 0, 0, 0, 0}), RC_NONE);
  m_manager.OnCellUpdate(CCellAddress(61, 60));
  m_manager.ResetAll();
  EXPECT_EQ(m_manager.GetNpcCellCount(), 0);
  // Which cells were claimed depends on chance, so the neighbours of the entire column are
  // checked.
  for (int y = 10; y < 26; ++y) {
    for (const CCellAddress& next : Around(CCellAddress(40, y))) {
      EXPECT_EQ(m_manager.IsClaimPending(next), 0);
      EXPECT_EQ(m_manager.FindClaimTarget(next), nullptr);
    }
    EXPECT_EQ(m_manager.CountClaimsAround(CCellAddress(40, y)), 0);
  }
}

TEST_F(CCellClaimManagerTest, ResetStartsTheCountdownAgain) {
  Territory();
  m_view.free = [](const CCellAddress& cell) { return FreeAround(cell); };
  m_nation.m_storedCellCount = 1000;
  m_nation.SetStatistic(CStatisticSource::STAT_CYCLES, 600);
  // 55 known non-player cells bring the countdown down to 10 once it has run out.
  for (int i = 0; i < 55; ++i) m_manager.OnCellUpdate(CCellAddress(100 + i, 100));
  while (m_view.asks == 0) m_manager.Tick();
  // The 55 known cells are forgotten here as well, so they are added again below; otherwise a long
  // countdown could come simply from having few cells.
  m_manager.ResetAll();
  // As a fresh manager: no pass until the first countdown of a minute has run out.
  for (int i = 0; i < 55; ++i) m_manager.OnCellUpdate(CCellAddress(100 + i, 100));
  const int asks = m_view.asks;
  // Had the short countdown of 10 survived the reset, 50 ticks at a chance of 0.3 would almost
  // surely bring a pass.
  for (int tick = 0; tick < 50; ++tick) m_manager.Tick();
  EXPECT_EQ(m_view.asks, asks);
}

}  // namespace
}  // namespace nation_test
