/*
 * Lays out two item lists with the transfer controls between them, and binds the lists and the
 * amount field to members so that the notice can work on them directly.
 */
#include "panels/CCellTreasuryDialog.h"

#include "panels/PanelResource.h"
#include "platform/ui/DataExchange.h"

namespace {

// LBS_SORT is left out on purpose of order: lines stay where they are added, and the notice uses a
// line's number as the index of its row.
constexpr DWORD kItemListStyle = LBS_NOTIFY | LBS_NOINTEGRALHEIGHT | WS_VSCROLL | WS_BORDER | WS_TABSTOP;

const bool kCellTreasuryRegistered = plat::ui::RegisterDialogTemplate(DialogResource(
    IDD_CELL_TREASURY, 0, 0, 285, 100, WS_CHILD | WS_VISIBLE | WS_CLIPCHILDREN | DS_SETFONT, "",
    {
        LText("Cell items:", IDC_STATIC, 0, 0, 100, 8),
        ListBox(IDC_TREASURY_CELL_LIST, 0, 10, 110, 88, kItemListStyle),
        PushButton("------->", IDC_TREASURY_TO_TREASURY, 115, 10, 55, 14, WS_TABSTOP),
        EditText(IDC_TREASURY_AMOUNT, 115, 28, 55, 12, ES_AUTOHSCROLL | WS_TABSTOP),
        PushButton("<-------", IDC_TREASURY_TO_CELL, 115, 44, 55, 14, WS_TABSTOP),
        DefPushButton("Done", IDOK, 115, 66, 55, 14),
        PushButton("Cancel", IDCANCEL, 115, 84, 55, 14),
        LText("Treasury items:", IDC_STATIC, 175, 0, 100, 8),
        ListBox(IDC_TREASURY_LIST, 175, 10, 110, 88, kItemListStyle),
    }));

}  // namespace

CCellTreasuryDialog::CCellTreasuryDialog(CWnd* pParent) : CPanelDialog(IDD_CELL_TREASURY, pParent) {}

void CCellTreasuryDialog::DoDataExchange(CDataExchange* pDX) {
  CPanelDialog::DoDataExchange(pDX);
  // Attaches the controls to the members rather than copying text, so they are usable only once
  // the first exchange has run.
  DDX_Control(pDX, IDC_TREASURY_CELL_LIST, m_cellList);
  DDX_Control(pDX, IDC_TREASURY_LIST, m_treasuryList);
  DDX_Control(pDX, IDC_TREASURY_AMOUNT, m_amount);
}
