// CWnd: invalidation and painting.
#include <mutex>

#include "platform/ui/CDC.h"
#include "platform/ui/CWnd.h"
#include "platform/ui/Desktop.h"
#include "platform/ui/DeviceContext.h"
#include "platform/ui/ThreadRules.h"
#include "platform/ui/WindowTree.h"

using plat::ui::Desktop;
using plat::ui::WindowTree;

void CWnd::InvalidateRect(LPCRECT lpRect, BOOL bErase) {
  const CRect r(lpRect);
  WindowTree::Invalidate(this, lpRect ? &r : nullptr, bErase != FALSE, false);
}

void CWnd::ValidateRect(LPCRECT lpRect) {
  const CRect r(lpRect);
  WindowTree::Validate(this, lpRect ? &r : nullptr);
}

BOOL CWnd::GetUpdateRect(LPRECT lpRect, BOOL) {
  Desktop* d = Desktop::Get();
  if (!d) return FALSE;
  std::lock_guard<std::recursive_mutex> lock(d->Mutex());
  // Only a look: the area stays pending until BeginPaint or a validation clears it. The rectangle
  // is filled in even when it is empty and FALSE is returned.
  if (lpRect) *lpRect = m_update;
  return !m_update.IsRectEmpty();
}

void CWnd::UpdateWindow() {
  Desktop* d = Desktop::Get();
  if (d && !d->IsUiThread()) plat::ui::CheckUiThread("UpdateWindow");
  if (!d || !d->IsUiThread() || !m_hWnd) return;
  {
    std::lock_guard<std::recursive_mutex> lock(d->Mutex());
    // A dirty frame is reason enough to paint, even with nothing to update in the client area. The
    // lock ends with this block, so that handlers do not run under it.
    if (!WindowTree::IsShown(this) || (!m_frameDirty && m_update.IsRectEmpty())) return;
  }
  WindowTree::PaintNow(this);
}

BOOL CWnd::RedrawWindow(LPCRECT lpRectUpdate, void*, UINT flags) {
  if (!m_hWnd) return FALSE;
  const CRect r(lpRectUpdate);
  if (flags & RDW_INVALIDATE) {
    WindowTree::Invalidate(this, lpRectUpdate ? &r : nullptr, (flags & RDW_ERASE) != 0, (flags & RDW_ALLCHILDREN) != 0);
  }
  if (flags & RDW_FRAME) WindowTree::MarkFrame(this);
  if (flags & RDW_VALIDATE) WindowTree::Validate(this, lpRectUpdate ? &r : nullptr);
  // Comes after the invalidating and validating steps, so that the painting covers the area as
  // this call has just left it.
  if (flags & RDW_UPDATENOW) {
    UpdateWindow();
    // The handle is tested again because painting may have destroyed the window, which clears it
    // in OnNcDestroy.
    if ((flags & RDW_ALLCHILDREN) && m_hWnd) {
      const std::vector<CWnd*> children = m_children;
      for (CWnd* child : children) {
        if (WindowTree::IsLive(child)) child->RedrawWindow(nullptr, nullptr, RDW_UPDATENOW | RDW_ALLCHILDREN);
      }
    }
  }
  return TRUE;
}

CDC* CWnd::BeginPaint(PAINTSTRUCT* lpPaint) {
  plat::ui::CheckUiThread("BeginPaint");
  Desktop* d = Desktop::Get();
  if (!d || !m_hWnd || !lpPaint) return nullptr;
  CRect update, exposed;
  bool erase = false;
  CRect limit;
  {
    std::lock_guard<std::recursive_mutex> lock(d->Mutex());
    // The pending area is copied and cleared in one locked step before any drawing. An
    // invalidation that arrives during painting then counts for the next paint instead of being
    // lost.
    update = m_update;
    exposed = m_exposed;
    erase = m_erase;
    m_update.SetRectEmpty();
    m_exposed.SetRectEmpty();
    m_erase = false;
    // Tells PaintNow that the update area was taken, so that it does not validate the window
    // afterwards.
    m_beganPaint = true;
    // What this painting covers is drawn again after it, also where a child was painted
    // on its own first (an immediate update of the child while this window waited), and
    // transparent siblings above, which lie over it.
    WindowTree::InvalidateCovered(this, update, erase, false);
    WindowTree::InvalidateTransparentAbove(this, update, erase);
    limit = update;
    // Moves the clip limit from client coordinates by the client origin: an update of
    // (10,10)-(50,40) with the origin at (100,200) becomes (110,210)-(150,240).
    limit.OffsetRect(WindowTree::ClientOrigin(this));
  }
  HDC hdc = plat::ui::DeviceContext::ForWindow(this, true, &limit);
  lpPaint->hdc = hdc;
  lpPaint->rcPaint = update;
  lpPaint->rcExposed = exposed;
  lpPaint->fErase = erase ? TRUE : FALSE;
  // fErase stays TRUE only if the handler returned 0, which leaves the background to the painter.
  if (erase) lpPaint->fErase = SendMessage(WM_ERASEBKGND, reinterpret_cast<WPARAM>(hdc)) ? FALSE : TRUE;
  return CDC::FromHandle(hdc);
}

void CWnd::EndPaint(const PAINTSTRUCT* lpPaint) {
  // Releases the DC that BeginPaint obtained, so each successful BeginPaint needs its EndPaint.
  if (lpPaint) plat::ui::DeviceContext::Free(lpPaint->hdc);
}

void WindowTree::PaintNow(CWnd* w) {
  Desktop* d = Desktop::Get();
  if (!d) return;
  bool frame = false, client = false;
  std::uint64_t serial = 0;
  {
    std::lock_guard<std::recursive_mutex> lock(d->Mutex());
    if (!IsLive(w)) return;
    frame = w->m_frameDirty;
    // Cleared before WM_NCPAINT is sent, so that a frame marked dirty during its own painting is
    // painted again later.
    w->m_frameDirty = false;
    client = !w->m_update.IsRectEmpty();
    w->m_beganPaint = false;
    // Either message may destroy the window, and a new one may get its address; the serial shows
    // the difference in the checks below.
    serial = w->m_serial;
  }
  if (frame) w->SendMessage(WM_NCPAINT);
  if (!client || !IsLive(w, serial)) return;
  w->SendMessage(WM_PAINT);
  // A handler that never began painting would be asked again and again.
  if (IsLive(w, serial) && !w->m_beganPaint) Validate(w, nullptr);
}
