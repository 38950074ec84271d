/*
 * Defines two panels about one cell, a name with a capital box and a longer message, and exchanges
 * their fields with the members. Both check the text length on the way in, so UpdateData(TRUE)
 * returns false for a text over the limit and the caller must test it.
 */
#include "panels/CCellNameDialog.h"

#include "panels/PanelResource.h"
#include "platform/ui/CEdit.h"
#include "platform/ui/DataExchange.h"

namespace {

constexpr DWORD kPanelStyle = WS_CHILD | WS_VISIBLE | WS_CLIPCHILDREN | DS_SETFONT;

// The && registers the message template only if the first registration returned true. In the
// message field ES_WANTRETURN makes Enter start a new line instead of pressing the default button
// "Send".
const bool kCellPanelsRegistered =
    plat::ui::RegisterDialogTemplate(DialogResource(
        IDD_CELL_NAME, 0, 0, 285, 70, kPanelStyle, "",
        {
            LText("", IDC_CELL_NAME_LABEL, 5, 0, 235, 8),
            LText("Please enter new cell name or delete existing one (31 characters maximum)", IDC_STATIC, 5, 12,
                  235, 16),
            EditText(IDC_CELL_NAME, 5, 30, 150, 14, ES_AUTOHSCROLL | WS_TABSTOP),
            AutoCheckBox("Make this cell nation's capital", IDC_MAKE_CAPITAL, 5, 50, 150, 10, WS_TABSTOP),
            DefPushButton("Done", IDOK, 245, 0, 40, 14),
            PushButton("Cancel", IDCANCEL, 245, 16, 40, 14),
        })) &&
    plat::ui::RegisterDialogTemplate(DialogResource(
        IDD_CELL_MESSAGE, 0, 0, 285, 100, kPanelStyle, "",
        {
            LText("", IDC_CELL_MESSAGE_LABEL, 5, 0, 235, 8),
            EditText(IDC_CELL_MESSAGE_TEXT, 5, 12, 235, 85,
                     ES_MULTILINE | ES_AUTOVSCROLL | ES_WANTRETURN | WS_VSCROLL | WS_BORDER | WS_TABSTOP),
            DefPushButton("Send", IDOK, 245, 0, 40, 14),
            PushButton("Cancel", IDCANCEL, 245, 16, 40, 14),
        }));

}  // namespace

CCellNameDialog::CCellNameDialog(CWnd* pParent) : CPanelDialog(IDD_CELL_NAME, pParent) {}

void CCellNameDialog::DoDataExchange(CDataExchange* pDX) {
  CPanelDialog::DoDataExchange(pDX);
  DDX_Text(pDX, IDC_CELL_NAME_LABEL, m_label);
  DDX_Text(pDX, IDC_CELL_NAME, m_name);
  // Follows the exchange of the name, since it checks the string just read: 31 characters pass, 32
  // fail.
  DDV_MaxChars(pDX, m_name, kMaxName);
  DDX_Check(pDX, IDC_MAKE_CAPITAL, m_makeCapital);
}

CCellMessageDialog::CCellMessageDialog(CWnd* pParent) : CPanelDialog(IDD_CELL_MESSAGE, pParent) {}

void CCellMessageDialog::DoDataExchange(CDataExchange* pDX) {
  CPanelDialog::DoDataExchange(pDX);
  DDX_Text(pDX, IDC_CELL_MESSAGE_LABEL, m_label);
  DDX_Text(pDX, IDC_CELL_MESSAGE_TEXT, m_text);
  // The same order as for the name: 255 characters pass, 256 fail.
  DDV_MaxChars(pDX, m_text, kMaxText);
}
