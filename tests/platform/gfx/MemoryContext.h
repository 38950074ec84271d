#pragma once
// A memory context that frees itself, for the graphics kit's tests.
#include <memory>

#include "platform/gfx/Context.h"

namespace gfxtest {

using ContextPtr = std::unique_ptr<gfx::Context, void (*)(gfx::Context*)>;

inline ContextPtr Make(int w, int h) {
  return ContextPtr(gfx::Context::CreateMemory(w, h), gfx::DestroyContext);
}

}  // namespace gfxtest
