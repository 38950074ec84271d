/*
 * Tests how the game screen queues, opens, answers and ends its notices. A notice is posted with a
 * type, its data and a sink. The screen asks the sink whether it is ready, tells it of the opening
 * and hands it the answer, or null if the notice is dropped. Calls on the user-interface thread
 * act directly, while those from a worker wait until Pump runs the message loop, and a refused
 * entry is tried again by Tick. NoticeSink records these calls, which the tests compare with the
 * notice on show, the pane's place and the sounds played.
 */
#include <gtest/gtest.h>

#include <chrono>
#include <functional>
#include <future>
#include <string>
#include <thread>
#include <vector>

#include "model/NoticeRecords.h"
#include "model/SoundNumbers.h"
#include "panels/PanelResource.h"
#include "platform/sys/HeldLocks.h"
#include "platform/ui/CButton.h"
#include "platform/ui/MessageBox.h"
#include "widgets/CBusyIndicator.h"
#include "screen/CSoundClip.h"
#include "widgets/FramePictures.h"
#include "tests/screen/ScreenFixture.h"
#include "tests/screen/fixture/GameScreenFixture.h"
#include "tests/support/ControlDriver.h"

namespace {

using screentest::GameScreenFixture;

// A sink that writes down what the screen asks and answers, refuses as often as it is told and
// closes each answered notice unless `onReply` says otherwise.
class NoticeSink : public CScreenListener {
 public:
  explicit NoticeSink(CGameScreen& screen) : m_screen(screen) {}
  void OnCommandHover(int) override {}
  void OnCommand(int, int) override {}
  void OnNoticeReply(int type, void* result) override {
    calls.push_back("reply " + std::to_string(type) + (result ? "" : " unanswered"));
    // A false from onReply leaves the notice open by skipping the close. Otherwise the close comes
    // from inside the reply itself, so the screen has to bear being called back while it is still
    // answering.
    if (onReply && !onReply(type, result)) return;
    m_screen.CloseNotice(type);
  }
  void OnNoticeOpening(int type, void*) override {
    calls.push_back("opening " + std::to_string(type));
    if (onOpening) onOpening(type);
  }
  bool IsReadyForNotice(int, void*) override {
    ++asked;
    // Zero accepts, a positive count falls by one with each refusal, and -1 is never counted down,
    // so it refuses for good. The accepted ask is counted in asked as well.
    if (refusals == 0) return true;
    if (refusals > 0) --refusals;
    return false;
  }

  // Leaves the list empty, so a check sees only the calls made since the one before it.
  std::vector<std::string> Take() { return std::exchange(calls, {}); }

  int refusals = 0;  // how many asks are refused; -1 for all
  int asked = 0;
  std::vector<std::string> calls;
  std::function<bool(int type, void* result)> onReply;
  std::function<void(int type)> onOpening;

 private:
  CGameScreen& m_screen;
};

class NoticeQueue : public ::testing::Test {
 protected:
  // Sounds and tunes from setting up the screen are taken out here, so the tests see only those of
  // their own notices.
  NoticeQueue() {
    f.TakeEffects();
    f.TakeTunes();
  }
  // As the application's shut-down does before the frame goes: the panels go with the notices.
  ~NoticeQueue() override { screen().ResetScreen(); }

  CGameScreen& screen() { return f.Screen(); }
  CGamePanelWnd& pane() { return screen().GetDialogPane(); }
  dmtest::ControlDriver Panel() { return dmtest::ControlDriver(f.ui, &pane()); }
  // Gives the place in the parent's coordinates, so the pane and the view can be compared with
  // GetViewRect and with each other.
  CRect PlaceOf(CWnd& w) {
    CRect r;
    w.GetWindowRect(r);
    w.GetParent()->ScreenToClient(r);
    return r;
  }
  // The pane's height in pixels for a panel height in dialog units.
  int PaneHeight(int units) { return units * screen().GetDialogBaseY() / 8 + 2 * FRAME_BORDER_HEIGHT + 10; }
  // The tests never delete the data that Box and Pick make; it goes with the post.
  static MessageBoxData* Box(int mode, int purpose = 0, int parameter = 0) {
    return new MessageBoxData{"Trade with the river folk?", purpose, parameter, mode};
  }
  static ItemPickData* Pick() {
    auto* pick = new ItemPickData;
    pick->itemIds = {3};
    pick->names = {"Plough"};
    pick->descriptions = {"Turns the soil."};
    pick->costs = {"Iron: 2"};
    return pick;
  }
  bool BusyWithPictures() {
    // The reason may sit in any slot, so all are looked through. Without an indicator the loop
    // does not run and the answer is false.
    CBusyIndicator* busy = screen().GetBusyIndicator();
    for (int slot = 0; busy && slot < CBusyIndicator::kSlots; ++slot) {
      if (busy->GetReason(slot) == CGameScreen::BUSY_PREPARING_PICTURES) return true;
    }
    return false;
  }
  void PostFromWorker(int type, void* data, CScreenListener* sink) {
    // The join means the post has been made when this returns, and it keeps the captured
    // references alive. The notice itself still waits for Pump.
    std::thread([&] { screen().PostNotice(type, data, sink); }).join();
  }

  GameScreenFixture f;
  // The sink is destroyed before the screen it refers to. The reset in the destructor's body runs
  // earlier still, so a notice left over can give this sink its null answer.
  NoticeSink sink{f.Screen()};
};

TEST_F(NoticeQueue, AMessageBoxAnswersItsSinkWithItsTagsAndClosingGivesTheViewItsHeightBack) {
  const CRect full = screen().GetViewRect();
  std::vector<MessageBoxResult> answers;
  sink.onReply = [&](int, void* result) {
    // Copied inside the call, because the checks run after the notice has been closed.
    answers.push_back(*static_cast<MessageBoxResult*>(result));
    return true;
  };
  screen().PostNotice(NT_MESSAGE_BOX, Box(MBM_YES_NO, 7, 42), &sink);
  EXPECT_EQ(NT_MESSAGE_BOX, screen().GetCurrentNoticeType()) << "shown at once on the user-interface thread";
  // A message box panel is 70 dialog units high. With a base of 16 that is 70 * 16 / 8 = 140
  // pixels, to which the two frame borders and 10 pixels are added.
  const int height = PaneHeight(70);
  EXPECT_TRUE(pane().IsWindowVisible());
  // The pane takes the bottom of the view's place and the view loses just that height, so together
  // they still fill the full rectangle.
  EXPECT_EQ(CRect(full.left, full.bottom - height, full.right, full.bottom), PlaceOf(pane()));
  EXPECT_EQ(CRect(full.left, full.top, full.right, full.bottom - height), PlaceOf(*f.View()));
  for (int i = 0; i < CGameScreen::PANE_COUNT; ++i) {
    // A notice disables the global, cell and strip panes and leaves the others usable; closing it
    // enables them all again.
    const bool usable = i != CGameScreen::PANE_GLOBAL && i != CGameScreen::PANE_CELL && i != CGameScreen::PANE_STRIP;
    EXPECT_EQ(usable, screen().GetPane(i).IsWindowEnabled() != FALSE) << "pane " << i;
  }
  EXPECT_EQ("Trade with the river folk?", Panel().Read(IDC_MESSAGE_TEXT).text);
  EXPECT_EQ(std::vector<std::string>{"WhooshIn"}, f.TakeEffects());

  Panel().Click(IDCANCEL);  // "No": the sink closes the notice from inside the button's click
  f.Pump();
  EXPECT_EQ((std::vector<std::string>{"opening 34", "reply 34"}), sink.Take());
  ASSERT_EQ(1u, answers.size());
  EXPECT_EQ(0, answers[0].accepted);
  // Purpose and parameter come back as they were given to Box, so a sink can tell which question
  // was answered.
  EXPECT_EQ(7, answers[0].purpose);
  EXPECT_EQ(42, answers[0].parameter);
  EXPECT_EQ(0, screen().GetCurrentNoticeType());
  EXPECT_FALSE(pane().IsWindowVisible());
  EXPECT_EQ(0, PlaceOf(pane()).Height());
  EXPECT_EQ(full, PlaceOf(*f.View()));
  for (int i = 0; i < CGameScreen::PANE_COUNT; ++i) EXPECT_TRUE(screen().GetPane(i).IsWindowEnabled()) << i;
  EXPECT_EQ(std::vector<std::string>{"WhooshOut"}, f.TakeEffects());

  screen().CloseNotice(NT_MESSAGE_BOX);
  EXPECT_TRUE(f.TakeEffects().empty()) << "closing what is not shown changes nothing";
}

TEST_F(NoticeQueue, PostsFromAWorkerShowInOrderAndTheNextTakesThePaneWithoutItClosing) {
  auto* info = new InfoTextData;
  info->text = "The harvest is in.";
  info->sound = SOUND_TELETYPE;
  PostFromWorker(NT_MESSAGE_BOX, Box(MBM_DONE), &sink);
  PostFromWorker(NT_INFO_TEXT, info, &sink);
  EXPECT_EQ(0, screen().GetCurrentNoticeType()) << "nothing shows before the thread message";
  f.Pump();
  EXPECT_EQ(NT_MESSAGE_BOX, screen().GetCurrentNoticeType());
  EXPECT_TRUE(screen().IsNoticeQueued(NT_INFO_TEXT));

  bool paneStayed = false;
  sink.onOpening = [&](int type) {
    // Looked at while the second notice opens: the pane must still be visible and as high as the
    // first notice left it, or it was folded up in between.
    if (type == NT_INFO_TEXT) paneStayed = pane().IsWindowVisible() && PlaceOf(pane()).Height() == PaneHeight(70);
  };
  Panel().Click(IDOK);
  f.Pump();
  EXPECT_TRUE(paneStayed);
  EXPECT_EQ(NT_INFO_TEXT, screen().GetCurrentNoticeType());
  EXPECT_FALSE(screen().IsNoticeQueued(NT_INFO_TEXT));
  EXPECT_EQ("The harvest is in.", Panel().Read(IDC_INFO_TEXT).text);
  // The pane stays, yet the sounds of one notice leaving and the next arriving are both played,
  // followed by the sound named in the text's data.
  EXPECT_EQ((std::vector<std::string>{"WhooshIn", "WhooshOut", "WhooshIn", "Teletype"}), f.TakeEffects());
  EXPECT_EQ((std::vector<std::string>{"opening 34", "reply 34", "opening 18"}), sink.Take());
}

TEST_F(NoticeQueue, ARefusingSinkIsAskedAgainEachTickWhilePicturesArePrepared) {
  sink.refusals = 4;
  PostFromWorker(NT_MESSAGE_BOX, Box(MBM_DONE), &sink);
  f.Pump();
  EXPECT_EQ(1, sink.asked);
  EXPECT_TRUE(BusyWithPictures()) << "from the first refusal";
  // The first refusal came in Pump. These three ticks use up the other three, so the tick after
  // them shows the notice.
  for (int tick = 0; tick < 3; ++tick) screen().Tick();
  EXPECT_EQ(4, sink.asked);
  EXPECT_TRUE(screen().IsNoticeQueued(NT_MESSAGE_BOX)) << "a refused entry waits where it is";
  EXPECT_EQ(0, screen().GetCurrentNoticeType());
  screen().Tick();
  EXPECT_EQ(NT_MESSAGE_BOX, screen().GetCurrentNoticeType());
  EXPECT_FALSE(BusyWithPictures());

  // The refusals counted for the first entry start again at nothing for the next.
  screen().CloseNotice(NT_MESSAGE_BOX);
  sink.refusals = 4;
  PostFromWorker(NT_MESSAGE_BOX, Box(MBM_DONE), &sink);
  f.Pump();
  EXPECT_EQ(0, screen().GetCurrentNoticeType());
  // Pump took the first refusal again, so three of these ticks are refused and the fourth shows
  // the notice.
  for (int tick = 0; tick < 4; ++tick) screen().Tick();
  EXPECT_EQ(NT_MESSAGE_BOX, screen().GetCurrentNoticeType());
}

TEST_F(NoticeQueue, PatienceEndsAtTenRefusalsForLongTypesAndNeverForTheStoryText) {
  // Type 25 is forced at its tenth refusal and shown; once closed the panes are usable again.
  sink.refusals = -1;
  PostFromWorker(NT_NEGOTIATION_DEMAND, nullptr, &sink);
  f.Pump();
  // One refusal in Pump and eight here make nine, one short of the limit for this type.
  for (int tick = 0; tick < 8; ++tick) screen().Tick();
  EXPECT_TRUE(screen().IsNoticeQueued(NT_NEGOTIATION_DEMAND)) << "nine refusals";
  // The tenth refusal: the screen opens the notice although the sink still says no.
  screen().Tick();
  f.Pump();
  EXPECT_FALSE(screen().IsNoticeQueued(NT_NEGOTIATION_DEMAND));
  EXPECT_EQ((std::vector<std::string>{"opening 25"}), sink.Take());
  EXPECT_EQ(NT_NEGOTIATION_DEMAND, screen().GetCurrentNoticeType());
  screen().CloseNotice(NT_NEGOTIATION_DEMAND);
  f.Pump();
  EXPECT_EQ(0, screen().GetCurrentNoticeType());
  for (int i = 0; i < CGameScreen::PANE_COUNT; ++i) EXPECT_TRUE(screen().GetPane(i).IsWindowEnabled()) << i;

  auto* story = new PagedTextData;
  story->separator = '|';
  story->text = "Long ago|the rivers ran north.";
  PostFromWorker(NT_PAGED_TEXT, story, &sink);
  PostFromWorker(NT_MESSAGE_BOX, Box(MBM_DONE), &sink);
  f.Pump();
  // With the one in Pump this makes 21 refusals, well past the ten that force a notice of type 25.
  for (int tick = 0; tick < 20; ++tick) screen().Tick();
  EXPECT_EQ(0, screen().GetCurrentNoticeType()) << "the story waits as long as its sink refuses";
  EXPECT_TRUE(screen().IsNoticeQueued(NT_MESSAGE_BOX)) << "and holds back what follows";

  sink.refusals = 0;
  screen().Tick();
  EXPECT_EQ(NT_PAGED_TEXT, screen().GetCurrentNoticeType());
  EXPECT_EQ(screen().GetViewRect().Height(), PlaceOf(pane()).Height()) << "the whole height of the view";
  ASSERT_NE(nullptr, CSoundClip::GetPlayingMusic());
  EXPECT_EQ(SOUND_STORY, CSoundClip::GetPlayingMusic()->GetSoundNumber());
  f.TakeEffects();
  // The close comes from another thread, so it is only queued when the join returns, and the story
  // is still on show until Pump.
  std::thread([&] { screen().CloseNotice(NT_PAGED_TEXT); }).join();
  EXPECT_EQ(NT_PAGED_TEXT, screen().GetCurrentNoticeType()) << "ended on the user-interface thread";
  f.Pump();
  EXPECT_EQ(nullptr, CSoundClip::GetPlayingMusic()) << "the story's music ends with it";
  // Out for the story and in for the message box that was waiting behind it.
  EXPECT_EQ((std::vector<std::string>{"WhooshOut", "WhooshIn"}), f.TakeEffects());
  EXPECT_EQ(NT_MESSAGE_BOX, screen().GetCurrentNoticeType());
}

TEST_F(NoticeQueue, WorldEntryPlaysTheIntroWhileShownAndItsPanelIsDisabledAroundTheLogIn) {
  std::vector<std::string> names;
  sink.onReply = [&](int, void* result) {
    const auto* login = static_cast<LoginResult*>(result);
    names.push_back(login->gameName);
    // An empty name is refused: the notice stays for another try.
    if (login->gameName.empty()) {
      screen().ReopenNotice(NT_WORLD_ENTRY);
      return false;
    }
    // Both ways through this function return false, so the sink does not close the notice: an
    // empty name leaves the panel open for typing, a given one leaves it disabled until the log-in
    // is answered.
    screen().EnableNoticePanel(NT_WORLD_ENTRY, false);
    return false;
  };
  screen().PostNotice(NT_WORLD_ENTRY, new LoginData{"", {"Islands", "Steppe"}, {11, 12}}, &sink);
  EXPECT_EQ(std::vector<std::string>{"Intro"}, f.TakeTunes());
  dmtest::ControlDriver panel = Panel();
  EXPECT_EQ(BST_CHECKED, panel.Read(IDC_NEW_PLAYER).check);
  EXPECT_EQ(2u, panel.Read(IDC_SCENARIOS).rows.size());

  // Nothing has been typed yet, so the first reply carries the empty name. The panel must then
  // still accept typing and a second OK.
  panel.Click(IDOK);
  panel.TypeInto(IDC_GAME_NAME, "Tessaly");
  panel.Click(IDOK);
  EXPECT_EQ((std::vector<std::string>{"", "Tessaly"}), names);
  CWnd* dialog = panel.Control(IDC_GAME_NAME)->GetParent();
  EXPECT_FALSE(dialog->IsWindowEnabled()) << "disabled while the log-in is outstanding";
  // The type named here is not the one on show, so the call must leave the world-entry panel
  // alone.
  screen().EnableNoticePanel(NT_MESSAGE_BOX, true);
  EXPECT_FALSE(dialog->IsWindowEnabled()) << "only for the world-entry notice";
  // A refused log-in is answered on the request processor's thread.
  std::thread([&] { screen().EnableNoticePanel(NT_WORLD_ENTRY, true); }).join();
  f.Pump();
  EXPECT_TRUE(dialog->IsWindowEnabled()) << "enabled again from the thread of the reply";

  screen().CloseNotice(NT_WORLD_ENTRY);
  EXPECT_EQ(nullptr, CSoundClip::GetPlayingMusic()) << "the intro stops with the notice";

  // A tune of its own that took over plays on.
  screen().PostNotice(NT_WORLD_ENTRY, new LoginData{"Merrow", {}, {}}, &sink);
  // Another tune replaces the intro while the notice is still up. Closing the notice may stop only
  // the intro, so number 16 has to go on playing.
  screen().PlaySound(16);
  screen().CloseNotice(NT_WORLD_ENTRY);
  ASSERT_NE(nullptr, CSoundClip::GetPlayingMusic());
  EXPECT_EQ(16, CSoundClip::GetPlayingMusic()->GetSoundNumber());
}

TEST_F(NoticeQueue, AClassTheClientLacksEndsUnansweredAndTheQueueMovesOn) {
  // Type 11 names no notice of this client.
  PostFromWorker(11, nullptr, &sink);
  PostFromWorker(NT_MESSAGE_BOX, Box(MBM_DONE), &sink);
  f.Pump();
  // The sink is told that type 11 opens and then gets null at once. That ends the notice without
  // any panel, so the message box behind it is not held up.
  EXPECT_EQ((std::vector<std::string>{"opening 11", "reply 11 unanswered", "opening 34"}), sink.Take());
  EXPECT_EQ(NT_MESSAGE_BOX, screen().GetCurrentNoticeType());

  for (int type : {0, 43, -1}) {
    // 0 and 43 lie just outside the valid range. Neither the post nor the close may touch the
    // message box on show.
    screen().PostNotice(type, nullptr, &sink);
    screen().CloseNotice(type);
  }
  EXPECT_TRUE(sink.Take().empty()) << "types outside 1..42 are refused";
  EXPECT_EQ(NT_MESSAGE_BOX, screen().GetCurrentNoticeType());
}

TEST_F(NoticeQueue, APostWhileANoticeIsBuiltWaitsBehindIt) {
  // This post is made on the user-interface thread, where it would otherwise show at once, but the
  // message box is only half built at this point. It has to be queued, or it would take the pane
  // from under the box.
  sink.onOpening = [&](int type) {
    if (type == NT_MESSAGE_BOX) screen().PostNotice(NT_OPTIONS, new OptionsData, &sink);
  };
  screen().PostNotice(NT_MESSAGE_BOX, Box(MBM_DONE), &sink);
  EXPECT_EQ(NT_MESSAGE_BOX, screen().GetCurrentNoticeType());
  EXPECT_TRUE(screen().IsNoticeQueued(NT_OPTIONS));
  Panel().Click(IDOK);
  EXPECT_EQ(NT_OPTIONS, screen().GetCurrentNoticeType());
  // The options panel is 140 units high against the box's 70, so the pane also changes its height
  // when the next notice takes it over.
  EXPECT_EQ(PaneHeight(140), PlaceOf(pane()).Height());
}

// A box of the notice's own (panel data that cannot be taken) is shown without the screen lock:
// a worker's post goes through while it is up, and the notice stays open unanswered.
TEST_F(NoticeQueue, ABoxOfTheNoticesDataExchangeLeavesTheScreenToTheOtherThreads) {
  screen().PostNotice(NT_ITEM_PICK, Pick(), &sink);
  ASSERT_EQ(NT_ITEM_PICK, screen().GetCurrentNoticeType());
  // A quantity that is not a number makes the panel's data exchange fail on OK and show a box of
  // its own.
  Panel().TypeInto(IDC_ITEM_QUANTITY, "many");
  // Declared outside the answer function because the future of std::async waits for its thread
  // when destroyed. Inside, a blocked post would hold up the box for ever.
  std::future<void> post;
  bool posted = false;
  // Starts at -1 so that a box that never came cannot pass for one shown without a lock.
  int held = -1;
  f.ui.SetMessageBoxAnswer([&](const plat::ui::MessageBoxCall&) {
    held = plat::HeldLockCount();
    post = std::async(std::launch::async, [&] { screen().PostNotice(NT_MESSAGE_BOX, Box(MBM_DONE), &sink); });
    // The limit turns a post that is blocked by the screen lock into a failed check instead of a
    // test that hangs.
    posted = post.wait_for(std::chrono::seconds(10)) == std::future_status::ready;
    return IDOK;
  });
  Panel().Click(IDOK);
  post.wait();
  f.Pump();
  ASSERT_EQ(1u, f.ui.MessageBoxes().size());
  EXPECT_TRUE(posted) << "the worker waited for the box";
  if (plat::kThreadChecks) {
    EXPECT_EQ(0, held) << "the box was shown under a lock";
  }
  EXPECT_EQ(NT_ITEM_PICK, screen().GetCurrentNoticeType());
  EXPECT_TRUE(screen().IsNoticeQueued(NT_MESSAGE_BOX));
  EXPECT_EQ(std::vector<std::string>{"opening 6"}, sink.Take()) << "no answer while the data is wrong";
}

// That box runs a nested loop inside the notice's handler. An end of the notice the loop delivers
// (a close posted from another thread, an Exit's reset) waits until the handler returns: then the
// notice ends as asked, its answer not given, and a dropped one's sink hears null once.
TEST_F(NoticeQueue, ANoticeEndedWhileItsOwnBoxIsUpGoesOnlyWhenItsHandlerReturns) {
  struct Case {
    const char* name;
    std::function<void()> end;  // from a worker while the box is up
    std::vector<std::string> calls;
  };
  // The close is called on the worker itself and reaches the screen as a posted command. The reset
  // is handed to the user-interface thread, where the box's own loop runs it.
  const Case cases[] = {
      {"close posted from a worker", [&] { screen().CloseNotice(NT_ITEM_PICK); }, {"opening 6"}},
      {"reset", [&] { f.ui.OnUiThread([&] { screen().ResetScreen(); }); }, {"opening 6", "reply 6 unanswered"}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    screen().PostNotice(NT_ITEM_PICK, Pick(), &sink);
    ASSERT_EQ(NT_ITEM_PICK, screen().GetCurrentNoticeType());
    Panel().TypeInto(IDC_ITEM_QUANTITY, "many");
    // An answer of 0 leaves the box up, so its loop goes on running until the worker clicks OK.
    f.ui.SetMessageBoxAnswer([](const plat::ui::MessageBoxCall&) { return 0; });
    std::thread worker([&] {
      CWnd* box = nullptr;
      // The box's own loop runs the check.
      ASSERT_TRUE(f.ui.WaitOnUiThread([&] { return (box = f.ui.FindByClass(plat::ui::kMessageBoxClass)) != nullptr; }, 5000))
          << "no box";
      c.end();
      // Queued behind the end: the box's loop delivers the end first.
      f.ui.Click(f.ui.FindByText("OK", box));
    });
    // This click does not return before the box is gone, since the box's loop runs inside it. The
    // worker therefore has to be started first.
    Panel().Click(IDOK);
    worker.join();
    f.Pump();
    EXPECT_EQ(0, screen().GetCurrentNoticeType());
    EXPECT_FALSE(pane().IsWindowVisible());
    // The close gives no reply, while the reset gives one null reply; neither hands over the wrong
    // quantity.
    EXPECT_EQ(c.calls, sink.Take());

    // The screen goes on as before: the next notice shows and is answered.
    screen().PostNotice(NT_MESSAGE_BOX, Box(MBM_DONE), &sink);
    Panel().Click(IDOK);
    EXPECT_EQ((std::vector<std::string>{"opening 34", "reply 34"}), sink.Take());
    EXPECT_EQ(0, screen().GetCurrentNoticeType());
  }
}

// A dropped notice is gone: the close its sink makes as it is answered (as the world link closes
// every answered type) reaches no other notice of its type, here one the sink posted anew.
TEST_F(NoticeQueue, TheCloseOfADroppedNoticeReachesNoOtherNoticeOfItsType) {
  int reposts = 0;
  sink.onReply = [&](int type, void* result) {
    // Only the first null answer posts anew. Without the count each dropped notice would bring
    // another, and the reset would have no end.
    if (!result && reposts++ == 0) screen().PostNotice(type, Box(MBM_DONE), &sink);
    return true;
  };
  screen().PostNotice(NT_MESSAGE_BOX, Box(MBM_DONE), &sink);
  sink.Take();
  screen().ResetScreen();
  // The second null reply is the proof. The sink's close follows the new post, and had it reached
  // the new box, that box would have ended without a reply and the reset would have found nothing
  // to drop.
  EXPECT_EQ((std::vector<std::string>{"reply 34 unanswered", "opening 34", "reply 34 unanswered"}), sink.Take())
      << "the notice posted anew was closed unanswered";
  EXPECT_EQ(0, screen().GetCurrentNoticeType());
}

TEST_F(NoticeQueue, ResetAnswersTheShownAndEveryWaitingNoticeWithNullAndForgetsRefusals) {
  screen().PostNotice(NT_MESSAGE_BOX, Box(MBM_DONE), &sink);
  PostFromWorker(NT_INFO_TEXT, new InfoTextData, &sink);
  PostFromWorker(NT_OPTIONS, new OptionsData, &sink);
  f.Pump();
  screen().ResetScreen();
  EXPECT_EQ(0, screen().GetCurrentNoticeType());
  EXPECT_FALSE(screen().IsNoticeQueued(NT_INFO_TEXT));
  EXPECT_FALSE(pane().IsWindowVisible());
  // Types 18 and 35 get their null although they never opened, so a sink hears of the end of a
  // notice it was only waiting for.
  EXPECT_EQ((std::vector<std::string>{"opening 34", "reply 34 unanswered", "reply 18 unanswered", "reply 35 unanswered"}),
            sink.Take())
      << "the shown one first, then the waiting ones in their order";

  // A sink that posts anew as it undoes its part: that notice goes too.
  int reposts = 0;
  sink.onReply = [&](int type, void*) {
    // The options notice opens while the reset is still running, because the message box is
    // already gone when its sink is answered. The reset has to go on until this one is dropped
    // too.
    if (type == NT_MESSAGE_BOX && reposts++ == 0) screen().PostNotice(NT_OPTIONS, new OptionsData, &sink);
    return true;
  };
  screen().PostNotice(NT_MESSAGE_BOX, Box(MBM_DONE), &sink);
  sink.Take();
  screen().ResetScreen();
  EXPECT_EQ(0, screen().GetCurrentNoticeType());
  EXPECT_EQ((std::vector<std::string>{"reply 34 unanswered", "opening 35", "reply 35 unanswered"}), sink.Take());
  // The function refers to the local reposts. The last notice below is still up when the test
  // ends, and the reset in the destructor would call it after that variable is gone.
  sink.onReply = nullptr;

  // Two refusals before the reset do not count towards the next entry's five.
  sink.refusals = -1;
  PostFromWorker(NT_MESSAGE_BOX, Box(MBM_DONE), &sink);
  f.Pump();
  // The second refusal, after the one in Pump.
  screen().Tick();
  screen().ResetScreen();
  sink.refusals = 4;
  PostFromWorker(NT_MESSAGE_BOX, Box(MBM_DONE), &sink);
  f.Pump();
  // Pump and these ticks make four refusals. Had the two from before the reset been kept, the
  // limit of five would be reached at the second tick and the notice shown too early.
  for (int tick = 0; tick < 3; ++tick) screen().Tick();
  EXPECT_EQ(0, screen().GetCurrentNoticeType());
  screen().Tick();
  EXPECT_EQ(NT_MESSAGE_BOX, screen().GetCurrentNoticeType());
}

TEST_F(NoticeQueue, ANoticeCommandPostedBeforeAResetReachesNoNoticeAfterIt) {
  // Closes and the world-entry panel's enabling, posted from the request processor's thread
  // while the user-interface thread is busy with an Exit.
  screen().PostNotice(NT_WORLD_ENTRY, new LoginData{"Merrow", {}, {}}, &sink);
  // Disabled so that an enabling that gets through would be seen.
  screen().EnableNoticePanel(NT_WORLD_ENTRY, false);
  std::thread([&] {
    screen().CloseNotice(NT_WORLD_ENTRY);
    screen().EnableNoticePanel(NT_WORLD_ENTRY, true);
  }).join();
  // No Pump comes between the worker's two commands and this reset, so they are still waiting when
  // the old notice goes and a new one of the same type takes its place.
  screen().ResetScreen();
  screen().PostNotice(NT_WORLD_ENTRY, new LoginData{"Merrow", {}, {}}, &sink);
  screen().EnableNoticePanel(NT_WORLD_ENTRY, false);
  // Now the old commands are delivered. The type they name is on show again, so the type alone
  // cannot tell that they were meant for the notice before.
  f.Pump();
  EXPECT_EQ(NT_WORLD_ENTRY, screen().GetCurrentNoticeType()) << "the stale close reached no notice";
  EXPECT_FALSE(Panel().Control(IDC_GAME_NAME)->GetParent()->IsWindowEnabled()) << "nor the stale enabling";

  // Posted after the reset, they reach it.
  std::thread([&] { screen().EnableNoticePanel(NT_WORLD_ENTRY, true); }).join();
  f.Pump();
  EXPECT_TRUE(Panel().Control(IDC_GAME_NAME)->GetParent()->IsWindowEnabled());
  std::thread([&] { screen().CloseNotice(NT_WORLD_ENTRY); }).join();
  f.Pump();
  EXPECT_EQ(0, screen().GetCurrentNoticeType());
}

TEST_F(NoticeQueue, WorldEntryAndAMessageBoxInTheScreenMatchTheirGoldens) {
  screen().PostNotice(NT_WORLD_ENTRY, new LoginData{"Merrow", {"Islands", "Steppe", "Delta"}, {11, 12, 13}}, &sink);
  // Lets the panel finish painting before the pane is captured and compared with its golden.
  f.Pump();
  EXPECT_TRUE(dmtest::MatchesGolden(f.CaptureClient(&pane()), 0xd253c4dd9a7e81fdu, "notice_world_entry"));
  screen().CloseNotice(NT_WORLD_ENTRY);
  screen().PostNotice(NT_MESSAGE_BOX, Box(MBM_YES_NO), &sink);
  f.Pump();
  EXPECT_TRUE(dmtest::MatchesGolden(f.CaptureClient(&pane()), 0xec00a3b6e71b9849u, "notice_message_box"));
}

}  // namespace
