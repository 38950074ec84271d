// The world link's life, the dispatcher with the start-up bookkeeping, the server's replies and
// the answers of the notices it is the sink of.
#include "link/CWorldLink.h"

#include <cstring>
#include <new>
#include <string>

#include "model/CComponentWiring.h"
#include "model/CAppPort.h"
#include "link/CViewRequests.h"
#include "model/CCellClaimManager.h"
#include "model/CNation.h"
#include "model/CRulesTables.h"
#include "model/CStatisticSource.h"
#include "net/CNetTransport.h"
#include "net/CRequestProcessor.h"
#include "net/CWireReader.h"
#include "net/ResultCodes.h"
#include "model/NoticeRecords.h"
#include "runtime/LogWriter.h"
#include "model/CScreenPort.h"

CWorldLink::CWorldLink() = default;

CWorldLink::~CWorldLink() { ResetMessages(); }

// The link borrows these components and never deletes them. One may be null, so the code that uses
// them tests the pointer first.
void CWorldLink::SetWiring(const CComponentWiring& wiring) {
  m_requestProcessor = wiring.requestProcessor;
  m_gameScreen = wiring.screen;
  m_cellManager = wiring.viewRequests;
  m_app = wiring.app;
  m_rules = wiring.rulesTables;
  m_transport = wiring.transport;
  if (m_transport) m_transport->SetListener(this);
  m_nation = wiring.nation;
  m_claimManager = wiring.claimManager;
  m_advisor = wiring.advisor;
}

// Takes the link back to its state before a log-in but leaves the wiring in place. The inner
// blocks release m_lock and m_giftLock before the calls that follow, so neither is held while
// another lock is taken.
void CWorldLink::Reset() {
  {
    // The flags and m_allReceived must be cleared together: while m_allReceived is set,
    // AreAwaitedCodesReceived answers 1 without looking at the flags.
    CLockScope scope(m_lock);
    m_received.fill(false);
    m_allReceived = false;
    // A log-off whose reply never came must not hold the next log-in back.
    m_loggingOff = 0;
  }
  // These are atomics and need no lock, though another thread may see some of them reset before
  // the others.
  m_worldClock = 0;
  m_clockRunning = 0;
  m_lastReported = 0;
  m_newPlayer = 0;
  m_loginOutstanding = 0;
  m_serverLostWaiting = false;
  SetPlayerName("");
  StopDataWait();
  ResetMessages();
  m_outstanding.Reset();
  {
    CLockScope scope(m_giftLock);
    m_openGifts.clear();
  }
  ForgetBigAttacks();
  m_ownId = 0;
}

// ---- Dispatch ----

int CWorldLink::ProcessRequest(const unsigned char* data, int length) {
  // Past this test data[0] can be read and the length - 1 handed to the handlers is at least 0.
  if (!data || length <= 0) return RC_NONE;
  const unsigned char code = data[0];
  WriteLog("Processing request: %d", code);
  // The handler runs before the code is marked, so the start-up wait cannot end while the last
  // awaited table is still being read. A postponed request counts as arrived too.
  const int result = Dispatch(code, data, length);
  // A request its handler refused as malformed does not count as arrived.
  if (result == RC_NONE || result == RC_POSTPONED) MarkAwaitedCode(code);
  return result;
}

// Most handlers get offset 1, just past the code byte. When the component for a code is not wired
// the answer is RC_NONE, which ProcessRequest still counts as arrived.
int CWorldLink::Dispatch(unsigned char code, const unsigned char* data, int length) {
  switch (code) {
    case NR_TEXT:
    case NR_TEXT_FLAGGED:
      return OnStatusText(data, length, code == NR_TEXT_FLAGGED);
    case NR_REPLY:
      return OnReply(data, length);
    case NR_REGION:
      return m_cellManager ? m_cellManager->OnCentreView(data, 1, length - 1) : RC_NONE;
    case NR_PLAYER_LOGOFF:
      return OnServerLogOff(data, 1, length - 1);
    case NR_NOP:
      return RC_NONE;
    case NR_NATION_UPDATE:
      return m_nation ? m_nation->ProcessGoals(data, 1, length - 1) : RC_NONE;
    // Several codes share this handler, so it gets the request from offset 0 and can read the code
    // itself. The rules tables below are passed on the same way.
    case NR_CELLS:
    case NR_TILE_REQUEST:
    case NR_CELL_STATES:
    case NR_NATION_STATUS:
    case NR_WORLD_BLOCKS:
      return m_cellManager ? m_cellManager->OnCellData(data, 0, length) : RC_NONE;
    case NR_RULES_1:
    case NR_RULES_2:
    case NR_RULES_3:
    case NR_RULES_4:
    case NR_RULES_ITEMS:
      return m_rules ? m_rules->ParseTable(data, 0, length) : RC_NONE;
    case NR_NATION_DATA:
      return m_nation ? m_nation->ProcessNationData(data, 1, length - 1) : RC_NONE;
    case NR_SHOW_EVENT:
      return OnShowEvent(data, 1, length - 1);
    case NR_NATION_DESTROYED:
      return OnNationDestroyed(data, 1, length - 1);
    case NR_WORLD_TIME:
      return ProcessWorldTimeInfo(data, 1, length - 1);
    case NR_HISTORY:
      return OnHistory(data, 1, length - 1);
    case NR_NATION_NOTE:
      return OnNationNote(data, 1, length - 1);
    case NR_MAIL:
      return OnMail(data, 1, length - 1);
    case NR_CONTACTS:
      return OnContactList(data, 1, length - 1);
    case NR_NEWS:
      return OnNews(data, 1, length - 1);
    case NR_CLAIM:
      return m_claimManager ? m_claimManager->OnClaimData(data, 1, length - 1) : RC_NONE;
    case NR_CLAIM_RESULT:
      return m_claimManager ? m_claimManager->OnClaimResult(data, 1, length - 1) : RC_NONE;
    case NR_SPY_CELL:
      return m_cellManager ? m_cellManager->OnForeignSpy(data, 1, length - 1) : RC_NONE;
    case NR_SPY_OUTCOME:
      return m_cellManager ? m_cellManager->OnSpyResult(data, 1, length - 1) : RC_NONE;
    case NR_SPY_NATION:
      return OnNationSpied(data, 1, length - 1);
    case NR_SPY_REPORT:
      return OnSpyReport(data, 1, length - 1);
    case NR_MARKET:
      return OnMarketData(data, 1, length - 1);
    case NR_MARKET_1:
    case NR_MARKET_2:
    case NR_MARKET_3:
      // The code goes along as an argument because the offset already lies behind it.
      return OnTradeResults(code, data, 1, length - 1);
    case NR_ATTACK_ORDER:
      return m_cellManager ? m_cellManager->OnAttackOrder(data, 1, length - 1) : RC_NONE;
    case NR_CLAIM_NOTICE:
      return m_cellManager ? m_cellManager->OnClaimNotice(data, 1, length - 1) : RC_NONE;
    case NR_BATTLE:
      return m_cellManager ? m_cellManager->OnBattleMessage(data, 1, length - 1) : RC_NONE;
    case NR_NEGOTIATE:
      // The first argument is isReply: 0 for this code, 1 for the next.
      return OnNegotiation(0, data, 1, length - 1);
    case NR_NEGOTIATE_REPLY:
      return OnNegotiation(1, data, 1, length - 1);
    case NR_SABOTAGE:
      return OnSabotage(data, 1, length - 1);
    case NR_SABOTAGE_RESULT:
      return OnSaboteurReturns(data, 1, length - 1);
    case NR_OFFER:
    case NR_OFFER_REPLY:
      return OnOffering(data, 1, length - 1);
    default:
      WriteLog("Unknown request received: %d.  Ignoring...", code);
      return RC_NONE;
  }
}

int CWorldLink::OnStatusText(const unsigned char* data, int length, bool isError) {
  CWireReader reader(data, static_cast<size_t>(length), 1);
  const std::string text = reader.Text8();
  // The reader is asked only after the read, so a text cut short is refused before any of it
  // reaches the screen.
  if (!reader.Ok()) return RC_MISSING_INFO;
  if (m_gameScreen) m_gameScreen->SetStatusText(text.c_str(), isError);
  return RC_NONE;
}

void CWorldLink::MarkAwaitedCode(unsigned char code) {
  CLockScope scope(m_lock);
  if (m_allReceived) return;
  // A code and its flag share an index: NR_NATION_STATUS stands at 3 in kAwaitedCodes and sets
  // m_received[3]. A code that is not awaited matches nothing, and a repeated one sets the same
  // flag again.
  for (int i = 0; i < kAwaitedCount; ++i) {
    if (kAwaitedCodes[i] == code) m_received[i] = true;
  }
}

int CWorldLink::AreAwaitedCodesReceived() {
  CLockScope scope(m_lock);
  if (m_allReceived) return 1;
  for (bool received : m_received) {
    if (!received) return 0;
  }
  // The result is latched, so later calls skip the scan and MarkAwaitedCode returns at once, until
  // Reset clears it.
  m_allReceived = true;
  return 1;
}

// ---- Replies ----

int CWorldLink::OnReply(const unsigned char* data, int length) {
  // Byte 0 is the reply code, byte 1 the request it answers and byte 2 the result. One Ok() test
  // after both reads covers them.
  CWireReader reader(data, static_cast<size_t>(length), 1);
  const int answered = reader.U8();
  const int result = reader.U8();
  if (!reader.Ok()) {
    WriteLog("Reply of %d bytes is too short to read", length);
    return RC_MISSING_INFO;
  }
  switch (answered) {
    case NR_CREATE_PLAYER:
    case NR_CONNECT_PLAYER:
      OnLoginReply(answered, result);
      return RC_NONE;
    case NR_PLAYER_LOGOFF:
      OnLogOffReply();
      return RC_NONE;
    case NR_NATION_STATUS:
      // A failed save is told to the player, yet the reply itself was read properly, so the answer
      // is RC_NONE all the same.
      if (result != RC_NONE) {
        WriteLog("ERROR: Unable to save sim info, error: %d", result);
        ShowSaveFailed();
      }
      return RC_NONE;
    case NR_CELL_FLAG:
    case NR_CLAIM_CELL:
    case NR_EXPLORE_CELL:
    case NR_ABANDON_CELL:
      // The reply data begin with the cell's address.
      if (length < 8) {
        WriteLog("Reply to cell command %d of %d bytes carries no cell", answered, length);
        return RC_MISSING_INFO;
      }
      // The data start at offset 4, so the shortest reply let through, 8 bytes, hands over 4 of
      // them.
      if (m_cellManager) m_cellManager->OnCellCommandReply(answered, result, data, 4, length - 4);
      return RC_NONE;
    case NR_CLAIM:
      // The reply data are the claimed cell's address.
      if (m_claimManager) m_claimManager->OnClaimReply(answered, result, data + 4, length - 4);
      return RC_NONE;
    default:
      return RC_NONE;
  }
}

// OnMessageBoxAnswer does nothing for BOX_SAVE_FAILED, so the game goes on after this box.
void CWorldLink::ShowSaveFailed() {
  PostMessageBox(
      "The game server could not save the latest game data."
      " This may be due to a temporary problem, however,"
      " if you see this message again, we recommand that you exit"
      " and restart the game, otherwise your game data may not be saved correctly."
      " Please contact us if the problem persists.",
      BOX_SAVE_FAILED);
}

void CWorldLink::PostMessageBox(const std::string& text, int purpose) {
  // Without a screen nobody would take the record over, so none is made. When memory is short the
  // box is dropped silently as well.
  if (!m_gameScreen) return;
  auto* data = new (std::nothrow) MessageBoxData{text, purpose, 0, MBM_DONE};
  if (data) m_gameScreen->PostNotice(NT_MESSAGE_BOX, data, this);
}

// Answers 0 when the request was queued and 1 otherwise. The bytes are copied, so the caller may
// pass a local array.
int CWorldLink::SendBytes(const unsigned char* bytes, int length, int critical) {
  if (!m_requestProcessor) return 1;
  unsigned char* buffer = AllocMessageBuffer(length);
  if (!buffer) return 1;
  std::memcpy(buffer, bytes, static_cast<size_t>(length));
  // A successful Send takes the buffer over, and it must not be touched afterwards. After a
  // refusal it is still ours to free.
  if (m_requestProcessor->Send(buffer, length, critical)) return 0;
  FreeMessageBuffer(buffer);
  return 1;
}

// ---- Notices and ticker messages ----

void CWorldLink::OnNoticeReply(int type, void* result) {
  // Cases that break reach the CloseNotice at the end, while those that return have settled the
  // closing themselves. A null result means that the notice ended without an answer.
  switch (type) {
    case NT_WORLD_ENTRY:
      // Stays open until a successful reply closes it.
      if (result) OnWorldEntry(static_cast<LoginResult*>(result));
      return;
    case NT_MESSAGE_BOX: {
      // The answer belongs to the notice, which the close deletes; the game ends after the close,
      // so that the reset finds the box gone.
      const auto* answer = static_cast<const MessageBoxResult*>(result);
      const int purpose = answer ? answer->purpose : 0;
      if (m_gameScreen) m_gameScreen->CloseNotice(type);
      OnMessageBoxAnswer(purpose);
      return;
    }
    case NT_NATIONS:
      OnNationsAnswer(static_cast<const NationsResult*>(result));
      break;
    case NT_SABOTAGE:
      // Also when it ended without an answer: the panel's opening suspended the simulation.
      OnSabotageAnswer(static_cast<const SabotageResult*>(result));
      break;
    case NT_OFFER_GOODS:
    case NT_GIFT_OFFER:
    case NT_OFFER_ANSWER:
      OnOfferAnswer(type, result);
      break;
    case NT_CELL_MESSAGE:
      // A null answer or one with `send` unset sends nothing, and the notice closes just the same.
      if (auto* answer = static_cast<const CellMessageResult*>(result); answer && answer->send) {
        SendCellMessage(&answer->cell, &answer->text);
      }
      break;
    // Each of these was opened with the simulation suspended: the answer resumes it once, also
    // when the notice ended without an answer.
    case NT_ECONOMY:
      // The changes are applied before the simulation resumes, so it does not run on with the old
      // settings in between.
      ApplyEconomyAnswer(static_cast<const TabbedResult*>(result));
      if (m_nation) m_nation->ResumeSimulation();
      break;
    case NT_MARKET:
      // Also when it ended without an answer: the market data suspended the simulation.
      SubmitMarketOrders(static_cast<const TabbedResult*>(result));
      if (m_nation) m_nation->ResumeSimulation();
      break;
    case NT_PAGED_TEXT:
    case NT_NEWSLETTER:
      if (m_nation) m_nation->ResumeSimulation();
      break;
    default:
      break;
  }
  // Closing comes last because the result may belong to the notice and the handlers above still
  // read it.
  if (m_gameScreen) m_gameScreen->CloseNotice(type);
}

void CWorldLink::OnMessageBoxAnswer(int purpose) {
  // Only purposes 2 and 6 go on to the exit command. A box that ended without an answer arrives as
  // 0 and stops here.
  if (purpose != BOX_NATION_DESTROYED && purpose != BOX_GAME_OVER) return;
  if (CAppPort* app = m_app) app->OnCommand(CAppPort::CMD_EXIT, 0);
}

// True means that the event was handled and its record is gone. For a null record or an unknown
// code the answer is false and nothing is deleted.
bool CWorldLink::OnEvent(void* record) {
  auto* event = static_cast<TickerEvent*>(record);
  if (!event) return false;
  switch (event->code) {
    case TE_CYCLE_END:
      // -1 asks for no particular page, so the notice opens on Industries.
      OpenEconomyNotice(-1);
      break;
    case TE_NATION:
      OpenNationChooser(event->parameter);
      break;
    case TE_NEWS:
      // This returns before the delete below, so OnNewsEvent decides both the answer and what
      // becomes of the record.
      return OnNewsEvent(event);
    case TE_ESPIONAGE:
      // The text lives in the record, so the box has to be posted before the record is deleted.
      PostMessageBox(event->text, BOX_ESPIONAGE);
      break;
    default:
      return false;
  }
  delete event;
  return true;
}

// Frees the record of a message that leaves without OnEvent having consumed it.
void CWorldLink::ReleaseEvent(void* record) {
  auto* event = static_cast<TickerEvent*>(record);
  if (!event) return;
  // Only the link's own codes are deleted. A new TickerCode has to be added here as well as in
  // OnEvent, or its records would stay allocated.
  switch (event->code) {
    case TE_CYCLE_END:
    case TE_NATION:
    case TE_NEWS:
    case TE_ESPIONAGE:
      delete event;
      return;
    default:
      return;
  }
}
