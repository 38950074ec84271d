#pragma once
// The game's rules as the server sends them after log-in: five tables of definitions, one per
// kind, each filled by one request. The definition with id n stands at position n - 1; a table
// sent again updates its definitions in place. Requests arrive on the request processor's
// thread; every thread reads definitions through the lookups.
#include <atomic>
#include <vector>

#include "model/COwningList.h"
#include "model/CDefinitionsListener.h"
#include "net/RequestCodes.h"
#include "runtime/CLock.h"

class CWireReader;
class CTerrainDef;
class CScienceDef;
class CItemDef;
class CResourceDef;
class CProfessionDef;

class CRulesTables {
 public:
  // Table ids: the letter of each table.
  enum TableId { TABLE_TERRAINS = 84, TABLE_SCIENCES = 83, TABLE_RESOURCES = 82,
                 TABLE_PROFESSIONS = 80, TABLE_ITEMS = 77 };
  // Request codes of the five tables.
  CRulesTables();
  ~CRulesTables();
  CRulesTables(const CRulesTables&) = delete;
  CRulesTables& operator=(const CRulesTables&) = delete;

  // The dispatcher's entry: `length` bytes of request from buffer + offset, the code first.
  // Answers 0, 10 for a code of no table, 11 for a request too short for what it announces
  // (nothing of it is then applied).
  int ParseTable(const unsigned char* buffer, int offset, int length);
  // One table request from its record count on; the same answers.
  int ParseTerrainTable(const unsigned char* buffer, int offset, int length);
  int ParseScienceTable(const unsigned char* buffer, int offset, int length);
  int ParseResourceTable(const unsigned char* buffer, int offset, int length);
  int ParseProfessionTable(const unsigned char* buffer, int offset, int length);
  int ParseItemTable(const unsigned char* buffer, int offset, int length);

  // The definition with that id; logs and answers null for an id outside 1..count.
  CTerrainDef* GetTerrain(int id);
  CScienceDef* GetScience(int id);
  CItemDef* GetItem(int id);
  CResourceDef* GetResource(int id);
  CProfessionDef* GetProfession(int id);

  // Definitions in a table; logs and answers 0 for an unknown table id.
  int GetCount(int tableId);
  // The table itself, in id order; logs and answers null for an unknown table id.
  COwningList* GetTable(int tableId);

  // Listeners are registered before any request arrives and are not owned.
  void AddListener(CDefinitionsListener* listener);
  // Empties the five tables and deletes their definitions (shut-down).
  void Clear();

  // Largest food grown, scrap mined and settlement cost of the last terrain request, each at
  // least 1: the cell map view scales its gauges by them.
  int GetMaxFoodGrown() const { return m_maxFoodGrown; }
  int GetMaxScrapMined() const { return m_maxScrapMined; }
  int GetMaxSettlementCost() const { return m_maxSettlementCost; }

 private:
  // Reads every record of a request, applies them under the lock (then calls `applied` with the
  // definitions they went into, still under the lock) and tells the listeners.
  template <class Def, class ReadRecord, class Applied>
  int ParseRecords(const unsigned char* buffer, int offset, int length, COwningList& table,
                   int tableId, const char* kind, ReadRecord read, Applied applied);
  template <class Def>
  Def* Lookup(COwningList& table, int id, const char* kind);
  COwningList* TableOf(int tableId);
  void NotifyListeners(int tableId);

  CLock m_lock;
  COwningList m_terrains{16};
  COwningList m_sciences{16};
  COwningList m_items{16};
  COwningList m_resources{16};
  COwningList m_professions{16};
  std::vector<CDefinitionsListener*> m_listeners;
  std::atomic<int> m_maxFoodGrown{1};
  std::atomic<int> m_maxScrapMined{1};
  std::atomic<int> m_maxSettlementCost{1};
};
