#pragma once
// The client's application object: its start-up creates and wires every component, connects to
// the game server, checks the server's version and opens the world-entry panel; its shut-down
// logs off and stops the threads; its exit deletes the components. It is also the listener of
// the screen's command panes and of the options notice, hands the thread messages of the
// screen and the view back to them, keeps the sound switches in the settings and the 64-bit
// server flag set that comes with the nation's data.
//
// There is one application object; it makes itself known when it is constructed. The model,
// the screen and the world link call the operations marked virtual below, which their tests
// replace.
#include <atomic>
#include <cstdint>
#include <memory>
#include <string>

#include "platform/sys/CString.h"
#include "platform/ui/CWinApp.h"
#include "runtime/CLock.h"
#include "model/CAppPort.h"
#include "model/CScreenListener.h"

class CAdvisor;
class CCellClaimManager;
class CFileCache;
class CGameScreen;
class CNation;
class CNetTransport;
class CRequestProcessor;
class CRulesTables;
class CTickThread;
class CTrendMonitor;
class CWorldLink;
class CellManager;
class COwningList;
struct CComponentWiring;
namespace plat {
class TerminationWatch;
}

class CDriftmantleApp : public CWinApp, public CScreenListener, public CAppPort {
 public:
  // The commands (CMD_*) and modifiers (MOD_*) are CAppPort's.
  // Thread messages of the user-interface thread: the screen's, the view's, and a command
  // carried out later (from another thread, or Exit, which must not run inside a notice's
  // answer).
  static constexpr UINT WM_SCREEN_MESSAGE = WM_USER + 1;
  static constexpr UINT WM_VIEW_MESSAGE = WM_USER + 2;
  static constexpr UINT WM_APP_COMMAND = WM_USER + 3;
  // A termination signal came: the program closes as its close button closes it.
  static constexpr UINT WM_APP_CLOSE = WM_USER + 4;

  static constexpr unsigned short kClientPort = 1966;
  static constexpr int kDefaultHostPort = 1965;
  static constexpr int kServerWaitPasses = 300;
  static constexpr unsigned kServerWaitSleepMs = 100;
  static constexpr int kTickIntervalMs = 1000;
  static constexpr int kMaxHostNameLength = 255;
  static constexpr int kScenarioListRoom = 20;

  CDriftmantleApp();
  ~CDriftmantleApp() override;
  CDriftmantleApp(const CDriftmantleApp&) = delete;
  CDriftmantleApp& operator=(const CDriftmantleApp&) = delete;

  // ---- Start-up and shut-down ----
  BOOL InitInstance() override;
  int ExitInstance() override;
  // Logs off, stops the threads and empties the components; runs once.
  void Shutdown() override;
  void ResetComponents(int withTransport);
  BOOL PreTranslateMessage(MSG* pMsg) override;
  BOOL OnCmdMsg(UINT nID, int nCode, void* pExtra, void* pHandlerInfo) override;
  // The port the client binds; before InitInstance (tests bind ports of their own).
  void SetLocalPort(unsigned short port) { m_localPort = port; }
  // The exit status of the program: 0 after a normal end, 1 when start-up failed.
  int GetExitStatus() const { return m_startFailed ? 1 : 0; }
  bool IsShuttingDown() const { return m_shuttingDown.load(); }

  // ---- The command panes' and the options notice's listener ----
  void OnCommandHover(int command) override;
  // From any thread: a command from another thread, and Exit, run later on the
  // user-interface thread.
  void OnCommand(int command, int argument) override;
  void OnNoticeReply(int type, void* result) override;
  void OnNoticeOpening(int, void*) override {}
  bool IsReadyForNotice(int, void*) override { return true; }

  // ---- Panels and settings ----
  void OpenWorldEntryPanel();
  void ReadScenarios(COwningList* names, COwningList* numbers);
  // The scenarios file's text as names and their numbers: tokens between runs of '~' and '/',
  // a name then its number; a last name without a number is dropped.
  static void ParseScenarios(const std::string& text, COwningList* names, COwningList* numbers);
  void OpenGoalsPanel();
  void OpenOptionsPanel();
  void LoadOptions();
  void SaveOption(int index, int value);
  // Writes a value of the application's settings; nonzero when it was written.
  int WriteProfileString(const char* section, const char* entry, const char* value) override;
  // The sound switches, 1 on and 0 off: index 0 the effects, 1 the music.
  int GetOption(int index) override;
  const CString& GetRootFolder() const { return m_rootFolder; }

  // ---- The server flag set ----
  // Reads the 64 server flags from the 8 bytes at buffer + offset; answers the bytes read (8).
  int ReadServerFlags(const unsigned char* buffer, int offset) override;
  // Writes the flags as two big-endian words, flags 0-31 first, into ServerFlagsSize() bytes.
  void WriteServerFlags(unsigned char* buffer, int offset) override;
  int ServerFlagsSize() const override { return 8; }
  int TestServerFlag(int bit);
  std::uint64_t* CopyServerFlags();
  void SetServerFlags(std::uint64_t flags);

  // The components, for the program's tests; null before start-up and after exit.
  CGameScreen* GetGameScreen() const { return m_gameScreen.get(); }
  CellManager* GetCellManager() const { return m_cellManager; }
  CWorldLink* GetWorldLink() const { return m_worldLink.get(); }
  CNetTransport* GetTransport() const { return m_transport.get(); }
  CNation* GetNation() const { return m_nation.get(); }
  CTickThread* GetTickThread() const { return m_tickThread.get(); }
  CAdvisor* GetAdvisor() const { return m_advisor.get(); }

 private:
  void RegisterResources();
  void LogStart();
  CString LoadText(UINT id);
  void ReadSettings(CString& host, int& port);
  bool CreateComponents();
  void WireComponents();
  // Waits, pumping messages, until the transport is connected or lost; false when it is not
  // connected at the end.
  bool WaitForServer();
  // Shows a stop box, runs the shut-down when the threads already run, and fails the start.
  BOOL FailStart(const char* text, bool shutDown);
  void SetUpScreen();
  void DeleteComponents();
  void RunCommand(int command, int argument);
  void ScrollView(int command, int argument);
  // A termination signal's request: the wait for the server ends, or the main window closes.
  void OnCloseRequest();
  bool IsUiThread() const;

  std::unique_ptr<CGameScreen> m_gameScreen;
  CellManager* m_cellManager = nullptr;  // the framework's
  std::unique_ptr<CFileCache> m_fileCache;
  std::unique_ptr<CNetTransport> m_transport;
  std::unique_ptr<CWorldLink> m_worldLink;
  std::unique_ptr<CRequestProcessor> m_requestProcessor;
  std::unique_ptr<CTickThread> m_tickThread;
  std::unique_ptr<CRulesTables> m_rulesTables;
  std::unique_ptr<CNation> m_nation;
  std::unique_ptr<CCellClaimManager> m_claimManager;
  std::unique_ptr<CAdvisor> m_advisor;
  std::unique_ptr<CTrendMonitor> m_trendMonitor;
  std::unique_ptr<plat::TerminationWatch> m_terminationWatch;

  std::atomic<bool> m_shuttingDown{false};
  std::atomic<bool> m_shutdownRun{false};
  bool m_startFailed = false;
  bool m_closeRequested = false;  // by a termination signal; user-interface thread only
  bool m_graphicsStarted = false;
  unsigned short m_localPort = kClientPort;

  CLock m_serverFlagLock;  // a leaf
  std::uint64_t m_serverFlags = 0;

  CString m_rootFolder;
  std::atomic<int> m_effectsOn{1};
  std::atomic<int> m_musicOn{1};
};
