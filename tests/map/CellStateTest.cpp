// The state map: its rows, the server's requests 33, 34 and 72, the queries, tiles and the check
// at the end of start-up, on a map object without a window.
#include <gtest/gtest.h>

#include <thread>

#include "net/ResultCodes.h"
#include "tests/map/support/MapFixture.h"
#include "tests/model/ModelTestLog.h"
#include "tests/world/Protocol.h"

namespace maptest {
namespace {

using namespace testworld;

TEST(CellStateRow, MergeReplacesTheSentBitsAndKeepsTheMaskedOnes) {
  CCellStateRow row;
  row.SetState(10, 0xC5);
  row.SetState(11, 0x23);
  const unsigned char sent[] = {0x82, 0x04};
  row.MergeStates(sent, 0, 10, 2, 0xF0);
  EXPECT_EQ(row.GetState(10), 0xC2);  // terrain replaced, ownership and explored kept
  EXPECT_EQ(row.GetState(11), 0x24);
  EXPECT_EQ(row.GetState(12), 0);
}

TEST(CellStateMap, RowsAreMadeOnceWhateverTheThreadsAndOutlastAClear) {
  CCellStateMap map;
  EXPECT_EQ(map.FindRow(0, 0, 0), nullptr);
  EXPECT_EQ(map.GetRow(127, 0, 0), nullptr);
  EXPECT_EQ(map.GetRow(0, 0, 248), nullptr);
  EXPECT_EQ(map.GetRow(-1, 0, 0), nullptr);

  // Readers and writers on several threads at once: every thread gets the same row.
  std::vector<CCellStateRow*> seen(4, nullptr);
  std::vector<std::thread> threads;
  for (int t = 0; t < 4; ++t) {
    threads.emplace_back([&map, &seen, t] {
      for (int c = 0; c < 248; ++c) {
        CCellStateRow* row = map.GetRow(126, 126, c);
        row->SetState(t, c);
        if (c == 100) seen[static_cast<size_t>(t)] = row;
        if (const CCellStateRow* other = map.FindRow(126, 126, (c + 1) % 248)) other->GetState(0);
      }
    });
  }
  for (std::thread& thread : threads) thread.join();
  for (CCellStateRow* row : seen) EXPECT_EQ(row, seen[0]);
  for (int t = 0; t < 4; ++t) EXPECT_EQ(seen[0]->GetState(t), 100);

  // A reader that still holds a row after a clear reads old bytes, not freed memory.
  CCellStateRow* held = map.FindRow(126, 126, 100);
  map.Clear();
  EXPECT_EQ(map.FindRow(126, 126, 100), nullptr);
  EXPECT_EQ(held->GetState(0), 100);
  EXPECT_NE(map.GetRow(126, 126, 100), held);
}

// A map object fed with the test world's requests.
class CellStates : public testing::Test {
 protected:
  CellStates() { components.Attach(map); }

  int Send(const Payload& request) { return MapComponents::Send(map, request); }
  void LoadTerrain(const WorldDescription& world) {
    const Payload table = EncodeTerrainTable(world.terrains);
    ASSERT_EQ(components.rules.ParseTable(table.data(), 0, static_cast<int>(table.size())), RC_NONE);
  }
  int State(int a, int b, int c, int d) { return map.GetCellState(CCellAddress(a, b, c, d)); }
  int Shore(int a, int b, int c, int d) {
    const CCellStateRow* row = map.FindStateRow(a, b, c);
    return row ? row->GetShore(d) : -1;
  }
  // Every state and shore byte of rows c1..c2 of a block, for comparing before and after.
  std::vector<int> Snapshot(int a, int b, int c1, int c2) {
    std::vector<int> bytes;
    for (int c = c1; c <= c2; ++c) {
      const CCellStateRow* row = map.FindStateRow(a, b, c);
      for (int d = 0; d < 248; ++d) {
        bytes.push_back(row ? row->GetState(d) : -1);
        bytes.push_back(row ? row->GetShore(d) : -1);
      }
    }
    return bytes;
  }

  ScopedModelLog log;
  MapComponents components;
  CellManager map;
  WorldDescription world = DefaultWorld();
};

StateRect Rect(int a, int b, int c1, int d1, int c2, int d2, std::vector<std::uint8_t> states) {
  return {static_cast<std::uint8_t>(a), static_cast<std::uint8_t>(b), static_cast<std::uint8_t>(c1),
          static_cast<std::uint8_t>(d1), static_cast<std::uint8_t>(c2), static_cast<std::uint8_t>(d2), std::move(states)};
}

TEST_F(CellStates, StatesWaitForTheTerrainTableAndReplaceOnlyTheTerrainBits) {
  const Payload states = EncodeCellStates({Rect(2, 3, 10, 20, 10, 22, {0x83, 0x81, 0x02})});
  EXPECT_EQ(Send(states), RC_POSTPONED);
  EXPECT_EQ(State(2, 3, 10, 20), 0);
  LoadTerrain(world);
  EXPECT_EQ(Send(states), RC_NONE);
  EXPECT_EQ(State(2, 3, 10, 20), 0x83);
  EXPECT_EQ(State(2, 3, 10, 22), 0x02);

  // Ownership comes only with request 34; a later 33 cannot take it away.
  ASSERT_EQ(Send(EncodeWorldBlocks({{2, 3}})), RC_NONE);
  ASSERT_EQ(Send(EncodeCellOwnership({{2, 3, {{10, 20, {0x40 | 0x80}}}}})), RC_NONE);
  EXPECT_EQ(State(2, 3, 10, 20), 0xC3);
  ASSERT_EQ(Send(EncodeCellStates({Rect(2, 3, 10, 20, 10, 20, {0x85})})), RC_NONE);
  EXPECT_EQ(State(2, 3, 10, 20), 0xC5);
}

TEST_F(CellStates, LandCellsMarkTheirOwnShoreAndTheFacingSideOfEachNeighbour) {
  LoadTerrain(world);  // 1 ocean, 2 shallows, 3 and up land
  // One grass cell in the middle of ocean, in an even column, and one at the world's corner.
  ASSERT_EQ(Send(EncodeCellStates({Rect(4, 4, 9, 9, 11, 11, {1, 1, 1, 1, 3, 1, 1, 1, 1}),
                                   Rect(0, 0, 0, 0, 0, 0, {4})})),
            RC_NONE);
  EXPECT_EQ(Shore(4, 4, 10, 10), 0x80);  // no land around it
  // Neighbours in directions 1..6 see the land on sides 4, 5, 6, 1, 2, 3.
  const CCellAddress land(4, 4, 10, 10);
  const int facing[7] = {0, 8, 16, 32, 1, 2, 4};
  for (int direction = 1; direction <= 6; ++direction) {
    CCellAddress next = land;
    ASSERT_TRUE(land.GetNeighbour(direction, next));
    EXPECT_EQ(Shore(next.m_a, next.m_b, next.m_c, next.m_d), facing[direction]) << direction;
  }
  // At the corner only the neighbours that exist are marked; nothing is made outside the world.
  EXPECT_EQ(Shore(0, 0, 0, 0), 0x80);
  EXPECT_EQ(Shore(0, 0, 1, 0), 1);   // below it, facing it with side 1
  EXPECT_EQ(Shore(0, 0, 0, 1), 32);  // down-right of it, facing it with side 6
}

TEST_F(CellStates, MalformedStatesAreRefusedWithoutAChange) {
  LoadTerrain(world);
  ASSERT_EQ(Send(EncodeCellStates({Rect(1, 1, 5, 5, 5, 6, {0x83, 0x84})})), RC_NONE);
  const std::vector<int> before = Snapshot(1, 1, 0, 10);
  struct Case {
    const char* what;
    StateRect rect;
    int result;
  };
  const Case cases[] = {
      {"rows inverted", Rect(1, 1, 6, 5, 5, 5, {0x85}), RC_BAD_PARAMETER},
      {"columns inverted", Rect(1, 1, 5, 6, 5, 5, {0x85}), RC_BAD_PARAMETER},
      {"block row past the world", Rect(127, 1, 5, 5, 5, 5, {0x85}), RC_BAD_PARAMETER},
      {"block column past the world", Rect(1, 200, 5, 5, 5, 5, {0x85}), RC_BAD_PARAMETER},
      {"row past the block", Rect(1, 1, 5, 5, 248, 5, std::vector<std::uint8_t>(244, 0x85)), RC_BAD_PARAMETER},
  };
  for (const Case& c : cases) {
    // A good rectangle first: nothing of it may be applied either.
    EXPECT_EQ(Send(EncodeCellStates({Rect(1, 1, 5, 5, 5, 5, {0x86}), c.rect})), c.result) << c.what;
    EXPECT_EQ(Snapshot(1, 1, 0, 10), before) << c.what;
  }
  const Payload whole = EncodeCellStates({Rect(1, 1, 5, 5, 5, 6, {0x86, 0x86}), Rect(1, 1, 7, 5, 8, 5, {0x86, 0x86})});
  for (size_t length = 1; length < whole.size(); ++length) {
    const Payload cut(whole.begin(), whole.begin() + static_cast<std::ptrdiff_t>(length));
    EXPECT_NE(Send(cut), RC_NONE) << length;
    ASSERT_EQ(Snapshot(1, 1, 0, 10), before) << length;
  }
}

TEST_F(CellStates, ColumnsPastTheBlockAreReadButNotStored) {
  LoadTerrain(world);
  // Columns 246..249 of row 3: the last two are in the request and in no row.
  const Payload states = EncodeCellStates({Rect(1, 1, 3, 246, 4, 249, {0x83, 0x83, 0x89, 0x89, 0x84, 0x84, 0x89, 0x89}),
                                           Rect(1, 2, 3, 0, 3, 0, {0x85})});
  ASSERT_EQ(Send(states), RC_NONE);
  EXPECT_EQ(State(1, 1, 3, 247), 0x83);
  EXPECT_EQ(State(1, 1, 4, 246), 0x84);
  EXPECT_EQ(State(1, 2, 3, 0), 0x85);  // the next rectangle was read from the right place
  EXPECT_EQ(State(1, 2, 3, 1), 0);
}

// An address from the network may name any column: past the row it is no cell, not the shore
// bytes that lie beyond the states.
TEST_F(CellStates, AColumnPastTheRowReadsAsNoCell) {
  LoadTerrain(world);
  ASSERT_EQ(Send(EncodeCellStates({Rect(4, 4, 10, 10, 10, 10, {3})})), RC_NONE);
  ASSERT_EQ(Shore(4, 4, 10, 10), 0x80);
  for (int d : {248, 248 + 10, 255}) EXPECT_EQ(State(4, 4, 10, d), 0) << d;
}

TEST_F(CellStates, OwnershipWaitsForTheBlockListAndMarksItsBlocksReceived) {
  const Payload ownership = EncodeCellOwnership({{2, 3, {{10, 20, {0xC0, 0x90}}}}, {2, 4, {{0, 0, {0xA0}}}}});
  EXPECT_EQ(Send(ownership), RC_POSTPONED);
  EXPECT_FALSE(map.AreBlocksReceived());
  ASSERT_EQ(Send(EncodeWorldBlocks({{2, 3}, {7, 7}})), RC_NONE);
  EXPECT_FALSE(map.AreBlocksReceived());
  LoadTerrain(world);
  ASSERT_EQ(Send(EncodeCellStates({Rect(2, 3, 10, 20, 10, 21, {0x83, 0x85})})), RC_NONE);
  EXPECT_EQ(Send(ownership), RC_NONE);
  EXPECT_EQ(State(2, 3, 10, 20), 0xC3);  // ownership replaced, terrain kept
  EXPECT_EQ(State(2, 3, 10, 21), 0x95);
  EXPECT_EQ(State(2, 4, 0, 0), 0xA0);
  // The tracked cell went to the claim manager; block [2,4] joined the list received; [7,7]
  // still waits.
  EXPECT_EQ(components.claims.updates, std::vector<std::string>{"[2,3,10,21]"});
  EXPECT_FALSE(map.AreBlocksReceived());
  ASSERT_EQ(Send(EncodeCellOwnership({{7, 7, {}}})), RC_NONE);
  EXPECT_TRUE(map.AreBlocksReceived());
  // The runs widened the territory bounds: rows 496..506, columns 764..992.
  CCellAddress first, last;
  ASSERT_TRUE(map.GetTerritoryBounds(first, last));
  EXPECT_EQ(Text(first), "[2,3,0,20]");
  EXPECT_EQ(Text(last), "[2,4,10,0]");
  EXPECT_EQ(components.screen.LocatorCalls().back(), "refresh");
}

TEST_F(CellStates, ABlockListThatComesAgainWaitsForEachBlockOnce) {
  // The list of an earlier log-in, resent by the world, around the ownership of this one.
  ASSERT_EQ(Send(EncodeWorldBlocks({{2, 3}, {7, 7}})), RC_NONE);
  ASSERT_EQ(Send(EncodeCellOwnership({{2, 3, {}}})), RC_NONE);
  ASSERT_EQ(Send(EncodeWorldBlocks({{2, 3}, {7, 7}})), RC_NONE);
  EXPECT_FALSE(map.AreBlocksReceived());
  ASSERT_EQ(Send(EncodeCellOwnership({{7, 7, {}}})), RC_NONE);
  EXPECT_TRUE(map.AreBlocksReceived());
}

TEST_F(CellStates, MalformedOwnershipAndBlockListsAreRefusedWithoutAChange) {
  ASSERT_EQ(Send(EncodeWorldBlocks({{2, 3}})), RC_NONE);
  LoadTerrain(world);
  ASSERT_EQ(Send(EncodeCellStates({Rect(2, 3, 10, 20, 10, 21, {0x83, 0x85})})), RC_NONE);
  const std::vector<int> before = Snapshot(2, 3, 0, 20);
  EXPECT_EQ(Send(EncodeCellOwnership({{127, 3, {{10, 20, {0xC0}}}}})), RC_BAD_PARAMETER);
  EXPECT_EQ(Send(EncodeCellOwnership({{2, 3, {{10, 20, {0xC0}}, {248, 0, {0xC0}}}}})), RC_BAD_PARAMETER);
  const Payload whole = EncodeCellOwnership({{2, 3, {{10, 20, {0xC0, 0xC0}}, {11, 0, {0xA0}}}}});
  for (size_t length = 1; length < whole.size(); ++length) {
    const Payload cut(whole.begin(), whole.begin() + static_cast<std::ptrdiff_t>(length));
    EXPECT_NE(Send(cut), RC_NONE) << length;
  }
  EXPECT_EQ(Snapshot(2, 3, 0, 20), before);
  EXPECT_TRUE(components.claims.updates.empty());

  // A run that reaches past the block stores its columns up to 247 and is read to its end.
  ASSERT_EQ(Send(EncodeCellOwnership({{2, 3, {{12, 246, {0xC0, 0xC0, 0xC0}}, {13, 0, {0xA0}}}}})), RC_NONE);
  EXPECT_EQ(State(2, 3, 12, 247), 0xC0);
  EXPECT_EQ(State(2, 3, 13, 0), 0xA0);

  const Payload blocks = EncodeWorldBlocks({{4, 4}, {5, 5}});
  for (size_t length = 1; length < blocks.size(); ++length) {
    const Payload cut(blocks.begin(), blocks.begin() + static_cast<std::ptrdiff_t>(length));
    EXPECT_EQ(Send(cut), RC_MISSING_INFO) << length;
  }
  EXPECT_EQ(Send(EncodeWorldBlocks({{4, 4}, {127, 5}})), RC_BAD_PARAMETER);
  EXPECT_TRUE(map.AreBlocksReceived());  // none of the refused blocks was listed
}

TEST_F(CellStates, QueriesSeeNeighboursByStateAndSkipCellsBeingClaimed) {
  LoadTerrain(world);
  ASSERT_EQ(Send(EncodeWorldBlocks({{0, 0}})), RC_NONE);
  // Row 5, columns 4..6 and the rows around: an own cell at (5, 5) with free land around.
  ASSERT_EQ(Send(EncodeCellStates({Rect(0, 0, 4, 4, 6, 6, {0x83, 0x83, 0x83, 0x83, 0x83, 0x81, 0x83, 0x83, 0x83})})), RC_NONE);
  ASSERT_EQ(Send(EncodeCellOwnership({{0, 0, {{5, 5, {0xC3}}}}})), RC_NONE);
  const CCellAddress own(0, 0, 5, 5), free(0, 0, 4, 5);
  EXPECT_TRUE(map.HasNeighbourWithState(free, 0x40));
  EXPECT_FALSE(map.HasNeighbourWithState(own, 0x40));
  EXPECT_FALSE(map.HasNeighbourWithState(CCellAddress(0, 0, 20, 20), 0x80));

  COwningList list;
  EXPECT_EQ(map.FindFreeNeighbours(own, 6, 0, list, 0), 6);
  EXPECT_EQ(Text(*static_cast<CCellAddress*>(list.first())), "[0,0,4,5]");  // direction 1 first
  list.clearAndDestroy();
  EXPECT_EQ(map.FindFreeNeighbours(own, 2, 0, list, 0), 2);
  list.clearAndDestroy();
  EXPECT_EQ(map.FindFreeNeighbours(free, 6, 1, list, 0), 1);
  EXPECT_EQ(Text(*static_cast<CCellAddress*>(list.first())), "[0,0,5,5]");
  list.clearAndDestroy();
}

TEST_F(CellStates, TheNationsCellRecordsArriveThroughTheMapFromTheByteAfterTheCode) {
  components.StartWorld(map, world, 1);
  const CCellAddress home = Address(world.accounts[0].data.home);
  CLockScope lock(WorldLock);
  const CCell* record = components.nation.FindCell(home);
  ASSERT_NE(record, nullptr);
  EXPECT_EQ(record->m_total, 30);
  EXPECT_EQ(components.nation.GetCellName(home), "Firsthold");
}

TEST_F(CellStates, OwnCellsWithoutARecordAreGivenUpOnceAtTheEndOfStartUp) {
  components.StartWorld(map, world, 1);
  // A cell the map says is the player's, but the nation never heard of.
  ASSERT_EQ(Send(EncodeCellOwnership({{6, 6, {{20, 20, {0xC3}}}}})), RC_NONE);
  components.link.Clear();
  map.ScanUnknownCells();
  EXPECT_EQ(components.link.Commands(), (std::vector<RecordingWorldLink::Command>{{"[6,6,20,20]", 0x2C, 0x83}}));
  EXPECT_EQ(State(6, 6, 20, 20), 0x83);
  EXPECT_TRUE(log.Has("No cell info for cell [6,6,20,20]! Discarding..."));
  map.ScanUnknownCells();
  EXPECT_EQ(components.link.Commands().size(), 1u);
}

TEST_F(CellStates, ResetEmptiesTheMapTheTilesAndTheBlocks) {
  components.StartWorld(map, world, 1);
  EXPECT_TRUE(map.AreBlocksReceived());
  EXPECT_TRUE(map.IsMapReady());
  map.ResetWorld();
  EXPECT_FALSE(map.AreBlocksReceived());
  EXPECT_FALSE(map.IsMapReady());
  EXPECT_EQ(map.FindStateRow(5, 5, 240), nullptr);
  EXPECT_FALSE(map.IsTileLoaded(6 * 248, 6 * 248));
  CCellAddress first, last;
  EXPECT_FALSE(map.GetTerritoryBounds(first, last));
  EXPECT_EQ(Send(EncodeCellStates({Rect(1, 1, 5, 5, 5, 5, {0x83})})), RC_POSTPONED);
}

}  // namespace
}  // namespace maptest
