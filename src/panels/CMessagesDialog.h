#pragma once
// The messages panel: the messages received and sent, the text to send, the players to send it
// to, "Send" and "Done", and a hidden edit of fixed width that only breaks message texts into
// lines.
#include "panels/CPanelDialog.h"
#include "platform/ui/CEdit.h"
#include "platform/ui/CListBox.h"

class CMessagesDialog : public CPanelDialog {
 public:
  static constexpr int kMaxText = 255;

  explicit CMessagesDialog(CWnd* pParent);

  void DoDataExchange(CDataExchange* pDX) override;

  CListBox m_messages;
  CListBox m_players;
  CEdit m_wrap;
  CString m_text;
};
