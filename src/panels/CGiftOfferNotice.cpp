/*
 * Shows an offering, or the answer to one, on a shared panel and collects the player's reply. The
 * constructor empties the record into members, CreatePanel fills the dialog from them, and
 * GetResult reads the response back. The answer notice changes the panel through the two virtual
 * hooks, Header and AdaptPanel, which CreatePanel calls.
 */
#include "panels/CGiftOfferNotice.h"

#include <memory>

#include "model/CDefinition.h"
#include "model/CGoodsInfo.h"
#include "model/CStockRecord.h"
#include "panels/CTradePageNotice.h"
#include "panels/GoodsListView.h"
#include "panels/PanelResource.h"
#include "platform/ui/CEdit.h"
#include "platform/ui/CListCtrl.h"
#include "widgets/KindIcons.h"

CGiftOfferNotice::CGiftOfferNotice(CImage*, CScreenServices*, GiftData* data) {
  // The record is owned from here on and freed when the constructor returns, so everything needed
  // later is copied or moved out.
  std::unique_ptr<GiftData> record(data);
  if (record) {
    m_goods = std::move(record->goods);
    m_senderPlayerId = record->senderPlayerId;
    m_senderName = record->senderName;
    m_message = record->message;
    m_isAccepted = record->isAccepted;
  }
  // The list is never left null, because CreatePanel and DestroyPanel dereference it without a
  // check.
  if (!m_goods) m_goods.reset(new COwningList(1));
}

CGiftOfferNotice::~CGiftOfferNotice() { CPanelDialog::Close(m_dialog); }

SIZE* CGiftOfferNotice::GetPanelSize(SIZE* out) {
  *out = SIZE{0, 100};
  return out;
}

CString CGiftOfferNotice::Header() const {
  CString text;
  text.Format("%s sends an offering: '%s'", m_senderName.c_str(), m_message.c_str());
  return text;
}

CString COfferAnswerNotice::Header() const {
  // The verb carries its own blank: two stand between the name and the verb.
  CString text;
  text.Format("%s %s our offer: '%s'", m_senderName.c_str(), m_isAccepted ? " accepts" : " rejects", m_message.c_str());
  return text;
}

void COfferAnswerNotice::AdaptPanel() {
  // The cast gives the braced list a single element type. The remaining button keeps the id
  // IDCANCEL although it now reads "Done".
  for (UINT id : {IDC_GIFT_RESPONSE_LABEL, IDC_MESSAGE_EDIT, static_cast<UINT>(IDOK)}) {
    if (CWnd* control = m_dialog->GetDlgItem(id)) control->ShowWindow(SW_HIDE);
  }
  if (CWnd* done = m_dialog->GetDlgItem(IDCANCEL)) done->SetWindowText("Done");
}

void CGiftOfferNotice::CreatePanel(CWnd* pane, CFont*) {
  m_dialog = CPanelDialog::Open(std::make_unique<CGiftOfferDialog>(pane), pane);
  m_panel = m_dialog;
  if (!m_dialog) return;
  AddKindImages(&m_icons);
  if (auto* response = dynamic_cast<CEdit*>(m_dialog->GetDlgItem(IDC_MESSAGE_EDIT))) {
    // Typing stops at the same 250 characters that the dialog's own check allows.
    response->LimitText(CGiftOfferDialog::kMaxResponse);
  }
  AdaptPanel();
  FillGoodsListView(dynamic_cast<CListCtrl*>(m_dialog->GetDlgItem(IDC_GIFT_GOODS)), &m_icons, *m_goods);
  // The header must be set before UpdateData(FALSE), which copies it to the control.
  m_dialog->m_header = Header();
  m_dialog->UpdateData(FALSE);
}

void* CGiftOfferNotice::GetResult() {
  // A response the check refuses cannot be typed; it is read as it stands.
  if (m_dialog) m_dialog->UpdateData(TRUE);
  // The caller gets pointers into this notice: the goods must be read before DestroyPanel empties
  // the list, and the result before the notice goes or GetResult is called again.
  m_result.goods = m_goods.get();
  m_result.response = m_dialog ? m_dialog->m_response.str() : std::string();
  m_result.senderPlayerId = m_senderPlayerId;
  m_result.accepted = m_state == STATE_ACCEPTED ? 1 : 0;
  return &m_result;
}

void CGiftOfferNotice::DestroyPanel() {
  CPanelDialog::Close(m_dialog);
  m_panel = nullptr;
  m_goods->clearAndDestroy();
}
