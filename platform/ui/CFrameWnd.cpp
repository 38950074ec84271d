/*
 * Creates frame windows, fills them with one view and handles their sizing, title, commands and
 * closing. The creation context passes from LoadFrame through Create as the window's creation
 * parameter, and OnCreate hands it to OnCreateClient, which makes the view under a fixed child id.
 * InitialUpdateFrame later finds the view by that id and makes it active; the document, the title,
 * closing and command routing then all depend on that active view. Frames must come from new,
 * since the last step of their destruction deletes them.
 */
#include "platform/ui/CFrameWnd.h"

#include "platform/ui/CDocument.h"
#include "platform/ui/CGdiObject.h"
#include "platform/ui/CView.h"
#include "platform/ui/CWinApp.h"
#include "platform/ui/Cursors.h"
#include "platform/ui/Resources.h"
#include "platform/ui/WindowClass.h"

IMPLEMENT_DYNCREATE(CFrameWnd, CWnd)
IMPLEMENT_DYNCREATE(CMiniFrameWnd, CFrameWnd)

const CRect CFrameWnd::rectDefault(CW_USEDEFAULT, CW_USEDEFAULT, 0, 0);

BOOL CFrameWnd::LoadFrame(UINT nIDResource, DWORD dwDefaultStyle, CWnd* pParentWnd, CCreateContext* pContext) {
  m_nIDHelp = nIDResource;
  CString strings;
  strings.LoadString(nIDResource);
  // Find gives -1 without a line break, and the whole string is then the title; "Editor\nMap"
  // gives 6 and so "Editor".
  const int end = strings.Find('\n');
  m_strTitle = end < 0 ? strings : strings.Left(end);
  HICON icon = ::LoadIcon(AfxGetResourceHandle(), MAKEINTRESOURCE(static_cast<int>(nIDResource)));
  LPCTSTR cls = AfxRegisterWndClass(0, ::LoadCursor(nullptr, IDC_ARROW), GetSysColorBrush(COLOR_WINDOW), icon);
  return Create(cls, m_strTitle, dwDefaultStyle, rectDefault, pParentWnd, nullptr, 0, pContext);
}

BOOL CFrameWnd::Create(LPCTSTR lpszClassName, LPCTSTR lpszWindowName, DWORD dwStyle, const RECT& rect,
                       CWnd* pParentWnd, LPCTSTR, DWORD dwExStyle, CCreateContext* pContext) {
  m_strTitle = lpszWindowName;
  // The default must be recognised before the subtraction: its width would come out as 0 -
  // CW_USEDEFAULT instead of CW_USEDEFAULT.
  const bool chosen = CRect(rect) == rectDefault;
  const int x = chosen ? CW_USEDEFAULT : rect.left;
  const int y = chosen ? CW_USEDEFAULT : rect.top;
  const int cx = chosen ? CW_USEDEFAULT : rect.right - rect.left;
  const int cy = chosen ? CW_USEDEFAULT : rect.bottom - rect.top;
  return CWnd::CreateEx(dwExStyle, lpszClassName, lpszWindowName, dwStyle, x, y, cx, cy,
                        pParentWnd ? pParentWnd->GetSafeHwnd() : nullptr, 0, pContext);
}

BOOL CFrameWnd::PreCreateWindow(CREATESTRUCT& cs) {
  // A class passed in, such as the one LoadFrame registers with its icon, is kept.
  if (!cs.lpszClass) {
    cs.lpszClass = AfxRegisterWndClass(0, ::LoadCursor(nullptr, IDC_ARROW), GetSysColorBrush(COLOR_WINDOW));
  }
  cs.dwExStyle |= WS_EX_CLIENTEDGE;
  return TRUE;
}

int CFrameWnd::OnCreate(LPCREATESTRUCT lpCreateStruct) {
  if (CWnd::OnCreate(lpCreateStruct) == -1) return -1;
  auto* context = static_cast<CCreateContext*>(lpCreateStruct->lpCreateParams);
  return OnCreateClient(lpCreateStruct, context) ? 0 : -1;
}

BOOL CFrameWnd::OnCreateClient(LPCREATESTRUCT, CCreateContext* pContext) {
  // A missing context or view class is no failure: the frame is then created empty. Only a view
  // that was asked for and could not be made stops the creation.
  if (pContext && pContext->m_pNewViewClass && !CreateView(pContext, AFX_IDW_PANE_FIRST)) return FALSE;
  return TRUE;
}

CWnd* CFrameWnd::CreateView(CCreateContext* pContext, UINT nID) {
  auto* view = dynamic_cast<CWnd*>(pContext->m_pNewViewClass->CreateObject());
  if (!view) return nullptr;
  // The empty rectangle is enough here, because RecalcLayout gives the view its size.
  if (!view->Create(nullptr, nullptr, AFX_WS_DEFAULT_VIEW, CRect(), this, nID, pContext)) {
    if (!view->m_hWnd) delete view;  // never got a window, so never deleted itself
    return nullptr;
  }
  return view;
}

void CFrameWnd::SetActiveView(CView* pViewNew, BOOL) { m_pViewActive = pViewNew; }

CDocument* CFrameWnd::GetActiveDocument() { return m_pViewActive ? m_pViewActive->GetDocument() : nullptr; }

void CFrameWnd::InitialUpdateFrame(CDocument*, BOOL bMakeVisible) {
  if (!m_pViewActive) {
    // A view chosen earlier stays active; a child that is no CView leaves the frame without one.
    if (auto* view = dynamic_cast<CView*>(GetDlgItem(AFX_IDW_PANE_FIRST))) SetActiveView(view, FALSE);
  }
  if (bMakeVisible) {
    // The views are updated before the frame is shown, so they first appear with their content.
    SendMessageToDescendants(WM_INITIALUPDATE, 0, 0, TRUE);
    CWinApp* app = AfxGetApp();
    ShowWindow(app && app->m_pMainWnd == this ? app->m_nCmdShow : SW_SHOW);
  }
  OnUpdateFrameTitle(TRUE);
}

void CFrameWnd::RecalcLayout(BOOL) {
  CWnd* view = GetDlgItem(AFX_IDW_PANE_FIRST);
  if (!view) return;
  CRect client;
  GetClientRect(client);
  view->MoveWindow(client);
}

void CFrameWnd::OnUpdateFrameTitle(BOOL bAddToTitle) {
  // m_strTitle itself stays unchanged, so repeated calls don't pile up names: document "Map" in
  // frame "Editor" always gives "Map - Editor".
  if (!bAddToTitle || !(GetStyle() & FWS_ADDTOTITLE)) return;
  CDocument* doc = GetActiveDocument();
  if (!doc) return;
  SetWindowText(doc->GetTitle() + " - " + m_strTitle);
}

void CFrameWnd::OnSize(UINT nType, int cx, int cy) {
  CWnd::OnSize(nType, cx, cy);
  // A minimized frame has no useful client area, so the view keeps its last size.
  if (nType != SIZE_MINIMIZED) RecalcLayout();
}

void CFrameWnd::OnClose() {
  CWinApp* app = AfxGetApp();
  // After the documents close, this frame may already be deleted, so the next test reads the
  // application and no member of the frame.
  if (app && app->m_pMainWnd == this) {
    app->CloseAllDocuments(FALSE);
    // Closing the documents destroyed this frame when it showed one of them.
    if (!app->m_pMainWnd) return;
  }
  CDocument* doc = GetActiveDocument();
  // Closing goes through the document here, and nothing of the frame is touched afterwards.
  if (doc && doc->m_bAutoDelete) {
    doc->OnCloseDocument();
    return;
  }
  DestroyWindow();
}

BOOL CFrameWnd::OnCmdMsg(UINT nID, int nCode, void* pExtra, void* pHandlerInfo) {
  // The first taker ends the search: active view, then frame, then application.
  if (m_pViewActive && m_pViewActive->OnCmdMsg(nID, nCode, pExtra, pHandlerInfo)) return TRUE;
  if (CWnd::OnCmdMsg(nID, nCode, pExtra, pHandlerInfo)) return TRUE;
  CWinApp* app = AfxGetApp();
  return app && app->OnCmdMsg(nID, nCode, pExtra, pHandlerInfo);
}

void CFrameWnd::PostNcDestroy() { delete this; }

BOOL CMiniFrameWnd::Create(LPCTSTR lpClassName, LPCTSTR lpWindowName, DWORD dwStyle, const RECT& rect,
                           CWnd* pParentWnd, UINT nID) {
  return CreateEx(0, lpClassName, lpWindowName, dwStyle, rect, pParentWnd, nID);
}

BOOL CMiniFrameWnd::CreateEx(DWORD dwExStyle, LPCTSTR lpClassName, LPCTSTR lpWindowName, DWORD dwStyle,
                             const RECT& rect, CWnd* pParentWnd, UINT nID) {
  m_strTitle = lpWindowName;
  // The mini-frame bits are the frame's own; the window gets a small caption.
  const DWORD style = dwStyle & ~(MFS_SYNCACTIVE | MFS_THICKFRAME | MFS_MOVEFRAME);
  return CWnd::CreateEx(dwExStyle | WS_EX_TOOLWINDOW, lpClassName, lpWindowName, style, rect, pParentWnd, nID);
}

BOOL CMiniFrameWnd::PreCreateWindow(CREATESTRUCT& cs) {
  if (!CFrameWnd::PreCreateWindow(cs)) return FALSE;
  // The base call adds this edge, so it can only be cleared afterwards.
  cs.dwExStyle &= ~WS_EX_CLIENTEDGE;
  return TRUE;
}
