/*
 * Posts to the game screen from three worker threads at once and checks that the user-interface
 * thread handles each message exactly once, even while a message box or a dialog runs its own
 * loop. A screen subclass counts the messages by code, and a script on another thread clicks OK
 * only when the counts are full. The counts add up over both batches, so the second wait and the
 * closing checks expect twice the first batch.
 */
#include <gtest/gtest.h>

#include <atomic>
#include <thread>
#include <vector>

#include "model/SoundNumbers.h"
#include "platform/sys/Clock.h"
#include "platform/ui/CDialog.h"
#include "platform/ui/DialogTemplate.h"
#include "widgets/CBusyIndicator.h"
#include "tests/screen/fixture/GameScreenFixture.h"
#include "tests/support/ModalScript.h"

namespace {

using screentest::GameScreenFixture;

constexpr UINT kDialog = 9801;
// Runs during static initialisation, so the template is registered before the dialog is built from
// its number; the test asserts the result first.
const bool kRegistered = plat::ui::RegisterDialogTemplate(
    DialogResource(kDialog, 0, 0, 120, 40, WS_POPUP | WS_CAPTION | DS_MODALFRAME | DS_CENTER | DS_SETFONT,
                   "Nations", {DefPushButton("OK", IDOK, 40, 15, 40, 14)}));

// Counts every thread message the screen handles, by code.
class CountingScreen : public CGameScreen {
 public:
  using CGameScreen::CGameScreen;
  void OnPostedMessage(WPARAM wParam, LPARAM lParam) override {
    // The code is the low word of wParam. The bound keeps a larger code from writing past the
    // array, and a call on another thread goes on to the base class uncounted.
    if (IsUiThread() && LOWORD(wParam) < kCodes) ++m_handled[LOWORD(wParam)];
    CGameScreen::OnPostedMessage(wParam, lParam);
  }
  static constexpr int kCodes = 12;
  // Atomic because the user-interface thread adds while the script's thread reads.
  std::atomic<int> m_handled[kCodes] = {};
};

class ScreenThreads : public ::testing::Test {
 protected:
  static constexpr int kWorkers = 3;
  static constexpr int kRounds = 40;

  // The fixture builds its screen through this factory, which is what makes the downcast in
  // screen() valid.
  ScreenThreads() : f([](CWnd* frame, SIZE size) { return std::make_unique<CountingScreen>(frame, size); }) {}
  CountingScreen& screen() { return static_cast<CountingScreen&>(f.Screen()); }

  // Every service that posts, each once a round; codes 2 and 1 twice and once.
  void Work(int worker) {
    for (int i = 0; i < kRounds; ++i) {
      // Runs from 1 to BUSY_REASON_COUNT, shifted by the worker's number. Each begin is paired
      // with an end of the same reason, so the indicator must be idle once all is handled.
      const int reason = 1 + (i + worker) % CGameScreen::BUSY_REASON_COUNT;
      screen().SetStatusText("Scouting the frontier", i % 2 == 0);
      screen().SetMessageCountText(i % 3 ? "2 messages" : nullptr);
      screen().BeginBusy(reason);
      screen().EndBusy(reason);
      screen().PlaySound(SOUND_TRADE_RESULT);
      screen().SetClock(i, 100 + i, i % 2 != 0);
      screen().OnMessagesChanged(i % 2);
      screen().RefreshSpyTargetList();
      screen().EnableCommandPanes(i % 2 != 0);
      screen().UpdateEconomyPane();
      screen().HideBusy();
      screen().CloseNotice(5);
    }
  }
  std::vector<std::thread> StartWorkers() {
    std::vector<std::thread> workers;
    for (int w = 0; w < kWorkers; ++w) workers.emplace_back([this, w] { Work(w); });
    return workers;
  }
  // Whether every code of `batches` batches of workers has been handled.
  bool AllHandled(int batches) {
    // One batch is 3 * 40 = 120 messages for a code, and 240 for CODE_BUSY.
    const int each = batches * kWorkers * kRounds;
    for (int code = 1; code < CountingScreen::kCodes; ++code) {
      if (screen().m_handled[code] < (code == CGameScreen::CODE_BUSY ? 2 * each : each)) return false;
    }
    return true;
  }
  // Waits, on the script's thread, until the user-interface thread has handled every message.
  void AwaitHandled(int batches) {
    // Gives up after 6000 naps of 10 ms, about a minute, so that lost messages show as wrong
    // counts at the end and not as a hang.
    for (int i = 0; i < 6000 && !AllHandled(batches); ++i) std::this_thread::sleep_for(std::chrono::milliseconds(10));
  }

  GameScreenFixture f;
};

TEST_F(ScreenThreads, ServicesFromThreeThreadsAreHandledOnceEachWhileABoxAndADialogRunTheirLoops) {
  ASSERT_TRUE(kRegistered);
  // A message box of its own loop: shown, not answered by the hook.
  f.ui.SetMessageBoxAnswer([](const plat::ui::MessageBoxCall&) { return 0; });
  std::vector<std::thread> workers = StartWorkers();
  {
    dmtest::ModalScript answer([&] { return f.ui.FindByClass(plat::ui::kMessageBoxClass); },
                               [&](CWnd* box) {
                                 AwaitHandled(1);
                                 f.ui.Click(f.ui.FindById(IDOK, box));
                               },
                               60000);
    EXPECT_EQ(AfxMessageBox("Saving nation's status, please wait...", MB_OK), IDOK);
    EXPECT_TRUE(answer.Ran());
  }
  // Joined before the vector is assigned again, because replacing a thread that is still joinable
  // terminates the program.
  for (std::thread& worker : workers) worker.join();

  workers = StartWorkers();
  {
    CDialog dialog(kDialog, f.Frame());
    // Matches this very dialog, and only once it is visible, so the click cannot go to another
    // window.
    dmtest::ModalScript answer([&] { return f.ui.Find([&](CWnd* w) { return w == &dialog && w->IsWindowVisible(); }); },
                               [&](CWnd* shown) {
                                 AwaitHandled(2);
                                 f.ui.Click(f.ui.FindById(IDOK, shown));
                               },
                               60000);
    EXPECT_EQ(dialog.DoModal(), IDOK);
    EXPECT_TRUE(answer.Ran());
  }
  for (std::thread& worker : workers) worker.join();
  f.Pump();

  const int each = 2 * kWorkers * kRounds;
  for (int code = 1; code < CountingScreen::kCodes; ++code) {
    EXPECT_EQ(screen().m_handled[code], code == CGameScreen::CODE_BUSY ? 2 * each : each) << "code " << code;
  }
  EXPECT_EQ(screen().m_handled[0], 0);
  EXPECT_FALSE(screen().GetBusyIndicator()->IsBusy());
  EXPECT_TRUE(f.View()->IsWindowEnabled());  // the last round enables
  CString status;
  screen().GetStatusLine().GetLabel().GetWindowText(status);
  EXPECT_EQ(status, "Scouting the frontier");
}

}  // namespace
