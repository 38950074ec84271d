/*
 * Starts and stops the kit, holding the shared lock until the kit call has returned.
 */
#include "widgets/Graphics.h"

#include "net/ResultCodes.h"
#include "platform/gfx/Kit.h"
#include "widgets/CGraphicsLock.h"

int InitGraphics() {
  CLockScope scope(CGraphicsLock::Get());
  return gfx::Startup() ? 0 : RC_IMAGE_INIT_FAILED;
}

void ShutdownGraphics() {
  CLockScope scope(CGraphicsLock::Get());
  gfx::Shutdown();
}
