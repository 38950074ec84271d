/*
 * Checks world data against the limits its consumers impose. The first test walks each name from
 * WorldNames and applies the same structural rules to every world; the second pins the size and
 * variety of the default one. Table ids are checked first, because later expectations index or
 * look up by them.
 */
#include "tests/world/Worlds.h"

#include <gtest/gtest.h>

#include <set>

#include "tests/world/Protocol.h"
#include "tests/world/WorldRequests.h"

namespace testworld {
namespace {

template <typename T>
void ExpectDenseIds(const std::vector<T>& table, const char* name) {
  // Ids start at 1 and follow table order, so id 3 must sit at index 2; a gap, duplicate or
  // reordering fails.
  for (size_t i = 0; i < table.size(); ++i) EXPECT_EQ(table[i].id, i + 1) << name;
}

// What the client needs of every world it is served.
TEST(WorldsTest, EveryWorldCompletesTheClientsStartUp) {
  for (const std::string& name : WorldNames()) {
    SCOPED_TRACE(name);
    const WorldDescription world = *WorldByName(name);
    ExpectDenseIds(world.terrains, "terrains");
    ExpectDenseIds(world.sciences, "sciences");
    ExpectDenseIds(world.resources, "resources");
    ExpectDenseIds(world.professions, "professions");
    ExpectDenseIds(world.items, "items");
    EXPECT_EQ(world.professions.size(), 6u);
    EXPECT_LE(world.terrains.size(), 15u);  // terrain ids share the state byte's low bits
    // Fatal, because the next line reads index 1, the science with id 2.
    ASSERT_GE(world.sciences.size(), 2u);
    EXPECT_TRUE(world.sciences[1].prerequisites.empty());
    for (const ResourceDef& r : world.resources)
      EXPECT_TRUE(r.miners > 0 && r.conversionCost > 0) << r.name;
    for (const ItemDef& i : world.items) {
      for (const Modifier& m : i.modifiers) EXPECT_GT(m.denominator, 0) << i.name;
    }
    for (const Account& account : world.accounts) {
      // Nation 0 means no nation yet, so such an account needs no cells, home or scenario.
      if (account.nation == 0) continue;
      const std::vector<CellAddr> own = world.CellsOf(account.nation);
      EXPECT_FALSE(own.empty()) << account.name;
      EXPECT_NE(std::find(own.begin(), own.end(), account.data.home), own.end()) << account.name;
      EXPECT_NE(world.FindScenario(account.scenario), nullptr) << account.name;
      for (const CellAddr& cell : own) {
        // Summed as int so an excess shows: 200 + 100 gives 300 here, but would wrap to 44 in a
        // byte.
        int people = world.FindCell(cell)->record.unassigned;
        for (int n : world.FindCell(cell)->record.people) people += n;
        EXPECT_LE(people, 255);
      }
    }
    for (const auto& [xy, cell] : world.cells) EXPECT_NE(world.FindTerrain(cell.terrain), nullptr);
    for (const CellAddr& start : world.startCells) {
      const MapCell* cell = world.FindCell(start);
      ASSERT_NE(cell, nullptr);
      EXPECT_TRUE(world.FindTerrain(cell->terrain)->land);
    }
    for (const Payload& states : EncodeCellStateRequests(MapStateRects(world, 1)))
      EXPECT_LE(states.size(), kMaxPayload);
  }
}

TEST(WorldsTest, TheDefaultWorldShowsEveryTerrainOnSomeHundredsOfCells) {
  WorldDescription world = DefaultWorld();
  std::set<int> terrains;
  // The set drops repeats, so its size counts distinct terrains in use.
  for (const auto& [xy, cell] : world.cells) terrains.insert(cell.terrain);
  EXPECT_EQ(terrains.size(), world.terrains.size());
  EXPECT_GE(world.cells.size(), 200u);
  EXPECT_LE(world.cells.size(), 1000u);
  EXPECT_EQ(world.Blocks().size(), 4u);
  EXPECT_GE(world.scenarios.size(), 3u);
  EXPECT_EQ(world.FindAccount("Newcomer")->nation, 0);
}

}  // namespace
}  // namespace testworld
