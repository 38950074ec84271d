#pragma once
// The clock bar as the game screen drives it: a framed pane over the cell map view with the year
// and age lines and the pause button. The screen makes its window, gives it the pause strip and
// the nation, sets it up, hands it the clock and resets it.
#include "screen/CGamePanelWnd.h"

class CImage;
class CNation;
class CScreenServices;

class CClockBarWnd : public CGamePanelWnd {
 public:
  CClockBarWnd(CScreenServices* services, CPanelEventSink* owner) : m_services(services) { Init(owner, true); }

  void SetPauseStrip(CImage* strip) { m_pauseStrip = strip; }
  void SetNation(CNation* nation) { m_nation = nation; }
  // Once the bar's own window exists: its lines and button.
  void Create() {}
  // On the user-interface thread: the two texts, red while paused.
  void SetClock(const char* ageText, const char* yearText, int paused) {
    (void)ageText;
    (void)yearText;
    (void)paused;
  }
  void Reset() {}

 private:
  CScreenServices* m_services;
  CImage* m_pauseStrip = nullptr;
  CNation* m_nation = nullptr;
};
