#pragma once
// What the model and the world link ask of the game screen: beside the screen services, the
// busy indicator, sounds, notices, the messages' count, the clock, graphs and economy pane, the
// news ticker and the pictures' state. Declared here so that the floors below the screen need
// not know it; the game screen implements it and the wiring record hands it out. Every
// operation is callable from any thread.
#include "model/CScreenServices.h"

class CImage;
class CNewsTicker;
class CScreenListener;

class CScreenPort : public CScreenServices {
 public:
  // Busy reasons.
  enum BusyReason {
    BUSY_ENTERING_WORLD = 1, BUSY_EXPLORING, BUSY_CLAIMING, BUSY_CONTACTING_MARKET,
    BUSY_LOOKING_FOR_RESOURCES, BUSY_GETTING_STATUS, BUSY_NEGOTIATING, BUSY_PREPARING_PICTURES,
    BUSY_SCOUTING, BUSY_REASON_COUNT = BUSY_SCOUTING
  };

  virtual void BeginBusy(int reason) = 0;
  virtual void EndBusy(int reason) = 0;
  virtual void HideBusy() = 0;
  // Sound by its number (SoundNumbers.h); 0 plays nothing.
  virtual void PlaySound(int number) = 0;

  // Notices: the notice takes the data record over; the sink gets the answer.
  virtual void PostNotice(int type, void* data, CScreenListener* sink) = 0;
  virtual void CloseNotice(int type) = 0;
  // The shown notice of that type takes further answers after its sink had one.
  virtual void ReopenNotice(int type) = 0;
  virtual int GetCurrentNoticeType() = 0;
  virtual void EnableNoticePanel(int type, bool enable) = 0;
  virtual void EnableCommandPanes(bool enable) = 0;

  // Messages: 0 a new message, 1 the contact list changed, 2 open the messages notice.
  virtual void OnMessagesChanged(int kind) = 0;
  // The text is copied; null clears the label.
  virtual void SetMessageCountText(const char* text) = 0;
  virtual void RefreshSpyTargetList() = 0;

  // Clock, graphs and the economy pane.
  virtual void SetClock(int age, int year, bool paused) = 0;
  virtual void UpdateEconomyPane() = 0;
  virtual void AdvanceGraphs() = 0;
  virtual void RepaintGraphs() = 0;

  // The news ticker, or null before the screen made it.
  virtual CNewsTicker* GetNewsTicker() = 0;

  // Whether a picture can be shown: its bitmap is loaded (no picture waits for nothing). Asked
  // while a notice waits in the queue, so it takes no lock of the screen.
  virtual bool IsPictureLoaded(const CImage* picture) = 0;
  // The picture's size in pixels, 0 by 0 before it is loaded.
  virtual void GetPictureSize(const CImage* picture, int& width, int& height) = 0;
};
