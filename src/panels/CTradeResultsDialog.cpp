/*
 * Registers the layout of the trade results panel and ties its title and list to the members that
 * CTradeResultsNotice writes to.
 */
#include "panels/CTradeResultsDialog.h"

#include "panels/PanelResource.h"

namespace {

// Nothing reads the value: its initializer registers the template.
const bool kTradeResultsRegistered = plat::ui::RegisterDialogTemplate(
    DialogResource(IDD_TRADE_RESULTS, 0, 0, 285, 100, WS_CHILD | WS_VISIBLE | WS_CLIPCHILDREN | DS_SETFONT, "",
                   {
                       LText("", IDC_TRADE_RESULTS_TITLE, 0, 0, 240, 10),
                       ListBox(IDC_TRADE_RESULTS_LIST, 0, 12, 240, 88,
                               LBS_NOSEL | LBS_NOINTEGRALHEIGHT | WS_VSCROLL | WS_BORDER),
                       DefPushButton("Done", IDOK, 245, 0, 40, 14),
                   }));

}  // namespace

CTradeResultsDialog::CTradeResultsDialog(CWnd* pParent) : CPanelDialog(IDD_TRADE_RESULTS, pParent) {}

// m_title and m_lines can be used only once this has attached them to their controls.
void CTradeResultsDialog::DoDataExchange(CDataExchange* pDX) {
  CPanelDialog::DoDataExchange(pDX);
  DDX_Control(pDX, IDC_TRADE_RESULTS_TITLE, m_title);
  DDX_Control(pDX, IDC_TRADE_RESULTS_LIST, m_lines);
}
