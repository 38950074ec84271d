/*
 * Gives a window an off-screen picture and copies it to the screen. OnSize makes both contexts and
 * replaces the picture when the size changes, PaintFromBuffer draws and copies, and OnDestroy
 * frees the contexts while the window handle still exists. Making, copying and freeing hold the
 * graphics lock, so a thread drawing under it cannot lose the picture halfway.
 */
#include "widgets/CCanvasWnd.h"

#include "platform/gfx/Context.h"
#include "platform/gfx/KitError.h"
#include "platform/ui/CDC.h"
#include "platform/ui/Cursors.h"
#include "platform/ui/WindowClass.h"
#include "widgets/CGfxContext.h"
#include "widgets/CGraphicsLock.h"
#include "widgets/GamePalette.h"

namespace {

// The two canvas classes, registered once per process: A shares one device context per class,
// B gives each window its own.
struct CanvasClasses {
  LPCTSTR shared = nullptr;
  LPCTSTR own = nullptr;
};

const CanvasClasses& Classes() {
  static const CanvasClasses classes = [] {
    HCURSOR arrow = LoadCursor(nullptr, IDC_ARROW);
    return CanvasClasses{AfxRegisterWndClass(CS_CLASSDC | CS_HREDRAW | CS_VREDRAW, arrow),
                         AfxRegisterWndClass(CS_OWNDC | CS_HREDRAW | CS_VREDRAW, arrow)};
  }();
  return classes;
}

}  // namespace

CLock& CanvasOutputLock() {
  static CLock lock;
  return lock;
}

CCanvasWnd::CCanvasWnd(bool useKitContexts) : m_useKitContexts(useKitContexts) { Classes(); }

CCanvasWnd::~CCanvasWnd() {
  // The base destructor would destroy the window without this class's handling.
  if (m_hWnd) DestroyWindow();
  FreeContexts();
}

LPCTSTR CCanvasWnd::ClassName(bool ownDC) { return ownDC ? Classes().own : Classes().shared; }

BOOL CCanvasWnd::Create(CWnd* parent, bool ownDC) {
  return CreateCanvas(parent, ownDC, WS_CHILD | WS_VISIBLE | WS_CLIPSIBLINGS);
}

BOOL CCanvasWnd::CreateCanvas(CWnd* parent, bool ownDC, DWORD style) {
  // The window starts at 0 by 0, a size OnSize ignores when kit contexts are used, so they are
  // made once the owner gives it a real size.
  return CWnd::Create(ClassName(ownDC), "", style, CRect(0, 0, 0, 0), parent, 0);
}

void CCanvasWnd::SetSkin(CImage* background, CImage* const frames[FRAME_PICTURE_COUNT]) {
  m_background = background;
  // Kept apart from the pictures so that Frames can give null for no frame at all; an array with
  // null entries still counts as a frame.
  m_hasFrames = frames != nullptr;
  for (int i = 0; i < FRAME_PICTURE_COUNT; ++i) m_frames[i] = frames ? frames[i] : nullptr;
}

void CCanvasWnd::OnSize(UINT nType, int cx, int cy) {
  if (!m_useKitContexts) {
    CWnd::OnSize(nType, cx, cy);
    return;
  }
  if (nType != SIZE_RESTORED || cx <= 0 || cy <= 0) return;
  {
    CLockScope graphics(CGraphicsLock::Get());
    if (!m_windowContext) m_windowContext = plat::ui::CreateWindowContext(this);
    // A repeated size keeps the picture; going from 300 by 200 to 300 by 220 replaces it, and what
    // was drawn is lost.
    if (m_windowContext && (m_clientRect.Width() != cx || m_clientRect.Height() != cy)) {
      GetClientRect(m_clientRect);
      if (m_memoryContext) {
        CGfxContext(m_memoryContext).Destroy();
        m_memoryContext = nullptr;
        m_memoryDC = nullptr;
      }
      m_memoryContext = gfx::Context::CreateMemory(cx, cy);
      // Counted even if the new picture could not be made, since the old one is gone either way.
      ++m_canvasSerial;
      if (!m_memoryContext) {
        gfx::TakeLastError();
        return;
      }
      // The picture holds palette indexes, so both contexts need the same colours for a copy to
      // look right.
      for (gfx::Context* context : {m_memoryContext, m_windowContext}) {
        context->SetPalette(GetKitPalette(), gfx::kPaletteSize, 0);
        context->RealizePalette();
      }
      m_memoryDC = plat::ui::GetMemoryDC(m_memoryContext);
    }
  }
  HPALETTE palette = GetGamePalette();
  if (!palette) return;
  CDC* dc = GetDC();
  if (!dc) return;
  // Class and own device contexts keep their settings after ReleaseDC, so the palette stays
  // selected for later drawing.
  dc->SelectPalette(CPalette::FromHandle(palette), FALSE);
  dc->RealizePalette();
  ReleaseDC(dc);
}

void CCanvasWnd::OnDestroy() {
  CWnd::OnDestroy();
  FreeContexts();
}

void CCanvasWnd::FreeContexts() {
  CLockScope graphics(CGraphicsLock::Get());
  if (m_windowContext) CGfxContext(m_windowContext).Destroy();
  if (m_memoryContext) CGfxContext(m_memoryContext).Destroy();
  m_windowContext = nullptr;
  m_memoryContext = nullptr;
  m_memoryDC = nullptr;
}

void CCanvasWnd::CopyToWindow(const CRect* area) {
  CLockScope graphics(CGraphicsLock::Get());
  // Tested under the lock, because a size change may just have taken the picture away.
  if (!HasContexts()) return;
  const CRect part = area ? *area : CRect(0, 0, m_memoryContext->Width(), m_memoryContext->Height());
  CLockScope output(CanvasOutputLock());
  CGfxContext(m_windowContext)
      .Blit(m_memoryContext, part.left, part.top, part.right, part.bottom, part.left, part.top, 0);
}

void CCanvasWnd::PaintFromBuffer(const std::function<void()>& draw) {
  PAINTSTRUCT ps;
  BeginPaint(&ps);
  if (draw) draw();
  CopyToWindow();
  EndPaint(&ps);
}

void GetWindowClientSize(CWnd* wnd, SIZE* out) {
  CRect client;
  wnd->GetClientRect(client);
  out->cx = client.Width();
  out->cy = client.Height();
}

void GetWindowClientRect(CWnd* wnd, RECT* out) { wnd->GetClientRect(out); }
