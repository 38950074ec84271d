/*
 * Lets the player split counts between an origin and a destination list. Both count arrays have
 * the same layout, professions first and items after them, so one entry index serves both.
 * FillSide shows the entries with a count above zero under values that GetStatistic maps back to
 * the counts. Choosing an entry fills the amount through OnCommand, and the two move buttons reach
 * MoveEntry through OnPanelEvent, after which both lists are refilled. The result points into the
 * record the notice owns, so it must not be used after the notice is gone.
 */
#include "panels/CMoveItemsNotice.h"

#include <algorithm>

#include "model/CItemDef.h"
#include "model/CTerrainDef.h"
#include "panels/CCaravanDialog.h"
#include "panels/PaneDialogs.h"
#include "panels/PanelResource.h"
#include "model/CScreenServices.h"

namespace {

// CalcSize and SetColumnItems get the same grid numbers, so that the window fits its cells.
constexpr int kListColumns = 4;
constexpr int kListRows = 2;
constexpr int kListCell = 32;
constexpr int kListStyle = OLS_STICKYSELECT | OLS_BORDER | OLS_KEEPSCROLL;

}  // namespace

CMoveItemsNotice::CMoveItemsNotice(CScreenServices* services, MoveItemsData* data)
    : m_data(data ? data : new MoveItemsData), m_services(services) {
  // A count list shorter than its definitions counts as 0 for the rest; only valid indexes are
  // read from here on.
  m_professionCount = static_cast<int>(m_data->professions.size());
  m_itemCount = static_cast<int>(m_data->items.size());
  // Count lists that are too long are cut as well, which keeps the items directly behind the
  // professions in the joined array.
  m_data->professionCounts.resize(m_data->professions.size(), 0);
  m_data->itemCounts.resize(m_data->items.size(), 0);
  m_entryCount = m_professionCount + m_itemCount;
  // Profession counts 3 and 1 and an item count of 5 give the origin 3, 1, 5 and the destination
  // 0, 0, 0. A negative count starts as 0.
  m_originCounts = m_data->professionCounts;
  m_originCounts.insert(m_originCounts.end(), m_data->itemCounts.begin(), m_data->itemCounts.end());
  for (int& count : m_originCounts) count = std::max(count, 0);
  m_destinationCounts.assign(static_cast<size_t>(m_entryCount), 0);
}

CMoveItemsNotice::~CMoveItemsNotice() { DestroyPanel(); }

SIZE* CMoveItemsNotice::GetPanelSize(SIZE* out) {
  *out = SIZE{0, 70};
  return out;
}

void CMoveItemsNotice::CreatePanel(CWnd* pane, CFont* font) {
  m_dialog = CPanelDialog::Open(std::make_unique<CCaravanDialog>(pane), pane);
  m_panel = m_dialog;
  if (!m_dialog) return;
  // Operators go along by default; UpdateData(FALSE) brings the setting into the dialog.
  m_dialog->m_withOperators = 1;
  m_dialog->UpdateData(FALSE);
  const SIZE size = *COptionListCtrl::CalcSize(kListColumns, kListRows, kListCell, kListCell, kListStyle);
  for (auto [list, id] : {std::pair{&m_origin, IDC_CARAVAN_ORIGIN}, std::pair{&m_destination, IDC_CARAVAN_DESTINATION}}) {
    const CRect place = ControlPlace(m_dialog, id);
    list->Init(size.cx, size.cy);
    list->SetCountFont(font);
    list->SetStyleFlag(kListStyle, 1);
    list->SetBorderColour(PALETTERGB(128, 128, 128));
    if (list->Create(m_dialog)) list->SetWindowPos(&CWnd::wndTop, place.left, place.top, size.cx, size.cy, SWP_NOACTIVATE);
  }
  RefreshLists();
  // Selecting comes after the lists are filled, so that the amount field starts with the first
  // entry's count.
  m_origin.Select(0);
}

// The entry must lie between 0 and m_entryCount - 1. With two professions, entry 2 is the first
// item. A missing definition, or one of another type among the professions, gives an empty name.
const char* CMoveItemsNotice::PictureNameOf(int entry) const {
  if (entry < m_professionCount) {
    const auto* profession = dynamic_cast<const CProfessionDef*>(m_data->professions[static_cast<size_t>(entry)]);
    return profession ? profession->m_pictureName.Text().c_str() : "";
  }
  const CItemDef* item = m_data->items[static_cast<size_t>(entry - m_professionCount)];
  return item ? item->m_pictureName.Text().c_str() : "";
}

// Counts 3, 0, 5 with a value base of 3 give the values 3 and 5: the empty entry is left out, but
// the others keep their numbers. Pictures and values stay parallel.
void CMoveItemsNotice::FillSide(COptionListCtrl& list, Side& side, const std::vector<int>& counts, int valueBase) {
  side.values.clear();
  std::vector<const char*> names;
  for (int entry = 0; entry < m_entryCount; ++entry) {
    if (counts[static_cast<size_t>(entry)] <= 0) continue;
    side.values.push_back(valueBase + entry);
    names.push_back(PictureNameOf(entry));
  }
  side.pictures.assign(side.values.size(), nullptr);
  if (m_services && !names.empty()) m_services->LoadImages(side.pictures.data(), names.data(), static_cast<int>(names.size()));
  // The data pointer of an empty vector may be null, so an empty side passes the address of a real
  // number with a count of 0.
  static const int kNoValues = 0;
  const int* values = side.values.empty() ? &kNoValues : side.values.data();
  if (list.m_hWnd)
    list.SetColumnItems(side.pictures.data(), kListRows, kListColumns, kListCell, kListCell, this,
                        static_cast<int>(side.values.size()), values, nullptr, this);
}

void CMoveItemsNotice::RefreshLists() {
  FillSide(m_origin, m_originSide, m_originCounts, 0);
  // With three entries the origin uses the values 0 to 2 and the destination 3 to 5, so a value
  // alone tells its side.
  FillSide(m_destination, m_destinationSide, m_destinationCounts, m_entryCount);
}

bool CMoveItemsNotice::OnPanelEvent(const PanelEvent* event) {
  CNotice::OnPanelEvent(event);
  if (!event || !m_dialog) return true;
  // The state is tested after the base class has handled the event. Accepting with nothing in the
  // destination is taken back by setting the state to open.
  if (event->id == static_cast<int>(IDOK) && m_state == STATE_ACCEPTED) {
    const bool any = std::any_of(m_destinationCounts.begin(), m_destinationCounts.end(), [](int n) { return n > 0; });
    if (any) {
      if (m_services) m_services->SetStatusText(nullptr, false);
    } else {
      if (m_services) m_services->ShowError("Please choose something to move!");
      m_state = STATE_OPEN;
    }
    return true;
  }
  const bool move = event->id == static_cast<int>(IDC_CARAVAN_MOVE);
  if (!move && event->id != static_cast<int>(IDC_CARAVAN_STAY)) return true;
  // Reads the typed amount and the operators setting; if that fails, no count changes.
  if (!m_dialog->UpdateData(TRUE)) return true;
  COptionListCtrl& source = move ? m_origin : m_destination;
  const int value = source.GetSelectedValue();
  if (value < 0) return true;
  // Destination values start at m_entryCount: with three entries, value 5 is entry 2.
  const int entry = move ? value : value - m_entryCount;
  if (entry < 0 || entry >= m_entryCount) return true;
  const int n = static_cast<int>(m_dialog->m_amount);
  if (move) {
    MoveEntry(entry, n, m_originCounts, m_destinationCounts, m_dialog->m_withOperators != 0);
  } else {
    MoveEntry(entry, n, m_destinationCounts, m_originCounts, m_dialog->m_withOperators != 0);
  }
  RefreshLists();
  // The list selected last fills the amount field.
  if (move) {
    m_destination.Select(0);
    m_origin.Select(0);
  } else {
    m_origin.Select(0);
    m_destination.Select(0);
  }
  return true;
}

void CMoveItemsNotice::MoveEntry(int entry, int n, std::vector<int>& from, std::vector<int>& to, bool withOperators) {
  const size_t e = static_cast<size_t>(entry);
  // An amount above what is there is refused as a whole, not cut down.
  if (n > from[e]) return;
  from[e] -= n;
  to[e] += n;
  const int itemIndex = entry - m_professionCount;
  // A profession gives a negative item index and moves alone.
  if (!withOperators || itemIndex < 0 || itemIndex >= m_itemCount) return;
  const CItemDef* item = m_data->items[static_cast<size_t>(itemIndex)];
  const int perUnit = item ? item->m_operators : 0;
  if (perUnit <= 0) return;
  for (int p = 0; p < m_professionCount; ++p) {
    const CDefinition* profession = m_data->professions[static_cast<size_t>(p)];
    if (!profession || profession->m_id != item->m_operatorProfession) continue;
    const size_t slot = static_cast<size_t>(p);
    // Three items with two operators each want 6 people; if only 4 are there, 4 go and the items
    // move all the same. The product is formed in 64 bits so that it cannot overflow before it is
    // limited.
    const long long wanted = static_cast<long long>(perUnit) * n;
    const int m = static_cast<int>(std::min<long long>(wanted, from[slot]));
    from[slot] -= m;
    to[slot] += m;
    // Only the first profession with the matching id supplies operators.
    return;
  }
}

void* CMoveItemsNotice::GetResult() {
  m_result.destinationCounts = m_destinationCounts;
  m_result.items = &m_data->items;
  // A notice that is still open counts as accepted too.
  m_result.accepted = m_state != STATE_CANCELLED ? 1 : 0;
  m_result.entryCount = m_entryCount;
  return &m_result;
}

void CMoveItemsNotice::DestroyPanel() {
  m_panel = nullptr;
  // The lists are windows inside the dialog, so they are destroyed before it closes.
  if (m_origin.m_hWnd) m_origin.DestroyWindow();
  if (m_destination.m_hWnd) m_destination.DestroyWindow();
  CPanelDialog::Close(m_dialog);
}

int CMoveItemsNotice::GetStatistic(int value) {
  if (value >= 0 && value < m_entryCount) return m_originCounts[static_cast<size_t>(value)];
  if (value >= m_entryCount && value < 2 * m_entryCount) return m_destinationCounts[static_cast<size_t>(value - m_entryCount)];
  return 0;
}

void CMoveItemsNotice::OnCommandHover(int) {
  if (m_services) m_services->SetStatusText("Select items and destination.", false);
}

// Proposes the whole count and selects the text, so that typing replaces it. An unknown value
// gives 0. Only the edit is written, which leaves the other fields of the dialog alone.
void CMoveItemsNotice::OnCommand(int value, int) {
  if (!m_dialog) return;
  m_dialog->m_amount = static_cast<UINT>(std::max(GetStatistic(value), 0));
  CString text;
  text.Format("%u", m_dialog->m_amount);
  m_dialog->m_amountEdit.SetWindowText(text);
  m_dialog->m_amountEdit.SetSel(0, -1);
  m_dialog->m_amountEdit.SetFocus();
}
