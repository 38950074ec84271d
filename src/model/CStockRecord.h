#pragma once
// Count records of one definition: the nation's stock, cell deposits and contents, range-table
// rows and trade lists. A record doubles as the prototype from which item-count lists make new
// records of the same class.
#include "model/CCollectableString.h"
#include "model/CCreateNew.h"
#include "model/ClassIds.h"
#include "platform/coll/RWCollectable.h"

class CDefinition;
class CModifierInfo;

class CStockRecord : public RWCollectable, public CCreateNew {
 public:
  CStockRecord() = default;
  ~CStockRecord() override = default;

  CStockRecord* CreateNew() const override = 0;
  // Whether lists of this class stay sorted by key.
  virtual bool SortsByKey() const = 0;
  // Negative when this record belongs before `other`, 0 when equal, positive otherwise.
  virtual int CompareKey(const CStockRecord& other) const = 0;

  int m_count = 0;
  CDefinition* m_definition = nullptr;  // what is counted; not owned
  int m_workers = 0;
  float m_share = 0.0f;
};

// Sorted by a float key, largest first (class id 13).
class CStockRow : public CStockRecord {
 public:
  CStockRow() = default;
  RWClassID isA() const override { return CID_STOCK_ROW; }
  // A new row carrying this row's key.
  CStockRow* CreateNew() const override;
  bool SortsByKey() const override { return true; }
  int CompareKey(const CStockRecord& other) const override;

  CModifierInfo* m_modifier = nullptr;  // the definition's modifier interface; not owned
  float m_key = 0.0f;
};

// A goods line of the trade and offer lists (class id 14); never sorted.
class CStockEntry : public CStockRecord {
 public:
  CStockEntry() = default;
  RWClassID isA() const override { return CID_STOCK_ENTRY; }
  CStockEntry* CreateNew() const override;
  bool SortsByKey() const override { return false; }
  int CompareKey(const CStockRecord&) const override { return 0; }

  CCollectableString m_labelA;
  CCollectableString m_labelB;
  int m_orderId = -1;
  float m_offerPrice = 0.0f;
  float m_limitPrice = 0.0f;
  CCollectableString m_traderName;
};
