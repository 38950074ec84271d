/*
 * Shows what is known about the other nations and turns a button into an action on the chosen
 * ones. Refresh loads ids, names and spy records, and a line of the nation list serves as index
 * into each of them. ShowRecordOf copies one record to m_current, which feeds the texts, the
 * resources, the item grid and its counts. OnPanelEvent collects the selection anew, checks it and
 * sets the action and the state. GetResult must run before DestroyPanel, which empties the
 * selection.
 */
#include "panels/CNationsNotice.h"

#include <algorithm>
#include <new>

#include "link/CWorldLink.h"
#include "model/CMapPort.h"
#include "model/CCellAddress.h"
#include "model/CItemDef.h"
#include "model/CNationSpyRecord.h"
#include "model/CStockRecord.h"
#include "panels/CNationsDialog.h"
#include "panels/PanelResource.h"
#include "model/CScreenServices.h"
#include "widgets/RefillListBox.h"

namespace {

// The same grid numbers go to CalcSize and SetColumnItems, so that the window fits its cells.
constexpr int kItemColumns = 3;
constexpr int kItemRows = 3;
constexpr int kItemCell = 32;
constexpr int kItemsStyle = OLS_BORDER | OLS_NOHIGHLIGHT;

CString Number(int value) {
  CString text;
  text.Format("%d", value);
  return text;
}

// The record holds a corner and a size, and the text names two corners: left 10, top 5, width 4
// and height 3 give the addresses for 10,5 and 14,8.
CString TerritoryText(const CNationSpyRecord& record) {
  const int x = record.m_figures[CNationSpyRecord::TERRITORY_LEFT];
  const int y = record.m_figures[CNationSpyRecord::TERRITORY_TOP];
  const CCellAddress first(x, y);
  const CCellAddress second(x + record.m_figures[CNationSpyRecord::TERRITORY_WIDTH],
                            y + record.m_figures[CNationSpyRecord::TERRITORY_HEIGHT]);
  CString text;
  text.Format("%s and %s", first.Format().c_str(), second.Format().c_str());
  return text;
}

}  // namespace

CNationsNotice::CNationsNotice(CImage*, NationsData* data, CScreenServices* services, CWorldLink* worldLink,
                               CMapPort* map)
    : m_services(services), m_worldLink(worldLink), m_cellManager(map) {
  // The record is taken over and deleted when the constructor ends, so its three numbers are
  // copied out. A null record leaves the members at their defaults.
  std::unique_ptr<NationsData> record(data);
  if (!record) return;
  m_preselected = record->selected;
  m_diplomacyPoints = record->diplomacyPoints;
  m_resourcePoints = record->resourcePoints;
}

CNationsNotice::~CNationsNotice() {
  DestroyPanel();
  // DestroyPanel keeps the spy records, so they are deleted here.
  m_records.clearAndDestroy();
}

SIZE* CNationsNotice::GetPanelSize(SIZE* out) {
  *out = SIZE{0, 185};
  return out;
}

void CNationsNotice::CreatePanel(CWnd* pane, CFont* font) {
  m_font = font;
  if (!m_panelCreated) {
    m_panelCreated = true;
    m_dialog = CPanelDialog::Open(std::make_unique<CNationsDialog>(pane), pane);
    m_panel = m_dialog;
    if (m_dialog) {
      CRect place;
      // The hidden text marks the place of the item grid. Its rectangle is in screen coordinates
      // and has to be converted, because the grid is a child of the dialog.
      if (CWnd* slot = m_dialog->GetDlgItem(IDC_CONTENTS_PLACE)) {
        slot->GetWindowRect(place);
        m_dialog->ScreenToClient(place);
      }
      const SIZE size = *COptionListCtrl::CalcSize(kItemColumns, kItemRows, kItemCell, kItemCell, kItemsStyle);
      m_items.Init(size.cx, size.cy);
      m_items.SetSkin(nullptr, nullptr);
      m_items.SetStyleFlag(kItemsStyle, 1);
      m_items.SetBorderColour(PALETTERGB(128, 128, 128));
      m_items.SetCountFont(font);
      if (m_items.Create(m_dialog)) {
        m_items.SetWindowPos(nullptr, place.left, place.top, size.cx, size.cy, SWP_NOZORDER | SWP_NOACTIVATE);
      }
    }
  }
  UpdatePanel();
  Refresh();
  if (!m_dialog || m_ids.isEmpty()) return;
  // The first nation is shown if the preselected id is not in the list.
  int index = 0;
  for (size_t i = 0; i < m_ids.entries(); ++i) {
    if (static_cast<RWCollectableInt*>(m_ids.at(i))->value() == m_preselected) {
      index = static_cast<int>(i);
      break;
    }
  }
  m_dialog->m_nations.SetSel(index, TRUE);
  // A selection set by code sends no event, so the selection and the record are brought up to date
  // by hand.
  CollectSelection();
  ShowRecordOf(index);
}

void CNationsNotice::Refresh() {
  m_names.clearAndDestroy();
  m_ids.clearAndDestroy();
  if (m_worldLink) m_worldLink->CopyContacts(m_ids, m_names);
  m_records.clearAndDestroy();
  // The records are asked for by name, so the names have to be loaded first.
  if (m_cellManager) m_cellManager->GetNationSpyRecords(m_names, m_records);
  if (m_dialog) RefillListBox(&m_dialog->m_nations, &m_names);
  // m_selected still points to the ids destroyed above and has to be rebuilt before it is read.
  CollectSelection();
}

// The entries are borrowed from m_ids, so this list is emptied with clear and never destroys them.
void CNationsNotice::CollectSelection() {
  m_selected.clear();
  if (!m_dialog) return;
  const int lines = m_dialog->m_nations.GetCount();
  for (int i = 0; i < lines; ++i) {
    if (m_dialog->m_nations.GetSel(i) > 0 && static_cast<size_t>(i) < m_ids.entries()) {
      m_selected.append(m_ids.at(static_cast<size_t>(i)));
    }
  }
}

// Works on a copy, so that the shown record survives when Refresh destroys m_records. An index
// outside the records, such as -1, leaves no record and blanks the panel.
void CNationsNotice::ShowRecordOf(int index) {
  m_current.reset();
  if (index >= 0 && static_cast<size_t>(index) < m_records.entries()) {
    m_current.reset(new (std::nothrow) CNationSpyRecord(*static_cast<CNationSpyRecord*>(m_records.at(static_cast<size_t>(index)))));
  }
  UpdatePanel();
}

void CNationsNotice::UpdatePanel() {
  if (!m_dialog) return;
  CNationsDialog& d = *m_dialog;
  if (m_current) {
    const auto& f = m_current->m_figures;
    d.m_territory = TerritoryText(*m_current);
    d.m_age.Format("%d yrs", f[CNationSpyRecord::AGE]);
    d.m_morale.Format("%d%%", f[CNationSpyRecord::AVERAGE_MORALE]);
    d.m_population = Number(f[CNationSpyRecord::POPULATION]);
    d.m_cells = Number(f[CNationSpyRecord::CELLS_CLAIMED]);
    d.m_food = Number(f[CNationSpyRecord::FOOD]);
    d.m_scrap = Number(f[CNationSpyRecord::SCRAP]);
    d.m_points = Number(f[CNationSpyRecord::RESOURCE_POINTS]);
    d.m_diplomacy = Number(f[CNationSpyRecord::DIPLOMACY]);
  } else {
    for (CString* text : {&d.m_territory, &d.m_age, &d.m_morale, &d.m_population, &d.m_cells, &d.m_food, &d.m_scrap,
                          &d.m_points, &d.m_diplomacy}) {
      text->Empty();
    }
  }
  d.UpdateData(FALSE);

  d.m_resources.ResetContent();
  if (m_current) {
    for (RWCollectable* member : m_current->m_resources) {
      const auto* entry = static_cast<CStockRecord*>(member);
      CString line;
      // A stock of 5 named Wood reads "Wood [5]"; an entry without a definition shows its count
      // alone.
      line.Format("%s [%d]", entry->m_definition ? entry->m_definition->Name() : "", entry->m_count);
      d.m_resources.AddString(line);
    }
  }

  // The grid is emptied before the early return, so that a nation without items does not keep the
  // previous one's.
  m_items.Clear();
  m_itemPictures.clear();
  m_itemValues.clear();
  if (!m_current || m_current->m_items.isEmpty()) return;
  for (RWCollectable* member : m_current->m_items) {
    const auto* row = static_cast<CStockRecord*>(member);
    const auto* item = dynamic_cast<const CItemDef*>(row->m_definition);
    // A missing picture leaves its cell empty; no box is shown for it.
    m_itemPictures.push_back(item && m_services ? m_services->LoadRequiredImage(item->m_pictureName.Text().c_str(), false)
                                                : nullptr);
    // The value is the row number, which GetStatistic and ShowItemName use as index into
    // m_current->m_items. It is added even when the picture is null, so both arrays stay equally
    // long.
    m_itemValues.push_back(static_cast<int>(m_itemValues.size()));
  }
  m_items.SetColumnItems(m_itemPictures.data(), kItemRows, kItemColumns, kItemCell, kItemCell, this,
                         static_cast<int>(m_itemValues.size()), m_itemValues.data(), m_itemValues.data(), this);
}

bool CNationsNotice::OnPanelEvent(const PanelEvent* event) {
  CNotice::OnPanelEvent(event);
  if (!event || !m_dialog) return true;
  // Counted afresh for each event, since the list may have changed since the last one.
  const int n = [this] {
    CollectSelection();
    return static_cast<int>(m_selected.entries());
  }();
  switch (event->id) {
    case IDC_NATION_SPY:
      // The cost grows with the number of nations: at 2 points each, three nations need 6. The
      // test for a cost above 0 lets an empty selection through to its own message, even if the
      // points are negative.
      if ((m_resourcePoints < kSpyResourceCost * n && kSpyResourceCost * n > 0) ||
          (m_diplomacyPoints < kSpyDiplomacyCost * n && kSpyDiplomacyCost * n > 0)) {
        Refuse("You do not have enough diplomacy or resource points to spy on all these players!");
      } else if (n == 0) {
        Refuse("No player has been selected to spy on");
      } else {
        m_result.action = NationsResult::ACTION_SPY;
        m_state = STATE_ACCEPTED;
      }
      break;
    case IDC_NATION_SABOTAGE:
      // The action is set only for exactly one nation.
      if (n > 1) {
        Refuse("You can sabotage only one player at a time!");
      } else if (n == 0) {
        Refuse("No player has been selected to sabotage");
      } else {
        m_result.action = NationsResult::ACTION_SABOTAGE;
        m_state = STATE_ACCEPTED;
      }
      break;
    case IDC_NATION_OFFER:
      if (n > 1) {
        Refuse("You can offer goods to only one player at a time!");
      } else if (n == 0) {
        Refuse("No player has been selected to offer goods to");
      } else {
        m_result.action = NationsResult::ACTION_OFFER;
        m_state = STATE_ACCEPTED;
      }
      break;
    case IDC_NATION_LIST:
      if (event->kind != PanelEvent::SELECTION_CHANGED) break;
      // Figures are shown for a single nation only; with none or several chosen the panel goes
      // blank. The index starts at -1, so it also goes blank if the list delivers nothing.
      if (m_dialog->m_nations.GetSelCount() == 1) {
        int index = -1;
        m_dialog->m_nations.GetSelItems(1, &index);
        ShowRecordOf(index);
      } else {
        ShowRecordOf(-1);
      }
      break;
    default:
      break;
  }
  return true;
}

// Setting the state to open replaces whatever the base class made of the event, so a refused
// button does not end the notice.
void CNationsNotice::Refuse(const char* text) {
  if (m_services) m_services->ShowError(text);
  m_state = STATE_OPEN;
}

void* CNationsNotice::GetResult() {
  // Emptied first, so that a second call does not list the ids twice.
  m_result.nations.clear();
  for (RWCollectable* id : m_selected) m_result.nations.push_back(static_cast<RWCollectableInt*>(id)->value());
  return &m_result;
}

void CNationsNotice::DestroyPanel() {
  m_panel = nullptr;
  // The grid is a window inside the dialog, so it goes first.
  if (m_items.m_hWnd) m_items.DestroyWindow();
  CPanelDialog::Close(m_dialog);
  m_itemPictures.clear();
  m_itemValues.clear();
  // The selection points into m_ids and is dropped before the ids are destroyed.
  m_selected.clear();
  m_names.clearAndDestroy();
  m_ids.clearAndDestroy();
}

// The value is a row number from UpdatePanel; without a record or outside its rows the count is 0.
int CNationsNotice::GetStatistic(int value) {
  if (!m_current || value < 0 || static_cast<size_t>(value) >= m_current->m_items.entries()) return 0;
  return static_cast<CStockRecord*>(m_current->m_items.at(static_cast<size_t>(value)))->m_count;
}

void CNationsNotice::ShowItemName(int value) {
  if (!m_services) return;
  // A value without a row passes null to the status line in place of a name.
  if (!m_current || value < 0 || static_cast<size_t>(value) >= m_current->m_items.entries()) {
    m_services->SetStatusText(nullptr, false);
    return;
  }
  const auto* row = static_cast<CStockRecord*>(m_current->m_items.at(static_cast<size_t>(value)));
  m_services->SetStatusText(row->m_definition ? row->m_definition->Name() : "", false);
}
