/*
 * Keeps counts per definition by linear search, matching the definition's pointer and passing over
 * null entries. Adding raises an existing record or files a new one; taking lowers it or hands the
 * record out of the list once nothing remains.
 */
#include "model/ItemCountList.h"

#include "runtime/LogWriter.h"

namespace {
CStockRecord* RecordAt(const COwningList& list, size_t i) {
  return static_cast<CStockRecord*>(list.at(i));
}
}  // namespace

CStockRecord* AddItemCount(COwningList& list, CDefinition* item, int count,
                           const CStockRecord& prototype) {
  for (size_t i = 0; i < list.entries(); ++i) {
    CStockRecord* record = RecordAt(list, i);
    if (record && record->m_definition == item) {
      record->m_count += count;
      return nullptr;
    }
  }
  CStockRecord* fresh = prototype.CreateNew();
  if (!fresh) return nullptr;
  fresh->m_definition = item;
  fresh->m_count = count;
  fresh->m_workers = 0;
  fresh->m_share = 0.0f;
  if (fresh->SortsByKey()) {
    // Stopping at the first greater key keeps a sorted list sorted: a new key 2 added to 1, 2, 3
    // lands at index 2, after its equal.
    for (size_t i = 0; i < list.entries(); ++i) {
      CStockRecord* record = RecordAt(list, i);
      if (record && fresh->CompareKey(*record) < 0) {
        list.insertAt(i, fresh);
        return fresh;
      }
    }
  }
  list.append(fresh);
  return fresh;
}

CStockRecord* TakeItemCount(COwningList& list, CDefinition* item, int count) {
  for (size_t i = 0; i < list.entries(); ++i) {
    CStockRecord* record = RecordAt(list, i);
    if (!record || record->m_definition != item) continue;
    // From 5 units, taking 3 leaves 2; taking 5 or 9 removes the record with count 0 either way,
    // so the result does not show a shortfall.
    if (count < record->m_count) {
      record->m_count -= count;
      if (record->m_count < 0) record->m_count = 0;
      return nullptr;
    }
    record->m_count = 0;
    list.removeAt(i);
    return record;
  }
  WriteLog("Requested item not found!");
  return nullptr;
}

int FindItemIndex(const COwningList& list, const CDefinition* item) {
  for (size_t i = 0; i < list.entries(); ++i) {
    CStockRecord* record = RecordAt(list, i);
    if (record && record->m_definition == item) return static_cast<int>(i);
  }
  return -1;
}
