/*
 * Counts nested locks per handle, so that the shared graphics lock is entered once for the
 * outermost bracket and is given back by the destructor if that bracket is left open. Clipping and
 * blitting take the lock themselves and do nothing without a kit context.
 */
#include "widgets/CGfxContext.h"

#include "widgets/CGraphicsLock.h"

CGfxContext::~CGfxContext() {
  if (m_count > 0 && !m_released) CGraphicsLock::Lock(0);
}

void CGfxContext::Lock(bool lock) {
  if (lock) {
    if (m_count++ == 0) {
      CGraphicsLock::Lock(1);
      m_released = false;
    }
    return;
  }
  if (m_count == 0) return;  // an unlock without a lock holds nothing to release
  if (--m_count == 0 && !m_released) CGraphicsLock::Lock(0);
}

void CGfxContext::ReleaseOnUnwind() {
  // At a count of 1 only the outermost bracket is open. The flag keeps the later unlock or the
  // destructor from leaving the lock twice.
  if (m_count != 1 || m_released) return;
  CGraphicsLock::Lock(0);
  m_released = true;
}

void CGfxContext::Destroy() {
  Lock(true);
  gfx::DestroyContext(m_kitContext);
  m_kitContext = nullptr;
  Lock(false);
}

void CGfxContext::SetClipRect(int x, int y, int width, int height) {
  CLockScope scope(CGraphicsLock::Get());
  if (m_kitContext) m_kitContext->SetClipRect(gfx::Rect{x, y, x + width, y + height});
}

void CGfxContext::Blit(gfx::Context* source, int left, int top, int right, int bottom, int dstX, int dstY,
                       int operation) {
  CLockScope scope(CGraphicsLock::Get());
  if (m_kitContext && source) m_kitContext->Blit(*source, left, top, right, bottom, dstX, dstY, operation);
}

void CGfxContext::Assign(const CGfxContext& other) {
  m_kitContext = other.m_kitContext;
  m_companion = other.m_companion;
}
