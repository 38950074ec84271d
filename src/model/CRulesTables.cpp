/*
 * Turns rule tables from the wire into definitions and answers them by id. ParseTable picks a
 * parser by the first byte; the parser passes its record reader to ParseRecords, which reads the
 * whole request, then updates or appends definitions under m_lock, and tells the listeners last. A
 * definition's id is its place in the table plus one, and Lookup rests on that, so entries must
 * not be reordered or removed singly. Known definitions are updated in place, so pointers handed
 * out survive a table being sent again.
 */
#include "model/CRulesTables.h"

#include <algorithm>
#include <memory>

#include "model/CItemDef.h"
#include "model/CResourceDef.h"
#include "model/CScienceDef.h"
#include "model/CTerrainDef.h"
#include "net/CWireReader.h"
#include "net/ResultCodes.h"
#include "runtime/LogWriter.h"

namespace {

void ReadText(CWireReader& reader, CCollectableString& field) { field.m_text = reader.Text8(); }

// A list of ids, one byte each.
void ReadIds(CWireReader& reader, CListField<int>& list) {
  const int count = reader.U8();
  std::vector<int> ids(static_cast<size_t>(count));
  for (int& id : ids) id = reader.U8();
  // An empty list leaves the field as it was constructed. The same holds for the other list
  // readers below.
  if (count) list.Set(ids, {});
}

// A list of pairs: an id byte and a value of `valueBytes` (1 or 2, big-endian).
void ReadIdValues(CWireReader& reader, CListField<int>& list, int valueBytes) {
  const int count = reader.U8();
  std::vector<int> ids(static_cast<size_t>(count)), values(ids.size());
  for (size_t i = 0; i < ids.size(); ++i) {
    ids[i] = reader.U8();
    // The width must match the sender's, or all later fields shift. Two bytes 1 and 44 make 300.
    values[i] = valueBytes == 2 ? reader.BE16() : reader.U8();
  }
  if (count) list.Set(ids, values);
}

// Triples of parameter id, numerator and denominator. A zero denominator gives the factor 1,
// which changes nothing, rather than a division by zero.
void ReadModifiers(CWireReader& reader, CListField<float>& list) {
  const int count = reader.U8();
  std::vector<int> ids(static_cast<size_t>(count));
  std::vector<float> factors(ids.size());
  for (size_t i = 0; i < ids.size(); ++i) {
    ids[i] = reader.U8();
    const int numerator = reader.U8();
    const int denominator = reader.U8();
    // For example, 3 and 2 give the factor 1.5, and 0 over 5 gives 0.
    factors[i] = denominator ? static_cast<float>(numerator) / static_cast<float>(denominator) : 1.0f;
  }
  if (count) list.Set(ids, factors);
}

void ReadTerrain(CWireReader& reader, CTerrainDef& def) {
  ReadText(reader, def.m_name);
  ReadText(reader, def.m_description);
  ReadText(reader, def.m_pictureName);
  const std::uint32_t red = reader.U8(), green = reader.U8(), blue = reader.U8();
  // COLORREF order, with red in the low byte: 255, 128, 0 becomes 0x0080FF.
  def.m_colour = red | green << 8 | blue << 16;
  def.m_foodGrown = reader.U8();
  def.m_travelDifficulty = reader.U8();
  def.m_settlementCost = reader.U8();
  def.m_scrapMined = reader.U8();
  def.m_flag = reader.U8() & 1;
}

void ReadScience(CWireReader& reader, CScienceDef& def) {
  ReadText(reader, def.m_name);
  ReadText(reader, def.m_description);
  // One byte in steps of 60, so the range is 0 to 15300.
  def.m_baseResearchTime = reader.U8() * 60;
  ReadIds(reader, def.m_unlockedItems);
  ReadIds(reader, def.m_unlockedResources);
  ReadIds(reader, def.m_unlockedSciences);
  ReadIdValues(reader, def.m_prerequisites, 1);
}

void ReadResource(CWireReader& reader, CResourceDef& def) {
  ReadText(reader, def.m_name);
  ReadText(reader, def.m_description);
  // The bytes are read into variables first because C++ does not fix the order in which the
  // arguments of a call are evaluated; reading them inside the SetRates call could mix them up.
  const int miners = reader.U8(), units = reader.U8();
  const int conversionCost = reader.U8(), pointValue = reader.U8();
  def.SetRates(miners, units, conversionCost, pointValue);
  ReadIdValues(reader, def.m_requirements, 1);
}

void ReadProfession(CWireReader& reader, CProfessionDef& def) {
  ReadText(reader, def.m_name);
  ReadText(reader, def.m_pictureName);
  ReadText(reader, def.m_description);
}

void ReadItem(CWireReader& reader, CItemDef& def) {
  ReadText(reader, def.m_name);
  ReadText(reader, def.m_description);
  def.m_cost = reader.BE16();
  def.m_secondValue = reader.BE16();
  def.m_flags = reader.U8();
  ReadText(reader, def.m_pictureName);
  ReadIds(reader, def.m_buildableItems);
  ReadIds(reader, def.m_mineableResources);
  ReadIdValues(reader, def.m_requiredSciences, 1);
  ReadModifiers(reader, def.m_modifiers);
  ReadIdValues(reader, def.m_requiredResources, 2);
  def.m_operatorCount = reader.U8();
  // The pairs of profession and operators are on the wire only when the count is above zero. For a
  // count of 3, one pair is read and 4 bytes are skipped, so that the note is read from its true
  // start.
  if (def.m_operatorCount > 0) {
    if (def.m_operatorCount > 1) WriteLog("Items requiring multiple professions not supported!");
    def.m_operatorProfession = reader.U8();
    def.m_operators = reader.U8();
    // Only the first profession is used; the others are passed over.
    reader.Skip(static_cast<size_t>(def.m_operatorCount - 1) * 2);
  }
  ReadText(reader, def.m_note);
}

}  // namespace

// Room for the usual few listeners; the vector still grows beyond 4.
CRulesTables::CRulesTables() { m_listeners.reserve(4); }

// The lists do not delete their members when destroyed, so the definitions are freed here.
CRulesTables::~CRulesTables() { Clear(); }

int CRulesTables::ParseTable(const unsigned char* buffer, int offset, int length) {
  if (!buffer || offset < 0 || length < 1) return RC_MISSING_INFO;
  // Steps over the type byte and the one after it, so the parsers start at the record count. A
  // length of 1 makes rest -1, which ParseRecords answers with RC_MISSING_INFO.
  const int next = offset + 2, rest = length - 2;
  switch (buffer[offset]) {
    case NR_RULES_1:
      return ParseTerrainTable(buffer, next, rest);
    case NR_RULES_2:
      return ParseScienceTable(buffer, next, rest);
    case NR_RULES_3:
      return ParseResourceTable(buffer, next, rest);
    case NR_RULES_4:
      return ParseProfessionTable(buffer, next, rest);
    case NR_RULES_ITEMS:
      return ParseItemTable(buffer, next, rest);
    default:
      return RC_INTERNAL_ERROR;
  }
}

// The common path of all five tables. `read` fills a record from the byte after its id; `applied`
// gets the definitions that were accepted, as they now stand in the table, and runs with m_lock
// held, so it may set members that the lock guards.
template <class Def, class ReadRecord, class Applied>
int CRulesTables::ParseRecords(const unsigned char* buffer, int offset, int length,
                               COwningList& table, int tableId, const char* kind, ReadRecord read,
                               Applied applied) {
  if (!buffer || offset < 0 || length < 0) return RC_MISSING_INFO;
  // Every record is read before anything is applied, so a request that ends early changes
  // nothing.
  CWireReader reader(buffer + offset, static_cast<size_t>(length));
  const int count = reader.U8();
  // Owned here until appended, so an early return or a skipped record frees what was read.
  std::vector<std::unique_ptr<Def>> records;
  records.reserve(static_cast<size_t>(count));
  for (int i = 0; i < count && reader.Ok(); ++i) {
    auto record = std::make_unique<Def>();
    record->m_id = reader.U8();
    read(reader, *record);
    records.push_back(std::move(record));
  }
  if (!reader.Ok()) return RC_MISSING_INFO;

  {
    // The lock is taken only after the reading is done, and its block ends before NotifyListeners,
    // so this function does not hold it while listeners run.
    CLockScope scope(m_lock);
    std::vector<const Def*> definitions;
    for (auto& record : records) {
      const int id = record->m_id;
      // Counted afresh for each record, since an append raises the limit. With 3 entries held, ids
      // 4 and 5 in that order are both appended; in the order 5, 4 the 5 is skipped, because it
      // would leave a gap.
      const int held = static_cast<int>(table.entries());
      if (id < 1 || id > held + 1) {
        WriteLog("Invalid %s ID received: %d! Record skipped.", kind, id);
        continue;
      }
      if (id <= held) {
        auto* def = static_cast<Def*>(table.at(static_cast<size_t>(id - 1)));
        def->UpdateFrom(*record);
        definitions.push_back(def);
      } else {
        // The pointer is noted first, because release leaves the unique_ptr null and hands the
        // object to the table.
        definitions.push_back(record.get());
        table.append(record.release());
      }
    }
    applied(definitions);
  }
  // Sent even when every record was skipped, but not when the request ended early.
  NotifyListeners(tableId);
  return RC_NONE;
}

int CRulesTables::ParseTerrainTable(const unsigned char* buffer, int offset, int length) {
  auto maxima = [this](const std::vector<const CTerrainDef*>& terrains) {
    // The maxima start at 1, so they stay above zero even when no terrain was accepted or all its
    // values are 0. They cover the terrains of the request just applied.
    int food = 1, scrap = 1, settlement = 1;
    for (const CTerrainDef* terrain : terrains) {
      food = std::max(food, terrain->m_foodGrown);
      scrap = std::max(scrap, terrain->m_scrapMined);
      settlement = std::max(settlement, terrain->m_settlementCost);
    }
    m_maxFoodGrown = food;
    m_maxScrapMined = scrap;
    m_maxSettlementCost = settlement;
  };
  return ParseRecords<CTerrainDef>(buffer, offset, length, m_terrains, TABLE_TERRAINS, "terrain",
                                   ReadTerrain, maxima);
}

namespace {
// Fills the `applied` argument for tables from which no further figures are derived.
template <class Def>
void NothingMore(const std::vector<const Def*>&) {}
}  // namespace

int CRulesTables::ParseScienceTable(const unsigned char* buffer, int offset, int length) {
  return ParseRecords<CScienceDef>(buffer, offset, length, m_sciences, TABLE_SCIENCES, "science",
                                   ReadScience, NothingMore<CScienceDef>);
}

int CRulesTables::ParseResourceTable(const unsigned char* buffer, int offset, int length) {
  return ParseRecords<CResourceDef>(buffer, offset, length, m_resources, TABLE_RESOURCES,
                                    "resource", ReadResource, NothingMore<CResourceDef>);
}

int CRulesTables::ParseProfessionTable(const unsigned char* buffer, int offset, int length) {
  return ParseRecords<CProfessionDef>(buffer, offset, length, m_professions, TABLE_PROFESSIONS,
                                      "profession", ReadProfession, NothingMore<CProfessionDef>);
}

int CRulesTables::ParseItemTable(const unsigned char* buffer, int offset, int length) {
  return ParseRecords<CItemDef>(buffer, offset, length, m_items, TABLE_ITEMS, "item", ReadItem,
                                NothingMore<CItemDef>);
}

// Ids count from 1, so id 1 is entry 0, and id 0 is logged and answered with null like one past
// the end. The lock spans both the range test and the access, which keeps the two in agreement
// while another thread appends.
template <class Def>
Def* CRulesTables::Lookup(COwningList& table, int id, const char* kind) {
  CLockScope scope(m_lock);
  if (id < 1 || id > static_cast<int>(table.entries())) {
    WriteLog("Invalid %s ID requested: %d", kind, id);
    return nullptr;
  }
  return static_cast<Def*>(table.at(static_cast<size_t>(id - 1)));
}

CTerrainDef* CRulesTables::GetTerrain(int id) { return Lookup<CTerrainDef>(m_terrains, id, "terrain"); }
CScienceDef* CRulesTables::GetScience(int id) { return Lookup<CScienceDef>(m_sciences, id, "science"); }
CItemDef* CRulesTables::GetItem(int id) { return Lookup<CItemDef>(m_items, id, "item"); }
CResourceDef* CRulesTables::GetResource(int id) {
  return Lookup<CResourceDef>(m_resources, id, "resource");
}
CProfessionDef* CRulesTables::GetProfession(int id) {
  return Lookup<CProfessionDef>(m_professions, id, "profession");
}

// Takes no lock itself; GetCount, GetTable and Clear hold m_lock when they call it.
COwningList* CRulesTables::TableOf(int tableId) {
  switch (tableId) {
    case TABLE_TERRAINS:
      return &m_terrains;
    case TABLE_SCIENCES:
      return &m_sciences;
    case TABLE_RESOURCES:
      return &m_resources;
    case TABLE_PROFESSIONS:
      return &m_professions;
    case TABLE_ITEMS:
      return &m_items;
    default:
      return nullptr;
  }
}

int CRulesTables::GetCount(int tableId) {
  CLockScope scope(m_lock);  // a table sent again grows while others read
  COwningList* table = TableOf(tableId);
  if (!table) {
    WriteLog("Invalid table ID!");
    return 0;
  }
  return static_cast<int>(table->entries());
}

// Answers the live table, not a copy, so later parsing shows in it.
COwningList* CRulesTables::GetTable(int tableId) {
  CLockScope scope(m_lock);
  COwningList* table = TableOf(tableId);
  if (!table) WriteLog("Invalid table ID = %d!", tableId);
  return table;
}

// The plain pointer is called on each later table load, so a listener has to stay alive as long as
// it is in the list.
void CRulesTables::AddListener(CDefinitionsListener* listener) { m_listeners.push_back(listener); }

// Runs on the thread that parsed the table, in the order of adding. A listener must not add
// another from OnTableLoaded, since growing the vector would invalidate this loop.
void CRulesTables::NotifyListeners(int tableId) {
  for (CDefinitionsListener* listener : m_listeners) listener->OnTableLoaded(tableId);
}

// Deletes the definitions themselves, so pointers answered earlier, and table rows that refer to
// them, must not be followed afterwards. The tables stay usable, and the next id each accepts is 1
// again.
void CRulesTables::Clear() {
  CLockScope scope(m_lock);
  for (int tableId : {TABLE_TERRAINS, TABLE_SCIENCES, TABLE_RESOURCES, TABLE_PROFESSIONS, TABLE_ITEMS}) {
    TableOf(tableId)->clearAndDestroy();
  }
}
