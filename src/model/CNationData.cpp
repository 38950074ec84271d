/*
 * Keeps a nation's stocks, budget accounts and other figures, and controls who owns the records
 * behind them. Stock arrays are indexed by id minus 1 and must be sized by SetItemCount or
 * SetResourceCount before anything can be added; the records themselves are made on the first
 * addition. The accounts live as long as the object, while the named entries below them come and
 * go with the cycles. m_ownList only borrows item rows, so each method that deletes rows empties
 * it first.
 */
#include "model/CNationData.h"

#include <algorithm>
#include <cstdint>
#include <new>

#include "model/CDefinition.h"
#include "model/CStockRecord.h"

namespace {

struct AccountSpec {
  const char* name;
  int kind;
};

// The position in this table is the account number: the constructor copies entry i into
// m_accounts[i], so the order must follow the ACCOUNT_ constants.
constexpr AccountSpec kAccounts[CNationData::ACCOUNT_COUNT] = {
    {"Root", CBudgetNode::CATEGORY},
    {"Produced", CBudgetNode::CATEGORY | CBudgetNode::INCOME},
    {"Salaries", CBudgetNode::CATEGORY | CBudgetNode::COST},
    {"Settlement", CBudgetNode::CATEGORY | CBudgetNode::COST},
    {"Technology", CBudgetNode::CATEGORY | CBudgetNode::COST},
    {"Communications", CBudgetNode::CATEGORY | CBudgetNode::COST},
    {"Total", CBudgetNode::TOTAL | CBudgetNode::INCOME | CBudgetNode::COST},
};

// The root is refused because its entries are the accounts themselves, not amounts.
bool IsCategory(int account) {
  return account > CNationData::ACCOUNT_ROOT && account < CNationData::ACCOUNT_COUNT;
}

// The slot of an id in a per-id array, or null for an id outside it.
template <class T>
T* Slot(std::vector<T>& array, int id) {
  if (id < 1 || id > static_cast<int>(array.size())) return nullptr;
  return &array[static_cast<size_t>(id - 1)];
}

// The stock record of a definition, made with count 0 on first use (made tells); null for an
// id outside the array or when it cannot be made.
template <class Record>
Record* StockRecord(std::vector<Record*>& stock, CDefinition* definition, bool& made) {
  Record** slot = Slot(stock, definition->m_id);
  if (!slot) return nullptr;
  // Stays true even when the allocation fails, so callers must test the returned record before
  // they trust it.
  made = !*slot;
  if (made) {
    *slot = new (std::nothrow) Record;
    if (*slot) (*slot)->m_definition = definition;
  }
  return *slot;
}

// a + b kept within the 32-bit range: stock sums from the server must not wrap.
int SaturatingAdd(int a, int b) {
  // 2147483647 plus 1 stays 2147483647.
  const std::int64_t sum = std::int64_t{a} + b;
  return static_cast<int>(std::clamp<std::int64_t>(sum, INT32_MIN, INT32_MAX));
}

template <class T>
T Entry(const std::vector<T>& array, int id) {
  if (id < 1 || id > static_cast<int>(array.size())) return nullptr;
  return array[static_cast<size_t>(id - 1)];
}

}  // namespace

// The accounts must exist before Reset, which goes through ResetAccounts and uses them without a
// test.
CNationData::CNationData() {
  for (int i = 0; i < ACCOUNT_COUNT; ++i) {
    m_accounts[i] = std::make_unique<CBudgetNode>(kAccounts[i].kind, kAccounts[i].name, 0, 0);
  }
  Reset();
}

CNationData::~CNationData() {
  // The stocks are plain pointers that the vectors would not free; Reset deletes them.
  Reset();
  m_researchGroups.clear();
  m_ownList.clear();
}

// Leaves the stock arrays with length 0, so additions are ignored until the counts are set again.
void CNationData::Reset() {
  m_goalItemCount = 0;
  m_conditionCount = 0;
  std::fill(std::begin(m_goalItems), std::end(m_goalItems), 0);
  std::fill(std::begin(m_conditionStatistics), std::end(m_conditionStatistics), 0);
  std::fill(std::begin(m_conditionOperators), std::end(m_conditionOperators), 0);
  std::fill(std::begin(m_conditionTargets), std::end(m_conditionTargets), 0);
  std::fill(std::begin(m_conditionParameters), std::end(m_conditionParameters), 0);
  m_bestScore = m_totalPopulation = m_resourcePoints = m_pointsOwed = 0;
  m_diplomacyPoints = m_diplomacyRating = m_averageMorale = m_battlesWon = 0;
  std::fill(std::begin(m_cellMaxima), std::end(m_cellMaxima), 0);
  std::fill(std::begin(m_lastCycle), std::end(m_lastCycle), 0);
  std::fill(std::begin(m_people), std::end(m_people), 0);
  std::fill(std::begin(m_unassigned), std::end(m_unassigned), 0);
  m_scrapConsumed = m_pointsConsumed = m_scrapStock = m_foodReserve = 0;
  m_resourceEntryCount = 0;
  m_firstGoalText.SetText("");
  m_scenarioTitle.SetText("");

  // The rows of the research groups are the research table's, destroyed with it.
  m_researchGroups.clear();
  m_researchTable.Clear();
  m_technologiesInEffect.Clear();
  m_inventedTools.clear();
  m_knownResources.clear();
  m_knownTechnologies.clear();
  m_ownedItems.clearAll();
  m_knownItems.clearAll();
  m_knownResourceIds.clearAll();
  m_knownSciences.clearAll();

  DeleteStock();
  m_populationPerTerrain.clear();
  // -1 keeps a science without a level apart from one at level 0.
  std::fill(std::begin(m_scienceLevels), std::end(m_scienceLevels), -1);
  ResetAccounts();
}

void CNationData::DeleteStock() {
  m_ownList.clear();
  for (CStockEntry* entry : m_resourceStock) delete entry;
  for (CStockRow* row : m_itemStock) delete row;
  m_resourceStock.clear();
  m_itemStock.clear();
  m_resourcesGained.clear();
  m_resourcesConverted.clear();
}

// Puts the tree back to its bare form: the accounts below the root, with no amounts under them.
void CNationData::ResetAccounts() {
  // Cleared without destroying: the keys are the accounts' own name members and the values belong
  // to m_accounts, so destroying them here would free them twice.
  GetBudgetRoot()->m_entries.clear();
  m_accounts[ACCOUNT_TOTAL]->m_entries.clear();
  // These entries came from AddToAccount, which allocates both key and value, so they are
  // destroyed with the dictionary's contents.
  for (int i = ACCOUNT_PRODUCED; i < ACCOUNT_TOTAL; ++i) m_accounts[i]->m_entries.clearAndDestroy();
  for (int i = ACCOUNT_PRODUCED; i < ACCOUNT_COUNT; ++i) {
    GetBudgetRoot()->m_entries.insertKeyAndValue(&m_accounts[i]->m_name, m_accounts[i].get());
  }
}

CBudgetNode* CNationData::GetAccount(int category) const {
  if (category < 0 || category >= ACCOUNT_COUNT) return nullptr;
  return m_accounts[category].get();
}

// Amounts under the same name add up in one entry: 5 and then 7 give 12. An entry that gets both
// income and cost carries both side bits.
void CNationData::AddToAccount(int category, int side, const char* name, int income, int cost) {
  if (!IsCategory(category) || !name) return;
  CBudgetNode* account = m_accounts[category].get();
  if (CBudgetNode* entry = account->FindEntry(name)) {
    entry->m_income += income;
    entry->m_cost += cost;
    entry->m_kind |= side;
    return;
  }
  // Either allocation may yield null; InsertOwned then frees the other one.
  InsertOwned(account->m_entries, new (std::nothrow) CCollectableString(name),
              new (std::nothrow) CBudgetNode(side, name, income, cost));
}

// Takes ownership of both objects in every case: the dictionary keeps them, or they are deleted
// when one is null or the insertion is refused.
void CNationData::InsertOwned(RWHashDictionary& dictionary, RWCollectable* key, RWCollectable* value) {
  if (key && value && dictionary.insertKeyAndValue(key, value)) return;
  delete key;
  delete value;
}

// Removes the entries only. The accounts' own income and cost stay until RunNationCycle overwrites
// them.
void CNationData::ClearAccounts() {
  for (int i = ACCOUNT_PRODUCED; i < ACCOUNT_COUNT; ++i) m_accounts[i]->m_entries.clearAndDestroy();
}

// Reads what PayUpkeep booked under the item's name, so it gives 0 between ClearAccounts and the
// next PayUpkeep.
int CNationData::GetUpkeep(const char* name) const {
  CBudgetNode* entry = name ? m_accounts[ACCOUNT_TECHNOLOGY]->FindEntry(name) : nullptr;
  return entry ? entry->m_cost : 0;
}

void CNationData::SetItemCount(int n) {
  n = std::clamp(n, 0, kMaxId);
  m_ownList.clear();
  // Rows past the new end are deleted before the resize drops their pointers: going from 10 to 6
  // deletes ids 7 to 10. Growing adds null slots, filled on first use.
  for (size_t i = static_cast<size_t>(n); i < m_itemStock.size(); ++i) delete m_itemStock[i];
  m_itemStock.resize(static_cast<size_t>(n), nullptr);
}

// The three resource arrays always get the same length here; AddResourceStock depends on that.
void CNationData::SetResourceCount(int n) {
  n = std::clamp(n, 0, kMaxId);
  for (size_t i = static_cast<size_t>(n); i < m_resourceStock.size(); ++i) delete m_resourceStock[i];
  m_resourceStock.resize(static_cast<size_t>(n), nullptr);
  m_resourcesGained.resize(static_cast<size_t>(n), 0);
  m_resourcesConverted.resize(static_cast<size_t>(n), 0);
}

void CNationData::AddResourceStock(CDefinition* resource, int n) {
  bool made = false;
  CStockEntry* entry = resource ? StockRecord(m_resourceStock, resource, made) : nullptr;
  if (!entry) return;
  if (made) ++m_resourceEntryCount;
  entry->m_count = SaturatingAdd(entry->m_count, n);
  // Used without a null test: the entry was found, so the id is within the stock array and
  // therefore within this one.
  int* gained = Slot(m_resourcesGained, resource->m_id);
  *gained = SaturatingAdd(*gained, n);
}

void CNationData::AddItemStock(CDefinition* item, int n) {
  bool made = false;
  if (CStockRow* row = item ? StockRecord(m_itemStock, item, made) : nullptr) {
    row->m_count = SaturatingAdd(row->m_count, n);
  }
}

void CNationData::TakeItemStock(int id, int n) {
  CStockRow* row = GetItemRow(id);
  if (!row || n <= 0) return;
  // Taking 5 from a stock of 3 leaves 0, and the row remains.
  row->m_count -= std::min(n, row->m_count);
}

CStockEntry* CNationData::GetResourceEntry(int id) const { return Entry(m_resourceStock, id); }

CStockRow* CNationData::GetItemRow(int id) const { return Entry(m_itemStock, id); }

int CNationData::GetResourceStock(int id) const {
  CStockEntry* entry = GetResourceEntry(id);
  return entry ? entry->m_count : 0;
}

int CNationData::GetItemStock(int id) const {
  CStockRow* row = GetItemRow(id);
  return row ? row->m_count : 0;
}

// The iterator walks the shared m_ownList, so a second call, or any change that empties the list,
// ends the use of the first one. The rows stay the nation's.
CIterator* CNationData::IterateOwnedItems() {
  m_ownList.clear();
  for (CStockRow* row : m_itemStock) {
    if (row && row->m_count > 0) m_ownList.append(row);
  }
  return m_ownList.BeginIteration();
}

// The given rows must not be the nation's own item rows, which are deleted before the first is
// read. The array keeps its length, so ids beyond it are dropped, and two rows of one item with 2
// and 3 add up to 5.
void CNationData::ReplaceItemStock(const RWOrdered& rows) {
  m_ownList.clear();
  for (CStockRow*& row : m_itemStock) {
    delete row;
    row = nullptr;
  }
  for (RWCollectable* member : rows) {
    auto* row = static_cast<CStockRecord*>(member);
    if (row) AddItemStock(row->m_definition, row->m_count);
  }
}
