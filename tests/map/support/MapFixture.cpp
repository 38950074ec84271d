/*
 * Builds the surroundings in which the map view is tested: a screen and a world link that turn
 * calls into records, the wiring between the components, and a real frame window on a headless
 * desktop. The map calls the doubles, possibly from several threads, and a test reads copies of
 * the records under the same mutex. Attach must come before StartWorld, because it hands out the
 * wiring and registers the listeners that the world's tables then reach. StartWorld encodes a
 * described world into server requests and feeds them through the same entry points the map and
 * nation use for real data.
 */
#include "app/FillPorts.h"
#include "tests/map/support/MapFixture.h"

#include "assets/generator/Resources.h"
#include "model/CTerrainDef.h"
#include "net/ResultCodes.h"
#include "platform/sys/HeldLocks.h"
#include "panels/NoticeFactory.h"
#include "model/NoticeRecords.h"
#include "platform/gfx/Palette.h"
#include "platform/sys/Files.h"
#include "platform/sys/StringTable.h"
#include "platform/ui/CDocTemplate.h"
#include "platform/ui/CView.h"
#include "widgets/FramePictures.h"
#include "widgets/GamePalette.h"
#include "widgets/Graphics.h"

namespace maptest {

// ---- Screen -----------------------------------------------------------------------------------------

RecordingScreen::RecordingScreen() {
  InitGraphics();
  // The game palette from the programs' palette resource, as the main frame makes it.
  if (const dmres::Resource* resource = dmres::FindResource("PALETTE", 1)) {
    LOGPALETTE palette{};
    if (gfx::ParseRiffPalette(resource->data, resource->size, palette)) SetGamePalette(&palette, nullptr);
  }
  // The size is in tenths of a point, so 80 asks for 8 points. The bold font is derived from the
  // description of this one and differs only in weight and slant.
  m_textFont.CreatePointFont(80, "MS Sans Serif");
  LOGFONT bold{};
  m_textFont.GetLogFont(&bold);
  bold.lfWeight = 700;
  bold.lfItalic = 1;
  m_boldFont.CreateFontIndirect(&bold);
  // A negative height is the character height without internal leading, so 3 is added to get a
  // line height: -11 gives 14. A positive one is already the cell height, and 0 keeps the default
  // of 13.
  if (bold.lfHeight != 0) m_textHeight = bold.lfHeight < 0 ? -bold.lfHeight + 3 : bold.lfHeight;
  m_book.ForbidWhilePosting(&NationLock, "nation");
  m_book.ForbidWhilePosting(&WorldLock, "world");
}

RecordingScreen::~RecordingScreen() = default;

// Terrain ids start at 1, and an id without a definition is skipped. The definitions only borrow
// the pictures, which m_images owns, so the screen has to outlive their use.
void RecordingScreen::OnTableLoaded(int tableId) {
  if (tableId != CRulesTables::TABLE_TERRAINS || !m_rules) return;
  const int count = m_rules->GetCount(CRulesTables::TABLE_TERRAINS);
  for (int id = 1; id <= count; ++id) {
    if (CTerrainDef* terrain = m_rules->GetTerrain(id))
      terrain->m_picture = LoadRequiredImage(terrain->m_pictureName.Text(), false);
  }
}

void RecordingScreen::ShowErrorWithCode(const char* text, int code) {
  SetStatusText((std::string(text) + " Error: " + ResultCodeText(code)).c_str(), true);
}

void RecordingScreen::ShowResultCode(int code) { SetStatusText(ResultCodeText(code), true); }

// A null text is listed as "(null)" but leaves the status line without text. The "error: " mark
// goes into the status line only, not into the error list.
void RecordingScreen::SetStatusText(const char* text, bool isError) {
  std::lock_guard<std::mutex> lock(m_mutex);
  (isError ? m_errors : m_statuses).push_back(text ? text : "(null)");
  m_statusLine = std::string(isError ? "error: " : "") + (text ? text : "");
}

std::string RecordingScreen::StatusLine() {
  std::lock_guard<std::mutex> lock(m_mutex);
  return m_statusLine;
}

void RecordingScreen::LoadImages(CImage* out[], const char* const names[], int count) {
  // A null or empty name gives a null slot. The mutex is not taken here, because LoadRequiredImage
  // locks it for each name and it is not recursive.
  for (int i = 0; i < count; ++i) out[i] = names[i] && *names[i] ? LoadRequiredImage(names[i], false) : nullptr;
}

// Each picture is loaded once and then served from m_images, which keeps ownership, so the
// returned pointer stays good for the life of the screen. The required flag makes no difference
// here.
CImage* RecordingScreen::LoadRequiredImage(const char* name, bool) {
  std::lock_guard<std::mutex> lock(m_mutex);
  auto found = m_images.find(name);
  if (found != m_images.end()) return found->second.get();
  const auto path = plat::ResolvePath(std::string(DM_DATA_DIR) + "/Images/" + name + ".bmp");
  auto image = std::make_unique<CImage>();
  if (!path || image->Load(path->c_str()) != 0) {
    // Failures are not cached: asking for the same missing name twice tries the file again and
    // lists the name twice.
    m_missing.push_back(name);
    return nullptr;
  }
  return (m_images[name] = std::move(image)).get();
}

void RecordingScreen::BeginBusy(int reason) {
  std::lock_guard<std::mutex> lock(m_mutex);
  m_busy.push_back(reason);
}

void RecordingScreen::EndBusy(int reason) {
  std::lock_guard<std::mutex> lock(m_mutex);
  m_busy.push_back(-reason);
}

void RecordingScreen::PlaySound(int number) {
  std::lock_guard<std::mutex> lock(m_mutex);
  m_sounds.push_back(number);
}

void RecordingScreen::ShowCommandTip(int id) {
  std::lock_guard<std::mutex> lock(m_mutex);
  m_statuses.push_back("tip " + std::to_string(id));
}

// Adds a test failure without stopping the test, so the call is still recorded. The pane methods
// call it before they lock m_mutex.
void RecordingScreen::CheckNoLockHeld(const char* call) {
  if (plat::HeldLockCount() > 0) ADD_FAILURE() << call << " under " << plat::HeldLockCount() << " lock entries";
}

void RecordingScreen::SetButtonPane(int pane, const int* ids, int count, CScreenListener*) {
  CheckNoLockHeld("SetButtonPane");
  std::lock_guard<std::mutex> lock(m_mutex);
  // The ids are copied, so the caller's array need only live for the call. A new button set
  // replaces the pane's entry and resets its cleared mark.
  m_panes[pane] = {std::vector<int>(ids, ids + count), false};
}

void RecordingScreen::ClearPane(int pane) {
  CheckNoLockHeld("ClearPane");
  std::lock_guard<std::mutex> lock(m_mutex);
  // The entry is kept and marked rather than erased, so a test can tell a cleared pane from one
  // that was never touched.
  m_panes[pane] = {{}, true};
}

void RecordingScreen::ShowCellSubPane(const CCellAddress* cell, CCell* record, int kind, const char* title) {
  CheckNoLockHeld("ShowCellSubPane");
  // The hook runs before the record is read and before the mutex is taken, so it may change the
  // record or call the screen's own readers without a deadlock.
  if (beforeSubPane) beforeSubPane();
  SubPane shown{cell ? Text(*cell) : "none", record != nullptr, 0, 0, kind, title ? title : ""};
  if (record) {
    shown.people = record->m_total;
    shown.morale = record->m_morale;
  }
  std::lock_guard<std::mutex> lock(m_mutex);
  m_subPanes.push_back(std::move(shown));
}

void RecordingScreen::SetLocatorMarker(const CCellAddress& first, const CCellAddress& last) {
  std::lock_guard<std::mutex> lock(m_mutex);
  m_locator.push_back("marker " + Text(first) + " " + Text(last));
}

void RecordingScreen::RefreshLocator() {
  std::lock_guard<std::mutex> lock(m_mutex);
  m_locator.push_back("refresh");
}

void RecordingScreen::UpdateLocator(int row, int column, int state) {
  std::lock_guard<std::mutex> lock(m_mutex);
  m_locator.push_back("cell " + std::to_string(row) + " " + std::to_string(column) + " " + std::to_string(state));
}

void RecordingScreen::OnMusicNotify(int status, int device) {
  std::lock_guard<std::mutex> lock(m_mutex);
  // Music lines share the locator's list, so their order relative to the locator calls is kept.
  m_locator.push_back("music " + std::to_string(status) + " " + std::to_string(device));
}

void RecordingScreen::PostNotice(int type, void* data, CScreenListener* sink) {
  // The book is called before m_mutex is locked, here as in ReopenNotice and CloseNotice, so the
  // two are not held together by this method.
  m_book.Open(type, sink);
  std::lock_guard<std::mutex> lock(m_mutex);
  std::string line = "notice " + std::to_string(type);
  // The notice takes its record over; the information text's is read and freed here.
  if (type == 18 && data) {
    auto* record = static_cast<InfoTextData*>(data);
    line += " " + std::to_string(record->sound) + " " + record->text;
  }
  m_statuses.push_back(line);
  // emplace does not replace an existing key, so the old record is erased first, which also frees
  // it. A notice posted with null data therefore leaves no record for its type.
  m_notices.erase(type);
  if (data) m_notices.emplace(type, std::unique_ptr<void, FreeRecord>(data, FreeRecord{type}));
}

// The record is held as a void pointer, so the type travels with the deleter to tell
// FreeNoticeData what to free.
void RecordingScreen::FreeRecord::operator()(void* data) const { FreeNoticeData(type, data); }

void RecordingScreen::ReopenNotice(int type) {
  m_book.Reopen(type);
  std::lock_guard<std::mutex> lock(m_mutex);
  m_statuses.push_back("reopen " + std::to_string(type));
}

void RecordingScreen::CloseNotice(int type) {
  // Only the book's entry is closed. The record stays in m_notices and can still be read through
  // Notice.
  m_book.Close(type);
  std::lock_guard<std::mutex> lock(m_mutex);
  m_statuses.push_back("close " + std::to_string(type));
}

std::vector<std::string> RecordingScreen::Statuses() {
  // Like the other readers, it returns a copy made under the lock, so a test can walk the result
  // while other threads go on recording.
  std::lock_guard<std::mutex> lock(m_mutex);
  return m_statuses;
}

std::vector<std::string> RecordingScreen::Errors() {
  std::lock_guard<std::mutex> lock(m_mutex);
  return m_errors;
}

std::vector<int> RecordingScreen::Busy() {
  std::lock_guard<std::mutex> lock(m_mutex);
  return m_busy;
}

std::vector<int> RecordingScreen::Sounds() {
  std::lock_guard<std::mutex> lock(m_mutex);
  return m_sounds;
}

std::map<int, RecordingScreen::Pane> RecordingScreen::Panes() {
  std::lock_guard<std::mutex> lock(m_mutex);
  return m_panes;
}

std::vector<RecordingScreen::SubPane> RecordingScreen::SubPanes() {
  std::lock_guard<std::mutex> lock(m_mutex);
  return m_subPanes;
}

std::vector<std::string> RecordingScreen::LocatorCalls() {
  std::lock_guard<std::mutex> lock(m_mutex);
  return m_locator;
}

std::vector<std::string> RecordingScreen::MissingPictures() {
  std::lock_guard<std::mutex> lock(m_mutex);
  return m_missing;
}

// Cached pictures, the list of missing ones, the status line and the kept notice records survive
// this call.
void RecordingScreen::Clear() {
  std::lock_guard<std::mutex> lock(m_mutex);
  m_statuses.clear();
  m_errors.clear();
  m_locator.clear();
  m_busy.clear();
  m_sounds.clear();
  m_panes.clear();
  m_subPanes.clear();
}

// ---- World link --------------------------------------------------------------------------------------

int RecordingWorldLink::SendCellCommand(CCellAddress* cell, int code, int argument) {
  {
    // The lock ends with this block, so that onCommand can read the link's records or send another
    // command. The command is recorded even when it is then refused.
    std::lock_guard<std::mutex> lock(m_mutex);
    m_commands.push_back({Text(*cell), code, argument});
  }
  // A refused command answers 1 and skips the callback, so no world answer is simulated for it.
  if (refuseCommands) return 1;
  if (onCommand) onCommand(*cell, code);
  return 0;
}

int RecordingWorldLink::SendCellText(const CCellAddress* cell, const char* name, int flag) {
  std::lock_guard<std::mutex> lock(m_mutex);
  m_texts.push_back(Text(*cell) + " " + (name ? name : "") + " " + std::to_string(flag));
  return 0;
}

void RecordingWorldLink::OpenCellMessage(const CCellAddress& cell) {
  std::lock_guard<std::mutex> lock(m_mutex);
  m_texts.push_back("message " + Text(cell));
}

std::vector<std::string> RecordingWorldLink::Texts() {
  std::lock_guard<std::mutex> lock(m_mutex);
  return m_texts;
}

int RecordingWorldLink::SendRegionRequest(const CCellAddress& first, const CCellAddress& last) {
  std::lock_guard<std::mutex> lock(m_mutex);
  m_regions.push_back({Text(first), Text(last)});
  return 0;
}

int RecordingWorldLink::SendTileRequest(const CCellAddress& first, const CCellAddress& last) {
  std::lock_guard<std::mutex> lock(m_mutex);
  m_tiles.push_back({Text(first), Text(last)});
  return 0;
}

int RecordingWorldLink::ReportAchievement(const char* text) {
  std::lock_guard<std::mutex> lock(m_mutex);
  m_achievements.push_back(text ? text : "(null)");
  return 0;
}

std::vector<std::string> RecordingWorldLink::Achievements() {
  std::lock_guard<std::mutex> lock(m_mutex);
  return m_achievements;
}

std::vector<RecordingWorldLink::Range> RecordingWorldLink::Regions() {
  std::lock_guard<std::mutex> lock(m_mutex);
  return m_regions;
}

std::vector<RecordingWorldLink::Range> RecordingWorldLink::Tiles() {
  std::lock_guard<std::mutex> lock(m_mutex);
  return m_tiles;
}

std::vector<RecordingWorldLink::Command> RecordingWorldLink::Commands() {
  std::lock_guard<std::mutex> lock(m_mutex);
  return m_commands;
}

// Texts and achievements are kept; only the two kinds of range request and the commands are
// emptied.
void RecordingWorldLink::Clear() {
  std::lock_guard<std::mutex> lock(m_mutex);
  m_regions.clear();
  m_tiles.clear();
  m_commands.clear();
}

// ---- Components ----------------------------------------------------------------------------------------

MapComponents::MapComponents() {
  // The map's slot in the wiring is not filled here; Attach sets it and only then hands the wiring
  // out.
  screen.SetRules(&rules);
  wiring.gameScreen = &screen;
  wiring.worldLink = &link;
  wiring.rulesTables = &rules;
  wiring.nation = &nation;
  wiring.claimManager = &claims;
  // The frame sets are the screen's, loaded with its skin.
  LoadFramePictures(&screen);
}

void MapComponents::Attach(CellManager& map) {
  wiring.cellManager = &map;
  // The ports are filled before the nation and the map receive the wiring, so both are given the
  // completed one.
  FillPorts(wiring);
  nation.SetWiring(wiring);
  map.SetWiring(wiring);
  rules.AddListener(&nation);
  rules.AddListener(&screen);
  rules.AddListener(&map);
}

int MapComponents::Send(CellManager& map, const Payload& request) {
  // Offset 0 keeps the leading request code in the data, unlike the nation's and OnCentreView's
  // entries, which StartWorld gives offset 1 and a length one shorter.
  return map.OnCellData(request.data(), 0, static_cast<int>(request.size()));
}

void MapComponents::StartWorld(CellManager& map, const testworld::WorldDescription& world, std::uint16_t nationId) {
  using namespace testworld;
  for (const Payload& table : {EncodeTerrainTable(world.terrains), EncodeProfessionTable(world.professions),
                               EncodeResourceTable(world.resources), EncodeItemTable(world.items),
                               EncodeScienceTable(world.sciences)}) {
    // A failed ASSERT returns from StartWorld only. The caller runs on with a partly loaded world,
    // and the test is marked as failed.
    ASSERT_EQ(rules.ParseTable(table.data(), 0, static_cast<int>(table.size())), RC_NONE);
  }
  ASSERT_EQ(Send(map, EncodeWorldBlocks(world.Blocks())), RC_NONE);
  for (const Payload& states : EncodeCellStateRequests(MapStateRects(world, nationId))) ASSERT_EQ(Send(map, states), RC_NONE);
  ASSERT_EQ(Send(map, EncodeCellOwnership(MapStateRuns(world, nationId, 0, 0, kWorldCells - 1, kWorldCells - 1))), RC_NONE);
  ASSERT_EQ(Send(map, EncodeNationCells(world, nationId)), RC_NONE);
  const Account* account = nullptr;
  for (const Account& candidate : world.accounts) {
    // There is no break, so the last account with this nation would win if several matched. The
    // check after the loop guards the dereferences that follow.
    if (candidate.nation == nationId) account = &candidate;
  }
  ASSERT_NE(account, nullptr);
  const Payload data = EncodeNationData(account->data);
  ASSERT_EQ(nation.ProcessNationData(data.data(), 1, static_cast<int>(data.size()) - 1), RC_NONE);
  if (const Scenario* scenario = world.FindScenario(account->scenario)) {
    const Payload goals = EncodeGoals(*scenario);
    ASSERT_EQ(nation.ProcessGoals(goals.data(), 1, static_cast<int>(goals.size()) - 1), RC_NONE);
  }
  // A plain map object without a window has no visible rows and gets no centre request. The region
  // sent starts and ends at the home cell.
  if (map.GetVisibleRows() > 0) {
    const Payload centre = EncodeRegion(account->data.home, account->data.home);
    ASSERT_EQ(map.OnCentreView(centre.data(), 1, static_cast<int>(centre.size()) - 1), RC_NONE);
  }
}

// ---- Window ----------------------------------------------------------------------------------------------

namespace {

constexpr UINT kTemplateId = 128;

class CMapTestDoc : public CDocument {
  DECLARE_DYNCREATE(CMapTestDoc)
};
IMPLEMENT_DYNCREATE(CMapTestDoc, CDocument)

// The client's main frame lays out its own children; the view keeps the place it is given.
class CMapTestFrame : public CFrameWnd {
  DECLARE_DYNCREATE(CMapTestFrame)

 public:
  void RecalcLayout(BOOL) override {}
};
IMPLEMENT_DYNCREATE(CMapTestFrame, CFrameWnd)

}  // namespace

class MapWindow::App : public CWinApp {
 public:
  CellManager* view = nullptr;
  BOOL PreTranslateMessage(MSG* msg) override {
    // Redraw requests are posted to the thread with no window handle, and normal dispatch delivers
    // such messages to no window, so they are caught here. TRUE ends their handling even when no
    // view is set.
    if (!msg->hwnd && msg->message == CellManager::WM_REDRAW_CELL) {
      if (view) view->OnRedrawRequest(msg->wParam, msg->lParam);
      return TRUE;
    }
    return CWinApp::PreTranslateMessage(msg);
  }
};

MapWindow::MapWindow(int width, int height) {
  plat::ui::DesktopConfig config;
  // The desktop is 64 larger each way than the frame, so 800 by 600 gets 864 by 664.
  config.SetSize(width + 64, height + 64);
  m_ui = std::make_unique<dmtest::UiDriver>(config);
  // The template looks up its titles and document type names under this id, separated by newlines,
  // so the string is registered before a document is opened.
  plat::RegisterString(kTemplateId, "Driftmantle\n\nDriftm\n\n\nDriftmantle.Document\nDriftm Document");
  m_app = std::make_unique<App>();
  m_app->AddDocTemplate(new CSingleDocTemplate(kTemplateId, RUNTIME_CLASS(CMapTestDoc), RUNTIME_CLASS(CMapTestFrame),
                                               RUNTIME_CLASS(CellManager)));
  CCommandLineInfo info;
  // A default command line asks for a new document, which makes the document, frame and view
  // through the template. On failure m_frame and m_view stay null.
  if (!m_app->ProcessShellCommand(info)) return;
  m_frame = static_cast<CFrameWnd*>(m_app->m_pMainWnd);
  m_view = static_cast<CellManager*>(m_frame->GetActiveView());
  m_app->view = m_view;
  m_frame->MoveWindow(0, 0, width, height);
  // The frame gets its size first, so the view's initial update already works with the final
  // dimensions.
  m_view->OnInitialUpdate();
  m_ui->PumpUntilIdle();
}

MapWindow::~MapWindow() {
  if (m_app) {
    m_app->CloseAllDocuments(TRUE);
    // The view is gone once its document closes, so the pointer is dropped before pumping, and
    // redraws still queued are swallowed by the application. The application then goes before the
    // desktop driver it was created on.
    m_app->view = nullptr;
  }
  m_ui->PumpUntilIdle();
  m_app.reset();
  m_ui.reset();
}

}  // namespace maptest
