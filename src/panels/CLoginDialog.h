#pragma once
// The world-entry panel: game name, password, the choice between continuing the existing
// scenario and creating a new player with a scenario of the list, and resetting an existing
// player.
#include "panels/CPanelDialog.h"
#include "platform/ui/CButton.h"
#include "platform/ui/CListBox.h"

class CLoginDialog : public CPanelDialog {
 public:
  static constexpr int kMaxText = 32;

  explicit CLoginDialog(CWnd* pParent);

  void DoDataExchange(CDataExchange* pDX) override;
  BOOL OnInitDialog() override;
  // The scenario list and the reset box take part only for a new player.
  void EnableScenarioChoice(bool enable);

  CButton m_continue;
  CButton m_reset;
  CListBox m_scenarios;
  CString m_gameName;
  CString m_password;
  int m_resetCheck = 0;
};
