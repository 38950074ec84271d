// CWnd: sending, posting and handling messages, and the layer's default handling.
#include <algorithm>
#include <atomic>
#include <cstring>
#include <mutex>

#include "platform/sys/Clock.h"
#include "platform/ui/Backend.h"
#include "platform/ui/CDC.h"
#include "platform/ui/CMenu.h"
#include "platform/ui/CWinApp.h"
#include "platform/ui/CWnd.h"
#include "platform/ui/Cursors.h"
#include "platform/ui/Desktop.h"
#include "platform/ui/InputRouter.h"
#include "platform/ui/MenuWindow.h"
#include "platform/ui/MessageQueue.h"
#include "platform/ui/NonClient.h"
#include "platform/ui/WindowClass.h"
#include "platform/ui/WindowTree.h"

using plat::ui::Desktop;
using plat::ui::WindowTree;

namespace {

// The message being handled on this thread, for Default().
struct CurrentMessage {
  UINT message = 0;
  WPARAM wParam = 0;
  LPARAM lParam = 0;
};
// Default() takes no arguments, so it reads the message here. One record per thread is enough
// because WindowProc keeps the outer message on its own stack while a nested one runs.
thread_local CurrentMessage t_current;

// The coordinates are taken as signed words, so a point left of or above the origin stays
// negative: a low word of 0xFFFF is x = -1, not 65535.
CPoint PointOf(LPARAM lParam) { return CPoint(GET_X_LPARAM(lParam), GET_Y_LPARAM(lParam)); }

// Edit fields and list boxes get the window colour, the other kinds the button face. The
// background colour set on the DC is the colour of the returned brush, so text cells blend into
// the filled area. Without a DC the brush is still returned.
LRESULT DefaultCtlColor(UINT message, WPARAM wParam) {
  CDC* dc = CDC::FromHandle(reinterpret_cast<HDC>(wParam));
  const bool field = message == WM_CTLCOLOREDIT || message == WM_CTLCOLORLISTBOX;
  if (dc) {
    dc->SetTextColor(GetSysColor(COLOR_WINDOWTEXT));
    dc->SetBkColor(GetSysColor(field ? COLOR_WINDOW : COLOR_BTNFACE));
  }
  return reinterpret_cast<LRESULT>(GetSysColorBrush(field ? COLOR_WINDOW : COLOR_BTNFACE));
}

// Turns the message into a zero-based kind for OnCtlColor by its distance from the first of the
// range: WM_CTLCOLORMSGBOX gives 0 and WM_CTLCOLORSTATIC gives 6. Only valid after IsCtlColor has
// accepted the message.
UINT CtlColorKind(UINT message) { return message - WM_CTLCOLORMSGBOX; }
bool IsCtlColor(UINT message) { return message >= WM_CTLCOLORMSGBOX && message <= WM_CTLCOLORSTATIC; }

}  // namespace

// --- Sending and posting ---------------------------------------------------------------------

LRESULT CWnd::SendMessage(UINT message, WPARAM wParam, LPARAM lParam) {
  Desktop* d = Desktop::Get();
  if (!d || !m_hWnd) return 0;
  // On the UI thread this is a plain nested call, so the handler has run to its end, and may have
  // destroyed the window, by the time it returns.
  if (d->IsUiThread()) return WindowProc(message, wParam, lParam);
  std::uint64_t serial = 0;
  {
    std::lock_guard<std::recursive_mutex> lock(d->Mutex());
    auto it = d->m_live.find(this);
    if (it == d->m_live.end()) return 0;
    // The serial tells this window from a later one created at the same address while the call
    // waits for the UI thread.
    serial = it->second;
  }
  LRESULT result = 0;
  // The mutex is released before this call: painting code on the UI thread takes it too and could
  // not go on if it were held here. The lambda refers to locals of this function, so it must have
  // finished before the function returns.
  d->Queue().CallOnUiThread([&] {
    // A window destroyed in the meantime is skipped, and the sender gets 0.
    if (WindowTree::IsLive(this, serial)) result = WindowProc(message, wParam, lParam);
  });
  return result;
}

BOOL CWnd::PostMessage(UINT message, WPARAM wParam, LPARAM lParam) {
  Desktop* d = Desktop::Get();
  if (!d) return FALSE;
  std::uint64_t serial = 0;
  MSG msg{this, message, wParam, lParam, plat::TickCount(), {}};
  {
    std::lock_guard<std::recursive_mutex> lock(d->Mutex());
    // The pointer serves only as a key here, so no member is read before the window is known to be
    // live.
    auto it = d->m_live.find(this);
    if (it == d->m_live.end()) return FALSE;
    serial = it->second;
    msg.pt = d->m_cursorPos;
  }
  // The serial travels with the message, since the window may be destroyed, and its address used
  // again, before the queue is read.
  d->Queue().Post(msg, serial);
  return TRUE;
}

void CWnd::SendMessageToDescendants(UINT message, WPARAM wParam, LPARAM lParam, BOOL bDeep) {
  // A copy is walked because a handler may create or destroy children, which would invalidate
  // iterators into m_children. Children added meanwhile are not visited.
  const std::vector<CWnd*> children = m_children;
  for (CWnd* child : children) {
    if (!WindowTree::IsLive(child)) continue;
    child->SendMessage(message, wParam, lParam);
    // Checked again, because the message just sent may have destroyed the child.
    if (bDeep && WindowTree::IsLive(child)) child->SendMessageToDescendants(message, wParam, lParam, TRUE);
  }
}

BOOL CWnd::PreTranslateMessage(MSG*) { return FALSE; }

// --- Handling --------------------------------------------------------------------------------

LRESULT CWnd::WindowProc(UINT message, WPARAM wParam, LPARAM lParam) {
  // Handlers send further messages, which come through here again. Without the restore below, a
  // handler that calls Default() after such a nested send would run the default for the inner
  // message instead of its own.
  const CurrentMessage saved = t_current;
  t_current = CurrentMessage{message, wParam, lParam};
  LRESULT result = 0;
  // A FALSE from OnWndMsg means nobody handled the message; whatever it left in result is then
  // replaced by the default's answer.
  if (!OnWndMsg(message, wParam, lParam, &result)) result = DefWindowProc(message, wParam, lParam);
  t_current = saved;  // the object may be gone now; only the thread's record is touched
  return result;
}

// Passes on the parameters as they arrived, so a handler that changes its own arguments does not
// change what the default sees. Outside any message the record holds message 0, for which
// DefWindowProc returns 0.
LRESULT CWnd::Default() { return DefWindowProc(t_current.message, t_current.wParam, t_current.lParam); }

// Unpacks the parameters and calls the matching virtual handler. TRUE means a handler ran, even if
// that handler only called Default(); handlers without a return value leave the result at 0.
BOOL CWnd::OnWndMsg(UINT message, WPARAM wParam, LPARAM lParam, LRESULT* pResult) {
  LRESULT& r = *pResult;
  r = 0;
  if (IsCtlColor(message)) {
    r = reinterpret_cast<LRESULT>(OnCtlColor(CDC::FromHandle(reinterpret_cast<HDC>(wParam)),
                                             reinterpret_cast<CWnd*>(lParam), CtlColorKind(message)));
    return TRUE;
  }
  switch (message) {
    case WM_NCCREATE: r = OnNcCreate(reinterpret_cast<LPCREATESTRUCT>(lParam)); return TRUE;
    case WM_CREATE: r = OnCreate(reinterpret_cast<LPCREATESTRUCT>(lParam)); return TRUE;
    case WM_DESTROY: OnDestroy(); return TRUE;
    case WM_NCDESTROY: OnNcDestroy(); return TRUE;
    // The width is in the low word and the height in the high word: an lParam of 0x00F00140
    // arrives as 320 by 240.
    case WM_SIZE: OnSize(static_cast<UINT>(wParam), LOWORD(static_cast<WPARAM>(lParam)), HIWORD(static_cast<WPARAM>(lParam))); return TRUE;
    case WM_PAINT: OnPaint(); return TRUE;
    case WM_NCPAINT: OnNcPaint(); return TRUE;
    case WM_ERASEBKGND: r = OnEraseBkgnd(CDC::FromHandle(reinterpret_cast<HDC>(wParam))); return TRUE;
    case WM_MOUSEMOVE: OnMouseMove(static_cast<UINT>(wParam), PointOf(lParam)); return TRUE;
    case WM_LBUTTONDOWN: OnLButtonDown(static_cast<UINT>(wParam), PointOf(lParam)); return TRUE;
    case WM_LBUTTONUP: OnLButtonUp(static_cast<UINT>(wParam), PointOf(lParam)); return TRUE;
    case WM_RBUTTONDOWN: OnRButtonDown(static_cast<UINT>(wParam), PointOf(lParam)); return TRUE;
    case WM_RBUTTONUP: OnRButtonUp(static_cast<UINT>(wParam), PointOf(lParam)); return TRUE;
    case WM_MBUTTONDOWN: OnMButtonDown(static_cast<UINT>(wParam), PointOf(lParam)); return TRUE;
    case WM_MBUTTONUP: OnMButtonUp(static_cast<UINT>(wParam), PointOf(lParam)); return TRUE;
    case WM_SETCURSOR:
      // The hit code goes through short first, so that negative codes such as HTERROR keep their
      // sign when widened to UINT.
      r = OnSetCursor(reinterpret_cast<CWnd*>(wParam), static_cast<UINT>(static_cast<short>(LOWORD(static_cast<WPARAM>(lParam)))),
                      HIWORD(static_cast<WPARAM>(lParam)));
      return TRUE;
    case WM_CANCELMODE: OnCancelMode(); return TRUE;
    case WM_CAPTURECHANGED: OnCaptureChanged(reinterpret_cast<CWnd*>(lParam)); return TRUE;
    case WM_NCHITTEST: r = OnNcHitTest(PointOf(lParam)); return TRUE;
    case WM_NCLBUTTONDOWN: OnNcLButtonDown(static_cast<UINT>(wParam), PointOf(lParam)); return TRUE;
    case WM_SYSCOMMAND: OnSysCommand(static_cast<UINT>(wParam), lParam); return TRUE;
    case WM_CLOSE: OnClose(); return TRUE;
    case WM_ACTIVATE:
      OnActivate(LOWORD(wParam), reinterpret_cast<CWnd*>(lParam), HIWORD(wParam) != 0);
      return TRUE;
    case WM_ACTIVATEAPP: OnActivateApp(static_cast<BOOL>(wParam), static_cast<DWORD>(lParam)); return TRUE;
    case WM_QUERYNEWPALETTE: r = OnQueryNewPalette(); return TRUE;
    case WM_SETTEXT: r = OnSetText(wParam, lParam); return TRUE;
    case WM_COMMAND:
      // A command that nobody takes returns FALSE and goes to DefWindowProc, which has no case for
      // it and answers 0.
      if (OnCommand(wParam, lParam)) return TRUE;
      return FALSE;
    case WM_NOTIFY: {
      LRESULT notifyResult = 0;
      if (!OnNotify(wParam, lParam, &notifyResult)) return FALSE;
      r = notifyResult;
      return TRUE;
    }
    case WM_KEYDOWN: OnKeyDown(static_cast<UINT>(wParam), LOWORD(static_cast<WPARAM>(lParam)), HIWORD(static_cast<WPARAM>(lParam))); return TRUE;
    case WM_KEYUP: OnKeyUp(static_cast<UINT>(wParam), LOWORD(static_cast<WPARAM>(lParam)), HIWORD(static_cast<WPARAM>(lParam))); return TRUE;
    case WM_CHAR: OnChar(static_cast<UINT>(wParam), LOWORD(static_cast<WPARAM>(lParam)), HIWORD(static_cast<WPARAM>(lParam))); return TRUE;
    case WM_SETFOCUS: OnSetFocus(reinterpret_cast<CWnd*>(wParam)); return TRUE;
    case WM_KILLFOCUS: OnKillFocus(reinterpret_cast<CWnd*>(wParam)); return TRUE;
    default:
      // Messages without a virtual handler, such as WM_GETTEXT, WM_SETFONT and WM_SETREDRAW, get
      // their whole behaviour from DefWindowProc.
      return FALSE;
  }
}

// Reached in two ways: from WindowProc when no handler took the message, and from a base handler
// through Default(). It must not call the virtual handler of the same message on this window, or
// the two would call each other without end.
LRESULT CWnd::DefWindowProc(UINT message, WPARAM wParam, LPARAM lParam) {
  Desktop* d = Desktop::Get();
  if (IsCtlColor(message)) return DefaultCtlColor(message, wParam);
  switch (message) {
    case WM_NCCREATE:
      return TRUE;
    case WM_CLOSE:
      DestroyWindow();
      return 0;
    case WM_PAINT: {
      PAINTSTRUCT ps;
      // Beginning and ending the paint is enough to take the update area and have the background
      // erased, so a window that draws nothing itself still shows its background.
      BeginPaint(&ps);
      EndPaint(&ps);
      return 0;
    }
    case WM_ERASEBKGND: {
      const plat::ui::WindowClass* cls = WindowTree::Class(this);
      CDC* dc = CDC::FromHandle(reinterpret_cast<HDC>(wParam));
      // The 0 reports that nothing was erased; BeginPaint then leaves fErase set for the painter.
      if (!cls || !cls->background || !dc) return 0;
      CRect client;
      GetClientRect(client);
      dc->FillRect(client, CBrush::FromHandle(cls->background));
      return 1;
    }
    case WM_NCPAINT:
      plat::ui::NonClient::Paint(this);
      return 0;
    case WM_NCACTIVATE:
      WindowTree::MarkFrame(this);
      return TRUE;
    case WM_ACTIVATE:
      // A window being activated takes the focus unless it or one of its children already has it.
      // A non-zero high word means the window is minimized, and then the focus is left alone.
      if (LOWORD(wParam) != WA_INACTIVE && !HIWORD(wParam)) {
        CWnd* focus = GetFocus();
        if (focus != this && !IsChild(focus)) SetFocus();
      }
      return 0;
    case WM_SETTEXT: {
      const char* text = reinterpret_cast<const char*>(lParam);
      m_text = text ? text : "";
      // WS_CAPTION consists of two style bits, one of them WS_BORDER, so the whole mask is
      // compared; a window with just a border has no title to repaint.
      if ((m_style & WS_CAPTION) == WS_CAPTION) WindowTree::MarkFrame(this);
      CWinApp* app = AfxGetApp();
      // Only the application's main window passes its text on as the backend's title.
      if (d && d->GetBackend() && app && app->m_pMainWnd == this) d->GetBackend()->SetTitle(m_text);
      return TRUE;
    }
    case WM_GETTEXT: {
      char* buffer = reinterpret_cast<char*>(lParam);
      const int room = static_cast<int>(wParam);
      if (!buffer || room <= 0) return 0;
      // One place is kept for the terminator: with room for 5, the text "Window" is cut to "Wind"
      // and 4 is returned, the count without the terminator.
      const int n = std::min(room - 1, m_text.GetLength());
      std::memcpy(buffer, m_text.c_str(), static_cast<std::size_t>(n));
      buffer[n] = '\0';
      return n;
    }
    case WM_GETTEXTLENGTH:
      return m_text.GetLength();
    case WM_SETFONT:
      m_font = reinterpret_cast<HFONT>(wParam);
      if (LOWORD(static_cast<WPARAM>(lParam))) Invalidate();
      return 0;
    case WM_GETFONT:
      return reinterpret_cast<LRESULT>(m_font);
    case WM_SETICON: {
      // A reference, so that the exchange below works on whichever icon wParam selects. The former
      // icon is handed back to the sender and not destroyed here.
      HICON& slot = wParam ? m_bigIcon : m_smallIcon;
      HICON old = slot;
      slot = reinterpret_cast<HICON>(lParam);
      WindowTree::MarkFrame(this);
      return reinterpret_cast<LRESULT>(old);
    }
    case WM_NCHITTEST:
      return plat::ui::NonClient::HitTest(this, PointOf(lParam));
    case WM_NCLBUTTONDOWN:
      if (wParam == HTCAPTION || wParam == HTCLOSE || wParam == HTMINBUTTON) {
        plat::ui::InputRouter::BeginCaptionTrack(this, static_cast<int>(wParam));
      } else if (wParam == HTSYSMENU) {
        // Sent as a command instead of opening the menu directly, so that an override of
        // OnSysCommand sees it first.
        SendMessage(WM_SYSCOMMAND, SC_MOUSEMENU + HTSYSMENU, lParam);
      }
      return 0;
    case WM_SETCURSOR: {
      // The parent decides first; then the class cursor in the client area, the arrow elsewhere.
      CWnd* parent = (m_style & WS_CHILD) ? GetParent() : nullptr;
      // A parent that is itself a child asks its own parent in the same way, so under default
      // handling the outermost window decides first.
      if (parent && parent->SendMessage(WM_SETCURSOR, wParam, lParam)) return TRUE;
      const int hit = static_cast<short>(LOWORD(static_cast<WPARAM>(lParam)));
      if (hit == HTCLIENT) {
        const plat::ui::WindowClass* cls = WindowTree::Class(this);
        // FALSE means no cursor was set, which lets a child that is asking its parent go on to
        // choose its own.
        if (!cls || !cls->cursor) return FALSE;
        ::SetCursor(cls->cursor);
        return TRUE;
      }
      ::SetCursor(LoadCursor(nullptr, IDC_ARROW));
      return TRUE;
    }
    case WM_CANCELMODE:
      // Only this window's own capture is given up; another window's capture stays as it is.
      if (GetCapture() == this) ReleaseCapture();
      return 0;
    case WM_SYSCOMMAND:
      // The low four bits can carry extra information and are masked off. A click on the system
      // menu icon sends SC_MOUSEMENU + HTSYSMENU, which is 0xF093, and the mask brings it back to
      // 0xF090.
      switch (wParam & 0xFFF0) {
        // Goes through WM_CLOSE and not straight to DestroyWindow, so that an override of OnClose
        // can keep the window open.
        case SC_CLOSE: SendMessage(WM_CLOSE); break;
        case SC_MINIMIZE: ShowWindow(SW_MINIMIZE); break;
        case SC_RESTORE: ShowWindow(SW_RESTORE); break;
        // The window follows the pointer until the left button is released.
        case SC_MOVE: plat::ui::InputRouter::BeginCaptionTrack(this, HTCAPTION); break;
        case SC_MOUSEMENU: plat::ui::MenuWindow::OpenSystemMenu(this, false); break;
        case SC_KEYMENU:
          // The space stands for Alt+Space; other menu keys do nothing here.
          if (lParam == ' ') plat::ui::MenuWindow::OpenSystemMenu(this, true);
          break;
        default: break;
      }
      return 0;
    case WM_SETREDRAW:
      if (d) {
        std::lock_guard<std::recursive_mutex> lock(d->Mutex());
        m_redraw = wParam != 0;
        WindowTree::Changed();
      }
      return 0;
    case WM_QUERYDRAGICON:
      return reinterpret_cast<LRESULT>(plat::ui::NonClient::CaptionIcon(this));
    default:
      return 0;
  }
}

// The base handlers ignore their arguments, because Default() takes the message from the thread's
// record. An override can therefore call its base version for the default behaviour, but only
// while handling that same message: called at another time, it runs the default for whatever
// message is current.
BOOL CWnd::OnNcCreate(LPCREATESTRUCT) { return static_cast<BOOL>(Default()); }
// DefWindowProc has no case for WM_CREATE, so this returns 0, which lets the creation go on; -1
// would refuse it.
int CWnd::OnCreate(LPCREATESTRUCT) { return static_cast<int>(Default()); }
void CWnd::OnDestroy() { Default(); }

void CWnd::OnNcDestroy() {
  // With the handle cleared first, SendMessage to this window returns 0 from here on, also from
  // within PostNcDestroy.
  m_hWnd = nullptr;
  CWinApp* app = AfxGetApp();
  if (app && app->m_pMainWnd == this) {
    app->m_pMainWnd = nullptr;
    // The end of the main window ends the message loop, with exit code 0.
    PostQuitMessage(0);
  }
  // Must stay last: an override may delete the object, so no member may be touched after it.
  PostNcDestroy();
}

void CWnd::OnSize(UINT, int, int) { Default(); }
void CWnd::OnPaint() { Default(); }
void CWnd::OnNcPaint() { Default(); }
BOOL CWnd::OnEraseBkgnd(CDC*) { return static_cast<BOOL>(Default()); }
HBRUSH CWnd::OnCtlColor(CDC*, CWnd*, UINT) { return reinterpret_cast<HBRUSH>(Default()); }
void CWnd::OnMouseMove(UINT, CPoint) { Default(); }
void CWnd::OnLButtonDown(UINT, CPoint) { Default(); }
void CWnd::OnLButtonUp(UINT, CPoint) { Default(); }
void CWnd::OnRButtonDown(UINT, CPoint) { Default(); }
void CWnd::OnRButtonUp(UINT, CPoint) { Default(); }
void CWnd::OnMButtonDown(UINT, CPoint) { Default(); }
void CWnd::OnMButtonUp(UINT, CPoint) { Default(); }
BOOL CWnd::OnSetCursor(CWnd*, UINT, UINT) { return static_cast<BOOL>(Default()); }
void CWnd::OnCancelMode() { Default(); }
void CWnd::OnCaptureChanged(CWnd*) { Default(); }
LRESULT CWnd::OnNcHitTest(CPoint) { return Default(); }
void CWnd::OnNcLButtonDown(UINT, CPoint) { Default(); }
void CWnd::OnSysCommand(UINT, LPARAM) { Default(); }
void CWnd::OnClose() { Default(); }
void CWnd::OnActivate(UINT, CWnd*, BOOL) { Default(); }
void CWnd::OnActivateApp(BOOL, DWORD) { Default(); }
BOOL CWnd::OnQueryNewPalette() { return static_cast<BOOL>(Default()); }
LRESULT CWnd::OnSetText(WPARAM, LPARAM) { return Default(); }
BOOL CWnd::OnCommand(WPARAM wParam, LPARAM) {
  // The low word is the command id and the high word the notification code: a wParam of 0x00010064
  // is id 100 with code 1.
  return OnCmdMsg(LOWORD(wParam), HIWORD(wParam), nullptr, nullptr);
}
BOOL CWnd::OnNotify(WPARAM, LPARAM, LRESULT*) { return FALSE; }
void CWnd::OnKeyDown(UINT, UINT, UINT) { Default(); }
void CWnd::OnKeyUp(UINT, UINT, UINT) { Default(); }
void CWnd::OnChar(UINT, UINT, UINT) { Default(); }
void CWnd::OnSetFocus(CWnd*) { Default(); }
void CWnd::OnKillFocus(CWnd*) { Default(); }

// --- Font and icons --------------------------------------------------------------------------

void CWnd::SetFont(CFont* pFont, BOOL bRedraw) {
  // A null font is stored as a null handle, which makes controls fall back to the system font when
  // they ask for it.
  SendMessage(WM_SETFONT, reinterpret_cast<WPARAM>(pFont ? static_cast<HFONT>(*pFont) : nullptr), bRedraw);
}

CFont* CWnd::GetFont() const {
  // Asks by message instead of reading m_font, so that a class which handles WM_GETFONT itself can
  // answer. The cast is needed because SendMessage is not const.
  return CFont::FromHandle(reinterpret_cast<HFONT>(const_cast<CWnd*>(this)->SendMessage(WM_GETFONT)));
}

HICON CWnd::SetIcon(HICON hIcon, BOOL bBigIcon) {
  return reinterpret_cast<HICON>(SendMessage(WM_SETICON, bBigIcon ? 1 : 0, reinterpret_cast<LPARAM>(hIcon)));
}

HICON CWnd::GetIcon(BOOL bBigIcon) const { return bBigIcon ? m_bigIcon : m_smallIcon; }

// --- System menu -----------------------------------------------------------------------------

CMenu* CWnd::GetSystemMenu(BOOL bRevert) {
  // Reverting drops the built menu, with any changes made to it, and returns null; the next plain
  // call builds a new one. Pointers returned earlier are invalid after that, since the window owns
  // the menu.
  if (bRevert || !m_hWnd || !(m_style & WS_SYSMENU)) {
    if (bRevert) m_systemMenu.reset();
    return nullptr;
  }
  if (m_systemMenu) return m_systemMenu.get();
  m_systemMenu = std::make_unique<CMenu>();
  m_systemMenu->CreatePopupMenu();
  m_systemMenu->AppendMenu(MF_STRING, SC_MOVE, "&Move");
  // An empty rectangle means the frame has no minimize button, and then the menu offers no such
  // entry.
  if (!plat::ui::NonClient::MinimizeButton(this).IsRectEmpty()) {
    m_systemMenu->AppendMenu(MF_STRING, SC_MINIMIZE, "Mi&nimize");
  }
  m_systemMenu->AppendMenu(MF_SEPARATOR);
  m_systemMenu->AppendMenu(MF_STRING, SC_CLOSE, "&Close");
  return m_systemMenu.get();
}

// --- The message loop's free functions -------------------------------------------------------

LRESULT DispatchMessage(const MSG* lpMsg) {
  // A message may outlive its window in the queue, so the window is checked before it is touched.
  // Messages without a window, as PostThreadMessage makes them, end here; a loop that wants them
  // must look before dispatching.
  if (!lpMsg || !lpMsg->hwnd || !WindowTree::IsLive(lpMsg->hwnd)) return 0;
  if (lpMsg->message == WM_PAINT) {
    // Goes through PaintNow so that a dirty frame is painted before the client area, and the
    // update area is cleared even if the handler never begins painting.
    WindowTree::PaintNow(lpMsg->hwnd);
    return 0;
  }
  return lpMsg->hwnd->WindowProc(lpMsg->message, lpMsg->wParam, lpMsg->lParam);
}

// Characters arrive from the backend as WM_CHAR already.
BOOL TranslateMessage(const MSG*) { return FALSE; }

BOOL GetMessage(LPMSG lpMsg, HWND, UINT, UINT) {
  Desktop* d = Desktop::Get();
  // Called from another thread this returns FALSE at once, which also ends a usual message loop
  // there.
  if (!d || !d->IsUiThread() || !lpMsg) return FALSE;
  return d->Queue().Get(lpMsg) ? TRUE : FALSE;
}

BOOL PeekMessage(LPMSG lpMsg, HWND, UINT wMsgFilterMin, UINT wMsgFilterMax, UINT wRemoveMsg) {
  Desktop* d = Desktop::Get();
  if (!d || !d->IsUiThread() || !lpMsg) return FALSE;
  // Without PM_REMOVE the message is only looked at and stays in the queue.
  return d->Queue().Peek(lpMsg, wMsgFilterMin, wMsgFilterMax, (wRemoveMsg & PM_REMOVE) != 0) ? TRUE : FALSE;
}

BOOL PostThreadMessage(DWORD idThread, UINT Msg, WPARAM wParam, LPARAM lParam) {
  Desktop* d = Desktop::Get();
  // Only the UI thread can be addressed; any other id fails.
  if (!d || idThread != d->UiThreadId()) return FALSE;
  MSG msg{nullptr, Msg, wParam, lParam, plat::TickCount(), {}};
  {
    std::lock_guard<std::recursive_mutex> lock(d->Mutex());
    msg.pt = d->m_cursorPos;
  }
  // No window and serial 0 mark a message that belongs to the thread, not to a window.
  return d->Queue().Post(msg, 0) ? TRUE : FALSE;
}

void PostQuitMessage(int nExitCode) {
  Desktop* d = Desktop::Get();
  if (d) d->Queue().PostQuit(nExitCode);
}

DWORD GetCurrentThreadId() {
  static std::atomic<DWORD> next{1};
  // Ids are given out in the order in which threads first ask: 1, then 2, and so on. Each thread
  // keeps its number, and the atomic counter stops two threads from drawing the same one. They are
  // not the operating system's ids.
  thread_local const DWORD id = next++;
  return id;
}
