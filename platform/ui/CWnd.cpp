// CWnd: creation, destruction, the tree, geometry and state.
#include "platform/ui/CWnd.h"

#include <algorithm>
#include <cstring>
#include <mutex>

#include "platform/ui/Backend.h"
#include "platform/ui/CMenu.h"
#include "platform/ui/CWinApp.h"
#include "platform/ui/Desktop.h"
#include "platform/ui/InputRouter.h"
#include "platform/ui/MessageQueue.h"
#include "platform/ui/Resources.h"
#include "platform/ui/ThreadRules.h"
#include "platform/ui/WindowClass.h"
#include "platform/ui/WindowTree.h"

using plat::ui::Desktop;
using plat::ui::WindowTree;

IMPLEMENT_DYNCREATE(CWnd, CCmdTarget)

const CWnd CWnd::wndTop;
// The markers are recognised by address alone in SetWindowPos. They are default-constructed and
// never created, so m_hWnd stays null and their destructor has no window to destroy.
const CWnd CWnd::wndBottom;
const CWnd CWnd::wndTopMost;
const CWnd CWnd::wndNoTopMost;

namespace {

using Guard = std::lock_guard<std::recursive_mutex>;

// The desktop when `call` runs on the user-interface thread; elsewhere the call is refused (and
// reported in checked builds).
Desktop* OnUiThread(const char* call) {
  // With no desktop the answer is null without a report; on a wrong thread the call is reported
  // first. Callers handle both the same way, by giving up before they touch any state.
  Desktop* d = Desktop::Get();
  if (d && !d->IsUiThread()) {
    plat::ui::CheckUiThread(call);
    return nullptr;
  }
  return d;
}

bool IsMainWindow(const CWnd* w) {
  CWinApp* app = AfxGetApp();
  return app && app->m_pMainWnd == w;
}

// Repaints the whole window: frame, client and every descendant.
void InvalidateAll(CWnd* w) {
  // Callers hold the desktop lock and have found the window shown, so a hidden window collects no
  // repaint work here.
  WindowTree::MarkFrame(w);
  WindowTree::Invalidate(w, nullptr, true, true, true);
}

}  // namespace

CWnd::CWnd() = default;

CWnd::~CWnd() {
  // Virtual calls made from a destructor stop at CWnd, so handlers and PostNcDestroy overrides of
  // a derived class do not run on this path. A derived class that needs them must call
  // DestroyWindow earlier.
  if (m_hWnd) DestroyWindow();
}

CWnd* CWnd::GetDesktopWindow() {
  Desktop* d = Desktop::Get();
  return d ? d->Root() : nullptr;
}

// --- Creation and destruction ----------------------------------------------------------------

BOOL CWnd::PreCreateWindow(CREATESTRUCT&) { return TRUE; }

void CWnd::PostNcDestroy() {}

BOOL CWnd::Create(LPCTSTR lpszClassName, LPCTSTR lpszWindowName, DWORD dwStyle, const RECT& rect,
                  CWnd* pParentWnd, UINT nID, CCreateContext* pContext) {
  // WS_CHILD is forced on, so a null parent makes the creation fail further down. Top-level
  // windows have to go through CreateEx.
  return CreateEx(0, lpszClassName, lpszWindowName, dwStyle | WS_CHILD, rect, pParentWnd, nID, pContext);
}

BOOL CWnd::CreateEx(DWORD dwExStyle, LPCTSTR lpszClassName, LPCTSTR lpszWindowName, DWORD dwStyle,
                    const RECT& rect, CWnd* pParentWnd, UINT nID, LPVOID lpParam) {
  // Turns edges into a size: a rect of (10, 20, 110, 70) becomes position 10, 20 and size 100 x
  // 50. A parent object that has no window passes a null handle, just like no parent at all.
  return CreateEx(dwExStyle, lpszClassName, lpszWindowName, dwStyle, rect.left, rect.top, rect.right - rect.left,
                  rect.bottom - rect.top, pParentWnd ? pParentWnd->m_hWnd : nullptr, nID, lpParam);
}

// Runs in a fixed order: PreCreateWindow may edit the request, the fields are filled and the
// window is linked into the tree under the lock, then WM_NCCREATE, WM_CREATE and WM_SIZE go out
// with the lock released, and the window is shown last. Handlers therefore find a registered
// window with a parent and a measured client area, but one that is not yet visible.
BOOL CWnd::CreateEx(DWORD dwExStyle, LPCTSTR lpszClassName, LPCTSTR lpszWindowName, DWORD dwStyle, int x,
                    int y, int nWidth, int nHeight, HWND hWndParent, UINT nID, LPVOID lpParam) {
  Desktop* d = OnUiThread("CreateEx");
  if (!d || m_hWnd) return FALSE;
  // Filled by position, so the order must match the members of CREATESTRUCT, which run nearly
  // opposite to the parameters (height before width, y before x).
  CREATESTRUCT cs{lpParam, AfxGetInstanceHandle(), nID, hWndParent, nHeight, nWidth, y, x,
                  static_cast<LONG>(dwStyle), lpszWindowName, lpszClassName, dwExStyle};
  // From here on the values are read from cs and not from the parameters, otherwise changes made
  // by an override would be lost.
  if (!PreCreateWindow(cs)) return FALSE;
  const plat::ui::WindowClass* cls = plat::ui::FindWindowClass(cs.lpszClass);
  if (!cls) return FALSE;
  const DWORD style = static_cast<DWORD>(cs.style);
  CWnd* parent = cs.hwndParent;
  if (parent && !WindowTree::IsLive(parent)) return FALSE;
  CWnd* owner = nullptr;
  if (style & WS_CHILD) {
    if (!parent) return FALSE;
  } else {
    // Without WS_CHILD the given parent only determines the owner; in the tree the window hangs
    // directly under the desktop. A control passed as parent is replaced by what GetTopLevelParent
    // finds for it.
    owner = parent ? parent->GetTopLevelParent() : nullptr;
    parent = d->Root();
  }
  // Only x is tested for the default, and it then sets y as well; cx does the same for cy. On an
  // 800 x 600 desktop the default size is 600 x 450.
  if (cs.x == CW_USEDEFAULT) cs.x = cs.y = 0;
  if (cs.cx == CW_USEDEFAULT) {
    cs.cx = d->Config().width * 3 / 4;
    cs.cy = d->Config().height * 3 / 4;
  }
  {
    Guard lock(d->Mutex());
    // WS_VISIBLE is held back until the creation messages have been handled; ShowWindow sets it at
    // the end. A handler that reads GetStyle during WM_CREATE does not see the bit.
    m_style = style & ~WS_VISIBLE;
    m_exStyle = cs.dwExStyle;
    // The hMenu field doubles as the control id. Windows without WS_CHILD get id 0 whatever nID
    // was.
    m_id = (style & WS_CHILD) ? static_cast<UINT>(cs.hMenu) : 0;
    m_text = cs.lpszName;
    m_class = cls;
    // The rectangle is in the parent's client coordinates. Negative sizes are clamped to 0, so
    // right and bottom never fall below left and top.
    m_rect = CRect(cs.x, cs.y, cs.x + std::max(cs.cx, 0), cs.y + std::max(cs.cy, 0));
    m_parent = parent;
    m_owner = owner;
    // The object may have had a window before. DestroyWindow leaves m_destroying set, and if it
    // stayed set the new window could not be destroyed.
    m_minimized = false;
    m_redraw = true;
    m_destroying = false;
    m_update.SetRectEmpty();
    m_exposed.SetRectEmpty();
    m_serial = d->NextSerial();
    m_hWnd = this;
    // Children are kept back to front, so appending puts the new window above its siblings.
    parent->m_children.push_back(this);
    WindowTree::Register(this);
    WindowTree::UpdateClientArea(this);
  }
  // A zero answer refuses the window. DestroyWindow may end with the object deleting itself in
  // PostNcDestroy, so nothing after it touches a member.
  if (!SendMessage(WM_NCCREATE, 0, reinterpret_cast<LPARAM>(&cs))) {
    DestroyWindow();
    return FALSE;
  }
  {
    Guard lock(d->Mutex());
    // Measured again because the WM_NCCREATE handler ran in between, and m_client has to be
    // current for WM_CREATE and the WM_SIZE below.
    WindowTree::UpdateClientArea(this);
  }
  if (SendMessage(WM_CREATE, 0, reinterpret_cast<LPARAM>(&cs)) == -1) {
    DestroyWindow();
    return FALSE;
  }
  if (!m_hWnd) return FALSE;  // destroyed while it was being made
  // The real window carries the title of the program's main window (a dialog made with its caption).
  if (IsMainWindow(this) && d->GetBackend()) d->GetBackend()->SetTitle(m_text);
  // Sent after WM_CREATE, so a handler that lays out children finds those that OnCreate made.
  SendMessage(WM_SIZE, SIZE_RESTORED, MAKELPARAM(m_client.Width(), m_client.Height()));
  // A child is shown without activation; a top-level window takes the SW_SHOW path, which also
  // activates it if it is enabled.
  if (style & WS_VISIBLE) ShowWindow((style & WS_CHILD) ? SW_SHOWNA : SW_SHOW);
  return TRUE;
}

// The sequence is: owned windows are destroyed, this window gets WM_DESTROY, its children are
// destroyed, it is unlinked from the tree, and WM_NCDESTROY comes last. A WM_DESTROY handler can
// therefore still reach the children, while WM_NCDESTROY finds no parent.
BOOL CWnd::DestroyWindow() {
  Desktop* d = OnUiThread("DestroyWindow");
  if (!d || !m_hWnd || m_destroying) return FALSE;
  // Set before any message goes out, so a handler that calls DestroyWindow again gets FALSE
  // instead of starting a second teardown.
  m_destroying = true;
  {
    Guard lock(d->Mutex());
    // Must come before WS_VISIBLE is cleared, since afterwards the window no longer counts as
    // shown and the area it covered in the parent would not be repainted.
    if (WindowTree::IsShown(this)) WindowTree::Expose(m_parent, m_rect);
    m_style &= ~WS_VISIBLE;
    WindowTree::Changed();
  }
  // Gathered first, because each destroyed window erases itself from the desktop's child list and
  // would invalidate the loop over it. The copy of m_children below has the same reason.
  std::vector<CWnd*> owned;
  for (CWnd* top : d->Root()->m_children) {
    if (top->m_owner == this) owned.push_back(top);
  }
  for (CWnd* w : owned) w->DestroyWindow();
  SendMessage(WM_DESTROY);
  const std::vector<CWnd*> children = m_children;
  for (CWnd* child : children) child->DestroyWindow();
  plat::ui::InputRouter::WindowDestroyed(this);
  {
    Guard lock(d->Mutex());
    if (m_parent) {
      auto& siblings = m_parent->m_children;
      siblings.erase(std::remove(siblings.begin(), siblings.end(), this), siblings.end());
    }
    m_parent = nullptr;
    WindowTree::Unregister(this);
    WindowTree::Changed();
  }
  // The queue and the system menu are dealt with before WM_NCDESTROY, because members cannot be
  // relied on once that message has been handled.
  d->Queue().Forget(this);
  m_systemMenu.reset();
  WindowProc(WM_NCDESTROY, 0, 0);  // the object may be gone after this
  return TRUE;
}

// --- Styles and text -------------------------------------------------------------------------

BOOL CWnd::ModifyStyle(DWORD dwRemove, DWORD dwAdd, UINT nFlags) {
  // Bits are removed first and added second, so a bit named in both ends up set: style 5 with
  // remove 1 and add 3 gives 4 | 3 = 7.
  return ChangeStyles((m_style & ~dwRemove) | dwAdd, m_exStyle, nFlags);
}

BOOL CWnd::ModifyStyleEx(DWORD dwRemove, DWORD dwAdd, UINT nFlags) {
  return ChangeStyles(m_style, (m_exStyle & ~dwRemove) | dwAdd, nFlags);
}

BOOL CWnd::ChangeStyles(DWORD style, DWORD exStyle, UINT nFlags) {
  Desktop* d = OnUiThread("ChangeStyles");
  // An unchanged style pair answers FALSE and also skips nFlags, so a frame change cannot be
  // forced by passing flags alone.
  if (!d || !m_hWnd || (style == m_style && exStyle == m_exStyle)) return FALSE;
  const CRect oldClient = m_client;
  {
    Guard lock(d->Mutex());
    // The old area is exposed under the old style and the window invalidated under the new one, so
    // a change of WS_VISIBLE repaints correctly in both directions.
    if (WindowTree::IsShown(this)) WindowTree::Expose(m_parent, m_rect);
    m_style = style;
    m_exStyle = exStyle;
    WindowTree::UpdateClientArea(this);
    WindowTree::Changed();
    if (WindowTree::IsShown(this)) InvalidateAll(this);
  }
  if (nFlags) {
    SetWindowPos(nullptr, 0, 0, 0, 0, nFlags | SWP_NOSIZE | SWP_NOMOVE | SWP_NOZORDER | SWP_NOACTIVATE);
    // SetWindowPos runs with SWP_NOSIZE here and sends no WM_SIZE of its own. A new frame style
    // can still change the client area while m_rect stays the same, so the message is sent from
    // here, and only when SWP_FRAMECHANGED was asked for.
    if ((nFlags & SWP_FRAMECHANGED) && m_client.Size() != oldClient.Size()) {
      SendMessage(WM_SIZE, SIZE_RESTORED, MAKELPARAM(m_client.Width(), m_client.Height()));
    }
  }
  return TRUE;
}

int CWnd::SetDlgCtrlID(int nID) {
  const int old = static_cast<int>(m_id);
  m_id = static_cast<UINT>(nID);
  return old;
}

void CWnd::SetWindowText(LPCTSTR lpszString) {
  // Text travels as a message, so a derived class can take it over in OnSetText; null is passed on
  // as an empty string.
  SendMessage(WM_SETTEXT, 0, reinterpret_cast<LPARAM>(lpszString ? lpszString : ""));
}

int CWnd::GetWindowText(LPTSTR lpszStringBuf, int nMaxCount) const {
  return static_cast<int>(const_cast<CWnd*>(this)->SendMessage(WM_GETTEXT, static_cast<WPARAM>(nMaxCount),
                                                               reinterpret_cast<LPARAM>(lpszStringBuf)));
}

void CWnd::GetWindowText(CString& rString) const {
  const int length = GetWindowTextLength();
  // One byte more than the length, for the terminator: a text of 5 characters gets a buffer and a
  // limit of 6. The zero fill leaves an empty string if the handler writes nothing.
  std::vector<char> buffer(static_cast<std::size_t>(length) + 1, '\0');
  GetWindowText(buffer.data(), length + 1);
  rString = buffer.data();
}

int CWnd::GetWindowTextLength() const {
  return static_cast<int>(const_cast<CWnd*>(this)->SendMessage(WM_GETTEXTLENGTH));
}

CString CWnd::GetClassName() const {
  const plat::ui::WindowClass* cls = WindowTree::Class(this);
  return cls ? cls->name : CString();
}

// --- Tree ------------------------------------------------------------------------------------

CWnd* CWnd::GetParent() const {
  if (!(m_style & WS_CHILD)) return m_owner;
  Desktop* d = Desktop::Get();
  // A child placed directly under the desktop, for example by SetParent(nullptr), answers null and
  // not the desktop window.
  return d && m_parent == d->Root() ? nullptr : m_parent;
}

CWnd* CWnd::SetParent(CWnd* pWndNewParent) {
  Desktop* d = OnUiThread("SetParent");
  if (!d || !m_hWnd) return nullptr;
  CWnd* old = GetParent();
  CWnd* target = pWndNewParent ? pWndNewParent : d->Root();
  // Moving under itself or a descendant would close a loop in the tree. These refusals return the
  // same value as a successful move, so the result does not tell them apart.
  if (target == m_parent || target == this || IsChild(target)) return old;
  {
    Guard lock(d->Mutex());
    if (WindowTree::IsShown(this)) WindowTree::Expose(m_parent, m_rect);
    auto& siblings = m_parent->m_children;
    siblings.erase(std::remove(siblings.begin(), siblings.end(), this), siblings.end());
    // Only the link changes. Styles, owner and m_rect are kept, so the same coordinates now count
    // from the new parent's client area and the window may jump on screen.
    m_parent = target;
    target->m_children.push_back(this);
    WindowTree::Changed();
    if (WindowTree::IsShown(this)) InvalidateAll(this);
  }
  return old;
}

CWnd* CWnd::GetTopLevelParent() const {
  // GetParent answers the owner for a window without WS_CHILD, so the climb continues through
  // owners: a button in a dialog owned by the main window leads to the main window, not the
  // dialog.
  const CWnd* w = this;
  while (CWnd* up = w->GetParent()) w = up;
  return const_cast<CWnd*>(w);
}

CWnd* CWnd::GetDlgItem(int nID) const {
  // Searches direct children only, from the back of the Z order, so with duplicate ids the lowest
  // window wins.
  for (CWnd* child : m_children) {
    if (child->m_id == static_cast<UINT>(nID)) return child;
  }
  return nullptr;
}

CWnd* CWnd::GetWindow(UINT nCmd) const {
  if (nCmd == GW_CHILD) return m_children.empty() ? nullptr : m_children.back();
  if (nCmd == GW_OWNER) return m_owner;
  if (!m_parent) return nullptr;
  // The list runs back to front, so "first" is its end. With siblings {A, B, C}, C is on top; from
  // B, GW_HWNDNEXT gives A and GW_HWNDPREV gives C.
  const auto& siblings = m_parent->m_children;
  const auto it = std::find(siblings.begin(), siblings.end(), this);
  if (it == siblings.end()) return nullptr;
  switch (nCmd) {
    case GW_HWNDFIRST:
      return siblings.back();
    case GW_HWNDLAST:
      return siblings.front();
    case GW_HWNDNEXT:  // the window below
      return it == siblings.begin() ? nullptr : *(it - 1);
    case GW_HWNDPREV:  // the window above
      return it + 1 == siblings.end() ? nullptr : *(it + 1);
    default:
      return nullptr;
  }
}

BOOL CWnd::IsChild(const CWnd* pWnd) const {
  // Starts at the parent, so a window is not its own child. It follows parents and not owners, so
  // an owned dialog is not a child of its owner.
  for (const CWnd* w = pWnd ? pWnd->m_parent : nullptr; w; w = w->m_parent) {
    if (w == this) return TRUE;
  }
  return FALSE;
}

CWnd* CWnd::WindowFromPoint(POINT point) {
  int hit = HTNOWHERE;
  return WindowTree::HitTest(point, &hit);
}

CWnd* CWnd::ChildWindowFromPoint(POINT point) const {
  // Walks from the front so that the topmost of overlapping children is found. The point and each
  // m_rect are both in this window's client coordinates; a point outside the client area with no
  // child under it answers null.
  for (auto it = m_children.rbegin(); it != m_children.rend(); ++it) {
    if (((*it)->m_style & WS_VISIBLE) && (*it)->m_rect.PtInRect(point)) return *it;
  }
  return CRect(0, 0, m_client.Width(), m_client.Height()).PtInRect(point) ? const_cast<CWnd*>(this) : nullptr;
}

// SWP_NOACTIVATE is left out, so a visible, enabled top-level window is activated as well.
BOOL CWnd::BringWindowToTop() { return SetWindowPos(&wndTop, 0, 0, 0, 0, SWP_NOMOVE | SWP_NOSIZE); }

// --- Geometry --------------------------------------------------------------------------------

void CWnd::GetWindowRect(LPRECT lpRect) const {
  Desktop* d = Desktop::Get();
  if (!d || !lpRect) return;
  Guard lock(d->Mutex());
  *lpRect = WindowTree::ScreenWindowRect(this);
}

void CWnd::GetClientRect(LPRECT lpRect) const {
  Desktop* d = Desktop::Get();
  if (!lpRect) return;
  if (!d) {
    *lpRect = CRect(0, 0, m_client.Width(), m_client.Height());
    return;
  }
  Guard lock(d->Mutex());
  *lpRect = CRect(0, 0, m_client.Width(), m_client.Height());
}

void CWnd::ClientToScreen(LPPOINT lpPoint) const { MapWindowPoints(nullptr, lpPoint, 1); }

void CWnd::ClientToScreen(LPRECT lpRect) const { MapWindowPoints(nullptr, lpRect); }

void CWnd::ScreenToClient(LPPOINT lpPoint) const {
  Desktop* d = Desktop::Get();
  // The reverse of ClientToScreen, with the desktop window as the source whose client coordinates
  // stand for the screen.
  if (d) d->Root()->MapWindowPoints(const_cast<CWnd*>(this), lpPoint, 1);
}

void CWnd::ScreenToClient(LPRECT lpRect) const {
  Desktop* d = Desktop::Get();
  if (d) d->Root()->MapWindowPoints(const_cast<CWnd*>(this), lpRect);
}

void CWnd::MapWindowPoints(CWnd* pwndTo, LPPOINT lpPoint, UINT nCount) const {
  Desktop* d = Desktop::Get();
  if (!d || !lpPoint) return;
  Guard lock(d->Mutex());
  // Each point shifts by the difference of the two client origins; a null target counts as the
  // screen origin. From origin (100, 50) to origin (30, 20), the point (5, 5) becomes (75, 35).
  const CPoint from = WindowTree::ClientOrigin(this);
  const CPoint to = pwndTo ? WindowTree::ClientOrigin(pwndTo) : CPoint();
  for (UINT i = 0; i < nCount; ++i) {
    lpPoint[i].x += from.x - to.x;
    lpPoint[i].y += from.y - to.y;
  }
}

void CWnd::MapWindowPoints(CWnd* pwndTo, LPRECT lpRect) const {
  // Treats the rectangle as two points, top-left and bottom-right, which relies on RECT having the
  // memory layout of two consecutive POINTs.
  if (lpRect) MapWindowPoints(pwndTo, reinterpret_cast<LPPOINT>(lpRect), 2);
}

void CWnd::MoveWindow(int x, int y, int nWidth, int nHeight, BOOL bRepaint) {
  SetWindowPos(nullptr, x, y, nWidth, nHeight, SWP_NOZORDER | SWP_NOACTIVATE | (bRepaint ? 0 : SWP_NOREDRAW));
}

void CWnd::MoveWindow(LPCRECT lpRect, BOOL bRepaint) {
  if (lpRect) MoveWindow(lpRect->left, lpRect->top, lpRect->right - lpRect->left, lpRect->bottom - lpRect->top, bRepaint);
}

// Works out the new rectangle first, applies it and the Z order under one lock, then shows or
// hides, sends WM_SIZE and activates with the lock released. The desktop window has no parent and
// is refused.
BOOL CWnd::SetWindowPos(const CWnd* pWndInsertAfter, int x, int y, int cx, int cy, UINT nFlags) {
  Desktop* d = OnUiThread("SetWindowPos");
  if (!d || !m_hWnd || !m_parent) return FALSE;
  CRect next = m_rect;
  // The move comes before the resize, because the new right and bottom are counted from the moved
  // left and top.
  if (!(nFlags & SWP_NOMOVE)) next.OffsetRect(x - m_rect.left, y - m_rect.top);
  if (!(nFlags & SWP_NOSIZE)) {
    next.right = next.left + std::max(cx, 0);
    next.bottom = next.top + std::max(cy, 0);
  }
  // Compares results and not flags, so a call that asks for the current position and size triggers
  // neither repaint nor WM_SIZE.
  const bool moved = next.TopLeft() != m_rect.TopLeft();
  const bool sized = next.Size() != m_rect.Size();
  const bool redraw = !(nFlags & SWP_NOREDRAW);
  bool restacked = false;
  {
    Guard lock(d->Mutex());
    const bool shown = WindowTree::IsShown(this);
    // Exposes the old place, so it has to run before m_rect is replaced.
    if (shown && redraw && (moved || sized)) WindowTree::Expose(m_parent, m_rect);
    m_rect = next;
    if (!(nFlags & SWP_NOZORDER)) {
      auto& siblings = m_parent->m_children;
      // Kept as an index because the erase invalidates iterators.
      const auto before = std::find(siblings.begin(), siblings.end(), this) - siblings.begin();
      siblings.erase(siblings.begin() + before);
      auto place = siblings.end();
      if (pWndInsertAfter == &wndBottom) {
        place = siblings.begin();
      } else if (pWndInsertAfter && pWndInsertAfter != &wndTop && pWndInsertAfter != &wndTopMost &&
                 pWndInsertAfter != &wndNoTopMost) {
        // Inserting in front of the sibling in a back-to-front list puts this window just below
        // it. With {A, B, C}, placing C after B leaves {A, B}, then gives {A, C, B}. Passing the
        // window itself finds nothing, since it was just erased, and keeps its place.
        place = std::find(siblings.begin(), siblings.end(), pWndInsertAfter);
        if (place == siblings.end()) place = siblings.begin() + before;  // not a sibling: stay
      }
      // Compared before the insert, which invalidates place. Both indexes refer to the list
      // without this window, so equal values mean the order is unchanged.
      restacked = (place - siblings.begin()) != before;
      siblings.insert(place, this);
    }
    if (sized) WindowTree::UpdateClientArea(this);
    if (moved || sized || restacked) WindowTree::Changed();
    if (shown && redraw && restacked) WindowTree::Expose(m_parent, m_rect);
    if (shown && redraw && (moved || sized)) InvalidateAll(this);
  }
  if (nFlags & SWP_SHOWWINDOW) ShowWindow((nFlags & SWP_NOACTIVATE) ? SW_SHOWNA : SW_SHOW);
  if (nFlags & SWP_HIDEWINDOW) ShowWindow(SW_HIDE);
  if (sized) {
    SendMessage(WM_SIZE, m_minimized ? SIZE_MINIMIZED : SIZE_RESTORED, MAKELPARAM(m_client.Width(), m_client.Height()));
  }
  // m_hWnd is tested again because handlers run by ShowWindow or WM_SIZE may have destroyed the
  // window.
  if (m_hWnd && !(nFlags & (SWP_NOACTIVATE | SWP_HIDEWINDOW)) && m_parent == d->Root() &&
      (m_style & WS_VISIBLE) && IsWindowEnabled()) {
    SetActiveWindow();
  }
  return TRUE;
}

void CWnd::CenterWindow(CWnd* pAlternateOwner) {
  Desktop* d = Desktop::Get();
  if (!d || !m_hWnd) return;
  CRect area;
  CWnd* around = pAlternateOwner ? pAlternateOwner : ((m_style & WS_CHILD) ? m_parent : m_owner);
  // A child is positioned in its parent's client coordinates, so another window's screen rectangle
  // is converted first. A top-level window centres on its owner only while that is visible and not
  // minimized, otherwise on the desktop.
  if (m_style & WS_CHILD) {
    m_parent->GetClientRect(area);
    if (pAlternateOwner && pAlternateOwner != m_parent) {
      pAlternateOwner->GetWindowRect(area);
      m_parent->ScreenToClient(area);
    }
  } else if (around && around->IsWindowVisible() && !around->IsIconic()) {
    around->GetWindowRect(area);
  } else {
    area = CRect(0, 0, d->Config().width, d->Config().height);
  }
  // An 800 wide area from 0 and a 300 wide window give x = 250. A window wider than the area gets
  // a position left of it: width 1000 gives -100.
  const int x = area.left + (area.Width() - m_rect.Width()) / 2;
  const int y = area.top + (area.Height() - m_rect.Height()) / 2;
  SetWindowPos(nullptr, x, y, 0, 0, SWP_NOSIZE | SWP_NOZORDER | SWP_NOACTIVATE);
}

// --- State -----------------------------------------------------------------------------------

BOOL CWnd::ShowWindow(int nCmdShow) {
  Desktop* d = OnUiThread("ShowWindow");
  if (!d || !m_hWnd) return FALSE;
  const BOOL wasVisible = (m_style & WS_VISIBLE) != 0;
  const bool topLevel = m_parent == d->Root();
  if (nCmdShow == SW_HIDE) {
    if (!wasVisible) return FALSE;
    {
      Guard lock(d->Mutex());
      if (WindowTree::IsShown(this)) WindowTree::Expose(m_parent, m_rect);
      m_style &= ~WS_VISIBLE;
      WindowTree::Changed();
    }
    plat::ui::InputRouter::WindowHidden(this);
    return TRUE;
  }
  if (nCmdShow == SW_MINIMIZE || nCmdShow == SW_SHOWMINIMIZED || nCmdShow == SW_SHOWMINNOACTIVE) {
    if (m_minimized) return wasVisible;
    {
      Guard lock(d->Mutex());
      if (WindowTree::IsShown(this)) WindowTree::Expose(m_parent, m_rect);
      m_minimized = true;
      // A minimized window keeps WS_VISIBLE and its m_rect, so restoring needs no saved rectangle.
      m_style |= WS_VISIBLE;
      WindowTree::Changed();
    }
    plat::ui::InputRouter::WindowHidden(this);
    if (IsMainWindow(this) && d->GetBackend()) d->GetBackend()->ShowMinimized(true);
    SendMessage(WM_SIZE, SIZE_MINIMIZED, 0);
    return wasVisible;
  }
  // SW_SHOW does not restore: a minimized window stays minimized unless SW_RESTORE or
  // SW_SHOWNORMAL is given.
  const bool restore = m_minimized && (nCmdShow == SW_RESTORE || nCmdShow == SW_SHOWNORMAL);
  {
    Guard lock(d->Mutex());
    m_style |= WS_VISIBLE;
    if (restore) m_minimized = false;
    WindowTree::Changed();
    if (WindowTree::IsShown(this)) InvalidateAll(this);
  }
  if (restore) {
    if (IsMainWindow(this) && d->GetBackend()) d->GetBackend()->ShowMinimized(false);
    SendMessage(WM_SIZE, SIZE_RESTORED, MAKELPARAM(m_client.Width(), m_client.Height()));
  }
  const bool activates = nCmdShow == SW_SHOW || nCmdShow == SW_SHOWNORMAL || nCmdShow == SW_RESTORE ||
                         nCmdShow == SW_SHOWMAXIMIZED;
  // The WM_SIZE handler may have destroyed the window, so m_hWnd is tested again; topLevel was
  // taken before any message went out.
  if (m_hWnd && topLevel && activates && IsWindowEnabled()) SetActiveWindow();
  return wasVisible;
}

BOOL CWnd::IsWindowVisible() const {
  Desktop* d = Desktop::Get();
  if (!d || !m_hWnd) return FALSE;
  Guard lock(d->Mutex());
  // The walk stops below the desktop, whose own style does not count. Minimizing is not considered
  // either, so a minimized window still answers TRUE.
  for (const CWnd* w = this; w && w != d->Root(); w = w->m_parent) {
    if (!(w->m_style & WS_VISIBLE)) return FALSE;
  }
  return TRUE;
}

BOOL CWnd::EnableWindow(BOOL bEnable) {
  Desktop* d = OnUiThread("EnableWindow");
  if (!d || !m_hWnd) return FALSE;
  // The answer is the earlier state, TRUE if the window was disabled. WM_ENABLE is sent only on an
  // actual change.
  const BOOL wasDisabled = (m_style & WS_DISABLED) != 0;
  if (bEnable) {
    if (!wasDisabled) return FALSE;
    {
      Guard lock(d->Mutex());
      m_style &= ~WS_DISABLED;
    }
    SendMessage(WM_ENABLE, TRUE);
    return TRUE;
  }
  if (wasDisabled) return TRUE;
  {
    Guard lock(d->Mutex());
    m_style |= WS_DISABLED;
  }
  // Input is told before WM_ENABLE goes out and outside the lock; the window may be gone
  // afterwards, hence the test that follows.
  plat::ui::InputRouter::WindowDisabled(this);
  if (m_hWnd) SendMessage(WM_ENABLE, FALSE);
  return FALSE;
}

// --- Free functions --------------------------------------------------------------------------

BOOL IsWindow(HWND hWnd) { return hWnd && WindowTree::IsLive(hWnd) ? TRUE : FALSE; }

int GetSystemMetrics(int nIndex) {
  Desktop* d = Desktop::Get();
  // Before a desktop exists the metrics come from a default configuration; an index out of range
  // gives 0.
  const plat::ui::DesktopConfig fallback;
  const plat::ui::DesktopConfig& config = d ? d->Config() : fallback;
  return nIndex >= 0 && nIndex < SM_CMETRICS ? config.metrics[nIndex] : 0;
}
