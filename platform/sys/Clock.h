#pragma once
// Millisecond tick count with wrap-safe comparisons, sleeping, and a clock seam that tests step.
#include <condition_variable>
#include <cstdint>
#include <functional>
#include <mutex>
#include <set>
#include <string>

namespace plat {

using Tick = std::uint32_t;  // milliseconds; wraps after about 49.7 days

// Signed distance from `earlier` to `later`; correct across the wrap as long as the two lie
// within 2^31 ms of each other. Never compare ticks with plain < or >=.
constexpr std::int32_t TickDiff(Tick later, Tick earlier) {
  return static_cast<std::int32_t>(later - earlier);
}
constexpr bool TickReached(Tick now, Tick due) { return TickDiff(now, due) >= 0; }
constexpr Tick TickElapsed(Tick now, Tick since) { return now - since; }

// The source of time for everything in the process.
class Clock {
 public:
  virtual ~Clock() = default;
  virtual Tick Now() = 0;
  virtual void Sleep(std::uint32_t ms) = 0;
  // Waits on `cv` (with `lock` held) until `ready()` is true or `ms` of this clock's time have
  // passed. Answers ready()'s final value.
  virtual bool WaitFor(std::condition_variable& cv, std::unique_lock<std::mutex>& lock,
                       std::uint32_t ms, const std::function<bool()>& ready) = 0;
};

// Real time from the monotonic clock.
class SystemClock final : public Clock {
 public:
  Tick Now() override;
  void Sleep(std::uint32_t ms) override;
  bool WaitFor(std::condition_variable& cv, std::unique_lock<std::mutex>& lock, std::uint32_t ms,
               const std::function<bool()>& ready) override;
};

// Time that moves only when a test calls Advance. Sleepers and timed waiters wake as soon as
// the stepped time reaches their deadline.
class SteppedClock final : public Clock {
 public:
  explicit SteppedClock(Tick start = 0) : m_now(start) {}
  Tick Now() override;
  void Sleep(std::uint32_t ms) override;
  bool WaitFor(std::condition_variable& cv, std::unique_lock<std::mutex>& lock, std::uint32_t ms,
               const std::function<bool()>& ready) override;
  void Advance(std::uint32_t ms);
  void Set(Tick now);
  // Number of threads currently sleeping or waiting with a deadline on this clock.
  int Waiters();
  // Of those, the ones whose deadline has come but who have not woken yet.
  int Overdue();

 private:
  std::mutex m_mutex;
  std::condition_variable m_changed;
  Tick m_now;
  std::multiset<Tick> m_dues;  // one per waiter
};

Clock& GetClock();
// Installs a clock for the whole process (null restores the system clock). Tests only.
void SetClock(Clock* clock);

// Installs a clock for the life of the scope (null: the system clock).
class ClockScope {
 public:
  explicit ClockScope(Clock* clock) { SetClock(clock); }
  ~ClockScope() { SetClock(nullptr); }
  ClockScope(const ClockScope&) = delete;
  ClockScope& operator=(const ClockScope&) = delete;
};

inline Tick TickCount() { return GetClock().Now(); }
inline void SleepMs(std::uint32_t ms) { GetClock().Sleep(ms); }

// Seconds since the epoch (the C library's time()).
std::int64_t WallTime();

// The local time now as the C library's asctime writes it: "Thu Dec 17 00:14:41 2026\n".
std::string AscTimeNow();

}  // namespace plat
