// The world link's second: the world clock, the keep-alive poll, the status uploads, the end of
// each economic cycle, the history requests, and word to the player when the server is lost or
// overloaded.
#include <new>

#include "link/CWorldLink.h"
#include "link/CViewRequests.h"
#include "model/CCellAddress.h"
#include "model/CNation.h"
#include "model/CStatisticSource.h"
#include "model/SoundNumbers.h"
#include "net/CNetTransport.h"
#include "net/ResultCodes.h"
#include "model/NoticeRecords.h"
#include "platform/gfx/Color.h"
#include "model/CNewsTicker.h"
#include "model/CScreenPort.h"

namespace {

constexpr COLORREF kCycleColour = PALETTERGB(0, 255, 0);
constexpr COLORREF kBusyColour = PALETTERGB(255, 0, 0);
constexpr int kCycleSeconds = 10;
constexpr int kBusySeconds = 20;

}  // namespace

bool CWorldLink::Countdown::Fire() {
  if (m_value-- != 0) return false;
  m_value = m_after;
  return true;
}

void CWorldLink::Tick() {
  if (m_clockRunning) ++m_worldClock;
  if (m_nation && m_nation->GetStatistic(CStatisticSource::STAT_CELLS) > 0) {
    // The poll also keeps the connection alive.
    if (m_pollCountdown.Fire()) SendContactPoll();
    if (m_uploadCountdown.Fire()) SendNationStatus(m_criticalUploadCountdown.Fire() ? 1 : 0);
    const bool running = !m_nation->IsSimulationSuspended();
    if (running && m_cycleCountdown.Fire()) ShowCycleEnd();
    if (running && m_historyCountdown.Fire()) RequestHistory();
  }
  // Each loss is told on its first tick, then every 61 ticks while it lasts.
  if (!m_transport || !m_transport->IsLost() || !IsInWorld()) {
    m_serverLostCountdown.m_value = 0;
  } else if (m_serverLostCountdown.Fire()) {
    ShowServerLost();
  }
  if (m_transport && m_transport->IsServerBusy() && m_serverBusyCountdown.Fire()) {
    m_transport->ClearServerBusy();
    ShowServerBusy();
  }
  if (m_dataWait) CheckDataWait();
}

bool CWorldLink::IsInWorld() { return m_gameScreen && m_gameScreen->GetCurrentNoticeType() != NT_WORLD_ENTRY; }

void CWorldLink::OnRequestGivenUp(const unsigned char* request, int length) {
  if (!request || length < 1) return;
  const int code = request[0];
  if (code == NR_CREATE_PLAYER || code == NR_CONNECT_PLAYER) {
    OnLoginReply(code, RC_DISCONNECTED);
    return;
  }
  // The cell command: code twice, 1, 0, a, b, 1, c, 1, d, state.
  if (code == NR_CLAIM_CELL && length >= 10 && m_cellManager) {
    m_cellManager->OnClaimGivenUp(CCellAddress(request[4], request[5], request[7], request[9]));
  }
  ShowServerLost();
}

void CWorldLink::OnServerRestarted() { ShowServerLost(); }

void CWorldLink::ShowServerLost() {
  if (!m_gameScreen || !IsInWorld()) return;
  m_gameScreen->HideBusy();
  // One waiting notice says it all: the next comes once the player has read it.
  if (m_serverLostWaiting.exchange(true)) return;
  auto* data = new (std::nothrow) InfoTextData;
  if (!data) {
    m_serverLostWaiting = false;
    return;
  }
  data->text =
      "The game server is no longer available. You can "
      "continue playing but none of your game info will "
      "be updated. We suggest you exit the game and try "
      "again in a few minutes.  We apologize for any inconvenience.";
  data->sound = SOUND_ERROR;
  m_gameScreen->PostNotice(NT_INFO_TEXT, data, &m_serverLostSink);
}

void CWorldLink::ServerLostSink::OnNoticeReply(int type, void*) {
  m_link.m_serverLostWaiting = false;
  if (m_link.m_gameScreen) m_link.m_gameScreen->CloseNotice(type);
}

void CWorldLink::ShowCycleEnd() {
  if (!m_gameScreen) return;
  m_gameScreen->PlaySound(SOUND_TELETYPE);
  CNewsTicker* ticker = m_gameScreen->GetNewsTicker();
  if (!ticker) return;
  auto* record = new (std::nothrow) TickerEvent{TE_CYCLE_END, 0, {}};
  const CCollectableString text("End of economic cycle. Click here to view and adjust economy settings.");
  ticker->AddMessage(&text, kCycleColour, kCycleSeconds, record ? this : nullptr, record);
}

void CWorldLink::ShowServerBusy() {
  if (!m_gameScreen) return;
  m_gameScreen->PlaySound(SOUND_WARNING);
  CNewsTicker* ticker = m_gameScreen->GetNewsTicker();
  if (!ticker) return;
  const CCollectableString text(
      "The game server is not responding. We recommend "
      "that you exit the game and try again later.");
  ticker->AddMessage(&text, kBusyColour, kBusySeconds, nullptr, nullptr);
}
