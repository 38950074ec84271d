#pragma once
// The data part of the nation: its balances and statistics, its people by profession, what it
// knows, its stock by id and the accounts of its budget. The nation lock guards all of it.
#include <cstdint>
#include <memory>
#include <vector>

#include "model/CBudgetNode.h"
#include "model/CCollectableString.h"
#include "model/COwningList.h"
#include "model/CRangeTable.h"
#include "platform/coll/RWBitVec.h"

class CDefinition;
class CStockEntry;
class CStockRow;

class CNationData {
 public:
  // The budget's nodes: the root, its six categories in order, and the total.
  enum Account { ACCOUNT_ROOT, ACCOUNT_PRODUCED, ACCOUNT_SALARIES, ACCOUNT_SETTLEMENT,
                 ACCOUNT_TECHNOLOGY, ACCOUNT_COMMUNICATIONS, ACCOUNT_TOTAL, ACCOUNT_COUNT };
  // Largest outputs of one cell in the last cycle.
  enum { MAX_FOOD, MAX_SCRAP, MAX_PROTECTION, MAXIMA };
  // Outputs of the last cycle.
  enum { LAST_FOOD_GROWN, LAST_FOOD_PRODUCED, LAST_SCRAP_PRODUCED, LAST_MILITARY, LAST_OUTPUTS };

  static constexpr int kProfessions = 6;
  static constexpr int kMaxGoals = 16;
  static constexpr int kMaxId = 255;  // ids are single bytes on the wire
  // An id of a definition that can stand in the knowledge tables (indexed by id - 1).
  static constexpr bool ValidId(int id) { return id >= 1 && id <= kMaxId; }

  CNationData();
  virtual ~CNationData();
  CNationData(const CNationData&) = delete;
  CNationData& operator=(const CNationData&) = delete;

  // Empties the data part: figures 0, knowledge forgotten, stock deleted, accounts emptied.
  void Reset();

  // Books an amount to the entry `name` of a category (side INCOME or COST); booking one name
  // again in a cycle adds up.
  void AddToAccount(int category, int side, const char* name, int income, int cost);
  // Destroys the entries of the six categories; their own figures stay.
  void ClearAccounts();
  CBudgetNode* GetBudgetRoot() const { return m_accounts[ACCOUNT_ROOT].get(); }
  CBudgetNode* GetAccount(int category) const;
  // Cost of the technology's entry in the last cycle, 0 when none was booked.
  int GetUpkeep(const char* name) const;

  // Sizes the per-id stock arrays for the tables' counts. A table sent again keeps every entry
  // that the nation holds.
  void SetItemCount(int n);
  void SetResourceCount(int n);
  int GetItemCount() const { return static_cast<int>(m_itemStock.size()); }
  int GetResourceCount() const { return static_cast<int>(m_resourceStock.size()); }

  // Adds n units, making the entry on the first addition; also counts them as gained this cycle.
  // Sums stay within the 32-bit range.
  void AddResourceStock(CDefinition* resource, int n);
  void AddItemStock(CDefinition* item, int n);
  // Takes min(n, count) units; an item never stocked is left alone.
  void TakeItemStock(int id, int n);
  int GetResourceStock(int id) const;
  int GetItemStock(int id) const;
  CStockEntry* GetResourceEntry(int id) const;
  CStockRow* GetItemRow(int id) const;
  // The item rows with units, in id order, in the data part's own list.
  CIterator* IterateOwnedItems();
  // Deletes every item row, then adds each row's units of its item, in list order.
  void ReplaceItemStock(const RWOrdered& rows);

  CCollectableString m_firstGoalText;
  CCollectableString m_scenarioTitle;
  int m_goalItemCount = 0;
  int m_conditionCount = 0;
  std::int16_t m_goalItems[kMaxGoals] = {};
  std::int16_t m_conditionStatistics[kMaxGoals] = {};
  std::int16_t m_conditionOperators[kMaxGoals] = {};
  std::int32_t m_conditionTargets[kMaxGoals] = {};
  std::int32_t m_conditionParameters[kMaxGoals] = {};
  int m_bestScore = 0;
  int m_totalPopulation = 0;
  int m_resourcePoints = 0;
  int m_pointsOwed = 0;
  int m_diplomacyPoints = 0;
  int m_diplomacyRating = 0;
  int m_averageMorale = 0;
  int m_cellMaxima[MAXIMA] = {};
  int m_lastCycle[LAST_OUTPUTS] = {};
  int m_battlesWon = 0;
  int m_people[kProfessions] = {};
  int m_unassigned[kProfessions] = {};  // producers and scientists working on nothing
  int m_scienceLevels[kMaxId] = {};     // by id - 1; -1 for a science not learned
  CRangeTable m_researchTable{16};      // one row per learned science
  COwningList m_researchGroups{64};     // research rows with scientists
  COwningList m_inventedTools{64};
  COwningList m_knownResources{64};
  CRangeTable m_technologiesInEffect{16};
  COwningList m_knownTechnologies{64};
  RWBitVec m_ownedItems{256};
  RWBitVec m_knownItems{256};
  RWBitVec m_knownResourceIds{256};
  RWBitVec m_knownSciences{256};
  int m_foodReserve = 0;
  int m_scrapStock = 0;
  int m_resourceEntryCount = 0;
  std::vector<CStockEntry*> m_resourceStock;  // by id - 1; null until the first unit
  std::vector<CStockRow*> m_itemStock;        // by id - 1; null until the first unit
  std::vector<int> m_resourcesGained;
  std::vector<int> m_resourcesConverted;
  int m_scrapConsumed = 0;
  std::vector<int> m_populationPerTerrain;    // by terrain id 0..count
  int m_pointsConsumed = 0;

 protected:
  // Files a new key and value that the dictionary then owns; when either could not be made,
  // neither is filed.
  static void InsertOwned(RWHashDictionary& dictionary, RWCollectable* key, RWCollectable* value);

 private:
  void ResetAccounts();
  void DeleteStock();

  COwningList m_ownList{64};
  std::unique_ptr<CBudgetNode> m_accounts[ACCOUNT_COUNT];
};
