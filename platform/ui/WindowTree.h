#pragma once
// The layer's bookkeeping on the window tree: coordinates, visibility, the visible region of a
// window, invalidation, the search for the next window to paint, and hit testing. Callers hold
// the desktop lock where another thread may change what they read (see CWnd.h).
#include <cstdint>

#include "platform/ui/CWnd.h"
#include "platform/ui/Desktop.h"
#include "platform/ui/Region.h"

namespace plat::ui {

struct WindowClass;

struct WindowTree {
  static CWnd*& Parent(CWnd* w) { return w->m_parent; }
  static std::vector<CWnd*>& Children(CWnd* w) { return w->m_children; }
  static std::uint64_t Serial(const CWnd* w) { return w->m_serial; }
  static const WindowClass* Class(const CWnd* w) { return static_cast<const WindowClass*>(w->m_class); }

  // Makes `root` the desktop window: the background behind every top-level window.
  static void InitRoot(CWnd* root, int width, int height);

  // Coordinates.
  static CPoint ClientOrigin(const CWnd* w);  // screen position of client (0, 0)
  static CRect ScreenWindowRect(const CWnd* w);
  static CRect ScreenClientRect(const CWnd* w);
  // The client area inside a window of the given size and styles, in window coordinates.
  static CRect ClientArea(DWORD style, DWORD exStyle, int width, int height);
  static void UpdateClientArea(CWnd* w);

  // Drawn on the screen now: visible, not minimized, redraw on, and so every ancestor.
  static bool IsShown(const CWnd* w);
  // Takes part in hit testing: visible, not minimized, enabled, and so every ancestor.
  static bool IsHittable(const CWnd* w);
  static bool IsTopLevel(const CWnd* w);

  // What may be drawn of the window now, in screen coordinates: its client area (or whole
  // window) inside every ancestor's client area, less the siblings above it that clip it and,
  // with WS_CLIPCHILDREN, its children. Transparent windows clip nothing themselves, but the
  // opaque windows inside a transparent child that clips its own children do.
  static Region VisibleRegion(const CWnd* w, bool clientOnly);
  static void SubtractOpaqueChildren(const CWnd* w, Region& region);

  // Adds `rect` (client coordinates; null for all) to the window's update area and to that of
  // the children it paints over; `allChildren` reaches every descendant. Wakes the loop.
  // `exposed`: the window's pixels there were lost (shown, moved, uncovered), not just asked to
  // change; so are those of the children their parent paints over.
  static void Invalidate(CWnd* w, const CRect* rect, bool erase, bool allChildren, bool exposed = false);
  // Adds `area` (client coordinates) to the update areas of the children the window paints over.
  static void InvalidateCovered(CWnd* w, const CRect& area, bool erase, bool allChildren, bool exposed = false);
  // Adds `area` (client coordinates) to the update areas of the transparent siblings above the
  // window, and of everything inside them: the window paints under them, and they show over it.
  static void InvalidateTransparentAbove(CWnd* w, const CRect& area, bool erase);
  // Invalidates what `onParent` (the parent's client coordinates) covers of `w`, frame included.
  static void InvalidateWithin(CWnd* w, CRect onParent, bool erase, bool allChildren, bool exposed = false);
  static void Validate(CWnd* w, const CRect* rect);
  // Repaints whatever lies under `rect` of the parent's client area (a window moved away).
  static void Expose(CWnd* parent, const CRect& rect);
  static void MarkFrame(CWnd* w);
  static void Changed();  // the tree's geometry changed: contexts recompute their clip

  // The next window that has something to paint, parents before children, back to front.
  static CWnd* NextToPaint(CWnd* root);
  // Paints the window now: WM_NCPAINT for a changed frame, WM_PAINT for a non-empty update
  // area (validated afterwards when the handler never began painting).
  static void PaintNow(CWnd* w);

  // The window under a screen point and its hit-test code, asking WM_NCHITTEST of each
  // candidate (HTTRANSPARENT passes the point on to the window beneath).
  static CWnd* HitTest(POINT screen, int* hitCode);

  // Live windows by address and serial, so a stale pointer is never followed.
  static void Register(CWnd* w);
  static void Unregister(CWnd* w);
  static bool IsLive(const CWnd* w, std::uint64_t serial);
  static bool IsLive(const CWnd* w);
};

}  // namespace plat::ui
