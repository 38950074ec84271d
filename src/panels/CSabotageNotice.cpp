/*
 * Prices a sabotage mission while the player composes it and turns down one that is empty or too
 * dear. CreatePanel opens the dialog; after that OnPanelEvent takes each event, lets the base
 * class see it, reprices when a job is ticked, and ends in TestResources. Changes to the picked
 * goods reach UpdateCost through OnPickedChanged. All paths share m_cost, which must be current
 * before TestResources compares it with the points or GetResult reports it.
 */
#include "panels/CSabotageNotice.h"

#include <algorithm>
#include <cstdint>

#include "model/CAdvisor.h"
#include "model/CDefinition.h"
#include "model/CGoodsInfo.h"
#include "model/CScienceDef.h"
#include "model/CStockRecord.h"
#include "panels/PanelResource.h"
#include "platform/ui/CButton.h"
#include "model/CScreenServices.h"

namespace {

// The largest value a 32-bit int holds, since the 64-bit sum ends up in the int m_cost.
constexpr std::int64_t kLargestCost = 2147483647;

}  // namespace

// The goods list is moved out in the base initialiser, before the body takes ownership of the
// record; the other fields are still intact there. The record is deleted when the constructor
// returns. A null record gives an empty list, no target and zero points.
CSabotageNotice::CSabotageNotice(CImage*, CScreenServices* services, SabotageData* data, CNation* nation,
                                 CAdvisor* advisor)
    : CGoodsPickNotice(IDC_SABOTAGE_STEAL, IDC_SABOTAGE_PICK, data ? std::move(data->stealable) : OwnedList(), services,
                       nation),
      m_advisor(advisor) {
  std::unique_ptr<SabotageData> record(data);
  if (!record) return;
  m_target = std::move(record->target);
  m_targetPlayerId = record->targetPlayerId;
  m_resourcePoints = record->resourcePoints;
}

CSabotageNotice::~CSabotageNotice() = default;

SIZE* CSabotageNotice::GetPanelSize(SIZE* out) {
  *out = SIZE{0, 140};
  return out;
}

void CSabotageNotice::CreatePanel(CWnd* pane, CFont*) {
  const CString name = m_target ? m_target->m_name.Text() : CString();
  if (!OpenPanel(std::make_unique<CSabotageDialog>(pane), pane, name)) return;
  // Fills the dialog's cost text before UpdateData(FALSE) writes every field out; otherwise the
  // cost line would be overwritten with an empty string.
  UpdateCost();
  CSabotageDialog& d = *Dialog();
  d.m_epidemic = d.m_riot = d.m_destroyFood = d.m_destroyResources = 0;
  d.m_units = 0;
  d.UpdateData(FALSE);
}

// Adds 2000 for each ticked job and half the worth of each picked entry. Two jobs and 30 units
// worth 50 each give 4000 + 750 = 4750.
void CSabotageNotice::UpdateCost() {
  CSabotageDialog* d = Dialog();
  if (!d) return;
  // The jobs are read from their boxes alone: a units entry not yet valid is no concern of
  // the cost, and writing the panel back would undo what the player ticked.
  const auto ticked = [d](UINT id) {
    // A missing control, or one that is not a button, counts as not ticked.
    const auto* box = dynamic_cast<const CButton*>(d->GetDlgItem(id));
    return box && box->GetCheck() == BST_CHECKED ? 1 : 0;
  };
  d->m_epidemic = ticked(IDC_SABOTAGE_EPIDEMIC);
  d->m_riot = ticked(IDC_SABOTAGE_RIOT);
  d->m_destroyFood = ticked(IDC_SABOTAGE_FOOD);
  d->m_destroyResources = ticked(IDC_SABOTAGE_RESOURCES);
  std::int64_t cost = 0;
  for (int ticked : {d->m_epidemic, d->m_riot, d->m_destroyFood, d->m_destroyResources}) cost += ticked ? kJobCost : 0;
  for (RWCollectable* member : m_picked) {
    const auto& entry = *static_cast<CStockEntry*>(member);
    const auto* goods = dynamic_cast<const CGoodsInfo*>(entry.m_definition);
    double value = 0.0;
    if (goods && goods->GetKind() == GOODS_SCIENCE) {
      // A science is valued by the advisor from its definition and the count picked; with no
      // advisor it adds nothing to the cost.
      value = m_advisor ? m_advisor->EstimateValue(dynamic_cast<const CScienceDef*>(entry.m_definition), entry.m_count, 1) : 0.0;
    } else if (goods) {
      value = static_cast<double>(goods->GetUnitValue()) * entry.m_count;
    }
    // The clamp precedes the cast because converting a double outside the 64-bit range is
    // undefined. Each entry is halved and truncated by itself: a worth of 75 adds 37.
    cost += static_cast<std::int64_t>(std::clamp(0.5 * value, -1e15, 1e15));
  }
  // Huge counts priced in 64 bits stay within what the points can hold, never below nothing.
  m_cost = static_cast<int>(std::clamp<std::int64_t>(cost, 0, kLargestCost));
  d->m_cost.Format("%d RP(s)", m_cost);
  if (CWnd* text = d->GetDlgItem(IDC_SABOTAGE_COST)) text->SetWindowText(d->m_cost);
}

// A cost equal to the points passes: 4000 points pay for two jobs. Both outcomes return true; a
// refusal is carried by the state, which goes back to open.
bool CSabotageNotice::TestResources() {
  if (m_cost > 0 && m_resourcePoints < m_cost) {
    Refuse("You do not have enough resource points to commit these acts of sabotage!");
    m_state = STATE_OPEN;
  }
  return true;
}

// Returns the message to show, or null to accept. Goods other than sciences need only a positive
// count. For a science, n is the level wanted: with an own level of 3, asking for 3 is refused,
// while 4 goes on to the check for a duplicate.
const char* CSabotageNotice::RefusePick(const CStockEntry& entry, int n) {
  if (n <= 0) return "Please enter a number greater than zero!";
  const auto* goods = dynamic_cast<const CGoodsInfo*>(entry.m_definition);
  if (!goods || goods->GetKind() != GOODS_SCIENCE) return nullptr;
  const int level = OwnLevel(entry);
  if (level == 0) return "You cannot steal sciences you know nothing about!";
  if (n <= level) return "You have already achieved this level of science!";
  if (IsPickedScience(entry)) return "You are already trying to steal this science!";
  return nullptr;
}

void CSabotageNotice::OnPickedChanged() { UpdateCost(); }

bool CSabotageNotice::OnPanelEvent(const PanelEvent* event) {
  // Runs before the checks so that the STATE_OPEN set by a refusal below is the last word on the
  // state.
  CGoodsPickNotice::OnPanelEvent(event);
  if (!event || !m_dialog) return true;
  const CSabotageDialog& d = *Dialog();
  const bool anyJob = d.m_epidemic || d.m_riot || d.m_destroyFood || d.m_destroyResources;
  if (event->id == IDOK && !anyJob && m_picked.isEmpty()) {
    Refuse("You did not give the saboteur a job to do!");
    m_state = STATE_OPEN;
    return false;
  }
  switch (event->id) {
    case IDC_SABOTAGE_EPIDEMIC:
    case IDC_SABOTAGE_RIOT:
    case IDC_SABOTAGE_FOOD:
    case IDC_SABOTAGE_RESOURCES:
      UpdateCost();
      return TestResources();
    case IDCANCEL:
      return true;
    default:
      break;
  }
  bool handled = false;
  const bool taken = OnPickEvent(event->id, &handled);
  // A pick event that was handled but turned down stops here. Everything else, "Done" included
  // when the pick code leaves it alone, goes on to the test of the points.
  if (handled && !taken) return false;
  return TestResources();
}

// The result points into this notice: the stolen goods are m_picked itself, not a copy, so the
// caller must use them while the notice lives. Without a dialog the jobs keep the values of the
// previous call.
void* CSabotageNotice::GetResult() {
  if (const CSabotageDialog* d = Dialog()) {
    m_result.jobs = {d->m_epidemic, d->m_riot, d->m_destroyFood, d->m_destroyResources};
  }
  m_result.steal = &m_picked;
  m_result.cost = m_cost;
  m_result.targetPlayerId = m_targetPlayerId;
  m_result.accepted = m_state == STATE_ACCEPTED ? 1 : 0;
  return &m_result;
}
