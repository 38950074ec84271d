/*
 * Starts Xvfb as a child process, reads its display number through a pipe and puts it into
 * DISPLAY. The destructor ends the child and restores the variable. When a step fails, m_display
 * stays empty, which Ok() and the destructor go by, and m_error holds the reason.
 */
#include "tests/support/XvfbDisplay.h"

#include <fcntl.h>
#include <poll.h>
#include <signal.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdlib>
#include <vector>

extern char** environ;

namespace dmtest {

XvfbDisplay::XvfbDisplay() {
  int fds[2];
  if (pipe(fds) != 0) {
    m_error = "no pipe";
    return;
  }
  // Xvfb writes the display number it took to the descriptor given with -displayfd.
  const std::string fd = std::to_string(fds[1]);
  std::vector<std::string> args = {"Xvfb", "-displayfd", fd, "-screen", "0", "1024x768x24", "-nolisten", "tcp"};
  std::vector<char*> argv;
  for (std::string& a : args) argv.push_back(a.data());
  argv.push_back(nullptr);
  posix_spawn_file_actions_t actions;
  posix_spawn_file_actions_init(&actions);
  posix_spawn_file_actions_addclose(&actions, fds[0]);
  posix_spawn_file_actions_addopen(&actions, 2, "/dev/null", O_WRONLY, 0);
  const int spawned = posix_spawnp(&m_pid, "Xvfb", &actions, nullptr, argv.data(), environ);
  posix_spawn_file_actions_destroy(&actions);
  // With the parent's write end closed, an Xvfb that exits early ends the read at once instead of
  // after the timeout.
  close(fds[1]);
  if (spawned != 0) {
    m_pid = -1;
    close(fds[0]);
    m_error = "Xvfb could not be started";
    return;
  }
  std::string number;
  pollfd wait{fds[0], POLLIN, 0};
  // The 10 seconds apply to each byte. The bytes "99" and a newline give the display ":99".
  while (poll(&wait, 1, 10000) > 0) {
    char c = 0;
    if (read(fds[0], &c, 1) != 1 || c == '\n') break;
    number += c;
  }
  close(fds[0]);
  if (number.empty()) {
    m_error = "Xvfb did not tell its display";
    return;
  }
  m_display = ":" + number;
  const char* old = std::getenv("DISPLAY");
  m_hadDisplay = old != nullptr;
  if (old) m_oldDisplay = old;
  setenv("DISPLAY", m_display.c_str(), 1);
}

XvfbDisplay::~XvfbDisplay() {
  if (m_pid > 0) {
    kill(m_pid, SIGTERM);
    int status = 0;
    waitpid(m_pid, &status, 0);
  }
  // An empty m_display means the constructor never changed DISPLAY.
  if (m_display.empty()) return;
  if (m_hadDisplay) {
    setenv("DISPLAY", m_oldDisplay.c_str(), 1);
  } else {
    unsetenv("DISPLAY");
  }
}

}  // namespace dmtest
