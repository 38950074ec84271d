/*
 * Lays out the offer goods panel and adds a message field to the shared pick dialog. The template
 * is registered during static initialisation, before a dialog can be built from it. UpdateData
 * runs DoDataExchange in both directions, and the notice reads m_message after a successful read.
 */
#include "panels/COfferGoodsDialog.h"

#include "panels/GoodsListView.h"
#include "panels/PanelResource.h"
#include "platform/ui/CEdit.h"
#include "platform/ui/CListCtrl.h"
#include "platform/ui/DataExchange.h"

namespace {

// The height of 185 must agree with the one COfferGoodsNotice::GetPanelSize answers.
const bool kOfferGoodsRegistered = plat::ui::RegisterDialogTemplate(DialogResource(
    IDD_OFFER_GOODS, 0, 0, 285, 185, WS_CHILD | WS_VISIBLE | WS_CLIPCHILDREN | DS_SETFONT, "",
    {
        LText("Offering goods to", IDC_STATIC, 0, 0, 62, 8),
        LText("", IDC_PICK_TARGET, 64, 0, 221, 8),
        LText("&Available:", IDC_STATIC, 0, 12, 110, 8),
        Control("", IDC_PICK_AVAILABLE, WC_LISTVIEW, kGoodsListStyle, 0, 22, 110, 100),
        LText("&Offering:", IDC_STATIC, 175, 12, 110, 8),
        Control("", IDC_OFFER_OFFERED, WC_LISTVIEW, kGoodsListStyle, 175, 22, 110, 100),
        PushButton("--&>", IDC_OFFER_PICK, 120, 30, 45, 14),
        PushButton("&<--", IDC_PICK_BACK, 120, 48, 45, 14),
        DefPushButton("Done", IDOK, 120, 74, 45, 14),
        PushButton("Cancel", IDCANCEL, 120, 92, 45, 14),
        LText("&Units:", IDC_PICK_UNITS_LABEL, 0, 130, 30, 8),
        EditText(IDC_PICK_UNITS, 32, 128, 50, 14, ES_AUTOHSCROLL),
        LText("&Message to include:", IDC_STATIC, 0, 146, 100, 8),
        EditText(IDC_MESSAGE_EDIT, 0, 156, 285, 28, ES_MULTILINE | ES_AUTOVSCROLL | WS_VSCROLL),
    }));

}  // namespace

// Passes no control ids, unlike the negotiation dialogs, so the base class works with its own
// defaults.
COfferGoodsDialog::COfferGoodsDialog(CWnd* pParent) : CGoodsPickDialog(IDD_OFFER_GOODS, pParent) {}

void COfferGoodsDialog::DoDataExchange(CDataExchange* pDX) {
  CGoodsPickDialog::DoDataExchange(pDX);
  DDX_Text(pDX, IDC_MESSAGE_EDIT, m_message);
  // Has to follow the DDX_Text of the same field directly, because a failed check returns the
  // focus to the control exchanged last. The failure makes UpdateData(TRUE) return false.
  DDV_MaxChars(pDX, m_message, kMaxMessage);
}
