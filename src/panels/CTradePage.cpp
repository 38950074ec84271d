/*
 * Provides a page with two goods lists, the buttons between them and the entry fields for units
 * and prices. The template is registered during static initialisation; the page looks its lists up
 * by id each time instead of keeping pointers. The first activation with a window loads the icons
 * and prepares both lists, and what the lists contain is left to other code.
 */
#include "panels/CTradePage.h"

#include "panels/GoodsListView.h"
#include "panels/PanelResource.h"
#include "platform/ui/CEdit.h"
#include "widgets/KindIcons.h"

IMPLEMENT_DYNCREATE(CTradePage, CDMPropertyPage)

namespace {

const bool kTradePageRegistered = plat::ui::RegisterDialogTemplate(
    DialogResource(IDD_TRADE_PAGE, 0, 0, 275, 117, WS_CHILD | DS_SETFONT, "",
                   {
                       LText("&Available:", IDC_TRADE_AVAILABLE_LABEL, 0, 0, 95, 8),
                       Control("", IDC_TRADE_AVAILABLE, WC_LISTVIEW, kGoodsListStyle, 0, 10, 112, 80),
                       LText("A&llocating:", IDC_TRADE_ORDERS_LABEL, 161, 0, 95, 8),
                       Control("", IDC_TRADE_ORDERS, WC_LISTVIEW, kGoodsListStyle, 161, 10, 112, 80),
                       PushButton("-->", IDC_TRADE_MAKE, 117, 15, 40, 14),
                       PushButton("<--", IDC_TRADE_UNMAKE, 117, 31, 40, 14),
                       DefPushButton("Done", IDOK, 117, 50, 40, 14),
                       PushButton("Cancel", IDCANCEL, 117, 66, 40, 14),
                       LText("&Units:", IDC_TRADE_UNITS_LABEL, 6, 98, 28, 8),
                       EditText(IDC_TRADE_UNITS, 36, 95, 40, 14, ES_AUTOHSCROLL | WS_BORDER | WS_TABSTOP),
                       LText("&Offer Price:", IDC_TRADE_OFFER_LABEL, 82, 98, 42, 8),
                       EditText(IDC_TRADE_OFFER, 125, 95, 50, 14, ES_AUTOHSCROLL | WS_BORDER | WS_TABSTOP),
                       LText("&Limit Price:", IDC_TRADE_LIMIT_LABEL, 184, 98, 40, 8),
                       EditText(IDC_TRADE_LIMIT, 224, 95, 50, 14, ES_AUTOHSCROLL | WS_BORDER | WS_TABSTOP),
                   }));

}  // namespace

CTradePage::CTradePage() : CDMPropertyPage(IDD_TRADE_PAGE) {}

// Gives null before the window exists or when the control is not a list view. The ids passed in
// are the header's own constants, which must equal those of the template's two lists.
CListCtrl* CTradePage::ListAt(UINT id) { return m_hWnd ? dynamic_cast<CListCtrl*>(GetDlgItem(id)) : nullptr; }

// The flag limits the setup to one run, since another would add the same images to m_icons again.
// It is set only once a window exists, so an earlier call does not use up the chance.
BOOL CTradePage::OnSetActive() {
  if (!m_iconsSet && m_hWnd) {
    m_iconsSet = true;
    // The images are loaded before the lists are given the image list. The lists refer to this
    // member, so it has to stay alive as long as they do.
    AddKindImages(&m_icons);
    SetUpList(Available());
    SetUpList(Orders());
  }
  return CDMPropertyPage::OnSetActive();
}

void CTradePage::SetUpList(CListCtrl* list) { SetUpGoodsListView(list, &m_icons); }
