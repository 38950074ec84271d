#pragma once
// The world link with real rules tables and nation behind it, recording stand-ins for the game
// screen, the cell map view and the application, and a request processor whose outbound queue
// the test reads. Nothing runs on threads of its own.
#include <gtest/gtest.h>

#include <cstdint>
#include <string>
#include <vector>

#include "app/FillPorts.h"
#include "LinkDoubles.h"
#include "model/CComponentWiring.h"
#include "link/CWorldLink.h"
#include "model/CNation.h"
#include "model/CRulesTables.h"
#include "net/CRequestProcessor.h"
#include "tests/net/NetTestKit.h"
#include "tests/world/RequestWriter.h"
#include "tests/world/WorldRequests.h"
#include "tests/world/Worlds.h"

namespace linktest {

using Bytes = std::vector<std::uint8_t>;
using testworld::RequestWriter;

class LinkFixture : public ::testing::Test {
 protected:
  LinkFixture() {
    m_wiring.gameScreen = &m_screen;
    m_wiring.cellManager = &m_map;
    m_wiring.worldLink = &m_link;
    m_wiring.requestProcessor = &m_processor;
    m_wiring.rulesTables = &m_rules;
    m_wiring.nation = &m_nation;
    m_wiring.app = &m_app;
    FillPorts(m_wiring);
    m_link.SetWiring(m_wiring);
    m_nation.SetWiring(m_wiring);
    m_rules.AddListener(&m_nation);
  }

  // Lines still in the ticker leave it while their sink stands.
  ~LinkFixture() override { m_screen.Ticker().ReleaseAll(); }

  int Process(const Bytes& request) {
    return m_link.ProcessRequest(request.data(), static_cast<int>(request.size()));
  }
  // The requests the link queued since the last call, and whether each is critical.
  std::vector<std::pair<Bytes, bool>> Queued() {
    std::vector<std::pair<Bytes, bool>> queued;
    while (IOQEntryPtr entry = m_processor.Outbound()->Take()) {
      queued.emplace_back(Bytes(entry->data, entry->data + entry->length), entry->critical != 0);
    }
    return queued;
  }
  std::vector<Bytes> Sent() {
    std::vector<Bytes> sent;
    for (auto& [bytes, critical] : Queued()) sent.push_back(bytes);
    return sent;
  }
  // The five rules tables of the small test world.
  std::vector<Bytes> RulesTables() const {
    return {testworld::EncodeTerrainTable(m_world.terrains),
            testworld::EncodeProfessionTable(m_world.professions),
            testworld::EncodeResourceTable(m_world.resources),
            testworld::EncodeItemTable(m_world.items),
            testworld::EncodeScienceTable(m_world.sciences)};
  }
  void LoadRules() {
    for (const Bytes& table : RulesTables()) ASSERT_EQ(Process(table), 0);
  }
  // The view wired, the rules loaded and the tester's nation with its cells, as after log-in.
  void LoadTester() {
    m_map.SetWiring(m_wiring);
    LoadRules();
    ASSERT_EQ(Process(testworld::EncodeNationCells(m_world, 1)), 0);
    ASSERT_EQ(Process(testworld::EncodeNationData(m_world.accounts[0].data)), 0);
  }

  nettest::TempLog m_log;
  testworld::WorldDescription m_world = testworld::SmallWorld();
  RecordingScreen m_screen;
  RecordingApp m_app;
  CRulesTables m_rules;
  CNation m_nation;
  MapDouble m_map{&m_nation};
  CRequestProcessor m_processor;
  CWorldLink m_link;
  CComponentWiring m_wiring;
};

}  // namespace linktest
