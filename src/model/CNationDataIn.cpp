// What the server tells the client of the player's nation: its cells (request 0x23), its
// statistics, sciences, stock and item lists (0x30) and its scenario's goals (0x1F); and the
// cell record that the client sends back. Every request is checked against its length before
// anything of it is applied.
#include <algorithm>
#include <new>

#include "app/CDriftmantleApp.h"
#include "link/CWorldLink.h"
#include "map/CellManager.h"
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
constexpr int kConditionBytes = 10;
// The statistics that open the nation data, in their order on the wire.
constexpr int kNationStatistics[] = {
    CStatisticSource::STAT_FOOD_RESERVE,     CStatisticSource::STAT_RESOURCE_POINTS,
    CStatisticSource::STAT_POINTS_OWED,      CStatisticSource::STAT_SCRAP_STOCK,
    CStatisticSource::STAT_DIPLOMACY_POINTS, CStatisticSource::STAT_DIPLOMACY_RATING,
    CStatisticSource::STAT_CYCLES,           CStatisticSource::STAT_BATTLES_WON};

// Passes over a list of `count` records of `size` bytes, the count byte first.
bool SkipList(CWireReader& reader, int size) {
  const int count = reader.U8();
  return reader.Skip(static_cast<size_t>(count) * static_cast<size_t>(size)) && reader.Ok();
}

// Passes over one incoming cell record of `professions` people bytes.
bool SkipCellRecord(CWireReader& reader, int professions) {
  reader.Skip(static_cast<size_t>(professions) + 3);  // people, unassigned, terrain, morale
  return SkipList(reader, kDepositBytes) && SkipList(reader, kItemBytes);
}

// Whether a cell data request holds everything its counts announce.
bool IsCellRequestWhole(CWireReader reader, int professions) {
  reader.Skip(1);
  const int blocks = reader.U8();
  for (int b = 0; b < blocks && reader.Ok(); ++b) {
    reader.Skip(2);
    const int cells = reader.U8();
    for (int i = 0; i < cells && reader.Ok(); ++i) {
      reader.Skip(2);
      if (SkipCellRecord(reader, professions)) SkipList(reader, 1);
    }
  }
  return reader.Ok();
}

bool IsNationDataWhole(CWireReader reader) {
  reader.Skip(sizeof(kNationStatistics));
  for (int size : {4, 6, 3, 1, 1}) SkipList(reader, size);
  reader.Skip(8 + 4);  // server flags, current cell
  return reader.Ok();
}

bool IsGoalsRequestWhole(CWireReader reader) {
  for (int size : {1, 1, 1, kConditionBytes}) SkipList(reader, size);
  return reader.Ok();
}

// An item list of the nation data: the technologies among the ids.
void ReadTechnologies(CWireReader& reader, CRulesTables& rules, RWOrdered& list) {
  const int count = reader.U8();
  for (int i = 0; i < count; ++i) {
    CItemDef* item = rules.GetItem(reader.U8());
    if (item && (item->m_flags & CItemDef::kTechnology)) list.append(item);
  }
}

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
  if (!IsCellRequestWhole(reader, m_professionCount)) {
    WriteLog("Cell data of %d bytes ends inside a record. Request dropped.", length);
    return RC_MISSING_INFO;
  }
  {
    // The nation's people totals are summed here while the cells are read.
    CLockScope nation(NationLock);
    CLockScope world(WorldLock);
    std::fill(std::begin(m_people), std::end(m_people), 0);
    static const CCell cellTemplate;
    static const CRangeArray columnTemplate;
    reader.Skip(1);
    const int blocks = reader.U8();
    for (int b = 0; b < blocks; ++b) {
      const int a = reader.U8(), row = reader.U8(), cells = reader.U8();
      for (int i = 0; i < cells; ++i) {
        const int c = reader.U8(), d = reader.U8();
        CCell* cell = GetOrCreateCell(a * kBlockSize + c, row * kBlockSize + d, cellTemplate, columnTemplate);
        if (!cell) {
          SkipCellRecord(reader, m_professionCount);
          SkipList(reader, 1);
          continue;
        }
        ReadCellRecord(reader, 1, *cell);
        const int nameLength = reader.U8();
        const auto* name = reinterpret_cast<const char*>(reader.Span(static_cast<size_t>(nameLength)));
        if (nameLength > 0) RenameCell(CCellAddress(a, row, c, d), CString(name, nameLength));
        ++m_storedCellCount;
      }
    }
  }
  SetDataReceived(DATA_CELLS);
  if (m_cellManager) m_cellManager->RepaintNow();
  return RC_NONE;
}

bool CNation::ReadCellRecord(CWireReader& reader, int markOwned, CCell& cell) {
  CLockScope nation(NationLock);
  CLockScope world(WorldLock);
  const int professions = m_professionCount;
  int total = 0;
  for (int p = 0; p < professions; ++p) {
    const int people = reader.U8();
    if (p >= kProfessions) continue;  // professions the client does not know of
    cell.m_people[p] = static_cast<std::uint8_t>(people);
    m_people[p] += people;
    total += people;
  }
  cell.m_unassigned = reader.U8();
  total += cell.m_unassigned;
  cell.m_terrainType = reader.U8();
  cell.m_morale = reader.U8();
  if (!reader.Ok()) return false;
  cell.m_total = static_cast<std::int16_t>(total);
  if (total > kMaxPeople) {
    // More than a cell holds: people leave one by one, profession by profession, and the
    // nation counts only those who stay.
    WriteLog("Cell record with %d people, more than a cell holds: reduced to %d.", total, kMaxPeople);
    std::uint8_t before[kProfessions];
    std::copy(std::begin(cell.m_people), std::end(cell.m_people), before);
    cell.ReducePeople(kMaxPeople);
    for (int p = 0; p < kProfessions; ++p) m_people[p] -= before[p] - cell.m_people[p];
  }
  cell.m_flags = (cell.m_flags & ~static_cast<std::uint32_t>(CCell::SETTLEMENT_CLASS_MASK)) |
                 SettlementClassFlag(SettlementClassOf(cell.m_total));
  cell.RecomputeRatios(CCell::RATIO_PROFESSIONS);
  if (ReadCellDeposits(cell, reader) < 0) return false;
  ReadItems(reader, cell, markOwned);
  return reader.Ok();
}

void CNation::ReadItems(CWireReader& reader, CCell& cell, int markOwned) {
  const int count = reader.U8();
  if (!reader.Ok() || reader.Remaining() < static_cast<size_t>(count) * kItemBytes) {
    reader.Skip(static_cast<size_t>(count) * kItemBytes);
    return;
  }
  for (int i = 0; i < count; ++i) {
    const int id = reader.U8();
    const int units = reader.BE16();
    CItemDef* item = m_rules ? m_rules->GetItem(id) : nullptr;
    if (!item) continue;
    cell.AddItem(item, units);
    if (markOwned) m_ownedItems.setBit(static_cast<size_t>(id));
  }
}

int CNation::ReadCellDeposits(CCell& cell, CWireReader& reader) {
  const int count = reader.U8();
  const size_t bytes = static_cast<size_t>(count) * kDepositBytes;
  if (!reader.Ok() || reader.Remaining() < bytes) {
    reader.Skip(bytes);
    return -1;
  }
  CLockScope world(WorldLock);
  cell.m_flags &= ~static_cast<std::uint32_t>(CCell::EXPLORATION_MASK);
  if (count > 0) cell.CreateDeposits(count);
  for (int i = 0; i < count; ++i) {
    const int id = reader.U8();
    const int amount = reader.BE16();
    const int miners = reader.U8();
    CResourceDef* resource = m_rules ? m_rules->GetResource(id) : nullptr;
    if (!resource) continue;
    cell.AddDeposit(resource, amount);
    if (CStockRecord* deposit = cell.DepositAt(FindItemIndex(*cell.Deposits(), resource))) {
      deposit->m_workers = miners;
    }
  }
  cell.RecomputeRatios(CCell::RATIO_DEPOSITS);
  if (!cell.Deposits()) cell.m_flags |= CCell::EXPLORED;
  return 1 + static_cast<int>(bytes);
}

int CNation::ProcessNationData(const unsigned char* buffer, int offset, int length) {
  if (!IsDataReceived(DATA_ITEMS) || !IsDataReceived(DATA_SCIENCES) ||
      !IsDataReceived(DATA_RESOURCES) || !IsDataReceived(DATA_CELLS)) {
    return RC_POSTPONED;
  }
  if (!buffer || offset < 0 || length < 0 || !m_rules) return RC_MISSING_INFO;
  CWireReader reader(buffer + offset, static_cast<size_t>(length));
  if (!IsNationDataWhole(reader)) {
    WriteLog("Nation data of %d bytes ends inside a list. Request dropped.", length);
    return RC_MISSING_INFO;
  }
  {
    CLockScope nation(NationLock);
    for (int id : kNationStatistics) SetStatistic(id, reader.I32());

    // Scientists by science id; a learned science the request leaves out gets none.
    int scientists[256] = {};
    const int sciences = reader.U8();
    for (int i = 0; i < sciences; ++i) {
      const int id = reader.U8();
      const int level = reader.U8();
      scientists[id] = reader.I16();
      if (CScienceDef* science = m_rules->GetScience(id)) LearnScience(science, level, 0);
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

    const int resources = reader.U8();
    for (int i = 0; i < resources; ++i) {
      const int id = reader.U8();
      const int percent = reader.U8();
      const int stock = reader.I32();
      CResourceDef* resource = m_rules->GetResource(id);
      if (!resource) continue;
      CNationData::AddResourceStock(resource, stock);
      if (CStockEntry* entry = GetResourceEntry(id)) entry->m_share = static_cast<float>(percent) * 0.01f;
    }
    const int items = reader.U8();
    for (int i = 0; i < items; ++i) {
      const int id = reader.U8();
      const int units = reader.BE16();
      if (CItemDef* item = m_rules->GetItem(id)) CNationData::AddItemStock(item, units);
    }

    RWOrdered inEffect, known;
    ReadTechnologies(reader, *m_rules, inEffect);
    ReadTechnologies(reader, *m_rules, known);
    SetTechnologies(inEffect, known, 1);

    const int flagsAt = offset + static_cast<int>(reader.Offset());
    reader.Skip(8);
    if (CDriftmantleApp* app = CDriftmantleApp::Get()) app->ReadServerFlags(buffer, flagsAt);
    const CCellAddress home(reader.Span(4), 0);
    if (m_cellManager) m_cellManager->SetCurrentCell(home);
    SetDataReceived(DATA_NATION);
  }
  // The technologies just set could not change the settlement costs before the nation data
  // counted as received.
  ComputeSettlementCosts();
  if (m_cellManager) m_cellManager->RepaintNow();
  return RC_NONE;
}

int CNation::ProcessGoals(const unsigned char* buffer, int offset, int length) {
  if (!buffer || offset < 0 || length < 0) return RC_MISSING_INFO;
  CWireReader reader(buffer + offset, static_cast<size_t>(length));
  if (!IsGoalsRequestWhole(reader)) {
    WriteLog("Goals of %d bytes end inside a list. Request dropped.", length);
    return RC_MISSING_INFO;
  }
  bool untitled;
  {
    CLockScope nation(NationLock);
    m_firstGoalText.SetText(reader.Text8());
    m_scenarioTitle.SetText(reader.Text8());
    // The arrays hold 16 goals of each kind; further ones are passed over.
    const int goalItems = reader.U8();
    m_goalItemCount = std::min(goalItems, kMaxGoals);
    for (int i = 0; i < goalItems; ++i) {
      const int id = reader.U8();
      if (i < kMaxGoals) m_goalItems[i] = static_cast<std::int16_t>(id);
    }
    const int conditions = reader.U8();
    m_conditionCount = std::min(conditions, kMaxGoals);
    for (int i = 0; i < conditions; ++i) {
      const int statistic = reader.U8();
      const int comparison = reader.U8();
      const int target = reader.I32();
      const int parameter = reader.I32();
      if (i >= kMaxGoals) continue;
      m_conditionStatistics[i] = static_cast<std::int16_t>(statistic);
      m_conditionOperators[i] = static_cast<std::int16_t>(comparison);
      m_conditionTargets[i] = target;
      m_conditionParameters[i] = parameter;
    }
    untitled = m_scenarioTitle.Length() == 0;
  }
  if (!m_worldLink || !m_worldLink->GetNewPlayerFlag()) {
    m_goalsPanelPending = 0;
  } else if (untitled || !IsDataReceived(DATA_ITEMS)) {
    m_goalsPanelPending = 1;
  } else {
    m_goalsPanelPending = 0;
    if (CDriftmantleApp* app = CDriftmantleApp::Get()) app->OnCommand(CDriftmantleApp::CMD_OBJECTIVES, 0);
  }
  return RC_NONE;
}
