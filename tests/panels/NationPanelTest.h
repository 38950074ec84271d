/*
 * Gives panel tests a nation whose state arrives as encoded requests, through the parsing calls,
 * not by setting members. The wiring is set first, then the five rules tables are parsed, then the
 * nation's own data, which refers to sciences, resources and items by id. A derived test's
 * constructor finds it loaded.
 */
#pragma once
// A notice test over a nation of the default world and its advisor, loaded from the test world's
// requests: Agriculture at level 31, Mining 2; 40 iron; 6 ploughs, a known technology; 500 food
// and 2000 resource points.
#include "model/CComponentWiring.h"
#include "model/CAdvisor.h"
#include "model/CNation.h"
#include "model/CRulesTables.h"
#include "tests/panels/PanelFixture.h"
#include "tests/world/WorldRequests.h"
#include "tests/world/Worlds.h"

namespace paneltest {

class NationPanelTest : public PanelTest {
 protected:
  NationPanelTest() {
    m_wiring.rulesTables = &m_rules;
    m_wiring.nation = &m_nation;
    m_nation.SetWiring(m_wiring);
    m_advisor.SetWiring(m_wiring);
    // Registered before the tables are parsed, so the nation is already listening while they load.
    m_rules.AddListener(&m_nation);
    const testworld::WorldDescription world = testworld::DefaultWorld();
    for (const testworld::Payload& table :
         {testworld::EncodeTerrainTable(world.terrains), testworld::EncodeProfessionTable(world.professions),
          testworld::EncodeResourceTable(world.resources), testworld::EncodeItemTable(world.items),
          testworld::EncodeScienceTable(world.sciences)}) {
      EXPECT_EQ(m_rules.ParseTable(table.data(), 0, static_cast<int>(table.size())), 0);
    }
    m_nation.SetDataReceived(CNation::DATA_CELLS);
    constexpr int kPloughId = 1, kIronId = 1, kAgricultureId = 1, kMiningId = 2;
    testworld::NationData data;
    data.statistics = {500, 2000, 0, 10, 100, 50, 10, 0};
    data.sciences = {{kAgricultureId, 31, 0}, {kMiningId, 2, 0}};
    // The last figure is the stock held: a demand for 40 iron can be met, one for 41 cannot.
    data.resources = {{kIronId, 50, 40}};
    data.items = {{kPloughId, 6}};
    data.knownTechnologies = {kPloughId};
    const testworld::Payload nation = testworld::EncodeNationData(data);
    // Reading starts one byte into the payload, and the last argument is one lower to match.
    EXPECT_EQ(m_nation.ProcessNationData(nation.data(), 1, static_cast<int>(nation.size()) - 1), 0);
  }

  CComponentWiring m_wiring;
  CRulesTables m_rules;
  CNation m_nation;
  CAdvisor m_advisor;
};

}  // namespace paneltest
