/*
 * Lets the player move technologies between two lists and shows the texts of the selected one.
 * Each side has three parallel sequences: the rows of the list box, the technologies and their
 * costs, where one index means the same technology in all three. OnPageActivate fills the boxes
 * once; afterwards selection events lead to ShowSelection and the two buttons to MoveSelection.
 * SideOf gathers what belongs to one side, so the same code serves both.
 */
#include "panels/CTechnologyNotice.h"

#include <memory>

#include "model/CItemDef.h"
#include "panels/CTechnologyPage.h"
#include "panels/PanelResource.h"
#include "platform/coll/RWCollectable.h"
#include "platform/ui/CListBox.h"

CTechnologyNotice::CTechnologyNotice(TechnologyData* data) {
  std::unique_ptr<TechnologyData> record(data);
  if (record) {
    m_used = std::move(record->used);
    m_unused = std::move(record->unused);
    m_usedCosts = std::move(record->usedCosts);
    m_unusedCosts = std::move(record->unusedCosts);
  }
  // The record may be null or lack a list; empty ones stand in so that later code can use the
  // pointers without testing them.
  if (!m_used) m_used = std::make_unique<RWOrdered>();
  if (!m_unused) m_unused = std::make_unique<RWOrdered>();
  if (!m_usedCosts) m_usedCosts.reset(new RWOrdered);
  if (!m_unusedCosts) m_unusedCosts.reset(new RWOrdered);
}

CTechnologyNotice::~CTechnologyNotice() = default;

// Hands out borrowed pointers to the live lists. DestroyPanel empties those lists, so the caller
// must read the result before that.
void* CTechnologyNotice::GetResult() {
  m_result = {m_used.get(), m_unused.get()};
  return &m_result;
}

// Clearing the technology lists drops the pointers and leaves the technologies alone, while the
// cost lists, which this notice owns, are released.
void CTechnologyNotice::DestroyPanel() {
  // The technologies are the rules'.
  CPageNotice::DestroyPanel();
  m_result = {};
  m_usedCosts.reset();
  m_unusedCosts.reset();
  if (m_used) m_used->clear();
  if (m_unused) m_unused->clear();
}

CTechnologyNotice::Side CTechnologyNotice::SideOf(bool used) {
  if (used) return {IDC_TECH_USED, m_used.get(), m_usedCosts.get(), IDC_TECH_USED_TEXT, IDC_TECH_USED_COSTS, true};
  return {IDC_TECH_UNUSED, m_unused.get(), m_unusedCosts.get(), IDC_TECH_UNUSED_TEXT, IDC_TECH_UNUSED_COSTS, false};
}

CListBox* CTechnologyNotice::ListOf(const Side& side) const {
  return IsPageShown() ? dynamic_cast<CListBox*>(m_page->GetDlgItem(side.list)) : nullptr;
}

void CTechnologyNotice::SetText(UINT id, const CString& text) {
  if (CWnd* control = m_page ? m_page->GetDlgItem(id) : nullptr) control->SetWindowText(text);
}

// Runs once: a second filling would append every name again and break the match between rows and
// technologies. A page not yet shown leaves the flag unset, so a later call can still fill it.
void CTechnologyNotice::OnPageActivate() {
  if (m_activated || !IsPageShown()) return;
  m_activated = true;
  for (bool used : {true, false}) {
    const Side side = SideOf(used);
    CListBox* list = ListOf(side);
    if (!list || !side.items) continue;
    for (RWCollectable* member : *side.items) list->AddString(static_cast<CDefinition*>(member)->Name());
  }
  SelectFirst(false);
  SelectFirst(true);
}

// Setting the selection from code sends no selection event, so the texts are refreshed by a direct
// call.
void CTechnologyNotice::SelectFirst(bool used) {
  const Side side = SideOf(used);
  CListBox* list = ListOf(side);
  if (!list || side.items->isEmpty()) return;
  list->SetCurSel(0);
  ShowSelection(used);
}

bool CTechnologyNotice::OnPanelEvent(const PanelEvent* event) {
  if (!CPageNotice::OnPanelEvent(event)) return false;
  if (!event) return true;
  switch (event->id) {
    case IDC_TECH_UNUSED:
      return event->kind == PanelEvent::SELECTION_CHANGED ? ShowSelection(false) : true;
    case IDC_TECH_USED:
      return event->kind == PanelEvent::SELECTION_CHANGED ? ShowSelection(true) : true;
    case IDC_TECH_USE:
      return MoveSelection(true);
    case IDC_TECH_UNUSE:
      return MoveSelection(false);
    default:
      return true;
  }
}

// Returns false when nothing is selected or the row has no technology behind it. A null cost entry
// is shown as 0. Only the used side goes on to the extra text.
bool CTechnologyNotice::ShowSelection(bool used) {
  const Side side = SideOf(used);
  CListBox* list = ListOf(side);
  const int sel = list ? list->GetCurSel() : -1;
  if (sel < 0 || static_cast<size_t>(sel) >= side.items->entries()) return false;
  const auto* item = static_cast<const CItemDef*>(side.items->at(static_cast<size_t>(sel)));
  const auto* cost = static_cast<const RWCollectableInt*>(side.costs->at(static_cast<size_t>(sel)));
  SetText(side.text, item->m_description.Text());
  CString costs;
  costs.Format("Startup Cost: %d, Estimated Cost Per Cycle: %d", item->m_cost, cost ? cost->value() : 0);
  SetText(side.costText, costs);
  if (!used) return true;
  // The copy belongs to the caller, so the smart pointer frees it on each selection.
  const std::unique_ptr<CCollectableString> extra(item->CopyText());
  CWnd* extraText = m_page->GetDlgItem(IDC_TECH_EXTRA_TEXT);
  if (extra && !extra->Text().IsEmpty()) {
    // The description is halved before the extra text appears and restored after it is hidden, so
    // the two do not overlap.
    SetTextHeight(m_page->GetReducedTextHeight());
    SetText(IDC_TECH_EXTRA_TEXT, extra->Text());
    if (extraText) extraText->ShowWindow(SW_SHOW);
  } else {
    if (extraText) extraText->ShowWindow(SW_HIDE);
    SetTextHeight(m_page->GetFullTextHeight());
  }
  return true;
}

// Changes the height alone: the width is read back from the window, and SWP_NOMOVE makes the zero
// position ignored.
void CTechnologyNotice::SetTextHeight(int height) {
  CWnd* text = m_page->GetDlgItem(IDC_TECH_USED_TEXT);
  if (!text) return;
  CRect place;
  text->GetWindowRect(place);
  m_page->ScreenToClient(place);
  text->SetWindowPos(nullptr, 0, 0, place.Width(), height, SWP_NOMOVE | SWP_NOZORDER | SWP_NOACTIVATE);
}

void CTechnologyNotice::ClearSelection(const Side& side) {
  SetText(side.text, "");
  SetText(side.costText, "");
}

// Moves the selected row, its technology and its cost in step. With A and B used and C unused,
// moving C empties the unused side, whose texts are cleared, and the used side becomes A, B, C
// with its selection untouched. Moving A back then selects B on the used side and A on the other.
bool CTechnologyNotice::MoveSelection(bool toUsed) {
  const Side from = SideOf(!toUsed);
  const Side to = SideOf(toUsed);
  CListBox* source = ListOf(from);
  const int sel = source ? source->GetCurSel() : -1;
  if (sel < 0 || static_cast<size_t>(sel) >= from.items->entries()) return false;
  // A technology and its cost always move together.
  RWCollectable* item = from.items->removeAt(static_cast<size_t>(sel));
  RWCollectable* cost = from.costs->removeAt(static_cast<size_t>(sel));
  // The row goes after both list entries, so all three sequences agree again before SelectFirst
  // reads them.
  source->DeleteString(static_cast<UINT>(sel));
  if (from.items->isEmpty()) {
    ClearSelection(from);
  } else {
    SelectFirst(from.used);
  }
  to.items->append(item);
  to.costs->append(cost);
  if (CListBox* destination = ListOf(to)) destination->AddString(static_cast<CDefinition*>(item)->Name());
  // Only the first arrival in an empty list is selected; otherwise the player's selection there is
  // kept.
  if (to.items->entries() == 1) SelectFirst(to.used);
  return true;
}
