// The economy notice answered on a client logged in to the test world: scientists assigned,
// producers shared out and technologies swapped change the nation, and the next status upload
// the world receives carries the change.
#include <gtest/gtest.h>

#include <algorithm>
#include <vector>

#include "TwoPlayers.h"
#include "model/CItemDef.h"
#include "model/CStockRecord.h"

using namespace linktest;

namespace {

constexpr int kHerbs = 4;
constexpr int kWagon = 5;

class EconomyWorldTest : public TwoPlayersTest {
 protected:
  // The guest's next status upload as the world has it.
  std::optional<testworld::StatusUpload> NextUpload() {
    const int before = m_world.Record().Count(testworld::NR_NATION_STATUS);
    if (m_guest.link.SendNationStatus(1) != 0) return std::nullopt;
    if (!StepUntil([&] { return m_world.Record().Count(testworld::NR_NATION_STATUS) > before; }, 5000)) return std::nullopt;
    return m_world.LastUpload(testworld::NetAddress{0x7F000001u, kGuestPort});
  }
  static int ProducerPercent(const testworld::StatusUpload& upload, int resource) {
    for (const auto& r : upload.resources) {
      if (r.resource == resource) return r.producerPercent;
    }
    return -1;
  }
  static RWCollectable* Take(RWOrdered& list, int id) {
    for (size_t i = 0; i < list.entries(); ++i) {
      if (static_cast<CDefinition*>(list.at(i))->m_id == id) return list.removeAt(i);
    }
    return nullptr;
  }
};

TEST_F(EconomyWorldTest, AnAcceptedAnswerChangesTheNationAndTheNextUploadCarriesIt) {
  LogIn(m_guest, "Guest", "guest");
  m_guest.nation.RunCycle();  // no status goes out before a cycle has run
  const auto before = NextUpload();
  ASSERT_TRUE(before);
  ASSERT_EQ(before->technologiesInEffect, std::vector<std::uint8_t>{kHerbs});

  ASSERT_EQ(m_guest.link.OpenEconomyNotice(3), 0);
  const Notice notice = m_guest.screen.Notices().back();
  ASSERT_TRUE(notice.economy);
  EconomyData& data = *notice.economy;
  const int scientists = m_guest.nation.GetPopulation(CCell::SCIENTIST);
  const int producers = m_guest.nation.GetPopulation(CCell::PRODUCER);
  ASSERT_GE(scientists, 4);
  ASSERT_GE(producers, 4);
  const size_t sciences = data.scientists->items->entries();
  ASSERT_GE(sciences, 2u);
  const size_t resources = data.producers->items->entries();
  ASSERT_GE(resources, 2u);
  const int firstResource = static_cast<CStockRecord*>(data.producers->items->first())->m_definition->m_id;
  const int secondResource = static_cast<CStockRecord*>(data.producers->items->at(1))->m_definition->m_id;
  const int lastScience = static_cast<CStockRecord*>(data.scientists->items->last())->m_definition->m_id;

  // Every scientist on the last science; a quarter of the producers on the first resource, the
  // rest on the second; the wagon put into use and the herbs out of it.
  std::vector<int> onLast(sciences, 0);
  onLast.back() = scientists;
  AssignResult science{onLast, 0, data.scientists->items.get(), 1, static_cast<int>(sciences)};
  std::vector<int> shared(resources, 0);
  shared.front() = producers / 4;
  shared[1] = producers - producers / 4;
  AssignResult production{shared, 0, data.producers->items.get(), 1, static_cast<int>(resources)};
  RWOrdered& used = *data.technology->used;
  RWOrdered& unused = *data.technology->unused;
  // A technology in use is listed on that side only.
  ASSERT_EQ(unused.entries(), data.technology->unusedCosts->entries());
  EXPECT_EQ(Take(unused, kHerbs), nullptr);
  RWCollectable* herbs = Take(used, kHerbs);
  RWCollectable* wagon = Take(unused, kWagon);
  ASSERT_TRUE(herbs && wagon);
  used.append(wagon);
  unused.append(herbs);
  TechnologyResult technologies{&used, &unused};
  TabbedResult answer{{nullptr, &science, &production, &technologies, nullptr}, 1};
  m_guest.screen.Answer(NT_ECONOMY, answer);

  EXPECT_EQ(m_guest.nation.GetSuspendCount(), 0);
  EXPECT_EQ(m_guest.nation.GetUnassignedCount(CCell::SCIENTIST), 0);
  EXPECT_EQ(m_guest.nation.GetUnassignedCount(CCell::PRODUCER), 0);
  EXPECT_TRUE(m_guest.screen.Errors().empty()) << "nobody left unassigned";

  const auto after = NextUpload();
  ASSERT_TRUE(after);
  for (const auto& s : after->sciences) {
    EXPECT_EQ(s.scientists, s.science == lastScience ? scientists : 0) << int(s.science);
  }
  const int quarter = static_cast<int>((static_cast<float>(producers / 4) / producers + 0.005f) * 100.0f);
  EXPECT_EQ(ProducerPercent(*after, firstResource), quarter);
  EXPECT_EQ(ProducerPercent(*after, secondResource), 100 - quarter);
  EXPECT_EQ(after->technologiesInEffect, std::vector<std::uint8_t>{kWagon});
  EXPECT_EQ(after->knownTechnologies, std::vector<std::uint8_t>{kHerbs});
}

}  // namespace
