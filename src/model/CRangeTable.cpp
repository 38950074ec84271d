/*
 * Counts the units of definitions in one list of rows per parameter and works out their joint
 * effect. Add and TakeCount touch a definition's row in each of its lists, so those rows stay in
 * step; Total and Consume read a single list from the front, which gives people to the largest
 * factors first. A list is made for its first row and deleted with its last. Iterate gathers the
 * filled slots for the nested iterator, which folds a definition's several rows into one.
 */
#include "model/CRangeTable.h"

#include <algorithm>
#include <new>

#include "model/CDefinition.h"
#include "model/CItemDef.h"
#include "model/CModifierInfo.h"
#include "model/CStockRecord.h"
#include "model/ItemCountList.h"

namespace {

CDefinition* DefinitionOf(CModifierInfo* modifier) { return dynamic_cast<CDefinition*>(modifier); }

CStockRow* RowAt(const COwningList& list, size_t i) { return static_cast<CStockRow*>(list.at(i)); }

// The parameters a definition is filed under: its own, or the unfiled slot when it has none.
const int* FilingOf(const CModifierInfo* definition, int& count) {
  // Static, because the callers go on reading the array after this function has returned.
  static const int unfiled[] = {CRangeTable::kUnfiled};
  const int* parameters = definition->GetModifiers(count);
  if (count > 0 && parameters) return parameters;
  count = 1;
  return unfiled;
}

// Takes units from the last record of the definition; a record left with nothing is removed
// and deleted. Records are told apart by what they count, not by id: a list may hold an item
// and a resource of the same id.
void TakeFromLast(COwningList& stock, const CDefinition* definition, int units) {
  // The index is tested before it is lowered, so the unsigned count ends at 0 without wrapping.
  // The return after the first match also means that removeAt cannot upset the walk.
  for (size_t i = stock.entries(); i-- > 0;) {
    auto* record = static_cast<CStockRecord*>(stock.at(i));
    if (!record || !definition || record->m_definition != definition) continue;
    record->m_count = std::max(record->m_count - units, 0);
    if (record->m_count <= 0) delete stock.removeAt(i);
    return;
  }
}

// Units of a row that `available` workers can operate. A definition that needs no operators
// puts all its units to work without taking anyone.
int UnitsServed(const CStockRow& row, int available) {
  if (row.m_workers <= 0) return row.m_count;
  // Whole units only: 7 people at 3 per unit serve 2 units of 5, and 1 person stays over. The
  // outer max turns a negative number of people into 0 units.
  return std::max(0, std::min(available / row.m_workers, row.m_count));
}

}  // namespace

// The base array does not own what its slots point to, so the lists and rows have to be freed
// here.
CRangeTable::~CRangeTable() { Clear(); }

int CRangeTable::Add(CModifierInfo* definition, int n) {
  int count = 0;
  const int* parameters = FilingOf(definition, count);
  const float* factors = parameters[0] == kUnfiled ? nullptr : definition->GetFactors();
  int result = 1;
  for (int i = 0; i < count; ++i) {
    COwningList* list = ListAt(parameters[i]);
    if (!list) {
      list = new (std::nothrow) COwningList(2);
      if (!list) {
        result = 0;
        continue;
      }
      SetAt(list, parameters[i]);
    }
    CStockRow prototype;
    // The factor becomes the row's key, which Total later multiplies by; an unfiled definition has
    // no factor and gets 0.
    prototype.m_key = factors ? factors[i] : 0.0f;
    auto* row = static_cast<CStockRow*>(AddItemCount(*list, DefinitionOf(definition), n, prototype));
    if (!row) {
      result = 0;
      continue;
    }
    row->m_modifier = definition;
    row->m_workers = definition->GetOperators();
  }
  // Counts definitions, not rows: one filed under three parameters adds 1.
  if (result == 1) ++m_registered;
  return result;
}

int CRangeTable::TakeCount(CModifierInfo* definition, int n) {
  int count = 0;
  const int* parameters = FilingOf(definition, count);
  int result = 1;
  for (int i = 0; i < count; ++i) {
    COwningList* list = ListAt(parameters[i]);
    if (!list) continue;
    CStockRecord* removed = TakeItemCount(*list, DefinitionOf(definition), n);
    // A row that comes back has left the list and is deleted here; without one the definition
    // still counts as registered.
    if (removed) {
      delete removed;
    } else {
      result = 0;
    }
    if (list->isEmpty()) {
      // The slot must not keep the pointer, since Clear, Iterate and FindById follow every slot
      // that is not null.
      SetAt(nullptr, parameters[i]);
      delete list;
    }
  }
  if (result == 1) --m_registered;
  return result;
}

float CRangeTable::Total(int parameter, int base, int mode) {
  const bool additive = mode == TOTAL_ADDITIVE;
  float total = additive ? 0.0f : 1.0f;
  int rest = base;
  if (COwningList* list = ListAt(parameter)) {
    for (size_t i = 0; i < list->entries(); ++i) {
      const CStockRow& row = *RowAt(*list, i);
      if (rest > 0) {
        // With base 10 in additive mode, a row of factor 3, 2 workers and 3 units serves 3 units:
        // total 18, rest 4. A next row of factor 2, 3 workers and 5 units serves 1: total 24, rest
        // 1. The person left over is added at the end, giving 25.
        const int units = UnitsServed(row, rest);
        rest -= units * row.m_workers;
        total = additive ? total + row.m_key * static_cast<float>(units * row.m_workers)
                         : total * (row.m_key * static_cast<float>(units));
        if (rest == 0) break;
      } else {
        // The loop breaks once rest falls to 0, so this branch runs only when base was zero or
        // less; each row then counts with all its units.
        total = additive ? total + static_cast<float>(row.m_workers * row.m_count) * row.m_key
                         : total * (row.m_key * static_cast<float>(row.m_count));
      }
    }
  }
  if (additive) total += static_cast<float>(rest);
  return total;
}

void CRangeTable::Consume(int parameter, const int* demands, int count, COwningList& stock) {
  COwningList* list = ListAt(parameter);
  if (!list) return;
  // People already placed, per profession, so that later rows share what is left. With 10 people,
  // a row of 4 workers and 2 units uses 8, and a following row of the same profession with 1
  // worker per unit can run 2 units at most.
  std::vector<int> used(static_cast<size_t>(std::max(count, 0)), 0);
  for (size_t i = 0; i < list->entries(); ++i) {
    const CStockRow& row = *RowAt(*list, i);
    // Only items name the profession (1-based) whose people operate them.
    auto* item = dynamic_cast<const CItemDef*>(row.m_modifier);
    const int profession = item ? item->m_operatorProfession : 0;
    const bool staffed = profession >= 1 && profession <= count;
    int units = 0;
    if (row.m_workers <= 0) {
      units = row.m_count;
    } else if (staffed) {
      const size_t p = static_cast<size_t>(profession - 1);
      units = UnitsServed(row, demands[p] - used[p]);
      used[p] += units * row.m_workers;
    }
    TakeFromLast(stock, DefinitionOf(row.m_modifier), units);
  }
}

void CRangeTable::Clear() {
  for (int i = 0; i < Capacity(); ++i) {
    auto* list = static_cast<COwningList*>(m_slots[static_cast<size_t>(i)]);
    if (!list) continue;
    list->clearAndDestroy();
    delete list;
    m_slots[static_cast<size_t>(i)] = nullptr;
  }
  // The iterator may still point at rows deleted above and refers to m_rowLists, so both go and
  // Iterate builds them anew.
  m_iterator.reset();
  m_rowLists.reset();
  m_registered = 0;
}

CIterator* CRangeTable::Iterate() {
  if (!m_rowLists) {
    m_rowLists.reset(new (std::nothrow) RWOrdered(static_cast<size_t>(Capacity())));
    if (!m_rowLists) return &CNestedListIterator::Empty();
  } else {
    // The same list object is refilled, because the kept iterator holds a pointer to it. A second
    // call therefore restarts a walk still under way.
    m_rowLists->clear();
    m_rowLists->resize(static_cast<size_t>(Capacity()));
  }
  for (void* slot : m_slots) {
    if (slot) m_rowLists->append(static_cast<COwningList*>(slot));
  }
  if (!m_iterator) {
    m_iterator.reset(new (std::nothrow) CNestedListIterator(m_rowLists.get()));
    if (!m_iterator) return &CNestedListIterator::Empty();
  } else {
    m_iterator->Reset();
  }
  return m_iterator.get();
}

// Searches from the lowest slot up, so the row's key is the factor for that slot's parameter only.
CStockRow* CRangeTable::FindById(int id) const {
  for (void* slot : m_slots) {
    auto* list = static_cast<COwningList*>(slot);
    if (!list) continue;
    for (size_t i = 0; i < list->entries(); ++i) {
      CStockRow* row = RowAt(*list, i);
      if (row && row->m_modifier && row->m_modifier->GetId() == id) return row;
    }
  }
  return nullptr;
}
