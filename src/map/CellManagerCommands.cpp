// The cell commands: abandoning cells, professions and miners, building items, naming cells,
// writing to a cell's owner, and the go-to list of named cells.
#include <algorithm>
#include <cstdio>
#include <memory>
#include <string>
#include <vector>

#include "link/CWorldLink.h"
#include "map/CellManager.h"
#include "model/CCaravan.h"
#include "model/CCell.h"
#include "model/CItemDef.h"
#include "model/CNation.h"
#include "model/CResourceDef.h"
#include "model/CRulesTables.h"
#include "model/CStockRecord.h"
#include "model/CTerrainDef.h"
#include "model/NoticeRecords.h"
#include "screen/CGameScreen.h"
#include "widgets/CPopupListCtrl.h"

namespace {

constexpr int kGoToListWidth = 180;
constexpr int kGoToListHeight = 120;
constexpr int kFrameBorder = 5;
constexpr int kPaneRowHeight = 40;
constexpr std::uint32_t kMovable = 2;

const CCellAddress& AddressAt(const RWOrdered& list, size_t i) { return *static_cast<const CCellAddress*>(list.at(i)); }

std::string Printed(const char* format, int value) {
  char text[160];
  std::snprintf(text, sizeof text, format, value);
  return text;
}

}  // namespace

// ---- Abandoning cells -----------------------------------------------------------------------------------

void CellManager::ConfirmAbandon(const RWOrdered* cells) {
  if (!cells || cells->isEmpty() || !m_nation || !m_gameScreen) return;
  std::string text = "Do you really want to abandon these cell(s)?";
  std::vector<CCellAddress> asked;
  for (size_t i = 0; i < cells->entries(); ++i) {
    const CCellAddress& cell = AddressAt(*cells, i);
    int people = 0;
    bool named = false;
    {
      CLockScope world(WorldLock);
      const CCell* record = m_nation->FindCell(cell);
      if (!record) return;
      people = record->m_total;
      named = (record->m_flags & CCell::NAMED) != 0;
    }
    if (people > 0 && !HasNeighbourWithState(cell, STATE_CLAIMED)) {
      const CString name = named ? m_nation->GetCellName(cell) : cell.Format();
      m_gameScreen->ShowError(CString("People in cell ") + name + " have nowhere to flee");
      return;
    }
    const CCellAddress capital = GetCapital();
    if (capital.m_c >= 0 && capital.isEqual(&cell)) text += "\r\nYour treasury will be looted if you abandon your capital!";
    asked.push_back(cell);
  }
  // The answer abandons exactly the cells asked about, whatever is selected by then.
  int serial = 0;
  {
    CLockScope lock(m_viewLock);
    m_abandonQuestion.clearAndDestroy();
    for (const CCellAddress& cell : asked) m_abandonQuestion.append(new CCellAddress(cell));
    serial = ++m_abandonSerial;
  }
  m_gameScreen->PostNotice(NT_MESSAGE_BOX, new MessageBoxData{text, kPurposeAbandon, serial, MBM_YES_NO}, this);
}

void CellManager::AbandonCells(const RWOrdered& cells, bool lost) {
  for (size_t i = 0; i < cells.entries(); ++i) AbandonCell(AddressAt(cells, i), lost);
}

void CellManager::AbandonCell(const CCellAddress& cell, bool lost) {
  if (!m_nation || !cell.IsInWorld()) return;
  m_nation->SuspendSimulation();
  CCellAddress target(cell.m_a, cell.m_b, cell.m_c, cell.m_d);
  int state = GetCellState(target);
  // The view's lock comes before the nation's: the capital is read first.
  const CCellAddress capital = GetCapital();
  const bool isCapital = capital.m_c >= 0 && capital.isEqual(&target);
  {
    CNationAndWorldScope locks;
    CCell* record = m_nation->FindCell(target);
    if (!record) {
      m_nation->ResumeSimulation();
      return;
    }
    record->m_flags &= ~CCell::CAPITAL;
    if (isCapital) m_nation->LootTreasury(0.5, record);
  }
  if (isCapital) MoveLostCapital(target);
  if (DisbandCaravansIn(target) && m_gameScreen)
    m_gameScreen->SetStatusText("Caravan(s) disbanded in abandoned cell", false);
  std::vector<CCellAddress> neighbours;
  for (int direction = 1; direction <= 6; ++direction) {
    CCellAddress next = target;
    if (target.GetNeighbour(direction, next) && FindStateRow(next.m_a, next.m_b, next.m_c) &&
        (GetCellState(next) & STATE_CLAIMED))
      neighbours.emplace_back(next.m_a, next.m_b, next.m_c, next.m_d);
  }
  FleeToNeighbours(target, neighbours);
  if (!lost) GiveItemsToNeighbours(target, neighbours);

  state &= ~STATE_CLAIMED;
  target.m_tag = static_cast<std::uint8_t>(state);
  SetCellState(target);
  m_nation->InvalidateTerritoryBounds();
  m_nation->ReplaceCell(target, nullptr);
  if (GetCurrentCell().isEqual(&target)) RedrawCell(0);
  InvalidateCell(target, TRUE);
  if (m_gameScreen) {
    m_gameScreen->UpdateLocator(target.GetX(), target.GetY(), state);
    m_gameScreen->SetStatusText("Cell abandoned", false);
  }
  m_nation->ResumeSimulation();
  if (m_worldLink) m_worldLink->SendCellCommand(&target, NR_ABANDON_CELL, state);
}

void CellManager::FleeToNeighbours(const CCellAddress& cell, const std::vector<CCellAddress>& neighbours) {
  if (neighbours.empty()) return;
  size_t turn = 0;
  for (;;) {
    {
      CLockScope world(WorldLock);
      const CCell* record = m_nation->FindCell(cell);
      if (!record || record->m_total <= 0) return;
    }
    const CCellAddress& to = neighbours[turn];
    if (m_nation->MovePeople(cell, to, -1, 1) == 0) {
      // People in no profession never move: they are lost with the cell.
      if (m_gameScreen) m_gameScreen->ShowError("Unable to move people from abandoned cell!");
      return;
    }
    InvalidateCell(to, FALSE);
    turn = (turn + 1) % neighbours.size();
  }
}

void CellManager::GiveItemsToNeighbours(const CCellAddress& cell, const std::vector<CCellAddress>& neighbours) {
  if (neighbours.empty()) return;
  std::vector<const CCellAddress*> receivers;
  {
    CNationAndWorldScope locks;
    CCell* record = m_nation->FindCell(cell);
    if (!record) return;
    size_t turn = 0;
    CIterator* rows = record->BeginItems();
    while (rows->HasMore()) {
      const auto* row = static_cast<const CStockRecord*>(rows->Next());
      auto* item = row ? static_cast<CItemDef*>(row->m_definition) : nullptr;
      if (!item || !(item->m_flags & kMovable)) continue;
      for (int unit = 0; unit < row->m_count; ++unit) {
        // The next neighbour in turn that has a record takes the unit.
        CCell* to = nullptr;
        for (size_t tries = 0; tries < neighbours.size() && !to; ++tries) {
          const CCellAddress& next = neighbours[turn];
          turn = (turn + 1) % neighbours.size();
          if ((to = m_nation->FindCell(next)) != nullptr) receivers.push_back(&next);
        }
        if (!to) return;
        to->AddItem(item, 1);
      }
    }
  }
  for (const CCellAddress* to : receivers) InvalidateCell(*to, FALSE);
}

// ---- Professions and miners ---------------------------------------------------------------------------------

void CellManager::AssignProfessions() {
  if (!m_nation || !m_gameScreen) return;
  m_nation->SuspendSimulation();
  auto* data = new AssignData;
  data->counts.assign(CCell::kProfessions, 0);
  for (int p = 1; p <= CCell::kProfessions; ++p) {
    const CProfessionDef* profession = m_rules ? m_rules->GetProfession(p) : nullptr;
    data->labels.emplace_back(profession ? profession->Name() : "");
    data->descriptions.emplace_back(profession ? profession->m_description.Text().c_str() : "");
  }
  SetHeldCells(m_selection);
  {
    CLockScope world(WorldLock);
    for (RWCollectable* entry : m_selection) {
      const CCell* record = m_nation->FindCell(*static_cast<const CCellAddress*>(entry));
      if (!record) continue;
      for (int p = 0; p < CCell::kProfessions; ++p) data->counts[static_cast<size_t>(p)] += record->m_people[p];
      if (record->m_unassigned > 0) data->available += record->m_unassigned;
    }
  }
  data->separator = "s: ";
  data->unit = "people";
  data->spreadRest = 1;
  m_gameScreen->PostNotice(NT_ASSIGN_PROFESSIONS, data, this);
}

void CellManager::ApplyProfessionCounts(const int wanted[], int professionCount, int available, const RWOrdered& cells) {
  if (!m_nation || !wanted) return;
  const int P = std::clamp(professionCount, 0, static_cast<int>(CCell::kProfessions));
  {
    CLockScope world(WorldLock);
    std::vector<CCell*> records;
    for (size_t i = 0; i < cells.entries(); ++i) {
      if (CCell* record = m_nation->FindCell(AddressAt(cells, i))) records.push_back(record);
    }
    int total = available;
    int current[CCell::kProfessions] = {};
    for (int p = 0; p < P; ++p) {
      total += wanted[p];
      for (const CCell* record : records) current[p] += record->m_people[p];
    }
    // Passes over the cells until the change is made; a pass that moves nobody makes the next
    // move at least one, and two such passes in a row end it.
    const auto passes = [&](int left, auto take) {
      bool atLeastOne = false;
      while (left > 0) {
        int moved = 0;
        for (CCell* record : records) {
          const int k = take(*record, left, atLeastOne);
          left -= k;
          moved += k;
        }
        if (moved > 0) {
          atLeastOne = false;
        } else if (atLeastOne) {
          break;
        } else {
          atLeastOne = true;
        }
      }
    };
    for (int p = 0; p < P; ++p) {
      const int excess = current[p] - wanted[p];
      if (excess <= 0) continue;
      const float ratio = current[p] ? 1.0f - static_cast<float>(wanted[p]) / static_cast<float>(current[p]) : 0.0f;
      passes(excess, [&](CCell& record, int left, bool atLeastOne) {
        const int c = record.m_people[p];
        if (c <= 0) return 0;
        int k = static_cast<int>(static_cast<float>(c) * ratio);
        if (atLeastOne) k = std::max(k, 1);
        k = std::min({k, left, c});
        record.m_people[p] = static_cast<std::uint8_t>(c - k);
        record.m_unassigned = static_cast<std::int16_t>(record.m_unassigned + k);
        return k;
      });
    }
    for (int p = 0; p < P; ++p) {
      const int need = wanted[p] - current[p];
      if (need <= 0) continue;
      const float ratio = current[p] ? static_cast<float>(wanted[p]) / static_cast<float>(current[p]) - 1.0f : 0.0f;
      passes(need, [&](CCell& record, int left, bool atLeastOne) {
        const int u = record.m_unassigned;
        if (u <= 0) return 0;
        const int c = record.m_people[p];
        int k = static_cast<int>(static_cast<float>(c) * ratio);
        if (k == 0 && current[p] == 0 && total > 0) k = record.m_total * left / total;
        if (atLeastOne) k = std::max(k, 1);
        k = std::min({k, left, u});
        record.m_unassigned = static_cast<std::int16_t>(u - k);
        record.m_people[p] = static_cast<std::uint8_t>(c + k);
        return k;
      });
    }
    for (CCell* record : records) {
      record->DistributeByRatio();
      record->RecomputeRatios(CCell::RATIO_ALL);
    }
  }
  InvalidateCells(cells, FALSE);
}

void CellManager::AssignMiners() {
  if (!m_nation || !m_gameScreen) return;
  const CCellAddress cell = GetCurrentCell();
  bool searched = false;
  {
    CLockScope world(WorldLock);
    const CCell* record = m_nation->FindCell(cell);
    if (!record) return;
    searched = record->DepositCount() > 0;
  }
  if (!searched) {
    StartResourceSearch(cell);
    return;
  }
  m_nation->SuspendSimulation();
  auto data = std::make_unique<AssignData>();
  {
    CNationAndWorldScope locks;
    CCell* record = m_nation->FindCell(cell);
    RWOrdered known;
    if (record) m_nation->ListKnownCellResources(*record, known);
    if (!known.isEmpty()) {
      data->items = std::make_unique<RWOrdered>();
      for (RWCollectable* entry : known) {
        const auto* deposit = static_cast<const CStockRecord*>(entry);
        data->labels.emplace_back(deposit->m_definition->Name());
        data->descriptions.emplace_back(deposit->m_definition->m_description.Text().c_str());
        data->counts.push_back(deposit->m_workers);
        data->items->append(entry);
      }
      data->available = record->m_idle[CCell::MINER];
    }
  }
  if (!data->items) {
    m_gameScreen->ShowError("There seem to be some resources here, but your scientists are not familiar with them!");
    m_nation->ResumeSimulation();
    return;
  }
  data->separator = ": ";
  data->unit = "miner(s)";
  data->spreadRest = 0;
  m_gameScreen->PostNotice(NT_ASSIGN_MINERS, data.release(), this);
}

void CellManager::ApplyMinerCounts(const AssignResult& result) {
  if (!m_nation || !result.items) return;
  const CCellAddress cell = GetCurrentCell();
  {
    CLockScope world(WorldLock);
    CCell* record = m_nation->FindCell(cell);
    if (!record) return;
    // The rows are the current cell's: applied only while the cell still holds them.
    for (size_t i = 0; i < result.items->entries() && i < result.counts.size(); ++i) {
      auto* row = static_cast<CStockRecord*>(result.items->at(i));
      bool held = false;
      for (int k = 0; k < record->DepositCount() && !held; ++k) held = record->DepositAt(k) == row;
      if (held) row->m_workers = std::max(result.counts[i], 0);
    }
    record->m_idle[CCell::MINER] = static_cast<std::uint8_t>(std::clamp(result.available, 0, 255));
    record->RecomputeRatios(CCell::RATIO_DEPOSITS);
  }
  InvalidateCell(cell, FALSE);
}

// ---- Building items ---------------------------------------------------------------------------------------------

void CellManager::ChooseItemToBuild() {
  if (!m_nation || !m_gameScreen) return;
  m_nation->SuspendSimulation();
  RWOrdered items;
  m_nation->CopyInventedItems(items);
  if (items.isEmpty()) {
    m_nation->ResumeSimulation();
    m_gameScreen->ShowError("No items have been invented yet!");
    return;
  }
  SetHeldCells(m_selection);
  auto* data = new ItemPickData;
  data->initialQuantity = static_cast<int>(m_selection.entries());
  for (RWCollectable* entry : items) {
    auto* item = static_cast<CItemDef*>(entry);
    data->itemIds.push_back(item->m_id);
    data->names.emplace_back(item->Name());
    const CString& description = item->m_description.Text();
    data->descriptions.emplace_back(description.IsEmpty() ? "(No description)" : description.c_str());
    data->pictures.push_back(m_gameScreen->LoadRequiredImage(item->m_pictureName.Text(), false));
    data->costs.push_back(ItemCostLine(*item));
  }
  m_gameScreen->PostNotice(NT_ITEM_PICK, data, this);
}

std::string CellManager::ItemCostLine(const CItemDef& item) {
  char part[160];
  std::string line;
  const CProfessionDef* profession = m_rules ? m_rules->GetProfession(item.m_operatorProfession) : nullptr;
  if (profession) {
    std::snprintf(part, sizeof part, "%ss: %d", profession->Name(), item.m_operators);
  } else {
    std::snprintf(part, sizeof part, "People: %d", item.m_operators);
  }
  line = part;
  line += Printed(", RP: %d", item.m_cost);
  int count = 0;
  const int* ids = item.m_requiredResources.Ids(count);
  const int* amounts = item.m_requiredResources.Values();
  for (int i = 0; ids && i < count; ++i) {
    const CResourceDef* resource = m_rules ? m_rules->GetResource(ids[i]) : nullptr;
    std::snprintf(part, sizeof part, ", %s: %d", resource ? resource->Name() : "?", amounts ? amounts[i] : 0);
    line += part;
  }
  return line;
}

int CellManager::BuildItems(int itemId, int quantity, bool forTrade) {
  if (!m_nation || !m_rules) return 0;
  CItemDef* item = m_rules->GetItem(itemId);
  RWOrdered cells;
  for (RWCollectable* cell : m_selection) cells.append(cell);
  const int n = static_cast<int>(cells.entries());
  if (!item || quantity <= 0 || n <= 0) return 0;
  int built = 0;
  bool shortage = false;
  if (forTrade) {
    built = m_nation->BuildItems(nullptr, item, quantity);
  } else {
    bool stop = false;
    while (quantity > 0 && !stop) {
      for (size_t i = 0; i < cells.entries() && quantity > 0; ++i) {
        CNationAndWorldScope locks;
        CCell* record = m_nation->FindCell(AddressAt(cells, i));
        if (!record || m_nation->BuildItems(record, item, 1) != 1) {
          stop = true;
          break;
        }
        ++built;
        --quantity;
        // People of the item's profession (everyone for an item without one) run it.
        const int p = item->m_operatorProfession - 1;
        const int operators = p >= 0 && p < CCell::kProfessions ? record->m_people[p] : record->m_total;
        if (operators < item->m_operators) shortage = true;
      }
    }
  }
  if (!m_gameScreen) return built;
  CString text;
  if (shortage) {
    text.Format("There is not enough people to operate the %s", item->Name());
    if (built > 1) text += "s";
  }
  if (built > 0) {
    // The building report goes first; the shortage stays readable after it.
    CString report;
    report.Format("Built %d %s(s)", built, item->Name());
    if (!forTrade) {
      report += Printed(" in %d cell", n).c_str();
      if (n > 1) report += "s";
    }
    text = text.IsEmpty() ? report : report + ". " + text;
  }
  if (!text.IsEmpty()) m_gameScreen->SetStatusText(text, false);
  if (built > 0) RedrawCell(0);
  return built;
}

// ---- Naming and messages ---------------------------------------------------------------------------------------------

void CellManager::NameCell(const CCellAddress& cell) {
  if (cell.m_c < 0 || cell.m_d < 0 || !m_nation || !m_gameScreen) return;
  m_nation->SuspendSimulation();
  auto* data = new CellNameData;
  char label[64];
  std::snprintf(label, sizeof label, "Cell [%d,%d,%d,%d]", cell.m_a, cell.m_b, cell.m_c, cell.m_d);
  data->label = label;
  data->currentName = m_nation->GetCellName(cell).c_str();
  data->cell = CCellAddress(cell.m_a, cell.m_b, cell.m_c, cell.m_d);
  const CCellAddress capital = GetCapital();
  data->isCapital = capital.m_c >= 0 && capital.isEqual(&cell) ? 1 : 0;
  m_gameScreen->PostNotice(NT_CELL_NAME, data, this);
}

void CellManager::ApplyCellName(const CellNameResult& result) {
  if (!m_nation) return;
  const CCellAddress& cell = result.cell;
  const CString old = m_nation->GetCellName(cell);
  m_nation->SetCellName(cell, result.name.c_str());
  if (m_worldLink) m_worldLink->SendCellText(&cell, result.name.c_str(), result.makeCapital);
  // The map writes the name from the cell's corner in the bold font: that box is drawn again.
  const int length = std::max(old.GetLength(), static_cast<int>(result.name.size()));
  if (length > 0 && GetSafeHwnd() && m_gameScreen) {
    CClientDC dc(this);
    CFont* previous = dc.SelectObject(m_gameScreen->GetBoldTextFont());
    TEXTMETRIC metrics{};
    dc.GetTextMetrics(&metrics);
    dc.SelectObject(previous);
    CPoint at;
    CellToScreenTopLeft(cell, at);
    const CRect box(at, CSize(length * metrics.tmMaxCharWidth, metrics.tmHeight + metrics.tmExternalLeading));
    InvalidateRect(&box, TRUE);
  }
  InvalidateCell(cell, FALSE);
  if (result.makeCapital) SetCapital(cell);
}

void CellManager::MessageCellOwner(const CCellAddress& cell) {
  if (m_worldLink && cell.IsInWorld()) m_worldLink->OpenCellMessage(cell);
}

// ---- The go-to list --------------------------------------------------------------------------------------------------

void CellManager::GetGoToListRect(CRect& out) {
  SIZE pane{0, 0};
  SIZE status{0, 0};
  if (m_gameScreen) {
    if (const SIZE* size = m_gameScreen->GetScrollPaneSize()) pane = *size;
    m_gameScreen->GetStatusLineSize(&status);
  }
  const int left = pane.cx + 2 * kFrameBorder;
  const int top = GetClientSize().cy - status.cy - 3 * (kPaneRowHeight + kFrameBorder);
  out.SetRect(left, top, left + kGoToListWidth, top + kGoToListHeight);
}

void CellManager::ToggleGoToList() {
  if (!GetSafeHwnd() || !m_nation) return;
  if (!m_goToList) {
    auto list = std::make_unique<CPopupListCtrl>();
    CRect rect;
    GetGoToListRect(rect);
    if (!list->Create(WS_CHILD | WS_BORDER | LVS_REPORT | LVS_SINGLESEL | LVS_NOCOLUMNHEADER, rect, this, kGoToListId))
      return;
    list->SetBkColor(RGB(0, 0, 0));
    list->SetTextBkColor(RGB(0, 0, 0));
    list->SetTextColor(RGB(255, 255, 0));
    CRect client;
    list->GetClientRect(client);
    list->InsertColumn(0, "", LVCFMT_LEFT, client.Width());
    m_goToList = std::move(list);
  }
  if (m_goToList->IsWindowVisible()) {
    m_goToList->Hide();
    return;
  }
  m_goToCells.clearAndDestroy();
  m_nation->ListNamedCells(m_goToCells);
  m_goToList->DeleteAllItems();
  for (size_t i = 0; i < m_goToCells.entries(); ++i) {
    m_goToList->InsertItem(static_cast<int>(i), m_nation->GetCellName(AddressAt(m_goToCells, i)));
  }
  m_goToList->Show();
  // An empty black list says nothing by itself.
  if (m_goToCells.entries() == 0 && m_gameScreen) {
    m_gameScreen->SetStatusText("No cell has a name yet: the cells you name are listed here.", false);
  }
}

int CellManager::OnGoToListSelect() {
  if (!m_goToList || !m_goToList->IsWindowVisible()) return 1;
  const int row = m_goToList->GetNextItem(-1, LVNI_SELECTED);
  if (row < 0 || row >= static_cast<int>(m_goToCells.entries())) return 1;
  m_goToList->Hide();
  // The release of the click that chose the row reaches the map under the list: it is not a
  // click on the map.
  if (::GetKeyState(VK_LBUTTON) < 0) m_ignoreButtonUp = true;
  const CCellAddress cell = AddressAt(m_goToCells, static_cast<size_t>(row));
  GoToCell(cell, true);
  return 1;
}
