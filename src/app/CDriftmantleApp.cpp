// The application's start-up, shut-down and exit.
#include "app/CDriftmantleApp.h"

#include <new>
#include <optional>

#include "model/CComponentWiring.h"
#include "app/FillPorts.h"
#include "app/Resource.h"
#include "assets/generator/Resources.h"
#include "link/CWorldLink.h"
#include "map/CellManager.h"
#include "model/CAdvisor.h"
#include "model/CCellClaimManager.h"
#include "model/CNation.h"
#include "model/CRulesTables.h"
#include "model/CTrendMonitor.h"
#include "net/CNetTransport.h"
#include "net/CRequestProcessor.h"
#include "platform/gfx/Color.h"
#include "platform/sys/Clock.h"
#include "platform/sys/Files.h"
#include "platform/sys/StringTable.h"
#include "platform/sys/TerminationWatch.h"
#include "platform/ui/CDocTemplate.h"
#include "platform/ui/Desktop.h"
#include "platform/ui/MessageBox.h"
#include "runtime/CTickThread.h"
#include "runtime/LogWriter.h"
#include "screen/CDriftmantleDoc.h"
#include "screen/CFileCache.h"
#include "screen/CGameScreen.h"
#include "screen/CMainFrame.h"
#include "widgets/Graphics.h"

namespace {

constexpr const char* kNoServerText =
    "Unable to connect to game server! Make sure you're not behind a firewall and not using a "
    "proxy server. (The server may also be down for backup or maintenance.)";
constexpr const char* kNoAddressText =
    "Unable to establish connection to the game server. Please make sure you have an active "
    "connection to the Internet.";
constexpr const char* kOutOfDateText =
    "This version of the game is out of date and cannot be used. Please get the latest version.";
constexpr const char* kNotLatestText =
    "This version of the game is not the latest, we recommend you download the latest version.";

// The graphs' series and legend: statistic, colour and the skin picture of its icon.
struct GraphEntry {
  int statistic;
  COLORREF colour;
  int icon;
};
constexpr GraphEntry kGraphEntries[] = {
    {1, PALETTERGB(255, 0, 0), 7},     {3, PALETTERGB(255, 255, 255), 8}, {2, PALETTERGB(255, 255, 0), 17},
    {8, PALETTERGB(0, 255, 0), 15},    {9, PALETTERGB(128, 128, 0), 16},
};
constexpr int kGraphSeries = 4;  // the last legend entry has no series
constexpr int kLegendEntries = 5;
constexpr int kCommandPanes[] = {CGameScreen::PANE_GLOBAL, CGameScreen::PANE_SCROLL, CGameScreen::PANE_LOCATOR,
                                 CGameScreen::PANE_TOP, CGameScreen::PANE_CELL_TABS};

}  // namespace

CDriftmantleApp::CDriftmantleApp() : CWinApp(nullptr) {
  RegisterResources();
}

CDriftmantleApp::~CDriftmantleApp() {
  DeleteComponents();
}

void CDriftmantleApp::RegisterResources() {
  static const bool registered = [] {
    for (const AppString& s : kAppStrings) plat::RegisterString(s.id, s.text);
    dmres::RegisterWithWindowLayer();
    return true;
  }();
  (void)registered;
}

CString CDriftmantleApp::LoadText(UINT id) {
  CString text;
  text.LoadString(id);
  return text;
}

bool CDriftmantleApp::IsUiThread() const {
  plat::ui::Desktop* desktop = plat::ui::Desktop::Get();
  return desktop && desktop->IsUiThread();
}

// ---- Start-up ----

void CDriftmantleApp::LogStart() {
  // The whole figure: the file systems of today do not fit in 32 bits.
  const unsigned long long freeBytes = plat::FreeDiskSpace("/");
  WriteLog("Starting Driftmantle V. 1.0\n  Approximate free space on OS drive: %llu bytes", freeBytes);
}

BOOL CDriftmantleApp::InitInstance() {
  m_startFailed = true;  // until the start-up has come through
  LogStart();
  // The sockets need no start of their own here.
  if (InitGraphics() != 0) return FALSE;
  m_graphicsStarted = true;
  // After the graphics: their window's own handling of the signals gives way to this one.
  m_terminationWatch = std::make_unique<plat::TerminationWatch>([] {
    if (plat::ui::Desktop* desktop = plat::ui::Desktop::Get()) {
      ::PostThreadMessage(desktop->UiThreadId(), WM_APP_CLOSE, 0, 0);
    }
  });
  Enable3dControls();
  SetRegistryKey(IDS_COMPANY);
  LoadOptions();
  LoadStdProfileSettings(4);

  AddDocTemplate(new CSingleDocTemplate(IDR_MAINFRAME, RUNTIME_CLASS(CDriftmantleDoc), RUNTIME_CLASS(CMainFrame),
                                        RUNTIME_CLASS(CellManager)));
  CCommandLineInfo commandLine;
  ParseCommandLine(commandLine);
  if (!ProcessShellCommand(commandLine)) return FALSE;
  m_cellManager = dynamic_cast<CellManager*>(dynamic_cast<CFrameWnd*>(m_pMainWnd)->GetActiveView());
  if (!m_cellManager) return FALSE;

  CString host;
  int port = kDefaultHostPort;
  ReadSettings(host, port);
  if (!CreateComponents()) return FailStart("Not enough memory to start the game.", false);
  WireComponents();

  if (port == 0 || !m_transport->SetLocalPort(m_localPort) ||
      !m_transport->SetServer(host, static_cast<unsigned short>(port))) {
    return FailStart(kNoAddressText, false);
  }
  if (!m_transport->Start()) {
    WriteLog("ERROR: Unable to open the client's port %d", m_localPort);
    return FailStart(kNoServerText, false);
  }
  m_requestProcessor->Start();
  SetUpScreen();

  const bool connected = WaitForServer();
  if (m_closeRequested) {
    // Asked to close before there is a game: no box, just the end.
    Shutdown();
    return FALSE;
  }
  if (!connected) return FailStart(kNoServerText, true);
  const int version = m_transport->GetVersionState();
  if (version == VS_OUT_OF_DATE) return FailStart(kOutOfDateText, true);
  // The opening panel clears the status line: the word on the version comes after it.
  OpenWorldEntryPanel();
  if (version == VS_NOT_LATEST) m_gameScreen->SetStatusText(kNotLatestText, true);
  if (version == VS_CURRENT) m_gameScreen->SetStatusText("Game server found and connected", false);
  m_tickThread->Start();
  m_startFailed = false;
  return TRUE;
}

void CDriftmantleApp::ReadSettings(CString& host, int& port) {
  const CString init = LoadText(IDS_INIT);
  m_rootFolder = GetProfileString(init, LoadText(IDS_ROOTDIR), "");
  // Without a folder of the player's own, the data folder the build writes beside the program.
  if (m_rootFolder.IsEmpty()) m_rootFolder = CString(plat::ExecutableFolder().c_str()) + "data";
  if (m_rootFolder.IsEmpty() || m_rootFolder[m_rootFolder.GetLength() - 1] != '/') m_rootFolder += '/';
  host = GetProfileString(init, LoadText(IDS_HOSTNAME), LoadText(IDS_LOCALHOST));
  if (host.GetLength() > kMaxHostNameLength) host = host.Left(kMaxHostNameLength);
  port = static_cast<int>(GetProfileInt(init, LoadText(IDS_HOSTPORT), kDefaultHostPort));
  // A port outside the range cannot be the server's: refused as an address that is not found.
  if (port <= 0 || port > 65535) port = 0;
}

bool CDriftmantleApp::CreateComponents() {
  m_fileCache.reset(new (std::nothrow) CFileCache(m_rootFolder, LoadText(IDS_LOCALHOST)));
  m_rulesTables.reset(new (std::nothrow) CRulesTables());
  m_gameScreen.reset(new (std::nothrow) CGameScreen(m_pMainWnd, SIZE{CMainFrame::kWidth, CMainFrame::kHeight}));
  m_transport.reset(new (std::nothrow) CNetTransport());
  m_requestProcessor.reset(new (std::nothrow) CRequestProcessor());
  m_worldLink.reset(new (std::nothrow) CWorldLink());
  m_advisor.reset(new (std::nothrow) CAdvisor());
  m_tickThread.reset(new (std::nothrow) CTickThread(kTickIntervalMs));
  m_nation.reset(new (std::nothrow) CNation());
  if (m_nation) m_trendMonitor.reset(new (std::nothrow) CTrendMonitor(m_nation.get()));
  m_claimManager.reset(new (std::nothrow) CCellClaimManager());
  return m_fileCache && m_rulesTables && m_gameScreen && m_transport && m_requestProcessor && m_worldLink &&
         m_advisor && m_tickThread && m_nation && m_trendMonitor && m_claimManager;
}

void CDriftmantleApp::WireComponents() {
  m_transport->SetQueues(m_requestProcessor->Inbound(), m_requestProcessor->Outbound(), m_requestProcessor.get());
  m_requestProcessor->SetTransportWake(m_transport.get());

  for (CTickListener* listener :
       std::initializer_list<CTickListener*>{m_transport.get(), m_worldLink.get(), m_nation.get(), m_cellManager,
                                             m_gameScreen.get(), m_claimManager.get(), m_advisor.get(),
                                             m_trendMonitor.get()}) {
    m_tickThread->AddListener(listener);
  }
  m_rulesTables->AddListener(m_nation.get());
  m_rulesTables->AddListener(m_gameScreen.get());
  m_rulesTables->AddListener(m_cellManager);

  CComponentWiring wiring;
  wiring.gameScreen = m_gameScreen.get();
  wiring.cellManager = m_cellManager;
  wiring.fileCache = m_fileCache.get();
  wiring.worldLink = m_worldLink.get();
  wiring.transport = m_transport.get();
  wiring.requestProcessor = m_requestProcessor.get();
  wiring.rulesTables = m_rulesTables.get();
  wiring.nation = m_nation.get();
  wiring.claimManager = m_claimManager.get();
  wiring.advisor = m_advisor.get();
  wiring.trendMonitor = m_trendMonitor.get();
  FillPorts(wiring);
  wiring.app = this;
  if (auto* frame = dynamic_cast<CMainFrame*>(m_pMainWnd)) frame->SetWiring(wiring);
  m_gameScreen->LoadSkin(wiring);
  m_cellManager->SetWiring(wiring);
  m_worldLink->SetWiring(wiring);
  m_requestProcessor->SetWorldLink(m_worldLink.get());
  m_nation->SetWiring(wiring);
  m_claimManager->SetWiring(wiring);
  m_advisor->SetWiring(wiring);
  m_trendMonitor->SetObserver(m_advisor.get());
}

void CDriftmantleApp::SetUpScreen() {
  m_gameScreen->LayoutScreen();
  if (CMainFrame* frame = dynamic_cast<CMainFrame*>(m_pMainWnd)) frame->LayoutCaption();
  for (int pane : kCommandPanes) m_gameScreen->SetButtonPane(pane, nullptr, 0, this);

  CImage* icons[kLegendEntries] = {};
  COLORREF colours[kLegendEntries] = {};
  int statistics[kLegendEntries] = {};
  for (int i = 0; i < kLegendEntries; ++i) {
    const GraphEntry& e = kGraphEntries[i];
    if (i < kGraphSeries) m_gameScreen->AddGraphSeries(m_nation.get(), e.statistic, e.colour);
    icons[i] = m_gameScreen->GetSkinImage(e.icon);
    colours[i] = e.colour;
    statistics[i] = e.statistic;
  }
  m_gameScreen->SetGraphLegend(icons, colours, statistics, kLegendEntries);
  m_gameScreen->SetClock(0, 0, false);
}

bool CDriftmantleApp::WaitForServer() {
  m_gameScreen->SetStatusText("Looking for game server...", false);
  m_pMainWnd->EnableWindow(FALSE);
  bool quit = false;
  for (int pass = 0; pass < kServerWaitPasses && !quit && !m_closeRequested; ++pass) {
    if (m_transport->IsConnected() || m_transport->IsLost()) break;
    MSG msg{};
    while (::PeekMessage(&msg, nullptr, 0, 0, PM_NOREMOVE)) {
      if (!AfxPumpMessage()) {
        // The quit stays for the message loop, which then ends the program.
        ::PostQuitMessage(GetQuitCode());
        quit = true;
        break;
      }
    }
    plat::SleepMs(kServerWaitSleepMs);
  }
  m_pMainWnd->EnableWindow(TRUE);
  return m_transport->IsConnected() && !m_transport->IsLost();
}

BOOL CDriftmantleApp::FailStart(const char* text, bool shutDown) {
  AfxMessageBox(text, MB_OK | MB_ICONSTOP);
  if (shutDown) Shutdown();
  m_startFailed = true;
  return FALSE;
}

// ---- Shut-down and exit ----

void CDriftmantleApp::Shutdown() {
  if (m_shutdownRun.exchange(true)) return;
  // As at Exit: the notices end while the world still takes what their sinks send.
  if (m_gameScreen) m_gameScreen->EndNotices();
  if (m_worldLink) m_worldLink->LogOff();
  if (m_gameScreen) m_gameScreen->SetStatusText("Shutting down...", false);
  m_shuttingDown = true;
  if (m_tickThread) m_tickThread->Stop();
  if (m_transport) m_transport->Stop();
  if (m_requestProcessor) m_requestProcessor->Stop();
  ResetComponents(1);
}

void CDriftmantleApp::ResetComponents(int withTransport) {
  // No tick and no request handler runs while the components empty: nothing reads the rules
  // tables as they go, and nothing of the old game is handled by the emptied components.
  std::optional<CLockScope> ticks, handlers;
  if (m_tickThread) ticks.emplace(m_tickThread->TickLock());
  if (m_requestProcessor) {
    handlers.emplace(m_requestProcessor->PassLock());
    m_requestProcessor->DropInbound();
  }
  // The screen answers the notices it drops first: their sinks undo what they did for them.
  if (m_gameScreen) m_gameScreen->ResetScreen();
  if (m_cellManager) m_cellManager->ResetWorld();
  if (m_nation) m_nation->ClearCells();
  SetServerFlags(0);
  if (withTransport && m_transport) m_transport->Reset();
  if (m_claimManager) m_claimManager->ResetAll();
  if (m_worldLink) m_worldLink->Reset();
  if (m_advisor) m_advisor->Reset();
  // The monitor's queued events point at definitions of the tables: it goes first.
  if (m_trendMonitor) m_trendMonitor->Reset();
  if (m_rulesTables) m_rulesTables->Clear();
  if (m_fileCache) m_fileCache->Clear();
}

int CDriftmantleApp::ExitInstance() {
  m_terminationWatch.reset();
  // A start that failed before the threads ran has nothing to log off; the threads stop all
  // the same before their objects go.
  if (m_tickThread) m_tickThread->Stop();
  if (m_transport) m_transport->Stop();
  if (m_requestProcessor) m_requestProcessor->Stop();
  m_shuttingDown = true;
  DeleteComponents();
  if (m_graphicsStarted) ShutdownGraphics();
  m_graphicsStarted = false;
  const int code = CWinApp::ExitInstance();
  return m_startFailed ? 1 : code;
}

void CDriftmantleApp::DeleteComponents() {
  m_tickThread.reset();
  m_gameScreen.reset();
  m_fileCache.reset();
  m_transport.reset();
  m_worldLink.reset();
  m_requestProcessor.reset();
  m_nation.reset();
  m_rulesTables.reset();
  m_claimManager.reset();
  m_advisor.reset();
  m_trendMonitor.reset();
  m_cellManager = nullptr;
}
