#pragma once
// The client's application run whole inside the test, as its program runs it (AfxWinMain),
// against the test world on the loopback network, with settings of the test's own. A player
// thread acts on the screen while the application's message loop runs on the test's thread.
#include <gtest/gtest.h>

#include <atomic>
#include <functional>
#include <memory>
#include <string>

#include "app/CDriftmantleApp.h"
#include "tests/support/ProfileFolder.h"
#include "tests/support/UiDriver.h"
#include "tests/world/TestWorld.h"

namespace apptest {

// Threads of the process now.
int ThreadCount();
// Writes a value into the client's settings.
void WriteSetting(const char* section, const char* entry, const std::string& value);

class ProgramTest : public ::testing::Test {
 protected:
  ProgramTest();
  ~ProgramTest() override;

  // Starts the test world and points the client's settings at it.
  void StartWorld();
  // Runs the program until it ends while `player` acts from a thread of its own; the main
  // window is closed after the player returns, so a failed step cannot keep it running.
  // Answers the program's exit status. The player's steps on the user-interface thread are
  // answered until the player is done, also after the program ended.
  int RunWithPlayer(const std::function<void()>& player);
  int Run();
  // After Run: answers the user-interface steps of a thread that may still wait on them until
  // `done`, or joining that thread would wait for ever.
  void AnswerUntil(const std::atomic<bool>& done);
  // Whether the program of RunWithPlayer has ended.
  bool ProgramEnded() const { return m_programEnded; }

  // Player steps, from the player's thread.
  // Waits for the world-entry panel; false when it does not show.
  bool WaitForWorldEntry(int timeoutMs = 20000);
  // Logs in with the account and waits until the start-up data arrived and the map holds the
  // nation's cells.
  bool LogIn(const char* name, const char* password, int timeoutMs = 30000);
  // Fills the world-entry panel and presses OK, without waiting for what follows.
  bool SendLogIn(const char* name, const char* password, bool newPlayer = false);
  // Carries out a command of the command panes as a click on it would.
  void Command(int command, int argument = 0);
  void CloseMainWindow();
  // Runs `f` on the user-interface thread and answers its result.
  bool OnUi(const std::function<bool()>& f);
  // The status line's text, from any thread.
  std::string StatusText();

  dmtest::ProfileFolder profile;
  dmtest::UiDriver ui;
  testworld::TestWorld world;
  CDriftmantleApp app;

 private:
  std::atomic<bool> m_programEnded{false};
};

}  // namespace apptest
