/*
 * Runs the notice that offers goods and a message to another player. The shared pick class moves
 * goods between the lists, and RefusePick here decides which sciences may go. On Done the message
 * is read from the panel into the dialog, where GetResult fetches it, so GetResult has to run
 * before the panel is destroyed.
 */
#include "panels/COfferGoodsNotice.h"

#include <memory>

#include "model/CDefinition.h"
#include "model/CGoodsInfo.h"
#include "model/CStockRecord.h"
#include "panels/PanelResource.h"
#include "platform/ui/CEdit.h"

COfferGoodsNotice::COfferGoodsNotice(CImage*, CScreenServices* services, OfferGoodsData* data, CNation* nation)
    : CGoodsPickNotice(IDC_OFFER_OFFERED, IDC_OFFER_PICK, data ? std::move(data->goods) : OwnedList(), services, nation) {
  // Takes the record only after the base initialiser has moved the goods out of it.
  std::unique_ptr<OfferGoodsData> record(data);
  if (!record) return;
  m_targetPlayerId = record->targetPlayerId;
  m_targetName = record->targetName.c_str();
}

COfferGoodsNotice::~COfferGoodsNotice() = default;

SIZE* COfferGoodsNotice::GetPanelSize(SIZE* out) {
  *out = SIZE{0, 185};
  return out;
}

void COfferGoodsNotice::CreatePanel(CWnd* pane, CFont*) {
  if (!OpenPanel(std::make_unique<COfferGoodsDialog>(pane), pane, m_targetName)) return;
  if (auto* message = dynamic_cast<CEdit*>(m_dialog->GetDlgItem(IDC_MESSAGE_EDIT))) {
    // Stops typing at the limit that the dialog checks again on reading.
    message->LimitText(COfferGoodsDialog::kMaxMessage);
  }
  m_dialog->UpdateData(FALSE);
}

const char* COfferGoodsNotice::RefusePick(const CStockEntry& entry, int) {
  // No test of a count of none: an entry of no units moves as it is.
  const auto* goods = dynamic_cast<const CGoodsInfo*>(entry.m_definition);
  // Null lets the pick go ahead; only sciences are tested further, for a known level and against a
  // second pick.
  if (!goods || goods->GetKind() != GOODS_SCIENCE) return nullptr;
  if (OwnLevel(entry) == 0) return "You cannot offer sciences you know nothing about!";
  if (IsPickedScience(entry)) return "You are already offering this science!";
  return nullptr;
}

bool COfferGoodsNotice::OnPanelEvent(const PanelEvent* event) {
  CGoodsPickNotice::OnPanelEvent(event);
  if (!event || !m_dialog) return true;
  if (event->id == IDOK) {
    // The message is read; a refused field keeps the notice open.
    if (!m_dialog->UpdateData(TRUE)) m_state = STATE_OPEN;
    return true;
  }
  bool handled = false;
  return OnPickEvent(event->id, &handled);
}

void* COfferGoodsNotice::GetResult() {
  m_result.accepted = m_state == STATE_ACCEPTED ? 1 : 0;
  // Points to the notice's own list, which stays owned here.
  m_result.offered = &m_picked;
  m_result.message = Dialog() ? Dialog()->m_message.str() : std::string();
  m_result.targetPlayerId = m_targetPlayerId;
  return &m_result;
}
