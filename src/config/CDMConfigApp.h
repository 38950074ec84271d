#pragma once
// The server address program: one modal dialog that shows the game server's host name and
// port from the settings the client reads, and writes them back when it is closed with OK.
#include "platform/ui/CWinApp.h"

class CDMConfigApp : public CWinApp {
 public:
  CDMConfigApp();

  // Runs the dialog and answers FALSE: the program ends with it, without a message loop.
  BOOL InitInstance() override;
  // ID_HELP goes to the framework's help handler.
  BOOL OnCmdMsg(UINT nID, int nCode, void* pExtra, void* pHandlerInfo) override;
  // 1 when the settings could not be written, else the framework's code.
  int ExitInstance() override;

 private:
  bool m_saveFailed = false;
};
