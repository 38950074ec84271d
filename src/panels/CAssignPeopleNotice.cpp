/*
 * Divides a pool of people among labelled categories, one count at a time, through a list and an
 * amount field. OnPanelEvent first commits the field to the category being left, m_previous, and
 * then shows the selected one. Available people plus all counts stay constant during editing, so a
 * higher count draws on the available people first and otherwise on the other categories. The page
 * variant runs the same engine over another window and starts it when the page is activated.
 */
#include "panels/CAssignPeopleNotice.h"

#include <algorithm>
#include <climits>

#include "panels/CAssignPeopleDialog.h"
#include "panels/PanelResource.h"

namespace {

constexpr int kEventSelect = PanelEvent::SELECTION_CHANGED;

bool IsCommitting(int id) {
  return id == IDOK || id == static_cast<int>(IDC_ASSIGN_ALL) || id == static_cast<int>(IDC_ASSIGN_NONE) ||
         id == static_cast<int>(IDC_ASSIGN_PLUS) || id == static_cast<int>(IDC_ASSIGN_MINUS);
}

}  // namespace

CAssignPeopleNotice::CAssignPeopleNotice(CImage*, AssignData* data) {
  std::unique_ptr<AssignData> record(data);
  if (!record) return;
  m_labels = std::move(record->labels);
  m_n = static_cast<int>(m_labels.size());
  m_counts = std::move(record->counts);
  // Gives each label one count: missing ones become 0, surplus ones are dropped, and negative ones
  // are raised to 0 below. Indexing by category relies on this.
  m_counts.resize(static_cast<size_t>(m_n), 0);
  for (int& count : m_counts) count = std::max(count, 0);
  m_available = std::max(record->available, 0);
  m_separator = std::move(record->separator);
  m_items = std::move(record->items);
  m_descriptions = std::move(record->descriptions);
  m_descriptions.resize(static_cast<size_t>(m_n));
  m_unit = std::move(record->unit);
  m_spreadRest = record->spreadRest;
}

CAssignPeopleNotice::~CAssignPeopleNotice() {
  if (m_dialog) CPanelDialog::Close(m_dialog);
}

SIZE* CAssignPeopleNotice::GetPanelSize(SIZE* out) {
  *out = SIZE{0, 100};
  return out;
}

void CAssignPeopleNotice::CreatePanel(CWnd* pane, CFont*) {
  m_dialog = CPanelDialog::Open(std::make_unique<CAssignPeopleDialog>(pane), pane);
  m_panel = m_dialog;
  if (m_dialog) FirstDisplay();
}

void CAssignPeopleNotice::DestroyPanel() {
  CPanelDialog::Close(m_dialog);
  m_panel = nullptr;
  m_items.reset();
}

CWnd* CAssignPeopleNotice::PanelWindow() const { return m_dialog; }
AssignControls* CAssignPeopleNotice::Controls() const { return m_dialog; }

int CAssignPeopleNotice::SumCounts() const {
  int sum = 0;
  for (int count : m_counts) sum += count;
  return sum;
}

std::string CAssignPeopleNotice::RowText(int i) const {
  return m_labels[static_cast<size_t>(i)] + m_separator + std::to_string(m_counts[static_cast<size_t>(i)]);
}

void CAssignPeopleNotice::SetText(UINT id, const std::string& text) {
  CWnd* panel = PanelWindow();
  if (CWnd* control = panel ? panel->GetDlgItem(static_cast<int>(id)) : nullptr) control->SetWindowText(text.c_str());
}

void CAssignPeopleNotice::FirstDisplay() {
  m_assignedTotal = SumCounts();
  FillList(FILL);
  AssignControls* controls = Controls();
  // m_previous is still -1 after FillList, so this selection commits nothing and only loads row
  // 0's count into the field.
  if (controls && controls->m_list.GetCount() > 0) SelectRowAndNotify(0);
}

void CAssignPeopleNotice::FillList(FillMode mode) {
  if (AssignControls* controls = Controls()) {
    CListBox& list = controls->m_list;
    if (mode == FILL) {
      for (int i = 0; i < m_n; ++i) list.AddString(RowText(i).c_str());
    } else {
      for (int i = m_n - 1; i >= 0; --i) {
        CString shown;
        if (i < list.GetCount()) list.GetText(i, shown);
        const std::string row = RowText(i);
        // Unchanged rows are left alone; the others are deleted and inserted again at the same
        // index, which stays the category's index.
        if (i < list.GetCount() && row == shown.c_str()) continue;
        if (i < list.GetCount()) list.DeleteString(static_cast<UINT>(i));
        list.InsertString(i, row.c_str());
      }
    }
  }
  // The field now belongs to no category. Otherwise the next selection could commit its old text
  // over the counts just shown.
  m_previous = -1;
  SetText(IDC_ASSIGN_AVAILABLE, std::to_string(m_available));
  SetText(IDC_ASSIGN_UNIT, m_unit);
}

void CAssignPeopleNotice::RewriteRow(int i) {
  AssignControls* controls = Controls();
  if (!controls) return;
  controls->m_list.DeleteString(static_cast<UINT>(i));
  controls->m_list.InsertString(i, RowText(i).c_str());
}

void CAssignPeopleNotice::RebuildList(int select) {
  AssignControls* controls = Controls();
  if (!controls) return;
  CListBox& list = controls->m_list;
  list.SetRedraw(FALSE);
  list.ResetContent();
  for (int i = 0; i < m_n; ++i) list.AddString(RowText(i).c_str());
  list.SetRedraw(TRUE);
  list.SetCurSel(select);
  list.Invalidate();
}

// Selecting a row from code sends no notification, so the event is built here and handled
// directly.
void CAssignPeopleNotice::SelectRowAndNotify(int row) {
  AssignControls* controls = Controls();
  if (!controls) return;
  controls->m_list.SetCurSel(row);
  const PanelEvent select{&controls->m_list, kEventSelect, static_cast<int>(IDC_ASSIGN_LIST)};
  OnPanelEvent(&select);
}

int CAssignPeopleNotice::ReadAmount(const std::string& text) {
  // Read as atoi reads (a sign, then the leading digits), but an amount beyond an int stays at
  // its end instead of wrapping round.
  size_t i = text.find_first_not_of(" \t");
  if (i == std::string::npos) return 0;
  const bool negative = text[i] == '-';
  if (text[i] == '-' || text[i] == '+') ++i;
  long long value = 0;
  for (; i < text.size() && text[i] >= '0' && text[i] <= '9'; ++i) {
    // The cap at each digit keeps the product in range, and lies one above INT_MAX so that
    // -2147483648 can be reached. "-12abc" gives -12, "abc" gives 0.
    value = std::min<long long>(value * 10 + (text[i] - '0'), static_cast<long long>(INT_MAX) + 1);
  }
  return static_cast<int>(std::clamp<long long>(negative ? -value : value, INT_MIN, INT_MAX));
}

int CAssignPeopleNotice::AmountFieldValue(std::string& text) const {
  text.clear();
  if (AssignControls* controls = Controls()) {
    CString field;
    controls->m_amount.GetWindowText(field);
    text = field.c_str();
  }
  return ReadAmount(text);
}

bool CAssignPeopleNotice::OnPanelEvent(const PanelEvent* event) {
  if (IsAnswered()) return false;
  CNotice::OnPanelEvent(event);
  AssignControls* controls = Controls();
  if (!event || !controls) return true;
  const int id = event->id;
  const bool selection = id == static_cast<int>(IDC_ASSIGN_LIST) && event->kind == kEventSelect;
  const int cur = controls->m_list.GetCurSel();
  if (selection) {
    const bool none = cur < 0 || cur >= m_n || m_descriptions[static_cast<size_t>(cur)].empty();
    SetText(IDC_ASSIGN_DESCRIPTION, none ? "(No description)" : m_descriptions[static_cast<size_t>(cur)]);
  }
  if (id == static_cast<int>(IDC_ASSIGN_EVEN)) {
    Even();
    return true;
  }
  if (!selection && !IsCommitting(id)) return true;
  if (cur < 0 || cur >= m_n) return id == IDOK;

  // The text committed to the category being left (or to the selected one for the buttons).
  std::string commit;
  // Moving to another row or pressing Done commits the typed text. Choosing the same row again, or
  // leaving the field empty, keeps commit empty and changes no count.
  if (m_previous != -1 && (cur != m_previous || id == IDOK)) {
    AmountFieldValue(commit);
  } else if (id == static_cast<int>(IDC_ASSIGN_ALL)) {
    commit = std::to_string(m_counts[static_cast<size_t>(cur)] + m_available);
  } else if (id == static_cast<int>(IDC_ASSIGN_NONE)) {
    commit = "0";
  } else if ((id == static_cast<int>(IDC_ASSIGN_PLUS) || id == static_cast<int>(IDC_ASSIGN_MINUS)) && m_previous != -1) {
    std::string field;
    int value = AmountFieldValue(field);
    if (field.empty()) value = m_counts[static_cast<size_t>(m_previous)];
    // A step is one person for each other category: with 5 categories, + asks for 4 more and -
    // returns up to 4 to the available people.
    const int step = m_n > 1 ? m_n - 1 : 1;
    const long long stepped = static_cast<long long>(value) + (id == static_cast<int>(IDC_ASSIGN_PLUS) ? step : -step);
    commit = std::to_string(std::clamp<long long>(stepped, INT_MIN, INT_MAX));
  }

  if (!commit.empty() && m_previous != -1) {
    int& count = m_counts[static_cast<size_t>(m_previous)];
    const int old = count;
    int want = std::max(ReadAmount(commit), 0);
    const int delta = want - old;
    // With 3 assigned, 4 available and 10 typed, delta is 7 but only 4 can be taken: want becomes
    // 7, and 3 are left to ask of the others.
    if (m_available - delta < 0) want = old + m_available;
    const int taken = want - old;
    m_available -= taken;
    m_assignedTotal += taken;
    count = want;
    RewriteRow(m_previous);
    int rest = delta - taken;
    // + uses the available people first and takes from the others only when there are none.
    if (rest > 0 && !(id == static_cast<int>(IDC_ASSIGN_PLUS) && taken != 0)) {
      // Limits the demand to the whole pool: at a count of 7, with 2 people in the other
      // categories, a rest of 3 falls to 2. m_assignedTotal stays as it is, since people only move
      // between categories.
      if (rest + count > m_available + m_assignedTotal) rest = m_available + m_assignedTotal - count;
      count += rest;
      bool gave = true;
      // Each round takes one person from every other category that still has one, until the rest
      // is covered or a round finds nobody.
      while (rest > 0 && gave) {
        gave = false;
        for (int i = 0; i < m_n && rest > 0; ++i) {
          int& other = m_counts[static_cast<size_t>(i)];
          if (i == m_previous || other <= 0) continue;
          --other;
          --rest;
          gave = true;
        }
      }
      count -= rest;  // only when the others could not cover it, which the pool rules out
      RebuildList(cur);
    }
  }

  m_previous = cur;
  if (id != IDOK) controls->m_amount.SetWindowText(std::to_string(m_counts[static_cast<size_t>(cur)]).c_str());
  // Rewriting the selected row deletes it and inserts it anew, which loses the selection.
  if (!selection && id != IDOK) controls->m_list.SetCurSel(cur);
  controls->m_amount.SetFocus();
  controls->m_amount.SetSel(0, -1);
  if (id != IDOK) SetText(IDC_ASSIGN_AVAILABLE, std::to_string(m_available));
  return true;
}

void CAssignPeopleNotice::Even() {
  if (m_n <= 0) return;
  int total = m_available + SumCounts();
  std::fill(m_counts.begin(), m_counts.end(), 0);
  m_available = 0;
  // Deals people out one at a time from the first category on: 11 over 4 categories gives 3, 3, 3
  // and 2.
  for (int i = 0; total > 0; i = (i + 1) % m_n, --total) ++m_counts[static_cast<size_t>(i)];
  const int saved = m_previous;
  m_assignedTotal = SumCounts();
  FillList(REFRESH);
  AssignControls* controls = Controls();
  if (controls) controls->m_amount.SetWindowText("");
  SetText(IDC_ASSIGN_AVAILABLE, std::to_string(m_available));
  if (saved != -1 && controls && controls->m_list.GetCount() > saved) SelectRowAndNotify(saved);
}

AssignResult* CAssignPeopleNotice::FillResult() {
  if (m_spreadRest && m_n > 0) {
    // Deals the people still available out in turn: 3 of them turn counts of 2 and 0 into 4 and 1.
    // A repeated call finds none left.
    for (int i = 0; m_available > 0; i = (i + 1) % m_n, --m_available) ++m_counts[static_cast<size_t>(i)];
  }
  m_result.counts = m_counts;
  m_result.available = m_available;
  // The notice keeps its hold on the items until DestroyPanel, so the result must be used before
  // that.
  m_result.items = m_items.get();
  m_result.accepted = m_state == STATE_ACCEPTED ? 1 : 0;
  m_result.n = m_n;
  return &m_result;
}

void* CAssignPeopleNotice::GetResult() { return FillResult(); }

// ---- The page ----

CAssignPageNotice::CAssignPageNotice(CImage* background, AssignData* data) : CAssignPeopleNotice(background, data) {}

CAssignPageNotice::~CAssignPageNotice() = default;

SIZE* CAssignPageNotice::GetPanelSize(SIZE* out) {
  *out = SIZE{0, 140};
  return out;
}

void CAssignPageNotice::CreatePanel(CWnd*, CFont*) {
  m_page = new CAssignPage;  // the sheet's once shown; deleted with its window
  m_page->SetOwnerNotice(this);
}

// A page that was never activated answers null, and its available people are not spread.
void* CAssignPageNotice::GetResult() { return m_activated ? FillResult() : nullptr; }

void CAssignPageNotice::DestroyPanel() {
  m_page = nullptr;
  m_items.reset();
}

CPropertyPage* CAssignPageNotice::GetPage() { return m_page; }

// The page object exists from CreatePanel on, but its window comes later. Until then this and
// Controls answer null, and the engine touches no control.
CWnd* CAssignPageNotice::PanelWindow() const { return m_page && m_page->GetSafeHwnd() ? m_page : nullptr; }
AssignControls* CAssignPageNotice::Controls() const { return PanelWindow() ? m_page : nullptr; }

void CAssignPageNotice::OnPageActivate() {
  // Only the first activation with a window fills the list; a second fill would add every row
  // again.
  if (m_activated || !PanelWindow()) return;
  m_activated = 1;
  FirstDisplay();
  if (AssignControls* controls = Controls()) {
    controls->m_amount.SetFocus();
    controls->m_amount.SetSel(0, -1);
  }
}
