/*
 * Checks how messages travel between threads, windows, the application and message boxes, and how
 * the loop sleeps when there are none. The test's own thread acts as the UI thread: handlers run
 * on it while it pumps, sits in a message box or calls SendMessage, and worker threads post, send,
 * click or draw from outside. A worker that needs an answer from the UI thread must be joined
 * after the pumping that serves it, while one that merely posts can be joined first. Values shared
 * between the threads are atomics.
 */
#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <condition_variable>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <functional>
#include <mutex>
#include <thread>

#include "platform/audio/Audio.h"
#include "platform/audio/RecordingAudioBackend.h"
#include "platform/gfx/Context.h"
#include "platform/ui/Backend.h"
#include "platform/ui/CDC.h"
#include "platform/ui/CGdiObject.h"
#include "platform/ui/CWinApp.h"
#include "platform/ui/Desktop.h"
#include "platform/ui/DesktopSurface.h"
#include "platform/ui/MessageBox.h"
#include "tests/platform/ui/Probe.h"
#include "tests/support/ModalScript.h"
#include "tests/support/UiDriver.h"

namespace {

using uitest::CProbe;

// Answers WM_USER + 5 with the sum of its parameters, noting the thread it ran on.
class CAdder : public CProbe {
 public:
  using CProbe::CProbe;
  // Zero stands for "not run yet".
  std::atomic<DWORD> m_thread{0};
  // A plain int will do, since it is changed in WindowProc and read by the tests on the same UI
  // thread.
  int m_posted = 0;
  LRESULT WindowProc(UINT message, WPARAM wParam, LPARAM lParam) override {
    if (message == WM_USER + 5) {
      m_thread = GetCurrentThreadId();
      return static_cast<LRESULT>(wParam) + lParam;
    }
    if (message == WM_USER + 6) {
      ++m_posted;
      return 0;
    }
    return CProbe::WindowProc(message, wParam, lParam);
  }
};

// Takes the thread messages WM_USER + 1, noting whether a message box was open then.
class CTestApp : public CWinApp {
 public:
  // The name doubles as the caption of a box that is given none, as the posted box below expects.
  CTestApp() : CWinApp("Test") {}
  std::atomic<int> m_threadMessages{0};
  std::atomic<bool> m_duringBox{false};
  std::atomic<bool> m_boxOpen{false};
  bool m_quitOnMessage = false;
  BOOL PreTranslateMessage(MSG* pMsg) override {
    // A null hwnd marks a message posted to the thread rather than to a window. With no window
    // procedure to receive it, this is where it must be picked up.
    if (!pMsg->hwnd && pMsg->message == WM_USER + 1) {
      ++m_threadMessages;
      m_duringBox = m_boxOpen.load();
      if (m_quitOnMessage) PostQuitMessage(static_cast<int>(pMsg->wParam));
      // TRUE marks the message as handled, so the loop does not go on to dispatch it.
      return TRUE;
    }
    return CWinApp::PreTranslateMessage(pMsg);
  }
};

class Messages : public ::testing::Test {
 protected:
  // Members are destroyed in reverse order, so the window and the application go before the driver
  // they run on.
  dmtest::UiDriver ui;
  CTestApp app;
  CAdder frame{nullptr, "frame"};

  void SetUp() override {
    // Workers address their thread messages to this id, so it must name the thread that pumps.
    app.m_nThreadID = GetCurrentThreadId();
    ASSERT_TRUE(frame.MakePopup(CRect(0, 0, 200, 100)));
  }
};

TEST_F(Messages, UserMessagesReachWindowProcSentPostedAndFromOtherThreads) {
  EXPECT_EQ(frame.SendMessage(WM_USER + 5, 2, 40), 42);
  EXPECT_EQ(frame.m_thread.load(), GetCurrentThreadId());

  std::atomic<LRESULT> fromWorker{0};
  std::thread worker([&] { fromWorker = frame.SendMessage(WM_USER + 5, 1, 2); });
  // Pumping has to come before the join: the worker is blocked in SendMessage until this thread
  // runs the handler, and joining first would leave each waiting for the other. The wait ends once
  // the reply 1 + 2 = 3 has arrived.
  ASSERT_TRUE(ui.PumpUntil([&] { return frame.m_thread.load() != 0 && fromWorker.load() == 3; }));
  worker.join();
  EXPECT_EQ(frame.m_thread.load(), GetCurrentThreadId());  // it ran here, the worker waited

  EXPECT_TRUE(frame.PostMessage(WM_USER + 6));
  // Posting just queues the message; the handler runs at the next pump.
  EXPECT_EQ(frame.m_posted, 0);
  ui.PumpUntilIdle();
  EXPECT_EQ(frame.m_posted, 1);

  // A message posted to a window that is then destroyed is dropped.
  CAdder gone(nullptr, "gone");
  ASSERT_TRUE(gone.MakePopup(CRect(0, 0, 5, 5)));
  gone.PostMessage(WM_USER + 6);
  gone.DestroyWindow();
  ui.PumpUntilIdle();
  EXPECT_EQ(gone.m_posted, 0);
  EXPECT_FALSE(gone.PostMessage(WM_USER + 6));
}

TEST_F(Messages, ThreadMessagesFromWorkersGoToTheApplication) {
  std::thread worker([&] {
    for (int i = 0; i < 3; ++i) EXPECT_TRUE(PostThreadMessage(app.m_nThreadID, WM_USER + 1, i, 0));
    EXPECT_FALSE(PostThreadMessage(app.m_nThreadID + 1000, WM_USER + 1, 0, 0));
  });
  // Posting does not wait for delivery, so the worker can finish before anything is pumped; the
  // three messages stay queued until then.
  worker.join();
  ui.PumpUntilIdle();
  EXPECT_EQ(app.m_threadMessages.load(), 3);
}

TEST_F(Messages, AMessageBoxLoopDeliversThreadMessagesWhileItWaits) {
  // The worker posts while the box is open, waits until it is delivered, then answers the box.
  std::thread worker([&] {
    while (!ui.FindByClass(plat::ui::kMessageBoxClass)) std::this_thread::sleep_for(std::chrono::milliseconds(1));
    PostThreadMessage(app.m_nThreadID, WM_USER + 1, 7, 0);
    while (app.m_threadMessages.load() == 0) std::this_thread::sleep_for(std::chrono::milliseconds(1));
    // The click comes from the worker because the UI thread is inside AfxMessageBox until the box
    // is answered.
    ui.Click(ui.FindByText("OK", ui.FindByClass(plat::ui::kMessageBoxClass)));
  });
  // The flag is set and cleared on the UI thread around the call, so PreTranslateMessage sees it
  // true just when the box's own loop delivers the message.
  app.m_boxOpen = true;
  const int answer = AfxMessageBox("Waiting", MB_OK | MB_ICONSTOP);
  app.m_boxOpen = false;
  worker.join();
  EXPECT_EQ(answer, IDOK);
  EXPECT_EQ(app.m_threadMessages.load(), 1);
  EXPECT_TRUE(app.m_duringBox.load());
  ui.PumpUntilIdle();
  EXPECT_EQ(app.m_threadMessages.load(), 1);  // delivered once, not again after the box
}

TEST_F(Messages, ABoxPostedFromAWorkerShowsOnTheUiThreadWithoutHoldingTheWorker) {
  std::atomic<int> answered{0};
  std::atomic<DWORD> answeredOn{0};
  std::thread worker([&] {
    // The callback holds references to this test's locals, which is sound here because it runs
    // during the pump below, while they still exist.
    EXPECT_TRUE(AfxPostMessageBox("Create an account?", MB_YESNO | MB_ICONQUESTION, [&](int answer) {
      answeredOn = GetCurrentThreadId();
      answered = answer;
    }));
  });
  worker.join();  // returned before anyone answered
  EXPECT_EQ(answered.load(), 0);
  // The answer is set before the pump that opens the box, so the box is answered without a click.
  // The hook also sees the caption, filled in from the application's name.
  ui.SetMessageBoxAnswer([](const plat::ui::MessageBoxCall& call) {
    EXPECT_EQ(call.text, "Create an account?");
    EXPECT_EQ(call.caption, "Test");
    EXPECT_TRUE(call.onUiThread);
    return IDNO;
  });
  ui.PumpUntilIdle();
  EXPECT_EQ(answered.load(), IDNO);
  EXPECT_EQ(answeredOn.load(), app.m_nThreadID);
  EXPECT_EQ(ui.MessageBoxes().size(), 1u);
}

TEST_F(Messages, AQuitInsideABoxEndsTheBoxAndReachesTheOuterLoop) {
  app.m_quitOnMessage = true;
  std::thread worker([&] {
    while (!ui.FindByClass(plat::ui::kMessageBoxClass)) std::this_thread::sleep_for(std::chrono::milliseconds(1));
    // The 5 travels as wParam into PostQuitMessage, called from within the box's loop, and has to
    // come out as the quit code below.
    PostThreadMessage(app.m_nThreadID, WM_USER + 1, 5, 0);
  });
  const int answer = ::MessageBox(&frame, "Leave?", nullptr, MB_OKCANCEL);
  worker.join();
  // A box ended by a quit reports Cancel, though nobody pressed it.
  EXPECT_EQ(answer, IDCANCEL);
  EXPECT_FALSE(ui.FindByClass(plat::ui::kMessageBoxClass));
  ui.PumpUntilIdle();
  // The box's loop must not swallow the quit: it ends itself and leaves the quit for the outer
  // loop to find, code included.
  EXPECT_TRUE(ui.QuitPosted());
  EXPECT_EQ(ui.QuitCode(), 5);
}

TEST_F(Messages, HandlersReceiveTheirMessagesParametersUnpacked) {
  class CParent : public CProbe {
   public:
    using CProbe::CProbe;
    std::vector<UINT> m_kinds;
    CWnd* m_from = nullptr;
    UINT m_hit = 0;
    std::vector<BOOL> m_active;
    HBRUSH OnCtlColor(CDC* pDC, CWnd* pWnd, UINT nCtlColor) override {
      m_kinds.push_back(nCtlColor);
      m_from = pWnd;
      pDC->SetTextColor(RGB(255, 255, 0));
      return static_cast<HBRUSH>(GetStockObject(BLACK_BRUSH));
    }
    BOOL OnSetCursor(CWnd*, UINT nHitTest, UINT) override {
      m_hit = nHitTest;
      // TRUE says the cursor has been dealt with, which stops the child under the pointer from
      // choosing its own.
      return TRUE;
    }
    void OnActivateApp(BOOL bActive, DWORD) override { m_active.push_back(bActive); }
  };
  CParent parent(nullptr, "parent");
  CProbe control(nullptr, "control");
  ASSERT_TRUE(parent.MakePopup(CRect(0, 0, 100, 100)));
  ASSERT_TRUE(control.MakeChild(&parent, CRect(0, 0, 10, 10), 1043));
  CDC* dc = control.GetDC();
  // The seven messages are consecutive and in the same order as the CTLCOLOR_ codes, so each code
  // is the message less WM_CTLCOLORMSGBOX: the first gives 0 and WM_CTLCOLORSTATIC gives 6.
  for (UINT message = WM_CTLCOLORMSGBOX; message <= WM_CTLCOLORSTATIC; ++message) {
    const LRESULT brush =
        parent.SendMessage(message, reinterpret_cast<WPARAM>(dc->m_hDC), reinterpret_cast<LPARAM>(&control));
    EXPECT_EQ(brush, reinterpret_cast<LRESULT>(GetStockObject(BLACK_BRUSH)));
  }
  EXPECT_EQ(parent.m_kinds, (std::vector<UINT>{CTLCOLOR_MSGBOX, CTLCOLOR_EDIT, CTLCOLOR_LISTBOX, CTLCOLOR_BTN,
                                               CTLCOLOR_DLG, CTLCOLOR_SCROLLBAR, CTLCOLOR_STATIC}));
  EXPECT_EQ(parent.m_from, &control);
  // The handler set this colour on the CDC it was given, so the handle in wParam must lead back to
  // the same drawing state as dc.
  EXPECT_EQ(dc->GetTextColor(), RGB(255, 255, 0));
  control.ReleaseDC(dc);

  // The cursor question goes to the parent first, with the hit code.
  ui.MoveTo(5, 5);
  ui.ActivateApp(false);
  ui.ActivateApp(true);
  ui.PumpUntilIdle();
  EXPECT_EQ(parent.m_hit, static_cast<UINT>(HTCLIENT));
  EXPECT_EQ(parent.m_active, (std::vector<BOOL>{FALSE, TRUE}));
}

TEST_F(Messages, AModalBoxIsAnsweredByAScriptOnASecondThread) {
  // The script has to exist before the box opens, because AfxMessageBox blocks this thread. Its
  // first function finds the box, and its second receives that box and acts on it.
  dmtest::ModalScript answer([&] { return ui.FindByClass(plat::ui::kMessageBoxClass); },
                             [&](CWnd* box) { ui.Click(ui.FindByText("Cancel", box)); });
  EXPECT_EQ(AfxMessageBox("Go on?", MB_OKCANCEL), IDCANCEL);
  EXPECT_TRUE(answer.Ran());
}

TEST_F(Messages, ATuneThatEndsNotifiesItsWindowWhileTheWindowLives) {
  class CListener : public CProbe {
   public:
    using CProbe::CProbe;
    std::vector<std::pair<WPARAM, LPARAM>> m_notices;
    LRESULT WindowProc(UINT message, WPARAM wParam, LPARAM lParam) override {
      // The notice is noted and still passed on, so the base class sees the same messages as in
      // any other probe.
      if (message == plat::MM_MCINOTIFY) m_notices.emplace_back(wParam, lParam);
      return CProbe::WindowProc(message, wParam, lParam);
    }
  };
  // The process id keeps test processes running at the same time from sharing, or removing, one
  // another's file.
  const std::string tune =
      (std::filesystem::temp_directory_path() / ("dm_notice_" + std::to_string(::getpid()) + ".mid")).string();
  // The stream is a temporary, so the file is written and closed by the end of this statement,
  // before the sequencer opens it.
  std::ofstream(tune) << "MThd";
  plat::RecordingAudioBackend backend;
  plat::SetAudioBackend(&backend);
  CListener listener(nullptr, "listener");
  ASSERT_TRUE(listener.MakePopup(CRect(0, 0, 10, 10)));
  plat::MciDeviceId device = 0;
  ASSERT_EQ(plat::MciOpenSequencer(tune.c_str(), &device), 0u);
  ASSERT_EQ(plat::MciPlay(device, &listener), 0u);
  // The audio layer reports from a thread of its own.
  std::thread([&] { backend.FinishMusic(device); }).join();
  // The report made on the other thread reaches the window through the message queue, so it shows
  // up after a pump.
  ui.PumpUntilIdle();
  ASSERT_EQ(listener.m_notices.size(), 1u);
  EXPECT_EQ(listener.m_notices[0].first, plat::MCI_NOTIFY_SUCCESSFUL);
  EXPECT_EQ(listener.m_notices[0].second, static_cast<LPARAM>(device));

  // A notice for a window that has gone is dropped.
  CListener gone(nullptr, "gone");
  ASSERT_TRUE(gone.MakePopup(CRect(0, 0, 10, 10)));
  // Playing again names a new window to notify, which is why the listener's count must stay at one
  // below.
  ASSERT_EQ(plat::MciPlay(device, &gone), 0u);
  gone.DestroyWindow();
  backend.FinishMusic(device);
  ui.PumpUntilIdle();
  EXPECT_TRUE(gone.m_notices.empty());
  EXPECT_EQ(listener.m_notices.size(), 1u);
  // The device is closed while its backend is still installed, and the pointer to the local
  // backend is withdrawn before that object goes out of scope.
  plat::MciClose(device);
  plat::SetAudioBackend(nullptr);
  std::remove(tune.c_str());
}


// A backend that sleeps in its own wait, as a real window's does: the loop must sleep there until
// posted work, another thread's drawing or the next frame wakes it, never on a timer of its own.
class CWaitingBackend : public plat::ui::Backend {
 public:
  const char* Name() const override { return "waiting"; }
  void Attach(plat::ui::Desktop& desktop) override { m_desktop = &desktop; }
  void Detach() override { m_desktop = nullptr; }
  // Tells the loop that it may sleep in WaitForEvents.
  bool CanWait() const override { return true; }
  // "Shows" what changed, as a real backend presents it.
  void Pump() override {
    ++m_pumps;
    if (!m_desktop) return;
    // Other threads may be drawing on the surface, so the desktop is locked while the changed area
    // is taken. An empty area means there was nothing new to show, and m_shown stays as it is.
    std::lock_guard<std::recursive_mutex> lock(m_desktop->Mutex());
    if (!m_desktop->Surface().TakeDirty().IsRectEmpty()) ++m_shown;
  }
  void WaitForEvents(int timeoutMs) override {
    std::unique_lock<std::mutex> lock(m_mutex);
    ++m_waits;
    const auto woken = [&] { return m_woken; };
    // A negative timeout means no limit: just Wake ends the wait. In both branches the predicate
    // ignores spurious wake-ups and returns at once if Wake came before the wait began.
    if (timeoutMs < 0) {
      m_wake.wait(lock, woken);
    } else {
      m_wake.wait_for(lock, std::chrono::milliseconds(timeoutMs), woken);
    }
    // The wake is used up here, so the next wait sleeps again; several wakes before one wait count
    // as one.
    m_woken = false;
  }
  void Wake() override {
    {
      // The flag changes under the mutex the waiter holds while testing it, so a wake cannot slip
      // in between its test and its sleep and be lost.
      std::lock_guard<std::mutex> lock(m_mutex);
      m_woken = true;
    }
    m_wake.notify_all();
  }

  std::atomic<int> m_pumps{0};
  std::atomic<int> m_waits{0};
  std::atomic<int> m_shown{0};

 private:
  plat::ui::Desktop* m_desktop = nullptr;
  std::mutex m_mutex;
  std::condition_variable m_wake;
  bool m_woken = false;
};

TEST(WaitingLoop, SleepsInTheBackendUntilAPostOrAnotherThreadsDrawingWakesIt) {
  CWaitingBackend backend;
  // The driver keeps a pointer to the backend, so the backend is declared first and outlives it.
  dmtest::UiDriver ui(plat::ui::DesktopConfig(), &backend);
  CProbe frame(nullptr, "frame");
  ASSERT_TRUE(frame.MakePopup(CRect(0, 0, 200, 100)));
  ui.PumpUntilIdle();
  const DWORD uiThread = GetCurrentThreadId();
  constexpr UINT kPing = WM_USER + 1, kDone = WM_USER + 2;
  // The -1 cannot be taken for a result: zero appears just when the worker has measured it.
  std::atomic<int> pings{0}, pumpsWhileIdle{-1}, shownBefore{0};
  std::atomic<bool> drawnShown{false};
  std::thread worker([&] {
    const auto waitFor = [](const std::function<bool()>& done) {
      // At most 400 sleeps of 5 ms, about two seconds, so a wake that never comes ends in a failed
      // expectation instead of a worker stuck for good.
      for (int i = 0; i < 400 && !done(); ++i) std::this_thread::sleep_for(std::chrono::milliseconds(5));
    };
    waitFor([&] { return backend.m_waits.load() > 0; });
    // With the loop already waiting and nothing posted or drawn, 200 ms should pass without a
    // pump; a loop that polled on a timer would raise the count.
    const int pumps = backend.m_pumps.load();
    std::this_thread::sleep_for(std::chrono::milliseconds(200));
    pumpsWhileIdle = backend.m_pumps.load() - pumps;
    PostThreadMessage(uiThread, kPing, 0, 0);
    waitFor([&] { return pings.load() == 1; });
    // Drawing on a window from this thread, as the busy indicator does, is shown.
    shownBefore = backend.m_shown.load();
    // The context is made, used and destroyed on this thread with no message posted, so the
    // drawing itself has to wake the loop. The count was read beforehand, so a rise afterwards
    // shows that the change was presented.
    gfx::Context* window = plat::ui::CreateWindowContext(&frame);
    window->SetColor(12);
    window->FillRect(0, 0, 10, 10);
    gfx::DestroyContext(window);
    waitFor([&] { return backend.m_shown.load() > shownBefore.load(); });
    drawnShown = backend.m_shown.load() > shownBefore.load();
    // Posted whether or not the waits succeeded, since it is what ends the UI thread's loop.
    PostThreadMessage(uiThread, kDone, 0, 0);
  });
  MSG msg;
  // Ends at kDone, or at a quit, for which GetMessage returns zero. Between messages the thread
  // sleeps in the backend, which is what the worker measures.
  while (::GetMessage(&msg, nullptr, 0, 0) && msg.message != kDone) {
    if (msg.message == kPing) ++pings;
    ::DispatchMessage(&msg);
  }
  worker.join();
  EXPECT_EQ(pumpsWhileIdle.load(), 0);
  EXPECT_EQ(pings.load(), 1);
  EXPECT_TRUE(drawnShown.load());
}

}  // namespace
