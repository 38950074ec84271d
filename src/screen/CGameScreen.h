#pragma once
// The playing screen around the cell map view: the skin pictures, the seven command panes, the
// framed panels of the left column, the status line and message count, the clock bar, graphs
// and economy pane, the news ticker, the busy indicator, the cell sub-panes, the locator map, the
// dialog pane for notices and the floating messages window. The application makes it once with
// the main frame, hands it the components (LoadSkin), lets it record the user-interface thread
// and make its windows (LayoutScreen), fills the command panes and deletes it at exit.
//
// Every service is callable from any thread: off the user-interface thread it posts the thread
// message WM_USER + 1 with a command code (the application hands it back to OnPostedMessage)
// and returns at once. The constructor makes no window, so a test double can derive from the
// screen and override what it records.
//
// Locks: the screen lock (notices, panes, tick, reset) comes first in the lock order; the
// status, message-count and clock locks are leaves.
#include <atomic>
#include <deque>
#include <memory>
#include <utility>
#include <vector>

#include "model/SoundNumbers.h"
#include "panels/CNotice.h"
#include "panels/CPanelEventSink.h"
#include "platform/gfx/Color.h"
#include "platform/sys/CString.h"
#include "platform/ui/CGdiObject.h"
#include "platform/ui/CWnd.h"
#include "runtime/CLock.h"
#include "runtime/CTickListener.h"
#include "model/CDefinitionsListener.h"
#include "model/CEventSink.h"
#include "screen/CFramedLabelWnd.h"
#include "screen/CGamePanelWnd.h"
#include "widgets/CNewsTickerWnd.h"
#include "widgets/COptionListCtrl.h"
#include "model/CScreenPort.h"
#include "screen/DMMiniFrameWnd.h"

class CAdvisor;
class CBusyIndicator;
class CCell;
class CCellAddress;
class CCellPaneWnd;
class CClockBarWnd;
class CEconomyFlowPane;
class CFileCache;
class CImage;
class CLocatorMapWnd;
class CNation;
class CRulesTables;
class CScreenListener;
class CStatisticSource;
class CStatusGraphWnd;
class CWorldLink;
class CAppPort;
class CMapPort;
class CViewPlacement;
struct CComponentWiring;

// The pane the busy indicator draws into; it owns the indicator, whose thread stops before the
// window goes.
class CBusyPanelWnd : public CGamePanelWnd {
 public:
  CBusyPanelWnd();
  ~CBusyPanelWnd() override;
  void SetIndicator(std::unique_ptr<CBusyIndicator> indicator);
  CBusyIndicator* GetIndicator() { return m_indicator.get(); }
  void DestroyIndicator();
  void OnDestroy() override;

 private:
  std::unique_ptr<CBusyIndicator> m_indicator;
};

class CGameScreen : public CPanelEventSink,
                    public CDefinitionsListener,
                    public CScreenPort,
                    public CTickListener,
                    public CEventSink {
 public:
  // The thread message of the screen and its command codes.
  static constexpr UINT WM_SCREEN_MESSAGE = WM_USER + 1;
  enum PostedCode {
    CODE_NOTICE = 1, CODE_BUSY, CODE_STATUS, CODE_MESSAGE_COUNT, CODE_MESSAGES_CHANGED, CODE_SPY_TARGETS,
    CODE_CLOCK, CODE_ENABLE_PANES, CODE_ECONOMY, CODE_HIDE_BUSY, CODE_SOUND, CODE_ENABLE_NOTICE_PANEL
  };
  // In the argument of CODE_NOTICE: run the queue; of CODE_BUSY: end the reason.
  static constexpr LPARAM kRunQueue = 0x10000;
  static constexpr LPARAM kEndBusy = 0x10000;

  // The command panes.
  enum Pane {
    PANE_GLOBAL = 0, PANE_CELL = 1, PANE_LOCATOR = 2, PANE_STRIP = 3, PANE_SCROLL = 4, PANE_TOP = 5,
    PANE_CELL_TABS = 6, PANE_COUNT = 7
  };
  // Commands of the screen's own panes.
  enum Command { CMD_LOCATOR = 30, CMD_PRODUCTION = 31, CMD_GRAPHS = 32, CMD_CELL_STATUS = 33, CMD_COUNT = 37 };
  // Modes of the top-left panel.
  enum TopMode { TOP_GRAPHS = 1, TOP_PRODUCTION = 2 };
  static constexpr int kSkinCount = 26;
  static constexpr int kMaxPaneEntries = 16;
  static constexpr int kClockWidth = 100;
  static constexpr int kLocatorWidth = 164;
  static constexpr int kLocatorHeight = 84;
  static constexpr int kNoticeTypes = 42;
  static constexpr COLORREF kStatusColour = PALETTERGB(0, 255, 0);
  static constexpr COLORREF kErrorColour = PALETTERGB(255, 0, 0);

  // The main frame and the screen size; no window is made yet.
  CGameScreen(CWnd* parent, SIZE size);
  CGameScreen() : CGameScreen(nullptr, SIZE{640, 480}) {}
  ~CGameScreen() override;
  CGameScreen(const CGameScreen&) = delete;
  CGameScreen& operator=(const CGameScreen&) = delete;

  // ---- Construction, skin and layout ----
  // Keeps the components and loads the skin, frame and strip pictures.
  virtual void LoadSkin(const CComponentWiring& wiring);
  // On the user-interface thread: records it, lays the screen out and makes every window.
  virtual void LayoutScreen();
  // Fills command pane 0..6 with the ids (null: its own list; count 0: its own count) and the
  // listener told of hover and choice; ClearPane empties it.
  virtual void SetButtonPane(int pane, const int* ids, int count, CScreenListener* listener);
  virtual void ClearPane(int pane);
  // The picture index of every id in its pane's strip (-1 each without ids).
  static void MapCommandPictures(const int* ids, int* out, int count);
  // The status-line help of a command, "" for none.
  static const char* CommandTip(int id);
  virtual SIZE* GetScrollPaneSize();
  virtual void GetStatusLineSize(SIZE* out);
  // The windows over the cell map view, placed for its size now.
  virtual void PlaceViewOverlays();
  // ---- Screen services (any thread) ----
  void ShowError(const char* text) override;
  void ShowErrorWithCode(const char* text, int code) override;
  void ShowResultCode(int code) override;
  void SetStatusText(const char* text, bool isError) override;
  void LoadImages(CImage* out[], const char* const names[], int count) override;
  CImage* GetSkinImage(int index) override;
  CImage* LoadRequiredImage(const char* name, bool required) override;
  void GoToCell(const CCellAddress& cell, int flag) override;
  virtual void ShowCommandTip(int id);

  // Busy indicator.
  void BeginBusy(int reason) override;
  void EndBusy(int reason) override;
  void HideBusy() override;
  static const char* BusyText(int reason);

  // Sound by its number 1..30; 0 plays nothing.
  void PlaySound(int number) override;
  static const char* SoundName(int number);
  // The music completion notice that reaches the cell map view's window.
  virtual void OnMusicNotify(int status, int device);

  // Clock, graphs and the economy pane.
  void SetClock(int age, int year, bool paused) override;
  void UpdateEconomyPane() override;
  virtual void AddGraphSeries(CStatisticSource* source, int statistic, COLORREF colour);
  virtual void SetGraphLegend(CImage* icons[], const COLORREF colours[], const int statistics[], int count);
  void AdvanceGraphs() override;
  void RepaintGraphs() override;

  // Panes.
  void EnableCommandPanes(bool enable) override;
  virtual void SelectCellPane(int pane);
  virtual void ShowLocatorMap();
  virtual void HideLocatorMap();
  virtual void ShowProduction();
  virtual void ShowGraphs();
  // Shows a cell in the cell sub-pane of the kind (4: no switch of sub-pane) with its record
  // (or null) and a title (or null). The record is the caller's copy, read during the call only:
  // the nation's own may go as soon as its locks are given up.
  virtual void ShowCellSubPane(const CCellAddress* cell, CCell* record, int kind, const char* title);

  // The locator map: the map's visible area, a fresh render of the territory, one cell changed
  // (global row and column, state byte).
  virtual void SetLocatorMarker(const CCellAddress& first, const CCellAddress& last);
  virtual void RefreshLocator();
  virtual void UpdateLocator(int row, int column, int state);

  // The text font, its bold twin and the text height, for writing on the map.
  virtual CFont* GetTextFont();
  virtual CFont* GetBoldTextFont();
  virtual int GetTextHeight();

  // Notices: the notice takes the data record over; the sink gets the answer.
  void PostNotice(int type, void* data, CScreenListener* sink) override;
  void CloseNotice(int type) override;
  // Sets the shown notice of that type open again after its sink had an answer, so that it stays
  // and takes further answers; no effect when another type is shown.
  void ReopenNotice(int type) override;
  int GetCurrentNoticeType() override;
  virtual bool IsNoticeQueued(int type);
  void EnableNoticePanel(int type, bool enable) override;
  virtual void ProcessNoticeQueue();

  // Messages: 0 a new message, 1 the contact list changed, 2 open the messages notice.
  void OnMessagesChanged(int kind) override;
  // The text is copied; null clears the label.
  void SetMessageCountText(const char* text) override;
  void RefreshSpyTargetList() override;

  CNewsTickerWnd* GetNewsTicker() override;
  bool IsPictureLoaded(const CImage* picture) override;
  void GetPictureSize(const CImage* picture, int& width, int& height) override;

  // ---- Thread messages, tick, events, tables, reset ----
  // WM_USER + 1 on the user-interface thread.
  virtual void OnPostedMessage(WPARAM wParam, LPARAM lParam);
  // A WM_USER + 1 that will not be handled (shut-down): frees the text it carries.
  static void DropPostedMessage(WPARAM wParam, LPARAM lParam);
  void Tick() override;
  bool OnEvent(void* record) override;
  void ReleaseEvent(void* record) override;
  void OnTableLoaded(int tableId) override;
  // Ends the shown notice and every queued one, each answered with a null result (without the
  // screen lock) so that its sink undoes its part; notice commands posted before are dropped.
  void EndNotices();
  // Back to the state before the first log-in: the notices ended, the panes emptied.
  virtual void ResetScreen();

  // Control events of panel dialogs, and the panes' moves.
  bool OnPanelEvent(CWnd* pane, const PanelEvent* event, int reserved) override;
  void OnPaneChanged(CWnd* pane) override;

  // ---- What the screen's own tests and the main frame read ----
  bool IsUiThread() const;
  CWnd* GetParentWnd() const { return m_parent; }
  COptionListCtrl& GetPane(int pane) { return m_panes[pane]; }
  CFramedLabelWnd& GetStatusLine() { return m_statusLine; }
  CFramedLabelWnd& GetMessageCountLabel() { return m_countLabel; }
  CBusyPanelWnd& GetBusyPanel() { return m_busyPanel; }
  CGamePanelWnd& GetTopPanel() { return m_topPanel; }
  CGamePanelWnd& GetCellPanel() { return m_cellPanel; }
  CGamePanelWnd& GetDialogPane() { return m_dialogPane; }
  CGamePanelWnd& GetSidePane() { return m_sidePane; }
  DMMiniFrameWnd& GetMessagesWindow() { return m_messagesWnd; }
  CBusyIndicator* GetBusyIndicator() { return m_busyPanel.GetIndicator(); }
  CLocatorMapWnd* GetLocatorMap() { return m_locator.get(); }
  CClockBarWnd* GetClockBar() { return m_clockBar.get(); }
  CStatusGraphWnd* GetGraphPanel() { return m_graphs.get(); }
  CEconomyFlowPane* GetEconomyPane() { return m_economy.get(); }
  CCellPaneWnd* GetCellSubPane(int which);
  int GetShownCellPane() const { return m_shownCellPane; }
  int GetTopMode() const { return m_topMode; }
  COLORREF GetStatusColour();
  int GetLastTune();
  int GetLeftColumnWidth() const { return m_leftWidth; }
  // The cell view's full rectangle, as laid out.
  const CRect& GetViewRect() const { return m_viewRect; }
  int GetDialogBaseX() const { return m_baseX; }
  int GetDialogBaseY() const { return m_baseY; }

 protected:
  // One command pane's definition and the entries it shows.
  struct PaneDef {
    CImage* strip = nullptr;
    int stripSkin = -1;  // the skin picture of the strip, -1 for pane 3
    int rows = 0;
    int columns = 0;
    int cellWidth = 0;
    int cellHeight = 0;
    int style = 0;
    const int* commands = nullptr;  // the pane's own list
    int commandCount = 0;
    int ids[kMaxPaneEntries] = {};
    int pictures[kMaxPaneEntries] = {};
  };

  // Posts WM_USER + 1 to the user-interface thread; false when it could not be posted.
  bool PostToUi(int code, int high, LPARAM argument);
  // Posts a heap copy of the text (or none); the copy is freed when the post fails.
  void PostText(int code, int high, const char* text);
  CWnd* GetViewWnd() const;
  CStatisticSource* NationSource() const;

 private:
  void DefinePanes();
  void MeasureFonts();
  void CreatePanes();
  void CreateLeftColumn();
  void CreateBottomRow();
  void CreateViewOverlays(CWnd* view);
  void CreateMessagesWindow();
  void LoadPaneStrips();
  void FillStripPane(const int* ids, int count, CScreenListener* listener);
  void ShowStatus(const char* text, bool isError);
  void ShowMessageCount(const char* text);
  void ShowClock();
  void SetStatusWidth(bool narrow);
  void EndAllBusy();
  void SwitchTopPanel(int mode);
  // Rounds of answers a reset waits out: a sink that posts anew as it is answered.
  static constexpr int kResetRounds = 4;
  // Ends the shown notice and empties the queue, each dropped notice's sink put down for a null
  // answer; caller holds the screen lock.
  void ResetNotices();
  // The notice generation as a posted notice command carries it.
  WORD NoticeGeneration() const { return static_cast<WORD>(m_noticeGeneration.load() & 0xFFFF); }
  void QueueNotice(int type, void* data, CScreenListener* sink);
  bool CheckNoticeReady(CScreenListener* sink, int type, void* data, bool counting);
  void CreateNotice(int type, void* data, CScreenListener* sink);
  void ShowInDialogPane(CNotice* notice, int type, CScreenListener* sink);
  void ActivateNotice(int type, bool show);
  bool IsNextNoticeReady();
  void ReleaseNotice(bool nextFollows);
  void ClearNoticeQueue();
  bool IsNoticeShowing() const;
  bool IsShownNotice(int type);
  void ShowMessagesNotice(bool show);
  void StopNoticeMusic(int type);
  void DropNotice(int type, CScreenListener* sink);
  void AnswerDroppedNotices();
  // The shown notice's handlers for a panel event and its answer (false: none to give).
  bool TakeNoticeAnswer(CNotice* notice, const PanelEvent* event, bool inDialog, void** result);
  // After a pane notice's handler: ends it when its end was asked meanwhile and no other of its
  // handlers runs; true when it ended or is ending.
  bool LeaveNoticeHandler();
  // The kept messages notice's lists (0 messages, 1 contacts), and the shown nations notice.
  void RefreshMessagesNotice(int kind);
  void RefreshNationsNotice();
  void SetLocatorColours(const std::vector<COLORREF>& colours);

  // Locks.
  CLock m_screenLock;
  CLock m_statusLock;
  CLock m_countLock;
  CLock m_clockLock;

  std::atomic<DWORD> m_uiThread{0};
  CWnd* m_parent;
  SIZE m_size;

  // Notices, under the screen lock: the one shown in the dialog pane (type 0: none), its sink,
  // the messages notice kept from its first post, and the posts that wait.
  struct NoticeQueueEntry {
    int type;
    void* data;  // the poster's record, freed with the entry only when the queue is cleared
    CScreenListener* sink;
  };
  std::unique_ptr<CNotice> m_currentNotice;
  int m_currentNoticeType = 0;
  CScreenListener* m_currentSink = nullptr;
  std::unique_ptr<CNotice> m_messagesNotice;
  std::deque<NoticeQueueEntry> m_noticeQueue;
  // Refusals of the first waiting entry's sink, one count for the whole queue.
  int m_noticeRefusals = 0;
  // A pane notice is being built: posts made meanwhile wait behind it.
  bool m_buildingNotice = false;
  // Sinks of notices that could not be made or that the reset dropped, answered with a null
  // result once the screen lock is given up.
  std::vector<std::pair<CScreenListener*, int>> m_droppedNotices;
  // Advanced by each reset: a notice command posted before it (a close, the world-entry panel
  // enabled) carries the older count and reaches no notice of the next game.
  std::atomic<unsigned> m_noticeGeneration{0};
  // Handlers of the shown pane notice on the stack (a box of its data exchange runs a nested
  // loop in one), and whether its end was asked meanwhile: it ends when the last returns.
  int m_noticeHandlers = 0;
  bool m_noticeEndDue = false;

  // Windows of the left column, the dialog pane and the messages window's pane.
  CGamePanelWnd m_topPanel;
  CGamePanelWnd m_cellPanel;
  CBusyPanelWnd m_busyPanel;
  CGamePanelWnd m_dialogPane;
  CGamePanelWnd m_sidePane;
  COptionListCtrl m_panes[PANE_COUNT];
  PaneDef m_paneDefs[PANE_COUNT];
  // The strip pane's entries and their pictures, grown as needed.
  std::vector<int> m_stripIds;
  std::vector<CImage*> m_stripPictures;
  SIZE m_scrollPaneSize{0, 0};

  CNewsTickerWnd m_ticker;
  std::unique_ptr<CStatusGraphWnd> m_graphs;
  std::unique_ptr<CEconomyFlowPane> m_economy;
  std::unique_ptr<CClockBarWnd> m_clockBar;
  std::unique_ptr<CLocatorMapWnd> m_locator;
  std::unique_ptr<CCellPaneWnd> m_cellPanes[3];
  CFramedLabelWnd m_statusLine;
  CFramedLabelWnd m_countLabel;
  COLORREF m_statusColour = kStatusColour;
  CString m_countText;
  DMMiniFrameWnd m_messagesWnd;

  // Fonts and the sizes derived from them.
  CFont m_panelFont;
  CFont m_boldFont;
  int m_baseX = 0;
  int m_baseY = 0;
  int m_lineHeight = 0;
  int m_countWidth = 0;
  int m_doubleHeight = 0;
  int m_leftWidth = 0;
  int m_rowHeight = 0;
  CRect m_viewRect;

  int m_shownCellPane = -1;
  int m_topMode = TOP_GRAPHS;
  char m_ageText[20] = {};
  char m_yearText[20] = {};
  bool m_paused = false;
  int m_lastTune = -1;

  CImage* m_skin[kSkinCount] = {};

  // From the wiring record; not owned.
  CViewPlacement* m_cellManager = nullptr;
  CMapPort* m_map = nullptr;
  CWnd* m_viewWnd = nullptr;
  CScreenListener* m_viewListener = nullptr;
  CStatisticSource* m_viewStatistics = nullptr;
  CAppPort* m_app = nullptr;
  CFileCache* m_fileCache = nullptr;
  CWorldLink* m_worldLink = nullptr;
  CRulesTables* m_rules = nullptr;
  CNation* m_nation = nullptr;
  CAdvisor* m_advisor = nullptr;
};
