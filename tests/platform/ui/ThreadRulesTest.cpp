// The window layer's thread rules as the checked builds report them: window calls off the
// user-interface thread, and boxes and modal loops under a lock.
#include <gtest/gtest.h>

#include <functional>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

#include "platform/sys/HeldLocks.h"
#include "platform/ui/CDC.h"
#include "platform/ui/Desktop.h"
#include "platform/ui/MessageBox.h"
#include "platform/ui/MessageQueue.h"
#include "platform/ui/ThreadRules.h"
#include "runtime/CLock.h"
#include "tests/platform/ui/Probe.h"
#include "tests/support/UiDriver.h"

namespace {

using uitest::CProbe;

// Collects the reports of broken thread rules and compares them with the expected texts. The
// constructor puts in a handler that appends to a list, a test makes calls on its own thread or
// through OffThread, and Take hands over what has come in since the last Take. The handler can run
// on a worker thread, so the list is guarded by a mutex.
class ThreadRules : public ::testing::Test {
 protected:
  ThreadRules() {
    m_before = plat::ui::SetThreadRuleHandler([this](const std::string& broken) {
      std::lock_guard<std::mutex> lock(m_mutex);
      m_broken.push_back(broken);
    });
    // Without an answer waiting, a message box in a test would stay open for a user.
    ui.AnswerMessageBoxes(IDOK);
  }
  // The handler captures `this`, so the earlier one must be back before the fixture goes.
  ~ThreadRules() override { plat::ui::SetThreadRuleHandler(m_before); }
  void SetUp() override {
    // Skipping in SetUp keeps the test body from running at all, where no report would come.
    if (!plat::kThreadChecks) GTEST_SKIP() << "built without the thread checks";
  }

  std::vector<std::string> Take() {
    std::lock_guard<std::mutex> lock(m_mutex);
    // Leaves the list empty, so reports from one step cannot count in the next.
    return std::exchange(m_broken, {});
  }
  // Joins before it returns, so calls may capture the test's locals by reference and their reports
  // are in by then.
  static void OffThread(const std::function<void()>& call) { std::thread(call).join(); }

  dmtest::UiDriver ui;
  uitest::Log log;

 private:
  plat::ui::ThreadRuleHandler m_before;
  std::mutex m_mutex;
  std::vector<std::string> m_broken;
};

TEST_F(ThreadRules, EachWindowCallOffTheUserInterfaceThreadIsReportedAndRefused) {
  CProbe shown(&log, "shown");
  ASSERT_TRUE(shown.MakePopup(CRect(10, 10, 110, 60)));
  const struct {
    const char* report;
    std::function<void()> call;
  } cases[] = {
      {"CreateEx off the user-interface thread",
       [&] {
         // The C++ object may be made on the worker; it is the creation of its window that is
         // refused.
         CProbe made(&log, "made");
         EXPECT_FALSE(made.MakePopup(CRect(0, 0, 20, 20)));
       }},
      {"ShowWindow off the user-interface thread", [&] { EXPECT_FALSE(shown.ShowWindow(SW_HIDE)); }},
      {"SetWindowPos off the user-interface thread", [&] { shown.MoveWindow(20, 20, 100, 50); }},
      {"UpdateWindow off the user-interface thread", [&] { shown.UpdateWindow(); }},
      {"A device context on a window off the user-interface thread",
       [&] {
         CClientDC dc(&shown);
         dc.FillSolidRect(CRect(0, 0, 5, 5), RGB(255, 0, 0));
       }},
      {"DestroyWindow off the user-interface thread", [&] { EXPECT_FALSE(shown.DestroyWindow()); }},
      {"A modal loop off the user-interface thread", [&] { shown.RunModalLoop(); }},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.report);
    OffThread(c.call);
    const std::vector<std::string> broken = Take();
    ASSERT_FALSE(broken.empty());
    // Only the first report is compared, so a call may give rise to further ones.
    EXPECT_EQ(broken[0], c.report);
  }
  EXPECT_TRUE(shown.IsWindowVisible()) << "nothing done off the thread";
  CRect place;
  shown.GetWindowRect(place);
  // Still the rectangle it was created with, although the cases asked to move it to 20,20, to hide
  // it and to destroy it.
  EXPECT_EQ(CRect(10, 10, 110, 60), place);

  // The same calls on the user-interface thread are fine.
  shown.MoveWindow(20, 20, 100, 50);
  shown.ShowWindow(SW_HIDE);
  { CClientDC dc(&shown); }
  shown.UpdateWindow();
  // Comes last because the calls above need a living window.
  EXPECT_TRUE(shown.DestroyWindow());
  EXPECT_TRUE(Take().empty());
}

// The busy indicator's thread draws its animation itself: its window contexts are allowed, and
// nothing else of the window.
TEST_F(ThreadRules, AThreadThatDrawsOnWindowsMayTakeTheirContextsAndNothingMore) {
  CProbe shown(&log, "shown");
  ASSERT_TRUE(shown.MakePopup(CRect(10, 10, 110, 60)));
  OffThread([&] {
    plat::ui::DrawOnWindowsFromThisThread();
    CDC* dc = shown.GetDC();
    ASSERT_NE(nullptr, dc);
    shown.ReleaseDC(dc);
    // Refused in spite of the declaration, which covers device contexts only.
    shown.ShowWindow(SW_HIDE);
  });
  // The whole list is compared: one report means that taking and releasing the context gave none.
  EXPECT_EQ(Take(), std::vector<std::string>{"ShowWindow off the user-interface thread"});
  // A new thread that makes no declaration, so the same GetDC is now reported.
  OffThread([&] {
    CDC* dc = shown.GetDC();
    shown.ReleaseDC(dc);
  });
  EXPECT_EQ(Take(), std::vector<std::string>{"A device context on a window off the user-interface thread"})
      << "the declaration is the drawing thread's own";
}

TEST_F(ThreadRules, ABoxOrAModalLoopUnderALockIsReportedOnAnyThread) {
  CLock lock;
  {
    // The scope must end before the worker below takes the lock; otherwise the worker would wait
    // for it while this thread waits in join.
    CLockScope held(lock);
    // The box is still answered with IDOK: a held lock is reported but, unlike a window call off
    // the thread, does not stop the call.
    EXPECT_EQ(IDOK, AfxMessageBox("Under a lock"));
  }
  EXPECT_EQ(Take(), std::vector<std::string>{"A message box while the thread holds 1 lock entries"});
  OffThread([&] {
    CLockScope held(lock);
    // The same lock entered again by the same thread. The report counts entries, not locks, and so
    // says 2.
    CLockScope again(lock);
    AfxMessageBox("From a worker under a lock");
  });
  EXPECT_EQ(Take(), std::vector<std::string>{"A message box while the thread holds 2 lock entries"});

  CProbe owner(&log, "owner");
  ASSERT_TRUE(owner.MakePopup(CRect(0, 0, 50, 50)));
  // Queued before the loop starts, so that the loop runs it and ends with 7; otherwise
  // RunModalLoop would not return.
  plat::ui::Desktop::Get()->Queue().PostCall([&] { owner.EndModalLoop(7); });
  {
    CLockScope held(lock);
    EXPECT_EQ(7, owner.RunModalLoop());
  }
  EXPECT_EQ(Take(), std::vector<std::string>{"A modal loop while the thread holds 1 lock entries"});

  // Without a lock neither is reported.
  EXPECT_EQ(IDOK, AfxMessageBox("Free"));
  // A different result from the 7 above, so the value can only come from this loop.
  plat::ui::Desktop::Get()->Queue().PostCall([&] { owner.EndModalLoop(8); });
  EXPECT_EQ(8, owner.RunModalLoop());
  EXPECT_TRUE(Take().empty());
}

}  // namespace
