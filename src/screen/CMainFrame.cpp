/*
 * Runs the main window with a caption strip it draws itself. PreCreateWindow fixes size and place,
 * and size messages make the game palette when there is none yet. LayoutCaption derives the strip
 * and its two buttons from the view's position; hit testing, painting and the mouse handlers read
 * those stored rectangles, which are empty until then. A button press goes from OnNcHitTest to
 * OnNcLButtonDown, which captures the mouse, and through OnMouseMove to OnLButtonUp, which posts
 * the system command.
 */
#include "screen/CMainFrame.h"

#include <algorithm>

#include "model/CAppPort.h"
#include "model/CComponentWiring.h"
#include "platform/gfx/Context.h"
#include "platform/ui/CDC.h"
#include "platform/ui/CView.h"
#include "platform/ui/MessageBox.h"
#include "platform/ui/NonClient.h"
#include "platform/ui/Resources.h"
#include "runtime/LogWriter.h"
#include "screen/CViewPlacement.h"
#include "widgets/CGfxContext.h"
#include "widgets/CGraphicsLock.h"
#include "widgets/GamePalette.h"

IMPLEMENT_DYNCREATE(CMainFrame, CFrameWnd)

namespace {

constexpr const char* kResolutionText =
    "Please increase your screen resolution or switch to the 'Small fonts' option, otherwise you will not be able "
    "to see all of the necessary information.  Thank you.";

}  // namespace

CMainFrame::~CMainFrame() {
  if (m_kitContext) CGfxContext(m_kitContext).Destroy();
  m_kitContext = nullptr;
  // The palette goes with the frame: nothing may hold on to its handle.
  if (m_palette.GetSafeHandle() && GetGamePalette() == static_cast<HPALETTE>(m_palette.GetSafeHandle())) {
    // The log palette takes over, without a handle. A palette that someone else has set in the
    // meantime fails the test above and stays.
    SetGamePalette(&GetGameLogPalette(), nullptr);
  }
}

BOOL CMainFrame::PreCreateWindow(CREATESTRUCT& cs) {
  if (!CFrameWnd::PreCreateWindow(cs)) return FALSE;
  // No menu, no caption and no sizing border: the game draws its own caption strip.
  cs.hMenu = 0;
  // Assigned whole, so the style bits chosen by the base class are dropped. WS_CLIPCHILDREN keeps
  // the black erase from painting over the view.
  cs.style = WS_CLIPCHILDREN;
  cs.dwExStyle &= ~(WS_EX_CLIENTEDGE | WS_EX_WINDOWEDGE);
  const int screenWidth = GetSystemMetrics(SM_CXSCREEN);
  const int screenHeight = GetSystemMetrics(SM_CYSCREEN);
  int width = kWidth, height = kHeight;
  int perInch = 96;
  if (CWnd* desktop = CWnd::GetDesktopWindow()) {
    if (CDC* dc = desktop->GetDC()) {
      perInch = dc->GetDeviceCaps(LOGPIXELSX);
      desktop->ReleaseDC(dc);
    }
  }
  const double scale = perInch / 96.0;
  // Adding 0.5 rounds to the nearest pixel. At 120 pixels per inch the scale is 1.25 and the frame
  // 800 x 600; on a 1024 x 768 screen it then starts at (112, 84). A scaled frame too large for
  // the screen is cut to it after the message, so its origin does not go negative.
  if (scale != 1.0) {
    width = static_cast<int>(kWidth * scale + 0.5);
    height = static_cast<int>(kHeight * scale + 0.5);
    if (width > screenWidth || height > screenHeight) {
      AfxMessageBox(kResolutionText, MB_OK | MB_ICONSTOP);
      width = std::min(width, screenWidth);
      height = std::min(height, screenHeight);
    }
  }
  cs.cx = width;
  cs.cy = height;
  cs.x = (screenWidth - width) / 2;
  cs.y = (screenHeight - height) / 2;
  return TRUE;
}

BOOL CMainFrame::OnNcCreate(LPCREATESTRUCT lpCreateStruct) {
  ModifyStyle(WS_DLGFRAME, 0);
  ModifyStyleEx(WS_EX_WINDOWEDGE, 0);
  return CFrameWnd::OnNcCreate(lpCreateStruct);
}

// --- Size and palette ------------------------------------------------------------------------

void CMainFrame::SetWiring(const CComponentWiring& wiring) {
  m_app = wiring.app;
  m_view = wiring.viewPlacement;
}

void CMainFrame::OnSize(UINT nType, int cx, int cy) {
  // The window exists by now, so it has a device context to ask. While there is no palette handle,
  // the next size message tries again.
  if (!m_palette.GetSafeHandle()) OnQueryNewPalette();
  if (nType == SIZE_RESTORED) {
    // Back to the place the game screen gave the view, also while a notice shortens it: the
    // framework's own layout would spread the view over the whole window.
    CView* view = GetActiveView();
    const CRect placed = m_view ? m_view->GetPlacement() : CRect();
    if (view && !placed.IsRectEmpty()) {
      view->SetWindowPos(nullptr, placed.left, placed.top, placed.Width(), placed.Height(),
                         SWP_NOZORDER | SWP_NOACTIVATE);
      return;
    }
  }
  CFrameWnd::OnSize(nType, cx, cy);
}

bool CMainFrame::NeedsPalette(CDC* dc) {
  if (dc->GetDeviceCaps(RASTERCAPS) & RC_PALETTE) return true;
  // True-colour displays pass here too: 32 bits on one plane give 32. A display of 4 bits and 16
  // colours, with no palette of its own, fails all three tests.
  if (dc->GetDeviceCaps(BITSPIXEL) * dc->GetDeviceCaps(PLANES) >= 5) return true;
  return dc->GetDeviceCaps(NUMCOLORS) >= 17;
}

BOOL CMainFrame::OnQueryNewPalette() {
  CDC* dc = GetDC();
  if (!dc) return FALSE;
  if (!NeedsPalette(dc)) {
    ReleaseDC(dc);
    return CFrameWnd::OnQueryNewPalette();
  }
  // The handle test comes first, so the palette is made once; later calls just realize the kit
  // context's palette again.
  if (!m_palette.GetSafeHandle() && MakeGamePalette()) {
    dc->SelectPalette(&m_palette, FALSE);
    dc->RealizePalette();
  }
  ReleaseDC(dc);
  return RealizeKitPalette();
}

// A failure before CreatePalette succeeds leaves m_palette without a handle, which is what OnSize
// and OnQueryNewPalette test before trying again. A kit context that cannot be created is no
// failure here: the result is still true, and RealizeKitPalette then returns 0.
bool CMainFrame::MakeGamePalette() {
  HINSTANCE module = AfxGetResourceHandle();
  HRSRC found = FindResource(module, MAKEINTRESOURCE(kPaletteResource), "PALETTE");
  if (!found) return false;
  const void* data = LockResource(LoadResource(module, found));
  LOGPALETTE logical{};
  if (!data || !gfx::ParseRiffPalette(static_cast<const std::uint8_t*>(data), SizeofResource(module, found),
                                      logical)) {
    WriteLog("The palette resource is malformed.");
    return false;
  }
  if (!m_palette.CreatePalette(&logical)) return false;
  SetGamePalette(&logical, m_palette);
  CLockScope graphics(CGraphicsLock::Get());
  m_kitContext = plat::ui::CreateWindowContext(this);
  if (m_kitContext) m_kitContext->SetPalette(GetKitPalette(), gfx::kPaletteSize, 0);
  return true;
}

int CMainFrame::RealizeKitPalette() {
  CLockScope graphics(CGraphicsLock::Get());
  return m_kitContext ? m_kitContext->RealizePalette() : 0;
}

BOOL CMainFrame::OnEraseBkgnd(CDC* pDC) {
  CRect client;
  GetClientRect(client);
  pDC->FillSolidRect(client, RGB(0, 0, 0));
  return TRUE;
}

void CMainFrame::OnActivateApp(BOOL bActive, DWORD dwThreadID) {
  m_active = bActive != FALSE;
  CFrameWnd::OnActivateApp(bActive, dwThreadID);
  // Coming back, the game's colours become the display's again.
  if (m_active) RealizeKitPalette();
  // The strip is drawn active or inactive from m_active, so it has to be painted again on each
  // switch.
  if (!m_captionRect.IsRectEmpty()) InvalidateRect(m_captionRect, FALSE);
}

void CMainFrame::OnClose() {
  // Once only: the shut-down's own waits pump messages, so a second close can arrive in the
  // middle of it and must leave the frame to the first.
  if (m_closing) return;
  m_closing = true;
  // Before the base class, whose handling destroys the window: the shut-down still finds the frame
  // and its children.
  if (m_app) m_app->Shutdown();
  CFrameWnd::OnClose();
}

// --- The caption strip -----------------------------------------------------------------------

void CMainFrame::LayoutCaption() {
  CView* view = GetActiveView();
  CRect client;
  GetClientRect(client);
  if (!view) return;
  CRect placed;
  view->GetWindowRect(placed);
  ScreenToClient(placed);
  // The strip starts at the view's left edge and ends one row above it. With a 640 wide client
  // area and the view at (100, 21) it is (100, 0, 640, 20). If SM_CXSIZE is 18, a button is 16
  // wide: close spans 623 to 639 and minimize 605 to 621, two pixels apart. The results are
  // stored, so a view that moves needs another call.
  m_captionRect = CRect(placed.left, client.top, client.right, placed.top - 1);
  const int width = GetSystemMetrics(SM_CXSIZE) - 2;
  const int height = GetSystemMetrics(SM_CYSIZE) - 2;
  m_closeRect = CRect(m_captionRect.right - 1 - width, m_captionRect.top + 2, m_captionRect.right - 1,
                      m_captionRect.top + 2 + height);
  m_minimizeRect = m_closeRect;
  m_minimizeRect.OffsetRect(-(width + 2), 0);
  InvalidateRect(m_captionRect, TRUE);
}

LRESULT CMainFrame::OnNcHitTest(CPoint point) {
  const LRESULT hit = CFrameWnd::OnNcHitTest(point);
  if (hit != HTCLIENT) return hit;
  // The point arrives in screen coordinates, the stored rectangles are in client ones.
  ScreenToClient(&point);
  if (!m_captionRect.PtInRect(point)) return hit;
  if (m_closeRect.PtInRect(point)) return HTCLOSE;
  if (m_minimizeRect.PtInRect(point)) return HTMINBUTTON;
  // Lets the system drag the window by the strip, as it would by a real caption.
  return HTCAPTION;
}

// Any other code, kNoButton included, gives an empty rectangle, which contains no point and which
// DrawButton skips.
CRect CMainFrame::ButtonRect(int hit) const {
  if (hit == HTCLOSE) return m_closeRect;
  if (hit == HTMINBUTTON) return m_minimizeRect;
  return CRect();
}

void CMainFrame::DrawButton(CDC* dc, int hit, bool pushed) {
  CRect r = ButtonRect(hit);
  if (r.IsRectEmpty()) return;
  dc->DrawFrameControl(r, DFC_CAPTION, (hit == HTCLOSE ? DFCS_CAPTIONCLOSE : DFCS_CAPTIONMIN) | (pushed ? DFCS_PUSHED : 0));
}

void CMainFrame::DrawButton(int hit, bool pushed) {
  CClientDC dc(this);
  DrawButton(&dc, hit, pushed);
}

void CMainFrame::OnPaint() {
  // Constructed before the early return on purpose: it validates the update region, and without
  // that the paint message would come again and again.
  CPaintDC dc(this);
  if (m_captionRect.IsRectEmpty()) return;
  DrawCaption(this, dc, m_captionRect, DC_ICON | DC_TEXT | (m_active ? DC_ACTIVE : 0));
  DrawButton(&dc, HTCLOSE, false);
  DrawButton(&dc, HTMINBUTTON, false);
}

void CMainFrame::OnNcLButtonDown(UINT nHitTest, CPoint point) {
  const int hit = static_cast<int>(nHitTest);
  if (hit != HTMINBUTTON && hit != HTCLOSE) {
    CFrameWnd::OnNcLButtonDown(nHitTest, point);
    return;
  }
  // The base class is passed over for the two buttons, as the system would track and draw its own.
  // With the capture, the moves and the release arrive as client messages, even from outside the
  // window.
  SetCapture();
  m_captured = true;
  m_pressed = hit;
  DrawButton(hit, true);
}

void CMainFrame::OnMouseMove(UINT nFlags, CPoint point) {
  if (!m_captured || m_pressed == kNoButton) {
    CFrameWnd::OnMouseMove(nFlags, point);
    return;
  }
  // The button rises when the pointer slides off it and sinks again when it returns.
  DrawButton(m_pressed, ButtonRect(m_pressed).PtInRect(point) != FALSE);
}

void CMainFrame::OnLButtonUp(UINT nFlags, CPoint point) {
  CFrameWnd::OnLButtonUp(nFlags, point);
  if (m_pressed == kNoButton) return;
  const int pressed = m_pressed;
  DrawButton(pressed, false);
  // Released outside the button, the press is cancelled. The command is posted, not sent, so
  // closing begins after this handler has given up the capture and cleared its state.
  if (ButtonRect(pressed).PtInRect(point)) PostMessage(WM_SYSCOMMAND, pressed == HTCLOSE ? SC_CLOSE : SC_MINIMIZE);
  if (m_captured) ReleaseCapture();
  m_captured = false;
  m_pressed = kNoButton;
}
