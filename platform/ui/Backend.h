#pragma once
// What the window layer needs from the thing that shows the desktop and feeds it input: a
// real window (SDL) or nothing at all (headless, for tests). Chosen when the desktop starts.
#include "platform/ui/WinDefs.h"

namespace plat::ui {

class Desktop;

class Backend {
 public:
  virtual ~Backend() = default;
  virtual const char* Name() const = 0;
  // The desktop started or is stopping; both on the user-interface thread.
  virtual void Attach(Desktop& desktop) { (void)desktop; }
  virtual void Detach() {}
  // Called by the message loop on the user-interface thread whenever it has run out of work:
  // hands pending input to Desktop::PostInput and shows the desktop when it changed. Must
  // not block.
  virtual void Pump() {}
  // The longest the loop may sleep before it calls Pump again; -1 when it may sleep until
  // something arrives. Asked on the user-interface thread, which holds no lock of the layer.
  virtual int PumpIntervalMs() const { return -1; }
  // Whether the backend can sleep until its own input arrives (then the loop sleeps there,
  // and posted work wakes it through Wake).
  virtual bool CanWait() const { return false; }
  // User-interface thread: sleeps at most timeoutMs (-1: no limit) until input arrives or Wake
  // is called; a Wake made since the last wait ends the next one at once.
  virtual void WaitForEvents(int timeoutMs) { (void)timeoutMs; }
  // Any thread: ends the backend's wait.
  virtual void Wake() {}
  virtual void SetCursor(HCURSOR cursor) { (void)cursor; }
  // The program's main window was minimized or restored by the program.
  virtual void ShowMinimized(bool minimized) { (void)minimized; }
  virtual void SetTitle(const char* title) { (void)title; }
};

}  // namespace plat::ui
