// The application's commands, thread messages, panels, sound switches and server flags.
#include <algorithm>
#include <cstdlib>
#include <fstream>
#include <iterator>
#include <new>
#include <sstream>

#include "app/CDriftmantleApp.h"
#include "app/Resource.h"
#include "link/CWorldLink.h"
#include "map/CellManager.h"
#include "model/CAdvisor.h"
#include "model/CCollectableString.h"
#include "model/CItemDef.h"
#include "model/CNation.h"
#include "model/COwningList.h"
#include "panels/CAboutDialog.h"
#include "model/NoticeRecords.h"
#include "platform/coll/RWCollectable.h"
#include "platform/sys/Files.h"
#include "platform/ui/Desktop.h"
#include "runtime/LogWriter.h"
#include "screen/CGameScreen.h"
#include "screen/CSoundClip.h"

namespace {

// Turns pane clicks, thread messages and notice replies into calls on the game's components, and
// keeps the sound switches and server flags that other parts read. Commands enter at OnCommand and
// end in RunCommand, either directly or by way of a posted message that PreTranslateMessage picks
// up on the user-interface thread. The panel openers gather their data into a heap record and post
// it to the screen as a notice. The sound switches are atomics and the server flags sit behind
// their own lock, while the command code relies on running on the user-interface thread.
constexpr int kMaxGoalItems = 5;
constexpr int kMaxGoalTexts = 16;

// Axes of the scroll commands 1..8: horizontal -1 left, 1 right; vertical -1 up, 1 down.
struct ScrollAxes {
  int horizontal;
  int vertical;
};
// The command number is the index, so entry 0 is only a filler and the order must follow the
// CMD_SCROLL_* values.
constexpr ScrollAxes kScrollAxes[] = {
    {0, 0}, {0, -1}, {0, 1}, {-1, 0}, {1, 0}, {-1, -1}, {1, -1}, {-1, 1}, {1, 1},
};

bool IsSeparator(char c) { return c == '~' || c == '/'; }

}  // namespace

// ---- Commands ----

void CDriftmantleApp::OnCommandHover(int command) {
  if (m_gameScreen) m_gameScreen->ShowCommandTip(command);
}

// May be called from any thread. Exit is posted even when the call already comes from the
// user-interface thread, and a command that needs posting is dropped once shut-down has begun or
// the desktop is gone.
void CDriftmantleApp::OnCommand(int command, int argument) {
  // Exit logs off and empties every component, the notice whose answer asked for it among them:
  // it runs once that answer has returned. A command from a worker thread runs where the
  // windows live.
  if (command == CMD_EXIT || !IsUiThread()) {
    plat::ui::Desktop* desktop = plat::ui::Desktop::Get();
    if (desktop && !m_shuttingDown) {
      ::PostThreadMessage(desktop->UiThreadId(), WM_APP_COMMAND, static_cast<WPARAM>(command),
                          static_cast<LPARAM>(argument));
    }
    return;
  }
  RunCommand(command, argument);
}

void CDriftmantleApp::RunCommand(int command, int argument) {
  // Tested again here because a posted command can arrive after the shut-down has started.
  if (m_shuttingDown || !m_gameScreen) return;
  switch (command) {
    case CMD_GO_TO:
      if (m_cellManager) m_cellManager->ToggleGoToList();
      return;
    case CMD_SCROLL_UP:
    case CMD_SCROLL_DOWN:
    case CMD_SCROLL_LEFT:
    case CMD_SCROLL_RIGHT:
    case CMD_SCROLL_LEFT_UP:
    case CMD_SCROLL_RIGHT_UP:
    case CMD_SCROLL_LEFT_DOWN:
    case CMD_SCROLL_RIGHT_DOWN:
      ScrollView(command, argument);
      return;
    case CMD_MARKET:
      m_worldLink->SendMarketRequest();
      return;
    case CMD_MESSAGES:
      m_gameScreen->OnMessagesChanged(2);
      return;
    case CMD_ECONOMY:
      m_worldLink->OpenEconomyNotice(-1);
      return;
    case CMD_EXIT:
      // The panes stay disabled during the log-off, so no second command starts from them halfway.
      m_gameScreen->EnableCommandPanes(false);
      // The notices end before the log-off: what their sinks send as they undo their part (a
      // gift rejected) still reaches the world.
      m_gameScreen->EndNotices();
      m_worldLink->LogOff();
      m_gameScreen->EnableCommandPanes(true);
      // The 0 leaves the transport as it is, so the connection can serve the next game. The entry
      // panel must open after this call, since the reset drops the notices on the screen.
      ResetComponents(0);
      OpenWorldEntryPanel();
      return;
    case CMD_OBJECTIVES:
      OpenGoalsPanel();
      return;
    case CMD_NATIONS:
      m_worldLink->OpenNationChooser(-1);
      return;
    case CMD_ENCYCLOPEDIA:
      m_advisor->OpenEncyclopedia();
      return;
    case CMD_OPTIONS:
      OpenOptionsPanel();
      return;
    case CMD_LOCATOR:
      m_gameScreen->ShowLocatorMap();
      return;
    case CMD_PRODUCTION:
      m_gameScreen->ShowProduction();
      return;
    case CMD_GRAPHS:
      m_gameScreen->ShowGraphs();
      return;
    case CMD_CELL_STATUS:
    case CMD_CELL_ACTIVITIES:
    case CMD_CELL_TERRAIN:
      // The status command gives pane 0 and the other two their distance from it, so renumbering
      // these commands changes which pane is selected.
      m_gameScreen->SelectCellPane(command - CMD_CELL_STATUS);
      return;
    default:
      // The cells' own commands belong to the cell map view's panes.
      return;
  }
}

void CDriftmantleApp::ScrollView(int command, int argument) {
  if (!m_cellManager) return;
  // Control scrolls three cells at a time; Shift is no step of its own.
  const int steps = (argument & MOD_CONTROL) ? 3 : 1;
  // Scroll takes a backward flag and a step count for each axis. Right-up with Control held has
  // axes {1, -1} and becomes Scroll(0, 3, 1, 3); an axis value of 0 gives 0 steps.
  const ScrollAxes& axes = kScrollAxes[command];
  m_cellManager->Scroll(axes.horizontal < 0 ? 1 : 0, axes.horizontal ? steps : 0, axes.vertical < 0 ? 1 : 0,
                        axes.vertical ? steps : 0);
}

void CDriftmantleApp::OnNoticeReply(int type, void* result) {
  if (type == NT_OPTIONS && result) {
    const auto* answer = static_cast<const OptionsResult*>(result);
    if (answer->accepted) {
      SaveOption(0, answer->effectsOn);
      SaveOption(1, answer->musicOn);
      if (!answer->musicOn) {
        if (CSoundClip* music = CSoundClip::GetPlayingMusic()) music->Stop();
      }
    }
  }
  // Runs for every notice type, whether or not the options were accepted.
  if (m_gameScreen) m_gameScreen->CloseNotice(type);
}

// ---- Thread messages and the framework's commands ----

void CDriftmantleApp::OnCloseRequest() {
  // Set before the test below, because WaitForServer polls this flag while m_startFailed is still
  // true.
  m_closeRequested = true;
  // During the start-up the wait for the server sees the request.
  if (m_startFailed || m_shuttingDown) return;
  if (m_pMainWnd && ::IsWindow(m_pMainWnd)) m_pMainWnd->PostMessage(WM_SYSCOMMAND, SC_CLOSE);
}

BOOL CDriftmantleApp::PreTranslateMessage(MSG* pMsg) {
  // Only thread messages, which have no window, are handled here. A window's private messages may
  // use the same WM_USER numbers and must go on to the framework.
  if (!pMsg || pMsg->hwnd) return CWinApp::PreTranslateMessage(pMsg);
  switch (pMsg->message) {
    case WM_SCREEN_MESSAGE:
      if (m_shuttingDown || !m_gameScreen) {
        // A static call, so it works even when the screen object no longer exists.
        CGameScreen::DropPostedMessage(pMsg->wParam, pMsg->lParam);
      } else {
        m_gameScreen->OnPostedMessage(pMsg->wParam, pMsg->lParam);
      }
      return TRUE;
    case WM_VIEW_MESSAGE:
      if (!m_shuttingDown && m_cellManager) m_cellManager->OnRedrawRequest(pMsg->wParam, pMsg->lParam);
      return TRUE;
    case WM_APP_COMMAND:
      RunCommand(static_cast<int>(pMsg->wParam), static_cast<int>(pMsg->lParam));
      return TRUE;
    case WM_APP_CLOSE:
      OnCloseRequest();
      return TRUE;
    default:
      return CWinApp::PreTranslateMessage(pMsg);
  }
}

BOOL CDriftmantleApp::OnCmdMsg(UINT nID, int nCode, void* pExtra, void* pHandlerInfo) {
  // Code 0 is the command itself; other notification codes for the same ID go on to the base
  // class.
  if (nID == ID_APP_ABOUT && nCode == 0) {
    CAboutDialog about;
    about.DoModal();
    return TRUE;
  }
  return CWinApp::OnCmdMsg(nID, nCode, pExtra, pHandlerInfo);
}

// ---- Panels ----

void CDriftmantleApp::OpenWorldEntryPanel() {
  if (!m_gameScreen) return;
  auto* data = new (std::nothrow) LoginData;
  if (!data) return;
  data->gameName = GetProfileString(LoadText(IDS_INIT), LoadText(IDS_GAMENAME), "").c_str();
  COwningList names(kScenarioListRoom);
  COwningList numbers(kScenarioListRoom);
  // If the file cannot be read both lists stay empty, and the panel still opens, without
  // scenarios.
  ReadScenarios(&names, &numbers);
  for (size_t i = 0; i < names.entries(); ++i) {
    data->scenarioNames.emplace_back(static_cast<CCollectableString*>(names.at(i))->Text().c_str());
    data->scenarioNumbers.push_back(static_cast<RWCollectableInt*>(numbers.at(i))->value());
  }
  names.clearAndDestroy();
  numbers.clearAndDestroy();
  m_gameScreen->PostNotice(NT_WORLD_ENTRY, data, m_worldLink.get());
}

void CDriftmantleApp::ReadScenarios(COwningList* names, COwningList* numbers) {
  // ReadSettings makes the root folder end in '/', so the name can be appended directly.
  const std::string path = std::string(m_rootFolder.c_str()) + "Default.dms";
  const std::optional<std::string> found = plat::ResolvePath(path);
  // When nothing was resolved the plain path is tried, so a missing file ends in the same logged
  // error as one that will not open.
  std::ifstream file(found ? *found : path, std::ios::binary);
  if (!file) {
    WriteLog("ERROR: Unable to open scenarios file!");
    return;
  }
  std::ostringstream text;
  text << file.rdbuf();
  if (file.bad()) {
    WriteLog("ERROR: Unable to read from scenarios file!");
    return;
  }
  ParseScenarios(text.str(), names, numbers);
}

// "~Alpha/12~~Beta/7/Gamma" gives the tokens Alpha, 12, Beta, 7, Gamma, hence the pairs Alpha 12
// and Beta 7. Runs of separators count as one, so an empty name cannot be written: it would shift
// every later pair. Line breaks are not separators and stay in their token.
void CDriftmantleApp::ParseScenarios(const std::string& text, COwningList* names, COwningList* numbers) {
  std::vector<std::string> tokens;
  size_t i = 0;
  while (i < text.size()) {
    while (i < text.size() && IsSeparator(text[i])) ++i;
    const size_t start = i;
    while (i < text.size() && !IsSeparator(text[i])) ++i;
    if (i > start) tokens.push_back(text.substr(start, i - start));
  }
  // Written as n + 1 < size so that an empty token list does not wrap below zero.
  for (size_t n = 0; n + 1 < tokens.size(); n += 2) {
    names->append(new CCollectableString(tokens[n]));
    numbers->append(new RWCollectableInt(std::atoi(tokens[n + 1].c_str())));
  }
}

void CDriftmantleApp::OpenGoalsPanel() {
  if (!m_gameScreen || !m_nation) return;
  if (!m_nation->HasGoals() || !m_nation->IsAllDataReceived()) {
    m_gameScreen->ShowError("Goal information is not available yet!");
    return;
  }
  auto* data = new (std::nothrow) GoalsData;
  if (!data) return;
  data->name = m_nation->GetScenarioTitle().c_str();
  data->score.Format("%d of 100", m_nation->GetStatistic(CStatisticSource::STAT_SCORE));
  CItemDef* items[kMaxGoalItems] = {};
  int owned[kMaxGoalItems] = {};
  const int itemCount = m_nation->GetGoalItemDefs(items, kMaxGoalItems);
  m_nation->GetGoalItemsOwned(owned, kMaxGoalItems);
  for (int i = 0; i < itemCount; ++i) {
    // A missing definition still adds a null picture and an empty name, which keeps the three
    // lists matched by index.
    data->pictures.push_back(items[i] ? m_gameScreen->LoadRequiredImage(items[i]->m_pictureName.Text(), true) : nullptr);
    data->itemNames.emplace_back(items[i] ? items[i]->Name() : "");
    data->owned.push_back(owned[i]);
  }
  CCollectableString texts[kMaxGoalTexts];
  const int textCount = m_nation->GetGoalTexts(texts, kMaxGoalTexts);
  data->texts.assign(texts, texts + textCount);
  m_gameScreen->PostNotice(NT_GOALS, data, m_cellManager);
}

void CDriftmantleApp::OpenOptionsPanel() {
  if (!m_gameScreen) return;
  auto* data = new (std::nothrow) OptionsData{m_effectsOn, m_musicOn};
  if (data) m_gameScreen->PostNotice(NT_OPTIONS, data, this);
}

// ---- Settings ----

void CDriftmantleApp::LoadOptions() {
  const CString options = LoadText(IDS_OPTIONS);
  // Without a stored entry a switch counts as on. InitInstance calls this after SetRegistryKey,
  // which settles where the settings are kept.
  m_effectsOn = static_cast<int>(GetProfileInt(options, LoadText(IDS_SFXVOLUME), 1));
  m_musicOn = static_cast<int>(GetProfileInt(options, LoadText(IDS_SNDVOLUME), 1));
}

// Changes the running value first, then the stored one; any other index is ignored.
void CDriftmantleApp::SaveOption(int index, int value) {
  if (index != 0 && index != 1) return;
  (index == 0 ? m_effectsOn : m_musicOn) = value;
  WriteProfileInt(LoadText(IDS_OPTIONS), LoadText(index == 0 ? IDS_SFXVOLUME : IDS_SNDVOLUME), value);
}

int CDriftmantleApp::WriteProfileString(const char* section, const char* entry, const char* value) {
  // The class name is required: an unqualified call would come back to this method without end.
  return CWinApp::WriteProfileString(section, entry, value);
}

int CDriftmantleApp::GetOption(int index) {
  if (index == 0) return m_effectsOn;
  if (index == 1) return m_musicOn;
  return 0;
}

// ---- Server flags ----

int CDriftmantleApp::ReadServerFlags(const unsigned char* buffer, int offset) {
  const unsigned char* p = buffer + offset;
  std::uint64_t low = 0, high = 0;
  // Bytes 00 00 00 05 80 00 00 00 give low = 5 and high = 0x80000000, so flags 0, 2 and 63 are
  // set.
  for (int i = 0; i < 4; ++i) {
    low = (low << 8) | p[i];
    high = (high << 8) | p[4 + i];
  }
  // Both words are stored in one step under the lock, so a reader cannot see half of an old set.
  SetServerFlags(low | (high << 32));
  return ServerFlagsSize();
}

void CDriftmantleApp::WriteServerFlags(unsigned char* buffer, int offset) {
  std::uint64_t flags;
  {
    // The lock covers only the copy; the bytes are then written from one consistent value.
    CLockScope scope(m_serverFlagLock);
    flags = m_serverFlags;
  }
  unsigned char* p = buffer + offset;
  for (int i = 0; i < 4; ++i) {
    // The shifts run 24, 16, 8, 0 for the first word and 56, 48, 40, 32 for the second, the
    // reverse of ReadServerFlags.
    p[i] = static_cast<unsigned char>(flags >> (24 - 8 * i));
    p[4 + i] = static_cast<unsigned char>(flags >> (56 - 8 * i));
  }
}

int CDriftmantleApp::TestServerFlag(int bit) {
  // Shifting a 64-bit value by a negative count or by 64 and more is undefined, so such bits read
  // as clear.
  if (bit < 0 || bit > 63) return 0;
  CLockScope scope(m_serverFlagLock);
  return (m_serverFlags >> bit) & 1 ? 1 : 0;
}

std::uint64_t* CDriftmantleApp::CopyServerFlags() {
  CLockScope scope(m_serverFlagLock);
  // The caller owns the copy and must delete it; the answer is null when memory runs out.
  return new (std::nothrow) std::uint64_t(m_serverFlags);
}

void CDriftmantleApp::SetServerFlags(std::uint64_t flags) {
  // The lock is taken here, so callers must not already hold it.
  CLockScope scope(m_serverFlagLock);
  m_serverFlags = flags;
}
