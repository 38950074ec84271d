/*
 * Waits on several handles through poll() and marks which of them can be read, unless a
 * process-wide atomic error value makes the wait fail at once. The wake event is an eventfd that
 * turns readable on Set, so listing its handle among the items lets another thread end a wait.
 */
#include "platform/sock/Poll.h"

#include <poll.h>
#include <sys/eventfd.h>
#include <unistd.h>

#include <atomic>
#include <cerrno>
#include <cstdint>
#include <vector>

#include "platform/sock/SocketError.h"

namespace plat {
namespace {
std::atomic<int> g_waitFailure{0};
}  // namespace

void SetWaitFailure(int error) { g_waitFailure = error; }

int WaitReadable(PollItem* items, std::size_t count, int timeoutMs) {
  if (const int error = g_waitFailure.load()) {
    SetLastSocketError(error);
    return -1;
  }
  std::vector<pollfd> fds(count);
  for (std::size_t i = 0; i < count; ++i) {
    fds[i].fd = items[i].handle;
    fds[i].events = POLLIN;
    items[i].readable = false;
  }
  const int ready = poll(fds.data(), fds.size(), timeoutMs < 0 ? -1 : timeoutMs);
  if (ready < 0) {
    if (errno == EINTR) return 0;
    SetLastSocketErrorFromSystem();
    return -1;
  }
  int readable = 0;
  for (std::size_t i = 0; i < count; ++i) {
    // The system reports the three error bits though only POLLIN was asked for.
    if (fds[i].revents & (POLLIN | POLLERR | POLLHUP | POLLNVAL)) {
      items[i].readable = true;
      ++readable;
    }
  }
  return readable;
}

WakeEvent::WakeEvent() : m_fd(eventfd(0, EFD_NONBLOCK | EFD_CLOEXEC)) {}

WakeEvent::~WakeEvent() {
  if (m_fd >= 0) close(m_fd);
}

void WakeEvent::Set() {
  const std::uint64_t one = 1;
  [[maybe_unused]] const ssize_t written = write(m_fd, &one, sizeof one);
}

// One read takes the whole count and resets it to zero, so three Sets need a single Clear.
void WakeEvent::Clear() {
  std::uint64_t value = 0;
  [[maybe_unused]] const ssize_t got = read(m_fd, &value, sizeof value);
}

}  // namespace plat
