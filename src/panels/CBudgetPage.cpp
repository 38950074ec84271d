/*
 * Supplies the page with a report list and two buttons, and binds the list to m_list so that the
 * owner of the page can fill it directly.
 */
#include "panels/CBudgetPage.h"

#include "panels/PanelResource.h"

// Creation by runtime class needs the constructor without arguments.
IMPLEMENT_DYNCREATE(CBudgetPage, CDMPropertyPage)

namespace {

// LVS_NOSORTHEADER keeps the column headers from acting as buttons, so the rows stay in tree
// order.
const bool kBudgetPageRegistered = plat::ui::RegisterDialogTemplate(
    DialogResource(IDD_BUDGET_PAGE, 0, 0, 275, 125, WS_CHILD | DS_SETFONT, "",
                   {
                       Control("", IDC_ECONOMY_REPORT, WC_LISTVIEW, LVS_REPORT | LVS_NOSORTHEADER | WS_BORDER, 5, 5, 226, 118),
                       DefPushButton("Done", IDOK, 235, 5, 40, 14),
                       PushButton("Cancel", IDCANCEL, 235, 24, 40, 14),
                   }));

}  // namespace

CBudgetPage::CBudgetPage() : CDMPropertyPage(IDD_BUDGET_PAGE) {}

void CBudgetPage::DoDataExchange(CDataExchange* pDX) {
  CDMPropertyPage::DoDataExchange(pDX);
  DDX_Control(pDX, IDC_ECONOMY_REPORT, m_list);
}
