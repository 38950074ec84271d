// Caravans: the only way people and items move between the player's cells and to and from the
// treasury at the capital. They are formed from the move-items and treasury notices, walk
// their roads once a second at the terrain's pace, unload where they arrive, and turn back
// once when the road is cut or the destination is full.
#include <algorithm>
#include <cmath>
#include <string>
#include <vector>

#include "map/CellManager.h"
#include "model/CCaravan.h"
#include "model/CCell.h"
#include "model/CIterator.h"
#include "model/CItemDef.h"
#include "model/CNation.h"
#include "model/CRulesTables.h"
#include "model/CStockRecord.h"
#include "model/CTerrainDef.h"
#include "model/NoticeRecords.h"
#include "model/SoundNumbers.h"
#include "screen/CGameScreen.h"

namespace {

// Tested as a bit, so other flags do not matter: m_flags 3 passes, 5 does not.
constexpr std::uint32_t kMovableItem = 2;

bool IsMovable(const CItemDef* item) { return item && (item->m_flags & kMovableItem); }

// Copies of the road's cells, for a caravan to own.
void CopyRoad(const RWOrdered& road, RWOrdered& copy) {
  // Just the four address parts are copied; amounts, counts and tags of the road's cells stay
  // behind.
  for (RWCollectable* cell : road) {
    const auto* address = static_cast<const CCellAddress*>(cell);
    copy.append(new CCellAddress(address->m_a, address->m_b, address->m_c, address->m_d));
  }
}

// The movable item rows {units, item} the iterator walks, with units above 0.
std::vector<std::pair<CItemDef*, int>> MovableRows(CIterator* rows) {
  // A null iterator gives an empty result. The rows belong to live stock, so callers hold the
  // nation and world locks during the walk and keep the copied pairs afterwards.
  std::vector<std::pair<CItemDef*, int>> out;
  while (rows && rows->HasMore()) {
    const auto* row = static_cast<const CStockRecord*>(rows->Next());
    // The cast drops rows whose definition is something other than an item.
    auto* item = row ? dynamic_cast<CItemDef*>(row->m_definition) : nullptr;
    if (IsMovable(item) && row->m_count > 0) out.emplace_back(item, row->m_count);
  }
  return out;
}

// Returns -1 for an item that is not listed, which differs from a listed 0: SendItems moves
// everything in both cases, but a listed number above 0 holds units back.
int KeptUnits(const RWOrdered& keep, int itemId) {
  for (RWCollectable* entry : keep) {
    const auto* row = static_cast<const CStockRecord*>(entry);
    if (row->m_definition && row->m_definition->m_id == itemId) return row->m_count;
  }
  return -1;
}

}  // namespace

// What happened to caravans while locks were held. The methods that move or unload fill it in, and
// Tell passes it on once the view lock is released.
struct CellManager::CaravanNews {
  std::vector<std::string> errors;
  std::string status;
  bool sound = false;
  bool redrawCurrent = false;
};

// ---- Forming -----------------------------------------------------------------------------------------------

void CellManager::OpenMoveItems() {
  // All reasons to do nothing are tested before the simulation is suspended, because this method
  // does not resume it: it stays suspended when the notice is posted.
  if (!m_nation || !m_gameScreen || m_selection.isEmpty()) return;
  m_nation->SuspendSimulation();
  // Held cells stop caravans from stepping into or out of them and postpone attack orders, so the
  // counts gathered below stay meaningful while the notice is open.
  SetHeldCells(m_selection);
  auto* data = new MoveItemsData;
  // The rules number professions from 1, the cells from 0: entry 0 holds profession 1 and belongs
  // to m_people[0].
  for (int p = 1; p <= CCell::kProfessions; ++p) data->professions.push_back(m_rules ? m_rules->GetProfession(p) : nullptr);
  data->professionCounts.assign(CCell::kProfessions, 0);
  {
    CNationAndWorldScope locks;
    for (RWCollectable* entry : m_selection) {
      CCell* record = m_nation->FindCell(*static_cast<const CCellAddress*>(entry));
      if (!record) continue;
      for (int p = 0; p < CCell::kProfessions; ++p) data->professionCounts[static_cast<size_t>(p)] += record->m_people[p];
      for (auto [item, units] : MovableRows(record->BeginItems())) {
        // The same item from several cells becomes one row: 5 units in one cell and 3 in another
        // give 8. `items` and `itemCounts` share their index.
        auto found = std::find(data->items.begin(), data->items.end(), item);
        if (found == data->items.end()) {
          data->items.push_back(item);
          data->itemCounts.push_back(units);
        } else {
          data->itemCounts[static_cast<size_t>(found - data->items.begin())] += units;
        }
      }
    }
  }
  m_gameScreen->PostNotice(NT_MOVE_ITEMS, data, this);
}

// Builds one caravan per road, fills them from their first cells, and drops those that stay empty.
// `counts` holds people in the first kPeopleSlots slots; the slot kPeopleSlots + i belongs to
// items[i].
void CellManager::FormCaravans(const int counts[], int slotCount, const std::vector<CItemDef*>& items,
                               const RWOrdered& routes, int kind) {
  if (!m_nation || !counts) return;
  const int base = static_cast<int>(m_nation->GetTravelSpeedFactor());
  std::vector<CCaravan*> caravans;
  std::vector<CCellAddress> origins;
  for (RWCollectable* entry : routes) {
    const auto& road = *static_cast<const RWOrdered*>(entry);
    // An empty road has no origin. Skipping it before anything is added keeps `caravans` and
    // `origins` at matching indexes.
    if (road.isEmpty()) continue;
    // The divisions are whole: a base of 10 gives 10, 5 and 3.
    auto* caravan = new CCaravan(base, base / 2, base / 3, kind);
    RWOrdered cells, costs;
    CopyRoad(road, cells);
    BuildRouteCosts(road, costs);
    caravan->SetPath(cells, costs);
    caravans.push_back(caravan);
    const auto* origin = static_cast<const CCellAddress*>(road.first());
    origins.emplace_back(origin->m_a, origin->m_b, origin->m_c, origin->m_d);
  }
  const bool fromTreasury = kind == CCaravan::CARAVAN_FROM_TREASURY || kind == CCaravan::CARAVAN_TREASURY_MOVE;
  CaravanNews news;
  {
    CLockScope view(m_viewLock);
    FillCaravans(counts, slotCount, items, caravans, origins, fromTreasury);
    for (size_t k = 0; k < caravans.size(); ++k) {
      CCaravan* caravan = caravans[k];
      // Totals make sense after filling. A caravan with nothing aboard has not entered a cell or
      // the list yet, so deleting it here leaves no pointer behind.
      if (caravan->ComputeTotals() <= 0) {
        delete caravan;
        continue;
      }
      MoveCaravan(caravan, CCellAddress(), origins[k], news);
      m_caravans.append(caravan);
      // The whole road is redrawn, not just the cell where the caravan stands.
      for (int i = 0; i < caravan->GetWaypointCount(); ++i) InvalidateCell(*caravan->GetWaypoint(i), FALSE);
    }
  }
  Tell(news);
}

// Takes the wanted people and items out of their source and loads them. The caller holds the view
// lock, and origins[k] has to be the first cell of caravans[k].
void CellManager::FillCaravans(const int counts[], int slotCount, const std::vector<CItemDef*>& items,
                               const std::vector<CCaravan*>& caravans, const std::vector<CCellAddress>& origins,
                               bool fromTreasury) {
  {
    CNationAndWorldScope locks;
    for (int slot = 0; slot < slotCount && !caravans.empty(); ++slot) {
      int wanted = counts[slot];
      CItemDef* item = nullptr;
      if (slot >= kPeopleSlots) {
        const size_t index = static_cast<size_t>(slot - kPeopleSlots);
        // A slot beyond the item list, or one with a null item, is passed over. For people slots
        // `item` stays null, which selects the people branch below.
        if (index >= items.size() || !(item = items[index])) continue;
      }
      if (item && fromTreasury) {
        // The cargo is what the treasury really gives, never more than it holds.
        const int taken = std::min(wanted, m_nation->GetItemStock(item->m_id));
        // Treasury goods come from one common stock, so they all go to the first caravan instead
        // of being dealt out.
        if (taken <= 0) continue;
        m_nation->TakeItemStock(item, taken);
        caravans.front()->AddItems(item, taken);
        continue;
      }
      // Units are dealt one at a time in turns, so the load spreads over the origins. With 5
      // wanted from cells holding 1 and 10, the first gives 1 in the first pass and the second
      // gives 4.
      while (wanted > 0) {
        bool moved = false;
        for (size_t k = 0; k < caravans.size() && wanted > 0; ++k) {
          CCell* origin = m_nation->FindCell(origins[k]);
          if (!origin) continue;
          if (!item) {
            if (origin->m_people[slot] == 0) continue;
            origin->RemovePeople(1, slot);
            caravans[k]->AddPeople(slot, 1);
          } else {
            if (origin->FindItem(item->m_id) <= 0) continue;
            origin->RemoveItem(item, 1);
            caravans[k]->AddItems(item, 1);
          }
          --wanted;
          moved = true;
        }
        // A pass that moved nothing means every origin is empty or gone; without this exit the
        // loop would not end while units are still wanted.
        if (!moved) break;
      }
    }
    for (const CCellAddress& origin : origins) {
      if (CCell* record = m_nation->FindCell(origin)) {
        // The people left behind are shared out anew before the ratios are computed from the
        // result, once per origin after all removals.
        record->DistributeByRatio();
        record->RecomputeRatios(CCell::RATIO_ALL);
      }
    }
  }
}

// ---- Placing -----------------------------------------------------------------------------------------------

void CellManager::PlaceCaravan(CCaravan* caravan, const CCellAddress& cell) {
  // Puts the caravan into one cell's groups without taking it out of another. It does not enter
  // the list of caravans here.
  CaravanNews news;
  MoveCaravan(caravan, CCellAddress(), cell, news);
  Tell(news);
}

void CellManager::RemoveCaravanFromCell(CCaravan* caravan, const CCellAddress& cell) {
  // Takes the caravan out of the cell's groups; the caravan itself lives on and stays in the list.
  CaravanNews news;
  MoveCaravan(caravan, cell, CCellAddress(), news);
  Tell(news);
}

// Takes the caravan out of one cell's groups and into another's; a reset address stands for
// none. The panes of the current cell are refreshed later, with the locks released.
void CellManager::MoveCaravan(CCaravan* caravan, const CCellAddress& from, const CCellAddress& to, CaravanNews& news) {
  const CCellAddress current = GetCurrentCell();
  {
    CNationAndWorldScope locks;
    // A negative m_c marks a reset address, so one call can place, remove or move.
    if (from.m_c >= 0) {
      if (CCell* record = m_nation->FindCell(from)) record->RemoveGroup(caravan);
    }
    if (to.m_c >= 0) {
      if (CCell* record = m_nation->FindCell(to)) record->AddGroup(caravan);
    }
  }
  for (const CCellAddress* cell : {&from, &to}) {
    if (cell->m_c < 0) continue;
    InvalidateCell(*cell, FALSE);
    // The redraw is just noted here; Tell does it after the view lock is gone.
    if (current.m_c >= 0 && cell->isEqual(&current)) news.redrawCurrent = true;
  }
}

// ---- Moving ------------------------------------------------------------------------------------------------

void CellManager::AdvanceCaravans() {
  // One tick for all caravans. The simulation is suspended for the walk, and the news is told
  // before it resumes.
  if (!m_nation) return;
  {
    CLockScope view(m_viewLock);
    // With no caravans the tick ends before the simulation is suspended.
    if (m_caravans.isEmpty()) return;
  }
  m_nation->SuspendSimulation();
  CaravanNews news;
  {
    CLockScope view(m_viewLock);
    for (size_t i = 0; i < m_caravans.entries();) {
      auto* caravan = static_cast<CCaravan*>(m_caravans.at(i));
      // A caravan that ends leaves the list: the next one takes its place.
      if (!AdvanceLocked(caravan, 0, news)) ++i;
    }
  }
  Tell(news);
  m_nation->ResumeSimulation();
}

// True means that the caravan has ended and been deleted, so the caller must not use the pointer
// again.
bool CellManager::AdvanceCaravan(CCaravan* caravan, int force) {
  CaravanNews news;
  bool done = false;
  {
    CLockScope view(m_viewLock);
    done = AdvanceLocked(caravan, force, news);
  }
  Tell(news);
  return done;
}

CString CellManager::CellLabel(const CCellAddress& cell) {
  CString name = m_nation ? m_nation->GetCellName(cell) : CString();
  return name.IsEmpty() ? cell.Format() : name;
}

// Moves one caravan as far as its step allows, then unloads it, turns it back or ends it. The view
// lock must be held, and true means the caravan has been deleted.
bool CellManager::AdvanceLocked(CCaravan* caravan, int force, CaravanNews& news) {
  if (!caravan || !m_nation) return false;
  // j follows the cell where the caravan really stands, while its own position may already be
  // further along after the step.
  int j = caravan->GetPosition();
  const CCellAddress* at = caravan->GetWaypoint(j);
  // A caravan in a held cell waits without using up a step, as does one whose position is not on
  // its road.
  if (!at || IsHeldCell(*at)) return false;
  bool obstruction = false;
  if (caravan->StepAlongPath(force)) {
    const int target = caravan->GetPosition();
    // One step can pass several waypoints. From 2 to 5 the caravan is moved through 3, 4 and 5,
    // each tested before it is entered.
    while (j < target) {
      const CCellAddress& here = *caravan->GetWaypoint(j);
      const CCellAddress& next = *caravan->GetWaypoint(j + 1);
      if (IsHeldCell(next)) {
        // A held cell is a wait and not an obstruction: the position is set back to the cell
        // reached, and a later step tries again.
        caravan->SetPosition(j);
        break;
      }
      if (!(GetCellState(next) & STATE_CLAIMED)) {
        obstruction = true;
        break;
      }
      MoveCaravan(caravan, here, next, news);
      ++j;
    }
  }
  // Copied, because unloading may delete the caravan and its road with it.
  const CCellAddress stand = *caravan->GetWaypoint(j);
  const int last = caravan->GetWaypointCount() - 1;
  // Read now for the same reason: the status text needs it after the caravan may be gone.
  const bool returning = caravan->GetState() != 0;
  bool done = false, overcrowded = false;
  if (caravan->GetPosition() == last) {
    done = UnloadLocked(caravan, stand, 0, news);
    // An unforced unload fails when the people aboard do not all fit, which is what overcrowded
    // means here.
    overcrowded = !done;
  }
  if (!done && (obstruction || overcrowded)) {
    const CString here = CellLabel(stand);
    // A caravan turns back once. If it is stopped again on the way home, it is unloaded by force
    // where it stands.
    if (returning) {
      // The label of the road's end is taken before the unload destroys the road.
      const CString end = CellLabel(*caravan->GetWaypoint(last));
      news.errors.push_back(std::string("Caravan at ") + here.str() + " disbanded without arriving at " + end.str());
      done = UnloadLocked(caravan, stand, 1, news);
    } else {
      news.errors.push_back(std::string("Caravan at ") + here.str() + " starts on return journey because of an " +
                            (obstruction ? "obstruction" : "overcrowded destination"));
      // The position may point at a waypoint that was not reached. It is set to the cell where the
      // caravan stands before the road is reversed, so that the way back starts there.
      caravan->SetPosition(j);
      caravan->Reverse();
    }
  }
  if (done) {
    news.status = obstruction ? "Caravan abandoned" : returning ? "Caravan returns" : "Caravan arrived";
    news.sound = true;
  }
  return done;
}

// ---- Unloading ---------------------------------------------------------------------------------------------

bool CellManager::UnloadCaravan(CCaravan* caravan, const CCellAddress& cell, int force) {
  // True means that the caravan has ended; false means it is still alive with what did not fit.
  CaravanNews news;
  bool done = false;
  {
    CLockScope view(m_viewLock);
    done = UnloadLocked(caravan, cell, force, news);
  }
  Tell(news);
  return done;
}

// Empties the caravan into a cell, with items going to the treasury where that applies. Unless the
// unload is partial, the caravan is deleted even if cargo is left. The view lock must be held; the
// nation and world locks are taken inside.
bool CellManager::UnloadLocked(CCaravan* caravan, const CCellAddress& cell, int force, CaravanNews& news) {
  if (!caravan || !m_nation) return false;
  bool partial = false;
  {
    CNationAndWorldScope locks;
    CCell* record = m_nation->FindCell(cell);
    // A cell that is no longer the player's takes nothing: the cargo is lost with the caravan.
    if (record) {
      const int people = caravan->CountPeople();
      const int room = CCell::kMaxPeople - record->m_total;
      // With force the cargo is offered in full and the caravan ends, whatever room there is.
      partial = room < people && !force;
      // A partial unload shares the room out by each cargo's part of the people aboard.
      auto share = [&](int count) {
        // Rounding up can exceed the room, so callers cap the result. With room for 30 and 40
        // aboard, groups of 30 and 10 get 23 and 8, and the cap on roomLeft cuts the 8 to 7.
        return static_cast<int>(std::ceil(static_cast<double>(count) / people * static_cast<double>(room)));
      };
      int roomLeft = room;
      const COwningList& professions = caravan->Professions();
      for (size_t i = 0; i < professions.entries(); ++i) {
        const int profession = static_cast<RWCollectableInt*>(professions.at(i))->value();
        const int count = static_cast<RWCollectableInt*>(caravan->PeopleCounts().at(i))->value();
        int v = count;
        if (partial) {
          v = std::min({share(count), count, roomLeft});
          roomLeft -= v;
        }
        if (v <= 0 || profession < 0 || profession >= CCell::kProfessions) continue;
        // The cell tells how many it took, and exactly that number leaves the caravan.
        const int added = record->AddPeople(v, profession);
        caravan->AddPeople(profession, -added);
      }
      // Both the kind of caravan and the place must fit: a treasury caravan unloaded in another
      // cell puts its items into that cell's store.
      const bool toTreasury = (caravan->GetTag() == CCaravan::CARAVAN_TO_TREASURY ||
                               caravan->GetTag() == CCaravan::CARAVAN_TREASURY_MOVE) &&
                              m_capital.m_c >= 0 && cell.isEqual(&m_capital);
      const COwningList& items = caravan->Items();
      for (size_t i = 0; i < items.entries(); ++i) {
        auto* item = static_cast<CItemDef*>(items.at(i));
        const int count = static_cast<RWCollectableInt*>(caravan->ItemCounts().at(i))->value();
        // Items use the same share as people: with room for 30 of 40, 7 units give 5.25, rounded
        // up to 6.
        const int v = partial ? std::min(share(count), count) : count;
        if (v <= 0) continue;
        if (toTreasury) {
          m_nation->AddItemStock(item, v);
        } else if (!record->AddItem(item, v)) {
          // Items the cell refuses stay aboard, and are lost if the caravan ends below.
          continue;
        }
        caravan->AddItems(item, -v);
      }
      record->DistributeByRatio();
      record->RecomputeRatios(CCell::RATIO_ALL);
    }
  }
  // The caravan keeps its place in the cell and its remaining cargo, so AdvanceLocked can send it
  // back.
  if (partial) return false;
  // The caravan leaves the cell's groups while it still exists; EndCaravan deletes it. Both take
  // the nation and world locks, which have been released above.
  MoveCaravan(caravan, cell, CCellAddress(), news);
  EndCaravan(caravan);
  return true;
}

// Takes the caravan off the map and destroys it; people still aboard are lost. View lock held.
void CellManager::EndCaravan(CCaravan* caravan) {
  for (int i = 0; i < caravan->GetWaypointCount(); ++i) InvalidateCell(*caravan->GetWaypoint(i), FALSE);
  {
    // A cell given up on the way may still list it.
    CNationAndWorldScope locks;
    // Every cell on the road is cleared, since a pointer left in any group would outlive the
    // caravan.
    for (int i = 0; i < caravan->GetWaypointCount(); ++i) {
      if (CCell* record = m_nation->FindCell(*caravan->GetWaypoint(i))) record->RemoveGroup(caravan);
    }
  }
  for (size_t i = 0; i < m_caravans.entries(); ++i) {
    if (m_caravans.at(i) == caravan) {
      m_caravans.removeAt(i);
      break;
    }
  }
  // Deletion comes last: the redraw and the group search read the road from the caravan, and the
  // list is searched by its pointer.
  delete caravan;
}

// Passes the gathered news to the panes and the screen; callers have left the view lock before.
// Several errors are shown one by one, but there is one status text and one sound per batch, so
// the last status wins.
void CellManager::Tell(const CaravanNews& news) {
  if (news.redrawCurrent) RedrawCell(1);
  if (!m_gameScreen) return;
  for (const std::string& error : news.errors) m_gameScreen->ShowError(error.c_str());
  if (!news.status.empty()) m_gameScreen->SetStatusText(news.status.c_str(), false);
  if (news.sound) m_gameScreen->PlaySound(SOUND_CARAVAN_STOP);
}

// ---- Disbanding --------------------------------------------------------------------------------------------

void CellManager::DisbandAllCaravans() {
  if (!m_nation) return;
  m_nation->SuspendSimulation();
  CaravanNews news;
  {
    CLockScope view(m_viewLock);
    // Each round removes the first caravan, either directly or by a forced unload that ends it, so
    // the loop runs until the list is empty.
    while (!m_caravans.isEmpty()) {
      auto* caravan = static_cast<CCaravan*>(m_caravans.first());
      const CCellAddress* at = caravan->GetWaypoint(caravan->GetPosition());
      if (!at) {
        EndCaravan(caravan);
        continue;
      }
      // A fresh address is passed, so the call does not depend on a waypoint of the road it
      // destroys.
      UnloadLocked(caravan, CCellAddress(at->m_a, at->m_b, at->m_c, at->m_d), 1, news);
    }
  }
  Tell(news);
  m_nation->ResumeSimulation();
}

// Clears a cell of caravans: each is first pushed one step on, and those still there are unloaded
// by force. True tells that at least one had to be unloaded this way.
bool CellManager::DisbandCaravansIn(const CCellAddress& cell) {
  if (!m_nation) return false;
  CaravanNews news;
  bool disbanded = false;
  {
    CLockScope view(m_viewLock);
    // The world lock covers just the lookup, because the calls between two lookups take their own
    // locks.
    auto groupAt = [this, &cell](int i) {
      CLockScope world(WorldLock);
      const CCell* record = m_nation->FindCell(cell);
      return record ? static_cast<CCaravan*>(record->GroupAt(i)) : nullptr;
    };
    std::vector<CCaravan*> standing;
    // The groups are copied first, as advancing changes them. Inserting at the front makes the
    // last group move first.
    for (int i = 0; CCaravan* caravan = groupAt(i); ++i) standing.insert(standing.begin(), caravan);
    for (CCaravan* caravan : standing) AdvanceLocked(caravan, 1, news);
    // Group 0 is asked for anew each time, since a forced unload removes the caravan from the
    // cell.
    while (CCaravan* caravan = groupAt(0)) {
      UnloadLocked(caravan, cell, 1, news);
      disbanded = true;
    }
  }
  Tell(news);
  return disbanded;
}

// Finds a caravan by its place in the current cell's groups, or null. The callers hold the view
// lock, which keeps the caravan from being ended after the world lock is released here.
CCaravan* CellManager::CurrentCellCaravan(int index) {
  const CCellAddress current = GetCurrentCell();
  CLockScope world(WorldLock);
  const CCell* record = m_nation ? m_nation->FindCell(current) : nullptr;
  return record ? static_cast<CCaravan*>(record->GroupAt(index)) : nullptr;
}

void CellManager::HoldCaravan(int index) {
  if (!m_nation) return;
  m_nation->SuspendSimulation();
  {
    CLockScope view(m_viewLock);
    // An index with no caravan behind it changes nothing, and the simulation resumes all the same.
    if (CCaravan* caravan = CurrentCellCaravan(index)) caravan->SetPaused(1);
  }
  m_nation->ResumeSimulation();
}

void CellManager::ResumeCaravan(int index) {
  if (!m_nation) return;
  m_nation->SuspendSimulation();
  {
    CLockScope view(m_viewLock);
    if (CCaravan* caravan = CurrentCellCaravan(index)) caravan->SetPaused(0);
  }
  m_nation->ResumeSimulation();
}

void CellManager::DisbandCaravan(int index) {
  if (!m_nation) return;
  m_nation->SuspendSimulation();
  CaravanNews news;
  bool disbanded = false;
  {
    CLockScope view(m_viewLock);
    if (CCaravan* caravan = CurrentCellCaravan(index)) {
      // Copied before the unload, which deletes the caravan that owns the waypoint.
      const CCellAddress at = *caravan->GetWaypoint(caravan->GetPosition());
      disbanded = UnloadLocked(caravan, CCellAddress(at.m_a, at.m_b, at.m_c, at.m_d), 1, news);
    }
  }
  // Set after the unload, so the text appears just when a caravan was really there.
  if (disbanded) news.status = "Disbanded caravan";
  Tell(news);
  m_nation->ResumeSimulation();
}

// ---- The treasury ------------------------------------------------------------------------------------------

void CellManager::OpenTreasury(const CCellAddress& cell) {
  // Collects the movable goods of a cell and of the treasury for a notice, provided a road joins
  // them. Once the notice is posted the simulation stays suspended; this method resumes it on
  // failure.
  if (!m_nation || !m_gameScreen) return;
  m_nation->SuspendSimulation();
  const CCellAddress capital = GetCapital();
  const CCellAddress target(cell.m_a, cell.m_b, cell.m_c, cell.m_d);
  RWOrdered origins;
  // The list gets the address of a local, so it is used within this call and not kept.
  CCellAddress origin(capital.m_a, capital.m_b, capital.m_c, capital.m_d);
  if (capital.m_c >= 0) origins.append(&origin);
  const bool road = PlanRoutes(origins, &target) != nullptr;
  auto* data = road ? new CellTreasuryData : nullptr;
  if (data) {
    CNationAndWorldScope locks;
    CCell* record = m_nation->FindCell(target);
    if (record) {
      data->cell = target;
      for (auto [item, units] : MovableRows(record->BeginItems())) {
        auto* row = new CStockRow;
        row->m_count = units;
        row->m_definition = item;
        data->cellItems->append(row);
      }
      for (auto [item, units] : MovableRows(m_nation->IterateItemStock())) {
        auto* row = new CStockRow;
        row->m_count = units;
        row->m_definition = item;
        data->treasuryItems->append(row);
      }
    } else {
      // A cell without a record ends up with the same message as a missing road.
      delete data;
      data = nullptr;
    }
  }
  if (!data) {
    m_nation->ResumeSimulation();
    m_gameScreen->ShowError("There is no road between the treasury and this cell!");
    return;
  }
  m_gameScreen->PostNotice(NT_CELL_TREASURY, data, this);
}

// Turns the notice's answer into caravans both ways. The lists name what stays, not what moves:
// with 10 units in the cell and 4 to keep, 6 go to the capital.
void CellManager::TransferWithTreasury(const CCellAddress& cell, const RWOrdered& keepInCell,
                                       const RWOrdered& keepInTreasury) {
  if (!m_nation) return;
  {
    CLockScope world(WorldLock);
    if (!m_nation->FindCell(cell)) return;
  }
  const CCellAddress capital = GetCapital();
  if (capital.m_c < 0) return;
  // Each direction gets its own caravan, and goods on their way to the treasury are not yet in its
  // stock when the second call counts it.
  SendItems(cell, capital, keepInCell, false, CCaravan::CARAVAN_TO_TREASURY);
  SendItems(capital, cell, keepInTreasury, true, CCaravan::CARAVAN_FROM_TREASURY);
}

void CellManager::SendItems(const CCellAddress& from, const CCellAddress& to, const RWOrdered& keep, bool fromTreasury,
                            int kind) {
  if (!m_nation) return;
  std::vector<CItemDef*> items;
  // The zeros fill the people slots, so the item counts appended below start at the slot where
  // FormCaravans expects items[0].
  std::vector<int> counts(kPeopleSlots, 0);
  {
    CNationAndWorldScope locks;
    CIterator* rows = nullptr;
    if (fromTreasury) {
      rows = m_nation->IterateItemStock();
    } else if (CCell* record = m_nation->FindCell(from)) {
      rows = record->BeginItems();
    }
    for (auto [item, units] : MovableRows(rows)) {
      const int kept = KeptUnits(keep, item->m_id);
      // An unlisted item moves as a whole. For a listed one the difference moves, and keeping as
      // much as there is, or more, moves nothing.
      const int moved = kept < 0 ? units : units - kept;
      if (moved <= 0) continue;
      items.push_back(item);
      counts.push_back(moved);
    }
  }
  RWOrdered origins;
  CCellAddress origin(from.m_a, from.m_b, from.m_c, from.m_d);
  origins.append(&origin);
  const CCellAddress target(to.m_a, to.m_b, to.m_c, to.m_d);
  const COwningList* routes = PlanRoutes(origins, &target);
  // Nothing has been taken from the stock up to here, so a missing road leaves both sides as they
  // were.
  if (!routes) {
    if (m_gameScreen) m_gameScreen->ShowError("Unable to move items to/from the treasury");
    return;
  }
  // The goods are taken in FillCaravans, which checks the stock again, as it may have changed
  // since it was counted.
  FormCaravans(counts.data(), static_cast<int>(counts.size()), items, *routes, kind);
}
