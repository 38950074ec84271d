// What the server tells the client of the player's nation: its cells (request 0x23), its
// statistics, sciences, stock and item lists (0x30) and its scenario's goals (0x1F); and the
// cell record that the client sends back. Each request is decoded once into plain records,
// which fails as a whole on a request that ends early, and only then applied.
#include <algorithm>
#include <array>
#include <new>
#include <string>
#include <vector>

#include "model/CAppPort.h"
#include "model/CWorldPort.h"
#include "model/CMapPort.h"
#include "model/CCell.h"
#include "model/CItemDef.h"
#include "model/CNation.h"
#include "model/CResourceDef.h"
#include "model/CRulesTables.h"
#include "model/CScienceDef.h"
#include "model/CStockRecord.h"
#include "model/ItemCountList.h"
#include "net/CWireReader.h"
#include "net/ResultCodes.h"
#include "net/WireCodec.h"
#include "runtime/LogWriter.h"

namespace {

constexpr int kDepositBytes = 4;  // resource id, amount (u16), miners
constexpr int kItemBytes = 3;     // item id, units (u16)
// The statistics that open the nation data, in their order on the wire.
constexpr int kNationStatistics[] = {
    CStatisticSource::STAT_FOOD_RESERVE,     CStatisticSource::STAT_RESOURCE_POINTS,
    CStatisticSource::STAT_POINTS_OWED,      CStatisticSource::STAT_SCRAP_STOCK,
    CStatisticSource::STAT_DIPLOMACY_POINTS, CStatisticSource::STAT_DIPLOMACY_RATING,
    CStatisticSource::STAT_CYCLES,           CStatisticSource::STAT_BATTLES_WON};
constexpr int kStatisticCount = static_cast<int>(std::size(kNationStatistics));

// ---- The requests as plain records ----

struct DepositIn {
  int resource, amount, miners;
};

struct ItemIn {
  int item, units;
};

// The incoming cell record; one people count for each profession of the table.
struct CellRecordIn {
  std::vector<int> people;
  int unassigned = 0, terrain = 0, morale = 0;
  std::vector<DepositIn> deposits;
  std::vector<ItemIn> items;
};

struct CellIn {
  int a = 0, b = 0, c = 0, d = 0;
  CellRecordIn record;
  std::string name;
};

struct ScienceIn {
  int id, level, scientists;
};

struct ResourceIn {
  int id, percent, stock;
};

struct NationIn {
  std::array<int, kStatisticCount> statistics{};
  std::vector<ScienceIn> sciences;
  std::vector<ResourceIn> resources;
  std::vector<ItemIn> items;
  std::vector<int> inEffect, known;
  std::array<unsigned char, 8> serverFlags{};
  std::array<unsigned char, 4> home{};
};

struct ConditionIn {
  int statistic, comparison, target, parameter;
};

struct GoalsIn {
  std::string firstText, title;
  std::vector<int> items;
  std::vector<ConditionIn> conditions;
};

// ---- Decoders: each reads its layout once; the reader tells whether it was all there ----

// A list of a count byte and that many records read by readOne.
template <class T, class ReadOne>
void DecodeList(CWireReader& reader, std::vector<T>& list, ReadOne readOne) {
  const int count = reader.U8();
  for (int i = 0; i < count && reader.Ok(); ++i) list.push_back(readOne());
}

std::vector<DepositIn> DecodeDeposits(CWireReader& reader) {
  std::vector<DepositIn> deposits;
  DecodeList(reader, deposits, [&reader] {
    const int resource = reader.U8();
    const int amount = reader.BE16();
    return DepositIn{resource, amount, reader.U8()};
  });
  return deposits;
}

std::vector<ItemIn> DecodeItems(CWireReader& reader) {
  std::vector<ItemIn> items;
  DecodeList(reader, items, [&reader] {
    const int item = reader.U8();
    return ItemIn{item, reader.BE16()};
  });
  return items;
}

std::vector<int> DecodeIds(CWireReader& reader) {
  std::vector<int> ids;
  DecodeList(reader, ids, [&reader] { return static_cast<int>(reader.U8()); });
  return ids;
}

bool DecodeCellRecord(CWireReader& reader, int professions, CellRecordIn& record) {
  record.people.resize(static_cast<size_t>(std::max(professions, 0)));
  for (int& people : record.people) people = reader.U8();
  record.unassigned = reader.U8();
  record.terrain = reader.U8();
  record.morale = reader.U8();
  record.deposits = DecodeDeposits(reader);
  record.items = DecodeItems(reader);
  return reader.Ok();
}

// Request 0x23 from the byte after its code.
bool DecodeCellRequest(CWireReader& reader, int professions, std::vector<CellIn>& cells) {
  reader.Skip(1);
  const int blocks = reader.U8();
  for (int b = 0; b < blocks && reader.Ok(); ++b) {
    const int a = reader.U8(), row = reader.U8(), count = reader.U8();
    for (int i = 0; i < count && reader.Ok(); ++i) {
      CellIn cell;
      cell.a = a;
      cell.b = row;
      cell.c = reader.U8();
      cell.d = reader.U8();
      DecodeCellRecord(reader, professions, cell.record);
      cell.name = reader.Text8();
      cells.push_back(std::move(cell));
    }
  }
  return reader.Ok();
}

// Request 0x30 from the byte after its code.
bool DecodeNationData(CWireReader& reader, NationIn& nation) {
  for (int& value : nation.statistics) value = reader.I32();
  DecodeList(reader, nation.sciences, [&reader] {
    const int id = reader.U8();
    const int level = reader.U8();
    return ScienceIn{id, level, reader.I16()};
  });
  DecodeList(reader, nation.resources, [&reader] {
    const int id = reader.U8();
    const int percent = reader.U8();
    return ResourceIn{id, percent, reader.I32()};
  });
  nation.items = DecodeItems(reader);
  nation.inEffect = DecodeIds(reader);
  nation.known = DecodeIds(reader);
  reader.Bytes(nation.serverFlags.data(), nation.serverFlags.size());
  reader.Bytes(nation.home.data(), nation.home.size());
  return reader.Ok();
}

// Request 0x1F from the byte after its code.
bool DecodeGoals(CWireReader& reader, GoalsIn& goals) {
  goals.firstText = reader.Text8();
  goals.title = reader.Text8();
  goals.items = DecodeIds(reader);
  DecodeList(reader, goals.conditions, [&reader] {
    const int statistic = reader.U8();
    const int comparison = reader.U8();
    const int target = reader.I32();
    return ConditionIn{statistic, comparison, target, reader.I32()};
  });
  return reader.Ok();
}

// ---- Applying the records ----

// The caller holds WorldLock.
void StoreDeposits(CCell& cell, const std::vector<DepositIn>& deposits, CRulesTables* rules) {
  cell.m_flags &= ~static_cast<std::uint32_t>(CCell::EXPLORATION_MASK);
  if (!deposits.empty()) cell.CreateDeposits(static_cast<int>(deposits.size()));
  for (const DepositIn& in : deposits) {
    CResourceDef* resource = rules ? rules->GetResource(in.resource) : nullptr;
    if (!resource) continue;
    cell.AddDeposit(resource, in.amount);
    if (CStockRecord* deposit = cell.DepositAt(FindItemIndex(*cell.Deposits(), resource))) {
      deposit->m_workers = in.miners;
    }
  }
  cell.RecomputeRatios(CCell::RATIO_DEPOSITS);
  if (!cell.Deposits()) cell.m_flags |= CCell::EXPLORED;
}

// One record into a cell. A cell of the nation's own (markOwned) adds its people to the
// nation's totals and its items to the owned ones; a foreign cell adds to neither. The caller
// holds NationLock and WorldLock.
void StoreCellRecord(CNationData& nation, CRulesTables* rules, const CellRecordIn& in, int markOwned,
                     CCell& cell) {
  int total = 0;
  for (size_t p = 0; p < in.people.size() && p < CCell::kProfessions; ++p) {
    cell.m_people[p] = static_cast<std::uint8_t>(in.people[p]);
    total += in.people[p];
  }
  cell.m_unassigned = static_cast<std::int16_t>(in.unassigned);
  total += in.unassigned;
  cell.m_terrainType = static_cast<std::int16_t>(in.terrain);
  cell.m_morale = static_cast<std::int16_t>(in.morale);
  cell.m_total = static_cast<std::int16_t>(total);
  if (total > CCell::kMaxPeople) {
    // More than a cell holds: people leave one by one, profession by profession, and the
    // nation counts only those who stay.
    WriteLog("Cell record with %d people, more than a cell holds: reduced to %d.", total, CCell::kMaxPeople);
    cell.ReducePeople(CCell::kMaxPeople);
  }
  if (markOwned) {
    for (int p = 0; p < CCell::kProfessions; ++p) nation.m_people[p] += cell.m_people[p];
  }
  cell.m_flags = (cell.m_flags & ~static_cast<std::uint32_t>(CCell::SETTLEMENT_CLASS_MASK)) |
                 CNation::SettlementClassFlag(CNation::SettlementClassOf(cell.m_total));
  cell.RecomputeRatios(CCell::RATIO_PROFESSIONS);
  StoreDeposits(cell, in.deposits, rules);
  for (const ItemIn& item : in.items) {
    CItemDef* definition = rules ? rules->GetItem(item.item) : nullptr;
    if (!definition) continue;
    cell.AddItem(definition, item.units);
    if (markOwned) nation.m_ownedItems.setBit(static_cast<size_t>(item.item));
  }
}

// The technologies among an item list's ids.
void CollectTechnologies(const std::vector<int>& ids, CRulesTables& rules, RWOrdered& list) {
  for (int id : ids) {
    CItemDef* item = rules.GetItem(id);
    if (item && (item->m_flags & CItemDef::kTechnology)) list.append(item);
  }
}

// ---- The outgoing record ----

// The rows of a cell's item table, once each, in the table's order; at most 255.
template <class Visit>
int ForEachItem(CCell& cell, Visit visit) {
  int count = 0;
  CIterator* items = cell.BeginItems();
  while (items->HasMore() && count < 255) {
    visit(*static_cast<CStockRow*>(items->Next()));
    ++count;
  }
  return count;
}

int DepositsWritten(const CCell& cell) { return std::min(cell.DepositCount(), 255); }

}  // namespace

int GetCellRecordSize(CCell& cell) {
  CLockScope world(WorldLock);
  const int items = ForEachItem(cell, [](CStockRow&) {});
  return CCell::kProfessions + 8 + kDepositBytes * DepositsWritten(cell) + kItemBytes * items;
}

void WriteCellRecord(CCell& cell, unsigned char* buffer, int offset) {
  CLockScope world(WorldLock);
  unsigned char* out = buffer + offset;
  for (std::uint8_t people : cell.m_people) *out++ = people;
  *out++ = static_cast<unsigned char>(cell.m_unassigned);
  *out++ = static_cast<unsigned char>(cell.m_morale);
  PutBE16At(static_cast<std::uint16_t>(cell.m_protection), out, 0);
  PutBE16At(static_cast<std::uint16_t>(cell.m_healing), out, 2);
  out += 4;
  const int deposits = DepositsWritten(cell);
  *out++ = static_cast<unsigned char>(deposits);
  for (int i = 0; i < deposits; ++i) {
    CStockRecord* deposit = cell.DepositAt(i);
    *out++ = static_cast<unsigned char>(deposit->m_definition ? deposit->m_definition->m_id : 0);
    PutBE16At(static_cast<std::uint16_t>(deposit->m_count), out, 0);
    out[2] = static_cast<unsigned char>(deposit->m_workers);
    out += 3;
  }
  unsigned char* itemCount = out++;
  *itemCount = static_cast<unsigned char>(ForEachItem(cell, [&out](CStockRow& row) {
    *out++ = static_cast<unsigned char>(row.m_definition ? row.m_definition->m_id : 0);
    PutBE16At(static_cast<std::uint16_t>(row.m_count), out, 0);
    out += 2;
  }));
}

int CNation::ApplyCellRecord(const unsigned char* buffer, int offset, int length) {
  if (!IsDataReceived(DATA_PROFESSIONS) || !IsDataReceived(DATA_ITEMS) ||
      !IsDataReceived(DATA_RESOURCES) || !IsDataReceived(DATA_TERRAIN)) {
    return RC_POSTPONED;
  }
  if (!buffer || offset < 0 || length < 0) return RC_MISSING_INFO;
  CWireReader reader(buffer + offset, static_cast<size_t>(length));
  std::vector<CellIn> cells;
  if (!DecodeCellRequest(reader, m_professionCount, cells)) {
    WriteLog("Cell data of %d bytes ends inside a record. Request dropped.", length);
    return RC_MISSING_INFO;
  }
  {
    // The nation's people totals are summed here while the cells are stored.
    CNationAndWorldScope locks;
    std::fill(std::begin(m_people), std::end(m_people), 0);
    static const CCell cellTemplate;
    static const CRangeArray columnTemplate;
    for (const CellIn& in : cells) {
      const CCellAddress address(in.a, in.b, in.c, in.d);
      if (!address.IsInWorld()) {
        // Stored, it would stand in for another cell's place.
        WriteLog("Cell data for %s outside the world. Cell skipped.", address.Format().c_str());
        continue;
      }
      CCell* cell = GetOrCreateCell(address.GetX(), address.GetY(), cellTemplate, columnTemplate);
      if (!cell) continue;
      StoreCellRecord(*this, m_rules, in.record, 1, *cell);
      if (!in.name.empty()) RenameCell(address, in.name.c_str());
      ++m_storedCellCount;
    }
  }
  SetDataReceived(DATA_CELLS);
  if (m_cellManager) m_cellManager->RepaintNow();
  return RC_NONE;
}

bool CNation::ReadCellRecord(CWireReader& reader, int markOwned, CCell& cell) {
  CellRecordIn record;
  if (!DecodeCellRecord(reader, m_professionCount, record)) return false;
  CNationAndWorldScope locks;
  StoreCellRecord(*this, m_rules, record, markOwned, cell);
  return true;
}

int CNation::ReadCellDeposits(CCell& cell, CWireReader& reader) {
  const size_t start = reader.Offset();
  const std::vector<DepositIn> deposits = DecodeDeposits(reader);
  if (!reader.Ok()) return -1;
  CLockScope world(WorldLock);
  StoreDeposits(cell, deposits, m_rules);
  return static_cast<int>(reader.Offset() - start);
}

int CNation::ProcessNationData(const unsigned char* buffer, int offset, int length) {
  if (!IsDataReceived(DATA_ITEMS) || !IsDataReceived(DATA_SCIENCES) ||
      !IsDataReceived(DATA_RESOURCES) || !IsDataReceived(DATA_CELLS)) {
    return RC_POSTPONED;
  }
  if (!buffer || offset < 0 || length < 0 || !m_rules) return RC_MISSING_INFO;
  CWireReader reader(buffer + offset, static_cast<size_t>(length));
  NationIn in;
  if (!DecodeNationData(reader, in)) {
    WriteLog("Nation data of %d bytes ends inside a list. Request dropped.", length);
    return RC_MISSING_INFO;
  }
  {
    CLockScope nation(NationLock);
    for (int i = 0; i < kStatisticCount; ++i) SetStatistic(kNationStatistics[i], in.statistics[i]);

    // Scientists by science id; a learned science the request leaves out gets none.
    int scientists[256] = {};
    for (const ScienceIn& science : in.sciences) {
      scientists[science.id] = science.scientists;
      if (CScienceDef* definition = m_rules->GetScience(science.id)) LearnScience(definition, science.level, 0);
    }
    RWOrdered rows;
    CopyKnownSciences(rows);
    if (!rows.isEmpty()) {
      std::vector<int> counts;
      for (RWCollectable* row : rows) {
        CDefinition* science = static_cast<CStockRow*>(row)->m_definition;
        counts.push_back(science && science->m_id >= 0 && science->m_id < 256 ? scientists[science->m_id] : 0);
      }
      AssignPeopleToGroups(rows, counts);
    }

    for (const ResourceIn& stock : in.resources) {
      CResourceDef* resource = m_rules->GetResource(stock.id);
      if (!resource) continue;
      CNationData::AddResourceStock(resource, stock.stock);
      if (CStockEntry* entry = GetResourceEntry(stock.id)) entry->m_share = static_cast<float>(stock.percent) * 0.01f;
    }
    for (const ItemIn& stock : in.items) {
      if (CItemDef* item = m_rules->GetItem(stock.item)) CNationData::AddItemStock(item, stock.units);
    }

    RWOrdered inEffect, known;
    CollectTechnologies(in.inEffect, *m_rules, inEffect);
    CollectTechnologies(in.known, *m_rules, known);
    SetTechnologies(inEffect, known, 1);
  }
  // The application and the view take locks of their own: called with the nation's released.
  if (CAppPort* app = m_app) app->ReadServerFlags(in.serverFlags.data(), 0);
  if (m_cellManager) m_cellManager->SetCurrentCell(CCellAddress(in.home.data(), 0));
  SetDataReceived(DATA_NATION);
  // The technologies just set could not change the settlement costs before the nation data
  // counted as received.
  ComputeSettlementCosts();
  if (m_cellManager) m_cellManager->RepaintNow();
  return RC_NONE;
}

int CNation::ProcessGoals(const unsigned char* buffer, int offset, int length) {
  if (!buffer || offset < 0 || length < 0) return RC_MISSING_INFO;
  CWireReader reader(buffer + offset, static_cast<size_t>(length));
  GoalsIn in;
  if (!DecodeGoals(reader, in)) {
    WriteLog("Goals of %d bytes end inside a list. Request dropped.", length);
    return RC_MISSING_INFO;
  }
  {
    CLockScope nation(NationLock);
    m_firstGoalText.SetText(in.firstText.c_str());
    m_scenarioTitle.SetText(in.title.c_str());
    // The arrays hold 16 goals of each kind; further ones are passed over.
    m_goalItemCount = std::min(static_cast<int>(in.items.size()), kMaxGoals);
    for (int i = 0; i < m_goalItemCount; ++i) m_goalItems[i] = static_cast<std::int16_t>(in.items[i]);
    m_conditionCount = std::min(static_cast<int>(in.conditions.size()), kMaxGoals);
    for (int i = 0; i < m_conditionCount; ++i) {
      const ConditionIn& condition = in.conditions[static_cast<size_t>(i)];
      m_conditionStatistics[i] = static_cast<std::int16_t>(condition.statistic);
      m_conditionOperators[i] = static_cast<std::int16_t>(condition.comparison);
      m_conditionTargets[i] = condition.target;
      m_conditionParameters[i] = condition.parameter;
    }
  }
  if (!m_worldLink || !m_worldLink->GetNewPlayerFlag()) {
    m_goalsPanelPending = 0;
  } else if (in.title.empty() || !IsDataReceived(DATA_ITEMS)) {
    m_goalsPanelPending = 1;
  } else {
    m_goalsPanelPending = 0;
    if (CAppPort* app = m_app) app->OnCommand(CAppPort::CMD_OBJECTIVES, 0);
  }
  return RC_NONE;
}
