/*
 * Raises real signals in the test process to check that a watch turns the first one into a
 * callback on another thread. The first test follows a request and the state after it, the second
 * the restoring of earlier handling. Signal handling belongs to the whole process, so each test
 * must leave it at the default.
 */
#include "platform/sys/TerminationWatch.h"

#include <gtest/gtest.h>

#include <chrono>
#include <csignal>
#include <future>
#include <thread>

#include <signal.h>

namespace {

using namespace std::chrono_literals;

// With a null new action, sigaction only reports the current handler and changes nothing.
void (*HandlerOf(int signal))(int) {
  struct sigaction now {};
  sigaction(signal, nullptr, &now);
  return now.sa_handler;
}

TEST(TerminationWatchTest, ASignalIsARequestOnTheWatchsThreadAndTheNextOneEndsTheProgram) {
  for (int signal : {SIGTERM, SIGINT}) {
    SCOPED_TRACE(signal);
    std::promise<std::thread::id> asked;
    // A promise can be set only once, so a second callback for the same signal would throw.
    plat::TerminationWatch watch([&] { asked.set_value(std::this_thread::get_id()); });
    ASSERT_TRUE(watch.IsWatching());
    EXPECT_FALSE(plat::TerminationWatch([] {}).IsWatching()) << "one watch at a time";
    std::raise(signal);
    std::future<std::thread::id> request = asked.get_future();
    ASSERT_EQ(request.wait_for(10s), std::future_status::ready);
    EXPECT_NE(request.get(), std::this_thread::get_id());
    // After one request both signals are back at the default, so a second signal of either kind
    // ends a program stuck in shutdown.
    for (int other : {SIGTERM, SIGINT}) EXPECT_EQ(HandlerOf(other), SIG_DFL) << other;
  }
}

TEST(TerminationWatchTest, TheHandlingFoundBeforeComesBackWhenTheWatchEnds) {
  std::signal(SIGTERM, SIG_IGN);
  {
    plat::TerminationWatch watch([] {});
    ASSERT_TRUE(watch.IsWatching());
    EXPECT_NE(HandlerOf(SIGTERM), SIG_IGN);
  }
  EXPECT_EQ(HandlerOf(SIGTERM), SIG_IGN);
  EXPECT_EQ(HandlerOf(SIGINT), SIG_DFL);
  // The watch put back SIG_IGN, so the default has to be restored by hand.
  std::signal(SIGTERM, SIG_DFL);
  // A new watch after the last one ended watches again.
  EXPECT_TRUE(plat::TerminationWatch([] {}).IsWatching());
}

}  // namespace
