/*
 * Drives a complete game frame built by GameScreenFixture and checks its layout, status line,
 * command panes, sounds, notices and reset. A test calls the screen either on its own
 * user-interface thread, where the effect shows at once, or from a worker thread that is joined,
 * where the effect waits until f.Pump() handles the posted message. The fixture records sounds,
 * listener calls and record releases; its Take methods return a record and empty it, so a test
 * first takes whatever set-up left behind. The tests that need a special screen or data folder
 * build their own fixture instead of using the shared test class.
 */
#include <gtest/gtest.h>

#include <cstring>
#include <filesystem>
#include <string>
#include <thread>
#include <vector>

#include "app/FillPorts.h"
#include "model/CComponentWiring.h"
#include "link/CWorldLink.h"
#include "model/NoticeRecords.h"
#include "panels/CGraphLegendDialog.h"
#include "model/CStatisticSource.h"
#include "model/SoundNumbers.h"
#include "platform/ui/CStatic.h"
#include "widgets/CBusyIndicator.h"
#include "model/CCell.h"
#include "panels/CCellStatusDialog.h"
#include "screen/CCellPaneWnd.h"
#include "screen/CCellStatusWnd.h"
#include "screen/CLocatorMapWnd.h"
#include "screen/CStatusGraphWnd.h"
#include "widgets/CImage.h"
#include "tests/screen/ScreenFixture.h"
#include "tests/screen/fixture/GameScreenFixture.h"
#include "tests/support/ScreenGeometry.h"

namespace {

using screentest::GameScreenFixture;

CString TextOf(CWnd& w) {
  CString text;
  w.GetWindowText(text);
  return text;
}

// Maps a point in the window's client area to the desktop, which is what MoveTo needs; Click takes
// the window and the client point itself.
CPoint UiPoint(CWnd& w, int x, int y) { return dmtest::UiDriver::ScreenPoint(&w, CPoint(x, y)); }

// Gives a child window's rectangle in its parent's client coordinates, so it can be compared with
// layout numbers counted from the frame's corner. A window without a parent keeps its desktop
// coordinates.
CRect PlaceOf(CWnd& w) {
  CRect r;
  w.GetWindowRect(r);
  if (CWnd* parent = w.GetParent()) parent->ScreenToClient(r);
  return r;
}

// A folder of the data folder's files, all but the pictures named, for missing skin pictures.
class DataFolderWithout {
 public:
  // Names are given without folder or extension, as "CmdsDir" for Images/CmdsDir.bmp. The process
  // number in the folder name keeps test programs running side by side apart, but two objects
  // alive in one process would share the folder.
  explicit DataFolderWithout(const std::vector<std::string>& missing)
      : m_root(std::filesystem::temp_directory_path() / ("dm-data-" + std::to_string(::getpid()))) {
    namespace fs = std::filesystem;
    // A run that ended before its destructor can leave a folder of the same name, and the copy
    // below does not overwrite, so it would fail on the first file already there.
    fs::remove_all(m_root);
    fs::copy(GameScreenFixture::DataFolder(), m_root, fs::copy_options::recursive);
    // Removing a file that does not exist is no error here, so a misspelt name leaves the folder
    // complete.
    for (const std::string& name : missing) fs::remove(m_root / "Images" / (name + ".bmp"));
  }
  ~DataFolderWithout() { std::filesystem::remove_all(m_root); }
  std::string Root() const { return m_root.string() + "/"; }

 private:
  std::filesystem::path m_root;
};

// Googletest makes a new object for each test, so each one starts with a freshly built frame and
// screen, and the fixture's shut-down runs after the test body.
class GameScreen : public ::testing::Test {
 protected:
  CGameScreen& screen() { return f.Screen(); }
  CString Status() { return TextOf(screen().GetStatusLine().GetLabel()); }

  GameScreenFixture f;
};

TEST_F(GameScreen, FrameIsABorderless640By480WindowInTheGamePaletteWithTheViewBesideTheLeftColumn) {
  CMainFrame* frame = f.Frame();
  CRect r;
  frame->GetWindowRect(r);
  // The margins are (800 - 640) / 2 = 80 and (600 - 480) / 2 = 60, which puts the far corner at
  // 720, 540.
  EXPECT_EQ(r, CRect(80, 60, 720, 540));  // centred on the 800 x 600 desktop
  EXPECT_EQ(frame->GetStyle() & (WS_CAPTION | WS_THICKFRAME), 0u);
  CRect client;
  frame->GetClientRect(client);
  EXPECT_EQ(client.Size(), CSize(640, 480));
  ASSERT_TRUE(frame->HasGamePalette());
  // The palette is read back from a capture of the window, so this checks the colours really shown
  // as well as the frame's flag. The comparison is byte by byte over the whole table.
  const gfx::Palette shown = f.CaptureClient(frame).palette;
  const gfx::Palette game = gfx::ToKitPalette(screentest::GameLogPalette());
  EXPECT_EQ(std::memcmp(shown.data(), game.data(), sizeof shown), 0);

  // The view fills what the left column, the caption strip and the two bottom rows leave.
  const int left = screen().GetLeftColumnWidth();
  // A bottom row is one line of text with a frame border above and below it. The view gives up two
  // of them: one for the status line and one for the news ticker's height.
  const int row = screen().GetTextHeight() + 2 * FRAME_BORDER_HEIGHT;
  const int caption = GetSystemMetrics(SM_CYCAPTION);
  EXPECT_EQ(PlaceOf(*f.View()), CRect(left, caption, 640, 480 - 2 * row));
  EXPECT_EQ(f.View()->GetPlacement(), PlaceOf(*f.View()));
  // The caption rectangle stops one pixel short of the view's top. The close button likewise ends
  // one pixel inside the frame's right edge, and a gap of two pixels separates it from the
  // minimize button.
  EXPECT_EQ(frame->GetCaptionRect(), CRect(left, 0, 640, caption - 1));
  EXPECT_EQ(frame->GetCloseRect().right, 639);
  EXPECT_EQ(frame->GetMinimizeRect().right + 2, frame->GetCloseRect().left);
}

// The every-dialog walk fits each panel into a pane of these sizes.
TEST_F(GameScreen, PanesHaveTheSizesThePanelsAreFittedTo) {
  EXPECT_EQ(screen().GetDialogBaseX(), dmtest::kBaseUnitX);
  EXPECT_EQ(screen().GetDialogBaseY(), dmtest::kBaseUnitY);
  EXPECT_EQ(screen().GetLeftColumnWidth(), dmtest::kLeftColumnWidth);
  EXPECT_EQ(screen().GetViewRect(), CRect(dmtest::kLeftColumnWidth, dmtest::kCaptionHeight, 640,
                                          dmtest::kCaptionHeight + dmtest::kViewHeight));
  for (int which = 0; which < 3; ++which) {
    EXPECT_EQ(PlaceOf(*screen().GetCellSubPane(which)).Size(), dmtest::kCellSubPane) << "cell sub-pane " << which;
  }
  CRect legend, top;
  screen().GetGraphPanel()->GetLegendDialog()->GetWindowRect(legend);
  screen().GetTopPanel().ScreenToClient(legend);
  screen().GetTopPanel().GetClientRect(top);
  // Both rectangles use the legend's own left edge, so that edge is not what is tested. The
  // comparison holds when the legend starts one border below the panel's top and the space from
  // there to the right and bottom borders has exactly the expected size.
  EXPECT_EQ(CRect(legend.TopLeft(), dmtest::kTopPanelBeside), CRect(legend.left, FRAME_BORDER_HEIGHT,
                                                                     top.right - FRAME_BORDER_WIDTH,
                                                                     top.bottom - FRAME_BORDER_HEIGHT));
  CRect side;
  screen().GetSidePane().GetClientRect(side);
  EXPECT_EQ(side.Size(), CSize(dmtest::kMessagesPaneWidth, dmtest::kMessagesPaneHeight));
}

// The floating messages window opens over the game's bottom-left corner, wholly inside the game
// whatever the desktop's size (this desktop is larger than the game).
TEST_F(GameScreen, MessagesWindowOpensInsideTheGameScreen) {
  CRect game, messages;
  f.Frame()->GetWindowRect(game);
  screen().GetMessagesWindow().GetWindowRect(messages);
  EXPECT_EQ(messages.left, game.left);
  EXPECT_EQ(messages.bottom, game.bottom);
  // The intersection equals the messages rectangle only when no part of it lies outside the game.
  EXPECT_EQ(messages & game, messages);
}

TEST_F(GameScreen, LeftColumnStacksItsItemsDownToTheStatusRow) {
  const int left = screen().GetLeftColumnWidth();
  const int row = screen().GetTextHeight() + 2 * FRAME_BORDER_HEIGHT;
  CWnd* column[] = {&screen().GetTopPanel(), &screen().GetPane(CGameScreen::PANE_CELL),
                    &screen().GetPane(CGameScreen::PANE_STRIP), &screen().GetCellPanel(),
                    &screen().GetPane(CGameScreen::PANE_GLOBAL), screen().GetNewsTicker()};
  // Holds the bottom of the previous item. Requiring the next top to equal it rules out both gaps
  // and overlaps, and the final value must meet the top of the status row at 480 - row.
  int y = 0;
  for (CWnd* item : column) {
    const CRect r = PlaceOf(*item);
    EXPECT_EQ(r.left, 0);
    EXPECT_EQ(r.top, y);
    EXPECT_EQ(r.Width(), left);
    EXPECT_GT(r.Height(), 0);
    y = r.bottom;
  }
  EXPECT_EQ(y, 480 - row);
  EXPECT_EQ(PlaceOf(*screen().GetNewsTicker()).Height(), row);
  const CRect status = PlaceOf(screen().GetStatusLine());
  const CRect count = PlaceOf(screen().GetMessageCountLabel());
  // The status line ends exactly where the message count begins, and the count runs on to 640, so
  // together they fill the bottom row.
  EXPECT_EQ(status, CRect(0, 480 - row, count.left, 480));
  EXPECT_EQ(count.right, 640);
  EXPECT_FALSE(screen().GetBusyPanel().IsWindowVisible());
  EXPECT_FALSE(screen().GetDialogPane().IsWindowVisible());
  EXPECT_FALSE(screen().GetMessagesWindow().IsWindowVisible());
}

TEST_F(GameScreen, GlobalCommandsTellTheirListenerOfHoverAndClicksAndShowTheirTip) {
  COptionListCtrl& pane = screen().GetPane(CGameScreen::PANE_GLOBAL);
  // Drops the calls recorded during set-up, so that the first hover is the only entry expected
  // below.
  f.listener.Take();
  f.ui.MoveTo(UiPoint(pane, 20, 20).x, UiPoint(pane, 20, 20).y);
  f.Pump();
  EXPECT_EQ(f.listener.Take(), std::vector<std::string>{"hover 17"});
  EXPECT_EQ(Status(), CGameScreen::CommandTip(17));
  f.ui.Click(&pane, CPoint(20, 20));
  f.Pump();
  // The second number reported with a command tells which key was held: 0 for none, 1 for Shift
  // and 2 for Control. The three clicks use different buttons, so each line of the expected list
  // belongs to one click.
  f.ui.KeyDown(VK_SHIFT);
  f.ui.Click(&pane, CPoint(60, 20));
  f.ui.KeyUp(VK_SHIFT);
  f.ui.KeyDown(VK_CONTROL);
  f.ui.Click(&pane, CPoint(140, 60));
  f.ui.KeyUp(VK_CONTROL);
  f.Pump();
  // Leaving the pane for the view is what produces "hover -1", and that in turn clears the tip
  // from the status line.
  f.ui.MoveTo(UiPoint(*f.View(), 100, 100).x, UiPoint(*f.View(), 100, 100).y);
  f.Pump();
  std::vector<std::string> commands;
  for (const std::string& call : f.listener.Take()) {
    // The rfind call with position 0 is a test for a prefix. Hovers over single buttons are
    // skipped, but "hover -1" is kept to show that it comes once, after the last click, and not
    // between buttons.
    if (call.rfind("command", 0) == 0 || call == "hover -1") commands.push_back(call);
  }
  EXPECT_EQ(commands, (std::vector<std::string>{"command 17 0", "command 9 1", "command 18 2", "hover -1"}));
  EXPECT_EQ(Status(), "");
}

}  // namespace

namespace {

TEST_F(GameScreen, WholeScreenAfterLayoutMatchesItsGolden) {
  // Both texts are fixed before the capture, since the whole frame is compared and any other
  // wording would change the picture.
  screen().SetStatusText("Game server found and connected", false);
  screen().SetMessageCountText("No messages");
  f.Pump();
  EXPECT_TRUE(dmtest::MatchesGolden(f.CaptureClient(f.Frame()), 0xe189adb2f986bedau, "game_screen"));
}

}  // namespace
namespace {

// A screen that keeps the notices posted to it instead of showing them.
class NoticeRecordingScreen : public CGameScreen {
 public:
  using CGameScreen::CGameScreen;
  // Takes ownership of an NT_INFO_TEXT record: the text is copied out and the record is deleted at
  // the end of the block. For other types the data is left untouched and the entry is stored with
  // an empty text.
  void PostNotice(int type, void* data, CScreenListener* sink) override {
    std::string text;
    if (type == NT_INFO_TEXT) {
      std::unique_ptr<InfoTextData> info(static_cast<InfoTextData*>(data));
      text = info->text;
    }
    m_posted.push_back({type, sink, text});
  }
  struct Posted {
    int type;
    // Kept only to compare its address; the recording screen does not own it.
    CScreenListener* sink;
    std::string text;
  };
  std::vector<Posted> m_posted;
};

// The world link as the screen reads it: the unread count, and the sink of the messages notice.
class UnreadWorldLink : public CWorldLink {
 public:
  int GetUnreadCount() override { return m_unread; }
  // Needs no lock, because the test writes it before starting the worker thread and joins that
  // thread before writing it again.
  int m_unread = 0;
};

TEST_F(GameScreen, StatusLineTakesTextsFromAnyThreadErrorsInRedWithTheirSound) {
  f.TakeEffects();
  // The join proves that the call has returned, so the empty status line checked next shows that
  // the text was queued and not written by the worker.
  std::thread([&] { screen().SetStatusText("The market is closed", true); }).join();
  EXPECT_EQ(Status(), "");  // posted: shown when the user-interface thread gets to it
  f.Pump();
  EXPECT_EQ(Status(), "The market is closed");
  EXPECT_EQ(screen().GetStatusColour(), CGameScreen::kErrorColour);
  EXPECT_EQ(f.TakeEffects(), std::vector<std::string>{"Error"});

  // The message is followed by " Error: " and the wording for the code, here "Invalid password"
  // for 19. It plays the error sound too, which is the single entry found at the end of the test.
  std::thread([&] { screen().ShowErrorWithCode("Unable to claim cell!", 19); }).join();
  f.Pump();
  EXPECT_EQ(Status(), "Unable to claim cell! Error: Invalid password");
  // A null text empties the line, and the false flag brings back the normal colour without a
  // sound.
  std::thread([&] { screen().SetStatusText(nullptr, false); }).join();
  f.Pump();
  EXPECT_EQ(Status(), "");
  EXPECT_EQ(screen().GetStatusColour(), CGameScreen::kStatusColour);
  EXPECT_EQ(f.TakeEffects(), std::vector<std::string>{"Error"});
}

TEST_F(GameScreen, BusyReasonsNarrowTheStatusLineWhileOneIsActive) {
  // Both widths are measured while the busy panel is still hidden. The status line starts at 0, so
  // its full width is also the right edge that the busy panel must reach once it is shown.
  const int full = PlaceOf(screen().GetStatusLine()).Width();
  const int busy = PlaceOf(screen().GetBusyPanel()).Width();
  CBusyIndicator* indicator = screen().GetBusyIndicator();
  ASSERT_NE(indicator, nullptr);
  std::thread([&] {
    // After these calls claiming counts 2 and exploring counts 1. The two ends that follow leave 1
    // and 0, so the screen stays busy until claiming is ended once more.
    screen().BeginBusy(CGameScreen::BUSY_CLAIMING);
    screen().BeginBusy(CGameScreen::BUSY_CLAIMING);
    screen().BeginBusy(CGameScreen::BUSY_EXPLORING);
  }).join();
  f.Pump();
  EXPECT_EQ(PlaceOf(screen().GetStatusLine()).Width(), full - busy);
  EXPECT_TRUE(screen().GetBusyPanel().IsWindowVisible());
  EXPECT_EQ(PlaceOf(screen().GetBusyPanel()).right, full);

  // Counted: one end of a reason begun twice leaves it showing.
  std::thread([&] {
    screen().EndBusy(CGameScreen::BUSY_CLAIMING);
    screen().EndBusy(CGameScreen::BUSY_EXPLORING);
  }).join();
  f.Pump();
  EXPECT_TRUE(indicator->IsBusy());
  EXPECT_EQ(PlaceOf(screen().GetStatusLine()).Width(), full - busy);
  screen().EndBusy(CGameScreen::BUSY_CLAIMING);
  EXPECT_FALSE(indicator->IsBusy());
  EXPECT_EQ(PlaceOf(screen().GetStatusLine()).Width(), full);
  EXPECT_FALSE(screen().GetBusyPanel().IsWindowVisible());

  screen().BeginBusy(CGameScreen::BUSY_SCOUTING);
  screen().BeginBusy(CGameScreen::BUSY_SCOUTING);
  // Clears the count as a whole: scouting was begun twice, and a single call still leaves the
  // indicator idle.
  std::thread([&] { screen().HideBusy(); }).join();
  f.Pump();
  EXPECT_FALSE(indicator->IsBusy());
  EXPECT_EQ(PlaceOf(screen().GetStatusLine()).Width(), full);
}

TEST_F(GameScreen, CommandPanesTakeTheirOwnListsAtMostSixteenEntriesAndTheStripSizedToTheColumn) {
  COptionListCtrl& global = screen().GetPane(CGameScreen::PANE_GLOBAL);
  EXPECT_EQ(global.GetColumns(), 4);
  EXPECT_EQ(global.GetTotalRows(), 2);
  EXPECT_EQ(screen().GetPane(CGameScreen::PANE_SCROLL).GetColumns(), 3);

  int many[20];
  // The command numbers run from 10 to 23 and then start again at 10, so the list has 20 entries,
  // four more than a pane takes.
  for (int i = 0; i < 20; ++i) many[i] = 10 + i % 14;
  screen().SetButtonPane(CGameScreen::PANE_CELL, many, 20, &f.listener);
  COptionListCtrl& cell = screen().GetPane(CGameScreen::PANE_CELL);
  // Together the two checks say that the rows are just enough for 16 entries. With 4 columns, 16
  // entries give 4 rows, and 3 * 4 = 12 is below 16; an uncut list of 20 would give 5 rows, and 4
  // * 4 = 16 would fail the second check.
  EXPECT_EQ(cell.GetColumns() * cell.GetTotalRows() >= 16, true);
  EXPECT_LT((cell.GetTotalRows() - 1) * cell.GetColumns(), 16);
  screen().SetButtonPane(7, many, 3, &f.listener);   // no such pane: nothing
  screen().SetButtonPane(-1, many, 3, &f.listener);

  // Seven people and items in a column of 192 pixels: 4 columns, 2 rows.
  ASSERT_EQ(screen().GetLeftColumnWidth() / 41, 4);
  const int strip[] = {5001, 5002, 5003, 15000, 15001, 5004, 5005};
  screen().SetButtonPane(CGameScreen::PANE_STRIP, strip, 7, &f.listener);
  COptionListCtrl& pictures = screen().GetPane(CGameScreen::PANE_STRIP);
  // A fifth picture would need 5 * 41 = 205 pixels, more than the column has, so seven pictures
  // wrap after the fourth.
  EXPECT_EQ(pictures.GetColumns(), 4);
  EXPECT_EQ(pictures.GetTotalRows(), 2);
  // A null list with a count of 0 is the way to empty a pane, which then has no rows.
  screen().SetButtonPane(CGameScreen::PANE_STRIP, nullptr, 0, &f.listener);
  EXPECT_EQ(pictures.GetTotalRows(), 0);
  f.Pump();
}

// These lookups are static, so the test needs no fixture and builds no window.
TEST(GameScreenTables, CommandPicturesAndTipsComeFromTheCommandTable) {
  const int ids[] = {17, 0, 30, 31, 35, 36, 37, -1};
  int out[8];
  CGameScreen::MapCommandPictures(ids, out, 8);
  // Commands may share a picture, as 17 and 35 do with 2. The numbers 37 and -1 come out as 0, not
  // as an error.
  EXPECT_EQ(std::vector<int>(out, out + 8), (std::vector<int>{2, 0, 9, 0, 2, 13, 0, 0}));
  // A null list fills the output with -1, which differs from the 0 given for a number such as 37.
  CGameScreen::MapCommandPictures(nullptr, out, 3);
  EXPECT_EQ(std::vector<int>(out, out + 3), (std::vector<int>{-1, -1, -1}));
  EXPECT_STREQ(CGameScreen::CommandTip(18), "Exit");
  EXPECT_STREQ(CGameScreen::CommandTip(37), "");
  EXPECT_STREQ(CGameScreen::BusyText(8), "Preparing pictures...");
  EXPECT_STREQ(CGameScreen::BusyText(10), "");
  EXPECT_STREQ(CGameScreen::SoundName(0), "W_");
  EXPECT_STREQ(CGameScreen::SoundName(16), "M_Back1");
  // A sound number past the table gives null, whereas an unknown tip or busy text gives an empty
  // string, so callers must check a sound name before using it.
  EXPECT_EQ(CGameScreen::SoundName(31), nullptr);
}

TEST_F(GameScreen, CommandTipsCoverCommandsItemsAndProfessionsAndAnythingElseIsEmpty) {
  const struct {
    int id;
    const char* tip;
  } cases[] = {{9, "Buy and sell goods on the global market"}, {36, "Name cell"}, {10003, ""}, {5002, ""},
               {37, ""}, {-1, ""}};
  for (const auto& c : cases) {
    // Puts a known text in the line first, so a number without a tip passes only if ShowCommandTip
    // really clears it.
    screen().SetStatusText("before", false);
    screen().ShowCommandTip(c.id);
    EXPECT_EQ(Status(), c.tip) << c.id;
  }
}

TEST_F(GameScreen, TopPanelAndCellSubPanesSwitchAndMarkTheirButtons) {
  EXPECT_EQ(screen().GetTopMode(), CGameScreen::TOP_GRAPHS);
  // The selected button follows the mode: index 0 marks production and index 1 marks the graphs,
  // which are shown at the start.
  EXPECT_EQ(screen().GetPane(CGameScreen::PANE_TOP).GetSelectedIndex(), 1);
  screen().ShowProduction();
  EXPECT_EQ(screen().GetTopMode(), CGameScreen::TOP_PRODUCTION);
  EXPECT_EQ(screen().GetPane(CGameScreen::PANE_TOP).GetSelectedIndex(), 0);
  screen().ShowGraphs();
  EXPECT_EQ(screen().GetPane(CGameScreen::PANE_TOP).GetSelectedIndex(), 1);

  EXPECT_EQ(screen().GetShownCellPane(), 0);
  screen().SelectCellPane(2);
  EXPECT_FALSE(screen().GetCellSubPane(0)->IsWindowVisible());
  EXPECT_TRUE(screen().GetCellSubPane(2)->IsWindowVisible());
  EXPECT_EQ(screen().GetPane(CGameScreen::PANE_CELL_TABS).GetSelectedIndex(), 2);
  // Kind 4 keeps the sub-pane, kind 5 goes to the status pane only from the terrain pane.
  const struct {
    // Kinds 0 and 1 open the sub-pane of that number wherever the screen was. For kind 5 the
    // result depends on the start: from pane 1 it stays at 1, from pane 2 it goes to 0.
    int kind, shownBefore, shownAfter;
  } cases[] = {{4, 2, 2}, {1, 2, 1}, {5, 1, 1}, {5, 2, 0}, {0, 1, 0}};
  for (const auto& c : cases) {
    screen().SelectCellPane(c.shownBefore);
    // Address, cell and title may all be null; the kind and the pane shown before are enough to
    // choose the sub-pane.
    screen().ShowCellSubPane(nullptr, nullptr, c.kind, nullptr);
    EXPECT_EQ(screen().GetShownCellPane(), c.shownAfter) << "kind " << c.kind << " from " << c.shownBefore;
  }
}

TEST_F(GameScreen, TheResetLeavesTheCellPanesWithNoCell) {
  CCell cell;
  const CCellAddress address(3, 4, 10, 20);
  screen().ShowCellSubPane(&address, &cell, 0, "Northwatch");
  auto* status = dynamic_cast<CCellStatusWnd*>(screen().GetCellSubPane(0));
  ASSERT_TRUE(status && status->GetDialog());
  // Confirms that the title arrived, so the check after the reset cannot pass merely because the
  // dialog was empty from the start.
  ASSERT_EQ(status->GetDialog()->m_title.str(), "Northwatch");
  // The record belongs to the nation, which the reset empties next.
  screen().ResetScreen();
  EXPECT_EQ(status->GetDialog()->m_title.str(), "No cell selected");
}

TEST_F(GameScreen, LocatorMapTakesThePlaceOfItsButtonUntilHidden) {
  CWnd* locator = screen().GetLocatorMap();
  COptionListCtrl& button = screen().GetPane(CGameScreen::PANE_LOCATOR);
  EXPECT_FALSE(locator->IsWindowVisible());
  screen().ShowLocatorMap();
  EXPECT_TRUE(locator->IsWindowVisible());
  EXPECT_FALSE(button.IsWindowVisible());
  SIZE view;
  GetWindowClientSize(f.View(), &view);
  // The map is 164 by 84 pixels and keeps 5 pixels from the view's right and bottom edges. In a
  // view 448 pixels wide it would span 279 to 443.
  EXPECT_EQ(PlaceOf(*locator), CRect(view.cx - 5 - 164, view.cy - 5 - 84, view.cx - 5, view.cy - 5));
  screen().HideLocatorMap();
  EXPECT_FALSE(locator->IsWindowVisible());
  EXPECT_TRUE(button.IsWindowVisible());
}

TEST_F(GameScreen, CommandPanesAndTheViewAreDisabledFromAnyThread) {
  std::thread([&] { screen().EnableCommandPanes(false); }).join();
  f.Pump();
  for (int i = 0; i < CGameScreen::PANE_COUNT; ++i) EXPECT_FALSE(screen().GetPane(i).IsWindowEnabled()) << i;
  EXPECT_FALSE(f.View()->IsWindowEnabled());
  // Called on the user-interface thread, so the panes are enabled again without pumping messages.
  screen().EnableCommandPanes(true);
  for (int i = 0; i < CGameScreen::PANE_COUNT; ++i) EXPECT_TRUE(screen().GetPane(i).IsWindowEnabled()) << i;
  EXPECT_TRUE(f.View()->IsWindowEnabled());
}

TEST_F(GameScreen, MusicAndEffectsFollowTheirSwitches) {
  f.TakeTunes();
  f.TakeEffects();
  // Option 1 switches the tunes and option 0 the effects. Each is tested off and then on, so an
  // empty record is known to come from the switch.
  f.app.m_options[1] = 0;
  std::thread([&] { screen().PlaySound(16); }).join();
  f.Pump();
  EXPECT_TRUE(f.TakeTunes().empty());
  f.app.m_options[1] = 1;
  screen().PlaySound(16);
  EXPECT_EQ(f.TakeTunes(), std::vector<std::string>{"Back1"});
  f.app.m_options[0] = 0;
  screen().PlaySound(SOUND_ERROR);
  EXPECT_TRUE(f.TakeEffects().empty());
  f.app.m_options[0] = 1;
  // The numbers 0, 31 and -4 play nothing even with effects on. The spy sound after them shows
  // that effects still work, and it must be the only one recorded.
  for (int number : {0, 31, -4}) screen().PlaySound(number);
  screen().PlaySound(SOUND_SPY);
  EXPECT_EQ(f.TakeEffects(), std::vector<std::string>{"Spy"});
}

TEST_F(GameScreen, TheFirstTuneAfterTheFirstCycleIsTheFirstBackgroundTune) {
  f.TakeTunes();
  std::thread([&] { screen().Tick(); }).join();
  f.Pump();
  EXPECT_TRUE(f.TakeTunes().empty());  // no cycle yet
  EXPECT_EQ(screen().GetLastTune(), -1);
  // One finished cycle is what lets the next tick choose a tune; the tick before it left the last
  // tune at -1, meaning none.
  f.nation.SetStatistic(CStatisticSource::STAT_CYCLES, 1);
  std::thread([&] { screen().Tick(); }).join();
  f.Pump();
  EXPECT_EQ(f.TakeTunes(), std::vector<std::string>{"Back1"});
  // The last tune is kept as its sound number, 16, while the player records the name "Back1"
  // without the "M_" that the sound table puts before it.
  EXPECT_EQ(screen().GetLastTune(), 16);
  // While it plays the tick chooses nothing new.
  std::thread([&] { screen().Tick(); }).join();
  f.Pump();
  EXPECT_TRUE(f.TakeTunes().empty());
  screen().ResetScreen();
  EXPECT_EQ(screen().GetLastTune(), -1);
}

TEST_F(GameScreen, ThreadMessagesOfUnknownCodesChangeNothing) {
  screen().SetStatusText("kept", false);
  f.TakeEffects();
  // The code travels in the low word of the first parameter, so 0xFFFF is the largest one that can
  // arrive.
  for (int code : {0, 12, 0xFFFF}) screen().OnPostedMessage(MAKEWPARAM(code, 1), 2);
  EXPECT_EQ(Status(), "kept");
  EXPECT_TRUE(f.TakeEffects().empty());
}

TEST_F(GameScreen, ReleasesEveryTickerRecordOnceAtReset) {
  int records[] = {1, 2, 3};
  const CCollectableString text("Harvest festival in the capital");
  // The sink is given the address of each record back at the reset, so the array has to outlive
  // the messages that point into it.
  for (int& record : records) screen().GetNewsTicker()->AddMessage(&text, PALETTERGB(0, 255, 0), -1, &f.sink, &record);
  // A message with neither sink nor record is valid; the reset drops it and reports no release for
  // it.
  screen().GetNewsTicker()->AddMessage(&text, PALETTERGB(255, 0, 0), 5, nullptr, nullptr);
  screen().ResetScreen();
  EXPECT_EQ(f.sink.Take(), (std::vector<std::string>{"release 1", "release 2", "release 3"}));
  // The first reset has already handed the records back, so a second one must find nothing left to
  // release.
  screen().ResetScreen();
  EXPECT_TRUE(f.sink.Take().empty());
}

TEST_F(GameScreen, APictureOnceRequiredStaysRequiredAndOutlivesTheCachesReset) {
  // "Money" is a skin picture (8) that the economy pane asks for again as an ordinary one.
  CImage* money = screen().GetSkinImage(8);
  ASSERT_NE(money, nullptr);
  // Asking again gives back the same picture, and the false argument does not take away the
  // required mark it already had.
  ASSERT_EQ(screen().LoadRequiredImage("Money", false), money);
  EXPECT_TRUE(money->IsRequired());
  f.cache.Clear();
  CImage* again = nullptr;
  ASSERT_EQ(f.cache.FindOrLoadImage("Money", &again), 0);
  // Only the addresses are compared; the old pointer is not followed after the cache was cleared.
  EXPECT_EQ(again, money) << "kept by the reset, not loaded anew";
}

TEST_F(GameScreen, ClearsTheTextsOfMessagesDroppedAtShutDown) {
  // Posted from a worker and never handled: the fixture's shut-down drops them, and the
  // sanitizer finds no text left behind.
  std::thread([&] {
    for (int i = 0; i < 20; ++i) {
      screen().SetStatusText("Saving nation's status, please wait...", false);
      screen().SetMessageCountText("3 messages");
    }
  }).join();
  // Set after the worker has finished and with no Pump in between, so the 40 posted texts are
  // still waiting when the fixture shuts down.
  f.app.m_shuttingDown = true;
}

}  // namespace

namespace {

TEST(GameScreenWith, ClickedOwnTickerMessagePostsTheTickerHelpToTheView) {
  // The fixture calls this factory to build its screen, which is what makes the static_cast on the
  // next line valid.
  GameScreenFixture f([](CWnd* frame, SIZE size) { return std::make_unique<NoticeRecordingScreen>(frame, size); });
  auto& screen = static_cast<NoticeRecordingScreen&>(f.Screen());
  int other = 7;
  // The event is recognised by address: a pointer to an unrelated int is refused and posts
  // nothing, while the screen's own address is accepted.
  EXPECT_FALSE(screen.OnEvent(&other));
  EXPECT_TRUE(screen.OnEvent(static_cast<void*>(&screen)));
  ASSERT_EQ(screen.m_posted.size(), 1u);
  EXPECT_EQ(screen.m_posted[0].type, NT_INFO_TEXT);
  EXPECT_EQ(screen.m_posted[0].sink, static_cast<CScreenListener*>(f.View()));
  EXPECT_EQ(screen.m_posted[0].text.rfind("The area where you just clicked will periodically contain", 0), 0u);
}

TEST(GameScreenWith, MessageCountSaysMessageOrMessagesAndKindTwoOpensTheMessagesNotice) {
  // Declared before the fixture so that it is destroyed after it, because the screen keeps a
  // pointer to the link.
  UnreadWorldLink link;
  GameScreenFixture f([&](CWnd* frame, SIZE size) { return std::make_unique<NoticeRecordingScreen>(frame, size); });
  auto& screen = static_cast<NoticeRecordingScreen&>(f.Screen());
  CComponentWiring wiring;
  wiring.cellManager = f.View();
  wiring.fileCache = &f.cache;
  wiring.worldLink = &link;
  wiring.rulesTables = &f.rules;
  wiring.nation = &f.nation;
  wiring.app = &f.app;
  FillPorts(wiring);
  f.TakeEffects();
  // LoadSkin only keeps pointers and loads the cached pictures again.
  screen.LoadSkin(wiring);
  for (const auto& [unread, label] : std::vector<std::pair<int, const char*>>{{1, "1 message"}, {2, "2 messages"}}) {
    link.m_unread = unread;
    std::thread([&] { screen.OnMessagesChanged(0); }).join();
    f.Pump();
    EXPECT_EQ(TextOf(screen.GetMessageCountLabel().GetLabel()), label);
  }
  // Each change of kind 0 plays the sound once, for one unread message as well as for two.
  EXPECT_EQ(f.TakeEffects(), (std::vector<std::string>{"NewMessage", "NewMessage"}));
  // Kind 1 posts no notice; kind 2 posts the messages notice and names the world link, not the
  // view, as its sink.
  screen.OnMessagesChanged(1);
  EXPECT_TRUE(screen.m_posted.empty());
  screen.OnMessagesChanged(2);
  ASSERT_EQ(screen.m_posted.size(), 1u);
  EXPECT_EQ(screen.m_posted[0].type, NT_MESSAGES);
  EXPECT_EQ(screen.m_posted[0].sink, static_cast<CScreenListener*>(&link));
}

TEST(GameScreenWith, AMissingRequiredSkinPictureIsToldOnceAndTheLayoutStillCompletes) {
  // Must come before the fixture: the folder has to exist while the screen loads its pictures, and
  // it is removed only after the fixture is gone.
  DataFolderWithout data({"CmdsDir"});
  GameScreenFixture f(nullptr, data.Root());
  const auto boxes = f.ui.MessageBoxes();
  ASSERT_EQ(boxes.size(), 1u);
  EXPECT_EQ(boxes[0].text, "Unable to load a required image (CmdsDir). Please try re-installing the game");
  // The mask picks the icon bits out of the box type, so the choice of buttons does not matter
  // here.
  EXPECT_EQ(boxes[0].type & MB_ICONMASK, MB_ICONSTOP);
  // The missing picture leaves a null entry, so users of GetSkinImage must allow for null. Picture
  // 3 is still there, which shows that one failure does not stop the others from loading.
  EXPECT_EQ(f.Screen().GetSkinImage(4), nullptr);
  EXPECT_NE(f.Screen().GetSkinImage(3), nullptr);
  EXPECT_TRUE(f.Screen().GetPane(CGameScreen::PANE_SCROLL).IsWindowVisible());
  EXPECT_TRUE(f.Screen().GetStatusLine().IsWindowVisible());
}

}  // namespace
