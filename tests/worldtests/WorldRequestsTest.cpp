/*
 * Compares the output of the request builders with byte lists written out by hand. The builders
 * take plain data or a WorldDescription and return one whole request, code byte first, so a
 * changed width, order or count shows up as a vector mismatch. The last test looks at an earlier
 * step instead: how MapStateRuns cuts the cells of a world into blocks and runs.
 */
#include "tests/world/WorldRequests.h"

#include <gtest/gtest.h>

namespace testworld {
namespace {

using Bytes = std::vector<std::uint8_t>;

// Each builder against its layout, byte by byte.
TEST(WorldRequestsTest, RulesTablesFollowTheirRecordLayouts) {
  // The seven numbers all differ, so two swapped fields cannot cancel out. Strings here carry a
  // one-byte length in front.
  TerrainDef terrain{3, "Hi", "D", "P", 1, 2, 3, 4, 5, 6, 7, true};
  EXPECT_EQ(EncodeTerrainTable({terrain}),
            (Bytes{0x24, 0, 1, 3, 2, 'H', 'i', 1, 'D', 1, 'P', 1, 2, 3, 4, 5, 6, 7, 1}));

  // An empty string or list still takes its zero length or count byte; without it a reader would
  // take the next field for the missing one.
  ScienceDef science{2, "S", "", 9, {4}, {5, 6}, {}, {{1, 2}}};
  EXPECT_EQ(EncodeScienceTable({science}),
            (Bytes{0x25, 0, 1, 2, 1, 'S', 0, 9, 1, 4, 2, 5, 6, 0, 1, 1, 2}));

  ResourceDef resource{1, "R", "d", 4, 6, 2, 5, {{3, 1}}};
  EXPECT_EQ(EncodeResourceTable({resource}),
            (Bytes{0x26, 0, 1, 1, 1, 'R', 1, 'd', 4, 6, 2, 5, 1, 3, 1}));

  ProfessionDef profession{6, "So", "Pic", "x"};
  EXPECT_EQ(EncodeProfessionTable({profession}),
            (Bytes{0x27, 0, 1, 6, 2, 'S', 'o', 3, 'P', 'i', 'c', 1, 'x'}));

  // This item fills nearly all the fields and the next one almost none, so a wrong length in the
  // first record shifts the second and fails the comparison.
  ItemDef item;
  item.id = 1;
  item.name = "I";
  item.cost = 300;
  item.second = 2;
  item.flags = 1;
  item.picture = "p";
  item.buildable = {2};
  item.sciences = {{1, 1}};
  item.modifiers = {{1, 3, 2}};
  // 258 is 0x0102: its two bytes differ, so a reversed byte order would be caught.
  item.resources = {{1, 258}};
  // The operators are optional: a leading 1 says that the pair follows, and an item without them
  // writes a single 0.
  item.operators = std::pair<std::uint8_t, std::uint8_t>{3, 2};
  item.note = "n";
  ItemDef plain;
  plain.id = 2;
  Bytes expected{0x28, 0, 2};
  const Bytes first[] = {{1, 1, 'I', 0},      // id, name, description
                         {0x01, 0x2C, 0, 2},  // cost 300, second value 2
                         {1, 1, 'p'},         // flags, picture
                         {1, 2, 0},           // buildable items, mineable resources
                         {1, 1, 1},           // required sciences
                         {1, 1, 3, 2},        // modifiers
                         {1, 1, 0x01, 0x02},  // required resources
                         {1, 3, 2},           // operators
                         {1, 'n'}};           // note
  for (const Bytes& part : first) expected.insert(expected.end(), part.begin(), part.end());
  // The id is followed by 15 zeros: two for the cost, two for the second value, and one for each
  // other length, count or flag byte.
  const Bytes second{2, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0};
  expected.insert(expected.end(), second.begin(), second.end());
  EXPECT_EQ(EncodeItemTable({item, plain}), expected);
}

TEST(WorldRequestsTest, NationRequestsFollowTheirLayouts) {
  NationData data;
  // The -1 at the end checks that a negative statistic goes out as four 0xFF bytes.
  data.statistics = {1, 2, 3, 4, 5, 6, 7, -1};
  data.sciences = {{2, 1, 300}};
  data.resources = {{1, 50, -2}};
  data.items = {{4, 7}};
  data.technologiesInEffect = {1};
  data.knownTechnologies = {1, 2};
  data.serverFlags = 0x0000000200000001ull;
  data.home = {6, 5, 4, 3};
  Bytes expected{0x30};
  for (int v = 1; v <= 7; ++v)
    expected.insert(expected.end(), {0, 0, 0, static_cast<std::uint8_t>(v)});
  expected.insert(expected.end(), {0xFF, 0xFF, 0xFF, 0xFF});
  expected.insert(expected.end(), {1, 2, 1, 0x01, 0x2C});
  // The 50 takes one byte while the signed number after it takes four, so -2 becomes FF FF FF FE.
  expected.insert(expected.end(), {1, 1, 50, 0xFF, 0xFF, 0xFF, 0xFE});
  expected.insert(expected.end(), {1, 4, 0, 7});
  expected.insert(expected.end(), {1, 1, 2, 1, 2});
  expected.insert(expected.end(), {0, 0, 0, 1, 0, 0, 0, 2});  // flags 0-31, then 32-63
  expected.insert(expected.end(), {6, 5, 4, 3});
  EXPECT_EQ(EncodeNationData(data), expected);

  // The goal text goes out before the title, the reverse of the order in the struct, and the
  // scenario's own number is not sent.
  Scenario scenario{1, "T", "G", {3}, {{13, 5, 10, -1}}};
  EXPECT_EQ(EncodeGoals(scenario),
            (Bytes{0x1F, 1, 'G', 1, 'T', 1, 3, 1, 13, 5, 0, 0, 0, 10, 0xFF, 0xFF, 0xFF, 0xFF}));

  // The strings of this request have two-byte lengths, so the empty second one is 0, 0.
  Bytes note{0x46, 0, 1, 'a', 0, 0};
  for (int v = 1; v <= 7; ++v) note.insert(note.end(), {0, 0, 0, static_cast<std::uint8_t>(v)});
  EXPECT_EQ(EncodeNationNote("a", "", {1, 2, 3, 4, 5, 6, 7}), note);

  WorldDescription world;
  // The cell is written under its block: 3, 4, a count of 1, then only its position 10, 20 within
  // that block.
  MapCell& cell = world.SetCell({3, 4, 10, 20}, 2);
  cell.owner = 1;
  cell.name = "N";
  cell.record.people = {1, 2, 3, 4, 5, 6};
  cell.record.unassigned = 7;
  cell.record.morale = 128;
  cell.record.items = {{9, 10}};
  cell.deposits = {{1, 500, 2}};
  EXPECT_EQ(EncodeNationCells(world, 1),
            (Bytes{0x23, 0, 1,   3, 4, 1,    10,   20, 1, 2, 3, 4,  5, 6,
                   7,    2, 128, 1, 1, 0x01, 0xF4, 2,  1, 9, 0, 10, 1, 'N'}));
}

TEST(WorldRequestsTest, MailNewsAndClaimsFollowTheirLayouts) {
  EXPECT_EQ(EncodeMail(258, "Ann", "Hi"), (Bytes{0x2D, 1, 2, 3, 'A', 'n', 'n', 2, 'H', 'i'}));
  EXPECT_EQ(EncodeNews(15, "Go", "Gone"), (Bytes{0x47, 0, 15, 0, 2, 'G', 'o', 0, 4, 'G', 'o', 'n', 'e'}));
  EXPECT_EQ(EncodeClaimResult({1, 2, 3, 4}), (Bytes{0x44, 1, 2, 3, 4}));
  // A claim writes the whole address first and then people, unassigned, terrain, morale, deposits
  // and items, in the same order as the nation's cell data but without the name.
  MapCell cell;
  cell.terrain = 5;
  cell.record.people = {1, 2, 3, 4, 5, 6};
  cell.record.unassigned = 7;
  cell.record.morale = 99;
  cell.deposits = {{1, 300, 2}};
  cell.record.items = {{4, 2}};
  EXPECT_EQ(EncodeClaim({1, 2, 3, 4}, cell),
            (Bytes{0x40, 1, 2, 3, 4, 1, 2, 3, 4, 5, 6, 7, 5, 99, 1, 1, 0x01, 0x2C, 2, 1, 4, 0, 2}));
}

TEST(WorldRequestsTest, MapRequestsFollowTheirLayouts) {
  EXPECT_EQ(EncodeWorldBlocks({{5, 6}, {6, 6}}), (Bytes{0x48, 2, 5, 6, 6, 6}));
  // The corners 3, 4 and 4, 5 are inclusive, so they span 2 x 2 cells and four state bytes follow.
  EXPECT_EQ(EncodeCellStates({{1, 2, 3, 4, 4, 5, {0x81, 0x82, 0x83, 0x84}}}),
            (Bytes{0x21, 0, 1, 1, 2, 3, 4, 4, 5, 0x81, 0x82, 0x83, 0x84}));
  // Only the start of the run is sent, with its length: 3, 4, 2 means row 3, columns 4 and 5.
  EXPECT_EQ(EncodeCellOwnership({{1, 2, {{3, 4, {0xC1, 0xA2}}}}}),
            (Bytes{0x22, 0, 1, 1, 2, 1, 3, 4, 2, 0xC1, 0xA2}));
  EXPECT_EQ(EncodeExploreResult({1, 2, 3, 4}, {{2, 300, 1}}),
            (Bytes{0x20, 0, 1, 2, 3, 4, 1, 2, 0x01, 0x2C, 1}));
  EXPECT_EQ(EncodeRegion({1, 2, 3, 4}, {5, 6, 7, 8}), (Bytes{0x13, 1, 2, 3, 4, 5, 6, 7, 8}));
  // 100000 is 0x000186A0, sent with the high byte first.
  EXPECT_EQ(EncodeWorldTime(100000, -1), (Bytes{0x3F, 0, 1, 0x86, 0xA0, 0xFF, 0xFF, 0xFF, 0xFF}));
  EXPECT_EQ(EncodeServerLogOff("Bye"), (Bytes{0x14, 0, 3, 'B', 'y', 'e'}));
  EXPECT_EQ(EncodeReply(0x2A, 0, {1, 2}), (Bytes{0x0F, 0x2A, 0, 0, 1, 2}));
  EXPECT_EQ(EncodeText("Hi", true), (Bytes{0x0E, 2, 'H', 'i'}));
}

TEST(WorldRequestsTest, StateRunsSplitAtGapsRowsAndBlocks) {
  WorldDescription world;
  // A block is 248 cells wide, so columns 246 and 247 end one block and 248 is column 0 of the
  // next. Leaving out 249 forces a second run there.
  for (int y : {246, 247, 248, 250}) world.SetCell(CellAddr::FromGlobal(5, y), 1);
  world.SetCell(CellAddr::FromGlobal(6, 246), 1);
  const auto blocks = MapStateRuns(world, 0, 0, 0, 1000, 1000);
  // Stop here if the count is wrong, since the checks below index both blocks.
  ASSERT_EQ(blocks.size(), 2u);
  // Block [0,0]: row 5 from column 246 (two cells), row 6 at 246 (one); block [0,1]: 0, then 2.
  ASSERT_EQ(blocks[0].runs.size(), 2u);
  EXPECT_EQ(blocks[0].runs[0].d0, 246);
  EXPECT_EQ(blocks[0].runs[0].states.size(), 2u);
  EXPECT_EQ(blocks[0].runs[1].c, 6);
  EXPECT_EQ(blocks[1].b, 1);
  ASSERT_EQ(blocks[1].runs.size(), 2u);
  EXPECT_EQ(blocks[1].runs[0].d0, 0);
  EXPECT_EQ(blocks[1].runs[1].d0, 2);
}

}  // namespace
}  // namespace testworld
