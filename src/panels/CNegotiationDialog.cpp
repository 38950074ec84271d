/*
 * Lays out the two negotiation panels and tells the shared pick dialog which controls play which
 * part. The templates are registered during static initialisation under their IDD numbers, and
 * each constructor names its template by the same number, so no panel may be built before that.
 * All other behaviour comes from CGoodsPickDialog.
 */
#include "panels/CNegotiationDialog.h"

#include "panels/GoodsListView.h"
#include "panels/PanelResource.h"
#include "platform/ui/CEdit.h"
#include "platform/ui/CListCtrl.h"

namespace {

// A child window without caption or frame, so that the panel sits inside the notice's pane.
constexpr DWORD kNegotiationPanelStyle = WS_CHILD | WS_VISIBLE | WS_CLIPCHILDREN | DS_SETFONT;

// The height of 140 has to match kNegotiationPanelHeight, which the notice reports to the screen.
const bool kNegotiationDemandRegistered = plat::ui::RegisterDialogTemplate(DialogResource(
    IDD_NEGOTIATION_DEMAND, 0, 0, 285, 140, kNegotiationPanelStyle, "",
    {
        LText("", IDC_NEGOTIATION_TEXT, 0, 0, 285, 20),
        LText("&Available:", IDC_STATIC, 0, 22, 110, 8),
        Control("", IDC_NEGOTIATION_AVAILABLE, WC_LISTVIEW, kGoodsListStyle, 0, 32, 110, 86),
        LText("&Chosen:", IDC_STATIC, 175, 22, 110, 8),
        Control("", IDC_NEGOTIATION_CHOSEN, WC_LISTVIEW, kGoodsListStyle, 175, 32, 110, 86),
        PushButton("----->", IDC_NEGOTIATION_PICK, 120, 36, 45, 14),
        PushButton("<-----", IDC_NEGOTIATION_BACK, 120, 54, 45, 14),
        DefPushButton("Done", IDOK, 120, 80, 45, 14),
        PushButton("Cancel", IDCANCEL, 120, 98, 45, 14),
        LText("", IDC_NEGOTIATION_UNITS_LABEL, 0, 126, 30, 8),
        EditText(IDC_NEGOTIATION_UNITS, 32, 124, 50, 14, ES_AUTOHSCROLL | WS_BORDER | WS_TABSTOP),
    }));

// Same outer size as the demand panel: the proposal list takes 34 units at the top, and the two
// goods lists shrink from 86 to 58 to make room.
const bool kNegotiationOfferRegistered = plat::ui::RegisterDialogTemplate(DialogResource(
    IDD_NEGOTIATION_OFFER, 0, 0, 285, 140, kNegotiationPanelStyle, "",
    {
        LText("", IDC_COUNTER_TEXT, 0, 0, 285, 16),
        Control("", IDC_COUNTER_PROPOSAL, WC_LISTVIEW, kGoodsListStyle, 0, 17, 285, 34),
        LText("&Available:", IDC_STATIC, 0, 53, 110, 8),
        Control("", IDC_COUNTER_AVAILABLE, WC_LISTVIEW, kGoodsListStyle, 0, 62, 110, 58),
        LText("&Chosen:", IDC_STATIC, 175, 53, 110, 8),
        Control("", IDC_COUNTER_CHOSEN, WC_LISTVIEW, kGoodsListStyle, 175, 62, 110, 58),
        PushButton("----->", IDC_COUNTER_PICK, 120, 62, 45, 14),
        PushButton("<-----", IDC_COUNTER_BACK, 120, 78, 45, 14),
        DefPushButton("Done", IDOK, 120, 94, 45, 14),
        PushButton("Cancel", IDCANCEL, 120, 110, 45, 14),
        LText("", IDC_COUNTER_UNITS_LABEL, 0, 126, 30, 8),
        EditText(IDC_COUNTER_UNITS, 32, 124, 50, 14, ES_AUTOHSCROLL | WS_BORDER | WS_TABSTOP),
    }));

}  // namespace

// The ids go by position: text, available list, units field, units label, back button, then the
// units limit. The chosen list and the pick button are missing here because the notice passes
// those two to its own base.
CNegotiationDemandDialog::CNegotiationDemandDialog(CWnd* pParent)
    : CGoodsPickDialog(IDD_NEGOTIATION_DEMAND, pParent,
                       {IDC_NEGOTIATION_TEXT, IDC_NEGOTIATION_AVAILABLE, IDC_NEGOTIATION_UNITS,
                        IDC_NEGOTIATION_UNITS_LABEL, IDC_NEGOTIATION_BACK, kMaxUnits}) {}

// kMaxUnits is this class's own constant, 10000000, not the demand panel's.
CNegotiationOfferDialog::CNegotiationOfferDialog(CWnd* pParent)
    : CGoodsPickDialog(IDD_NEGOTIATION_OFFER, pParent,
                       {IDC_COUNTER_TEXT, IDC_COUNTER_AVAILABLE, IDC_COUNTER_UNITS, IDC_COUNTER_UNITS_LABEL,
                        IDC_COUNTER_BACK, kMaxUnits}) {}
