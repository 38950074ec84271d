#pragma once
// The clock bar: a framed pane over the cell map view with the world clock in two lines, the
// year above and the age below, green while the clock runs and red while it is paused, and a
// button at its right edge that pauses or resumes the nation's simulation. The game screen makes
// its window, gives it the pause strip and the nation, sets it up with Create, hands it the
// clock on the user-interface thread and resets it.
//
// The bar only raises or lowers the nation's suspend counter; the paused flag follows with the
// next clock the simulation reports, so a second press before that does nothing.
#include "platform/ui/CStatic.h"
#include "screen/CGamePanelWnd.h"
#include "widgets/COptionListCtrl.h"
#include "model/CScreenListener.h"

class CImage;
class CNation;
class CScreenServices;

class CClockBarWnd : public CGamePanelWnd, public CScreenListener {
 public:
  // Button states, which are also the entry's value and its picture in the strip.
  enum ButtonState { BUTTON_NONE = -1, BUTTON_PAUSE = 0, BUTTON_RESUME = 1 };
  static constexpr int kButtonSize = 20;
  static constexpr COLORREF kRunningColour = PALETTERGB(0, 255, 0);
  static constexpr COLORREF kPausedColour = PALETTERGB(255, 0, 0);

  CClockBarWnd(CScreenServices* services, CPanelEventSink* owner);
  ~CClockBarWnd() override;

  // Two 20 x 20 pictures side by side: pause, then resume.
  void SetPauseStrip(CImage* strip) { m_pauseStrip = strip; }
  void SetNation(CNation* nation) { m_nation = nation; }
  // Once the bar's own window exists and has its size: the two lines and the button.
  void Create();
  // User-interface thread only.
  void SetClock(const char* ageText, const char* yearText, int paused);
  void SetPauseButton(int state);
  void Reset();

  int GetButtonState() const { return m_buttonState; }
  CStatic& GetUpperLine() { return m_upperLine; }
  CStatic& GetLowerLine() { return m_lowerLine; }
  COptionListCtrl& GetButton() { return m_button; }

  // The button's owner.
  void OnCommandHover(int command) override;
  void OnCommand(int command, int argument) override;
  void OnNoticeReply(int, void*) override {}
  void OnNoticeOpening(int, void*) override {}
  bool IsReadyForNotice(int, void*) override { return true; }

 private:
  using CGamePanelWnd::OnCommand;  // named so it is not hidden; the window alone calls it
  void ShowPausedColour(bool paused);

  CLock m_clockLock;  // held while the clock is set
  CStatic m_lowerLine;
  CStatic m_upperLine;
  COptionListCtrl m_button;
  CImage* m_pauseStrip = nullptr;
  CNation* m_nation = nullptr;
  CScreenServices* m_services;
  int m_buttonState = BUTTON_NONE;
  bool m_ownPause = false;  // the simulation is held by this button's pause
  // The one entry's value and picture index; the button keeps a pointer to it.
  int m_buttonCell = BUTTON_NONE;
};
