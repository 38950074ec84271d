/*
 * Works out where windows lie on the screen, what of them may be drawn and what must be repainted.
 * Window rectangles are relative to the parent's client area, and children are stored back to
 * front; clipping, painting and hit testing all rely on both. Invalidate grows a window's update
 * rectangle, passes the area down to children and raises m_paintHint; NextToPaint then hands out
 * one marked window at a time, and Validate takes painted parts off again. These calls and the
 * live-window map lock the desktop's recursive mutex themselves, while the coordinate, visibility
 * and region helpers leave locking to the caller.
 */
#include "platform/ui/WindowTree.h"

#include "platform/ui/CGdiObject.h"
#include "platform/ui/Cursors.h"
#include "platform/ui/MessageQueue.h"
#include "platform/ui/NonClient.h"
#include "platform/ui/WindowClass.h"

namespace plat::ui {

namespace {

Desktop& TheDesktop() { return *Desktop::Get(); }

bool IsTransparent(const CWnd* w) { return (w->GetExStyle() & WS_EX_TRANSPARENT) != 0; }

}  // namespace

void WindowTree::InitRoot(CWnd* root, int width, int height) {
  static const WNDCLASS desktopClass{0, nullptr, LoadCursor(nullptr, IDC_ARROW), GetSysColorBrush(COLOR_BACKGROUND),
                                     "DmDesktop"};
  AfxRegisterClass(&desktopClass);
  Desktop& d = TheDesktop();
  root->m_class = FindWindowClass("DmDesktop");
  root->m_style = WS_VISIBLE | WS_CLIPCHILDREN;
  root->m_rect = CRect(0, 0, width, height);
  root->m_client = root->m_rect;
  // The serial must be set before Register, which copies it into the live map. The handle below
  // matters too: IsShown refuses any window whose chain up to the root contains a null m_hWnd.
  root->m_serial = d.NextSerial();
  root->m_hWnd = root;
  Register(root);
  root->m_update = root->m_rect;
  root->m_exposed = root->m_rect;
  root->m_erase = true;
  d.m_paintHint = true;
}

// --- Coordinates -----------------------------------------------------------------------------

CPoint WindowTree::ClientOrigin(const CWnd* w) {
  CPoint p;
  // Each step adds the window's place in its parent and the client area's place in the window. A
  // child at (10, 20) with its client at (2, 2), in a root child at (100, 100) with its client at
  // (4, 24), gives (116, 146) when the root lies at (0, 0).
  for (; w; w = w->m_parent) {
    p.x += w->m_rect.left + w->m_client.left;
    p.y += w->m_rect.top + w->m_client.top;
  }
  return p;
}

CRect WindowTree::ScreenWindowRect(const CWnd* w) {
  CRect r = w->m_rect;
  if (w->m_parent) r.OffsetRect(ClientOrigin(w->m_parent));
  return r;
}

CRect WindowTree::ScreenClientRect(const CWnd* w) {
  CRect r(CPoint(), w->m_client.Size());
  r.OffsetRect(ClientOrigin(w));
  return r;
}

CRect WindowTree::ClientArea(DWORD style, DWORD exStyle, int width, int height) {
  return NonClient::ClientArea(style, exStyle, width, height);
}

void WindowTree::UpdateClientArea(CWnd* w) {
  w->m_client = ClientArea(w->m_style, w->m_exStyle, w->m_rect.Width(), w->m_rect.Height());
}

bool WindowTree::IsShown(const CWnd* w) {
  for (; w; w = w->m_parent) {
    if (!(w->m_style & WS_VISIBLE) || w->m_minimized || !w->m_redraw || !w->m_hWnd) return false;
  }
  return true;
}

bool WindowTree::IsHittable(const CWnd* w) {
  for (; w; w = w->m_parent) {
    // Unlike IsShown, this ignores m_redraw, so a window whose drawing is held back still takes
    // the mouse, and a disabled ancestor rules out everything inside it.
    if (!(w->m_style & WS_VISIBLE) || (w->m_style & WS_DISABLED) || w->m_minimized || !w->m_hWnd) return false;
  }
  return true;
}

bool WindowTree::IsTopLevel(const CWnd* w) {
  Desktop* d = Desktop::Get();
  return d && w->m_parent == d->Root();
}

// --- Visible region --------------------------------------------------------------------------

Region WindowTree::VisibleRegion(const CWnd* w, bool clientOnly) {
  if (!IsShown(w)) return Region();
  Region region(clientOnly ? ScreenClientRect(w) : ScreenWindowRect(w));
  for (const CWnd* p = w->m_parent; p; p = p->m_parent) region.Intersect(ScreenClientRect(p));
  // Siblings above clip a window with WS_CLIPSIBLINGS, and always a top-level window.
  for (const CWnd* c = w; c->m_parent && !region.IsEmpty(); c = c->m_parent) {
    // The walk covers the ancestors as well, because a window lying over a parent also hides what
    // is inside that parent. A parent without a parent is the root, which makes c top-level.
    const bool clips = !c->m_parent->m_parent || (c->m_style & WS_CLIPSIBLINGS);
    if (!clips) continue;
    const auto& siblings = c->m_parent->m_children;
    bool above = false;
    for (const CWnd* s : siblings) {
      if (s == c) {
        above = true;
        continue;
      }
      if (above && (s->m_style & WS_VISIBLE) && !s->m_minimized && !IsTransparent(s)) {
        region.Subtract(ScreenWindowRect(s));
      }
    }
  }
  if (w->m_style & WS_CLIPCHILDREN) SubtractOpaqueChildren(w, region);
  return region;
}

// A transparent child does not clip its parent, but the opaque windows inside it do: they lie
// over whatever the parent paints there, and may have painted already.
void WindowTree::SubtractOpaqueChildren(const CWnd* w, Region& region) {
  for (const CWnd* child : w->m_children) {
    if (!(child->m_style & WS_VISIBLE) || child->m_minimized) continue;
    if (!IsTransparent(child)) {
      region.Subtract(ScreenWindowRect(child));
    } else if (child->m_style & WS_CLIPCHILDREN) {
      // Without WS_CLIPCHILDREN the transparent child paints over its own children anyway, so they
      // are not cut out and the search does not go below it.
      SubtractOpaqueChildren(child, region);
    }
  }
}

// --- Invalidation ----------------------------------------------------------------------------

void WindowTree::Invalidate(CWnd* w, const CRect* rect, bool erase, bool allChildren, bool exposed) {
  Desktop* d = Desktop::Get();
  if (!d) return;
  std::lock_guard<std::recursive_mutex> lock(d->Mutex());
  // Looked up before it is read: another thread may invalidate a window that is going.
  if (!d->m_live.count(w) || !IsShown(w)) return;
  const CRect client(0, 0, w->m_client.Width(), w->m_client.Height());
  const CRect area = rect ? (CRect(rect) & client) : client;
  if (area.IsRectEmpty()) return;
  // The update area is one bounding rectangle, so it can grow beyond what was asked: (0, 0, 10,
  // 10) joined with (90, 90, 100, 100) becomes (0, 0, 100, 100).
  w->m_update |= area;
  if (exposed) w->m_exposed |= area;
  w->m_erase = w->m_erase || erase;
  d->m_paintHint = true;
  InvalidateCovered(w, area, erase, allChildren, exposed);
  d->Queue().Wake();
}

void WindowTree::InvalidateWithin(CWnd* w, CRect onParent, bool erase, bool allChildren, bool exposed) {
  // Clips in the parent's coordinates, then shifts to window and to client coordinates. For a
  // window at (50, 40, 150, 140) with client (2, 20, 98, 98), the area (40, 30, 60, 70) becomes
  // (0, 0, 10, 30) in the window. That reaches outside the client, so the frame is marked, and
  // Invalidate trims the remaining (-2, -20, 8, 10) to (0, 0, 8, 10).
  onParent &= w->m_rect;
  if (onParent.IsRectEmpty()) return;
  onParent.OffsetRect(-w->m_rect.left, -w->m_rect.top);
  if ((onParent & w->m_client) != onParent) MarkFrame(w);
  onParent.OffsetRect(-w->m_client.left, -w->m_client.top);
  Invalidate(w, &onParent, erase, allChildren, exposed);
}

void WindowTree::InvalidateCovered(CWnd* w, const CRect& area, bool erase, bool allChildren, bool exposed) {
  // Children that this window's painting covers: all of them without WS_CLIPCHILDREN, the
  // transparent ones always; their pixels there are lost. Without WS_CLIPCHILDREN the painting
  // covers what lies inside them too, even where a child clips its own children.
  const bool clips = (w->m_style & WS_CLIPCHILDREN) != 0;
  for (CWnd* child : w->m_children) {
    const bool paintedOver = !clips || IsTransparent(child);
    if (!allChildren && !paintedOver) continue;
    // With WS_CLIPCHILDREN and both flags false, an opaque child is skipped and a transparent one
    // is invalidated with exposed true and allChildren still false. Without the style both
    // children are reached, and both flags stay true all the way down.
    InvalidateWithin(child, area, erase, allChildren || !clips, exposed || paintedOver);
  }
}

void WindowTree::InvalidateTransparentAbove(CWnd* w, const CRect& area, bool erase) {
  CWnd* parent = w->m_parent;
  if (!parent) return;
  CRect onParent = area;
  onParent.OffsetRect(w->m_rect.left + w->m_client.left, w->m_rect.top + w->m_client.top);
  bool above = false;
  for (CWnd* sibling : parent->m_children) {
    if (sibling == w) {
      above = true;
      continue;
    }
    if (above && IsTransparent(sibling)) InvalidateWithin(sibling, onParent, erase, true, true);
  }
}

void WindowTree::Validate(CWnd* w, const CRect* rect) {
  Desktop* d = Desktop::Get();
  if (!d) return;
  std::lock_guard<std::recursive_mutex> lock(d->Mutex());
  if (!d->m_live.count(w)) return;
  CRect& u = w->m_update;
  const CRect v(rect);
  if (!rect || (v | u) == v) {
    u.SetRectEmpty();
    w->m_exposed.SetRectEmpty();
    w->m_erase = false;
    return;
  }
  // The update area is one rectangle: a band across all of it can be taken off its edge.
  if (v.left <= u.left && v.right >= u.right) {
    // With an update area of (0, 0, 100, 50), validating (0, 0, 100, 20) moves the top to 20.
    // Validating (0, 10, 100, 20) touches neither edge and changes nothing, so too much is
    // repainted rather than too little.
    if (v.top <= u.top && v.bottom > u.top) u.top = v.bottom;
    if (v.bottom >= u.bottom && v.top < u.bottom) u.bottom = v.top;
  } else if (v.top <= u.top && v.bottom >= u.bottom) {
    if (v.left <= u.left && v.right > u.left) u.left = v.right;
    if (v.right >= u.right && v.left < u.right) u.right = v.left;
  }
  if (u.IsRectEmpty()) u.SetRectEmpty();
  // Keeps the exposed area inside the update area, so validated pixels no longer count as lost.
  w->m_exposed &= u;
}

void WindowTree::Expose(CWnd* parent, const CRect& rect) {
  if (!parent) return;
  Invalidate(parent, &rect, true, true, true);
}

void WindowTree::MarkFrame(CWnd* w) {
  Desktop* d = Desktop::Get();
  if (!d) return;
  std::lock_guard<std::recursive_mutex> lock(d->Mutex());
  if (!d->m_live.count(w)) return;
  if (w->m_client == CRect(0, 0, w->m_rect.Width(), w->m_rect.Height())) return;  // no frame
  w->m_frameDirty = true;
  d->m_paintHint = true;
  d->Queue().Wake();
}

void WindowTree::Changed() {
  Desktop* d = Desktop::Get();
  if (d) ++d->m_generation;
}

CWnd* WindowTree::NextToPaint(CWnd* root) {
  Desktop* d = Desktop::Get();
  if (!d || !d->m_paintHint) return nullptr;
  std::lock_guard<std::recursive_mutex> lock(d->Mutex());
  // Depth first: a window before its children, children back to front.
  std::vector<CWnd*> stack{root};
  while (!stack.empty()) {
    CWnd* w = stack.back();
    stack.pop_back();
    if (!(w->m_style & WS_VISIBLE) || w->m_minimized || !w->m_redraw) continue;
    if (w->m_frameDirty || !w->m_update.IsRectEmpty()) return w;
    // Pushed in reverse so that the backmost child is popped first: children A, B, C go on as C,
    // B, A, and A's whole subtree is searched before B.
    for (auto it = w->m_children.rbegin(); it != w->m_children.rend(); ++it) stack.push_back(*it);
  }
  // Lowered only after a full walk finds nothing, so the hint stays up while marked windows are
  // still being handed out. Marks under hidden, minimized or redraw-off windows are passed over
  // and do not keep it up; they are found again only once something raises it.
  d->m_paintHint = false;
  return nullptr;
}

// --- Hit testing -----------------------------------------------------------------------------

namespace {

// The deepest window at `screen` among `parent`'s children, front to back; null when none
// takes the point.
CWnd* HitChildren(CWnd* parent, POINT screen, int* hit) {
  auto& children = WindowTree::Children(parent);
  for (auto it = children.rbegin(); it != children.rend(); ++it) {
    CWnd* child = *it;
    if (!WindowTree::IsHittable(child)) continue;
    if (!WindowTree::ScreenWindowRect(child).PtInRect(screen)) continue;
    if (WindowTree::ScreenClientRect(child).PtInRect(screen)) {
      if (CWnd* deeper = HitChildren(child, screen, hit)) return deeper;
    }
    // Asked only when no descendant took the point or it lies on the frame. If every child answers
    // HTTRANSPARENT the result is null, and the calling level then asks the parent itself.
    const int code = static_cast<int>(child->SendMessage(WM_NCHITTEST, 0, MAKELPARAM(screen.x, screen.y)));
    if (code == HTTRANSPARENT) continue;
    *hit = code;
    return child;
  }
  return nullptr;
}

}  // namespace

CWnd* WindowTree::HitTest(POINT screen, int* hitCode) {
  Desktop* d = Desktop::Get();
  *hitCode = HTNOWHERE;
  if (!d) return nullptr;
  // The root is never asked, so a point over bare desktop gives null with HTNOWHERE.
  return HitChildren(d->Root(), screen, hitCode);
}

// --- Live windows ----------------------------------------------------------------------------

void WindowTree::Register(CWnd* w) {
  Desktop& d = TheDesktop();
  std::lock_guard<std::recursive_mutex> lock(d.Mutex());
  d.m_live[w] = w->m_serial;
}

void WindowTree::Unregister(CWnd* w) {
  Desktop* d = Desktop::Get();
  if (!d) return;
  std::lock_guard<std::recursive_mutex> lock(d->Mutex());
  d->m_live.erase(w);
}

bool WindowTree::IsLive(const CWnd* w, std::uint64_t serial) {
  Desktop* d = Desktop::Get();
  if (!d || !w) return false;
  std::lock_guard<std::recursive_mutex> lock(d->Mutex());
  auto it = d->m_live.find(w);
  // A new window may get the address of a destroyed one; comparing serials tells them apart, which
  // the overload taking only an address cannot do.
  return it != d->m_live.end() && it->second == serial;
}

bool WindowTree::IsLive(const CWnd* w) {
  Desktop* d = Desktop::Get();
  if (!d || !w) return false;
  std::lock_guard<std::recursive_mutex> lock(d->Mutex());
  return d->m_live.count(w) != 0;
}

}  // namespace plat::ui
