#include "Worlds.h"

#include <algorithm>

namespace testworld {
namespace {

// Terrains of the generated art: name, picture, colour, food, travel, settlement cost, scrap.
struct TerrainKind {
  const char* name;
  const char* picture;
  const char* description;
  std::uint8_t red, green, blue, food, travel, settleCost, scrap;
  bool land;
};

constexpr TerrainKind kOcean{
    "Ocean", "TerOcean", "Deep water that no nation settles.", 26, 72, 140, 0, 255, 255, 0, false};
constexpr TerrainKind kShallows{
    "Shallows", "TerShallows", "Shallow water along the coasts.", 40, 130, 150, 1, 255, 255,
    0,          false};
constexpr TerrainKind kGrass{
    "Grassland", "TerGrass", "Open grassland, easy to farm and to settle.", 86, 140, 44, 4, 1, 10,
    1,           true};
constexpr TerrainKind kForest{
    "Forest", "TerForest", "Woods that give timber and some food.", 30, 92, 40, 3, 3, 16, 2, true};
constexpr TerrainKind kHills{
    "Hills", "TerHills", "Rolling hills with ore below.", 130, 120, 58, 2, 4, 20, 4, true};
constexpr TerrainKind kMountains{"Mountains",
                                 "TerMountains",
                                 "High peaks, rich in ore and too steep to settle.",
                                 110,
                                 102,
                                 98,
                                 1,
                                 8,
                                 40,
                                 6,
                                 true};
constexpr TerrainKind kDesert{
    "Desert", "TerDesert", "Dry sand that feeds few.", 212, 166, 88, 1, 5, 28, 3, true};
constexpr TerrainKind kTundra{
    "Tundra", "TerTundra", "Cold plains with a short summer.", 132, 140, 120, 2, 4, 24, 2, true};
constexpr TerrainKind kSwamp{
    "Swamp", "TerSwamp", "Wet ground, slow to cross.", 72, 88, 46, 2, 6, 30, 1, true};

TerrainDef Terrain(std::uint8_t id, const TerrainKind& k) {
  return {id,     k.name, k.description, k.picture,    k.red,   k.green,
          k.blue, k.food, k.travel,      k.settleCost, k.scrap, k.land};
}

std::vector<ProfessionDef> Professions() {
  return {
      {1, "Farmer", "ProfFarmer32", "Grows the food that feeds the nation."},
      {2, "Miner", "ProfMiner32", "Digs resources out of the ground."},
      {3, "Producer", "ProfProducer32", "Turns resources into resource points and goods."},
      {4, "Scientist", "ProfScientist32", "Researches the sciences."},
      {5, "Healer", "ProfHealer32", "Keeps the people healthy."},
      {6, "Soldier", "ProfSoldier32", "Defends the nation's cells and attacks others."},
  };
}

ScienceDef Science(std::uint8_t id, const char* name, const char* description, std::uint8_t time,
                   std::vector<std::uint8_t> items, std::vector<std::uint8_t> resources,
                   std::vector<Requirement> prerequisites) {
  ScienceDef s;
  s.id = id;
  s.name = name;
  s.description = description;
  s.researchTime = time;
  s.items = std::move(items);
  s.resources = std::move(resources);
  s.prerequisites = std::move(prerequisites);
  return s;
}

ResourceDef Resource(std::uint8_t id, const char* name, const char* description,
                     std::uint8_t miners, std::uint8_t units, std::uint8_t cost, std::uint8_t value,
                     std::vector<Requirement> needs = {}) {
  return {id, name, description, miners, units, cost, value, std::move(needs)};
}

ItemDef Item(std::uint8_t id, const char* name, const char* picture, const char* description,
             std::uint16_t cost, bool technology, std::vector<Requirement> sciences,
             std::vector<Modifier> modifiers, std::vector<ResourceNeed> resources,
             std::optional<std::pair<std::uint8_t, std::uint8_t>> operators, const char* note) {
  ItemDef item;
  item.id = id;
  item.name = name;
  item.picture = picture;
  item.description = description;
  item.cost = cost;
  item.second = static_cast<std::uint16_t>(cost / 2);
  item.flags = technology ? 1 : 0;
  item.sciences = std::move(sciences);
  item.modifiers = std::move(modifiers);
  item.resources = std::move(resources);
  item.operators = operators;
  item.note = note;
  return item;
}

// A fixed scramble of a cell's coordinates: the same map in every run.
unsigned Scramble(int x, int y) {
  unsigned h = static_cast<unsigned>(x) * 73856093u ^ static_cast<unsigned>(y) * 19349663u;
  h ^= h >> 13;
  h *= 0x5bd1e995u;
  return h ^ (h >> 15);
}

Account MakeAccount(const char* name, const char* password, int scenario, std::uint16_t nation) {
  Account account;
  account.name = name;
  account.password = password;
  account.scenario = scenario;
  account.nation = nation;
  return account;
}

// Gives cells to a nation with a record, and lets it see the land around them.
void Settle(WorldDescription& world, std::uint16_t nation, const std::vector<CellAddr>& cells,
            const CellRecord& record, const char* firstName) {
  for (const CellAddr& cell : cells) {
    MapCell* found = world.FindCell(cell);
    if (found == nullptr) continue;
    found->owner = nation;
    found->record = record;
    found->explored = true;
    for (int dx = -3; dx <= 3; ++dx) {
      for (int dy = -3; dy <= 3; ++dy) {
        if (MapCell* near = world.FindCell(CellAddr::FromGlobal(cell.X() + dx, cell.Y() + dy)))
          near->explored = true;
      }
    }
  }
  if (!cells.empty() && world.FindCell(cells.front()))
    world.FindCell(cells.front())->name = firstName;
}

CellRecord Record(std::array<std::uint8_t, 6> people, std::uint8_t morale,
                  std::vector<ItemUnits> items = {}) {
  CellRecord record;
  record.people = people;
  record.morale = morale;
  record.items = std::move(items);
  return record;
}

}  // namespace

WorldDescription DefaultWorld() {
  WorldDescription world;
  world.name = "default";
  const TerrainKind* kinds[] = {&kOcean,     &kShallows, &kGrass,  &kForest, &kHills,
                                &kMountains, &kDesert,   &kTundra, &kSwamp};
  for (std::uint8_t id = 1; id <= 9; ++id) world.terrains.push_back(Terrain(id, *kinds[id - 1]));
  world.professions = Professions();
  // A producer earns more converting a resource than burning scrap, for as long as it lasts.
  world.resources = {
      Resource(1, "Iron", "Ore for tools and weapons.", 2, 3, 2, 50),
      Resource(2, "Copper", "A soft metal for wire and pots.", 2, 4, 2, 40),
      Resource(3, "Coal", "Fuel for forges.", 1, 2, 1, 20),
      Resource(4, "Gems", "Rare stones that trade well.", 4, 1, 3, 200, {{3, 1}}),
  };
  world.sciences = {
      Science(1, "Agriculture", "Better ways to grow food.", 2, {1}, {}, {}),
      Science(2, "Mining", "Finding and digging ore.", 2, {2}, {1, 2, 3}, {}),
      Science(3, "Metallurgy", "Working metals in fire.", 4, {3, 6}, {4}, {{2, 1}}),
      Science(4, "Medicine", "Herbs and care for the sick.", 3, {4}, {}, {{1, 1}}),
      Science(5, "Engineering", "Wheels, axles and roads.", 5, {5}, {}, {{1, 1}, {3, 1}}),
  };
  world.sciences[0].sciences = {4};
  world.sciences[2].sciences = {5};
  world.items = {
      Item(1, "Plough", "ItemPlough", "Farmers grow half as much again.", 300, false, {{1, 1}},
           {{1, 3, 2}}, {{1, 10}}, std::pair{1, 1}, "Needs one farmer to run."),
      Item(2, "Pickaxe", "ItemPickaxe", "Miners dig a quarter more.", 200, false, {{2, 1}},
           {{2, 5, 4}}, {{1, 5}}, std::nullopt, ""),
      Item(3, "Forge", "ItemForge", "Turns ore into tools.", 800, false, {{3, 1}}, {{3, 4, 3}},
           {{1, 20}, {3, 10}}, std::pair{3, 2}, "Needs two producers."),
      Item(4, "Herbs", "ItemHerbs", "Healers cure more people.", 150, true, {{4, 1}}, {{5, 3, 2}},
           {}, std::nullopt, ""),
      Item(5, "Wagon", "ItemWagon", "Caravans travel faster.", 400, true, {{5, 1}}, {{8, 3, 2}},
           {{1, 5}, {2, 5}}, std::nullopt, ""),
      Item(6, "Sword", "ItemSword", "Soldiers strike harder.", 250, false, {{3, 1}}, {{4, 5, 4}},
           {{1, 8}}, std::pair{6, 1}, "Carried by one soldier."),
  };
  world.items[2].buildable = {2};
  world.items[1].mineable = {1, 2, 3};
  world.scenarios = {
      {1, "Green Valley", "Grow your nation to ten cells.", {}, {{13, 5, 10, 0}}},
      {2, "Island Kingdoms", "Gather 5000 resource points.", {}, {{3, 5, 5000, 0}}},
      {3, "Iron Age", "Build a forge and grow to 500 people.", {3}, {{2, 5, 500, 0}}},
  };
  world.nations = {{1, "Guest"}, {2, "Arvenia"}, {3, "Coldmarch"}, {4, "Wildfolk", true}};
  // Arvenia and Coldmarch lead themselves in a lively world while nobody plays them.
  world.nations[1].bot = world.nations[2].bot = true;
  world.accounts = {MakeAccount("Guest", "guest", 1, 1), MakeAccount("Newcomer", "newcomer", -1, 0),
                    MakeAccount("Arvenia", "arvenia", 1, 2), MakeAccount("Coldmarch", "coldmarch", 2, 3)};
  // Communications 0.5 a cell and 0.2 an enclosed one; a producer burns one unit of scrap for
  // 20 points; the yield starts at 1.0 and loses 0.0001 every fifth cycle. So a miner and a
  // producer on grassland earn 20 points a cycle, what eight people cost in wages (1.2 a head)
  // and settling (a tenth of the terrain's cost a head, 1.0 on grassland), and the nations
  // below, a third of whose people mine and produce, pay their way as they grow.
  world.simulationParameters = {50, 20, 100, 2000, 10000, 7500, 1};
  world.worldTime = 86400;

  // 24 x 24 cells around the corner where blocks [5,5], [5,6], [6,5] and [6,6] meet: an island
  // ringed by shallows and ocean, its land in patches of every land terrain.
  const int centre = 6 * kBlockCells;
  for (int x = centre - 12; x < centre + 12; ++x) {
    for (int y = centre - 12; y < centre + 12; ++y) {
      auto distance = [](int v) { return v >= centre ? v - centre : centre - 1 - v; };
      const int ring = std::max(distance(x), distance(y));  // 0 in the middle, 11 at the edge
      std::uint8_t terrain = 1;
      if (ring < 10) {
        terrain = static_cast<std::uint8_t>(
            3 + Scramble((x - centre + 12) / 3, (y - centre + 12) / 3) % 7);
      } else if (ring == 10) {
        terrain = 2;
      }
      MapCell& cell = world.SetCell(CellAddr::FromGlobal(x, y), terrain);
      if (terrain < 3) continue;
      const unsigned h = Scramble(x, y);
      for (unsigned k = 0; k < h % 3; ++k) {
        cell.deposits.push_back({static_cast<std::uint8_t>(1 + (h >> (4 + 3 * k)) % 4),
                                 static_cast<std::uint16_t>(100 + (h >> (8 + 5 * k)) % 900), 0});
      }
    }
  }
  // The island's centre has one cell of every land terrain, so each shows up whatever the patches.
  for (std::uint8_t terrain = 3; terrain <= 9; ++terrain) {
    world.SetCell(CellAddr::FromGlobal(centre + 4, centre - 4 + terrain), terrain);
  }
  auto at = [](int dx, int dy) { return CellAddr::FromGlobal(centre + dx, centre + dy); };
  // Every nation's cells have healers enough for a morale of 128 and farmers enough for a small
  // surplus of food; the guest's farmers have ploughs enough for the people their cells grow to.
  for (const CellAddr& cell : {at(0, 0), at(0, 1), at(1, 0)}) world.SetCell(cell, 3);
  Settle(world, 1, {at(0, 0), at(0, 1), at(1, 0)}, Record({6, 6, 6, 3, 5, 4}, 180, {{1, 24}}),
         "Firsthold");
  // Arvenia's corner lies in the mountains, which no nation can live on: its cells are cleared.
  for (const CellAddr& cell : {at(-7, -7), at(-7, -6), at(-6, -7), at(-6, -6)}) world.SetCell(cell, 3);
  Settle(world, 2, {at(-7, -7), at(-7, -6), at(-6, -7), at(-6, -6)},
         Record({7, 4, 4, 2, 4, 3}, 150), "Arvenhall");
  Settle(world, 3, {at(7, 6), at(7, 7), at(6, 7)}, Record({7, 4, 4, 1, 4, 3}, 140), "Coldkeep");

  // The non-player side holds a corner of the island.
  Settle(world, 4, {at(-8, 7), at(-8, 8)}, Record({0, 0, 0, 0, 10, 20}, 120), "Wildwood");

  NationData& guest = world.accounts[0].data;
  guest.statistics = {800, 3500, 0, 120, 150, 60, 240, 2};
  // Ploughs, pickaxes and swords are tools, built in units and placed in cells. Technologies work
  // for the whole nation: the guest has Herbs in effect and knows Wagons, bought on the market.
  guest.sciences = {{1, 2, 2}, {2, 1, 1}, {4, 1, 1}};
  guest.resources = {{1, 50, 40}, {2, 30, 15}};
  guest.items = {{1, 2}, {2, 1}};
  guest.technologiesInEffect = {4};
  guest.knownTechnologies = {4, 5};
  guest.home = at(0, 0);

  // Arvenia and Coldmarch can log in too; Coldmarch has run long enough for the non-player
  // side to act beside it.
  NationData& arvenia = world.accounts[2].data;
  arvenia.statistics = {600, 2500, 0, 80, 120, 55, 200, 1};
  arvenia.sciences = {{1, 1, 1}};
  arvenia.resources = {{1, 50, 20}};
  arvenia.home = at(-7, -7);
  NationData& coldmarch = world.accounts[3].data;
  coldmarch.statistics = {700, 3000, 0, 90, 130, 58, 1200, 3};
  coldmarch.sciences = {{1, 1, 1}, {2, 1, 1}};
  coldmarch.resources = {{1, 50, 25}};
  coldmarch.home = at(7, 7);

  world.startCells = {at(-3, 4), at(4, -3), at(-4, -2), at(3, 3)};
  for (const CellAddr& cell : world.startCells) world.SetCell(cell, 3);
  world.newCellRecord = Record({7, 4, 4, 2, 4, 3}, 160);
  world.newNationData.statistics = {500, 2000, 0, 50, 100, 50, 0, 0};
  world.newNationData.sciences = {{1, 1, 1}, {2, 1, 1}};
  world.newNationData.resources = {{1, 50, 20}};
  return world;
}

WorldDescription MapWorld() {
  WorldDescription world = DefaultWorld();
  world.name = "map";
  const int centre = 6 * kBlockCells;
  auto at = [](int dx, int dy) { return CellAddr::FromGlobal(centre + dx, centre + dy); };
  // Guest's cells around the home cell: each profession dominant somewhere, every morale colour
  // of the population bar, a full cell and a nearly empty one, names, items.
  struct Extra {
    int dx, dy;
    CellRecord record;
    const char* name;
  };
  const Extra extras[] = {
      {-1, 0, Record({1, 0, 0, 0, 0, 0}, 90), "Ashford"},
      {-1, 1, Record({0, 0, 0, 40, 2, 0}, 200, {{4, 3}}), ""},
      {1, 1, Record({0, 30, 5, 0, 0, 0}, 250, {{2, 1}}), "Deepdelve"},
      {2, 0, Record({0, 0, 0, 0, 0, 120}, 130), ""},
      {0, -1, Record({0, 0, 0, 0, 12, 0}, 127), ""},
      {1, -1, Record({50, 50, 50, 50, 30, 25}, 191), "Crown"},
      {0, 2, Record({0, 0, 9, 0, 0, 0}, 160), ""},
  };
  for (const Extra& extra : extras) {
    MapCell* cell = world.FindCell(at(extra.dx, extra.dy));
    if (cell == nullptr) continue;
    cell->owner = 1;
    cell->explored = true;
    cell->record = extra.record;
    cell->name = extra.name;
  }
  // The whole island is explored, its shores and the sea around them too.
  for (auto& [xy, cell] : world.cells) cell.explored = true;
  return world;
}

WorldDescription SmallWorld() {
  WorldDescription world;
  world.name = "small";
  world.terrains = {Terrain(1, kOcean), Terrain(2, kGrass)};
  world.professions = Professions();
  world.resources = {Resource(1, "Iron", "Ore for tools and weapons.", 2, 3, 2, 5)};
  world.sciences = {Science(1, "Agriculture", "Better ways to grow food.", 2, {1}, {}, {}),
                    Science(2, "Mining", "Finding and digging ore.", 2, {}, {1}, {})};
  world.items = {Item(1, "Plough", "ItemPlough", "Farmers grow half as much again.", 300, true,
                      {{1, 1}}, {{1, 3, 2}}, {{1, 10}}, std::pair{1, 1}, "")};
  world.scenarios = {{1, "Green Valley", "Grow your nation to ten cells.", {}, {{13, 5, 10, 0}}}};
  world.nations = {{1, "Tester"}};
  world.accounts = {MakeAccount("Tester", "tester", 1, 1)};
  world.simulationParameters = {50, 20, 50, 300, 15000, 7500, 3};
  world.worldTime = 3600;
  for (int c = 0; c < 16; ++c) {
    for (int d = 0; d < 16; ++d) {
      const bool land = c > 0 && c < 15 && d > 0 && d < 15;
      MapCell& cell = world.SetCell(
          {3, 4, static_cast<std::uint8_t>(c), static_cast<std::uint8_t>(d)}, land ? 2 : 1);
      if (land && (c + d) % 5 == 0) cell.deposits.push_back({1, 250, 0});
    }
  }
  const CellAddr home{3, 4, 8, 8};
  Settle(world, 1, {home}, Record({5, 3, 3, 2, 1, 2}, 160), "Home");
  NationData& tester = world.accounts[0].data;
  tester.statistics = {500, 2000, 0, 10, 100, 50, 10, 0};
  tester.sciences = {{2, 1, 1}};
  tester.resources = {{1, 50, 10}};
  tester.home = home;
  world.startCells = {{3, 4, 4, 4}, {3, 4, 12, 12}};
  world.newCellRecord = Record({5, 3, 3, 2, 1, 2}, 160);
  world.newNationData = tester;
  return world;
}

std::optional<WorldDescription> WorldByName(const std::string& name) {
  if (name == "default") return DefaultWorld();
  if (name == "small") return SmallWorld();
  if (name == "map") return MapWorld();
  return std::nullopt;
}

std::vector<std::string> WorldNames() { return {"default", "small", "map"}; }

}  // namespace testworld
