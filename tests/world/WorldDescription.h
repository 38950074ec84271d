#pragma once
// What the test world serves: the rules tables, the map, the nations and the accounts that may
// log in, the scenarios and the world's economy constants. Plain data, filled in code, so a test
// builds exactly the world it needs and the default world stays easy to extend.
#include <array>
#include <cstdint>
#include <map>
#include <optional>
#include <string>
#include <vector>

#include "CellAddr.h"
#include "Market.h"

namespace testworld {

struct Requirement {
  std::uint8_t science = 0;
  std::uint8_t level = 0;
};

struct TerrainDef {
  std::uint8_t id = 0;
  std::string name, description, picture;
  std::uint8_t red = 0, green = 0, blue = 0;
  std::uint8_t food = 0, travel = 0, settleCost = 0, scrap = 0;
  bool land = false;
};

struct ScienceDef {
  std::uint8_t id = 0;
  std::string name, description;
  std::uint8_t researchTime = 1;                         // the client multiplies by 60
  std::vector<std::uint8_t> items, resources, sciences;  // what it unlocks
  std::vector<Requirement> prerequisites;
};

struct ResourceDef {
  std::uint8_t id = 0;
  std::string name, description;
  std::uint8_t miners = 1, units = 1, conversionCost = 1, value = 1;
  std::vector<Requirement> requirements;
};

struct ProfessionDef {
  std::uint8_t id = 0;
  std::string name, picture, description;
};

struct Modifier {
  std::uint8_t parameter = 0, numerator = 1, denominator = 1;
};

struct ResourceNeed {
  std::uint8_t resource = 0;
  std::uint16_t amount = 0;
};

struct ItemDef {
  std::uint8_t id = 0;
  std::string name, description;
  std::uint16_t cost = 0, second = 0;
  std::uint8_t flags = 0;  // bit 0: a technology
  std::string picture;
  std::vector<std::uint8_t> buildable, mineable;
  std::vector<Requirement> sciences;
  std::vector<Modifier> modifiers;
  std::vector<ResourceNeed> resources;
  std::optional<std::pair<std::uint8_t, std::uint8_t>> operators;  // profession id, people
  std::string note;
};

struct Deposit {
  std::uint8_t resource = 0;
  std::uint16_t amount = 0;
  std::uint8_t miners = 0;
};

struct ItemUnits {
  std::uint8_t item = 0;
  std::uint16_t units = 0;
};

// People and contents of a cell as the nation's cell data carries them.
struct CellRecord {
  std::array<std::uint8_t, 6> people{};  // farmer, miner, producer, scientist, healer, soldier
  std::uint8_t unassigned = 0;
  std::uint8_t morale = 128;
  std::vector<ItemUnits> items;
};

struct MapCell {
  std::uint8_t terrain = 0;  // terrain id 1..15
  std::uint16_t owner = 0;   // nation id, 0 = free
  bool explored = false;
  std::string name;
  CellRecord record;              // meaningful for owned cells
  std::vector<Deposit> deposits;  // what a resource search finds
};

struct ScienceLevel {
  std::uint8_t science = 0, level = 0;
  std::uint16_t scientists = 0;
};

struct ResourceStock {
  std::uint8_t resource = 0, producerPercent = 0;
  std::int32_t stock = 0;
};

// The nation's data request: statistics 1, 3, 7, 8, 9, 35, 6, 14 in this order, then knowledge,
// stock, technologies, the server flag set and the home cell.
struct NationData {
  std::array<std::int32_t, 8> statistics{};
  std::vector<ScienceLevel> sciences;
  std::vector<ResourceStock> resources;
  std::vector<ItemUnits> items;
  std::vector<std::uint8_t> technologiesInEffect, knownTechnologies;
  std::uint64_t serverFlags = 0;
  CellAddr home;
};

struct GoalCondition {
  std::uint8_t statistic = 0, op = 5;  // op 1 <, 2 <=, 3 =, 4 >, 5 >=
  std::int32_t target = 0, parameter = 0;
};

struct Scenario {
  int number = 0;
  std::string name;
  std::string goalText;
  std::vector<std::uint8_t> goalItems;
  std::vector<GoalCondition> conditions;
};

struct Nation {
  std::uint16_t id = 0;
  std::string name;
  bool nonPlayer = false;  // the side the client claims cells for; nobody's contact
  bool destroyed = false;  // its client said it lost its last cell
  bool bot = false;        // in a lively world it acts on its own while no player leads it
};

// One event of the world's history, as a client reported it and 0x43 carries it.
struct HistoryRecord {
  std::uint8_t kind = 0;
  std::int32_t time = 0;  // world time in seconds
  std::vector<std::uint8_t> payload;
  std::string reporter;  // the account that reported it
};

// A game account. A scenario of -1 means the account has no nation yet (create one first).
struct Account {
  std::string name, password;
  int scenario = -1;
  std::uint16_t nation = 0;
  NationData data;
  std::int32_t historySeen = 0;  // the world time up to which it asked for the history
};

// State bits of a cell as the client keeps them.
constexpr std::uint8_t kStateForeign = 0x20;
constexpr std::uint8_t kStateOwn = 0x40;
constexpr std::uint8_t kStateExplored = 0x80;

struct WorldDescription {
  std::string name;
  std::vector<Scenario> scenarios;
  std::vector<TerrainDef> terrains;
  std::vector<ScienceDef> sciences;
  std::vector<ResourceDef> resources;
  std::vector<ProfessionDef> professions;
  std::vector<ItemDef> items;
  std::map<std::pair<int, int>, MapCell> cells;  // by global (row x, column y)
  std::vector<Nation> nations;
  std::vector<Account> accounts;
  std::array<std::int32_t, 7> simulationParameters{};
  std::int32_t worldTime = 0;  // at the start; the world's clock runs on from it
  std::vector<HistoryRecord> history;  // in the order reported
  // What a newly created nation starts with.
  std::vector<CellAddr> startCells;  // tried in order; the first free one is taken
  CellRecord newCellRecord;
  NationData newNationData;
  // The global market's open orders, and the id the next one gets.
  std::vector<MarketOrder> market;
  std::int32_t nextOrderId = 1;

  MapCell* FindCell(const CellAddr& cell);
  const MapCell* FindCell(const CellAddr& cell) const;
  MapCell& SetCell(const CellAddr& cell, std::uint8_t terrain);
  // The state byte the client of `viewer` keeps for a cell; 0 for a cell the map does not hold.
  std::uint8_t StateByte(const CellAddr& cell, std::uint16_t viewer) const;
  const TerrainDef* FindTerrain(std::uint8_t id) const;
  // Whether a nation can live on the cell: land of a terrain cheap enough to settle.
  bool IsSettleable(const CellAddr& cell) const;
  Account* FindAccount(const std::string& name);
  const Scenario* FindScenario(int number) const;
  const Nation* FindNation(std::uint16_t id) const;
  // The first non-player nation, or null.
  const Nation* NonPlayerNation() const;
  Nation* FindNation(std::uint16_t id);
  // Blocks (a, b) that hold at least one cell, in map order.
  std::vector<std::pair<int, int>> Blocks() const;
  // The nations a nation's contact list names: every other nation a player leads.
  std::vector<Nation> ContactsOf(std::uint16_t nation) const;
  // Cells owned by a nation, in map order.
  std::vector<CellAddr> CellsOf(std::uint16_t nation) const;
  // Marks the cells within one row and column of `cell` explored.
  void ExploreAround(const CellAddr& cell);
  // Gives the account a nation of its own in `scenario` on the first free start cell, with the
  // data a new nation starts with; the account's old nation, if any, gives its cells back and
  // keeps its id. False, and nothing changed, when no start cell is free.
  bool FoundNation(Account& account, int scenario);
};

}  // namespace testworld
