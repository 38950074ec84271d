/*
 * Builds two text lines and a one-entry button in the bar's window and ties the button to the
 * nation's simulation. The reported clock comes in through SetClock, which sets colour, texts and
 * button; a press comes in through OnCommand, which suspends or resumes the nation. m_ownPause
 * links the two kinds of press, so that a resume only ends a suspension made here.
 */
#include "screen/CClockBarWnd.h"

#include "model/CNation.h"
#include "model/CScreenServices.h"

namespace {

constexpr DWORD kLineStyle = WS_CHILD | WS_VISIBLE | SS_LEFTNOWORDWRAP | SS_NOPREFIX;
constexpr UINT kLineId = 0xFFFF;
constexpr int kButtonStyle = OLS_NOSCROLLSTRIP | OLS_NOGRID;

}  // namespace

CClockBarWnd::CClockBarWnd(CScreenServices* services, CPanelEventSink* owner) : m_services(services) {
  Init(owner, true);
  // No size yet; Create works it out and calls Init again.
  m_button.Init(0, 0);
}

CClockBarWnd::~CClockBarWnd() {
  // The children go with the bar's window, before the members they are.
  if (m_hWnd) DestroyWindow();
}

void CClockBarWnd::Create() {
  if (!m_hWnd) return;
  const SIZE button = *COptionListCtrl::CalcSize(1, 1, kButtonSize, kButtonSize, kButtonStyle);
  m_button.Init(button.cx, button.cy);
  m_button.SetStyleFlag(kButtonStyle, 1);
  SIZE client;
  GetWindowClientSize(this, &client);
  if (m_button.Create(this)) {
    m_button.SetWindowPos(nullptr, client.cx - button.cx, FRAME_BORDER_HEIGHT, button.cx, button.cy,
                          SWP_NOZORDER | SWP_NOACTIVATE);
  }
  // The lines share the height between the borders: a client height of 46 with borders of 3 would
  // give each 20. An odd pixel is left at the bottom.
  const int half = (client.cy - 2 * FRAME_BORDER_HEIGHT) / 2;
  const int right = client.cx - FRAME_BORDER_WIDTH - button.cx;
  const int top = FRAME_BORDER_HEIGHT;
  m_upperLine.Create("World time: ", kLineStyle, CRect(FRAME_BORDER_WIDTH, top, right, top + half), this, kLineId);
  m_lowerLine.Create("Age: ", kLineStyle, CRect(FRAME_BORDER_WIDTH, top + half, right, top + 2 * half), this,
                     kLineId);
}

void CClockBarWnd::SetClock(const char* ageText, const char* yearText, int paused) {
  {
    CLockScope lock(m_clockLock);
    // Comes before the texts, whose change repaints the lines. OnCommand changes no text and so
    // has to invalidate them itself.
    ShowPausedColour(paused != 0);
    if (m_lowerLine.m_hWnd) m_lowerLine.SetWindowText(ageText ? ageText : "");
    if (m_upperLine.m_hWnd) m_upperLine.SetWindowText(yearText ? yearText : "");
    SetPauseButton(paused ? BUTTON_RESUME : BUTTON_PAUSE);
  }
  // The nation's flag has a lock of its own.
  if (m_nation) m_nation->SetClockPaused(paused);
}

void CClockBarWnd::SetPauseButton(int state) {
  // SetClock calls this with every clock, so an unchanged state must not set the button up again.
  if (state == m_buttonState) return;
  m_buttonState = state;
  m_buttonCell = state;
  // The state is recorded even without a strip, so the strip has to be given before the first
  // call; otherwise the picture waits for the next change of state or a Reset.
  if (!m_pauseStrip) return;
  m_button.SetStripItems(m_pauseStrip, 1, 1, kButtonSize, kButtonSize, this, 1, &m_buttonCell, &m_buttonCell,
                         nullptr);
}

void CClockBarWnd::Reset() {
  if (m_lowerLine.m_hWnd) m_lowerLine.SetWindowText("");
  if (m_upperLine.m_hWnd) m_upperLine.SetWindowText("");
  // Makes the next SetPauseButton set the button up whatever its state. m_buttonCell is left
  // alone, as the button still points to it.
  m_buttonState = BUTTON_NONE;
  // The nation's reset ends every hold, this one's too.
  m_ownPause = false;
}

void CClockBarWnd::OnCommandHover(int command) {
  if (!m_services) return;
  const char* tip = command == BUTTON_PAUSE ? "Pause the clock" : command == BUTTON_RESUME ? "Resume the clock" : "";
  m_services->SetStatusText(tip, false);
}

void CClockBarWnd::OnCommand(int command, int) {
  if (command != BUTTON_PAUSE && command != BUTTON_RESUME) {
    SetPauseButton(BUTTON_PAUSE);
    return;
  }
  if (!m_nation) return;
  const bool paused = m_nation->IsClockPaused() != 0;
  if (command == BUTTON_RESUME) {
    // Only the pause made here is ended: a notice or a request that holds the simulation ends
    // its own hold, and ending it here would end another one early in its stead.
    if (!paused || !m_ownPause) return;
    m_ownPause = false;
    m_nation->ResumeSimulation();
  } else {
    if (paused || m_ownPause) return;
    m_ownPause = true;
    m_nation->SuspendSimulation();
  }
  // The nation's flag may not have followed the press yet; the next SetClock then brings the right
  // colour. The button itself changes at once.
  ShowPausedColour(m_nation->IsClockPaused() != 0);
  if (m_lowerLine.m_hWnd) m_lowerLine.Invalidate();
  if (m_upperLine.m_hWnd) m_upperLine.Invalidate();
  SetPauseButton(command == BUTTON_PAUSE ? BUTTON_RESUME : BUTTON_PAUSE);
}

void CClockBarWnd::ShowPausedColour(bool paused) { SetTextColour(paused ? kPausedColour : kRunningColour); }
