#pragma once
// The panel of the attack notice: the event and information lines, fight or withdraw, and the
// wish to negotiate.
#include "panels/CPanelDialog.h"
#include "platform/ui/CButton.h"

class CBattleDialog : public CPanelDialog {
 public:
  explicit CBattleDialog(CWnd* pParent);
  void DoDataExchange(CDataExchange* pDX) override;

  CString m_event;
  CString m_info;
  int m_choice = 0;  // 0: the first radio button (fight), 1: the second (withdraw)
  CButton m_negotiateBox;
  int m_negotiate = 0;
};
