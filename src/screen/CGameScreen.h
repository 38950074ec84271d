#pragma once
// The game screen as the other components call it: the status line, busy reasons, sounds, the
// clock, graphs and economy pane, the command panes and the notices. Every operation is callable
// from any thread; off the user-interface thread the screen posts to it and returns at once.
#include "platform/gfx/Color.h"
#include "screen/CScreenServices.h"

class CCell;
class CFont;
class CImage;
class CNewsTickerWnd;
class CScreenListener;
class CStatisticSource;

class CGameScreen : public CScreenServices {
 public:
  // Busy reasons.
  enum BusyReason {
    BUSY_ENTERING_WORLD = 1, BUSY_EXPLORING, BUSY_CLAIMING, BUSY_CONTACTING_MARKET,
    BUSY_LOOKING_FOR_RESOURCES, BUSY_GETTING_STATUS, BUSY_NEGOTIATING, BUSY_PREPARING_PICTURES,
    BUSY_SCOUTING
  };

  ~CGameScreen() override = default;

  // Busy indicator.
  virtual void BeginBusy(int reason) = 0;
  virtual void EndBusy(int reason) = 0;
  virtual void HideBusy() = 0;

  // Sound by its number 1..30; 0 plays nothing.
  virtual void PlaySound(int number) = 0;

  // Clock, graphs and the economy pane.
  virtual void SetClock(int age, int year, bool paused) = 0;
  virtual void UpdateEconomyPane() = 0;
  virtual void AddGraphSeries(CStatisticSource* source, int statistic, COLORREF colour) = 0;
  virtual void SetGraphLegend(CImage* icons[], const COLORREF colours[], const int statistics[],
                              int count) = 0;
  virtual void AdvanceGraphs() = 0;
  virtual void RepaintGraphs() = 0;

  // Panes.
  virtual void EnableCommandPanes(bool enable) = 0;
  virtual void SelectCellPane(int pane) = 0;
  virtual void ShowLocatorMap() = 0;
  virtual void HideLocatorMap() {}
  virtual void ShowProduction() = 0;
  virtual void ShowGraphs() = 0;
  virtual void ShowCommandTip(int id) = 0;
  // Fills command pane 0..6 with the ids (null: its own list; count 0: its own count) and the
  // listener told of hover and choice; ClearPane empties it.
  virtual void SetButtonPane(int pane, const int* ids, int count, CScreenListener* listener) = 0;
  virtual void ClearPane(int pane) = 0;
  // Shows a cell in the cell sub-pane of the kind (4: no switch of sub-pane) with its record
  // (or null) and a title (or null).
  virtual void ShowCellSubPane(const CCellAddress* cell, CCell* record, int kind, const char* title) = 0;

  // The locator map: the map's visible area, a fresh render of the territory, one cell changed
  // (global row and column, state byte).
  virtual void SetLocatorMarker(const CCellAddress& first, const CCellAddress& last) = 0;
  virtual void RefreshLocator() = 0;
  virtual void UpdateLocator(int row, int column, int state) = 0;

  // The music completion notice that reaches the cell map view's window.
  virtual void OnMusicNotify(int status, int device) = 0;

  // The text font, its bold twin and the text height, for writing on the map.
  virtual CFont* GetTextFont() = 0;
  virtual CFont* GetBoldTextFont() = 0;
  virtual int GetTextHeight() = 0;

  // Notices: the notice takes the data record over; the sink gets the answer.
  virtual void PostNotice(int type, void* data, CScreenListener* sink) = 0;
  virtual void CloseNotice(int type) = 0;
  // Sets the shown notice of that type open again (state -1) after its sink had an answer, so
  // it stays and takes further answers; no effect when another type is shown.
  virtual void ReopenNotice(int type) = 0;
  virtual int GetCurrentNoticeType() = 0;
  virtual void EnableNoticePanel(int type, bool enable) = 0;

  // Messages: 0 a new message, 1 the contact list changed, 2 open the messages notice.
  virtual void OnMessagesChanged(int kind) = 0;
  // The text is copied; null clears the label.
  virtual void SetMessageCountText(const char* text) = 0;
  virtual void RefreshSpyTargetList() = 0;

  virtual CNewsTickerWnd* GetNewsTicker() = 0;
};
