// The notices of the game screen: one shown at a time in the dialog pane under the cell view,
// the messages notice beside it in the floating window, the rest waiting in the screen's queue.
// The queue, the current notice and its sink are guarded by the screen lock; windows are touched
// on the user-interface thread only. A sink's reply is given without the screen lock: the sinks
// take their own locks there, and posters hold those while they post.
#include <utility>

#include "panels/CMessagesNotice.h"
#include "panels/CNationsNotice.h"
#include "panels/CNotice.h"
#include "panels/NoticeFactory.h"
#include "runtime/LogWriter.h"
#include "link/CWorldLink.h"
#include "screen/CViewPlacement.h"
#include "screen/CGameScreen.h"
#include "model/CScreenListener.h"
#include "screen/CSoundClip.h"
#include "widgets/FramePictures.h"

namespace {

// The messages notice is shown beside the pane notice; type 36 counts as one too, though nothing
// posts it.
bool IsBesideType(int type) { return type == 20 || type == 36; }

bool IsKnownType(int type) { return type >= 1 && type <= CGameScreen::kNoticeTypes; }

// How many refusals of a sink are borne before its notice is shown anyway; 0 for never.
int Patience(int type) {
  switch (type) {
    case 10: case 25: case 26: case 27: case 28: case 37: case 38: case 39: case 40: return 10;
    case 30: return 0;
    default: return 5;
  }
}

// Pane heights in dialog units become pixels with the frame and a margin.
constexpr int kPanelMargin = 10;

// The type of the dropped notice whose sink this thread answers (0: none). That notice is gone:
// a close of its type made in the answer would reach another notice of the type shown by then.
thread_local int t_droppedType = 0;

class DroppedAnswerScope {
 public:
  explicit DroppedAnswerScope(int type) : m_saved(std::exchange(t_droppedType, type)) {}
  ~DroppedAnswerScope() { t_droppedType = m_saved; }
  DroppedAnswerScope(const DroppedAnswerScope&) = delete;
  DroppedAnswerScope& operator=(const DroppedAnswerScope&) = delete;

 private:
  int m_saved;
};

}  // namespace

// --- Posting and the queue --------------------------------------------------------------------

void CGameScreen::PostNotice(int type, void* data, CScreenListener* sink) {
  if (!IsKnownType(type)) {
    WriteLog("Notice type %d refused", type);
    return;
  }
  {
    CLockScope lock(m_screenLock);
    const bool ui = IsUiThread();
    if ((!IsNoticeShowing() || IsBesideType(type)) && ui && CheckNoticeReady(sink, type, data, false)) {
      CreateNotice(type, data, sink);
    } else {
      QueueNotice(type, data, sink);
      if (!ui) PostToUi(CODE_NOTICE, 0, kRunQueue);
    }
  }
  AnswerDroppedNotices();
}

void CGameScreen::QueueNotice(int type, void* data, CScreenListener* sink) {
  m_noticeQueue.push_back(NoticeQueueEntry{type, data, sink});
}

bool CGameScreen::CheckNoticeReady(CScreenListener* sink, int type, void* data, bool counting) {
  bool ready = !sink || sink->IsReadyForNotice(type, data);
  if (!counting) return ready;
  if (!ready) {
    ++m_noticeRefusals;
    const int limit = Patience(type);
    if (limit > 0 && m_noticeRefusals >= limit) {
      ready = true;
    } else {
      if (m_noticeRefusals == 1) BeginBusy(BUSY_PREPARING_PICTURES);
      return false;
    }
  }
  if (m_noticeRefusals > 0) {
    EndBusy(BUSY_PREPARING_PICTURES);
    m_noticeRefusals = 0;
  }
  return ready;
}

void CGameScreen::ProcessNoticeQueue() {
  {
    CLockScope lock(m_screenLock);
    if (m_noticeQueue.empty()) return;
    if (!IsUiThread()) {
      PostToUi(CODE_NOTICE, 0, kRunQueue);
      return;
    }
    const NoticeQueueEntry first = m_noticeQueue.front();
    if (IsNoticeShowing() && !IsBesideType(first.type)) return;
    if (!CheckNoticeReady(first.sink, first.type, first.data, true)) return;
    m_noticeQueue.pop_front();
    CreateNotice(first.type, first.data, first.sink);
  }
  AnswerDroppedNotices();
}

bool CGameScreen::IsNoticeQueued(int type) {
  CLockScope lock(m_screenLock);
  for (const NoticeQueueEntry& entry : m_noticeQueue) {
    if (entry.type == type) return true;
  }
  return false;
}

bool CGameScreen::IsNextNoticeReady() {
  if (m_noticeQueue.empty()) return false;
  const NoticeQueueEntry& first = m_noticeQueue.front();
  return CheckNoticeReady(first.sink, first.type, first.data, true) && !IsBesideType(first.type);
}

void CGameScreen::ClearNoticeQueue() {
  // The records never reached a notice: they go with their entries.
  for (const NoticeQueueEntry& entry : m_noticeQueue) FreeNoticeData(entry.type, entry.data);
  m_noticeQueue.clear();
}

bool CGameScreen::IsNoticeShowing() const { return m_currentNotice || m_buildingNotice; }

// --- Building and showing ---------------------------------------------------------------------

void CGameScreen::CreateNotice(int type, void* data, CScreenListener* sink) {
  const bool beside = IsBesideType(type);
  if (!beside) {
    for (COptionListCtrl& pane : m_panes) {
      if (pane.m_hWnd) pane.Disable();
    }
    for (int pane : {PANE_SCROLL, PANE_LOCATOR, PANE_TOP, PANE_CELL_TABS}) {
      if (m_panes[pane].m_hWnd) m_panes[pane].EnableWindow(TRUE);
    }
  }
  // A post made while this one is built waits behind it.
  const bool outer = !m_buildingNotice;
  if (!beside) m_buildingNotice = true;
  if (sink) sink->OnNoticeOpening(type, data);
  SetStatusText(nullptr, false);
  const int sound = NoticeSound(type, data);
  CNotice* notice = nullptr;
  if (type == 20 && m_messagesNotice) {
    FreeNoticeData(type, data);
    m_messagesNotice->Reopen();
    notice = m_messagesNotice.get();
  } else {
    NoticeInputs inputs;
    inputs.type = type;
    inputs.background = GetSkinImage(0);
    inputs.services = this;
    inputs.nation = m_nation;
    inputs.advisor = m_advisor;
    inputs.worldLink = m_worldLink;
    inputs.map = m_map;
    notice = MakeNotice(inputs, data);
    if (type == 20 && notice) m_messagesNotice.reset(notice);
  }
  if (!beside && outer) m_buildingNotice = false;
  if (!notice) {
    DropNotice(type, sink);
    return;
  }
  if (beside) {
    ActivateNotice(type, true);
  } else {
    ShowInDialogPane(notice, type, sink);
  }
  if (sound) PlaySound(sound);
}

void CGameScreen::ShowInDialogPane(CNotice* notice, int type, CScreenListener* sink) {
  SIZE size{0, 0};
  notice->GetPanelSize(&size);
  int height = size.cy;
  if (height != CNotice::kWholeView) height = height * m_baseY / 8 + 2 * FRAME_BORDER_HEIGHT + kPanelMargin;
  const CRect& full = m_viewRect;
  if (height > full.Height()) height = full.Height();
  m_currentNotice.reset(notice);
  if (m_cellManager) m_cellManager->PlaceView(full.left, full.top, full.Width(), full.Height() - height);
  if (m_dialogPane.m_hWnd) {
    m_dialogPane.MovePane(full.left, full.top + full.Height() - height, full.Width(), height);
    m_dialogPane.ShowWindow(SW_SHOWNA);
  }
  PlaceViewOverlays();
  ActivateNotice(type, true);
  m_currentNoticeType = type;
  m_currentSink = sink;
}

void CGameScreen::DropNotice(int type, CScreenListener* sink) {
  // The pane never opened: the player has the commands back and the sink learns that the
  // notice ended unanswered once the screen lock is given up.
  WriteLog("Notice %d could not be made", type);
  if (!IsBesideType(type)) {
    for (COptionListCtrl& pane : m_panes) {
      if (pane.m_hWnd) pane.EnableWindow(TRUE);
    }
  }
  if (sink) m_droppedNotices.emplace_back(sink, type);
  if (!IsBesideType(type) && !IsNoticeShowing()) PostToUi(CODE_NOTICE, 0, kRunQueue);
}

void CGameScreen::AnswerDroppedNotices() {
  std::vector<std::pair<CScreenListener*, int>> dropped;
  {
    CLockScope lock(m_screenLock);
    dropped.swap(m_droppedNotices);
  }
  for (const auto& [sink, type] : dropped) {
    const DroppedAnswerScope answering(type);
    sink->OnNoticeReply(type, nullptr);
  }
}

void CGameScreen::ActivateNotice(int type, bool show) {
  {
    CLockScope lock(m_screenLock);
    // Ending a notice that is not shown changes nothing, and makes no sound.
    if (!show && !IsShownNotice(type)) return;
    // Its own handler is on the stack (a box of its data exchange delivered this end): the
    // notice and its panel go when the handler returns.
    if (!show && !IsBesideType(type) && m_noticeHandlers > 0) {
      m_noticeEndDue = true;
      return;
    }
  }
  PlaySound(show ? SOUND_WHOOSH_IN : SOUND_WHOOSH_OUT);
  {
    CLockScope lock(m_screenLock);
    if (IsBesideType(type)) {
      ShowMessagesNotice(show);
      return;
    }
    if (show) {
      if (type == 1) PlaySound(SOUND_INTRO);
      if (type == 30) PlaySound(SOUND_STORY);
      if (m_currentNotice) m_currentNotice->CreatePanel(&m_dialogPane, &m_panelFont);
      return;
    }
    StopNoticeMusic(type);
    if (m_currentNotice) m_currentNotice->DestroyPanel();
    ReleaseNotice(IsNextNoticeReady());
  }
  for (COptionListCtrl& pane : m_panes) {
    if (pane.m_hWnd) pane.EnableWindow(TRUE);
  }
  ProcessNoticeQueue();
}

bool CGameScreen::IsShownNotice(int type) {
  if (IsBesideType(type)) return m_messagesNotice && m_messagesWnd.m_hWnd && m_messagesWnd.IsWindowVisible();
  return m_currentNotice && m_currentNoticeType == type;
}

void CGameScreen::ShowMessagesNotice(bool show) {
  if (!m_messagesNotice) return;
  const bool shown = m_messagesWnd.m_hWnd && m_messagesWnd.IsWindowVisible();
  if (show) {
    // Shown already: its panel stays the one there is.
    if (shown) return;
    m_messagesNotice->CreatePanel(&m_sidePane, &m_panelFont);
    if (m_messagesWnd.m_hWnd) m_messagesWnd.ShowWindow(SW_SHOWNA);
    return;
  }
  m_messagesNotice->DestroyPanel();
  if (m_messagesWnd.m_hWnd) m_messagesWnd.ShowWindow(SW_HIDE);
}

void CGameScreen::StopNoticeMusic(int type) {
  // Only the notice's own tune stops; a background tune that took over plays on.
  const int tune = type == 1 ? SOUND_INTRO : type == 30 ? SOUND_STORY : 0;
  CSoundClip* playing = CSoundClip::GetPlayingMusic();
  if (tune && playing && playing->GetSoundNumber() == tune) playing->Stop();
}

void CGameScreen::ReleaseNotice(bool nextFollows) {
  m_currentNoticeType = 0;
  m_currentSink = nullptr;
  m_currentNotice.reset();
  if (nextFollows) return;
  if (m_dialogPane.m_hWnd) {
    m_dialogPane.ShowWindow(SW_HIDE);
    m_dialogPane.SetPaneSize(0, 0);
  }
  const CRect& full = m_viewRect;
  if (m_cellManager) m_cellManager->PlaceView(full.left, full.top, full.Width(), full.Height());
  PlaceViewOverlays();
}

// --- Answers, closing and reset ---------------------------------------------------------------

bool CGameScreen::OnPanelEvent(CWnd* pane, const PanelEvent* event, int) {
  CNotice* notice = nullptr;
  CScreenListener* sink = nullptr;
  int type = 0;
  const bool inDialog = pane == &m_dialogPane;
  {
    CLockScope lock(m_screenLock);
    if (inDialog) {
      if (!m_currentSink || !m_currentNotice) return false;
      notice = m_currentNotice.get();
      sink = m_currentSink;
      type = m_currentNoticeType;
      ++m_noticeHandlers;
    } else if (pane == &m_sidePane) {
      if (!m_messagesNotice) return true;
      notice = m_messagesNotice.get();
      sink = m_worldLink;
      type = 20;
    } else {
      return true;
    }
  }
  void* result = nullptr;
  const bool answered = TakeNoticeAnswer(notice, event, inDialog, &result);
  // Ended while its handler ran: the end asked for stands and the answer is not given.
  if (inDialog && LeaveNoticeHandler()) return true;
  if (!answered || !sink) return true;
  // The sink may close the notice: neither the notice nor its panel is touched after.
  const DroppedAnswerScope answering(0);
  sink->OnNoticeReply(type, result);
  return true;
}

bool CGameScreen::TakeNoticeAnswer(CNotice* notice, const PanelEvent* event, bool inDialog, void** result) {
  // The notice's own handlers run without the screen lock: panel data that cannot be taken shows
  // a box, and the posters and the tick go on meanwhile. Only this thread deletes a notice.
  const bool look = notice->OnPanelEvent(event);
  if (inDialog && !look) return false;
  if (!notice->IsAnswered()) return false;
  *result = notice->GetResult();
  // Panel data that could not be taken keeps the notice open.
  return notice->IsAnswered();
}

bool CGameScreen::LeaveNoticeHandler() {
  {
    CLockScope lock(m_screenLock);
    --m_noticeHandlers;
    if (!m_noticeEndDue) return false;
    if (m_noticeHandlers > 0) return true;
    m_noticeEndDue = false;
  }
  ActivateNotice(GetCurrentNoticeType(), false);
  AnswerDroppedNotices();
  return true;
}

void CGameScreen::CloseNotice(int type) {
  if (!IsKnownType(type)) {
    WriteLog("Closing notice type %d refused", type);
    return;
  }
  if (type == t_droppedType) return;
  if (!IsUiThread()) {
    PostToUi(CODE_NOTICE, NoticeGeneration(), type & 0xFFFF);
    return;
  }
  ActivateNotice(type, false);
  AnswerDroppedNotices();
}

void CGameScreen::ReopenNotice(int type) {
  CLockScope lock(m_screenLock);
  if (IsBesideType(type)) {
    if (m_messagesNotice) m_messagesNotice->Reopen();
    return;
  }
  if (m_currentNotice && m_currentNoticeType == type) m_currentNotice->Reopen();
}

void CGameScreen::EnableNoticePanel(int type, bool enable) {
  // Log-in replies arrive on the request processor's thread; only this thread changes a window.
  if (!IsUiThread()) {
    PostToUi(CODE_ENABLE_NOTICE_PANEL, type & 0xFFFF, (enable ? 1 : 0) | (LPARAM{NoticeGeneration()} << 1));
    return;
  }
  CLockScope lock(m_screenLock);
  if (type != 1 || m_currentNoticeType != 1 || !m_currentNotice) return;
  if (CWnd* panel = m_currentNotice->GetPanel(); panel && panel->m_hWnd) panel->EnableWindow(enable ? TRUE : FALSE);
}

int CGameScreen::GetCurrentNoticeType() {
  CLockScope lock(m_screenLock);
  return m_currentNoticeType;
}

void CGameScreen::ResetNotices() {
  // Each dropped notice, shown or waiting, is answered with a null result later, without the
  // screen lock: its sink undoes what it did for it.
  std::vector<std::pair<CScreenListener*, int>> dropped;
  // A notice already ending (its handler runs) was closed or dropped before: not answered again.
  if (m_currentNotice && m_currentSink && !m_noticeEndDue) dropped.emplace_back(m_currentSink, m_currentNoticeType);
  for (const NoticeQueueEntry& entry : m_noticeQueue) {
    if (entry.sink) dropped.emplace_back(entry.sink, entry.type);
  }
  // Nothing queued may follow the notice that ends here.
  ClearNoticeQueue();
  m_noticeRefusals = 0;
  ++m_noticeGeneration;
  if (m_currentNotice) ActivateNotice(m_currentNoticeType, false);
  if (m_messagesNotice) {
    ActivateNotice(20, false);
    m_messagesNotice.reset();
  }
  m_droppedNotices.insert(m_droppedNotices.end(), dropped.begin(), dropped.end());
}

void CGameScreen::RefreshMessagesNotice(int kind) {
  auto* messages = dynamic_cast<CMessagesNotice*>(m_messagesNotice.get());
  if (!messages) return;
  if (kind == 0) messages->Refresh();
  if (kind == 1) messages->ReloadContacts();
}

void CGameScreen::RefreshNationsNotice() {
  if (auto* nations = dynamic_cast<CNationsNotice*>(m_currentNotice.get())) nations->Refresh();
}
