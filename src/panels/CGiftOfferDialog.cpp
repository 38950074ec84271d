/*
 * Lays out the gift panel and moves its header and response between the controls and the members.
 * The template is registered during static initialisation, and the constructor names it by id.
 * Setting m_header has no visible effect until UpdateData(FALSE) runs.
 */
#include "panels/CGiftOfferDialog.h"

#include "panels/GoodsListView.h"
#include "panels/PanelResource.h"
#include "platform/ui/CEdit.h"
#include "platform/ui/CListCtrl.h"
#include "platform/ui/DataExchange.h"

namespace {

const bool kGiftOfferRegistered = plat::ui::RegisterDialogTemplate(DialogResource(
    IDD_GIFT_OFFER, 0, 0, 285, 100, WS_CHILD | WS_VISIBLE | WS_CLIPCHILDREN | DS_SETFONT, "",
    {
        LText("", IDC_GIFT_HEADER, 0, 0, 285, 16),
        LText("&Gifts:", IDC_STATIC, 0, 18, 140, 8),
        Control("", IDC_GIFT_GOODS, WC_LISTVIEW, kGoodsListStyle, 0, 28, 140, 70),
        LText("R&esponse to include:", IDC_GIFT_RESPONSE_LABEL, 148, 18, 137, 8),
        EditText(IDC_MESSAGE_EDIT, 148, 28, 137, 50, ES_MULTILINE | ES_AUTOVSCROLL | WS_VSCROLL),
        DefPushButton("&Accept", IDOK, 148, 84, 60, 14),
        PushButton("&Reject", IDCANCEL, 225, 84, 60, 14),
    }));

}  // namespace

CGiftOfferDialog::CGiftOfferDialog(CWnd* pParent) : CPanelDialog(IDD_GIFT_OFFER, pParent) {}

void CGiftOfferDialog::DoDataExchange(CDataExchange* pDX) {
  CPanelDialog::DoDataExchange(pDX);
  DDX_Text(pDX, IDC_GIFT_HEADER, m_header);
  DDX_Text(pDX, IDC_MESSAGE_EDIT, m_response);
  // In MFC a check must directly follow the exchange of its own field. By then m_response already
  // holds the text, so it can be read even when the check fails.
  DDV_MaxChars(pDX, m_response, kMaxResponse);
}
