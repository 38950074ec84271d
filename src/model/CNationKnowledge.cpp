// What the nation knows: sciences with their levels, invented items, discovered resources, the
// technologies in effect, and what a rules table brings when it arrives.
#include <algorithm>
#include <cmath>
#include <new>

#include "model/CAppPort.h"
#include "model/CWorldPort.h"
#include "model/CCell.h"
#include "model/CItemDef.h"
#include "model/CNation.h"
#include "model/CResourceDef.h"
#include "model/CRulesTables.h"
#include "model/CScienceDef.h"
#include "model/CStockRecord.h"
#include "model/CTerrainDef.h"
#include "model/CTrendMonitor.h"
#include "model/CollectionCopy.h"

namespace {

// A negative id answers 0 before the cast, which would otherwise turn it into a huge bit number.
int BitOf(const RWBitVec& bits, int id) { return id >= 0 && bits.testBit(static_cast<size_t>(id)) ? 1 : 0; }

void SetBit(RWBitVec& bits, int id) {
  if (id >= 0) bits.setBit(static_cast<size_t>(id));
}

// Calls unlock(id) for every id of an unlock list that the known set does not hold yet. The
// list is read id by id: an unlock may teach what a later entry names.
template <class Unlock>
void ForEachUnlock(const CListField<int>& list, const RWBitVec& known, Unlock unlock) {
  int count = 0;
  const int* ids = list.Ids(count);
  for (int i = 0; i < count; ++i) {
    if (!BitOf(known, ids[i])) unlock(ids[i]);
  }
}

template <class T>
T* As(RWCollectable* member) {
  // Gives null for a null member as well as for one of another type, so callers that may meet
  // either test the result.
  return dynamic_cast<T*>(member);
}

}  // namespace

// Tools and technologies share this set: InventItem and InventTechnology both mark their item in
// m_knownItems.
int CNation::IsItemKnown(int id) {
  CLockScope nation(NationLock);
  return BitOf(m_knownItems, id);
}

int CNation::IsResourceKnown(int id) {
  CLockScope nation(NationLock);
  return BitOf(m_knownResourceIds, id);
}

int CNation::IsScienceKnown(int id) {
  CLockScope nation(NationLock);
  return BitOf(m_knownSciences, id);
}

int CNation::GetScienceLevel(int id) {
  CLockScope nation(NationLock);
  // Ids start at 1 and levels are stored from index 0, so science 5 is read from slot 4. An id out
  // of range answers -1, the same as a science not learned.
  return ValidId(id) ? m_scienceLevels[id - 1] : -1;
}

// With report 0 nothing leaves the nation, which is how the knowledge that comes with a rules
// table stays silent. Otherwise the world link hears first and the event then carries the
// definition's pointer as its value.
void CNation::Report(int discovery, int event, CDefinition* definition, int report) {
  if (!report) return;
  if (m_worldLink) m_worldLink->ReportDiscovery(discovery, definition);
  Post(event, reinterpret_cast<std::intptr_t>(definition));
}

// Adds the research row the first time only; for a science already known just the level changes.
// Since SetScienceLevel runs Unlock, whatever this science brings is learned and reported before
// the science itself is.
void CNation::LearnScience(CScienceDef* science, int level, int report) {
  if (!science || !ValidId(science->m_id)) return;
  CLockScope nation(NationLock);
  if (!m_knownSciences.testBit(static_cast<size_t>(science->m_id))) {
    m_researchTable.Add(science, 1);
    // Must be set before SetScienceLevel: Unlock may come back to LearnScience, and two sciences
    // that unlock each other would otherwise recurse without end.
    SetBit(m_knownSciences, science->m_id);
  }
  SetScienceLevel(science->m_id, level, report);
  Report(CWorldPort::DISCOVERY_SCIENCE, CTrendMonitor::EV_SCIENCE_LEARNED, science, report);
}

// The level has to be stored before Unlock runs, because MeetsRequirements compares against the
// stored levels. Callers such as LearnScience already hold the nation lock, so the lock must allow
// the same thread to take it again.
void CNation::SetScienceLevel(int id, int level, int report) {
  if (!ValidId(id)) return;
  CLockScope nation(NationLock);
  // Keeps the low eight bits of the level: 256 would be kept as 0.
  m_scienceLevels[id - 1] = level & 0xFF;
  Unlock(id, report);
}

// Every (science id, level) pair is met by the nation's current levels; a science not learned
// stands at -1 and meets none.
bool CNation::MeetsRequirements(const CListField<int>& requirements) const {
  int count = 0;
  const int* ids = requirements.Ids(count);
  const int* levels = requirements.Values();
  for (int i = 0; i < count; ++i) {
    const int level = ValidId(ids[i]) ? m_scienceLevels[ids[i] - 1] : -1;
    // An empty list passes, since the loop never runs, while ids without levels fail. With
    // requirements (3, 2) and (5, 1), a nation at level 2 in science 3 that lacks science 5 passes
    // the first pair and fails the second, as -1 is below 1.
    if (!levels || level < levels[i]) return false;
  }
  return true;
}

// Runs at every level change, not just at the first learning, so an entry whose requirements were
// not met earlier is tried again when a science that lists it rises. Kinds whose table has not
// arrived are passed over. A science learned in the last part runs its own Unlock in turn, so one
// call can teach a whole chain.
void CNation::Unlock(int id, int report) {
  CScienceDef* science = m_rules ? m_rules->GetScience(id) : nullptr;
  if (!science) return;
  if (IsDataReceived(DATA_ITEMS)) {
    ForEachUnlock(science->m_unlockedItems, m_knownItems, [&](int next) {
      CItemDef* item = m_rules->GetItem(next);
      if (!item || !MeetsRequirements(item->m_requiredSciences)) return;
      // The flag decides which list the item joins, m_knownTechnologies or m_inventedTools.
      if (item->m_flags & CItemDef::kTechnology) {
        InventTechnology(item, report);
      } else {
        InventItem(item, report);
      }
    });
  }
  if (IsDataReceived(DATA_RESOURCES)) {
    ForEachUnlock(science->m_unlockedResources, m_knownResourceIds, [&](int next) {
      CResourceDef* resource = m_rules->GetResource(next);
      if (resource && MeetsRequirements(resource->m_requirements)) DiscoverResource(resource, report);
    });
  }
  if (IsDataReceived(DATA_SCIENCES)) {
    ForEachUnlock(science->m_unlockedSciences, m_knownSciences, [&](int next) {
      CScienceDef* learned = m_rules->GetScience(next);
      if (learned && MeetsRequirements(learned->m_prerequisites)) LearnScience(learned, 1, report);
    });
  }
}

// Appends without looking for the definition in the list, so the test for what is already known
// belongs before the call: ForEachUnlock, PrepareResources and InventTechnology make it against
// the known sets.
void CNation::AddKnown(COwningList& list, RWBitVec& known, int discovery, int event, CDefinition* definition,
                       int report) {
  list.append(definition);
  SetBit(known, definition->m_id);
  Report(discovery, event, definition, report);
}

void CNation::InventItem(CItemDef* item, int report) {
  if (!item) return;
  CLockScope nation(NationLock);
  AddKnown(m_inventedTools, m_knownItems, CWorldPort::DISCOVERY_ITEM, CTrendMonitor::EV_ITEM_INVENTED, item, report);
}

void CNation::InventTechnology(CItemDef* item, int report) {
  if (!item) return;
  CLockScope nation(NationLock);
  // A technology that is already known is neither listed nor reported a second time.
  if (BitOf(m_knownItems, item->m_id)) return;
  AddKnown(m_knownTechnologies, m_knownItems, CWorldPort::DISCOVERY_ITEM, CTrendMonitor::EV_ITEM_INVENTED, item,
           report);
}

void CNation::DiscoverResource(CResourceDef* resource, int report) {
  if (!resource) return;
  CLockScope nation(NationLock);
  AddKnown(m_knownResources, m_knownResourceIds, CWorldPort::DISCOVERY_RESOURCE, CTrendMonitor::EV_RESOURCE_FOUND,
           resource, report);
  // The qualified name goes straight to the base class, as the lock is already held here;
  // CNation's own version would do no more than lock and forward.
  CNationData::AddResourceStock(resource, 0);
}

// Appends the research rows themselves, not their definitions, because AssignPeopleToGroups and
// the upload read the worker counts from them. What the list held before stays in it.
void CNation::CopyKnownSciences(RWOrdered& list) {
  CLockScope nation(NationLock);
  CIterator* rows = m_researchTable.Iterate();
  while (rows->HasMore()) list.append(rows->Next());
}

void CNation::CopyInventedItems(RWOrdered& list) {
  CLockScope nation(NationLock);
  AssignCollection(list, m_inventedTools, false);
}

// Answers with the known technologies, whether or not they are in effect; CopyActiveModifiers
// gives those in effect.
void CNation::CopyInventedItemsFlagged(RWOrdered& list) {
  CLockScope nation(NationLock);
  AssignCollection(list, m_knownTechnologies, false);
}

void CNation::CopyKnownResources(RWOrdered& list) {
  CLockScope nation(NationLock);
  AssignCollection(list, m_knownResources, false);
}

void CNation::CopyActiveModifiers(RWOrdered& list) {
  CLockScope nation(NationLock);
  CIterator* rows = m_technologiesInEffect.Iterate();
  while (rows->HasMore()) {
    auto* row = static_cast<CStockRow*>(rows->Next());
    if (row->m_definition) list.append(row->m_definition);
  }
}

// Appends one upkeep figure for a technology in effect, in the order CopyActiveModifiers lists
// them, so the two lists can be read side by side. The figures are new objects that pass to the
// caller.
void CNation::FillModifierList(RWOrdered& list) {
  CLockScope nation(NationLock);
  RWOrdered technologies;
  CopyActiveModifiers(technologies);
  for (RWCollectable* member : technologies) {
    auto* upkeep = new (std::nothrow) RWCollectableInt(GetUpkeep(static_cast<CDefinition*>(member)->Name()));
    if (upkeep) list.append(upkeep);
  }
}

void CNation::FillFlaggedItemList(RWOrdered& list) {
  CLockScope nation(NationLock);
  for (RWCollectable* member : m_knownTechnologies) {
    // A member that is no item still gets a figure, 0, which keeps the places in step with
    // m_knownTechnologies.
    auto* upkeep = new (std::nothrow) RWCollectableInt(ItemUpkeep(As<CItemDef>(member)));
    if (upkeep) list.append(upkeep);
  }
}

// Sums, over the item's modifier parameters, the root of cost times the people concerned, cutting
// each term to a whole number. With cost 100, 400 farmers and 1200 people in six professions,
// parameter 1 gives 200 and parameter 6, which has no profession, counts 200 people and gives 141:
// 341 in all.
int CNation::ItemUpkeep(CItemDef* item) {
  if (!item) return 0;
  CLockScope nation(NationLock);
  int count = 0;
  const int* parameters = item->m_modifiers.Ids(count);
  int upkeep = 0;
  for (int i = 0; i < count; ++i) {
    const int profession = ProfessionOfParameter(parameters[i]);
    const int people = profession >= 0 ? m_people[profession] : m_totalPopulation / ProfessionCount();
    // The product is formed in double, so a large cost times a large population cannot overflow an
    // int.
    upkeep += static_cast<int>(std::sqrt(static_cast<double>(item->m_cost) * people));
  }
  return upkeep;
}

// Falls back to kProfessions while no positive count is set, which keeps ItemUpkeep from dividing
// by zero.
int CNation::ProfessionCount() const { return m_professionCount > 0 ? m_professionCount : kProfessions; }

// Item definitions are needed to apply the lists, so until the item table is in, copies are
// parked, replacing those parked before, and OnTableLoaded calls again with them. Without
// withKnown the technologies in effect and the list of known ones are still replaced, but
// m_knownItems is left as it is.
void CNation::SetTechnologies(const RWOrdered& inEffect, const RWOrdered& known, int withKnown) {
  if (!IsDataReceived(DATA_ITEMS)) {
    CLockScope nation(NationLock);
    DeletePendingLists();
    m_pendingInEffect = new (std::nothrow) COwningList(inEffect.entries());
    m_pendingKnown = new (std::nothrow) COwningList(known.entries());
    if (m_pendingInEffect) AssignCollection(*m_pendingInEffect, inEffect, false);
    if (m_pendingKnown) AssignCollection(*m_pendingKnown, known, false);
    return;
  }
  {
    CLockScope nation(NationLock);
    m_technologiesInEffect.Clear();
    for (RWCollectable* member : inEffect) {
      auto* item = As<CItemDef>(member);
      if (!item) continue;
      m_technologiesInEffect.Add(item, 1);
      SetBit(m_ownedItems, item->m_id);
    }
    // Gathered before m_knownTechnologies is cleared below, so the definitions survive even if the
    // caller passed that very list.
    std::vector<CItemDef*> technologies;
    for (RWCollectable* member : known) {
      if (auto* item = As<CItemDef>(member)) technologies.push_back(item);
    }
    if (withKnown) {
      // The server's lists replace what the nation knows of technologies; the tools it has
      // invented stay known.
      m_knownItems.clearAll();
      for (RWCollectable* member : m_inventedTools) SetBit(m_knownItems, As<CItemDef>(member)->m_id);
      for (CItemDef* item : technologies) SetBit(m_knownItems, item->m_id);
      // Technologies in effect that the known list leaves out are added, once each. With 7 and 3
      // known and 9, 3 and 5 in effect, the final list is 7, 3, 5, 9. An item in effect without
      // the technology flag gets its known bit but no place in the list.
      std::vector<CItemDef*> added;
      for (RWCollectable* member : inEffect) {
        auto* item = As<CItemDef>(member);
        if (!item) continue;
        const bool listed = std::find(technologies.begin(), technologies.end(), item) != technologies.end();
        if (!listed && (item->m_flags & CItemDef::kTechnology) &&
            std::find(added.begin(), added.end(), item) == added.end()) {
          added.push_back(item);
        }
        SetBit(m_knownItems, item->m_id);
      }
      std::sort(added.begin(), added.end(), [](CItemDef* a, CItemDef* b) { return a->m_id < b->m_id; });
      technologies.insert(technologies.end(), added.begin(), added.end());
    }
    m_knownTechnologies.clear();
    for (CItemDef* item : technologies) m_knownTechnologies.append(item);
  }
  ComputeSettlementCosts();
}

// Returns how many entries of names were answered; names must have room for max. Looks at no more
// than six parameters, and one without a profession makes the whole answer the single entry "all
// professions".
int CNation::GetAffectedProfessions(const CModifierInfo* definition, CCollectableString* names, int max) {
  if (!definition || !names || max < 1) return 0;
  int count = 0;
  const int* parameters = definition->GetModifiers(count);
  count = std::min(count, 6);
  // Tests all the parameters looked at, not just the first max, so a small max cannot hide one
  // that concerns everybody.
  for (int i = 0; i < count; ++i) {
    if (ProfessionOfParameter(parameters[i]) < 0) {
      names[0].SetText("all professions");
      return 1;
    }
  }
  const int answered = std::min(count, max);
  for (int i = 0; i < answered; ++i) {
    const int profession = ProfessionOfParameter(parameters[i]);
    // Professions count from 0 here but from 1 in the rules table.
    CProfessionDef* def = m_rules ? m_rules->GetProfession(profession + 1) : nullptr;
    if (def) names[i].SetText(CString(def->Name()) + "s");
  }
  return answered;
}

// Shares the scientists among the given rows, or among all known sciences when rows comes in
// empty, and fills both arguments for the caller. Returns 1 when some scientists remain without a
// group.
int CNation::AssignPeopleToGroups(RWOrdered& rows, std::vector<int>& counts) {
  CLockScope nation(NationLock);
  if (rows.isEmpty()) CopyKnownSciences(rows);
  if (rows.isEmpty()) return 0;
  const size_t held = m_researchGroups.entries();
  m_researchGroups.clear();
  m_researchGroups.resize(held ? held : 32);
  // Gives each row exactly one count: missing ones become 0 and surplus ones are dropped.
  counts.resize(rows.entries(), 0);

  const int total = m_people[CCell::SCIENTIST];
  long long sum = 0;
  for (int c : counts) sum += c;
  // Hands out the scientists not yet asked for one at a time in turn. With 10 scientists and
  // counts 2, 3, 1, four are left over and the counts become 4, 4, 2. Counts that already reach
  // the total are left alone.
  for (size_t i = 0; sum < total; i = (i + 1) % counts.size(), ++sum) ++counts[i];

  const int assigned = ShareOut(rows, rows.entries(), counts, total);
  for (RWCollectable* row : rows) {
    if (row && static_cast<CStockRecord*>(row)->m_workers > 0) m_researchGroups.append(row);
  }
  m_unassigned[CCell::SCIENTIST] = total - assigned;
  return m_unassigned[CCell::SCIENTIST] > 0 ? 1 : 0;
}

void CNation::OnTableLoaded(int tableId) {
  if (!m_rules) return;
  switch (tableId) {
    case CRulesTables::TABLE_ITEMS: {
      {
        // The lock covers the filing alone; the command to the application and the parked lists
        // are handled after it is released.
        CLockScope nation(NationLock);
        FileItemEffects(m_rules->GetCount(tableId));
        SetDataReceived(DATA_ITEMS);
      }
      const int newPlayer = m_worldLink ? m_worldLink->GetNewPlayerFlag() : 0;
      if (newPlayer && m_goalsPanelPending) {
        // Cleared before the command goes out, so an item table sent again does not open the panel
        // twice.
        m_goalsPanelPending = 0;
        if (CAppPort* app = m_app) app->OnCommand(CAppPort::CMD_OBJECTIVES, 0);
      }
      if (m_pendingInEffect && m_pendingKnown) {
        COwningList* inEffect = m_pendingInEffect;
        COwningList* known = m_pendingKnown;
        // The members are emptied before the lists are used and deleted, so no later load finds
        // dangling pointers. DATA_ITEMS is set by now, so SetTechnologies applies the lists
        // instead of parking them again.
        m_pendingInEffect = m_pendingKnown = nullptr;
        SetTechnologies(*inEffect, *known, 1);
        delete inEffect;
        delete known;
      }
      return;
    }
    case CRulesTables::TABLE_PROFESSIONS: {
      CLockScope nation(NationLock);
      m_professionCount = m_rules->GetCount(tableId);
      SetDataReceived(DATA_PROFESSIONS);
      return;
    }
    case CRulesTables::TABLE_RESOURCES:
      PrepareResources(m_rules->GetCount(tableId));
      SetDataReceived(DATA_RESOURCES);
      return;
    case CRulesTables::TABLE_SCIENCES: {
      // Raised before the loop, because Unlock passes over a science's unlocked sciences until
      // this flag is set.
      SetDataReceived(DATA_SCIENCES);
      const int count = m_rules->GetCount(tableId);
      for (int id = 1; id <= count; ++id) {
        CScienceDef* science = m_rules->GetScience(id);
        // A table sent again must not take a learned science back to level 1.
        if (science && science->m_prerequisites.Count() == 0 && !IsScienceKnown(id)) {
          // Sciences without prerequisites are known from the start, at level 1 and without a
          // report.
          LearnScience(science, 1, 0);
        }
      }
      return;
    }
    case CRulesTables::TABLE_TERRAINS:
      PrepareTerrain(m_rules->GetCount(tableId));
      SetDataReceived(DATA_TERRAIN);
      ComputeSettlementCosts();
      return;
    default:
      return;
  }
}

// Takes no lock itself; OnTableLoaded holds the nation lock around it.
void CNation::FileItemEffects(int count) {
  // Filed afresh, so that a table sent again files each item once, as it now stands.
  m_toolEffects.Clear();
  m_technologyEffects.Clear();
  for (int id = 1; id <= count; ++id) {
    CItemDef* item = m_rules->GetItem(id);
    if (!item) continue;
    CRangeTable& effects = (item->m_flags & CItemDef::kTechnology) ? m_technologyEffects : m_toolEffects;
    effects.Add(item, 1);
  }
  SetItemCount(count);
  m_itemCount = count;
}

void CNation::PrepareResources(int count) {
  CLockScope nation(NationLock);
  // Rates are stored by id - 1, so resource 3 is at index 2. A negative count gives empty tables.
  m_miningRates.assign(static_cast<size_t>(std::max(count, 0)), 0.0f);
  m_productionRates.assign(m_miningRates.size(), 0.0f);
  SetResourceCount(count);
  for (int id = 1; id <= count; ++id) {
    CResourceDef* resource = m_rules->GetResource(id);
    if (!resource) continue;
    m_miningRates[static_cast<size_t>(id - 1)] = resource->m_miningYield;
    m_productionRates[static_cast<size_t>(id - 1)] = resource->m_productionYield;
    // A table sent again must not list a known resource twice.
    if (resource->m_requirements.Count() == 0 && !BitOf(m_knownResourceIds, id)) {
      DiscoverResource(resource, 0);
    }
  }
  m_resourceCount = count;
}

void CNation::PrepareTerrain(int count) {
  CLockScope nation(NationLock);
  // Terrain tables are indexed by the id itself, unlike the resource rates, so they need one slot
  // more than there are terrains; slot 0 stays unused.
  const size_t size = static_cast<size_t>(std::max(count, 0) + 1);
  m_terrainFood.assign(size, 0);
  m_terrainScrap.assign(size, 0);
  // Resized, not refilled: the population figures already counted survive a table that is sent
  // again.
  m_populationPerTerrain.resize(size, 0);
  // An id for which no terrain is defined keeps this cost. The costs are not resized here, hence
  // the loop's second limit, kMaxId.
  for (auto& cost : m_settlementCosts) cost = kUnsettleable;
  for (int id = 1; id <= count && id <= kMaxId; ++id) {
    CTerrainDef* terrain = m_rules->GetTerrain(id);
    if (!terrain) continue;
    m_terrainFood[static_cast<size_t>(id)] = terrain->m_foodGrown;
    m_terrainScrap[static_cast<size_t>(id)] = terrain->m_scrapMined;
    m_settlementCosts[id] = terrain->m_settlementCost;
  }
  m_terrainCount = count;
}
