// The nation's stock of items and resources.
#include <algorithm>

#include "model/CDefinition.h"
#include "model/CNation.h"
#include "model/CStockRecord.h"

namespace {

// The count of the record of that definition id, found by scanning; 0 when none.
template <class Record>
int FindCount(const std::vector<Record*>& stock, int id) {
  for (const Record* record : stock) {
    // Empty slots and records without a definition are passed over.
    if (record && record->m_definition && record->m_definition->m_id == id) return record->m_count;
  }
  return 0;
}

}  // namespace

// Like most of the methods here, adds the nation lock and leaves the work to CNationData.
void CNation::AddItemStock(CDefinition* item, int n) {
  CLockScope nation(NationLock);
  CNationData::AddItemStock(item, n);
}

void CNation::TakeItemStock(CDefinition* item, int n) {
  // Checked here because the base class is given the id, which is read from the item.
  if (!item) return;
  CLockScope nation(NationLock);
  CNationData::TakeItemStock(item->m_id, n);
}

int CNation::GetItemStock(int id) {
  CLockScope nation(NationLock);
  return CNationData::GetItemStock(id);
}

// Searches the stock by definition id instead of asking the base class as GetItemStock does, so it
// does not depend on where a record stands.
int CNation::FindItemStock(int id) {
  CLockScope nation(NationLock);
  return FindCount(m_itemStock, id);
}

void CNation::AddResourceStock(CDefinition* resource, int n) {
  CLockScope nation(NationLock);
  CNationData::AddResourceStock(resource, n);
}

void CNation::RemoveResourceStock(CDefinition* resource, int n) {
  if (!resource || n < 0) return;  // a negative take would add
  CLockScope nation(NationLock);
  if (CStockEntry* entry = GetResourceEntry(resource->m_id)) {
    // Takes what there is: 8 units from a stock of 5 leave 0.
    entry->m_count = std::max(entry->m_count - n, 0);
  }
}

int CNation::GetResourceStock(int id) {
  CLockScope nation(NationLock);
  return CNationData::GetResourceStock(id);
}

int CNation::FindResourceStock(int id) {
  CLockScope nation(NationLock);
  return FindCount(m_resourceStock, id);
}

// Appends the stock's own rows, not copies, so a later change of a count shows through the list.
// Rows that have run down to 0 are left out.
void CNation::ListOwnedItems(RWOrdered& list) {
  CLockScope nation(NationLock);
  for (CStockRow* row : m_itemStock) {
    if (row && row->m_count > 0) list.append(row);
  }
}

// With includeEmpty set, resources whose count is 0 are listed as well; the upload passes 0 and so
// sends those with units in stock.
void CNation::ListOwnedResources(RWOrdered& list, int includeEmpty) {
  CLockScope nation(NationLock);
  for (CStockEntry* entry : m_resourceStock) {
    if (entry && (includeEmpty || entry->m_count > 0)) list.append(entry);
  }
}

CIterator* CNation::IterateItemStock() { return IterateOwnedItems(); }

void CNation::ReplaceItemStock(const RWOrdered& rows) {
  CLockScope nation(NationLock);
  CNationData::ReplaceItemStock(rows);
}
