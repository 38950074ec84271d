#pragma once
// The world link of the small world's player after its start-up data, with two other nations
// among its contacts, for the exchanges with other players' clients.
#include <cstdint>
#include <utility>
#include <vector>

#include "LinkFixture.h"

namespace linktest {

class PeerFixture : public LinkFixture {
 protected:
  static constexpr std::uint16_t kArvenia = 7;
  static constexpr std::uint16_t kBorell = 9;

  void SetUp() override {
    m_map.SetWiring(m_wiring);
    LoadRules();
    ASSERT_EQ(Process(testworld::EncodeNationCells(m_world, 1)), 0);
    ASSERT_EQ(Process(testworld::EncodeNationData(m_world.accounts[0].data)), 0);
    ASSERT_EQ(Process(testworld::EncodeContacts({{kArvenia, "Arvenia"}, {kBorell, "Borell"}})), 0);
    SetPoints(5000, 500);
    Sent();
  }
  void SetPoints(int resourcePoints, int diplomacyPoints) {
    m_nation.AddResourcePoints(resourcePoints - m_nation.GetStatistic(CStatisticSource::STAT_RESOURCE_POINTS));
    m_nation.SetDiplomacyPoints(diplomacyPoints);
  }
  int Points() { return m_nation.GetStatistic(CStatisticSource::STAT_RESOURCE_POINTS); }
  // The requests of one code queued since the last look (chance history reports aside).
  std::vector<Bytes> SentOf(std::uint8_t code) {
    std::vector<Bytes> of;
    for (Bytes& bytes : Sent()) {
      if (!bytes.empty() && bytes[0] == code) of.push_back(std::move(bytes));
    }
    return of;
  }
};

}  // namespace linktest
