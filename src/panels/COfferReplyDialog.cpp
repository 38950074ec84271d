/*
 * Lays out the two negotiation panels and ties the text line of each to a string member. The
 * templates are registered during static initialisation, ready for the constructors, which pass on
 * their ids. A notice opens the panel, sets the string and calls UpdateData(FALSE) to show it; the
 * goods lists are filled by the notice directly.
 */
#include "panels/COfferReplyDialog.h"

#include "panels/GoodsListView.h"
#include "panels/PanelResource.h"
#include "platform/ui/CListCtrl.h"
#include "platform/ui/DataExchange.h"

namespace {

constexpr DWORD kReplyPanelStyle = WS_CHILD | WS_VISIBLE | WS_CLIPCHILDREN | DS_SETFONT;

// Accept carries IDOK and is the default button, so Enter accepts. The buttons stand 18 units
// apart beside the list, which ends at 138 of the 140 units.
const bool kOfferReplyRegistered = plat::ui::RegisterDialogTemplate(DialogResource(
    IDD_OFFER_REPLY, 0, 0, 285, 140, kReplyPanelStyle, "",
    {
        LText("", IDC_OFFER_REPLY_TEXT, 0, 0, 285, 20),
        Control("", IDC_OFFER_REPLY_GOODS, WC_LISTVIEW, kGoodsListStyle, 0, 22, 200, 116),
        DefPushButton("&Accept", IDOK, 210, 22, 75, 14),
        PushButton("&Reject", IDC_OFFER_REJECT, 210, 40, 75, 14),
        PushButton("&Counteroffer", IDC_OFFER_COUNTER, 210, 58, 75, 14),
        PushButton("&Go there", IDC_OFFER_GO_THERE, 210, 76, 75, 14),
    }));

const bool kItemListRegistered = plat::ui::RegisterDialogTemplate(DialogResource(
    IDD_ITEM_LIST, 0, 0, 285, 140, kReplyPanelStyle, "",
    {
        LText("", IDC_ITEM_LIST_TEXT, 0, 0, 245, 20),
        DefPushButton("Done", IDOK, 250, 0, 35, 14),
        Control("", IDC_ITEM_LIST_GOODS, WC_LISTVIEW, kGoodsListStyle, 0, 22, 285, 116),
    }));

}  // namespace

COfferReplyDialog::COfferReplyDialog(CWnd* pParent) : CPanelDialog(IDD_OFFER_REPLY, pParent) {}

void COfferReplyDialog::DoDataExchange(CDataExchange* pDX) {
  CPanelDialog::DoDataExchange(pDX);
  DDX_Text(pDX, IDC_OFFER_REPLY_TEXT, m_instruction);
}

CItemListDialog::CItemListDialog(CWnd* pParent) : CPanelDialog(IDD_ITEM_LIST, pParent) {}

void CItemListDialog::DoDataExchange(CDataExchange* pDX) {
  CPanelDialog::DoDataExchange(pDX);
  DDX_Text(pDX, IDC_ITEM_LIST_TEXT, m_description);
}
