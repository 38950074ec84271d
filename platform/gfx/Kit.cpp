/*
 * Keeps the started flag, which Startup raises only once a default font could be made and Shutdown
 * lowers.
 */
#include "platform/gfx/Kit.h"

#include <atomic>

#include "platform/gfx/Font.h"

namespace gfx {

namespace {
std::atomic<bool> g_started{false};
}

bool Startup() {
  if (!Font::Create(FontSpec{})) return false;
  g_started = true;
  return true;
}

void Shutdown() { g_started = false; }

bool IsStarted() { return g_started; }

}  // namespace gfx
