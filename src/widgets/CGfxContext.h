#pragma once
// A drawing routine's handle on a kit context: a memory context, or a window's context (a
// bound context that the window layer points at the window's area of the screen). It does not
// own the kit context; the window that keeps it frees it through Destroy. Lock brackets a run
// of kit calls: only the outermost Lock and unlock of one handle take and release the graphics
// lock.
#include "platform/gfx/Context.h"

class CGfxContext {
 public:
  explicit CGfxContext(gfx::Context* kitContext = nullptr, void* companion = nullptr)
      : m_kitContext(kitContext), m_companion(companion) {}
  // A handle left locked (a drawing routine left by an exception) lets the graphics lock go.
  ~CGfxContext();
  CGfxContext(const CGfxContext&) = delete;
  CGfxContext& operator=(const CGfxContext&) = delete;

  void Lock(bool lock);
  // Releases the graphics lock when the count is exactly 1, leaving the count as it is.
  void ReleaseOnUnwind();
  // Frees the kit context under the graphics lock.
  void Destroy();
  void SetClipRect(int x, int y, int width, int height);
  // Copies left..right, top..bottom of `source` to (dstX, dstY) with the kit's write mode.
  void Blit(gfx::Context* source, int left, int top, int right, int bottom, int dstX, int dstY, int operation);
  // Takes over the other handle's kit context and companion; the count stays.
  void Assign(const CGfxContext& other);

  gfx::Context* GetKitContext() const { return m_kitContext; }
  void* GetCompanion() const { return m_companion; }
  int GetCount() const { return m_count; }

 private:
  int m_count = 0;
  gfx::Context* m_kitContext;
  void* m_companion;
  bool m_released = false;  // ReleaseOnUnwind let the graphics lock go
};
