// Start-ups that cannot go on: each shows its box (on standard error when the program runs
// headless with nobody to answer) and ends the program with status 1; a server that is merely
// not the latest lets the start go on with a word in the status line.
#include <gtest/gtest.h>

#include <sys/wait.h>

#include <cstdlib>
#include <fstream>
#include <sstream>
#include <string>

#include "platform/sys/ProfileStore.h"
#include "screen/CGameScreen.h"
#include "tests/app/ProgramFixture.h"
#include "tests/support/InstantClock.h"

namespace apptest {

namespace {

constexpr const char* kNoServer =
    "Unable to connect to game server! Make sure you're not behind a firewall and not using a proxy server. (The "
    "server may also be down for backup or maintenance.)";
constexpr const char* kNoAddress =
    "Unable to establish connection to the game server. Please make sure you have an active connection to the "
    "Internet.";
constexpr const char* kOutOfDate =
    "This version of the game is out of date and cannot be used. Please get the latest version.";
constexpr const char* kNotLatest =
    "This version of the game is not the latest, we recommend you download the latest version.";

struct ProgramRun {
  int status = -1;
  std::string errors;  // standard error
};

// The program itself, headless and with nobody to answer its boxes, with the settings the test
// wrote; a port of its own for the client.
ProgramRun RunProgram() {
  const char* program = std::getenv("DM_CLIENT");
  if (!program) return {};
  const std::string errors = ::testing::TempDir() + "driftmantle-errors.txt";
  const std::string command =
      std::string("DM_BACKEND=headless DM_CLIENT_PORT=0 '") + program + "' 2> '" + errors + "' > /dev/null";
  const int raw = std::system(command.c_str());
  ProgramRun run;
  run.status = WIFEXITED(raw) ? WEXITSTATUS(raw) : -1;
  std::ifstream file(errors);
  std::stringstream text;
  text << file.rdbuf();
  run.errors = text.str();
  return run;
}

std::string BoxLine(const char* text) { return std::string("Driftmantle: ") + text + "\n"; }

bool Contains(const std::string& text, const std::string& part) { return text.find(part) != std::string::npos; }

}  // namespace

TEST_F(ProgramTest, TheProgramEndsWithItsBoxOnStandardErrorAndStatusOneWhenStartUpFails) {
  WriteSetting("Init", "RootDir", DM_DATA_DIR);
  {
    SCOPED_TRACE("a host name nobody knows");
    WriteSetting("Init", "HostName", "no-such-host.invalid");
    const ProgramRun run = RunProgram();
    EXPECT_EQ(1, run.status);
    EXPECT_TRUE(Contains(run.errors, BoxLine(kNoAddress))) << run.errors;
  }
  {
    SCOPED_TRACE("a server that says the client is out of date");
    StartWorld();
    world.SetVersion(16, 0);
    const ProgramRun run = RunProgram();
    EXPECT_EQ(1, run.status);
    EXPECT_TRUE(Contains(run.errors, BoxLine(kOutOfDate))) << run.errors;
  }
}

TEST_F(ProgramTest, NoServerAnsweringEndsTheWaitWithItsBoxAndStatusOne) {
  // A port where nothing serves; the wait's passes sleep on a clock that moves at once.
  StartWorld();
  WriteSetting("Init", "HostPort", std::to_string(world.Port()));
  world.Stop();
  dmtest::InstantClock clock;
  dmtest::ClockScope scope(clock);
  EXPECT_EQ(1, Run());
  const auto boxes = ui.MessageBoxes();
  ASSERT_EQ(1u, boxes.size());
  EXPECT_STREQ(kNoServer, boxes[0].text.c_str());
  EXPECT_EQ(static_cast<UINT>(MB_OK | MB_ICONSTOP), boxes[0].type);
}

TEST_F(ProgramTest, AServerThatIsNotTheLatestLetsTheStartGoOnWithItsStatusLine) {
  StartWorld();
  world.SetVersion(15, 1);
  std::string status;
  COLORREF colour = 0;
  EXPECT_EQ(0, RunWithPlayer([&] {
              ASSERT_TRUE(WaitForWorldEntry());
              OnUi([&] {
                CString text;
                app.GetGameScreen()->GetStatusLine().GetLabel().GetWindowText(text);
                status = text.c_str();
                colour = app.GetGameScreen()->GetStatusColour();
                return true;
              });
            }));
  EXPECT_EQ(kNotLatest, status);
  EXPECT_EQ(CGameScreen::kErrorColour, colour);
  EXPECT_TRUE(ui.MessageBoxes().empty());
}

}  // namespace apptest
