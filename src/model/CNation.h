#pragma once
// The client's model of the player's own nation: balances, people, knowledge, stock, cells,
// goals and statistics. The request processor applies the server's data to it, the tick thread
// simulates it, the user-interface thread reads and changes it and the world link uploads it.
// Two process-wide locks keep them apart: NationLock guards the nation and its data part,
// WorldLock the cell store and its cells; where both are needed, nation first, then world. A
// suspend counter keeps the simulation cycle out while a user operation or an exchange with the
// server is under way.
#include <atomic>
#include <array>
#include <bitset>
#include <cstdint>
#include <vector>

#include "model/CCellAddress.h"
#include "model/CCollectableString.h"
#include "model/CCycleTotals.h"
#include "model/CDefinitionsListener.h"
#include "model/CNationData.h"
#include "model/COwningHashCollection.h"
#include "model/CRangeArray.h"
#include "model/CRangeTable.h"
#include "model/CStatisticSource.h"
#include "net/RequestCodes.h"
#include "runtime/CLock.h"
#include "runtime/CTickListener.h"

class CAppPort;
class CCell;
class CCountedBuffer;
template <class Value>
class CListField;
class CMapPort;
class CDefinition;
class CItemDef;
class CModifierInfo;
class CResourceDef;
class CScreenPort;
class CRulesTables;
class CScienceDef;
class CStockRecord;
class CTrendMonitor;
class CWireReader;
class CWorldPort;
struct CComponentWiring;

extern CLock NationLock;
extern CLock WorldLock;

// Nonzero takes NationLock, then WorldLock; zero releases WorldLock, then NationLock.
void LockNationAndWorld(int take);

// Holds NationLock, then WorldLock, for one scope.
class CNationAndWorldScope {
 public:
  CNationAndWorldScope() { LockNationAndWorld(1); }
  ~CNationAndWorldScope() { LockNationAndWorld(0); }
  CNationAndWorldScope(const CNationAndWorldScope&) = delete;
  CNationAndWorldScope& operator=(const CNationAndWorldScope&) = delete;
};

// The bounding rectangle of the nation's cells in global coordinates and its corners.
struct CTerritoryBounds {
  int minY = 0;
  int minX = 0;
  int height = 0;
  int width = 0;
  CCellAddress nearCorner;
  CCellAddress farCorner;
};

// The outgoing form of a cell's record (status upload, claims): its size and its bytes. Both
// take WorldLock.
int GetCellRecordSize(CCell& cell);
void WriteCellRecord(CCell& cell, unsigned char* buffer, int offset);

class CNation : public CTickListener,
                public CStatisticSource,
                public CDefinitionsListener,
                public CNationData {
 public:
  // The start-up data the nation needs before it can simulate.
  enum DataFlag { DATA_ITEMS, DATA_SCIENCES, DATA_RESOURCES, DATA_PROFESSIONS, DATA_CELLS,
                  DATA_NATION, DATA_TERRAIN, DATA_SIM_PARAMETERS, DATA_FLAG_COUNT };
  // Simulation parameters by which definitions change the simulation.
  enum SimParameter { SIM_FARMING = 1, SIM_MINING, SIM_PRODUCTION, SIM_ATTACK, SIM_HEALING,
                      SIM_BIRTH_RATE, SIM_SCIENCE, SIM_TRAVEL, SIM_COMMUNICATIONS, SIM_MORALE,
                      SIM_SETTLEMENT, SIM_PARAMETER_COUNT = SIM_SETTLEMENT };
  // The four economy factors of the simulation-parameter values.
  enum { FACTOR_CELL_COMMS, FACTOR_ENCLOSED_COMMS, FACTOR_SCRAP_PER_PRODUCER,
         FACTOR_POINTS_PER_SCRAP, FACTOR_COUNT };
  static constexpr int kMaxPeople = 255;
  static constexpr int kUnsettleable = -1;
  static constexpr int kMaxSettlementCost = 32;
  static constexpr int kMaxScienceLevel = 255;
  static constexpr int kBlockSize = CCellAddress::kBlockSize;

  CNation();
  ~CNation() override;
  CNation(const CNation&) = delete;
  CNation& operator=(const CNation&) = delete;

  // ---- Life, locks and suspension ----
  void SetWiring(const CComponentWiring& wiring);
  void Tick() override;
  // Deletes every cell and returns the nation to its state after construction.
  void ClearCells();
  int IsAllDataReceived() const;
  int IsDataReceived(int flag) const;
  void SetDataReceived(int flag);
  void SuspendSimulation();
  void ResumeSimulation();
  int IsSimulationSuspended();
  int GetSuspendCount();
  void SetSuspendCount(int n);
  int IsClockPaused();
  void SetClockPaused(int flag);
  // Clears the flag and ends one suspension.
  void ClearClockPaused();

  // ---- Stock ----
  void AddItemStock(CDefinition* item, int n);
  void TakeItemStock(CDefinition* item, int n);
  int GetItemStock(int id);
  int FindItemStock(int id);
  void AddResourceStock(CDefinition* resource, int n);
  void RemoveResourceStock(CDefinition* resource, int n);
  int GetResourceStock(int id);
  int FindResourceStock(int id);
  void ListOwnedItems(RWOrdered& list);
  void ListOwnedResources(RWOrdered& list, int includeEmpty);
  // No lock: the caller suspends the simulation first.
  CIterator* IterateItemStock();
  void ReplaceItemStock(const RWOrdered& rows);

  // ---- Knowledge ----
  int IsItemKnown(int id);
  int IsResourceKnown(int id);
  int IsScienceKnown(int id);
  int GetScienceLevel(int id);
  void LearnScience(CScienceDef* science, int level, int report);
  // Sets a science's level and unlocks what the new level allows, depth first.
  void SetScienceLevel(int id, int level, int report);
  void InventItem(CItemDef* item, int report);
  void InventTechnology(CItemDef* item, int report);
  void DiscoverResource(CResourceDef* resource, int report);
  void CopyKnownSciences(RWOrdered& list);
  void CopyInventedItems(RWOrdered& list);
  void CopyInventedItemsFlagged(RWOrdered& list);
  void CopyKnownResources(RWOrdered& list);
  void CopyActiveModifiers(RWOrdered& list);
  void FillModifierList(RWOrdered& list);
  void FillFlaggedItemList(RWOrdered& list);
  int ItemUpkeep(CItemDef* item);
  // Sets the technologies in effect and, with withKnown, the known technologies. Lists that
  // arrive before the item table wait for it.
  void SetTechnologies(const RWOrdered& inEffect, const RWOrdered& known, int withKnown);
  int GetAffectedProfessions(const CModifierInfo* definition, CCollectableString* names, int max);
  void OnTableLoaded(int tableId) override;
  // Shares scientists out over research rows by the given counts (topped up to every
  // scientist); answers 1 when some stay unassigned.
  int AssignPeopleToGroups(RWOrdered& rows, std::vector<int>& counts);

  // ---- Cells ----
  CCell* GetCellAt(int x, int y);
  CCell* FindCell(const CCellAddress& address);
  CRangeArray* GetColumn(int x);
  // The caller holds WorldLock. Null for a place outside the world.
  CCell* GetOrCreateCell(int x, int y, const CCell& cellTemplate, const CRangeArray& columnTemplate);
  // Deletes the cell stored at the address and stores the given one (null removes the cell).
  // The cell stored there already changes nothing; an address outside the world is refused
  // and the given cell deleted.
  void ReplaceCell(const CCellAddress& address, CCell* cell);
  int CountStoredCells();
  CString GetCellName(const CCellAddress& address);
  void SetCellName(const CCellAddress& address, const char* name);
  void RenameCell(const CCellAddress& address, const char* name) { SetCellName(address, name); }
  // Appends a copy of the address of every named cell (the caller owns them); 0 when none.
  int ListNamedCells(RWOrdered& list);
  void InvalidateTerritoryBounds();
  CTerritoryBounds GetTerritoryBounds();
  // The 248 x 248 blocks that the stored columns cover, found by GetTerritoryBounds; keys are
  // {first y, first x} of each block.
  int GetBlockCount();
  int HasBlock(int firstY, int firstX);
  void ComputeSettlementCosts();
  int GetSettlementCost(int terrainId);
  int IsTerrainSettleable(int terrainId);
  void ListUnsettleableCells(int selector, RWOrdered& list);
  int HasKnownCellResource(const CCell& cell);
  void ListKnownCellResources(const CCell& cell, RWOrdered& list);
  const char* GetSettlementClassName(const CCell& cell) const;
  int MovePeople(const CCellAddress& from, const CCellAddress& to, int profession, int n);
  // Reads a resource search's answer into the cell (a count byte, then per deposit its resource
  // id, big-endian amount and miners); without a deposit the cell is searched and empty.
  // Answers the bytes read.
  int ReadCellProfessions(CCell& cell, const unsigned char* buffer, int offset, int length);
  // A random own cell with the flag (any own cell for 0), other than `except`; reset when
  // there is none.
  void FindRandomCellWithFlag(std::uint32_t flag, CCellAddress& address, const CCellAddress* except = nullptr);
  // Picks a random own cell with people and none of the kind's running-event bits.
  void PickRandomCell(int kind, CCellAddress& address);
  int StartEpidemic();
  int StartRiot();
  int AbandonUnclaimedCells();
  int MayActOnCells();
  void RandomizeForeignCell(CCell& cell);
  int ProduceRandomItems(CCell& cell, int parameter);
  int FindWeakBorderCell(CCellAddress& address);
  int IndexOfWeakestCell(const RWOrdered& addresses);

  // ---- Status upload ----
  static constexpr int kStatusBlockBytes = 49;
  // At least one stored cell, a simulation cycle run and the first cycle after a reset over.
  int IsStatusValid();
  // The sections of the upload: each writer writes exactly what its size answers. The cells'
  // size also brings the territory bounds and blocks up to date; 0 means no upload.
  int GetCellsUploadSize();
  void WriteCellsSection(unsigned char* buffer, int offset);
  void WriteStatusBlock(unsigned char* buffer, int offset);
  int GetSciencesUploadSize();
  void WriteSciencesSection(unsigned char* buffer, int offset);
  int GetResourcesUploadSize();
  void WriteResourcesSection(unsigned char* buffer, int offset);
  int GetItemsUploadSize();
  void WriteItemsSection(unsigned char* buffer, int offset);
  int GetModifiersUploadSize();
  void WriteModifiersSection(unsigned char* buffer, int offset);
  // The whole request 0x23 in a new request buffer and its length; null (with a log line)
  // when there is nothing valid to send or it would not fit a request (the player is told).
  unsigned char* BuildStatusUpload(int& length);

  // ---- Statistics and simulation parameters ----
  int GetStatistic(int id) override;
  int GetStatisticOf(int id, int parameter) override;
  CString GetStatisticName(int id) override;
  CString GetStatisticNameOf(int id, int parameter) override;
  void SetStatistic(int id, int value);
  // Reads the seven economy constants of the nation note; false (nothing stored) when the
  // request ends first.
  bool ReadSimulationParameters(CWireReader& reader);
  float GetTravelSpeedFactor();
  int GetPopulation(int profession);
  int GetUnassignedCount(int profession);
  CString GetProfessionName(int index);
  static const char* GetSimParameterName(int id);
  // The profession whose people a parameter concerns, -1 for none.
  static int ProfessionOfParameter(int id);
  float GetFactor(int which) const;
  float GetInitialYieldFactor() const { return m_initialYield; }
  float GetMinimumYieldFactor() const { return m_minimumYield; }
  float GetYieldDecline() const { return m_yieldDecline; }
  float GetYieldFactor() const { return m_yieldFactor; }

  // ---- Simulation ----
  // One simulation cycle: the clock and graphs always; unless suspended or waiting for
  // start-up data, the cell cycle and the nation cycle. Takes both locks itself.
  void RunCycle();
  // The caller holds NationLock and WorldLock.
  void RunCellCycle();
  // The caller holds NationLock.
  void RunNationCycle();
  // May start an event of the kind (1 epidemic, 2 riot or festival) in the cell; answers the
  // event's model-event code, or 0. Both locks held.
  int CheckCellEvent(CCell& cell, int kind, int delta);
  // Ages the cell's events, ends finished ones and may spread one to a neighbour; answers the
  // kind whose spread was tried last (1 epidemic, 2 riot) or 0. Both locks held.
  int AgeCellEvents(CCell& cell, const CCellAddress& address);
  // Gives the cell its new settlement class and posts the news, unless it falls by one class
  // while still near the limit; answers whether the class changed. Both locks held.
  bool ChangeSettlementClass(const CCellAddress& address, CCell& cell, std::uint32_t newClass);
  // The news of the notable-production marks gained and lost between two flag words.
  CString FormatNotableText(const CCellAddress& address, std::uint32_t oldFlags, std::uint32_t newFlags);
  // Draws a random nation event of kind 3 (resource units), 4 (resource points) or 5 (food);
  // answers the model-event code posted for kinds 4 and 5, else 0. NationLock held.
  int RunRandomNationEvent(int kind);
  // The scenario's score 0..100 from the sciences, conditions and items of its goals; clears
  // the goals-open flag when a year limit has passed.
  int EvaluateScore();
  // Science levels an item or a science needs, prerequisites included, and the part reached.
  int ItemRequiredLevels(CItemDef* item);
  int ScienceRequiredLevels(CScienceDef* science);
  int ItemAchievedLevels(CItemDef* item);
  int ScienceAchievedLevels(CScienceDef* science);
  const CCycleTotals& GetCycleTotals() const { return m_cycleTotals; }

  // ---- Balances, building and losses ----
  void AddResourcePoints(int n);
  void SubtractResourcePoints(int n);
  int TrySpendResourcePoints(int n);
  void AddFood(int n);
  void SubtractFood(int n);
  void AddDiplomacyPoints(int n);
  int TrySpendDiplomacyPoints(int n);
  void SetDiplomacyPoints(int n);
  // Shares the producers out over the first n resource entries by the given counts; answers 1
  // when some stay unassigned.
  int DistributeCounts(RWOrdered* entries, int n, const std::vector<int>& counts);
  // Whether the nation can pay for one unit; the reason it cannot goes to the status line.
  int CanBuildItem(CItemDef* item);
  void PayItemCost(CItemDef* item);
  // Builds up to n units into the cell (null: the treasury), a cell's units coming from the
  // treasury first; answers the units delivered.
  int BuildItems(CCell* cell, CItemDef* item, int n);
  // An enemy saboteur's success: a tenth of the food or of the resource points is lost.
  int LoseFood();
  int LoseResourcePoints();
  // A lost battle: with the chance each, a random part of the food, resource points, item
  // stock (left in the cell) and resource stock is lost.
  void LootTreasury(double chance, CCell* cell);
  // Appends the rows of the resources page: scrap, then every resource held; each row an
  // owning list of five texts that the caller destroys.
  void BuildScrapAndResourceRows(RWOrdered& rows);

  // ---- Battles ----
  // One strength byte per fighter of the cell; a defender younger than 7200 cycles gets a bonus
  // that grows with ageGap (the attacker's cycles minus ours). Null without record or people.
  CCountedBuffer* RollStrengths(CCell* record, int ageGap);
  // Fights each attacking group in turn against the cell and applies the cell's losses; one
  // byte per group: that group's losses. Null without groups.
  CCountedBuffer* ResolveBattle(CCell* record, const RWOrdered& groups, int attackerCycles);
  // Weapons and healers absorb part of the casualties, soldiers die first; answers the people
  // actually killed.
  int ApplyCasualties(CCell* record, int count);
  void BeginBattle(CCell* record);
  void EndBattle(CCell* record);

  // ---- Goals ----
  int HasGoals();
  int AreGoalsMet();
  // The objectives panel's title; a copy taken under the lock.
  CString GetScenarioTitle();
  int GetGoalItemsOwned(int* flags, int max);
  int GetGoalItemDefs(CItemDef** definitions, int max);
  // "name operator target|current" for each condition; 0 when one has an unknown operator.
  int GetGoalTexts(CCollectableString* texts, int max);

  // ---- Cell and nation data in ----
  int ApplyCellRecord(const unsigned char* buffer, int offset, int length);
  // Reads one incoming cell record into a cell the caller holds; people over 255 are sent
  // away. With markOwned the cell is the nation's own: its people count in the nation's totals
  // and its items as owned; without, neither. False (the cell unchanged) when the request ends
  // inside the record.
  bool ReadCellRecord(CWireReader& reader, int markOwned, CCell& cell);
  // Reads a cell's deposit list; answers the bytes consumed, or -1 (cell unchanged) when the
  // request ends inside it.
  int ReadCellDeposits(CCell& cell, CWireReader& reader);
  int ProcessNationData(const unsigned char* buffer, int offset, int length);
  int ProcessGoals(const unsigned char* buffer, int offset, int length);

  // Fields the cycles share with the nation's own operations.
  int m_storedCellCount = 0;
  int m_cellsSimulated = 0;
  int m_simulationCycles = 0;
  std::atomic<int> m_runCycles{0};
  int m_firstCycle = 1;
  int m_storeChanged = 0;
  int m_graphsRepainted = 0;
  int m_goalsOpen = 1;
  int m_goalsPanelPending = 0;
  float m_squareRoots[256] = {};
  float m_parameterFactors[SIM_PARAMETER_COUNT] = {};

  // The people-total to settlement-class table (classes 0..4) and the cell flag of each class.
  static int SettlementClassOf(int people);
  static std::uint32_t SettlementClassFlag(int settlementClass);
  // Wage per person of each profession.
  static float WageOf(int profession);

 private:
  bool MeetsRequirements(const CListField<int>& requirements) const;
  // Invents, discovers and learns what a science's new level allows, depth first.
  void Unlock(int id, int report);
  // Lists a newly known definition, sets its bit and, when asked, reports it.
  void AddKnown(COwningList& list, RWBitVec& known, int discovery, int event, CDefinition* definition, int report);
  void Report(int discovery, int event, CDefinition* definition, int report);
  void Post(int code, std::intptr_t value);
  void ResetYield();
  void FreeTableArrays();
  void DeletePendingLists();
  void FileItemEffects(int count);
  void PrepareTerrain(int count);
  void PrepareResources(int count);
  int StartCellEvent(int kind);
  int ProfessionCount() const;
  void ComputeBounds();
  // ---- The cycles' steps ----
  struct CellPass;
  void ClearCycleTotals();
  void SimulateCell(CellPass& pass, int x, int y, CCell& cell);
  int UpdateMorale(CellPass& pass, CCell& cell, std::uint32_t oldFlags, bool items, bool events);
  void Grow(CellPass& pass, CCell& cell, int morale, int threshold, bool events);
  void Farm(CellPass& pass, CCell& cell, std::uint32_t oldFlags, int morale, bool items, bool events);
  void MineCell(CellPass& pass, const CCellAddress& address, CCell& cell, std::uint32_t oldFlags, int morale,
                bool items, bool events);
  void WorkCell(CellPass& pass, CCell& cell, std::uint32_t oldFlags, bool items, bool events);
  void FinishCellCycle(CellPass& pass);
  // The workers of a profession as the cell's items, events and (when asked) the nation's
  // factor make them count; the difference from the people goes to the gains or losses.
  int EffectiveWorkers(CCell& cell, int profession, int parameter, bool items, bool events, bool withFactor);
  void MarkNotable(CCell& cell, std::uint32_t oldFlags, std::uint32_t bit, int output, int value, const CellPass& pass);
  int TerrainFood(int terrain) const;
  int TerrainScrap(int terrain) const;
  float MiningRate(const CDefinition* resource) const;
  void PostCellEvent(int code, const CCellAddress& address);
  void PostCellNews(const CCellAddress& address, const CString& text, std::uint32_t oldFlags, std::uint32_t newFlags);
  // "Cell [a,b,c,d]", or the player's name for it.
  CString CellNewsName(const CCellAddress& address, std::uint32_t flags);
  void SpreadCellEvent(const CCellAddress& address, int kind);
  std::int64_t PayUpkeep();
  // Answers the effective producers used.
  int ConvertResources(int producers, int effectiveProducers, std::int64_t& income);
  // Answers the resource points the scrap brought.
  int ConvertScrap(int rest);
  void AdvanceResearch();
  void Research(CScienceDef& science, int effective);
  std::int64_t PayWages();
  int CommunicationsCost();
  void ResourceUnitsEvent();
  // The rich and poor events of kinds 4 and 5 on one balance.
  int BalanceEvent(int& balance, int a, int lossCode, int gainCode, int gainDivisor);
  bool ConditionHolds(int index);
  bool IsGoalItemOwned(int index) const;
  int AchievedLevel(int id, int level) const;
  // One evaluation's sums of science requirements: the sciences on the way down, and the sum
  // below each science whose sum does not depend on the way to it.
  struct RequirementSums {
    std::bitset<kMaxId + 1> path;
    std::bitset<kMaxId + 1> known;
    std::array<int, kMaxId + 1> values{};
    bool cut = false;  // a cycle was cut below the science being summed
  };
  // The upload built under the nation and world locks; `tooLarge` when it would not fit.
  unsigned char* BuildStatusUploadLocked(int& length, bool& tooLarge);
  template <class Value>
  int SumRequirements(const CListField<int>& requirements, Value value, RequirementSums& sums);
  int ItemRequiredLevels(CItemDef* item, RequirementSums& sums);
  int ItemAchievedLevels(CItemDef* item, RequirementSums& sums);
  // Whether one unit can be paid; the reason when not.
  bool CanPay(CItemDef* item, CString& reason);
  void ShowStatusError(const CString& text);
  int LoseTenth(int& balance, int code);
  void LootLocked(double chance, CCell* cell);
  // Gives each of the first n rows its count of the total workers, cut so that together they
  // get at most the total; answers the number assigned.
  static int ShareOut(RWOrdered& rows, size_t n, const std::vector<int>& counts, int total);
  void AddBlocksOf(int x, const CRangeArray& column);
  void DeleteStoredCells();
  // Logs a profession count other than six: the cell records have six people counts.
  bool HasSixProfessions();
  // Calls visit(x, y, cell) for the stored cells of the 248 x 248 block at the origin.
  template <class Visit>
  void ForEachCellOfBlock(int originX, int originY, Visit visit);
  // The ids of the technologies in effect (inEffect of them, once each), then the known ones.
  std::vector<int> UploadedTechnologies(int& inEffect);
  // Calls visit(x, y, cell) for every stored cell, in ascending x, then y.
  template <class Visit>
  void ForEachStoredCell(Visit visit);

  CCellAddress m_scratchAddress;
  CRangeArray m_cellStore{nullptr, 16};
  CRulesTables* m_rules = nullptr;
  CScreenPort* m_gameScreen = nullptr;
  CWorldPort* m_worldLink = nullptr;
  CMapPort* m_cellManager = nullptr;
  CAppPort* m_app = nullptr;
  CTrendMonitor* m_trendMonitor = nullptr;
  CCycleTotals m_cycleTotals;
  int m_suspendCount = 0;
  std::atomic<int> m_dataFlags[DATA_FLAG_COUNT] = {};
  CRangeTable m_toolEffects{16};
  CRangeTable m_technologyEffects{16};
  CTerritoryBounds m_bounds;
  COwningHashCollection m_cellNames{37};
  COwningHashCollection m_blocks{37};
  int m_cellsSectionSize = 0;
  int m_terrainCount = 0;
  int m_resourceCount = 0;
  int m_itemCount = 0;
  int m_professionCount = 0;
  CLock m_suspendLock;
  CLock m_clockLock;
  int m_clockPaused = 0;
  COwningList* m_pendingInEffect = nullptr;
  COwningList* m_pendingKnown = nullptr;
  float m_initialYield = 1.5f;
  float m_minimumYield = 0.75f;
  float m_yieldDecline = 0.00025f;
  float m_yieldFactor = 0.0f;
  float m_factors[FACTOR_COUNT] = {};
  // By terrain id 0..count: food grown and scrap mined; by resource id - 1: mining and
  // production rates.
  std::vector<int> m_terrainFood;
  std::vector<int> m_terrainScrap;
  std::vector<float> m_miningRates;
  std::vector<float> m_productionRates;
  // By terrain id: what settling costs, -1 for an id without a terrain. The map asks from any
  // thread, with or without the world lock, so the costs are read without a lock.
  std::atomic<bool> m_uploadTooLargeTold{false};
  std::atomic<int> m_settlementCosts[CNationData::kMaxId + 1];
};

template <class Visit>
void CNation::ForEachStoredCell(Visit visit) {
  const int firstX = m_cellStore.FirstIndex();
  if (firstX < 0) return;
  for (int x = firstX; x < firstX + m_cellStore.Capacity(); ++x) {
    auto* column = static_cast<CRangeArray*>(m_cellStore.GetAt(x));
    if (!column || column->FirstIndex() < 0) continue;
    for (int y = column->FirstIndex(); y < column->FirstIndex() + column->Capacity(); ++y) {
      if (auto* cell = static_cast<CCell*>(column->GetAt(y))) visit(x, y, cell);
    }
  }
}
