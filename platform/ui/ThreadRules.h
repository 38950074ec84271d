#pragma once
// The window layer's thread rules, checked in test and sanitizer builds (DM_THREAD_CHECKS): a call
// that touches a window (create, destroy, show, move, paint, a device context on a window, a modal
// loop) off the user-interface thread, and a modal loop or a box while the thread holds one of the
// system's locks, are reported; the report fails the program unless a test took it over.
// Elsewhere nothing is checked and the calls keep their quiet refusals.
#include <functional>
#include <string>

namespace plat::ui {

// Told of each broken rule; the default writes it to standard error and aborts.
using ThreadRuleHandler = std::function<void(const std::string& broken)>;
// Sets the handler (empty: the default) and answers the one before.
ThreadRuleHandler SetThreadRuleHandler(ThreadRuleHandler handler);

// `call` touches a window: reported off the user-interface thread while a desktop runs.
void CheckUiThread(const char* call);
// The calling thread draws on a window through device contexts of its own while the user-interface
// thread may be busy, as the busy indicator's animation does under the paint and graphics locks:
// its window contexts are not reported. Every other window call from it still is.
void DrawOnWindowsFromThisThread();
// A device context on a window is asked for: reported off the user-interface thread, unless the
// thread draws on windows by declaration.
void CheckWindowContextThread();
// `call` waits for the player (a modal loop, a box): reported while the thread holds a lock.
void CheckNoLockHeld(const char* call);

}  // namespace plat::ui
