/*
 * Carries status text, busy reasons, sounds, clock values and message counts to the game screen's
 * widgets, and runs the screen's tick, ticker event, terrain table and reset handling. A service
 * called off the interface thread packs its arguments into a thread message; OnPostedMessage then
 * calls the same service on the right thread, where it does the work. Posted text travels as a
 * heap copy that the receiving side frees. The clock, status colour and count text have small
 * locks of their own, while the tick, events and reset hold the screen lock. A reset must end the
 * notices before it takes that lock.
 */
#include <algorithm>
#include <cmath>
#include <cstdio>

#include "link/CWorldLink.h"
#include "model/CAppPort.h"
#include "model/CCollectableString.h"
#include "model/CItemDef.h"
#include "model/CNation.h"
#include "model/CRulesTables.h"
#include "model/CTerrainDef.h"
#include "net/ResultCodes.h"
#include "model/NoticeRecords.h"
#include "platform/sys/Random.h"
#include "widgets/CBusyIndicator.h"
#include "screen/CCellPaneWnd.h"
#include "screen/CClockBarWnd.h"
#include "screen/CEconomyFlowPane.h"
#include "screen/CFileCache.h"
#include "screen/CGameScreen.h"
#include "screen/CLocatorMapWnd.h"
#include "model/CScreenListener.h"
#include "screen/CSoundClip.h"
#include "screen/CStatusGraphWnd.h"
#include "screen/CViewPlacement.h"

namespace {

// Background tunes, in the order the tick picks them.
const int kTunes[] = {16, 17, 18, 26, 27, 28, 29};
constexpr int kTuneCount = static_cast<int>(sizeof kTunes / sizeof kTunes[0]);
// A new tune in a silent second about once in thirty.
constexpr int kTuneChance = 1092;
// Divides a random number into a tune index. Seven times 4681 is 32767, so a draw of 32767 gives
// 7, one past the last index, and the tick caps it at kTuneCount - 1.
constexpr int kTuneSpread = 4681;
constexpr COLORREF kNoTerrainColour = PALETTERGB(128, 128, 128);

// OnEvent puts this pointer into a notice without copying, which works because a string literal
// lives as long as the program.
const char* const kTickerHelp =
    "The area where you just clicked will periodically contain information about various events happening in "
    "your nation.  To get more information about an event, simply click on it when it scrolls by.";

}  // namespace

// --- Posting to the user-interface thread ----------------------------------------------------

bool CGameScreen::IsUiThread() const {
  // Zero means that no interface thread is registered. Every caller then counts as foreign, and
  // PostToUi refuses the message as well.
  const DWORD ui = m_uiThread.load();
  return ui != 0 && GetCurrentThreadId() == ui;
}

// Code and high share the WPARAM, so each keeps only its low 16 bits. False means that nothing was
// queued and that the caller still owns whatever the argument points to.
bool CGameScreen::PostToUi(int code, int high, LPARAM argument) {
  const DWORD ui = m_uiThread.load();
  return ui != 0 && PostThreadMessage(ui, WM_SCREEN_MESSAGE, MAKEWPARAM(code, high), argument) != FALSE;
}

// The caller's text may be gone by the time the message is read, so a copy is sent. Once queued it
// belongs to the receiver; when posting fails it is freed here. A null text travels as null.
void CGameScreen::PostText(int code, int high, const char* text) {
  char* copy = text ? DuplicateString(text) : nullptr;
  if (!PostToUi(code, high, reinterpret_cast<LPARAM>(copy))) delete[] copy;
}

// Must be called for a posted message that is thrown away unhandled. These two codes carry a heap
// string in lParam; the others carry plain numbers, which must not be deleted.
void CGameScreen::DropPostedMessage(WPARAM wParam, LPARAM lParam) {
  const int code = LOWORD(wParam);
  if (code == CODE_STATUS || code == CODE_MESSAGE_COUNT) delete[] reinterpret_cast<char*>(lParam);
}

void CGameScreen::OnPostedMessage(WPARAM wParam, LPARAM lParam) {
  // Handled here only: anywhere else every service would post it again.
  if (!IsUiThread()) {
    DropPostedMessage(wParam, lParam);
    return;
  }
  const int high = HIWORD(wParam);
  switch (LOWORD(wParam)) {
    case CODE_NOTICE:
      // A non-zero high word in lParam asks for the queue to be processed. Otherwise the low word
      // goes to CloseNotice, but only if the generation sent with it is still current, so a late
      // message can't close a newer notice.
      if (HIWORD(static_cast<WPARAM>(lParam))) {
        ProcessNoticeQueue();
      } else if (high == NoticeGeneration()) {
        CloseNotice(LOWORD(static_cast<WPARAM>(lParam)));
      }
      break;
    case CODE_BUSY:
      // The low 16 bits hold the reason and the kEndBusy flag tells end from begin, so one code
      // serves both and they stay in posting order.
      if (lParam & kEndBusy) {
        EndBusy(LOWORD(static_cast<WPARAM>(lParam)));
      } else {
        BeginBusy(LOWORD(static_cast<WPARAM>(lParam)));
      }
      break;
    case CODE_STATUS: {
      char* text = reinterpret_cast<char*>(lParam);
      SetStatusText(text, high != 0);
      delete[] text;
      break;
    }
    case CODE_MESSAGE_COUNT: {
      char* text = reinterpret_cast<char*>(lParam);
      SetMessageCountText(text);
      delete[] text;
      break;
    }
    case CODE_MESSAGES_CHANGED: OnMessagesChanged(static_cast<int>(lParam)); break;
    case CODE_SPY_TARGETS: RefreshSpyTargetList(); break;
    case CODE_CLOCK: ShowClock(); break;
    case CODE_ENABLE_PANES: EnableCommandPanes(lParam != 0); break;
    case CODE_ECONOMY: UpdateEconomyPane(); break;
    case CODE_HIDE_BUSY: HideBusy(); break;
    case CODE_SOUND: PlaySound(static_cast<int>(lParam)); break;
    case CODE_ENABLE_NOTICE_PANEL:
      // lParam packs the notice generation above an enable bit: 11 means generation 5 (11 >> 1)
      // and enable (11 & 1). A message from an earlier generation is ignored.
      if ((lParam >> 1) == LPARAM{NoticeGeneration()}) EnableNoticePanel(high, (lParam & 1) != 0);
      break;
    default: break;
  }
}

// --- Status line -----------------------------------------------------------------------------

void CGameScreen::SetStatusText(const char* text, bool isError) {
  if (!IsUiThread()) {
    PostText(CODE_STATUS, isError ? 1 : 0, text);
    return;
  }
  ShowStatus(text, isError);
}

// The colour is stored before the window check, so GetStatusColour is right even while the line
// has no window.
void CGameScreen::ShowStatus(const char* text, bool isError) {
  if (isError) PlaySound(SOUND_ERROR);
  {
    CLockScope lock(m_statusLock);
    m_statusColour = isError ? kErrorColour : kStatusColour;
  }
  if (!m_statusLine.m_hWnd) return;
  m_statusLine.SetTextColour(isError ? kErrorColour : kStatusColour);
  m_statusLine.GetLabel().SetWindowText(text ? text : "");
  // Paints at once instead of waiting for the message loop, so the text shows even when this
  // thread goes straight on to long work.
  m_statusLine.GetLabel().RedrawWindow(nullptr, nullptr, RDW_INVALIDATE | RDW_ERASE | RDW_UPDATENOW);
}

COLORREF CGameScreen::GetStatusColour() {
  CLockScope lock(m_statusLock);
  return m_statusColour;
}

void CGameScreen::ShowError(const char* text) { SetStatusText(text, true); }

void CGameScreen::ShowErrorWithCode(const char* text, int code) {
  CString line(text ? text : "");
  line += " Error: ";
  line += ResultCodeText(code);
  SetStatusText(line, true);
}

void CGameScreen::ShowResultCode(int code) { SetStatusText(ResultCodeText(code), true); }

// The id's range selects the source: a command below CMD_COUNT, an item from 10000, a profession
// from 5000. Id 10007 shows the name of item 7. An unknown id or a missing definition clears the
// line.
void CGameScreen::ShowCommandTip(int id) {
  const char* tip = "";
  // Declared outside the branches because tip points into it until SetStatusText has returned.
  CString name;
  if (id >= 0 && id < CMD_COUNT) {
    tip = CommandTip(id);
  } else if (id >= 10000 && id <= 10255 && m_rules) {
    if (CItemDef* item = m_rules->GetItem(id - 10000)) name = item->Name();
    tip = name;
  } else if (id >= 5000 && id <= 5255 && m_rules) {
    if (CProfessionDef* profession = m_rules->GetProfession(id - 5000)) name = profession->Name();
    tip = name;
  }
  SetStatusText(tip, false);
}

// --- Busy indicator --------------------------------------------------------------------------

void CGameScreen::BeginBusy(int reason) {
  if (!IsUiThread()) {
    PostToUi(CODE_BUSY, 0, reason & 0xFFFF);
    return;
  }
  CBusyIndicator* busy = GetBusyIndicator();
  if (!busy) return;
  // Room is made only for the first reason; further ones find the line already narrow. EndBusy
  // widens it again when the last reason has gone.
  if (!busy->IsBusy()) SetStatusWidth(true);
  busy->AddReason(reason, BusyText(reason));
}

void CGameScreen::EndBusy(int reason) {
  if (!IsUiThread()) {
    PostToUi(CODE_BUSY, 0, kEndBusy | (reason & 0xFFFF));
    return;
  }
  CBusyIndicator* busy = GetBusyIndicator();
  if (!busy) return;
  busy->RemoveReason(reason);
  if (!busy->IsBusy()) SetStatusWidth(false);
}

void CGameScreen::HideBusy() {
  if (!IsUiThread()) {
    PostToUi(CODE_HIDE_BUSY, 0, 0);
    return;
  }
  EndAllBusy();
}

// Needs the interface thread, which HideBusy ensures. Reasons are cleared one at a time until the
// indicator reports idle, however many had been added.
void CGameScreen::EndAllBusy() {
  CBusyIndicator* busy = GetBusyIndicator();
  if (!busy) return;
  while (busy->IsBusy()) busy->ClearFirst();
  SetStatusWidth(false);
}

// The line shares the parent's width with the message count and, when narrow, the busy panel. With
// a client width of 800, a count of 100 and a panel of 60 it is 700 wide, or 640 when narrow.
void CGameScreen::SetStatusWidth(bool narrow) {
  if (!m_statusLine.m_hWnd || !m_parent) return;
  CRect client;
  m_parent->GetClientRect(client);
  const int full = client.Width() - m_countWidth;
  CRect busy;
  m_busyPanel.GetWindowRect(busy);
  m_statusLine.SetSize(narrow ? full - busy.Width() : full, m_lineHeight + 2 * FRAME_BORDER_HEIGHT);
  // SW_SHOWNA shows the panel without activating it, so the keyboard focus stays where it was.
  m_busyPanel.ShowWindow(narrow ? SW_SHOWNA : SW_HIDE);
}

// --- Sounds ----------------------------------------------------------------------------------

void CGameScreen::PlaySound(int number) {
  if (!IsUiThread()) {
    PostToUi(CODE_SOUND, 0, number);
    return;
  }
  if (number < 1 || number > SOUND_COUNT || !m_fileCache) return;
  const char* name = SoundName(number);
  // The first character of a sound's name gives its kind, M for music, and the file name starts at
  // the third. The kind selects both the player's option, 1 for music and 0 for effects, and the
  // file type.
  const bool music = name[0] == 'M';
  if (m_app && !m_app->GetOption(music ? 1 : 0)) return;
  CSoundClip* clip = nullptr;
  if (m_fileCache->FindOrLoadSound(name + 2, &clip, music ? "mid" : "wav") != 0 || !clip) return;
  clip->SetSoundNumber(number);
  clip->Play();
}

void CGameScreen::OnMusicNotify(int status, int device) { CSoundClip::OnMusicNotify(status, device); }

// --- Clock, counts and messages --------------------------------------------------------------

void CGameScreen::SetClock(int age, int year, bool paused) {
  {
    CLockScope lock(m_clockLock);
    std::snprintf(m_ageText, sizeof m_ageText, "Age: %d", age);
    std::snprintf(m_yearText, sizeof m_yearText, "Year: %d", year);
    m_paused = paused;
  }
  PostToUi(CODE_CLOCK, 0, 0);
}

// Copies the texts and the pause flag under one lock, so the bar can't get the age of one update
// with the year of another.
void CGameScreen::ShowClock() {
  char age[sizeof m_ageText];
  char year[sizeof m_yearText];
  bool paused;
  {
    CLockScope lock(m_clockLock);
    std::copy(std::begin(m_ageText), std::end(m_ageText), age);
    std::copy(std::begin(m_yearText), std::end(m_yearText), year);
    paused = m_paused;
  }
  // The bar sets the nation's flag: not under the clock lock, a leaf.
  if (m_clockBar) m_clockBar->SetClock(age, year, paused ? 1 : 0);
}

void CGameScreen::SetMessageCountText(const char* text) {
  if (!IsUiThread()) {
    PostText(CODE_MESSAGE_COUNT, 0, text);
    return;
  }
  ShowMessageCount(text);
}

// Stores the text before looking for the label, so the count is kept even while there is no window
// to show it.
void CGameScreen::ShowMessageCount(const char* text) {
  {
    CLockScope lock(m_countLock);
    m_countText = text ? text : "";
  }
  if (m_countLabel.m_hWnd) m_countLabel.GetLabel().SetWindowText(text ? text : "");
}

// Kind 0 plays the new-message sound. A visible messages window is refreshed for whatever kind
// arrives; otherwise kind 0 updates the count text, kind 2 posts notice 20 and other kinds do
// nothing.
void CGameScreen::OnMessagesChanged(int kind) {
  if (!IsUiThread()) {
    PostToUi(CODE_MESSAGES_CHANGED, 0, kind);
    return;
  }
  if (kind == 0) PlaySound(SOUND_NEW_MESSAGE);
  if (m_messagesWnd.m_hWnd && m_messagesWnd.IsWindowVisible()) {
    RefreshMessagesNotice(kind);
    return;
  }
  if (kind == 0) {
    const int unread = m_worldLink ? m_worldLink->GetUnreadCount() : 0;
    CString text;
    text.Format("%d message%s", unread, unread > 1 ? "s" : "");
    SetMessageCountText(text);
  } else if (kind == 2) {
    PostNotice(20, nullptr, m_worldLink);
  }
}

void CGameScreen::RefreshSpyTargetList() {
  if (!IsUiThread()) {
    PostToUi(CODE_SPY_TARGETS, 0, 0);
    return;
  }
  // Taken after the thread check, so a caller on another thread only posts and never waits for the
  // screen lock here.
  CLockScope lock(m_screenLock);
  // The list is refreshed only while notice 24 is the current one and no other of that type is
  // queued.
  if (IsNoticeQueued(24) || GetCurrentNoticeType() != 24) return;
  RefreshNationsNotice();
}

// --- Panes, economy, graphs and the locator --------------------------------------------------

void CGameScreen::EnableCommandPanes(bool enable) {
  if (!IsUiThread()) {
    PostToUi(CODE_ENABLE_PANES, 0, enable ? 1 : 0);
    return;
  }
  for (COptionListCtrl& pane : m_panes) {
    if (!pane.m_hWnd) continue;
    if (enable) {
      pane.EnableWindow(TRUE);
    } else {
      pane.Disable();
    }
  }
  if (CWnd* view = GetViewWnd(); view && view->m_hWnd) view->EnableWindow(enable ? TRUE : FALSE);
}

void CGameScreen::UpdateEconomyPane() {
  if (!IsUiThread()) {
    PostToUi(CODE_ECONOMY, 0, 0);
    return;
  }
  // Outside production mode the graphs are brought up to date instead, and no economy figures are
  // read.
  if (m_topMode != TOP_PRODUCTION) {
    if (m_graphs) {
      m_graphs->UpdateLegend();
      m_graphs->Repaint();
    }
    return;
  }
  if (!m_nation || !m_economy) return;
  const int consumed = m_nation->GetStatistic(CStatisticSource::STAT_SCRAP_CONSUMED);
  // For example, 40 scrap at a yield factor of 0.5 and 3 points per scrap gives 60. The cast drops
  // any fraction, so 37.9 shows as 37.
  const double points = static_cast<double>(consumed) * m_nation->GetYieldFactor() *
                        m_nation->GetFactor(CNation::FACTOR_POINTS_PER_SCRAP);
  // Clamped before it becomes an integer: a huge or undefined product has no integer.
  const int converted = std::isnan(points) ? 0 : static_cast<int>(std::clamp(points, -2147483648.0, 2147483647.0));
  // The pane receives these by position, so the order here must match the order in which it shows
  // them.
  const int values[CEconomyFlowPane::kValues] = {
      m_nation->GetStatistic(CStatisticSource::STAT_FOOD_GROWN),
      m_nation->GetStatistic(CStatisticSource::STAT_FOOD_RESERVE),
      m_nation->GetStatistic(CStatisticSource::STAT_SCRAP_PRODUCED),
      m_nation->GetStatistic(CStatisticSource::STAT_SCRAP_STOCK),
      consumed,
      converted,
      m_nation->GetStatistic(CStatisticSource::STAT_RESOURCE_POINTS)};
  m_economy->SetValues(values, CEconomyFlowPane::kValues);
}

// Without a graph window the series is dropped, not kept for later, so the window must exist
// before series are added.
void CGameScreen::AddGraphSeries(CStatisticSource* source, int statistic, COLORREF colour) {
  if (m_graphs) m_graphs->AddSeries(source, statistic, colour);
}

void CGameScreen::SetGraphLegend(CImage* icons[], const COLORREF colours[], const int statistics[], int count) {
  if (m_graphs) m_graphs->SetLegend(icons, colours, statistics, count);
}

void CGameScreen::AdvanceGraphs() {
  if (m_graphs) m_graphs->TakeSample();
}

void CGameScreen::RepaintGraphs() {
  if (m_graphs) m_graphs->Repaint();
}

void CGameScreen::SetLocatorMarker(const CCellAddress& first, const CCellAddress& last) {
  if (m_locator) m_locator->SetViewArea(first, last);
}

void CGameScreen::RefreshLocator() {
  if (m_locator) m_locator->Refresh();
}

void CGameScreen::UpdateLocator(int row, int column, int state) {
  if (m_locator) m_locator->UpdateCell(row, column, state);
}

void CGameScreen::GoToCell(const CCellAddress& cell, int flag) {
  if (m_cellManager) m_cellManager->GoToCell(cell, flag != 0);
}

// --- Tick, events, tables and reset ----------------------------------------------------------

void CGameScreen::Tick() {
  CLockScope lock(m_screenLock);
  // A tune starts only once the nation has completed a cycle and no music is playing. The first
  // one skips the random test, because m_lastTune is still -1.
  if (m_nation && m_nation->GetStatistic(CStatisticSource::STAT_CYCLES) > 0 && !CSoundClip::GetPlayingMusic() &&
      (m_lastTune == -1 || plat::Rand() < kTuneChance)) {
    int i = m_lastTune == -1 ? 0 : std::min(plat::Rand() / kTuneSpread, kTuneCount - 1);
    // Avoids playing the same tune twice running by taking its neighbour: if 18 was last and index
    // 2 comes up again, index 1 gives 17. Index 0 has no lower neighbour and moves to 1.
    if (kTunes[i] == m_lastTune) i = i == 0 ? 1 : i - 1;
    // Recorded whether or not the sound can be played, so the choice moves on even with music
    // switched off.
    m_lastTune = kTunes[i];
    PlaySound(m_lastTune);
  }
  ProcessNoticeQueue();
}

// The screen's own address serves as the record of its help entry in the ticker. Another record
// returns false and posts nothing.
bool CGameScreen::OnEvent(void* record) {
  CLockScope lock(m_screenLock);
  if (record != static_cast<void*>(this)) return false;
  auto* help = new InfoTextData;
  help->text = kTickerHelp;
  PostNotice(NT_INFO_TEXT, help, m_viewListener);
  return true;
}

// The record that OnEvent accepts is the screen itself, so there is nothing to free.
void CGameScreen::ReleaseEvent(void*) {}

void CGameScreen::OnTableLoaded(int tableId) {
  if (tableId != CRulesTables::TABLE_TERRAINS || !m_rules) return;
  const int count = m_rules->GetCount(CRulesTables::TABLE_TERRAINS);
  // Terrain ids start at 1, so the array has one entry more than the table and is indexed by id.
  // Entry 0 and ids without a definition keep the neutral grey.
  std::vector<COLORREF> colours(static_cast<size_t>(count) + 1, kNoTerrainColour);
  for (int id = 1; id <= count; ++id) {
    CTerrainDef* terrain = m_rules->GetTerrain(id);
    if (!terrain) continue;
    terrain->m_picture = LoadRequiredImage(terrain->m_pictureName.Text(), false);
    // Red is in the lowest byte: 0x204080 gives red 128, green 64 and blue 32. A colour of 0
    // counts as not set and becomes grey, so pure black can't be chosen this way.
    const std::uint32_t colour = terrain->m_colour;
    colours[static_cast<size_t>(id)] =
        colour ? PALETTERGB(colour & 0xFF, (colour >> 8) & 0xFF, (colour >> 16) & 0xFF) : kNoTerrainColour;
  }
  if (m_locator) m_locator->SetTerrainColours(colours.data(), count + 1);
}

void CGameScreen::EndNotices() {
  // A sink may post a notice as it undoes its part: that one goes too, answered in its turn.
  for (int round = 0; round <= kResetRounds; ++round) {
    {
      CLockScope lock(m_screenLock);
      ResetNotices();
    }
    // Answered after the inner lock scope has closed, because a sink may call back into the screen
    // and post again.
    AnswerDroppedNotices();
    CLockScope lock(m_screenLock);
    // Done when the queue is empty and no notice is showing, or the one showing is already due to
    // end. The limit on rounds keeps a sink that posts every time from holding up the reset for
    // ever.
    if ((!IsNoticeShowing() || m_noticeEndDue) && m_noticeQueue.empty()) return;
  }
}

void CGameScreen::ResetScreen() {
  // Comes before the lock below, so that the notices' sinks are answered without this method
  // holding it.
  EndNotices();
  CLockScope lock(m_screenLock);
  HideBusy();
  if (m_graphs) m_graphs->Reset();
  if (m_economy) m_economy->Clear();
  if (m_clockBar) m_clockBar->Reset();
  m_ticker.Clear();
  if (m_locator) m_locator->Reset();
  // The cell panes describe a cell of the game that ends.
  for (auto& pane : m_cellPanes) {
    if (pane) pane->SetCell(nullptr, nullptr, nullptr);
  }
  // The strip pane shows the buffer's pictures: it lets them go first.
  m_panes[PANE_STRIP].Clear();
  m_stripPictures.clear();
  m_stripIds.clear();
  // Makes the next game open with the first tune, without waiting for the random test.
  m_lastTune = -1;
}

void CGameScreen::OnPaneChanged(CWnd*) {}

int CGameScreen::GetLastTune() {
  CLockScope lock(m_screenLock);
  return m_lastTune;
}
