/*
 * Exercises what a nation knows and owns: science levels, invented items, known resources,
 * technologies set from outside, and stock reached through CNation. Rule tables come from the
 * NationTest fixture, and loading them gives the nation its starting knowledge. Setting a science
 * level then unlocks items, resources and further sciences, which are reported to both m_link and
 * m_monitor when reporting is asked for. The order of calls matters: technology lists that arrive
 * before the item table are held until the table is loaded, and tables loaded again must not undo
 * progress.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "NationTestWorld.h"
#include "model/CResourceDef.h"
#include "model/CScienceDef.h"
#include "model/CStockRecord.h"

namespace nation_test {
namespace {

class CNationKnowledgeTest : public NationTest {
 protected:
  // Works only for lists whose members are definitions. CopyKnownSciences fills its list with
  // CStockRow objects, so that result has to be unpacked separately.
  std::vector<int> Ids(const RWOrdered& list) {
    std::vector<int> ids;
    for (RWCollectable* member : list) ids.push_back(static_cast<CDefinition*>(member)->m_id);
    return ids;
  }
  // Reduces each reported discovery to its kind and id, keeping the order of the reports, since
  // the order is part of what the tests check.
  std::vector<std::pair<int, int>> Discoveries() {
    std::vector<std::pair<int, int>> found;
    for (auto [kind, definition] : m_link.discoveries) found.emplace_back(kind, definition->m_id);
    return found;
  }
  // Appends the rule table's own pointers, so the returned list must not be used to destroy its
  // members.
  RWOrdered Items(const std::vector<int>& ids) {
    RWOrdered list;
    for (int id : ids) list.append(m_rules.GetItem(id));
    return list;
  }
};

TEST_F(CNationKnowledgeTest, StartKnowledgeArrivesWithTheTablesUnreported) {
  LoadRules();
  EXPECT_EQ(m_nation.GetScienceLevel(1), 1);
  EXPECT_EQ(m_nation.GetScienceLevel(2), 1);
  EXPECT_EQ(m_nation.IsScienceKnown(3), 0);
  EXPECT_EQ(m_nation.GetScienceLevel(3), -1);
  EXPECT_EQ(m_nation.IsResourceKnown(1), 1);
  EXPECT_EQ(m_nation.IsResourceKnown(2), 0);
  ASSERT_NE(m_nation.GetResourceEntry(1), nullptr);  // a known resource has its stock entry
  // Items come after the sciences: nothing is invented until a level is set again.
  for (int id = 1; id <= 5; ++id) EXPECT_EQ(m_nation.IsItemKnown(id), 0) << id;
  EXPECT_TRUE(m_link.discoveries.empty());
  EXPECT_TRUE(m_monitor.events.empty());
}

// The last argument of SetScienceLevel asks for reports. Farming already stands at 1 from the
// start knowledge, yet setting it to 1 again still runs the unlocks. The science being set is not
// reported itself, only what it opens.
TEST_F(CNationKnowledgeTest, ALevelUnlocksDepthFirstAndReportsEveryDiscovery) {
  LoadRules();
  // Farming 1 invents the Plough; the Sword needs Metallurgy, not learned (-1).
  m_nation.SetScienceLevel(1, 1, 1);
  EXPECT_EQ(Discoveries(), (std::vector<std::pair<int, int>>{{CWorldLink::DISCOVERY_ITEM, 1}}));
  EXPECT_EQ(m_nation.IsItemKnown(3), 0);

  // Farming 2 opens Metallurgy, whose own unlocks (Sword, Gold, Smithing) come before it.
  m_link.discoveries.clear();
  m_monitor.events.clear();
  m_nation.SetScienceLevel(1, 2, 1);
  const std::vector<std::pair<int, int>> expected = {{CWorldLink::DISCOVERY_ITEM, 3},
                                                     {CWorldLink::DISCOVERY_RESOURCE, 3},
                                                     {CWorldLink::DISCOVERY_SCIENCE, 4},
                                                     {CWorldLink::DISCOVERY_SCIENCE, 3}};
  EXPECT_EQ(Discoveries(), expected);
  // The monitor receives the same four discoveries in the same order, with its own codes: 2 for
  // the item, 3 for the resource and 1 for each science. The value sent with a code is the
  // definition's address.
  EXPECT_EQ(m_monitor.Codes(), (std::vector<int>{2, 3, 1, 1}));
  EXPECT_EQ(m_monitor.events[0].second, reinterpret_cast<std::intptr_t>(m_rules.GetItem(3)));
  EXPECT_EQ(m_nation.GetScienceLevel(3), 1);
  EXPECT_EQ(m_nation.GetScienceLevel(4), 1);
  // Discovering a resource creates its stock entry with nothing in it.
  EXPECT_EQ(m_nation.GetResourceEntry(3)->m_count, 0);

  RWOrdered tools, sciences;
  m_nation.CopyInventedItems(tools);
  EXPECT_EQ(Ids(tools), (std::vector<int>{1, 3}));
  m_nation.CopyKnownSciences(sciences);
  std::vector<int> learned;
  for (RWCollectable* row : sciences) learned.push_back(static_cast<CStockRow*>(row)->m_definition->m_id);
  EXPECT_EQ(learned, (std::vector<int>{1, 2, 3, 4}));
}

// An unlearned science is at -1, which falls short of a requirement of 0. Learning it at level 0
// is therefore enough to invent Roads.
TEST_F(CNationKnowledgeTest, LevelZeroMeetsARequirementOfZero) {
  LoadRules();
  CScienceDef* alchemy = m_rules.GetScience(5);
  m_nation.LearnScience(alchemy, 0, 0);  // Roads needs Alchemy 0
  EXPECT_EQ(m_nation.IsItemKnown(4), 1);
  RWOrdered technologies;
  m_nation.CopyInventedItemsFlagged(technologies);
  EXPECT_EQ(Ids(technologies), std::vector<int>{4});
  m_nation.InventTechnology(m_rules.GetItem(4), 1);  // known already: nothing
  EXPECT_TRUE(m_link.discoveries.empty());
  EXPECT_EQ(m_nation.GetScienceLevel(5), 0);
  // Only the low byte of a level is kept: 300 - 256 = 44.
  m_nation.SetScienceLevel(5, 300, 0);  // the low 8 bits
  EXPECT_EQ(m_nation.GetScienceLevel(5), 44);
}

TEST_F(CNationKnowledgeTest, TablesSentAgainKeepWhatTheNationHasAndKnows) {
  StartNation();
  // Level 4 lies above the start level of 1, so loading the tables again would show here if it put
  // the start knowledge back. It also passes Farming 2, which opens Metallurgy and through it
  // Gold, resource 3 in the list below.
  m_nation.SetScienceLevel(1, 4, 0);
  m_nation.AddItemStock(m_rules.GetItem(2), 6);
  m_nation.AddResourceStock(m_rules.GetResource(1), 9);
  LoadRules();
  EXPECT_EQ(m_nation.GetScienceLevel(1), 4);
  EXPECT_EQ(m_nation.GetItemStock(2), 6);
  EXPECT_EQ(m_nation.GetResourceStock(1), 9);
  RWOrdered resources;
  m_nation.CopyKnownResources(resources);
  EXPECT_EQ(Ids(resources), (std::vector<int>{1, 3}));
}

TEST_F(CNationKnowledgeTest, TechnologiesSetByTheServer) {
  // The cell holds 16 farmers and 2 soldiers, which gives the 18 people used for the upkeep
  // further down.
  StartNation(CellAt(0, 0, {16, 0, 0, 0, 0, 2}));
  m_nation.SetScienceLevel(1, 1, 0);  // invents the Plough, a tool
  // The known list names Roads; Irrigation is in effect and joins the known technologies.
  m_nation.SetTechnologies(Items({2}), Items({4}), 1);
  EXPECT_EQ(m_nation.IsItemKnown(2), 1);
  EXPECT_EQ(m_nation.IsItemKnown(4), 1);
  EXPECT_EQ(m_nation.IsItemKnown(1), 1);  // the tool stays known
  RWOrdered known, active;
  m_nation.CopyInventedItemsFlagged(known);
  // The order shows how the lists are merged: the known list comes first, then the active
  // technology that was missing from it.
  EXPECT_EQ(Ids(known), (std::vector<int>{4, 2}));
  m_nation.CopyActiveModifiers(active);
  EXPECT_EQ(Ids(active), std::vector<int>{2});
  // A technology in effect counts as owned, though no stock of it was added. The bit index is the
  // item id.
  EXPECT_TRUE(m_nation.m_ownedItems.testBit(2));
  // Irrigation halves the settling costs: the ice (40) becomes settleable.
  EXPECT_EQ(m_nation.GetSettlementCost(3), 20);
  EXPECT_EQ(m_nation.IsTerrainSettleable(3), 1);

  // Upkeep: Irrigation costs 100 and changes farming (16 farmers) and settling (18 / 6 people).
  m_nation.m_totalPopulation = 18;
  EXPECT_EQ(m_nation.ItemUpkeep(m_rules.GetItem(2)), 40 + 17);
  // Books the 57 just computed under the item's name, the key by which upkeep is looked up in the
  // technology account.
  m_nation.AddToAccount(CNationData::ACCOUNT_TECHNOLOGY, CBudgetNode::COST, "Irrigation", 0, 57);
  RWOrdered upkeeps, flagged;
  m_nation.FillModifierList(upkeeps);
  m_nation.FillFlaggedItemList(flagged);
  ASSERT_EQ(upkeeps.entries(), 1u);
  EXPECT_EQ(static_cast<RWCollectableInt*>(upkeeps.at(0))->value(), 57);
  // One number for each known technology, in the order 4, 2 seen above, so index 1 is Irrigation.
  // The other list covers active technologies only and has a single number.
  ASSERT_EQ(flagged.entries(), 2u);
  EXPECT_EQ(static_cast<RWCollectableInt*>(flagged.at(1))->value(), 57);
  // These two lists hold number objects handed over to the caller, so the test deletes them. The
  // lists of definitions above are simply dropped.
  upkeeps.clearAndDestroy();
  flagged.clearAndDestroy();
}

TEST_F(CNationKnowledgeTest, TechnologyListsBeforeTheItemTableWaitForIt) {
  // A separate set of tables is needed because m_rules has no items yet, and loading them there
  // would end the very wait being tested.
  CRulesTables sent;  // the definitions the lists name
  const Bytes items = RulesWorld::Items();
  ASSERT_EQ(sent.ParseTable(items.Data(), 0, items.Length()), 0);
  RWOrdered stale, inEffect, known;
  stale.append(sent.GetItem(4));
  inEffect.append(sent.GetItem(2));
  known.append(sent.GetItem(2));
  m_nation.SetTechnologies(stale, stale, 1);
  m_nation.SetTechnologies(inEffect, known, 1);  // newer lists replace older ones
  EXPECT_EQ(m_nation.IsItemKnown(2), 0);

  LoadRules();
  EXPECT_EQ(m_nation.IsItemKnown(2), 1);
  // Roads was named only in the first pair of lists, so it stays unknown: the second call replaced
  // that pair instead of adding to it.
  EXPECT_EQ(m_nation.IsItemKnown(4), 0);
  EXPECT_TRUE(m_nation.m_ownedItems.testBit(2));
}

// The result is the number of names written, with the array's size passed as the limit. Irrigation
// changes both farming and settling, but settling concerns everyone, so one collective name stands
// in place of a list.
TEST_F(CNationKnowledgeTest, AffectedProfessionsAreNamedFromTheTable) {
  LoadRules();
  CCollectableString names[4];
  EXPECT_EQ(m_nation.GetAffectedProfessions(m_rules.GetItem(3), names, 4), 1);
  EXPECT_EQ(names[0].Text().str(), "Soldiers");
  EXPECT_EQ(m_nation.GetAffectedProfessions(m_rules.GetItem(2), names, 4), 1);  // settling: everyone
  EXPECT_EQ(names[0].Text().str(), "all professions");
  EXPECT_EQ(m_nation.GetAffectedProfessions(m_rules.GetItem(5), names, 4), 0);
  EXPECT_EQ(m_nation.GetProfessionName(5).str(), "Soldier");
  EXPECT_EQ(m_nation.GetProfessionName(6).str(), "Unknown profession");
}

TEST_F(CNationKnowledgeTest, StockThroughTheNation) {
  LoadRules();
  CDefinition* wood = m_rules.GetResource(1);
  CDefinition* iron = m_rules.GetResource(2);
  // Removing 9 from 5 leaves 0, and the entry for iron remains. This matters for the last listing
  // below.
  m_nation.AddResourceStock(iron, 5);
  m_nation.RemoveResourceStock(iron, 9);
  EXPECT_EQ(m_nation.GetResourceStock(2), 0);
  m_nation.RemoveResourceStock(m_rules.GetResource(3), 1);  // no entry: nothing
  EXPECT_EQ(m_nation.GetResourceEntry(3), nullptr);
  m_nation.AddResourceStock(wood, 2);
  EXPECT_EQ(m_nation.FindResourceStock(1), 2);

  m_nation.AddItemStock(m_rules.GetItem(3), 4);
  m_nation.AddItemStock(m_rules.GetItem(1), 1);
  m_nation.TakeItemStock(m_rules.GetItem(1), 3);
  EXPECT_EQ(m_nation.FindItemStock(3), 4);
  RWOrdered items, withStock, everything;
  m_nation.ListOwnedItems(items);
  m_nation.ListOwnedResources(withStock, 0);
  m_nation.ListOwnedResources(everything, 1);
  // The Plough fell to 0, so only the Sword is listed. With flag 0 only wood has stock; with flag
  // 1 iron's empty entry is listed too, while resource 3 has no entry and appears in neither.
  EXPECT_EQ(items.entries(), 1u);
  EXPECT_EQ(withStock.entries(), 1u);
  EXPECT_EQ(everything.entries(), 2u);
}

}  // namespace
}  // namespace nation_test
