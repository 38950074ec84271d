#pragma once
// The application: its thread's message loop (with the application's PreTranslateMessage,
// where it takes its thread messages), start and exit, its settings in the profile store, its
// document templates and its main window.
#include <memory>
#include <vector>

#include "platform/sys/CString.h"
#include "platform/sys/ProfileStore.h"
#include "platform/ui/CCmdTarget.h"
#include "platform/ui/CWnd.h"

class CDocTemplate;

// String resources of the framework.
constexpr UINT AFX_IDS_APP_TITLE = 0xE000;
constexpr UINT AFX_IDS_UNTITLED = 0xE001;
// Commands of the framework.
constexpr UINT ID_FILE_NEW = 0xE100;
constexpr UINT ID_APP_ABOUT = 0xE140;
constexpr UINT ID_APP_EXIT = 0xE141;
constexpr UINT ID_HELP = 0xE146;

class CCommandLineInfo {
 public:
  enum { FileNew, FileOpen, FileNothing = -1 } m_nShellCommand = FileNew;
  CString m_strFileName;
  virtual ~CCommandLineInfo() = default;
  // One argument of the command line; flags (- or /) are the framework's and change nothing.
  virtual void ParseParam(const char* pszParam, BOOL bFlag, BOOL bLast);
};

class CWinThread : public CCmdTarget {
  DECLARE_DYNAMIC(CWinThread)

 public:
  CWnd* m_pMainWnd = nullptr;
  DWORD m_nThreadID = 0;

  virtual BOOL InitInstance();
  virtual int ExitInstance();
  // The message loop: until WM_QUIT, then the thread messages still queued are offered to
  // PreTranslateMessage so none is lost, then ExitInstance.
  virtual int Run();
  // Offered every message before it is dispatched; thread messages (no window) come here
  // only. The default lets the target window and its parents see window messages.
  virtual BOOL PreTranslateMessage(MSG* pMsg);
  // Takes and handles one message; FALSE for WM_QUIT.
  virtual BOOL PumpMessage();
  CWnd* GetMainWnd() { return m_pMainWnd; }
  // The code of the last WM_QUIT that PumpMessage took.
  int GetQuitCode() const { return m_exitCode; }

 protected:
  int m_exitCode = 0;  // the WM_QUIT code
};

class CWinApp : public CWinThread {
  DECLARE_DYNAMIC(CWinApp)

 public:
  // The one application of the process; the name defaults to string AFX_IDS_APP_TITLE.
  explicit CWinApp(LPCTSTR lpszAppName = nullptr);
  ~CWinApp() override;

  LPCTSTR m_pszAppName = nullptr;
  LPCTSTR m_pszRegistryKey = nullptr;
  LPCTSTR m_pszProfileName = nullptr;
  LPCTSTR m_lpCmdLine = "";
  int m_nCmdShow = SW_SHOWNORMAL;
  HINSTANCE m_hInstance = nullptr;

  // Settings go under <company>/<application> of the profile store.
  void SetRegistryKey(LPCTSTR lpszRegistryKey);
  void SetRegistryKey(UINT nIDRegistryKey);
  CString GetProfileString(LPCTSTR lpszSection, LPCTSTR lpszEntry, LPCTSTR lpszDefault = nullptr);
  UINT GetProfileInt(LPCTSTR lpszSection, LPCTSTR lpszEntry, int nDefault);
  BOOL WriteProfileString(LPCTSTR lpszSection, LPCTSTR lpszEntry, LPCTSTR lpszValue);
  BOOL WriteProfileInt(LPCTSTR lpszSection, LPCTSTR lpszEntry, int nValue);
  // The recent-file list is not kept: there are no documents on disk.
  void LoadStdProfileSettings(UINT nMaxMRU = 4) { (void)nMaxMRU; }
  // Dialogs always have the 3-D look.
  BOOL Enable3dControls() { return TRUE; }

  // Takes over the template.
  void AddDocTemplate(CDocTemplate* pTemplate);
  POSITION GetFirstDocTemplatePosition() const;
  CDocTemplate* GetNextDocTemplate(POSITION& pos) const;
  void CloseAllDocuments(BOOL bEndSession);
  void ParseCommandLine(CCommandLineInfo& rCmdInfo);
  // FileNew: a new document of the first template (frame and view with it).
  BOOL ProcessShellCommand(CCommandLineInfo& rCmdInfo);
  virtual void OnFileNew();
  // The framework's help command: there is no help file, so it does nothing.
  virtual void OnHelp() {}

  HICON LoadIcon(UINT nIDResource) const;
  HICON LoadStandardIcon(LPCTSTR lpszIconName) const;
  HCURSOR LoadCursor(UINT nIDResource) const;
  HCURSOR LoadStandardCursor(LPCTSTR lpszCursorName) const;

  // The command line (without the program's name) and the default name, before InitInstance.
  void SetCommandLine(int argc, char** argv);

 private:
  plat::ProfileStore Store() const;

  CString m_appName;
  CString m_registryKey;
  CString m_profileName;
  CString m_commandLine;
  std::vector<std::unique_ptr<CDocTemplate>> m_templates;
};

CWinApp* AfxGetApp();
CWnd* AfxGetMainWnd();
// Takes and handles one message through the application (thread messages included); FALSE
// for WM_QUIT. Every nested modal loop pumps with it.
BOOL AfxPumpMessage();
// The framework's start: names, InitInstance, then the message loop (or ExitInstance when
// InitInstance fails). Answers the program's exit code.
int AfxWinMain(int argc, char** argv);
