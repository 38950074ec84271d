/*
 * Forwards termination signals through a pipe to a thread that runs the callback. Construction
 * claims g_installed, makes the pipe, starts the reader and installs the handlers last, so no
 * signal arrives before there is somewhere to send it. Destruction goes the other way round. It
 * joins the thread, so it must not run inside the callback.
 */
#include "TerminationWatch.h"

#include <fcntl.h>
#include <signal.h>
#include <unistd.h>

#include <atomic>
#include <cerrno>
#include <iterator>

namespace plat {
namespace {

constexpr int kSignals[] = {SIGTERM, SIGINT};
constexpr char kRequest = 'r';
constexpr char kStop = 's';

// What the handler touches: plain ints, set before the handlers go in and cleared after they
// are out.
volatile sig_atomic_t g_writeEnd = -1;
std::atomic<bool> g_installed{false};
struct sigaction g_previous[2];

void OnTerminationSignal(int) {
  // write may change errno, and the interrupted code may be about to read its own.
  const int saved = errno;
  struct sigaction fallback {};
  fallback.sa_handler = SIG_DFL;
  sigemptyset(&fallback.sa_mask);
  for (int signal : kSignals) sigaction(signal, &fallback, nullptr);
  const char request = kRequest;
  if (g_writeEnd >= 0) {
    [[maybe_unused]] const ssize_t written = write(g_writeEnd, &request, 1);
  }
  errno = saved;
}

}  // namespace

TerminationWatch::TerminationWatch(std::function<void()> onRequest) : m_onRequest(std::move(onRequest)) {
  if (g_installed.exchange(true)) return;
  int ends[2];
  if (pipe2(ends, O_CLOEXEC) != 0) {
    g_installed = false;
    return;
  }
  g_writeEnd = ends[1];
  m_watching = true;
  m_thread = std::thread([this, readEnd = ends[0]] {
    for (;;) {
      char byte = 0;
      const ssize_t got = read(readEnd, &byte, 1);
      if (got < 0 && errno == EINTR) continue;
      if (got <= 0 || byte == kStop) break;
      if (m_onRequest) m_onRequest();
    }
    close(readEnd);
  });
  struct sigaction action {};
  action.sa_handler = OnTerminationSignal;
  sigemptyset(&action.sa_mask);
  // Blocking calls elsewhere that support it resume after the signal instead of failing with
  // EINTR.
  action.sa_flags = SA_RESTART;
  for (size_t i = 0; i < std::size(kSignals); ++i) sigaction(kSignals[i], &action, &g_previous[i]);
}

TerminationWatch::~TerminationWatch() {
  if (!m_watching) return;
  for (size_t i = 0; i < std::size(kSignals); ++i) sigaction(kSignals[i], &g_previous[i], nullptr);
  const int writeEnd = g_writeEnd;
  const char stop = kStop;
  // A pipe keeps its order, so requests queued earlier are still served before the thread sees the
  // stop byte.
  [[maybe_unused]] const ssize_t written = write(writeEnd, &stop, 1);
  m_thread.join();
  g_writeEnd = -1;
  close(writeEnd);
  g_installed = false;
}

}  // namespace plat
