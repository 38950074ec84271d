#pragma once
// Frames: the top-level window of a document with its view filling the client area, and the
// mini frame, a floating window with a small caption.
#include "platform/ui/CDocTemplate.h"
#include "platform/ui/CWnd.h"

class CView;
class CDocument;

// Frame styles.
constexpr DWORD FWS_ADDTOTITLE = 0x00008000;
// Mini-frame styles (the caption is drawn active with its owner's).
constexpr DWORD MFS_SYNCACTIVE = 0x00000100;
constexpr DWORD MFS_THICKFRAME = 0x00000400;
constexpr DWORD MFS_MOVEFRAME = 0x00000800;
// The id of the view in its frame, and the view's styles.
constexpr UINT AFX_IDW_PANE_FIRST = 0xE900;
constexpr DWORD AFX_WS_DEFAULT_VIEW = WS_CHILD | WS_VISIBLE | WS_BORDER;

class CFrameWnd : public CWnd {
  DECLARE_DYNCREATE(CFrameWnd)

 public:
  static const CRect rectDefault;  // the layer chooses place and size

  // Creates the frame titled by the first part of string resource `nIDResource`, with the icon
  // of that id when there is one, and its view from the context.
  virtual BOOL LoadFrame(UINT nIDResource, DWORD dwDefaultStyle = WS_OVERLAPPEDWINDOW | FWS_ADDTOTITLE,
                         CWnd* pParentWnd = nullptr, CCreateContext* pContext = nullptr);
  BOOL Create(LPCTSTR lpszClassName, LPCTSTR lpszWindowName, DWORD dwStyle = WS_OVERLAPPEDWINDOW,
              const RECT& rect = rectDefault, CWnd* pParentWnd = nullptr, LPCTSTR lpszMenuName = nullptr,
              DWORD dwExStyle = 0, CCreateContext* pContext = nullptr);

  CView* GetActiveView() const { return m_pViewActive; }
  void SetActiveView(CView* pViewNew, BOOL bNotify = TRUE);
  virtual CDocument* GetActiveDocument();
  // Sends WM_INITIALUPDATE to the views and shows the frame.
  void InitialUpdateFrame(CDocument* pDoc, BOOL bMakeVisible);
  // The view fills the client area.
  virtual void RecalcLayout(BOOL bNotify = TRUE);
  virtual void OnUpdateFrameTitle(BOOL bAddToTitle);

  CString m_strTitle;

  BOOL PreCreateWindow(CREATESTRUCT& cs) override;
  int OnCreate(LPCREATESTRUCT lpCreateStruct) override;
  void OnSize(UINT nType, int cx, int cy) override;
  // The main frame closes the application's documents (which destroys it); others destroy.
  void OnClose() override;
  BOOL OnCmdMsg(UINT nID, int nCode, void* pExtra, void* pHandlerInfo) override;

 protected:
  virtual BOOL OnCreateClient(LPCREATESTRUCT lpcs, CCreateContext* pContext);
  CWnd* CreateView(CCreateContext* pContext, UINT nID = AFX_IDW_PANE_FIRST);
  // Frames delete themselves when their window goes.
  void PostNcDestroy() override;

  UINT m_nIDHelp = 0;

 private:
  using CWnd::Create;  // named so it is not hidden; callers use the Create above
  CView* m_pViewActive = nullptr;
};

class CMiniFrameWnd : public CFrameWnd {
  DECLARE_DYNCREATE(CMiniFrameWnd)

 public:
  BOOL Create(LPCTSTR lpClassName, LPCTSTR lpWindowName, DWORD dwStyle, const RECT& rect,
              CWnd* pParentWnd = nullptr, UINT nID = 0);
  BOOL CreateEx(DWORD dwExStyle, LPCTSTR lpClassName, LPCTSTR lpWindowName, DWORD dwStyle, const RECT& rect,
                CWnd* pParentWnd = nullptr, UINT nID = 0);
  // No client edge: the frame's content fills it.
  BOOL PreCreateWindow(CREATESTRUCT& cs) override;
};
