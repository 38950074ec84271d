#pragma once
// The kit's last error: every failing kit call leaves a code here, and the caller reads it
// once (reading clears it). The code is kept per thread.

namespace gfx {

enum KitError {
  kErrNone = 0,
  kErrNoMemory = -1,     // a context or bitmap could not be allocated
  kErrBadSize = -2,      // a context of zero, negative or unreasonable size was asked for
  kErrBadFormat = -22,   // not an uncompressed bitmap of a supported depth
  kErrFileNotFound = -23,
  kErrFontNotFound = -24,
};

// The code of the last failure on this thread, then kErrNone until the next failure.
int TakeLastError();

// Records a failure for TakeLastError (used by the kit's own calls).
void SetLastError(int code);

}  // namespace gfx
