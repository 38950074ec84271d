// Log-in (the world-entry answer, creating or connecting a player and the server's reply), the
// start-up data wait, and log-off by the player or by the server.
#include <algorithm>
#include <cstring>
#include <string>

#include "model/CAppPort.h"
#include "link/CWorldLink.h"
#include "link/CViewRequests.h"
#include "model/CNation.h"
#include "net/CNetTransport.h"
#include "net/CRequestProcessor.h"
#include "net/CWireReader.h"
#include "net/ResultCodes.h"
#include "model/NoticeRecords.h"
#include "platform/sys/Files.h"
#include "platform/ui/MessageBox.h"
#include "runtime/LogWriter.h"
#include "model/CScreenPort.h"

namespace {

// Takes a player into the world and out again. OnWorldEntry connects the transport and sends a
// create or connect request; OnLoginReply matches the answer to it and starts the data wait, which
// CheckDataWait ends once everything has arrived or the time is up. LogOff saves the nation, sends
// its request and waits until OnLogOffReply clears the logging-off flag. Replies may come before
// the sending call has returned, so flags and busy states are set before a request goes out.
constexpr std::uint32_t kConnectPollMs = 100;
constexpr std::uint32_t kSaveFirstSleepMs = 100;
constexpr std::uint32_t kSaveWaitStepMs = 500;
// With the step above, the wait for the save lasts at most 60 times 500 ms, or 30 seconds, after
// the first sleep.
constexpr int kSaveWaitSteps = 60;
constexpr std::uint32_t kLogOffPollMs = 100;
constexpr int kMaxText8 = 255;

// Overwrites a secret before its memory is given back.
void Wipe(unsigned char* bytes, size_t n) {
  // Through a volatile pointer the compiler must keep these writes, which it could otherwise drop
  // because the memory is not read again.
  volatile unsigned char* p = bytes;
  for (size_t i = 0; i < n; ++i) p[i] = 0;
}

void Wipe(std::string& text) {
  if (!text.empty()) Wipe(reinterpret_cast<unsigned char*>(text.data()), text.size());
  text.clear();
}

// Cuts the text to what a one-byte length can express. SendLogin uses the result for both the
// length byte and the copy, so the two agree.
int Text8Length(const std::string& text) {
  return static_cast<int>(std::min<size_t>(text.size(), kMaxText8));
}

}  // namespace

// ---- The world-entry answer ----

int CWorldLink::IsLoggingOff() {
  CLockScope scope(m_lock);
  return m_loggingOff;
}

void CWorldLink::OnWorldEntry(LoginResult* result) {
  CScreenPort* screen = m_gameScreen;
  if (IsLoggingOff()) {
    if (screen) screen->ShowError("Please wait for the logoff sequence to finish!");
  } else if (result->gameName.empty() || result->password.empty()) {
    if (screen) screen->ShowError("Please enter Game name and Password");
  } else {
    // Stored before the request, since OnLoginReply writes this name to the profile on success.
    SetPlayerName(result->gameName);
    m_newPlayer = result->newPlayer ? 1 : 0;
    // Busy before the request goes, so a quick reply ends it.
    if (screen) screen->BeginBusy(CScreenPort::BUSY_ENTERING_WORLD);
    const int code = result->newPlayer
                         ? CreatePlayer(result->gameName, result->password,
                                        static_cast<unsigned char>(result->scenario), result->reset)
                         : ConnectPlayer(result->gameName, result->password);
    // Only a request that never went out ends the busy state here; after a successful send,
    // OnLoginReply does it.
    if (code != RC_NONE && screen) {
      screen->EndBusy(CScreenPort::BUSY_ENTERING_WORLD);
      screen->ShowErrorWithCode("Unable to start! ", code);
    }
  }
  // Runs on every branch, refused entries included, and only after the calls that still need the
  // password.
  Wipe(result->password);
  if (screen) screen->ReopenNotice(NT_WORLD_ENTRY);
}

// ---- Creating and connecting a player ----

bool CWorldLink::ConnectTransport() {
  bool connected = false;
  if (m_transport && m_transport->Connect()) {
    const plat::Tick start = plat::TickCount();
    // The connection is tested before the clock, and the assignment keeps the last answer for use
    // after the loop. The calling thread is held here, asking every 100 ms for up to
    // kConnectWaitMs.
    while (!(connected = m_transport->IsConnected() != 0) &&
           plat::TickElapsed(plat::TickCount(), start) < kConnectWaitMs) {
      plat::SleepMs(kConnectPollMs);
    }
  }
  if (!connected && m_gameScreen) m_gameScreen->ShowError("Unable to establish connection!");
  return connected;
}

int CWorldLink::SendLogin(int code, const std::string& name, const std::string& password,
                          int scenario, int reset) {
  if (!m_requestProcessor) return 1;
  const int n = Text8Length(name);
  const int p = Text8Length(password);
  const bool create = code == NR_CREATE_PLAYER;
  // The five fixed bytes are the code, two lengths and the two closing ones; creating adds the
  // scenario and the reset flag. A name of 4 and a password of 6 take 15 bytes to connect and 17
  // to create.
  const int length = n + p + (create ? 7 : 5);
  unsigned char* buffer = AllocMessageBuffer(length);
  if (!buffer) return 1;
  int at = 0;
  buffer[at++] = static_cast<unsigned char>(code);
  buffer[at++] = static_cast<unsigned char>(n);
  std::memcpy(buffer + at, name.data(), static_cast<size_t>(n));
  at += n;
  buffer[at++] = static_cast<unsigned char>(p);
  std::memcpy(buffer + at, password.data(), static_cast<size_t>(p));
  at += p;
  if (create) {
    buffer[at++] = static_cast<unsigned char>(scenario);
    buffer[at++] = reset ? 1 : 0;
  }
  buffer[at++] = 1;
  buffer[at++] = 1;
  // Outstanding before it goes, so a quick reply finds it.
  m_loginOutstanding = code;
  // After a successful send the buffer belongs to the processor. On failure the outstanding mark
  // is withdrawn, and the buffer is wiped before it is freed because it holds the password.
  if (m_requestProcessor->Send(buffer, length, 1)) return 0;
  m_loginOutstanding = 0;
  Wipe(buffer, static_cast<size_t>(length));
  FreeMessageBuffer(buffer);
  return 1;
}

int CWorldLink::CreatePlayer(const std::string& name, const std::string& password,
                             unsigned char scenario, int reset) {
  if (m_gameScreen) m_gameScreen->EnableNoticePanel(NT_WORLD_ENTRY, false);
  // Stands as the result when the transport does not connect, so the panel is enabled again and
  // the caller gets a code to show.
  int code = RC_CANNOT_CONNECT;
  if (ConnectTransport()) code = SendLogin(NR_CREATE_PLAYER, name, password, scenario, reset);
  if (code != RC_NONE && m_gameScreen) m_gameScreen->EnableNoticePanel(NT_WORLD_ENTRY, true);
  return code;
}

int CWorldLink::ConnectPlayer(const std::string& name, const std::string& password) {
  if (m_gameScreen) {
    m_gameScreen->SetStatusText("Sending player info...", false);
    // Disabled before the request goes, so a quick failing reply enables it again.
    m_gameScreen->EnableNoticePanel(NT_WORLD_ENTRY, false);
  }
  int code = RC_CANNOT_CONNECT;
  if (ConnectTransport()) code = SendLogin(NR_CONNECT_PLAYER, name, password, 0, 0);
  if (code != RC_NONE && m_gameScreen) m_gameScreen->EnableNoticePanel(NT_WORLD_ENTRY, true);
  return code;
}

void CWorldLink::OnLoginReply(int code, int result) {
  // A reply to no log-in of ours (one the world answered late, after an Exit, or a resent one)
  // must not end a world-entry panel or start a data wait.
  int expected = code;
  // Compares and clears in one step, so one request accepts one reply: a second reply with the
  // same code finds 0 and is ignored, as is a reply to the other kind of request.
  if (!m_loginOutstanding.compare_exchange_strong(expected, 0)) {
    WriteLog("Reply to log-in request %d with none of ours outstanding. Ignored.", code);
    return;
  }
  CScreenPort* screen = m_gameScreen;
  if (screen) screen->EndBusy(CScreenPort::BUSY_ENTERING_WORLD);
  const bool create = code == NR_CREATE_PLAYER;
  if (result == RC_NONE) {
    const std::string text =
        std::string("Player ") + (create ? "created" : "connected") + " successfully";
    if (screen) screen->CloseNotice(NT_WORLD_ENTRY);
    StartDataWait();
    if (CAppPort* app = m_app) {
      app->WriteProfileString("Init", "GameName", GetPlayerName().Text());
    }
    if (screen) screen->SetStatusText(text.c_str(), false);
    return;
  }
  const std::string text = std::string("Unable to ") + (create ? "create" : "connect") +
                           " this player! Error: " + ResultCodeText(result);
  // Only creating a player offers the account page; a failed connect shows just the error text.
  if (create && result == RC_NOT_FOUND) ShowGameNameNotFound();
  if (screen) {
    screen->EnableNoticePanel(NT_WORLD_ENTRY, true);
    screen->ShowError(text.c_str());
  }
}

void CWorldLink::ShowGameNameNotFound() {
  // Built here and copied into the callback, which may run after this function has returned.
  const std::string shortcut = plat::ExecutableFolder() + "Apply for game account.url";
  // Asked on the user-interface thread; the request processor goes on meanwhile.
  AfxPostMessageBox(
      "Your game name was not found. Please make sure you spelled it correctly (remember, it is "
      "case-sensitive).\r\rIf this is your first time playing, you may not have created a game "
      "account yet. Game accounts are free. Would you like to create one now?",
      MB_YESNO | MB_ICONQUESTION, [shortcut](int answer) {
        if (answer != IDYES) return;
        if (!plat::ShellOpen(shortcut)) {
          AfxMessageBox(
              "Unable to open registration page in the browser. Please use the shortcut "
              "installed in the 'Start' menu to apply for an account.",
              MB_OK | MB_ICONSTOP);
        }
      });
}

// ---- The start-up data wait ----

void CWorldLink::StartDataWait() {
  if (m_gameScreen) {
    m_gameScreen->EnableCommandPanes(false);
    m_gameScreen->BeginBusy(CScreenPort::BUSY_GETTING_STATUS);
  }
  // The start time is set before the flag, so CheckDataWait cannot measure a new wait from an old
  // start.
  m_dataWaitStart = plat::TickCount();
  m_dataWait = true;
}

void CWorldLink::StopDataWait() { EndDataWait(); }

bool CWorldLink::EndDataWait() {
  // The exchange lets one caller alone end the wait. Later callers get false and must not repeat
  // what follows its end.
  if (!m_dataWait.exchange(false)) return false;
  if (m_gameScreen) {
    m_gameScreen->EndBusy(CScreenPort::BUSY_GETTING_STATUS);
    m_gameScreen->EnableCommandPanes(true);
  }
  return true;
}

void CWorldLink::CheckDataWait() {
  // A missing nation or cell manager counts as having nothing left to receive.
  const bool complete = AreAwaitedCodesReceived() && (!m_nation || m_nation->IsAllDataReceived()) &&
                        (!m_cellManager || m_cellManager->AreBlocksReceived());
  if (complete) {
    // With the wait already over, further calls stop here, so the validation below runs once for
    // each wait.
    if (!EndDataWait()) return;
    if (m_gameScreen) m_gameScreen->SetStatusText("Validating data...", false);
    if (m_cellManager) m_cellManager->ScanUnknownCells();
    if (m_nation) m_nation->AbandonUnclaimedCells();
    if (m_gameScreen) m_gameScreen->SetStatusText(nullptr, false);
    return;
  }
  // Not complete, but still within the time allowed: the wait simply goes on until a later call.
  if (plat::TickElapsed(plat::TickCount(), m_dataWaitStart) <= kDataWaitMs) return;
  if (!EndDataWait()) return;
  PostMessageBox(
      "Unable to receive all the necessary information about your nation (possibly due to a bad "
      "connection). Please try logging on again.",
      BOX_GAME_OVER);
}

// ---- Log-off ----

int CWorldLink::LogOff() {
  CScreenPort* screen = m_gameScreen;
  // With the world-entry notice showing there is no session to save, so this counts as done.
  if (screen && screen->GetCurrentNoticeType() == NT_WORLD_ENTRY) return RC_NONE;
  if (!m_transport || m_transport->IsLost()) return RC_DISCONNECTED;
  // Refused before SendNationStatus while awaited data is still missing, so a half-received nation
  // is not sent as its status.
  if (!AreAwaitedCodesReceived()) return RC_INIT_FAILED;
  if (m_cellManager) m_cellManager->DisbandAllCaravans();
  if (screen) screen->SetStatusText("Saving nation's status, please wait...", false);
  SendNationStatus(1);
  plat::SleepMs(kSaveFirstSleepMs);
  // Waits for the transport's timer to have no entries left, but goes on to the log-off when the
  // steps run out.
  for (int i = 0; i < kSaveWaitSteps && m_transport->Timer().GetCount() > 0; ++i) {
    plat::SleepMs(kSaveWaitStepMs);
  }
  if (screen) screen->SetStatusText("Logging off...", false);
  {
    CLockScope scope(m_lock);
    // Set before the request goes, so a quick reply finds the flag to clear.
    m_loggingOff = 1;
  }
  const unsigned char request[] = {NR_PLAYER_LOGOFF};
  if (SendBytes(request, 1, 1) != 0) {
    CLockScope scope(m_lock);
    // No reply will come to a request that was not sent, and a flag left set would make
    // OnWorldEntry refuse every new entry.
    m_loggingOff = 0;
    return 1;
  }
  // The transport may stop only once the server has the request: its reply ends the wait.
  const plat::Tick start = plat::TickCount();
  while (IsLoggingOff() && plat::TickElapsed(plat::TickCount(), start) < kLogOffReplyWaitMs) {
    plat::SleepMs(kLogOffPollMs);
  }
  return RC_NONE;
}

void CWorldLink::OnLogOffReply() {
  // Comes before the flag is cleared, because clearing it releases the loop in LogOff and its
  // caller may then go on.
  if (m_transport) m_transport->SendLogoff();
  if (m_gameScreen) m_gameScreen->SetStatusText(nullptr, false);
  CLockScope scope(m_lock);
  m_loggingOff = 0;
}

// The server ends the session with a 16-bit-length text, shown in a game-over box; a text cut
// short is refused and shows nothing.
int CWorldLink::OnServerLogOff(const unsigned char* data, int offset, int length) {
  CWireReader reader(data + offset, static_cast<size_t>(length > 0 ? length : 0));
  const std::string text = reader.Text16();
  if (!reader.Ok()) return RC_MISSING_INFO;
  PostMessageBox(text, BOX_GAME_OVER);
  return RC_NONE;
}

// ---- The player's name ----

CCollectableString CWorldLink::GetPlayerName() {
  // The lock covers making the returned value, so a simultaneous SetPlayerName cannot change the
  // name halfway through.
  CLockScope scope(m_nameLock);
  return m_playerName;
}

void CWorldLink::SetPlayerName(const std::string& name) {
  CLockScope scope(m_nameLock);
  m_playerName.SetText(name);
}
