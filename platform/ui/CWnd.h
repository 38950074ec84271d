#pragma once
// A window: a node of the desktop's window tree with its rectangle, styles, text and control
// id, and the virtual handlers through which it takes messages. The object is the window
// itself; m_hWnd points back at the object while the window exists.
//
// Threads: windows are made, changed and destroyed on the user-interface thread. Any thread
// may invalidate or validate, read rectangles, post messages, take a device context, or send
// a message (a send from another thread runs on the user-interface thread and waits).
#include <cstdint>
#include <memory>
#include <vector>

#include "platform/sys/CString.h"
#include "platform/ui/CCmdTarget.h"
#include "platform/ui/CRect.h"
#include "platform/ui/WinConst.h"

class CDC;
class CFont;
class CMenu;
struct CCreateContext;
namespace plat::ui {
struct WindowTree;
}

struct CREATESTRUCT {
  LPVOID lpCreateParams;
  HINSTANCE hInstance;
  UINT_PTR hMenu;  // the control id of a child window
  HWND hwndParent;
  int cy;
  int cx;
  int y;
  int x;
  LONG style;
  LPCTSTR lpszName;
  LPCTSTR lpszClass;
  DWORD dwExStyle;
};
using LPCREATESTRUCT = CREATESTRUCT*;

struct MSG {
  HWND hwnd;  // null for a thread message
  UINT message;
  WPARAM wParam;
  LPARAM lParam;
  DWORD time;
  POINT pt;
};
using LPMSG = MSG*;

struct NMHDR {
  HWND hwndFrom;
  UINT_PTR idFrom;
  UINT code;
};

struct PAINTSTRUCT {
  HDC hdc;
  BOOL fErase;
  RECT rcPaint;
  // The part of rcPaint whose pixels were lost; the rest the program asked to have drawn again,
  // and a window that keeps its own picture need only put back there what changed.
  RECT rcExposed;
};

class CWnd : public CCmdTarget {
  DECLARE_DYNCREATE(CWnd)

 public:
  CWnd();
  ~CWnd() override;
  CWnd(const CWnd&) = delete;
  CWnd& operator=(const CWnd&) = delete;

  HWND m_hWnd = nullptr;
  HWND GetSafeHwnd() const { return m_hWnd; }
  operator HWND() const { return m_hWnd; }  // NOLINT
  static CWnd* FromHandle(HWND hWnd) { return hWnd; }
  static CWnd* GetDesktopWindow();

  // Placement markers for SetWindowPos.
  static const CWnd wndTop;
  static const CWnd wndBottom;
  static const CWnd wndTopMost;
  static const CWnd wndNoTopMost;

  // --- Creation and destruction ------------------------------------------------------------
  // A null class name uses the layer's default class (arrow cursor, no background).
  virtual BOOL Create(LPCTSTR lpszClassName, LPCTSTR lpszWindowName, DWORD dwStyle,
                      const RECT& rect, CWnd* pParentWnd, UINT nID,
                      CCreateContext* pContext = nullptr);
  BOOL CreateEx(DWORD dwExStyle, LPCTSTR lpszClassName, LPCTSTR lpszWindowName, DWORD dwStyle,
                int x, int y, int nWidth, int nHeight, HWND hWndParent, UINT nID,
                LPVOID lpParam = nullptr);
  BOOL CreateEx(DWORD dwExStyle, LPCTSTR lpszClassName, LPCTSTR lpszWindowName, DWORD dwStyle,
                const RECT& rect, CWnd* pParentWnd, UINT nID, LPVOID lpParam = nullptr);
  // Destroys owned windows and children first, then this window: WM_DESTROY, WM_NCDESTROY.
  virtual BOOL DestroyWindow();
  virtual BOOL PreCreateWindow(CREATESTRUCT& cs);
  // Last call on the object once its window is gone; objects that delete themselves do it here.
  virtual void PostNcDestroy();

  // --- Messages ----------------------------------------------------------------------------
  LRESULT SendMessage(UINT message, WPARAM wParam = 0, LPARAM lParam = 0);
  BOOL PostMessage(UINT message, WPARAM wParam = 0, LPARAM lParam = 0);
  void SendMessageToDescendants(UINT message, WPARAM wParam = 0, LPARAM lParam = 0,
                                BOOL bDeep = TRUE);
  // Every message arrives here; the default hands it to the handlers below, and what has no
  // handler to DefWindowProc.
  virtual LRESULT WindowProc(UINT message, WPARAM wParam, LPARAM lParam);
  // The layer's standard behaviour for a message.
  virtual LRESULT DefWindowProc(UINT message, WPARAM wParam, LPARAM lParam);
  // DefWindowProc with the message being handled now.
  LRESULT Default();
  // Offered a queued message before it is dispatched; TRUE when it was consumed.
  virtual BOOL PreTranslateMessage(MSG* pMsg);

  // --- Styles, id, text --------------------------------------------------------------------
  DWORD GetStyle() const { return m_style; }
  DWORD GetExStyle() const { return m_exStyle; }
  BOOL ModifyStyle(DWORD dwRemove, DWORD dwAdd, UINT nFlags = 0);
  BOOL ModifyStyleEx(DWORD dwRemove, DWORD dwAdd, UINT nFlags = 0);
  int GetDlgCtrlID() const { return static_cast<int>(m_id); }
  int SetDlgCtrlID(int nID);
  void SetWindowText(LPCTSTR lpszString);
  int GetWindowText(LPTSTR lpszStringBuf, int nMaxCount) const;
  void GetWindowText(CString& rString) const;
  int GetWindowTextLength() const;
  // The name of the window class the window was made with.
  CString GetClassName() const;

  // --- Tree and Z order --------------------------------------------------------------------
  // A child's parent; for a top-level window its owner (null when it has none).
  CWnd* GetParent() const;
  // Moves the window under a new parent; null means the desktop. Answers the old parent.
  CWnd* SetParent(CWnd* pWndNewParent);
  CWnd* GetOwner() const { return m_owner; }
  void SetOwner(CWnd* pOwnerWnd) { m_owner = pOwnerWnd; }
  CWnd* GetTopLevelParent() const;
  CWnd* GetDlgItem(int nID) const;
  CWnd* GetWindow(UINT nCmd) const;
  CWnd* GetTopWindow() const { return GetWindow(GW_CHILD); }
  CWnd* GetNextWindow(UINT nFlag = GW_HWNDNEXT) const { return GetWindow(nFlag); }
  BOOL IsChild(const CWnd* pWnd) const;
  // The deepest visible window under a screen point.
  static CWnd* WindowFromPoint(POINT point);
  // The visible child under a point of this window's client area; this window when none.
  CWnd* ChildWindowFromPoint(POINT point) const;
  BOOL BringWindowToTop();

  // --- Geometry ----------------------------------------------------------------------------
  void GetWindowRect(LPRECT lpRect) const;  // screen coordinates
  void GetClientRect(LPRECT lpRect) const;  // (0, 0, width, height)
  void ClientToScreen(LPPOINT lpPoint) const;
  void ClientToScreen(LPRECT lpRect) const;
  void ScreenToClient(LPPOINT lpPoint) const;
  void ScreenToClient(LPRECT lpRect) const;
  void MapWindowPoints(CWnd* pwndTo, LPRECT lpRect) const;
  void MapWindowPoints(CWnd* pwndTo, LPPOINT lpPoint, UINT nCount) const;
  void MoveWindow(int x, int y, int nWidth, int nHeight, BOOL bRepaint = TRUE);
  void MoveWindow(LPCRECT lpRect, BOOL bRepaint = TRUE);
  // pWndInsertAfter: &wndTop, &wndBottom, &wndTopMost or a sibling to go just below.
  BOOL SetWindowPos(const CWnd* pWndInsertAfter, int x, int y, int cx, int cy, UINT nFlags);
  void CenterWindow(CWnd* pAlternateOwner = nullptr);

  // --- State -------------------------------------------------------------------------------
  BOOL ShowWindow(int nCmdShow);
  BOOL IsWindowVisible() const;  // this window and every ancestor visible
  BOOL IsIconic() const { return m_minimized; }
  BOOL EnableWindow(BOOL bEnable = TRUE);
  BOOL IsWindowEnabled() const { return (m_style & WS_DISABLED) == 0; }

  // --- Painting ----------------------------------------------------------------------------
  void Invalidate(BOOL bErase = TRUE) { InvalidateRect(nullptr, bErase); }
  void InvalidateRect(LPCRECT lpRect, BOOL bErase = TRUE);
  void ValidateRect(LPCRECT lpRect);
  void UpdateWindow();
  BOOL RedrawWindow(LPCRECT lpRectUpdate = nullptr, void* prgnUpdate = nullptr,
                    UINT flags = RDW_INVALIDATE | RDW_UPDATENOW | RDW_ERASE);
  void SetRedraw(BOOL bRedraw = TRUE) { SendMessage(WM_SETREDRAW, bRedraw ? TRUE : FALSE); }
  BOOL GetUpdateRect(LPRECT lpRect, BOOL bErase = FALSE);
  // A context on the client area (any thread); give it back with ReleaseDC.
  CDC* GetDC();
  // A context on the whole window, frame included.
  CDC* GetWindowDC();
  int ReleaseDC(CDC* pDC);
  CDC* BeginPaint(PAINTSTRUCT* lpPaint);
  void EndPaint(const PAINTSTRUCT* lpPaint);

  // --- Input -------------------------------------------------------------------------------
  CWnd* SetCapture();
  static CWnd* GetCapture();
  CWnd* SetFocus();
  static CWnd* GetFocus();
  CWnd* SetActiveWindow();
  static CWnd* GetActiveWindow();
  CWnd* SetForegroundWindow() { return SetActiveWindow(); }

  // --- Font and icons ----------------------------------------------------------------------
  void SetFont(CFont* pFont, BOOL bRedraw = TRUE);
  CFont* GetFont() const;
  HICON SetIcon(HICON hIcon, BOOL bBigIcon);
  HICON GetIcon(BOOL bBigIcon) const;

  // --- System menu -------------------------------------------------------------------------
  // The window's own copy of its system menu, made from the standard entries on first use
  // (Move, Minimize with WS_MINIMIZEBOX, a separator, Close) and kept until the window goes;
  // entries appended to it show when the menu opens (a click on the caption's icon, Alt+Space)
  // and come back as WM_SYSCOMMAND with their id. bRevert drops the copy and answers null; so
  // does a window without WS_SYSMENU.
  CMenu* GetSystemMenu(BOOL bRevert);

  int MessageBox(LPCTSTR lpszText, LPCTSTR lpszCaption = nullptr, UINT nType = MB_OK);

  // --- Modal loops -------------------------------------------------------------------------
  // Runs a nested message loop (thread messages go to the application as in the main loop)
  // until EndModalLoop or until the window goes; answers the result given to EndModalLoop. A
  // WM_QUIT ends the loop with -1 and is posted again for the loop outside.
  int RunModalLoop();
  void EndModalLoop(int nResult);
  BOOL ContinueModal() const { return m_inModalLoop; }

  // --- Handlers ----------------------------------------------------------------------------
  virtual BOOL OnNcCreate(LPCREATESTRUCT lpCreateStruct);
  virtual int OnCreate(LPCREATESTRUCT lpCreateStruct);
  virtual void OnDestroy();
  virtual void OnNcDestroy();
  virtual void OnSize(UINT nType, int cx, int cy);
  virtual void OnPaint();
  virtual void OnNcPaint();
  virtual BOOL OnEraseBkgnd(CDC* pDC);
  virtual HBRUSH OnCtlColor(CDC* pDC, CWnd* pWnd, UINT nCtlColor);
  virtual void OnMouseMove(UINT nFlags, CPoint point);
  virtual void OnLButtonDown(UINT nFlags, CPoint point);
  virtual void OnLButtonUp(UINT nFlags, CPoint point);
  virtual void OnRButtonDown(UINT nFlags, CPoint point);
  virtual void OnRButtonUp(UINT nFlags, CPoint point);
  virtual void OnMButtonDown(UINT nFlags, CPoint point);
  virtual void OnMButtonUp(UINT nFlags, CPoint point);
  virtual BOOL OnSetCursor(CWnd* pWnd, UINT nHitTest, UINT message);
  virtual void OnCancelMode();
  virtual void OnCaptureChanged(CWnd* pWnd);
  virtual LRESULT OnNcHitTest(CPoint point);
  virtual void OnNcLButtonDown(UINT nHitTest, CPoint point);
  virtual void OnSysCommand(UINT nID, LPARAM lParam);
  virtual void OnClose();
  virtual void OnActivate(UINT nState, CWnd* pWndOther, BOOL bMinimized);
  virtual void OnActivateApp(BOOL bActive, DWORD dwThreadID);
  virtual BOOL OnQueryNewPalette();
  virtual LRESULT OnSetText(WPARAM wParam, LPARAM lParam);
  virtual BOOL OnCommand(WPARAM wParam, LPARAM lParam);
  virtual BOOL OnNotify(WPARAM wParam, LPARAM lParam, LRESULT* pResult);
  virtual void OnKeyDown(UINT nChar, UINT nRepCnt, UINT nFlags);
  virtual void OnKeyUp(UINT nChar, UINT nRepCnt, UINT nFlags);
  virtual void OnChar(UINT nChar, UINT nRepCnt, UINT nFlags);
  virtual void OnSetFocus(CWnd* pOldWnd);
  virtual void OnKillFocus(CWnd* pNewWnd);

 protected:
  // Runs the handler of `message`; FALSE when there is none.
  virtual BOOL OnWndMsg(UINT message, WPARAM wParam, LPARAM lParam, LRESULT* pResult);

 private:
  friend struct plat::ui::WindowTree;
  BOOL ChangeStyles(DWORD style, DWORD exStyle, UINT nFlags);
  // the layer's tree, painting and input bookkeeping

  // Tree.
  CWnd* m_parent = nullptr;  // the desktop window for top-level windows
  CWnd* m_owner = nullptr;
  std::vector<CWnd*> m_children;  // back to front
  std::uint64_t m_serial = 0;     // tells a live window from a reused address

  // Appearance and identity.
  DWORD m_style = 0;
  DWORD m_exStyle = 0;
  UINT m_id = 0;
  CString m_text;
  const void* m_class = nullptr;  // the window class record
  HFONT m_font = nullptr;
  HICON m_bigIcon = nullptr;
  HICON m_smallIcon = nullptr;
  std::unique_ptr<CMenu> m_systemMenu;

  // Geometry: the window in its parent's client coordinates, the client area in window
  // coordinates.
  CRect m_rect;
  CRect m_client;
  bool m_minimized = false;

  // Painting; the update rectangle is written from any thread under the desktop lock.
  CRect m_update;
  CRect m_exposed;  // the part of m_update whose pixels were lost
  bool m_erase = false;
  bool m_frameDirty = false;
  bool m_redraw = true;
  bool m_beganPaint = false;  // BeginPaint ran during the WM_PAINT being dispatched

  bool m_destroying = false;
  bool m_inModalLoop = false;
  int m_modalResult = -1;
};

// Free functions of the layer that take a window.
BOOL ReleaseCapture();
BOOL IsWindow(HWND hWnd);
LRESULT DispatchMessage(const MSG* lpMsg);
BOOL TranslateMessage(const MSG* lpMsg);
BOOL GetMessage(LPMSG lpMsg, HWND hWnd, UINT wMsgFilterMin, UINT wMsgFilterMax);
BOOL PeekMessage(LPMSG lpMsg, HWND hWnd, UINT wMsgFilterMin, UINT wMsgFilterMax, UINT wRemoveMsg);
BOOL PostThreadMessage(DWORD idThread, UINT Msg, WPARAM wParam, LPARAM lParam);
void PostQuitMessage(int nExitCode);
DWORD GetCurrentThreadId();
short GetKeyState(int nVirtKey);
BOOL GetCursorPos(LPPOINT lpPoint);
int GetSystemMetrics(int nIndex);
HCURSOR SetCursor(HCURSOR hCursor);
