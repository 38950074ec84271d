/*
 * Runs the panels on which the player gathers goods to demand or offer in a negotiation.
 * CreatePanel opens the dialog and calls the virtual MakeDialog, Instruction and FillProposal,
 * through which the counter-offer notice gets its own panel without a CreatePanel of its own.
 * Events go to the shared pick class first and then to the handling here. GetResult hands out a
 * pointer to the notice's own m_picked, so the result is good only while the notice lives.
 */
#include "panels/CNegotiationDemandNotice.h"

#include <algorithm>

#include "model/CDefinition.h"
#include "model/CGoodsInfo.h"
#include "model/CStockRecord.h"
#include "panels/CNegotiationDialog.h"
#include "panels/PanelResource.h"
#include "platform/ui/CListCtrl.h"
#include "model/CScreenServices.h"

namespace {

constexpr int kNegotiationPanelHeight = 140;
constexpr int kMaxProposedLevel = 255;

}  // namespace

CNegotiationDemandNotice::CNegotiationDemandNotice(CImage*, CScreenServices* services, NegotiationData* data,
                                                   CNation* nation)
    : CNegotiationDemandNotice(IDC_NEGOTIATION_CHOSEN, IDC_NEGOTIATION_PICK, services, data, nation) {}

// The base initialiser runs before the body, so the goods are moved out first; then the unique_ptr
// takes the record and frees it on return. A null record gives an empty goods list and leaves the
// fields at their defaults.
CNegotiationDemandNotice::CNegotiationDemandNotice(UINT chosenListId, UINT pickId, CScreenServices* services,
                                                   NegotiationData* data, CNation* nation)
    : CGoodsPickNotice(chosenListId, pickId, data ? std::move(data->goods) : OwnedList(), services, nation) {
  std::unique_ptr<NegotiationData> record(data);
  if (record) {
    m_cell = record->cell;
    m_counterpartName = record->counterpartName;
    m_counterpartId = record->counterpartId;
    m_isDemand = record->isDemand;
    m_isVacateDeal = record->isVacateDeal;
    m_isOpening = record->isOpening;
    m_theirProposal = std::move(record->theirProposal);
  }
  // DestroyPanel and the counter-offer's FillProposal dereference this list without a test, so it
  // must not stay null.
  if (!m_theirProposal) m_theirProposal.reset(new COwningList(1));
}

CNegotiationDemandNotice::~CNegotiationDemandNotice() = default;

SIZE* CNegotiationDemandNotice::GetPanelSize(SIZE* out) {
  *out = SIZE{0, kNegotiationPanelHeight};
  return out;
}

std::unique_ptr<CGoodsPickDialog> CNegotiationDemandNotice::MakeDialog(CWnd* pane) {
  return std::make_unique<CNegotiationDemandDialog>(pane);
}

// m_isDemand picks the verb and m_isVacateDeal the bargain: 1 and 0 give "to demand from X in
// exchange for not attacking the cell".
CString CNegotiationDemandNotice::Instruction() const {
  const std::string cell = m_cell.Format().str();
  std::string text;
  if (m_isDemand) {
    text = "Choose items, resources, or sciences to demand from " + m_counterpartName +
           (m_isVacateDeal ? " in exchange for vacating our cell " : " in exchange for not attacking the cell ") + cell + ".";
  } else {
    text = "Choose items, resources, sciences, or resource points to offer to " + m_counterpartName +
           (m_isVacateDeal ? " for leaving cell " : " to not attack cell ") + cell + ".";
  }
  return CString(text.c_str());
}

void CNegotiationDemandNotice::CreatePanel(CWnd* pane, CFont*) {
  if (!OpenPanel(MakeDialog(pane), pane, Instruction())) return;
  // Comes after OpenPanel because the override looks up its list control in the open dialog.
  FillProposal();
  // The label names units or levels once a row is chosen.
  m_dialog->m_unitsLabel = "";
  m_dialog->UpdateData(FALSE);
}

bool CNegotiationDemandNotice::OnPanelEvent(const PanelEvent* event) {
  CGoodsPickNotice::OnPanelEvent(event);
  if (!event || !m_dialog) return true;
  if (event->id == IDOK) {
    if (!m_picked.isEmpty()) return true;
    const std::string text = std::string("Choose items to ") + (m_isDemand ? "demand from " : "offer to ") + m_counterpartName;
    Refuse(text.c_str());
    // Done with nothing picked must not count as an answer: once answered, CNotice::OnPanelEvent
    // ignores later events.
    m_state = STATE_OPEN;
    return false;
  }
  if (event->id == IDCANCEL) return true;
  bool handled = false;
  return OnPickEvent(event->id, &handled);
}

void* CNegotiationDemandNotice::GetResult() {
  m_result.chosen = &m_picked;
  m_result.cell = m_cell;
  m_result.counterpartId = m_counterpartId;
  m_result.isDemand = m_isDemand;
  m_result.isVacateDeal = m_isVacateDeal;
  m_result.accepted = m_state == STATE_ACCEPTED ? 1 : 0;
  m_result.isOpening = m_isOpening;
  return &m_result;
}

void CNegotiationDemandNotice::DestroyPanel() {
  CGoodsPickNotice::DestroyPanel();
  // Destroys the entries but keeps the list object, so a further call still finds a valid pointer.
  m_theirProposal->clearAndDestroy();
}

// ---- The counter-offer notice ----

CNegotiationOfferNotice::CNegotiationOfferNotice(CImage*, CScreenServices* services, NegotiationData* data,
                                                 CNation* nation)
    : CNegotiationDemandNotice(IDC_COUNTER_CHOSEN, IDC_COUNTER_PICK, services, data, nation) {}

std::unique_ptr<CGoodsPickDialog> CNegotiationOfferNotice::MakeDialog(CWnd* pane) {
  return std::make_unique<CNegotiationOfferDialog>(pane);
}

CString CNegotiationOfferNotice::Instruction() const {
  // The tail tells the other side's move, the reverse of the player's: where the player demands,
  // they offered.
  const std::string tail =
      " " + m_counterpartName + (m_isDemand ? " offered the following:" : " demanded the following:");
  return CNegotiationDemandNotice::Instruction() + CString(tail.c_str());
}

void CNegotiationOfferNotice::FillProposal() {
  auto* list = m_dialog ? dynamic_cast<CListCtrl*>(m_dialog->GetDlgItem(IDC_COUNTER_PROPOSAL)) : nullptr;
  SetUpList(list);
  // The cast is unchecked, so the proposal may hold nothing but CStockEntry objects.
  for (RWCollectable* member : *m_theirProposal) AppendRow(list, *static_cast<CStockEntry*>(member));
}

// A science at level 0 starts at 16, level 10 gives 14, and level 253 gives 255 because 257 is
// capped. Other goods start at the count held, or at 200 if there are none; a negative count is
// treated as 0.
int CNegotiationOfferNotice::ProposedUnits(const CStockEntry& entry) const {
  const int units = std::max(entry.m_count, 0);
  const auto* goods = dynamic_cast<const CGoodsInfo*>(entry.m_definition);
  if (goods && goods->GetKind() == GOODS_SCIENCE) return units == 0 ? 16 : std::min(units + 4, kMaxProposedLevel);
  return units == 0 ? 200 : units;
}
