#pragma once
// A goods list (CStockEntry) of definitions and counts, as the notices' records carry them.
#include <utility>
#include <vector>

#include "model/COwningList.h"
#include "model/CStockRecord.h"
#include "model/NoticeRecords.h"

namespace dmtest {

inline OwnedList GoodsList(const std::vector<std::pair<CDefinition*, int>>& entries) {
  OwnedList list(new COwningList(entries.size() + 1));
  for (const auto& [definition, count] : entries) {
    auto* entry = new CStockEntry;
    entry->m_definition = definition;
    entry->m_count = count;
    list->append(entry);
  }
  return list;
}

}  // namespace dmtest
