/*
 * Keeps a single code per thread, so a later failure replaces one not yet taken.
 */
#include "platform/gfx/KitError.h"

namespace gfx {

namespace {
thread_local int t_lastError = kErrNone;
}

int TakeLastError() {
  const int code = t_lastError;
  t_lastError = kErrNone;
  return code;
}

void SetLastError(int code) { t_lastError = code; }

}  // namespace gfx
