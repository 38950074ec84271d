#pragma once
// A small world for the nation's tests: rules tables fed from bytes laid out as the server sends
// them, the nation wired to recording stand-ins for the world link, the cell map view, the trend
// monitor and the application, and builders of the nation's requests.
#include <gtest/gtest.h>

#include <chrono>
#include <cstdint>
#include <future>
#include <map>
#include <string>
#include <utility>
#include <vector>

#include "app/FillPorts.h"
#include "ModelTestLog.h"
#include "model/CComponentWiring.h"
#include "app/CDriftmantleApp.h"
#include "link/CWorldLink.h"
#include "map/CellManager.h"
#include "model/CCell.h"
#include "model/CCellAddress.h"
#include "model/CItemDef.h"
#include "model/CNation.h"
#include "model/CRulesTables.h"
#include "model/CTrendMonitor.h"
#include "tests/world/RequestWriter.h"
#include "model/ModelEventRecords.h"
#include "panels/NoticeFactory.h"
#include "screen/CGameScreen.h"
#include "tests/support/NoticeDouble.h"

namespace nation_test {

// Bytes in wire order: big-endian integers, texts as a length byte and the characters.
using Bytes = testworld::RequestWriter;

// Table ids and request codes, as the server numbers them.
enum { TERRAINS = 84, SCIENCES = 83, RESOURCES = 82, PROFESSIONS = 80, ITEMS = 77 };

// The world's rules. Terrains: 1 Plains (settling costs 10), 2 Hills (20), 3 Ice (40).
// Sciences: 1 Farming and 2 Mining need nothing; 3 Metallurgy needs Farming 2; 4 Smithing needs
// Metallurgy 1; 5 Alchemy needs Mining 3. Resources: 1 Wood is known from the start, 2 Iron needs
// Mining 2, 3 Gold needs Metallurgy 1. Items: 1 Plough (tool, Farming 1, farmers x 1.5, two
// farmers), 2 Irrigation (technology, Mining 1, farmers x 1.25 and settling x 0.5, cost 100),
// 3 Sword (tool, Metallurgy 1, attack x 2, one soldier), 4 Roads (technology, Alchemy 0,
// travel x 1.5), 5 Statue (tool, nothing needed, changes nothing).
struct RulesWorld {
  static Bytes Table(int code, int count) {
    Bytes b;
    b.U8(code).U8(0).U8(count);
    return b;
  }

  struct Terrain {
    std::string name;
    int food, travel, cost, scrap;
  };
  static Bytes TerrainTable(const std::vector<Terrain>& terrains) {
    Bytes b = Table(0x24, static_cast<int>(terrains.size()));
    int id = 1;
    for (const Terrain& t : terrains) {
      b.U8(id++).Text8(t.name).Text8("").Text8(t.name).U8(0).U8(0).U8(0);
      b.U8(t.food).U8(t.travel).U8(t.cost).U8(t.scrap).U8(0);
    }
    return b;
  }
  static Bytes Terrains() { return TerrainTable({{"Plains", 4, 1, 10, 2}, {"Hills", 4, 1, 20, 2}, {"Ice", 4, 1, 40, 2}}); }
  static Bytes Sciences() {
    Bytes b = Table(0x25, 5);
    b.U8(1).Text8("Farming").Text8("").U8(1).Counted({1, 3}).Counted({}).Counted({3}).Pairs({});
    b.U8(2).Text8("Mining").Text8("").U8(1).Counted({2}).Counted({2}).Counted({}).Pairs({});
    b.U8(3).Text8("Metallurgy").Text8("").U8(1).Counted({3}).Counted({3}).Counted({4}).Pairs({{1, 2}});
    b.U8(4).Text8("Smithing").Text8("").U8(1).Counted({}).Counted({}).Counted({}).Pairs({{3, 1}});
    b.U8(5).Text8("Alchemy").Text8("").U8(1).Counted({4}).Counted({}).Counted({}).Pairs({{2, 3}});
    return b;
  }
  static Bytes Resources() {
    Bytes b = Table(0x26, 3);
    b.U8(1).Text8("Wood").Text8("").U8(2).U8(4).U8(1).U8(3).Pairs({});
    b.U8(2).Text8("Iron").Text8("").U8(2).U8(1).U8(2).U8(5).Pairs({{2, 2}});
    b.U8(3).Text8("Gold").Text8("").U8(4).U8(1).U8(1).U8(9).Pairs({{3, 1}});
    return b;
  }
  static Bytes Professions() {
    Bytes b = Table(0x27, 6);
    const char* names[] = {"Farmer", "Miner", "Producer", "Scientist", "Healer", "Soldier"};
    for (int id = 1; id <= 6; ++id) b.U8(id).Text8(names[id - 1]).Text8("").Text8("");
    return b;
  }
  struct Item {
    int id;
    std::string name;
    int cost, flags;
    std::vector<std::pair<int, int>> sciences;
    std::vector<std::vector<int>> modifiers;  // parameter, numerator, denominator
    int profession, operators;
  };
  static Bytes Items() {
    return ItemTable({
        {1, "Plough", 30, 2, {{1, 1}}, {{1, 3, 2}}, 1, 2},
        {2, "Irrigation", 100, 1, {{2, 1}}, {{1, 5, 4}, {11, 1, 2}}, 0, 0},
        {3, "Sword", 20, 2, {{3, 1}}, {{4, 2, 1}}, 6, 1},
        {4, "Roads", 50, 1, {{5, 0}}, {{8, 3, 2}}, 0, 0},
        {5, "Statue", 10, 0, {}, {}, 0, 0},
    });
  }
  static Bytes ItemTable(const std::vector<Item>& items) {
    Bytes b = Table(0x28, static_cast<int>(items.size()));
    for (const Item& item : items) {
      b.U8(item.id).Text8(item.name).Text8("").BE16(item.cost).BE16(0).U8(item.flags).Text8("");
      b.Counted({}).Counted({}).Pairs(item.sciences);
      b.U8(static_cast<int>(item.modifiers.size()));
      for (const auto& m : item.modifiers) b.U8(m[0]).U8(m[1]).U8(m[2]);
      b.Pairs({});
      if (item.operators) {
        b.U8(1).U8(item.profession).U8(item.operators);
      } else {
        b.U8(0);
      }
      b.Text8("");
    }
    return b;
  }
};

// Whether another thread can take the lock now (waiting a generous while). A take that still
// waits is kept in `pending`, to finish once the caller lets the lock go.
inline bool FreeForOtherThreads(CLock& lock, std::vector<std::future<void>>& pending) {
  auto take = std::async(std::launch::async, [&lock] { CLockScope scope(lock); });
  if (take.wait_for(std::chrono::seconds(10)) == std::future_status::ready) return true;
  pending.push_back(std::move(take));
  return false;
}

struct RecordingWorldLink : CWorldLink {
  int ReportDiscovery(int kind, CDefinition* definition) override {
    discoveries.emplace_back(kind, definition);
    return 0;
  }
  void MaybeReportCellEvent(int code) override { cellEvents.push_back(code); }
  int SendCellCommand(CCellAddress* cell, int code, int argument) override {
    commands.push_back({cell->Format().str(), code, argument});
    return 0;
  }
  int GetNewPlayerFlag() override { return newPlayer; }
  int GetWorldClock() override { return worldClock; }
  int SendRegionRequest(const CCellAddress&, const CCellAddress&) override { return 0; }
  int SendTileRequest(const CCellAddress&, const CCellAddress&) override { return 0; }
  int ReportAchievement(const char*) override { return 0; }
  int SendCellClaim(const CCellAddress&, CCell&) override { return 0; }
  int SendCellList(const CCellAddress*, const RWOrdered&) override { return 0; }

  struct Command {
    std::string cell;
    int code, argument;
    bool operator==(const Command&) const = default;
  };
  std::vector<std::pair<int, CDefinition*>> discoveries;
  std::vector<int> cellEvents;
  std::vector<Command> commands;
  int newPlayer = 0;
  int worldClock = 0;
};

struct RecordingCellManager : CellManager {
  int GetCellState(const CCellAddress& cell) override {
    auto it = states.find(cell.Format().str());
    return it == states.end() ? 0 : it->second;
  }
  void SetCurrentCell(const CCellAddress& cell) override {
    current = cell.Format().str();
    nationLockFree = FreeForOtherThreads(NationLock, pending);
  }
  void RepaintNow() override { ++repaints; }
  void InvalidateCell(const CCellAddress& cell, int) override { invalidated.push_back(cell.Format().str()); }
  int FindFreeNeighbours(const CCellAddress&, int, int, RWOrdered&, int) override { return 0; }
  void ClearCellFlags(const CCellAddress&) override {}
  int OnCellData(const unsigned char*, int, int) override { return 0; }
  int OnCentreView(const unsigned char*, int, int) override { return 0; }
  void OnCellCommandReply(int, int, const unsigned char*, int, int) override {}
  bool AreBlocksReceived() override { return true; }
  void DisbandAllCaravans() override {}
  void ScanUnknownCells() override {}

  std::vector<std::future<void>> pending;
  std::map<std::string, int> states;
  std::string current;
  bool nationLockFree = false;  // when the current cell was last set
  int repaints = 0;
  std::vector<std::string> invalidated;
};

// Keeps the events; releases the records they carry.
struct RecordingTrendMonitor : CTrendMonitor {
  RecordingTrendMonitor() : CTrendMonitor(nullptr) {}
  ~RecordingTrendMonitor() override { Clear(); }
  void Clear() {
    for (auto [code, value] : events) DeleteModelEventValue(code, value);
    events.clear();
  }
  void PostEvent(int code, std::intptr_t value) override { events.emplace_back(code, value); }
  std::vector<int> Codes() const {
    std::vector<int> codes;
    for (auto [code, value] : events) codes.push_back(code);
    return codes;
  }
  std::vector<std::pair<int, std::intptr_t>> events;
};

// Records the clock, graph, economy-pane and status-line calls of the nation.
struct RecordingGameScreen : CGameScreen {
  void ShowError(const char*) override {}
  void ShowErrorWithCode(const char*, int) override {}
  void ShowResultCode(int) override {}
  void SetStatusText(const char* text, bool isError) override { status.emplace_back(text, isError); }
  void LoadImages(CImage*[], const char* const[], int) override {}
  CImage* GetSkinImage(int) override { return nullptr; }
  CImage* LoadRequiredImage(const char*, bool) override { return nullptr; }
  void GoToCell(const CCellAddress&, int) override {}
  void BeginBusy(int) override {}
  void EndBusy(int) override {}
  void HideBusy() override {}
  void PlaySound(int) override {}
  void SetClock(int age, int year, bool paused) override { clocks.push_back({age, year, paused}); }
  void UpdateEconomyPane() override { calls.push_back("economy"); }
  void AddGraphSeries(CStatisticSource*, int, COLORREF) override {}
  void SetGraphLegend(CImage*[], const COLORREF[], const int[], int) override {}
  void AdvanceGraphs() override { calls.push_back("advance"); }
  void RepaintGraphs() override { calls.push_back("repaint"); }
  void EnableCommandPanes(bool) override {}
  void SelectCellPane(int) override {}
  void ShowLocatorMap() override {}
  void ShowProduction() override {}
  void ShowGraphs() override {}
  void ShowCommandTip(int) override {}
  void SetButtonPane(int, const int*, int, CScreenListener*) override {}
  void ClearPane(int) override {}
  void ShowCellSubPane(const CCellAddress*, CCell*, int, const char*) override {}
  void SetLocatorMarker(const CCellAddress&, const CCellAddress&) override {}
  void RefreshLocator() override {}
  void UpdateLocator(int, int, int) override {}
  void OnMusicNotify(int, int) override {}
  CFont* GetTextFont() override { return nullptr; }
  CFont* GetBoldTextFont() override { return nullptr; }
  int GetTextHeight() override { return 0; }
  // Notices stay open as the screen keeps them, each record freed with its notice.
  void PostNotice(int type, void* data, CScreenListener* sink) override {
    book.Open(type, sink, std::shared_ptr<void>(data, [type](void* record) { FreeNoticeData(type, record); }));
  }
  void CloseNotice(int type) override { book.Close(type); }
  void ReopenNotice(int type) override { book.Reopen(type); }
  int GetCurrentNoticeType() override { return 0; }
  void EnableNoticePanel(int, bool) override {}
  void OnMessagesChanged(int) override {}
  void SetMessageCountText(const char*) override {}
  void RefreshSpyTargetList() override {}
  CNewsTickerWnd* GetNewsTicker() override { return nullptr; }

  struct Clock {
    int age, year;
    bool paused;
    bool operator==(const Clock&) const = default;
  };
  std::vector<Clock> clocks;
  std::vector<std::string> calls;
  dmtest::NoticeDouble book;
  std::vector<std::pair<std::string, bool>> status;
};

struct RecordingApp : CDriftmantleApp {
  int ReadServerFlags(const unsigned char* buffer, int offset) override {
    flags.assign(buffer + offset, buffer + offset + 8);
    nationLockFree = FreeForOtherThreads(NationLock, pending);
    return 8;
  }
  void WriteServerFlags(unsigned char* buffer, int offset) override {
    std::fill_n(buffer + offset, 8, 0);
    std::copy(flags.begin(), flags.end(), buffer + offset);
  }
  void OnCommand(int command, int) override { commands.push_back(command); }
  int WriteProfileString(const char*, const char*, const char*) override { return 1; }
  std::vector<std::future<void>> pending;
  std::vector<unsigned char> flags;
  bool nationLockFree = false;  // when the flags were last read
  std::vector<int> commands;
};

// One incoming cell record with its position and name.
struct CellSpec {
  int a = 0, b = 0, c = 0, d = 0;
  std::vector<int> people = {0, 0, 0, 0, 0, 0};
  int unassigned = 0, terrain = 1, morale = 128;
  std::vector<std::vector<int>> deposits;  // resource id, amount, miners
  std::vector<std::pair<int, int>> items;  // item id, units
  std::string name;
};

// A cell at global x and y with the given people per profession.
inline CellSpec CellAt(int x, int y, std::vector<int> people = {0, 0, 0, 0, 0, 0}, const std::string& name = "") {
  CellSpec cell;
  cell.a = x / CCellAddress::kBlockSize;
  cell.c = x % CCellAddress::kBlockSize;
  cell.b = y / CCellAddress::kBlockSize;
  cell.d = y % CCellAddress::kBlockSize;
  cell.people = std::move(people);
  cell.name = name;
  return cell;
}

inline Bytes& CellRecord(Bytes& b, const CellSpec& cell) {
  for (int p : cell.people) b.U8(p);
  b.U8(cell.unassigned).U8(cell.terrain).U8(cell.morale);
  b.U8(static_cast<int>(cell.deposits.size()));
  for (const auto& d : cell.deposits) b.U8(d[0]).BE16(d[1]).U8(d[2]);
  b.U8(static_cast<int>(cell.items.size()));
  for (auto [id, units] : cell.items) b.U8(id).BE16(units);
  return b;
}

// Request 0x23 from the byte after its code: a skipped byte, then the cells by block in the order
// given (a block holds the consecutive cells that share a and b).
inline Bytes CellRequest(const std::vector<CellSpec>& cells) {
  std::vector<std::vector<const CellSpec*>> blocks;
  for (const CellSpec& cell : cells) {
    if (blocks.empty() || blocks.back()[0]->a != cell.a || blocks.back()[0]->b != cell.b) blocks.emplace_back();
    blocks.back().push_back(&cell);
  }
  Bytes b;
  b.U8(0x5A).U8(static_cast<int>(blocks.size()));
  for (const auto& block : blocks) {
    b.U8(block[0]->a).U8(block[0]->b).U8(static_cast<int>(block.size()));
    for (const CellSpec* cell : block) CellRecord(b.U8(cell->c).U8(cell->d), *cell).Text8(cell->name);
  }
  return b;
}

// Request 0x30 from the byte after its code.
struct NationSpec {
  std::vector<std::int32_t> statistics = {100, 200, 3, 4, 5, 6, 7, 8};
  std::vector<std::vector<int>> sciences;  // id, level, scientists
  std::vector<std::vector<int>> resources;  // id, percent, stock
  std::vector<std::pair<int, int>> items;  // id, units
  std::vector<int> inEffect, known;
  std::vector<int> flags = {0, 0, 0, 1, 0, 0, 0, 2};
  std::vector<int> home = {1, 2, 3, 4};
};

inline Bytes NationRequest(const NationSpec& n) {
  Bytes b;
  for (std::int32_t v : n.statistics) b.BE32(v);
  b.U8(static_cast<int>(n.sciences.size()));
  for (const auto& s : n.sciences) b.U8(s[0]).U8(s[1]).BE16(s[2]);
  b.U8(static_cast<int>(n.resources.size()));
  for (const auto& r : n.resources) b.U8(r[0]).U8(r[1]).BE32(r[2]);
  b.U8(static_cast<int>(n.items.size()));
  for (auto [id, units] : n.items) b.U8(id).BE16(units);
  b.Counted(n.inEffect).Counted(n.known);
  for (int f : n.flags) b.U8(f);
  for (int part : n.home) b.U8(part);
  return b;
}

// The nation with its rules and stand-ins, wired as start-up wires them.
class NationTest : public testing::Test {
 protected:
  NationTest() {
    m_wiring.rulesTables = &m_rules;
    m_wiring.gameScreen = &m_screen;
    m_wiring.worldLink = &m_link;
    m_wiring.cellManager = &m_map;
    m_wiring.trendMonitor = &m_monitor;
    m_wiring.nation = &m_nation;
    m_wiring.app = &m_app;
    FillPorts(m_wiring);
    m_nation.SetWiring(m_wiring);
    m_rules.AddListener(&m_nation);
  }
  void SendTable(const Bytes& table) { ASSERT_EQ(m_rules.ParseTable(table.Data(), 0, table.Length()), 0); }
  // The five tables in the order the server sends them.
  void LoadRules() {
    for (const Bytes& table : {RulesWorld::Terrains(), RulesWorld::Sciences(), RulesWorld::Resources(),
                               RulesWorld::Professions(), RulesWorld::Items()}) {
      SendTable(table);
    }
  }
  int ApplyCells(const Bytes& request) { return m_nation.ApplyCellRecord(request.Data(), 0, request.Length()); }
  int ApplyNation(const Bytes& request) { return m_nation.ProcessNationData(request.Data(), 0, request.Length()); }
  // Rules, one cell holding the given people, and an empty nation data request.
  void StartNation(const CellSpec& home = CellAt(0, 0)) {
    LoadRules();
    ASSERT_EQ(ApplyCells(CellRequest({home})), 0);
    ASSERT_EQ(ApplyNation(NationRequest({})), 0);
  }

  ScopedModelLog m_log;
  CRulesTables m_rules;
  RecordingWorldLink m_link;
  RecordingCellManager m_map;
  RecordingTrendMonitor m_monitor;
  RecordingGameScreen m_screen;
  RecordingApp m_app;
  CComponentWiring m_wiring;
  CNation m_nation;
};

}  // namespace nation_test
