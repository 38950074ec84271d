/*
 * Runs two notices about a deal over a cell: one asks for a reply to an offer or demand, the other
 * just reports goods and a text. Each constructor takes over its data record, and the offer also
 * compares the goods with the nation's holdings at once, so the verdict is ready when CreatePanel
 * words the question. Button events then record the reply, and GetResult packs it with a pointer
 * to the list of known goods. That list belongs to the notice and DestroyPanel empties it, so the
 * result has to be used before the panel is destroyed.
 */
#include "panels/COfferNotice.h"

#include <memory>
#include <new>

#include "model/CDefinition.h"
#include "model/CGoodsInfo.h"
#include "model/CNation.h"
#include "model/CStatisticSource.h"
#include "model/CStockRecord.h"
#include "panels/COfferReplyDialog.h"
#include "panels/GoodsListView.h"
#include "panels/PanelResource.h"
#include "platform/ui/CListCtrl.h"
#include "model/CScreenServices.h"
#include "widgets/KindIcons.h"

namespace {

constexpr int kReplyPanelHeight = 140;

}  // namespace

// The record is deleted when the constructor ends, so its goods list is moved out and the rest
// copied. A null record leaves the member defaults.
COfferNotice::COfferNotice(CImage*, CScreenServices* services, OfferData* data, CNation* nation)
    : m_services(services), m_nation(nation) {
  std::unique_ptr<OfferData> record(data);
  if (record) {
    m_goods = std::move(record->goods);
    m_cell = record->cell;
    m_counterpartName = record->counterpartName;
    m_counterpartId = record->counterpartId;
    m_isDemand = record->isDemand;
    m_isVacateDeal = record->isVacateDeal;
  }
  // CheckGoods, CreatePanel and DestroyPanel use the list without a null check, so an empty one
  // stands in for a missing one.
  if (!m_goods) m_goods.reset(new COwningList(1));
  CheckGoods();
  m_reply = OFFER_REJECT;
}

// Close sets the pointer to null, so this does nothing after DestroyPanel and still removes a
// panel that is open.
COfferNotice::~COfferNotice() {
  CPanelDialog::Close(m_dialog);
  m_knownGoods.clearAndDestroy();
}

// A demand fails as a whole on one entry. With 30 held of a known resource and 50 demanded,
// m_canMeet becomes 0, yet the entry is still copied to the known goods; an unknown item is left
// out of them.
void COfferNotice::CheckGoods() {
  m_canMeet = 1;
  for (RWCollectable* member : *m_goods) {
    const auto& entry = *static_cast<CStockEntry*>(member);
    const auto* info = dynamic_cast<const CGoodsInfo*>(entry.m_definition);
    const int kind = info ? info->GetKind() : 0;
    const int id = entry.m_definition ? entry.m_definition->m_id : 0;
    bool known = true;
    int held = 0;
    // Without a nation the goods count as known with 0 held, so a demand for 1 or more cannot be
    // met.
    if (m_nation) {
      switch (kind) {
        case GOODS_ITEM:
          known = m_nation->IsItemKnown(id) != 0;
          held = m_nation->GetItemStock(id);
          break;
        case GOODS_RESOURCE:
          known = m_nation->IsResourceKnown(id) != 0;
          held = m_nation->GetResourceStock(id);
          break;
        // Food and resource points have no test of being known, so they always reach the known
        // goods.
        case GOODS_FOOD: held = m_nation->GetStatistic(CStatisticSource::STAT_FOOD_RESERVE); break;
        case GOODS_SCIENCE:
          known = m_nation->IsScienceKnown(id) != 0;
          held = m_nation->GetScienceLevel(id);
          break;
        case GOODS_RESOURCE_POINTS: held = m_nation->GetStatistic(CStatisticSource::STAT_RESOURCE_POINTS); break;
        // The -1 fails a demand whatever its count, even 0.
        default: held = -1; break;
      }
    }
    if (!known) {
      if (m_isDemand) m_canMeet = 0;
      continue;
    }
    if (m_isDemand && (held < 0 || held < entry.m_count)) m_canMeet = 0;
    // The known goods destroy their own members, so they need entries separate from those m_goods
    // holds.
    auto* copy = new (std::nothrow) CStockEntry;
    if (!copy) continue;
    copy->m_definition = entry.m_definition;
    copy->m_count = entry.m_count;
    m_knownGoods.append(copy);
  }
}

SIZE* COfferNotice::GetPanelSize(SIZE* out) {
  *out = SIZE{0, kReplyPanelHeight};
  return out;
}

void COfferNotice::CreatePanel(CWnd* pane, CFont*) {
  m_dialog = CPanelDialog::Open(std::make_unique<COfferReplyDialog>(pane), pane);
  m_panel = m_dialog;
  if (!m_dialog) return;
  AddKindImages(&m_icons);
  // The player sees the full list, including goods the nation does not know.
  FillGoodsListView(dynamic_cast<CListCtrl*>(m_dialog->GetDlgItem(IDC_OFFER_REPLY_GOODS)), &m_icons, *m_goods);
  // The sentence about unmet demands appears for demands alone, because CheckGoods leaves
  // m_canMeet at 1 for an offer.
  const std::string text = m_counterpartName + (m_isDemand ? " demands" : " offers") +
                           " the following items in exchange for " +
                           (m_isVacateDeal ? "vacating cell " : "not attacking cell ") + m_cell.Format().str() + "." +
                           (m_canMeet ? "" : " The demands cannot be met.") + " What is your reply?";
  m_dialog->m_instruction = text.c_str();
  m_dialog->UpdateData(FALSE);
}

bool COfferNotice::OnPanelEvent(const PanelEvent* event) {
  CNotice::OnPanelEvent(event);
  if (!event) return true;
  switch (event->id) {
    // Accept records just the reply here, while Reject and Counteroffer also set the state:
    // STATE_ACCEPTED means that the notice was answered, and m_reply tells how.
    case IDOK: m_reply = OFFER_ACCEPT; break;
    case IDC_OFFER_REJECT:
      m_reply = OFFER_REJECT;
      m_state = STATE_ACCEPTED;
      break;
    case IDC_OFFER_COUNTER:
      m_reply = OFFER_COUNTER;
      m_state = STATE_ACCEPTED;
      break;
    // Neither the reply nor the state changes, so the player can look at the cell and still
    // answer.
    case IDC_OFFER_GO_THERE:
      if (m_services) m_services->GoToCell(m_cell, 0);
      break;
    default: break;
  }
  return true;
}

void* COfferNotice::GetResult() {
  m_result.reply = m_reply;
  m_result.knownGoods = &m_knownGoods;
  m_result.cell = m_cell;
  m_result.counterpartId = m_counterpartId;
  m_result.counterpartName = m_counterpartName;
  m_result.isVacateDeal = m_isVacateDeal;
  m_result.isDemand = m_isDemand;
  return &m_result;
}

void COfferNotice::DestroyPanel() {
  CPanelDialog::Close(m_dialog);
  // m_panel is a second pointer to the dialog just destroyed, so it must be cleared too.
  m_panel = nullptr;
  m_knownGoods.clearAndDestroy();
  m_goods->clearAndDestroy();
}

// ---- The item list notice ----

CItemListNotice::CItemListNotice(CImage*, CScreenServices*, ItemListData* data) {
  std::unique_ptr<ItemListData> record(data);
  if (record) {
    m_goods = std::move(record->goods);
    m_cell = record->cell;
    m_description = record->description;
  }
  if (!m_goods) m_goods.reset(new COwningList(1));
}

CItemListNotice::~CItemListNotice() { CPanelDialog::Close(m_dialog); }

SIZE* CItemListNotice::GetPanelSize(SIZE* out) {
  *out = SIZE{0, kReplyPanelHeight};
  return out;
}

void CItemListNotice::CreatePanel(CWnd* pane, CFont*) {
  m_dialog = CPanelDialog::Open(std::make_unique<CItemListDialog>(pane), pane);
  m_panel = m_dialog;
  if (!m_dialog) return;
  AddKindImages(&m_icons);
  FillGoodsListView(dynamic_cast<CListCtrl*>(m_dialog->GetDlgItem(IDC_ITEM_LIST_GOODS)), &m_icons, *m_goods);
  m_dialog->m_description = m_description.c_str();
  m_dialog->UpdateData(FALSE);
}

// There is no choice to report, so the cell is the whole answer.
void* CItemListNotice::GetResult() {
  m_result.cell = m_cell;
  return &m_result;
}

void CItemListNotice::DestroyPanel() {
  CPanelDialog::Close(m_dialog);
  m_panel = nullptr;
  m_goods->clearAndDestroy();
}
