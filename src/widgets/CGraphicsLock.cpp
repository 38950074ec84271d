/*
 * Builds the shared lock on first use, whatever the start-up order.
 */
#include "widgets/CGraphicsLock.h"

CLock& CGraphicsLock::Get() {
  static CLock lock;
  return lock;
}
