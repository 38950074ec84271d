/*
 * Keeps a cell's headcounts together with its deposits, caravans, items and events, whose lists
 * and tables are created when needed. A cell filled by AssignFields borrows the contents of its
 * source, while CopyFrom builds its own, and FreeContents consults m_sharesContents to tell the
 * two apart. Caravans are only listed, whereas event instances belong to the cell. RecomputeRatios
 * stores the deposits' shares of the miners, and DistributeByRatio turns those shares back into
 * workers when the number of miners has changed.
 */
#include "model/CCell.h"

#include <algorithm>
#include <new>
#include <vector>

#include "model/CCellEventKind.h"
#include "model/CItemDef.h"
#include "model/CNestedListIterator.h"
#include "model/CRangeTable.h"
#include "model/CStockRecord.h"
#include "model/ItemCountList.h"

namespace {

constexpr int kParameters = 11;  // simulation parameters 1..11

const CStockRow& DepositPrototype() {
  static const CStockRow prototype;
  return prototype;
}

// The first row of every distinct definition filed in a table, in slot order.
std::vector<const CStockRow*> FiledRows(const CRangeTable& table) {
  std::vector<const CStockRow*> found;
  for (int p = table.FirstIndex(); p >= 0 && p < table.FirstIndex() + table.Capacity(); ++p) {
    COwningList* list = table.ListAt(p);
    if (!list) continue;
    for (RWCollectable* member : *list) {
      const auto* row = static_cast<const CStockRow*>(member);
      // A definition is filed under each parameter it changes, so the same one can turn up in
      // several slots; comparing pointers keeps one row of it.
      const auto same = [row](const CStockRow* seen) { return seen->m_modifier == row->m_modifier; };
      if (row->m_modifier && std::none_of(found.begin(), found.end(), same)) found.push_back(row);
    }
  }
  return found;
}

}  // namespace

CCell::CCell(bool clearProfessions) { Clear(clearProfessions); }

CCell::~CCell() { FreeContents(); }

CCell* CCell::CreateNew() const { return new (std::nothrow) CCell(true); }

CCell* CCell::CreateDefault() {
  auto* cell = new (std::nothrow) CCell(true);
  if (cell) cell->m_morale = 128;
  return cell;
}

void CCell::Clear(bool clearProfessions) {
  if (clearProfessions) {
    std::fill(std::begin(m_people), std::end(m_people), 0);
    std::fill(std::begin(m_idle), std::end(m_idle), 0);
    std::fill(std::begin(m_shares), std::end(m_shares), 0.0f);
  }
  m_flags = NOT_EXPLORED;
  FreeContents();
  m_morale = 0;
  m_foodProduced = 0;
  m_scrapMined = 0;
  m_protection = 0;
  m_healing = 0;
  m_dominantProfession = 0;
  m_growth = 0;
  m_lastCasualties = 0;
  m_battleCasualties = 0;
  m_total = 0;
  m_unassigned = 0;
}

void CCell::FreeContents() {
  // A copy only drops its view of the contents; the cell it was copied from owns them.
  if (!m_sharesContents) {
    delete m_caravans;
    if (m_deposits) m_deposits->clearAndDestroy();
    delete m_deposits;
    delete m_items;
    if (m_events) {
      // The instances are gathered without repeats, so each is deleted once, and before the table
      // whose rows lead to them.
      for (const CStockRow* row : FiledRows(*m_events)) delete row->m_modifier;
    }
    delete m_events;
  }
  m_caravans = nullptr;
  m_deposits = nullptr;
  m_items = nullptr;
  m_events = nullptr;
}

void CCell::AssignFields(const CCell& other) {
  if (&other == this) return;
  FreeContents();
  CopyScalars(other);
  m_deposits = other.m_deposits;
  m_caravans = other.m_caravans;
  m_items = other.m_items;
  m_events = other.m_events;
  m_sharesContents = true;
}

void CCell::CopyFrom(const CCell& other) {
  if (&other == this) return;
  FreeContents();
  // Cleared only after FreeContents, which needs the old value to leave borrowed contents alone.
  m_sharesContents = false;
  CopyScalars(other);
  for (int i = 0; i < other.DepositCount(); ++i) {
    const CStockRecord* deposit = other.DepositAt(i);
    AddDeposit(deposit->m_definition, deposit->m_count);
    // AddDeposit takes only resource and amount, so the rest is filled in here. The copy has the
    // same index because the source holds one record per resource.
    if (CStockRecord* copy = DepositAt(i)) {
      copy->m_workers = deposit->m_workers;
      copy->m_share = deposit->m_share;
    }
  }
  for (int i = 0; i < other.GroupCount(); ++i) AddGroup(other.GroupAt(i));
  if (other.m_items) {
    for (const CStockRow* row : FiledRows(*other.m_items)) {
      if (auto* item = dynamic_cast<CItemDef*>(row->m_modifier)) AddItem(item, row->m_count);
    }
  }
  if (other.m_events) {
    for (const CStockRow* row : FiledRows(*other.m_events)) {
      const auto* running = dynamic_cast<const CCellEventKind*>(row->m_modifier);
      // An event instance has one owner, so the copy gets a fresh one of the same kind with the
      // same cycles left to run. An event whose kind is not found is left out.
      const CCellEventKind* kind = running ? CCellEventKind::Get(running->m_id) : nullptr;
      CCellEventKind* instance = kind ? kind->CreateInstance() : nullptr;
      if (!instance) continue;
      instance->m_remainingCycles = running->m_remainingCycles;
      AddEvent(instance, 0);  // the flag word is copied already
    }
  }
}

void CCell::CopyScalars(const CCell& other) {
  m_terrainType = other.m_terrainType;
  m_total = other.m_total;
  m_unassigned = other.m_unassigned;
  std::copy(std::begin(other.m_people), std::end(other.m_people), m_people);
  std::copy(std::begin(other.m_idle), std::end(other.m_idle), m_idle);
  std::copy(std::begin(other.m_shares), std::end(other.m_shares), m_shares);
  m_morale = other.m_morale;
  m_foodProduced = other.m_foodProduced;
  m_scrapMined = other.m_scrapMined;
  m_protection = other.m_protection;
  m_healing = other.m_healing;
  m_flags = other.m_flags;
  m_dominantProfession = other.m_dominantProfession;
  m_growth = other.m_growth;
  m_lastCasualties = other.m_lastCasualties;
  m_battleCasualties = other.m_battleCasualties;
}

void CCell::RecomputeRatios(int flags) {
  // An empty cell keeps its old shares and dominant profession. The total counts unassigned people
  // too, so the shares can add up to less than 1.
  if ((flags & RATIO_PROFESSIONS) && m_total > 0) {
    int most = 0;
    for (int p = 0; p < kProfessions; ++p) {
      m_shares[p] = static_cast<float>(m_people[p]) / static_cast<float>(m_total);
      // Strictly more, so on a tie the earlier profession stays dominant.
      if (m_people[p] > most) {
        most = m_people[p];
        m_dominantProfession = static_cast<std::int16_t>(p);
      }
    }
  }
  const int miners = m_people[MINER];
  if ((flags & RATIO_DEPOSITS) && miners > 0 && m_deposits) {
    for (RWCollectable* member : *m_deposits) {
      auto* deposit = static_cast<CStockRecord*>(member);
      deposit->m_share = static_cast<float>(deposit->m_workers) / static_cast<float>(miners);
    }
  }
}

void CCell::DistributeByRatio() {
  const int miners = m_people[MINER];
  int left = miners;
  for (int i = 0; i < DepositCount(); ++i) {
    CStockRecord* deposit = DepositAt(i);
    // Fractions are cut off: 10 miners with shares 0.55 and 0.45 give 5 and 4 workers, and the one
    // left over is idle. The cap keeps shares that sum above 1 from using more miners than there
    // are.
    const int workers = std::min(static_cast<int>(deposit->m_share * static_cast<float>(miners)), left);
    deposit->m_workers = workers;
    left -= workers;
  }
  m_idle[MINER] = static_cast<std::uint8_t>(left);
}

int CCell::CountProfessions() const {
  return static_cast<int>(std::count_if(std::begin(m_people), std::end(m_people),
                                        [](std::uint8_t n) { return n > 0; }));
}

int CCell::AddPeople(int n, int profession) {
  // With 250 people and n = 10, only 5 fit. The cap on the total also keeps each one-byte
  // headcount from wrapping.
  const int added = std::min(n, kMaxPeople - m_total);
  if (added <= 0) return 0;
  m_people[profession] = static_cast<std::uint8_t>(m_people[profession] + added);
  m_total = static_cast<std::int16_t>(m_total + added);
  return added;
}

int CCell::RemovePeople(int n, int profession) {
  const int removed = std::min(n, static_cast<int>(m_people[profession]));
  if (removed > 0) {
    // Removing miners leaves the deposits' workers and the idle count as they were until
    // DistributeByRatio runs.
    m_people[profession] = static_cast<std::uint8_t>(m_people[profession] - removed);
    m_total = static_cast<std::int16_t>(m_total - removed);
  }
  return m_total;
}

void CCell::ReducePeople(int limit) {
  while (m_total > limit) {
    bool removed = false;
    // One round takes at most one person per profession and can stop midway. With 2 farmers, 1
    // miner, 4 unassigned and a limit of 3, the total goes from 7 to 5 and then 4, and the last
    // one comes from the unassigned.
    for (int p = 0; p < kProfessions && m_total > limit; ++p) {
      if (m_people[p] == 0) continue;
      --m_people[p];
      --m_total;
      removed = true;
    }
    if (removed) continue;
    const int rest = std::min(m_total - limit, static_cast<int>(m_unassigned));
    m_unassigned = static_cast<std::int16_t>(m_unassigned - rest);
    m_total = static_cast<std::int16_t>(m_total - rest);
    // Ends even above the limit, since nobody is left to take and the loop would never finish.
    return;
  }
}

bool CCell::MakeTable(CRangeTable*& table) {
  if (!table) table = new (std::nothrow) CRangeTable(16);
  return table != nullptr;
}

bool CCell::AddItem(CItemDef* item, int n) {
  if (!item || !MakeTable(m_items)) return false;
  m_items->Add(item, n);
  return true;
}

bool CCell::RemoveItem(CItemDef* item, int n) {
  if (!item || !m_items) return false;
  // Looked up before the units are taken, since afterwards the row may be gone. The answer tells
  // whether the item was present, not whether n units were.
  const bool held = m_items->FindById(item->m_id) != nullptr;
  m_items->TakeCount(item, n);
  return held;
}

void CCell::FreeItems() {
  if (!m_sharesContents) delete m_items;
  m_items = nullptr;
}

int CCell::ItemCount() const { return m_items ? m_items->RegisteredCount() : 0; }

CStockRow* CCell::FindItemEntry(int itemId) const {
  return m_items ? m_items->FindById(itemId) : nullptr;
}

int CCell::FindItem(int itemId) const {
  CStockRow* row = FindItemEntry(itemId);
  return row ? row->m_count : 0;
}

CIterator* CCell::BeginItems() {
  // An empty iterator stands in for a missing table, so callers can loop without a null check.
  return m_items ? m_items->Iterate() : &CNestedListIterator::Empty();
}

void CCell::CollectItems(COwningList& list) {
  if (!m_items) return;
  CIterator* items = m_items->Iterate();
  while (items->HasMore()) {
    auto* row = static_cast<CStockRow*>(items->Next());
    auto* spare = new (std::nothrow) CStockRow;
    if (!spare) continue;
    spare->m_count = row->m_count;
    spare->m_definition = row->m_definition;
    list.append(spare);
  }
  // One working copy of the headcount goes through all the parameters in turn, so m_people stays
  // unchanged whatever Consume does to it.
  int demands[kProfessions];
  std::copy(std::begin(m_people), std::end(m_people), demands);
  for (int p = 1; p <= kParameters && !list.isEmpty(); ++p) {
    m_items->Consume(p, demands, kProfessions, list);
  }
}

void CCell::AddEvent(CModifierInfo* instance, std::uint32_t flag) {
  if (!MakeTable(m_events)) {
    // The cell takes over the instance even when it cannot file it; the flag then stays unset.
    delete instance;
    return;
  }
  m_events->Add(instance, 1);
  m_flags |= flag;
}

void CCell::RemoveEvent(CModifierInfo* instance, std::uint32_t flag) {
  m_flags &= ~flag;
  if (m_events) m_events->TakeCount(instance, 1);
  // Deleted last, because TakeCount is still handed the instance.
  delete instance;
}

int CCell::EventCount() const { return m_events ? m_events->RegisteredCount() : 0; }

void CCell::CreateDeposits(int n) {
  if (m_deposits && !m_sharesContents) {
    m_deposits->clearAndDestroy();
    delete m_deposits;
  }
  // A negative n would become a huge size once cast, so it counts as 0.
  m_deposits = new (std::nothrow) COwningList(static_cast<size_t>(std::max(n, 0)));
}

void CCell::AddDeposit(CDefinition* resource, int amount) {
  if (!m_deposits) m_deposits = new (std::nothrow) COwningList(2);
  if (m_deposits) AddItemCount(*m_deposits, resource, amount, DepositPrototype());
}

void CCell::MineDeposit(CDefinition* resource, int amount) {
  if (m_deposits) delete TakeItemCount(*m_deposits, resource, amount);
}

CStockRecord* CCell::DepositAt(int i) const {
  if (!m_deposits || i < 0) return nullptr;
  return static_cast<CStockRecord*>(m_deposits->at(static_cast<size_t>(i)));
}

RWCollectable* CCell::GroupAt(int i) const {
  if (!m_caravans || i < 0) return nullptr;
  return m_caravans->at(static_cast<size_t>(i));
}

void CCell::AddGroup(RWCollectable* caravan) {
  if (!m_caravans) m_caravans = new (std::nothrow) COwningList(2);
  if (m_caravans) m_caravans->append(caravan);
}

RWCollectable* CCell::RemoveGroup(RWCollectable* caravan) {
  if (!m_caravans) return nullptr;
  for (size_t i = 0; i < m_caravans->entries(); ++i) {
    // Matches the very object, not an equal one, and hands it back undestroyed.
    if (m_caravans->at(i) == caravan) return m_caravans->removeAt(i);
  }
  return nullptr;
}
