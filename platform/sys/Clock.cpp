/*
 * Supplies the process's time through a replaceable clock pointer, with one clock that follows
 * real time and one that is moved by hand. On the stepped clock each sleeper or waiter records its
 * deadline in a shared set under the mutex and removes it on waking, which is what the waiter
 * counts are taken from. Advance and Set change the time under that mutex and then wake the
 * sleepers.
 */
#include "platform/sys/Clock.h"

#include <algorithm>
#include <atomic>
#include <chrono>
#include <ctime>
#include <thread>

namespace plat {

namespace {
SystemClock g_systemClock;
std::atomic<Clock*> g_clock{&g_systemClock};
// Stepped waits poll at this real-time period so that they also see the waiter's condition.
constexpr auto kSteppedPoll = std::chrono::milliseconds(1);
}  // namespace

Tick SystemClock::Now() {
  using namespace std::chrono;
  // Cutting the count to 32 bits is what makes ticks wrap.
  return static_cast<Tick>(
      duration_cast<milliseconds>(steady_clock::now().time_since_epoch()).count());
}

void SystemClock::Sleep(std::uint32_t ms) {
  std::this_thread::sleep_for(std::chrono::milliseconds(ms));
}

bool SystemClock::WaitFor(std::condition_variable& cv, std::unique_lock<std::mutex>& lock,
                          std::uint32_t ms, const std::function<bool()>& ready) {
  return cv.wait_for(lock, std::chrono::milliseconds(ms), ready);
}

Tick SteppedClock::Now() {
  std::lock_guard<std::mutex> guard(m_mutex);
  return m_now;
}

void SteppedClock::Sleep(std::uint32_t ms) {
  std::unique_lock<std::mutex> guard(m_mutex);
  // The sum may wrap: from 0xFFFFFFF0, 32 ms gives a deadline of 0x10, and TickReached still sees
  // a distance of -32.
  const Tick due = m_now + ms;
  m_dues.insert(due);
  m_changed.wait(guard, [&] { return TickReached(m_now, due); });
  // Erasing through find removes a single entry; erasing by value would also drop other waiters
  // with the same deadline.
  m_dues.erase(m_dues.find(due));
}

bool SteppedClock::WaitFor(std::condition_variable& cv, std::unique_lock<std::mutex>& lock,
                           std::uint32_t ms, const std::function<bool()>& ready) {
  Tick due;
  {
    std::lock_guard<std::mutex> guard(m_mutex);
    due = m_now + ms;
    m_dues.insert(due);
  }
  bool result = false;
  for (;;) {
    // Tested before the deadline, so a condition that already holds wins even with a wait of 0 ms.
    // The clock's mutex is not held here, so ready() may read this clock.
    if (ready()) {
      result = true;
      break;
    }
    if (TickReached(Now(), due)) break;
    // Advance signals the clock's own condition variable, not the caller's `cv`, so a short
    // real-time wait is needed to notice stepped time.
    cv.wait_for(lock, kSteppedPoll);
  }
  std::lock_guard<std::mutex> guard(m_mutex);
  m_dues.erase(m_dues.find(due));
  return result;
}

void SteppedClock::Advance(std::uint32_t ms) {
  {
    std::lock_guard<std::mutex> guard(m_mutex);
    m_now += ms;
  }
  m_changed.notify_all();
}

void SteppedClock::Set(Tick now) {
  {
    std::lock_guard<std::mutex> guard(m_mutex);
    m_now = now;
  }
  m_changed.notify_all();
}

int SteppedClock::Waiters() {
  std::lock_guard<std::mutex> guard(m_mutex);
  return static_cast<int>(m_dues.size());
}

int SteppedClock::Overdue() {
  std::lock_guard<std::mutex> guard(m_mutex);
  return static_cast<int>(std::count_if(m_dues.begin(), m_dues.end(),
                                        [this](Tick due) { return TickReached(m_now, due); }));
}

Clock& GetClock() { return *g_clock.load(std::memory_order_acquire); }

void SetClock(Clock* clock) {
  // Only the pointer is stored, so the clock must outlive its installation and any call still
  // using it.
  g_clock.store(clock ? clock : &g_systemClock, std::memory_order_release);
}

std::int64_t WallTime() { return static_cast<std::int64_t>(std::time(nullptr)); }

std::string AscTimeNow() {
  std::time_t now = std::time(nullptr);
  std::tm local{};
  localtime_r(&now, &local);
  char text[64];
  std::strftime(text, sizeof text, "%a %b %e %H:%M:%S %Y\n", &local);
  return text;
}

}  // namespace plat
