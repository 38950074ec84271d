#pragma once
// The one process-wide lock held around every call into the graphics kit. The kit is not safe
// for several threads, and the user-interface thread, the animation threads and the picture
// loader all draw. Re-entrant, so a routine may hold it while it calls others that take it.
#include "runtime/CLock.h"

class CGraphicsLock {
 public:
  static CLock& Get();
  static void Lock(int enter) { Get().Lock(enter); }
};
