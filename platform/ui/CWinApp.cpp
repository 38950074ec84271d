/*
 * Carries the application from start to exit. The constructor records the object in g_app, so it
 * must exist before AfxWinMain, which sets the names and command line, calls InitInstance and then
 * enters Run or goes straight to ExitInstance. Run and nested modal loops both take messages
 * through PumpMessage, and a WM_QUIT met in a nested loop is posted again for the loop outside it.
 * Settings calls build a profile store from the current names each time.
 */
#include "platform/ui/CWinApp.h"

#include <cstdint>

#include "platform/ui/CDocTemplate.h"
#include "platform/ui/Cursors.h"
#include "platform/ui/Desktop.h"
#include "platform/ui/MessageQueue.h"
#include "platform/ui/Resources.h"
#include "platform/ui/ThreadRules.h"
#include "platform/ui/WindowTree.h"

IMPLEMENT_DYNAMIC(CWinThread, CCmdTarget)
IMPLEMENT_DYNAMIC(CWinApp, CWinThread)

namespace {

// Not owned. A later application object replaces an earlier one, and a destructor clears the
// pointer only if it is its own.
CWinApp* g_app = nullptr;

// Offset by one so that index 0 does not become a null POSITION, which marks the end.
POSITION PositionOf(std::size_t index) { return reinterpret_cast<POSITION>(index + 1); }
std::size_t IndexOf(POSITION pos) { return reinterpret_cast<std::uintptr_t>(pos) - 1; }

}  // namespace

void CCommandLineInfo::ParseParam(const char* pszParam, BOOL bFlag, BOOL) {
  if (bFlag || !pszParam) return;
  // Only the first plain argument counts: it changes the command to FileOpen, so later ones fail
  // this test. A command preset to FileNothing is kept as well.
  if (m_nShellCommand == FileNew) {
    m_nShellCommand = FileOpen;
    m_strFileName = pszParam;
  }
}

// --- CWinThread ------------------------------------------------------------------------------

BOOL CWinThread::InitInstance() { return FALSE; }

int CWinThread::ExitInstance() { return m_exitCode; }

BOOL CWinThread::PumpMessage() {
  MSG msg{};
  if (!::GetMessage(&msg, nullptr, 0, 0)) {
    // Saved because ExitInstance returns it and RunModalLoop needs it to post the quit again.
    m_exitCode = static_cast<int>(msg.wParam);
    return FALSE;
  }
  if (!PreTranslateMessage(&msg)) {
    ::TranslateMessage(&msg);
    ::DispatchMessage(&msg);
  }
  return TRUE;
}

BOOL CWinThread::PreTranslateMessage(MSG* pMsg) {
  // Thread messages have no window, so an override that wants them must look at them before
  // calling this default.
  if (!pMsg || !pMsg->hwnd) return FALSE;
  // The target first, then its parents up to its top-level window.
  for (CWnd* w = pMsg->hwnd; w && ::IsWindow(w); w = (w->GetStyle() & WS_CHILD) ? w->GetParent() : nullptr) {
    if (w->PreTranslateMessage(pMsg)) return TRUE;
  }
  return FALSE;
}

int CWinThread::Run() {
  while (PumpMessage()) {
  }
  plat::ui::Desktop* d = plat::ui::Desktop::Get();
  // The answers are ignored because a message without a window has nowhere to be dispatched.
  MSG msg{};
  while (d && d->Queue().TakeThreadMessage(&msg)) PreTranslateMessage(&msg);
  return ExitInstance();
}

// --- CWinApp ---------------------------------------------------------------------------------

CWinApp::CWinApp(LPCTSTR lpszAppName) {
  if (lpszAppName) {
    m_appName = lpszAppName;
    // Points into m_appName's buffer, so it must be set again whenever that string changes. The
    // other m_psz members are paired with their strings in the same way.
    m_pszAppName = m_appName;
  }
  m_hInstance = AfxGetInstanceHandle();
  g_app = this;
}

CWinApp::~CWinApp() {
  if (g_app == this) g_app = nullptr;
}

void CWinApp::SetCommandLine(int argc, char** argv) {
  m_commandLine.Empty();
  for (int i = 1; i < argc; ++i) {
    if (i > 1) m_commandLine += ' ';
    m_commandLine += argv[i];
  }
  m_lpCmdLine = m_commandLine;
  // The name comes from the constructor, else the string resource, else the program's file name:
  // "/usr/bin/game" gives "game". Without a slash ReverseFind answers -1 and Mid(0) keeps the
  // whole name.
  if (m_appName.IsEmpty() && !m_appName.LoadString(AFX_IDS_APP_TITLE)) {
    CString program(argc > 0 && argv[0] ? argv[0] : "program");
    m_appName = program.Mid(program.ReverseFind('/') + 1);
  }
  m_pszAppName = m_appName;
  // A name already set by SetRegistryKey is kept.
  if (m_profileName.IsEmpty()) {
    m_profileName = m_appName;
    m_pszProfileName = m_profileName;
  }
}

void CWinApp::SetRegistryKey(LPCTSTR lpszRegistryKey) {
  m_registryKey = lpszRegistryKey ? lpszRegistryKey : "";
  m_pszRegistryKey = m_registryKey;
  m_profileName = m_appName;
  m_pszProfileName = m_profileName;
}

void CWinApp::SetRegistryKey(UINT nIDRegistryKey) {
  CString key;
  key.LoadString(nIDRegistryKey);
  SetRegistryKey(key);
}

plat::ProfileStore CWinApp::Store() const {
  // Without a registry key the application's name stands in for the company too.
  const CString company = m_registryKey.IsEmpty() ? m_appName : m_registryKey;
  return plat::ProfileStore(plat::ProfileStore::PathFor(company.str(), m_profileName.str()));
}

CString CWinApp::GetProfileString(LPCTSTR lpszSection, LPCTSTR lpszEntry, LPCTSTR lpszDefault) {
  if (!lpszSection || !lpszEntry) return CString(lpszDefault);
  return CString(Store().GetString(lpszSection, lpszEntry, lpszDefault ? lpszDefault : ""));
}

UINT CWinApp::GetProfileInt(LPCTSTR lpszSection, LPCTSTR lpszEntry, int nDefault) {
  if (!lpszSection || !lpszEntry) return static_cast<UINT>(nDefault);
  return static_cast<UINT>(Store().GetInt(lpszSection, lpszEntry, nDefault));
}

BOOL CWinApp::WriteProfileString(LPCTSTR lpszSection, LPCTSTR lpszEntry, LPCTSTR lpszValue) {
  if (!lpszSection || !lpszEntry) return FALSE;
  // A null value is passed on as an empty string, not as a request to delete the entry.
  return Store().WriteString(lpszSection, lpszEntry, lpszValue ? lpszValue : "") ? TRUE : FALSE;
}

BOOL CWinApp::WriteProfileInt(LPCTSTR lpszSection, LPCTSTR lpszEntry, int nValue) {
  if (!lpszSection || !lpszEntry) return FALSE;
  return Store().WriteInt(lpszSection, lpszEntry, nValue) ? TRUE : FALSE;
}

void CWinApp::AddDocTemplate(CDocTemplate* pTemplate) {
  // The unique_ptr takes ownership, so the template must come from new and the caller must not
  // delete it. The first one added is the one OnFileNew and ProcessShellCommand use.
  if (pTemplate) m_templates.emplace_back(pTemplate);
}

POSITION CWinApp::GetFirstDocTemplatePosition() const {
  return m_templates.empty() ? nullptr : PositionOf(0);
}

CDocTemplate* CWinApp::GetNextDocTemplate(POSITION& pos) const {
  // A null pos wraps to the largest index here, but the test below rejects it before any access.
  const std::size_t i = IndexOf(pos);
  if (!pos || i >= m_templates.size()) {
    pos = nullptr;
    return nullptr;
  }
  // pos turns null together with the last template's return, so a loop on pos visits each template
  // once.
  pos = i + 1 < m_templates.size() ? PositionOf(i + 1) : nullptr;
  return m_templates[i].get();
}

void CWinApp::CloseAllDocuments(BOOL bEndSession) {
  for (auto& t : m_templates) t->CloseAllDocuments(bEndSession);
}

void CWinApp::ParseCommandLine(CCommandLineInfo& rCmdInfo) {
  // Arguments split at spaces, as the command line keeps them.
  const CString line(m_lpCmdLine);
  std::vector<CString> args;
  CString current;
  // Runs one step past the end and treats that as a space, so the last argument is stored too.
  // Repeated spaces add nothing, which keeps args free of empty strings and makes args[i][0] valid
  // below.
  for (int i = 0; i <= line.GetLength(); ++i) {
    const char c = i < line.GetLength() ? line[i] : ' ';
    if (c != ' ') {
      current += c;
    } else if (!current.IsEmpty()) {
      args.push_back(current);
      current.Empty();
    }
  }
  for (std::size_t i = 0; i < args.size(); ++i) {
    const bool flag = args[i][0] == '-' || args[i][0] == '/';
    // "-x" is passed as "x" with the flag set; a lone "-" becomes an empty string.
    const char* text = flag ? args[i].c_str() + 1 : args[i].c_str();
    rCmdInfo.ParseParam(text, flag, i + 1 == args.size());
  }
}

BOOL CWinApp::ProcessShellCommand(CCommandLineInfo& rCmdInfo) {
  switch (rCmdInfo.m_nShellCommand) {
    case CCommandLineInfo::FileNew:
      OnFileNew();
      // OnFileNew returns nothing, so success is read from the main window. An application without
      // templates has no document to create and counts as successful.
      return m_pMainWnd != nullptr || m_templates.empty() ? TRUE : FALSE;
    case CCommandLineInfo::FileOpen:
      if (m_templates.empty()) return FALSE;
      return m_templates.front()->OpenDocumentFile(rCmdInfo.m_strFileName) ? TRUE : FALSE;
    default:
      return TRUE;
  }
}

void CWinApp::OnFileNew() {
  if (!m_templates.empty()) m_templates.front()->OpenDocumentFile(nullptr);
}

HICON CWinApp::LoadIcon(UINT nIDResource) const {
  return ::LoadIcon(AfxGetResourceHandle(), MAKEINTRESOURCE(static_cast<int>(nIDResource)));
}

HICON CWinApp::LoadStandardIcon(LPCTSTR lpszIconName) const { return ::LoadIcon(nullptr, lpszIconName); }

HCURSOR CWinApp::LoadCursor(UINT nIDResource) const {
  return ::LoadCursor(AfxGetResourceHandle(), MAKEINTRESOURCE(static_cast<int>(nIDResource)));
}

HCURSOR CWinApp::LoadStandardCursor(LPCTSTR lpszCursorName) const { return ::LoadCursor(nullptr, lpszCursorName); }

// --- Free functions --------------------------------------------------------------------------

CWinApp* AfxGetApp() { return g_app; }

CWnd* AfxGetMainWnd() { return g_app ? g_app->m_pMainWnd : nullptr; }

BOOL AfxPumpMessage() {
  // With no application object, messages are dispatched without PreTranslateMessage or
  // TranslateMessage.
  if (g_app) return g_app->PumpMessage();
  MSG msg{};
  if (!::GetMessage(&msg, nullptr, 0, 0)) return FALSE;
  ::DispatchMessage(&msg);
  return TRUE;
}

int CWnd::RunModalLoop() {
  // Only the user-interface thread has the loop to run; nothing waits for the player under a lock.
  if (plat::ui::Desktop* d = plat::ui::Desktop::Get(); d && !d->IsUiThread()) {
    plat::ui::CheckUiThread("A modal loop");
    return -1;
  }
  plat::ui::CheckNoLockHeld("A modal loop");
  m_inModalLoop = true;
  m_modalResult = -1;
  // Kept beside the pointer because a handler may destroy this window, and the address alone
  // cannot prove it is still the same one.
  const std::uint64_t serial = plat::ui::WindowTree::Serial(this);
  while (m_inModalLoop) {
    if (!AfxPumpMessage()) {
      CWinApp* app = AfxGetApp();
      // The pump has already consumed the WM_QUIT; posting it again with the same code lets each
      // enclosing loop end in turn, down to Run.
      PostQuitMessage(app ? app->GetQuitCode() : 0);
      if (plat::ui::WindowTree::IsLive(this, serial)) m_inModalLoop = false;
      return -1;
    }
    // Must come before the loop condition, which reads a member of this window.
    if (!plat::ui::WindowTree::IsLive(this, serial)) return -1;  // the window went meanwhile
  }
  return m_modalResult;
}

void CWnd::EndModalLoop(int nResult) {
  // Only records the result; RunModalLoop returns once the message being handled is finished.
  m_modalResult = nResult;
  m_inModalLoop = false;
}

int AfxWinMain(int argc, char** argv) {
  CWinApp* app = AfxGetApp();
  if (!app) return -1;
  app->m_nThreadID = GetCurrentThreadId();
  app->SetCommandLine(argc, argv);
  if (!app->InitInstance()) {
    // A failed start may already have created the main window, so it is destroyed before
    // ExitInstance. The message loop is never entered on this path.
    if (app->m_pMainWnd && ::IsWindow(app->m_pMainWnd)) app->m_pMainWnd->DestroyWindow();
    return app->ExitInstance();
  }
  return app->Run();
}
