#include "config/CDMConfigApp.h"

#include "assets/generator/Resources.h"
#include "config/CDMConfigDlg.h"
#include "config/Resource.h"
#include "platform/sys/StringTable.h"
#include "platform/ui/MessageBox.h"

namespace {

constexpr int kDefaultHostPort = 1965;

// The program's strings and the resources it shares with the client (its icon among them).
void RegisterResources() {
  static const bool registered = [] {
    plat::RegisterString(AFX_IDS_APP_TITLE, "Driftmantle");
    plat::RegisterString(IDS_ABOUTBOX, "&About DMConfig...");
    plat::RegisterString(IDS_HOSTNAME, "HostName");
    plat::RegisterString(IDS_HOSTPORT, "HostPort");
    plat::RegisterString(IDS_INIT, "Init");
    plat::RegisterString(IDS_COMPANY, "Belvo");
    plat::RegisterString(IDS_LOCALHOST, "localhost");
    dmres::RegisterWithWindowLayer();
    return true;
  }();
  (void)registered;
}

}  // namespace

CDMConfigApp::CDMConfigApp() { RegisterResources(); }

BOOL CDMConfigApp::InitInstance() {
  Enable3dControls();
  CString hostNameEntry, hostPortEntry, defaultHost, section, company;
  hostNameEntry.LoadString(IDS_HOSTNAME);
  hostPortEntry.LoadString(IDS_HOSTPORT);
  defaultHost.LoadString(IDS_LOCALHOST);
  section.LoadString(IDS_INIT);
  company.LoadString(IDS_COMPANY);
  // The application's name (the title string) and the company make the client's settings key.
  SetRegistryKey(company);
  const CString host = GetProfileString(section, hostNameEntry, defaultHost);
  const int port = static_cast<int>(GetProfileInt(section, hostPortEntry, kDefaultHostPort));

  CDMConfigDlg dlg;
  m_pMainWnd = &dlg;
  dlg.m_strHostName = host;
  dlg.m_nPort = port;
  if (dlg.DoModal() == IDOK) {
    const bool written = WriteProfileString(section, hostNameEntry, dlg.m_strHostName) &&
                         WriteProfileInt(section, hostPortEntry, dlg.m_nPort);
    // The client would go on reading the old address: the player must know, and so must a
    // script that runs the program.
    if (!written) {
      m_saveFailed = true;
      AfxMessageBox("Unable to save the game server's address!", MB_OK | MB_ICONSTOP);
    }
  }
  return FALSE;
}

int CDMConfigApp::ExitInstance() {
  const int code = CWinApp::ExitInstance();
  return m_saveFailed ? 1 : code;
}

BOOL CDMConfigApp::OnCmdMsg(UINT nID, int nCode, void* pExtra, void* pHandlerInfo) {
  if (nID == ID_HELP && nCode == 0) {
    OnHelp();
    return TRUE;
  }
  return CWinApp::OnCmdMsg(nID, nCode, pExtra, pHandlerInfo);
}
