#pragma once
// The world-entry notice: the panel where the player names the game and the password, and
// chooses between continuing the existing scenario and creating a new player with a scenario
// from the list. "Enter the world" finishes it; the sink (the world link) logs in and closes it,
// or opens it again when the log-in fails. The password copies are wiped when the notice goes.
#include <memory>
#include <string>
#include <vector>

#include "panels/CNotice.h"
#include "model/NoticeRecords.h"

class CLoginDialog;

class CLoginNotice : public CNotice {
 public:
  // Takes the record over.
  explicit CLoginNotice(LoginData* data);
  ~CLoginNotice() override;

  SIZE* GetPanelSize(SIZE* out) override;
  void CreatePanel(CWnd* pane, CFont* font) override;
  bool OnPanelEvent(const PanelEvent* event) override;
  // A LoginResult; null, with the notice open again, when the panel's fields cannot be taken.
  void* GetResult() override;
  void DestroyPanel() override;

  CLoginDialog* GetDialog() const { return m_dialog; }

 private:
  void FillPanel();
  void WipePasswords();

  CFont* m_font = nullptr;
  LoginResult m_result;
  CLoginDialog* m_dialog = nullptr;
  std::string m_gameName;
  std::vector<std::string> m_scenarioNames;
  std::vector<int> m_scenarioNumbers;
};
