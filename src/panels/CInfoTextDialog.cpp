/*
 * Registers the template of a panel with one text and a "Done" button during static
 * initialisation, and ties the text control to m_text, which the owner fills before
 * UpdateData(FALSE) to show it.
 */
#include "panels/CInfoTextDialog.h"

#include "panels/PanelResource.h"

namespace {

const bool kInfoTextRegistered = plat::ui::RegisterDialogTemplate(
    DialogResource(IDD_INFO_TEXT, 0, 0, 285, 75, WS_CHILD | WS_VISIBLE | WS_CLIPCHILDREN | DS_SETFONT, "",
                   {
                       LText("", IDC_INFO_TEXT, 0, 0, 285, 59),
                       DefPushButton("Done", IDOK, 245, 61, 40, 14),
                   }));

}  // namespace

CInfoTextDialog::CInfoTextDialog(CWnd* pParent) : CPanelDialog(IDD_INFO_TEXT, pParent) {}

void CInfoTextDialog::DoDataExchange(CDataExchange* pDX) {
  CPanelDialog::DoDataExchange(pDX);
  DDX_Text(pDX, IDC_INFO_TEXT, m_text);
}
