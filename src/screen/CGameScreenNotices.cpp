// The notices of the game screen: one shown at a time in the dialog pane under the cell view,
// the messages notice beside it in the floating window, the rest waiting in the screen's queue.
// Until notices can be built, a post is written to the log and dropped, and nothing is shown.
#include "runtime/LogWriter.h"
#include "screen/CGameScreen.h"

void CGameScreen::PostNotice(int type, void*, CScreenListener*) {
  WriteLog("Notice %d dropped: notices cannot be shown yet", type);
}

void CGameScreen::CloseNotice(int type) {
  if (!IsUiThread()) PostToUi(CODE_NOTICE, 0, type & 0xFFFF);
}

int CGameScreen::GetCurrentNoticeType() {
  CLockScope lock(m_screenLock);
  return m_currentNoticeType;
}

bool CGameScreen::IsNoticeQueued(int) { return false; }

void CGameScreen::EnableNoticePanel(int, bool) {}

void CGameScreen::ProcessNoticeQueue() {}

void CGameScreen::ResetNotices() {}

void CGameScreen::RefreshMessagesNotice(int) {}

void CGameScreen::RefreshNationsNotice() {}

bool CGameScreen::OnPanelEvent(CWnd* pane, const PanelEvent*, int) {
  // The dialog pane answers only for a notice it shows.
  return pane != &m_dialogPane;
}
