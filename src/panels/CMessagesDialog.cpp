#include "panels/CMessagesDialog.h"

#include "panels/PanelResource.h"
#include "platform/ui/DataExchange.h"

namespace {

const bool kMessagesRegistered = plat::ui::RegisterDialogTemplate(DialogResource(
    IDD_MESSAGES, 0, 0, 235, 140, WS_CHILD | WS_VISIBLE | WS_CLIPCHILDREN | DS_SETFONT, "",
    {
        LText("&Messages:", IDC_STATIC, 2, 0, 100, 8),
        ListBox(IDC_MESSAGE_LIST, 2, 9, 231, 56, WS_VSCROLL | LBS_NOINTEGRALHEIGHT),
        LText("M&essage to send:", IDC_STATIC, 2, 67, 140, 8),
        EditText(IDC_MESSAGE_EDIT, 2, 76, 150, 44, ES_MULTILINE | ES_AUTOVSCROLL | WS_VSCROLL),
        LText("&Players:", IDC_STATIC, 157, 67, 76, 8),
        ListBox(IDC_PLAYER_LIST, 157, 76, 76, 44, LBS_EXTENDEDSEL | WS_VSCROLL | LBS_NOINTEGRALHEIGHT),
        DefPushButton("&Send", IDC_SEND, 2, 123, 40, 14),
        PushButton("Done", IDOK, 193, 123, 40, 14),
        EditText(IDC_MESSAGE_WRAP, 0, 0, 123, 10, ES_MULTILINE).Not(WS_VISIBLE | WS_TABSTOP),
    }));

}  // namespace

CMessagesDialog::CMessagesDialog(CWnd* pParent) : CPanelDialog(IDD_MESSAGES, pParent) {}

void CMessagesDialog::DoDataExchange(CDataExchange* pDX) {
  CPanelDialog::DoDataExchange(pDX);
  DDX_Control(pDX, IDC_MESSAGE_LIST, m_messages);
  DDX_Control(pDX, IDC_PLAYER_LIST, m_players);
  DDX_Control(pDX, IDC_MESSAGE_WRAP, m_wrap);
  DDX_Text(pDX, IDC_MESSAGE_EDIT, m_text);
  DDV_MaxChars(pDX, m_text, kMaxText);
}
