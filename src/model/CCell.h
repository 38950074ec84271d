#pragma once
// The record of one cell of the player's nation: its people by profession, morale, last-cycle
// outputs, resource deposits, the caravans standing in it, the items placed in it, the cell
// events running in it and a flag word that the map and the news read.
#include <cstdint>

#include "model/CCreateNew.h"
#include "model/COwningList.h"
#include "platform/coll/RWCollectable.h"

class CDefinition;
class CIterator;
class CItemDef;
class CModifierInfo;
class CRangeTable;
class CStockRecord;
class CStockRow;

class CCell : public CCreateNew, public RWCollectable {
 public:
  // Professions, in this order everywhere.
  enum Profession { FARMER, MINER, PRODUCER, SCIENTIST, HEALER, SOLDIER };
  static constexpr int kProfessions = 6;
  static constexpr int kMaxPeople = 255;

  // Flag word: exploration state (bits 0-2), then marks.
  enum : std::uint32_t {
    EXPLORED = 1,
    EXPLORATION_REQUESTED = 2,
    NOT_EXPLORED = 4,
    EXPLORATION_MASK = 7,
    IN_BATTLE = 8,
    NAMED = 0x10,
    EPIDEMIC = 0x100,
    RIOT = 0x200,
    FESTIVAL = 0x400,
    NOTABLE_FARMING = 0x10000,
    NOTABLE_MINING = 0x20000,
    NOTABLE_PRODUCTION = 0x40000,
    NOTABLE_SCIENCE = 0x80000,
    NOTABLE_HEALING = 0x100000,
    NOTABLE_MILITARY = 0x200000,
    VILLAGE = 0x1000000,
    TOWN = 0x2000000,
    CITY = 0x4000000,
    CAPITAL = 0x8000000,
    SETTLEMENT_CLASS_MASK = 0xF000000,
  };

  // Bits of RecomputeRatios.
  enum { RATIO_PROFESSIONS = 1, RATIO_DEPOSITS = 2, RATIO_ALL = -1 };

  explicit CCell(bool clearProfessions = true);
  ~CCell() override;
  CCell(const CCell&) = delete;
  CCell& operator=(const CCell&) = delete;

  // A new empty cell with its professions cleared.
  CCell* CreateNew() const override;
  // A newly claimed cell: professions cleared, morale 128.
  static CCell* CreateDefault();

  // Zeroes people (professions only when asked), morale and outputs, sets the flag word to
  // "not explored" and deletes the deposits, caravan list, contents and running events. The
  // terrain type stays.
  void Clear(bool clearProfessions);
  // Copies every field, the contents' pointers included; the copy then shares the contents
  // with `other` and never frees them.
  void AssignFields(const CCell& other);
  // Copies every field and makes contents of its own: deposits, items and running events
  // (the caravans standing there are listed, not owned, as always).
  void CopyFrom(const CCell& other);

  // RATIO_PROFESSIONS: each profession's share of the total and the dominant profession;
  // RATIO_DEPOSITS: each deposit's share of the cell's miners.
  void RecomputeRatios(int flags);
  // Shares the miners out over the deposits by their shares; the rest are idle.
  void DistributeByRatio();
  int CountProfessions() const;
  // Adds up to n people of the profession without passing 255 in all; answers those added.
  int AddPeople(int n, int profession);
  // Removes up to n people of the profession; answers the new total.
  int RemovePeople(int n, int profession);
  // Takes one person from each profession in turn until the total is down to the limit; when
  // the professions run dry first, the rest comes from the unassigned people.
  void ReducePeople(int limit);

  // Items placed in the cell, filed under every parameter each changes.
  bool AddItem(CItemDef* item, int n);
  bool RemoveItem(CItemDef* item, int n);
  void FreeItems();
  int ItemCount() const;
  int FindItem(int itemId) const;
  CStockRow* FindItemEntry(int itemId) const;
  CIterator* BeginItems();
  // Appends one row per item (units and item) to `list`, then takes out the units that the
  // cell's people keep busy.
  void CollectItems(COwningList& list);
  CRangeTable* Items() const { return m_items; }

  // Running cell events: the cell owns each instance from AddEvent until RemoveEvent.
  void AddEvent(CModifierInfo* instance, std::uint32_t flag);
  void RemoveEvent(CModifierInfo* instance, std::uint32_t flag);
  int EventCount() const;
  CRangeTable* Events() const { return m_events; }

  // Deposits: one record per resource, its remaining amount in m_count, the miners working it
  // in m_workers and their share of the cell's miners in m_share.
  void CreateDeposits(int n);
  void AddDeposit(CDefinition* resource, int amount);
  void MineDeposit(CDefinition* resource, int amount);
  int DepositCount() const { return m_deposits ? static_cast<int>(m_deposits->entries()) : 0; }
  CStockRecord* DepositAt(int i) const;
  COwningList* Deposits() const { return m_deposits; }

  // Caravans standing in the cell; the list holds, the caravan code owns them.
  int GroupCount() const { return m_caravans ? static_cast<int>(m_caravans->entries()) : 0; }
  RWCollectable* GroupAt(int i) const;
  void AddGroup(RWCollectable* caravan);
  RWCollectable* RemoveGroup(RWCollectable* caravan);

  std::int16_t m_terrainType = 0;  // 1-based terrain id
  std::int16_t m_total = 0;        // everyone living here, 0..255
  std::int16_t m_unassigned = 0;   // people in no profession, part of the total
  std::uint8_t m_people[kProfessions] = {};
  std::uint8_t m_idle[kProfessions] = {};  // only the miners' entry: miners on no deposit
  float m_shares[kProfessions] = {};
  std::int16_t m_morale = 0;  // 1..255 when populated, 0 when empty
  std::int16_t m_foodProduced = 0;
  std::int16_t m_scrapMined = 0;
  std::int16_t m_protection = 0;
  std::int16_t m_healing = 0;
  std::uint32_t m_flags = NOT_EXPLORED;
  std::int16_t m_dominantProfession = 0;
  std::int16_t m_growth = 0;
  std::int16_t m_lastCasualties = 0;    // of the last battle round
  std::int16_t m_battleCasualties = 0;  // of the whole battle, shown on the map

 private:
  void FreeContents();
  void CopyScalars(const CCell& other);
  bool MakeTable(CRangeTable*& table);

  bool m_sharesContents = false;
  COwningList* m_deposits = nullptr;
  COwningList* m_caravans = nullptr;
  CRangeTable* m_items = nullptr;
  CRangeTable* m_events = nullptr;
};
