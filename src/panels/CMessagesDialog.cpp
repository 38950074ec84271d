/*
 * Registers the dialog template of the messages panel and ties its controls to the members that
 * the notice reads and writes.
 */
#include "panels/CMessagesDialog.h"

#include "panels/PanelResource.h"
#include "platform/ui/DataExchange.h"

namespace {

// The initialiser runs before main, so the template is known by the time a dialog is opened. The
// hidden edit has no horizontal scrolling, so its width of 123 units decides where message lines
// break.
const bool kMessagesRegistered = plat::ui::RegisterDialogTemplate(DialogResource(
    IDD_MESSAGES, 0, 0, 230, 121, WS_CHILD | WS_VISIBLE | WS_CLIPCHILDREN | DS_SETFONT, "",
    {
        LText("&Messages:", IDC_STATIC, 2, 0, 100, 8),
        ListBox(IDC_MESSAGE_LIST, 2, 9, 226, 52, WS_VSCROLL | LBS_NOINTEGRALHEIGHT),
        LText("M&essage to send:", IDC_STATIC, 2, 63, 140, 8),
        EditText(IDC_MESSAGE_EDIT, 2, 72, 145, 30, ES_MULTILINE | ES_AUTOVSCROLL | WS_VSCROLL),
        LText("&Players:", IDC_STATIC, 152, 63, 76, 8),
        ListBox(IDC_PLAYER_LIST, 152, 72, 76, 30, LBS_EXTENDEDSEL | WS_VSCROLL | LBS_NOINTEGRALHEIGHT),
        DefPushButton("&Send", IDC_SEND, 2, 105, 40, 14),
        PushButton("Done", IDOK, 188, 105, 40, 14),
        EditText(IDC_MESSAGE_WRAP, 0, 0, 123, 10, ES_MULTILINE).Not(WS_VISIBLE | WS_TABSTOP),
    }));

}  // namespace

CMessagesDialog::CMessagesDialog(CWnd* pParent) : CPanelDialog(IDD_MESSAGES, pParent) {}

void CMessagesDialog::DoDataExchange(CDataExchange* pDX) {
  CPanelDialog::DoDataExchange(pDX);
  DDX_Control(pDX, IDC_MESSAGE_LIST, m_messages);
  DDX_Control(pDX, IDC_PLAYER_LIST, m_players);
  DDX_Control(pDX, IDC_MESSAGE_WRAP, m_wrap);
  // UpdateData(TRUE) fails on a text of more than 255 characters, and OnSend then returns without
  // sending.
  DDX_Text(pDX, IDC_MESSAGE_EDIT, m_text);
  DDV_MaxChars(pDX, m_text, kMaxText);
}
