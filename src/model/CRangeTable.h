#pragma once
// Definitions (items, sciences, cell events) filed by simulation parameter: each slot holds a
// list of rows, one per definition that changes the slot's parameter, sorted by the
// definition's factor for that parameter, largest first. A row counts the definition's units
// and the people needed to operate one unit. A definition that changes no parameter is filed
// under kUnfiled, which no simulation parameter uses, so that finding, counting and walking the
// table still see it. The table owns its lists and rows, not the definitions.
#include <memory>

#include "model/CNestedListIterator.h"
#include "model/COwningList.h"
#include "model/CRangeArray.h"

class CModifierInfo;
class CStockRow;

class CRangeTable : public CRangeArray {
 public:
  // Modes of Total.
  enum { TOTAL_ADDITIVE = 1, TOTAL_MULTIPLICATIVE = 2 };
  // The slot of definitions without parameters.
  static constexpr int kUnfiled = 0;

  explicit CRangeTable(int capacity = 16) : CRangeArray(nullptr, capacity) {}
  ~CRangeTable() override;
  CRangeTable(const CRangeTable&) = delete;
  CRangeTable& operator=(const CRangeTable&) = delete;

  // Files n units of the definition under every parameter it changes. 1 when every parameter
  // got a new row, 0 when a row was there already (and grew) or could not be made.
  int Add(CModifierInfo* definition, int n);
  // Takes n units under every parameter; a row left with nothing is removed. 1 when the
  // definition left every list, else 0.
  int TakeCount(CModifierInfo* definition, int n);
  // The combined effect on a parameter for `base` workers: additive mode sums factor x workers
  // served plus the workers that no unit serves; any other mode multiplies factor x units.
  float Total(int parameter, int base, int mode);
  // Takes out of `stock` the units of the items filed under the parameter that the operators
  // of each profession keep busy; demands[i] are the people of profession i + 1.
  void Consume(int parameter, const int* demands, int count, COwningList& stock);
  // Deletes every list and row; the range and capacity stay.
  void Clear();
  // Walks the filed definitions, one row each.
  CIterator* Iterate();

  // The first row of the definition with that id, or null; leaves any walk alone.
  CStockRow* FindById(int id) const;
  COwningList* ListAt(int parameter) const { return static_cast<COwningList*>(GetAt(parameter)); }
  int RegisteredCount() const { return m_registered; }

 private:
  int m_registered = 0;
  std::unique_ptr<CNestedListIterator> m_iterator;
  std::unique_ptr<RWOrdered> m_rowLists;
};
