#pragma once
// The map's tests: a recording game screen, world link and claim manager, the real rules tables
// and nation, and the map fed with the test world's own requests, as a plain view object or
// inside a frame made through the document template on the headless desktop.
#include <gtest/gtest.h>

#include <atomic>
#include <functional>
#include <map>
#include <memory>
#include <mutex>
#include <string>
#include <vector>

#include "model/CComponentWiring.h"
#include "link/CWorldLink.h"
#include "map/CellManager.h"
#include "model/CCell.h"
#include "model/CCellClaimManager.h"
#include "model/CNation.h"
#include "model/CRulesTables.h"
#include "platform/ui/CDocument.h"
#include "platform/ui/CFrameWnd.h"
#include "platform/ui/CWinApp.h"
#include "screen/CGameScreen.h"
#include "widgets/CImage.h"
#include "tests/support/NoticeDouble.h"
#include "tests/support/UiDriver.h"
#include "tests/world/WorldRequests.h"
#include "tests/world/Worlds.h"

namespace maptest {

using testworld::CellAddr;
using testworld::Payload;

inline CCellAddress Address(const CellAddr& cell) { return CCellAddress(cell.a, cell.b, cell.c, cell.d); }
inline std::string Text(const CCellAddress& cell) { return cell.Format().str(); }
// A cell of the map world by its rows and columns from the guest's home cell.
constexpr int kMapHome = 6 * 248;
inline CCellAddress At(int dx, int dy) { return CCellAddress(kMapHome + dx, kMapHome + dy); }

// The screen as the map calls it: every call recorded; pictures loaded from the data folder. The
// notices are kept as the screen keeps them (tests/support/NoticeDouble.h): a test answers one
// through Answer, never by calling the view.
class RecordingScreen : public CGameScreen {
 public:
  struct Pane {
    std::vector<int> ids;
    bool cleared = false;
  };
  // What a cell pane shows, read from the record during the call as the panes read it.
  struct SubPane {
    std::string cell;
    bool hasRecord;
    int people;
    int morale;
    int kind;
    std::string title;
  };

  RecordingScreen();
  ~RecordingScreen() override;

  void SetRules(CRulesTables* rules) { m_rules = rules; }
  // Loads the terrain pictures into the definitions, as the screen does for the map.
  void OnTableLoaded(int tableId) override;

  void ShowError(const char* text) override { SetStatusText(text, true); }
  void ShowErrorWithCode(const char* text, int code) override;
  void ShowResultCode(int code) override;
  void SetStatusText(const char* text, bool isError) override;
  void LoadImages(CImage* out[], const char* const names[], int count) override;
  CImage* GetSkinImage(int) override { return nullptr; }
  CImage* LoadRequiredImage(const char* name, bool required) override;
  void GoToCell(const CCellAddress&, int) override {}
  void BeginBusy(int reason) override;
  void EndBusy(int reason) override;
  void HideBusy() override {}
  void PlaySound(int number) override;
  void SetClock(int, int, bool) override {}
  void UpdateEconomyPane() override {}
  void AddGraphSeries(CStatisticSource*, int, COLORREF) override {}
  void SetGraphLegend(CImage*[], const COLORREF[], const int[], int) override {}
  void AdvanceGraphs() override {}
  void RepaintGraphs() override {}
  void EnableCommandPanes(bool) override {}
  void SelectCellPane(int) override { CheckNoLockHeld("SelectCellPane"); }
  void ShowLocatorMap() override {}
  void ShowProduction() override {}
  void ShowGraphs() override {}
  void ShowCommandTip(int id) override;
  void SetButtonPane(int pane, const int* ids, int count, CScreenListener* listener) override;
  void ClearPane(int pane) override;
  void ShowCellSubPane(const CCellAddress* cell, CCell* record, int kind, const char* title) override;
  void SetLocatorMarker(const CCellAddress& first, const CCellAddress& last) override;
  void RefreshLocator() override;
  void UpdateLocator(int row, int column, int state) override;
  void OnMusicNotify(int status, int device) override;
  CFont* GetTextFont() override { return &m_textFont; }
  CFont* GetBoldTextFont() override { return &m_boldFont; }
  int GetTextHeight() override { return m_textHeight; }
  void PostNotice(int type, void*, CScreenListener*) override;
  void CloseNotice(int type) override;
  void ReopenNotice(int type) override;
  int GetCurrentNoticeType() override { return 0; }
  void EnableNoticePanel(int, bool) override {}
  void OnMessagesChanged(int) override {}
  void SetMessageCountText(const char*) override {}
  void RefreshSpyTargetList() override {}
  CNewsTickerWnd* GetNewsTicker() override { return nullptr; }

  // Records, read and cleared under the lock.
  std::vector<std::string> Statuses();
  std::vector<std::string> Errors();
  // What the status line shows now: the last text of either kind, errors marked "error: ".
  std::string StatusLine();
  std::vector<int> Busy();  // +reason for a begin, -reason for an end
  std::vector<int> Sounds();
  std::map<int, Pane> Panes();
  std::vector<SubPane> SubPanes();
  // Runs at each ShowCellSubPane before the record is read.
  std::function<void()> beforeSubPane;
  std::vector<std::string> LocatorCalls();
  std::vector<std::string> MissingPictures();
  void Clear();
  // The record of the last notice of the type posted (kept until the next one or the end).
  // The player answers the open notice of the type; the notice keeps the result until closed.
  template <class Result>
  bool Answer(int type, const Result& result) {
    return m_book.Answer(type, result);
  }
  bool AnswerNull(int type) { return m_book.AnswerNull(type); }
  // The notice ends unanswered (its sink is told with null), as the screen drops it.
  bool Drop(int type) { return m_book.Drop(type); }
  bool IsOpen(int type) const { return m_book.IsOpen(type); }
  template <class Record>
  Record* Notice(int type) {
    std::lock_guard<std::mutex> lock(m_mutex);
    auto found = m_notices.find(type);
    return found == m_notices.end() ? nullptr : static_cast<Record*>(found->second.get());
  }

 private:
  // The screen takes its own lock for the panes, and every other lock of the system is inner to it:
  // a caller holding one inverts the order (in builds that record held locks).
  static void CheckNoLockHeld(const char* call);

 private:
  std::mutex m_mutex;
  CRulesTables* m_rules = nullptr;
  std::map<std::string, std::unique_ptr<CImage>> m_images;
  std::vector<std::string> m_missing;
  std::vector<std::string> m_statuses, m_errors, m_locator;
  std::string m_statusLine;
  std::vector<int> m_busy, m_sounds;
  std::map<int, Pane> m_panes;
  std::vector<SubPane> m_subPanes;
  struct FreeRecord {
    int type;
    void operator()(void* data) const;
  };
  std::map<int, std::unique_ptr<void, FreeRecord>> m_notices;
  CFont m_textFont, m_boldFont;
  int m_textHeight = 13;
  dmtest::NoticeDouble m_book;
};

class RecordingWorldLink : public CWorldLink {
 public:
  struct Range {
    std::string first, last;
    bool operator==(const Range&) const = default;
  };
  struct Command {
    std::string cell;
    int code, argument;
    bool operator==(const Command&) const = default;
  };
  int ReportDiscovery(int, CDefinition*) override { return 0; }
  void MaybeReportCellEvent(int) override {}
  int SendCellCommand(CCellAddress* cell, int code, int argument) override;
  int GetNewPlayerFlag() override { return 0; }
  int SendRegionRequest(const CCellAddress& first, const CCellAddress& last) override;
  int SendTileRequest(const CCellAddress& first, const CCellAddress& last) override;
  int ReportAchievement(const char* text) override;
  int GetWorldClock() override { return 0; }
  int SendCellText(const CCellAddress* cell, const char* name, int flag) override;
  void OpenCellMessage(const CCellAddress& cell) override;

  // Cell commands answer "not queued" while set.
  std::atomic<bool> refuseCommands{false};
  // Called with each cell command sent, before the send returns, as a quick world's answer may
  // be handled.
  std::function<void(const CCellAddress& cell, int code)> onCommand;
  // Cell texts sent and message notices asked for: "[a,b,c,d] name flag", "message [a,b,c,d]".
  std::vector<std::string> Texts();

  std::vector<Range> Regions();
  std::vector<Range> Tiles();
  std::vector<Command> Commands();
  std::vector<std::string> Achievements();
  void Clear();

 private:
  std::mutex m_mutex;
  std::vector<Range> m_regions, m_tiles;
  std::vector<Command> m_commands;
  std::vector<std::string> m_achievements;
  std::vector<std::string> m_texts;
};

class RecordingClaims : public CCellClaimManager {
 public:
  void OnCellUpdate(const CCellAddress& cell) override {
    std::lock_guard<std::mutex> lock(m_mutex);
    updates.push_back(Text(cell));
  }
  std::mutex m_mutex;
  std::vector<std::string> updates;
};

// The components around the map, wired as start-up wires them; the map itself is given.
class MapComponents {
 public:
  MapComponents();
  // Wires the map and registers it, after the screen, as a listener of the rules tables.
  void Attach(CellManager& map);
  // The world's start-up data for the nation, applied in the server's order: the rules
  // tables, the blocks, the cell states, the ownership, the nation's cells, data and goals, and
  // the centre of the view (when the map has a size by then).
  void StartWorld(CellManager& map, const testworld::WorldDescription& world, std::uint16_t nation);
  // A request to the map's cell-data entry, the code first.
  static int Send(CellManager& map, const Payload& request);

  RecordingScreen screen;
  RecordingWorldLink link;
  RecordingClaims claims;
  CRulesTables rules;
  CNation nation;
  CComponentWiring wiring;
};

// The frame, document and map view as the client's document template makes them, on a
// desktop of the given size; posted redraws reach the view as the application hands them on.
class MapWindow {
 public:
  explicit MapWindow(int width = 1024, int height = 768);
  ~MapWindow();

  CellManager& View() { return *m_view; }
  CFrameWnd& Frame() { return *m_frame; }
  dmtest::UiDriver& Ui() { return *m_ui; }

 private:
  class App;
  std::unique_ptr<dmtest::UiDriver> m_ui;
  std::unique_ptr<App> m_app;
  CFrameWnd* m_frame = nullptr;
  CellManager* m_view = nullptr;
};

}  // namespace maptest
