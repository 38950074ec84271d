/*
 * Defines a panel with a text and two buttons and binds them to members. Both buttons start
 * hidden, and the owner labels and shows those it needs after opening.
 */
#include "panels/CMessageBoxDialog.h"

#include "panels/PanelResource.h"

namespace {

const bool kMessageBoxRegistered = plat::ui::RegisterDialogTemplate(
    DialogResource(IDD_MESSAGE_BOX, 0, 0, 285, 70, WS_CHILD | WS_VISIBLE | WS_CLIPCHILDREN | DS_SETFONT, "",
                   {
                       DefPushButton("OK", IDOK, 245, 0, 40, 14),
                       PushButton("Cancel", IDCANCEL, 245, 19, 40, 14),
                       LText("", IDC_MESSAGE_TEXT, 5, 5, 240, 65),
                   }));

}  // namespace

CMessageBoxDialog::CMessageBoxDialog(CWnd* pParent) : CPanelDialog(IDD_MESSAGE_BOX, pParent) {}

void CMessageBoxDialog::DoDataExchange(CDataExchange* pDX) {
  CPanelDialog::DoDataExchange(pDX);
  // The buttons are bound by position, not meaning: IDOK may read "Yes" or "Done", and IDCANCEL
  // "No".
  DDX_Control(pDX, IDOK, m_first);
  DDX_Control(pDX, IDCANCEL, m_second);
  DDX_Text(pDX, IDC_MESSAGE_TEXT, m_text);
}

BOOL CMessageBoxDialog::OnInitDialog() {
  CPanelDialog::OnInitDialog();
  m_first.ShowWindow(SW_HIDE);
  m_second.ShowWindow(SW_HIDE);
  return TRUE;
}
