/*
 * The checks run on the calling thread and pass a broken rule to one reporter, which hands the
 * text to the installed handler or, with none, prints it and aborts. The handler is shared under a
 * mutex, while the leave to draw on windows is a flag of each thread.
 */
#include "platform/ui/ThreadRules.h"

#include <cstdio>
#include <cstdlib>
#include <mutex>

#include "platform/sys/HeldLocks.h"
#include "platform/ui/Desktop.h"

#if defined(__SANITIZE_ADDRESS__) || defined(__SANITIZE_THREAD__)
#include <sanitizer/common_interface_defs.h>
#define DM_SANITIZER_STACK 1
#endif

namespace plat::ui {

namespace {

thread_local bool t_drawsOnWindows = false;
std::mutex g_ruleHandlerMutex;
ThreadRuleHandler g_ruleHandler;

void ReportBroken(const std::string& broken) {
  ThreadRuleHandler handler;
  {
    // The handler is copied under the lock and called after it is released, so a handler may
    // itself call SetThreadRuleHandler without deadlocking.
    std::lock_guard<std::mutex> lock(g_ruleHandlerMutex);
    handler = g_ruleHandler;
  }
  if (handler) {
    handler(broken);
    return;
  }
  std::fprintf(stderr, "Thread rule broken: %s\n", broken.c_str());
#ifdef DM_SANITIZER_STACK
  __sanitizer_print_stack_trace();
#endif
  std::fflush(stderr);
  std::abort();
}

}  // namespace

ThreadRuleHandler SetThreadRuleHandler(ThreadRuleHandler handler) {
  std::lock_guard<std::mutex> lock(g_ruleHandlerMutex);
  ThreadRuleHandler before = std::move(g_ruleHandler);
  g_ruleHandler = std::move(handler);
  return before;
}

void CheckUiThread(const char* call) {
  if constexpr (!plat::kThreadChecks) return;
  // With no desktop there is no user-interface thread to compare with, so nothing is reported.
  const Desktop* d = Desktop::Get();
  if (d && !d->IsUiThread()) ReportBroken(std::string(call) + " off the user-interface thread");
}

void DrawOnWindowsFromThisThread() { t_drawsOnWindows = true; }

void CheckWindowContextThread() {
  if (!t_drawsOnWindows) CheckUiThread("A device context on a window");
}

void CheckNoLockHeld(const char* call) {
  if constexpr (!plat::kThreadChecks) return;
  const int held = plat::HeldLockCount();
  if (held > 0) ReportBroken(std::string(call) + " while the thread holds " + std::to_string(held) + " lock entries");
}

}  // namespace plat::ui
