/*
 * Runs the whole client on the test's thread while a second thread plays the user, and brings both
 * to an end. RunWithPlayer starts the player thread, enters AfxWinMain through Run, then keeps
 * serving user-interface calls until the player is done. Player steps reach the widgets through
 * the user-interface thread and poll there for the state they expect. StartWorld has to come
 * before the run, because it writes the host, port and data folder into the settings.
 */
#include "tests/app/ProgramFixture.h"

#include <unistd.h>

#include <atomic>
#include <chrono>
#include <condition_variable>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <mutex>
#include <string>
#include <thread>

#include "link/CWorldLink.h"
#include "model/CNation.h"
#include "model/CStatisticSource.h"
#include "model/NoticeRecords.h"
#include "panels/PanelResource.h"
#include "platform/sys/ProfileStore.h"
#include "screen/CGameScreen.h"
#include "tests/world/Worlds.h"

namespace apptest {

namespace {

testworld::TestWorldOptions WorldOptions() {
  testworld::TestWorldOptions options;
  // Port 0 lets the system pick a free port, so StartWorld asks for the number only after the
  // world has started.
  options.port = 0;
  if (std::getenv("DM_WORLD_LOG")) options.log = [](const std::string& line) { std::fprintf(stderr, "world: %s\n", line.c_str()); };
  return options;
}

// A program that has not ended well before the test's time limit is stuck: every thread's stack
// goes to the test's output (when a debugger is at hand) before the limit kills it silently.
class StuckWatch {
 public:
  StuckWatch() : m_thread([this] { Watch(); }) {}
  ~StuckWatch() {
    {
      std::lock_guard<std::mutex> lock(m_mutex);
      // Set under the lock, so the watcher cannot test the flag, miss the notification and then
      // sleep out its full wait.
      m_ended = true;
    }
    m_wake.notify_all();
    m_thread.join();
  }

 private:
  void Watch() {
    std::unique_lock<std::mutex> lock(m_mutex);
    // True means the run ended in time. After 240 s the watcher only reports and does not stop the
    // program.
    if (m_wake.wait_for(lock, std::chrono::seconds(240), [this] { return m_ended; })) return;
    std::fprintf(stderr, "The program is stuck; the stacks of its threads follow.\n");
    // The redirections work in order: gdb's output joins the test's stderr, then its own
    // complaints are dropped. The empty input keeps it from waiting at a prompt.
    const std::string command = "gdb -p " + std::to_string(::getpid()) +
                                " -batch -ex 'thread apply all bt' </dev/null 1>&2 2>/dev/null";
    if (std::system(command.c_str()) != 0) std::fprintf(stderr, "(no stacks: gdb failed)\n");
  }

  std::mutex m_mutex;
  std::condition_variable m_wake;
  bool m_ended = false;
  // Declared last, because the thread starts in the constructor and uses the members above at
  // once.
  std::thread m_thread;
};

}  // namespace

int ThreadCount() {
  int count = 0;
  for ([[maybe_unused]] const auto& entry : std::filesystem::directory_iterator("/proc/self/task")) ++count;
  return count;
}

void WriteSetting(const char* section, const char* entry, const std::string& value) {
  plat::ProfileStore store(plat::ProfileStore::PathFor("Belvo", "Driftmantle"));
  store.WriteString(section, entry, value);
}

ProgramTest::ProgramTest() : world(testworld::DefaultWorld(), WorldOptions()) {
  // Boxes are recorded and answered with their first button.
  ui.AnswerMessageBoxes(IDOK);
  app.SetLocalPort(0);
}

// The body runs before the members are destroyed, so the world stops while `app` still exists.
ProgramTest::~ProgramTest() { world.Stop(); }

void ProgramTest::StartWorld() {
  ASSERT_TRUE(world.Start());
  WriteSetting("Init", "HostName", "127.0.0.1");
  WriteSetting("Init", "HostPort", std::to_string(world.Port()));
  WriteSetting("Init", "RootDir", DM_DATA_DIR);
}

int ProgramTest::Run() {
  char name[] = "driftmantle";
  char* argv[] = {name};
  const int code = AfxWinMain(1, argv);
  ui.PumpUntilIdle();
  return code;
}

int ProgramTest::RunWithPlayer(const std::function<void()>& player) {
  StuckWatch watch;
  std::atomic<bool> done{false};
  m_programEnded = false;
  std::thread playing([&] {
    player();
    // Whatever the player left, the program ends.
    while (!m_programEnded) {
      // Repeated because a close does nothing while there is no main window; a failed assertion in
      // the player also lands here.
      CloseMainWindow();
      std::this_thread::sleep_for(std::chrono::milliseconds(200));
    }
    done = true;
  });
  const int code = Run();
  // Must precede AnswerUntil: the player's closing loop ends on this flag, and only then is `done`
  // set.
  m_programEnded = true;
  AnswerUntil(done);
  playing.join();
  return code;
}

std::string ProgramTest::StatusText() {
  CString text;
  OnUi([&] {
    app.GetGameScreen()->GetStatusLine().GetLabel().GetWindowText(text);
    return true;
  });
  return text.c_str();
}

void ProgramTest::AnswerUntil(const std::atomic<bool>& done) {
  while (!done) {
    ui.PumpUntilIdle();
    std::this_thread::sleep_for(std::chrono::milliseconds(1));
  }
}

// The local result can be captured by reference because the call returns after `f` has run.
bool ProgramTest::OnUi(const std::function<bool()>& f) {
  bool result = false;
  ui.OnUiThread([&] { result = f(); });
  return result;
}

bool ProgramTest::WaitForWorldEntry(int timeoutMs) {
  return ui.WaitOnUiThread(
      [this] {
        CGameScreen* screen = app.GetGameScreen();
        return screen && screen->GetCurrentNoticeType() == NT_WORLD_ENTRY && ui.FindById(IDC_GAME_NAME);
      },
      timeoutMs);
}

// The timeout covers only the wait after OK; SendLogIn first waits up to 20 s for the panel, so
// the defaults allow about 50 s.
bool ProgramTest::LogIn(const char* name, const char* password, int timeoutMs) {
  if (!SendLogIn(name, password)) return false;
  return ui.WaitOnUiThread(
      [this] {
        CWorldLink* link = app.GetWorldLink();
        CNation* nation = app.GetNation();
        return link && nation && link->AreAwaitedCodesReceived() && !link->IsDataWaitRunning() &&
               nation->GetStatistic(CStatisticSource::STAT_CELLS) > 0;
      },
      timeoutMs);
}

bool ProgramTest::SendLogIn(const char* name, const char* password, bool newPlayer) {
  if (!WaitForWorldEntry()) return false;
  CWnd* ok = nullptr;
  CWnd* existing = nullptr;
  OnUi([&] {
    ui.FindById(IDC_GAME_NAME)->SetWindowText(name);
    ui.FindById(IDC_PASSWORD)->SetWindowText(password);
    CWnd* panel = ui.FindById(IDC_GAME_NAME)->GetParent();
    ok = ui.FindById(IDOK, panel);
    // With `newPlayer` this holds the new-player button. It is clicked before OK, so the choice is
    // made when the panel is answered.
    existing = ui.FindById(newPlayer ? IDC_NEW_PLAYER : IDC_CONTINUE, panel);
    return true;
  });
  if (!ok || !existing) return false;
  ui.Click(existing);
  ui.Click(ok);
  return true;
}

void ProgramTest::Command(int command, int argument) {
  ui.OnUiThread([&] { app.OnCommand(command, argument); });
}

void ProgramTest::CloseMainWindow() {
  ui.OnUiThread([this] {
    // Posted, not sent, so the caller returns before the close is handled.
    if (CWnd* frame = app.GetMainWnd(); frame && ::IsWindow(frame)) frame->PostMessage(WM_CLOSE);
  });
}

}  // namespace apptest
