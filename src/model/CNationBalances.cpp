// The nation's balances (resource points, food, diplomacy), the building of items, the losses
// that saboteurs and lost battles inflict, the sharing of workers and the resources page.
#include <algorithm>
#include <new>

#include "model/CCell.h"
#include "model/CItemDef.h"
#include "model/CNation.h"
#include "model/CResourceDef.h"
#include "model/CRulesTables.h"
#include "model/CStockRecord.h"
#include "model/CTrendMonitor.h"
#include "model/SimMath.h"
#include "platform/sys/Random.h"
#include "model/CScreenPort.h"

namespace {

// The sum is formed in 64 bits, so it cannot overflow before sim::Saturate brings it back to an
// int. Callers that subtract widen n before negating it, because the lowest int has no positive
// counterpart.
int Add(int balance, std::int64_t n) { return sim::Saturate(balance + n); }

CString Number(int n) {
  CString text;
  text.Format("%d", n);
  return text;
}

// Appends one row of texts that the caller's collection then holds.
void AppendRow(RWOrdered& rows, std::initializer_list<CString> texts) {
  auto* row = new (std::nothrow) COwningList(texts.size());
  // Without memory the row is simply missing from the page. A cell that cannot be allocated is
  // left out as well, and the later texts then move one column to the left.
  if (!row) return;
  for (const CString& text : texts) {
    if (auto* cell = new (std::nothrow) CCollectableString(text)) row->append(cell);
  }
  rows.append(row);
}

}  // namespace

void CNation::AddResourcePoints(int n) {
  CLockScope nation(NationLock);
  m_resourcePoints = Add(m_resourcePoints, n);
}

void CNation::SubtractResourcePoints(int n) {
  CLockScope nation(NationLock);
  m_resourcePoints = Add(m_resourcePoints, -std::int64_t{n});
}

// The test and the deduction share one lock, so two threads cannot both spend the same points. A
// balance of 10 pays a price of 10 and ends at 0; a price of 11 returns 0 and leaves the balance
// as it was.
int CNation::TrySpendResourcePoints(int n) {
  CLockScope nation(NationLock);
  if (m_resourcePoints < n) return 0;
  m_resourcePoints = Add(m_resourcePoints, -std::int64_t{n});
  return 1;
}

void CNation::AddFood(int n) {
  CLockScope nation(NationLock);
  m_foodReserve = Add(m_foodReserve, n);
}

void CNation::SubtractFood(int n) {
  CLockScope nation(NationLock);
  m_foodReserve = Add(m_foodReserve, -std::int64_t{n});
}

// Points and rating rise together, but spending lowers the points alone, so the rating keeps what
// was gained.
void CNation::AddDiplomacyPoints(int n) {
  CLockScope nation(NationLock);
  m_diplomacyPoints = Add(m_diplomacyPoints, n);
  m_diplomacyRating = Add(m_diplomacyRating, n);
}

int CNation::TrySpendDiplomacyPoints(int n) {
  CLockScope nation(NationLock);
  if (m_diplomacyPoints < n) return 0;
  m_diplomacyPoints = Add(m_diplomacyPoints, -std::int64_t{n});
  return 1;
}

void CNation::SetDiplomacyPoints(int n) {
  CLockScope nation(NationLock);
  m_diplomacyPoints = m_diplomacyRating = n;
}

// Hands out total in row order, so earlier rows win when the counts ask for too much: a total of
// 10 with counts 6, 7 and 3 gives 6, 4 and 0. The total must not be negative, or the clamp would
// get an upper bound below its lower one. A null row takes nobody and its count is skipped.
int CNation::ShareOut(RWOrdered& rows, size_t n, const std::vector<int>& counts, int total) {
  // The shortest of the three lengths bounds the loop, so neither rows nor counts is read past its
  // end.
  n = std::min({n, rows.entries(), counts.size()});
  int assigned = 0;
  for (size_t i = 0; i < n; ++i) {
    auto* row = static_cast<CStockRecord*>(rows.at(i));
    if (!row) continue;
    // A negative count assigns nobody.
    const int c = std::clamp(counts[i], 0, total - assigned);
    row->m_workers = c;
    // The share is a fraction of all workers, not of those assigned; a total of 0 gives 0 instead
    // of a division by zero.
    row->m_share = total > 0 ? static_cast<float>(c) / static_cast<float>(total) : 0.0f;
    assigned += c;
  }
  return assigned;
}

// Returns 1 while some producers remain without work. With 10 producers and counts 4 and 3, three
// stay unassigned and the answer is 1. A negative n counts as 0, which leaves them all unassigned.
int CNation::DistributeCounts(RWOrdered* entries, int n, const std::vector<int>& counts) {
  if (!entries) return 0;
  CLockScope nation(NationLock);
  const int total = m_people[CCell::PRODUCER];
  const int assigned = ShareOut(*entries, static_cast<size_t>(std::max(n, 0)), counts, total);
  m_unassigned[CCell::PRODUCER] = total - assigned;
  return m_unassigned[CCell::PRODUCER] > 0 ? 1 : 0;
}

// Stops at the first shortfall and describes only that one; reason stays untouched when the item
// is affordable. The item must not be null. BuildItems calls this with NationLock already held, so
// the lock has to allow nested entry by one thread.
bool CNation::CanPay(CItemDef* item, CString& reason) {
  CLockScope nation(NationLock);
  const char* name = item->Name();
  if (m_resourcePoints < item->m_cost) {
    reason.Format("You don't have enough %s to build a %s", "resource points", name);
    return false;
  }
  if (m_diplomacyPoints < item->m_secondValue) {
    reason.Format("You don't have enough %s to build a %s", "diplomacy points", name);
    return false;
  }
  int count = 0;
  const int* ids = item->m_requiredResources.Ids(count);
  const int* amounts = item->m_requiredResources.Values();
  // A null amounts array means that the item asks for no resources.
  for (int i = 0; amounts && i < count; ++i) {
    if (CNationData::GetResourceStock(ids[i]) >= amounts[i]) continue;
    CResourceDef* resource = m_rules ? m_rules->GetResource(ids[i]) : nullptr;
    if (resource) {
      reason.Format("You need %d units of %s to build a %s", amounts[i], resource->Name(), name);
    } else {
      reason.Format("You don't have enough %s to build a %s", "resources", name);
    }
    return false;
  }
  return true;
}

void CNation::ShowStatusError(const CString& text) {
  if (m_gameScreen && !text.IsEmpty()) m_gameScreen->SetStatusText(text, true);
}

int CNation::CanBuildItem(CItemDef* item) {
  if (!item) return 0;
  CString reason;
  // The status line is told after the lock is released: the screen's lock comes first.
  const bool payable = CanPay(item, reason);
  ShowStatusError(reason);
  return payable ? 1 : 0;
}

// Deducts without asking whether the nation can afford it, so call CanPay first and hold
// NationLock across both, as BuildItems does.
void CNation::PayItemCost(CItemDef* item) {
  if (!item) return;
  CLockScope nation(NationLock);
  m_resourcePoints = Add(m_resourcePoints, -std::int64_t{item->m_cost});
  m_diplomacyPoints = Add(m_diplomacyPoints, -std::int64_t{item->m_secondValue});
  int count = 0;
  const int* ids = item->m_requiredResources.Ids(count);
  const int* amounts = item->m_requiredResources.Values();
  for (int i = 0; amounts && i < count; ++i) {
    // A resource the nation has no entry for is skipped, and a count stops at 0.
    if (CStockEntry* entry = GetResourceEntry(ids[i])) entry->m_count = std::max(entry->m_count - amounts[i], 0);
  }
}

// Returns how many units were delivered, which may be fewer than n. For a cell, stocked units go
// first and cost nothing: with n of 5, 2 in stock and means for 2 more, the cell gets 4 and the
// status line tells what ran out.
int CNation::BuildItems(CCell* cell, CItemDef* item, int n) {
  if (!item || n <= 0) return 0;
  CString reason;
  int built = 0;
  {
    // LootLocked takes the two locks in this same order; reversing it in one place could deadlock
    // two threads.
    CLockScope nation(NationLock);
    CLockScope world(WorldLock);
    if (cell) {
      built = std::min(n, CNationData::GetItemStock(item->m_id));
      CNationData::TakeItemStock(item->m_id, built);
      n -= built;
    }
    // Units are paid for one at a time, because each payment changes what the next CanPay finds.
    for (int i = 0; i < n && CanPay(item, reason); ++i) {
      PayItemCost(item);
      ++built;
    }
    if (built > 0) {
      if (cell) {
        cell->AddItem(item, built);
      } else {
        CNationData::AddItemStock(item, built);
      }
      m_ownedItems.setBit(static_cast<size_t>(item->m_id));
    }
  }
  // Both locks end with the block above, which keeps the lock order CanBuildItem describes.
  ShowStatusError(reason);
  return built;
}

// Takes the balance by reference so that food and resource points share one routine: 200 drops to
// 180 and the answer is 1. The loss is posted after the nation lock is released but before the
// simulation resumes, and it is posted even when it is 0.
int CNation::LoseTenth(int& balance, int code) {
  SuspendSimulation();
  int lost;
  {
    CLockScope nation(NationLock);
    // A tenth of what there is: a balance below nothing has nothing to lose.
    lost = balance > 0 ? sim::Whole(balance * 0.1) : 0;
    balance = Add(balance, -std::int64_t{lost});
  }
  Post(code, lost);
  ResumeSimulation();
  return lost > 0 ? 1 : 0;
}

int CNation::LoseFood() { return LoseTenth(m_foodReserve, CTrendMonitor::EV_FOOD_LOST); }

int CNation::LoseResourcePoints() { return LoseTenth(m_resourcePoints, CTrendMonitor::EV_POINTS_LOST); }

// The work sits in LootLocked so that its locks are released before the simulation resumes.
void CNation::LootTreasury(double chance, CCell* cell) {
  SuspendSimulation();
  LootLocked(chance, cell);
  ResumeSimulation();
}

// Food, resource points, each stocked item and each resource are tested separately against chance.
// Only items pass to the cell; the other losses just leave the nation.
void CNation::LootLocked(double chance, CCell* cell) {
  // Each test and each amount takes a fresh draw.
  auto part = [](int amount) { return sim::Whole(plat::RandUnit() * amount); };
  CLockScope nation(NationLock);
  CLockScope world(WorldLock);
  if (plat::RandUnit() < chance) m_foodReserve = Add(m_foodReserve, -std::int64_t{part(m_foodReserve)});
  if (m_resourcePoints > 0 && plat::RandUnit() < chance) {
    m_resourcePoints = Add(m_resourcePoints, -std::int64_t{part(m_resourcePoints)});
  }
  // The stocked rows are collected first, so the loop that takes units does not depend on how
  // TakeItemStock changes m_itemStock.
  std::vector<CStockRow*> rows;
  for (CStockRow* row : m_itemStock) {
    if (row && row->m_count > 0) rows.push_back(row);
  }
  for (CStockRow* row : rows) {
    if (plat::RandUnit() >= chance) continue;
    const int k = part(row->m_count);
    auto* item = dynamic_cast<CItemDef*>(row->m_definition);
    // Without a cell to take them the units stay in the treasury.
    if (k <= 0 || !cell || !item) continue;
    CNationData::TakeItemStock(item->m_id, k);
    cell->AddItem(item, k);
  }
  for (CStockEntry* entry : m_resourceStock) {
    // Empty entries are dismissed before the draw, so they use up no random number.
    if (!entry || entry->m_count <= 0 || plat::RandUnit() >= chance) continue;
    entry->m_count -= part(entry->m_count);
  }
}

void CNation::BuildScrapAndResourceRows(RWOrdered& rows) {
  CLockScope nation(NationLock);
  const int consumed = m_scrapConsumed;
  AppendRow(rows, {"Scrap", Number(m_scrapStock), Number(m_lastCycle[LAST_SCRAP_PRODUCED]), Number(consumed),
                   Number(sim::Whole(consumed * m_yieldFactor * m_factors[FACTOR_POINTS_PER_SCRAP]))});
  // The index ties a stock entry to its converted and gained counts, so the three lists must keep
  // the same order. An entry skipped for lack of a resource definition still uses its index, and a
  // list that is too short reads as 0.
  for (size_t i = 0; i < m_resourceStock.size(); ++i) {
    CStockEntry* entry = m_resourceStock[i];
    auto* resource = entry ? dynamic_cast<CResourceDef*>(entry->m_definition) : nullptr;
    if (!resource) continue;
    const int converted = i < m_resourcesConverted.size() ? m_resourcesConverted[i] : 0;
    const int gained = i < m_resourcesGained.size() ? m_resourcesGained[i] : 0;
    AppendRow(rows, {resource->Name(), Number(entry->m_count), Number(gained), Number(converted),
                     Number(converted * resource->m_pointValue)});
  }
}
