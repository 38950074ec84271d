/*
 * Draws a panel's background and frame through a memory context and reports its moves to an owner.
 * Init sets the look; painting then runs from OnPaint through PaintFromBuffer to Render, which
 * covers the whole area first and lays the frame over it. The framed flag also decides how much
 * room the size queries leave for children.
 */
#include "screen/CGamePanelWnd.h"

#include "panels/CPanelEventSink.h"
#include "platform/gfx/Context.h"
#include "platform/ui/CDC.h"
#include "widgets/CGfxContext.h"
#include "widgets/FramePictures.h"

void CGamePanelWnd::Init(CPanelEventSink* owner, bool framed) {
  m_owner = owner;
  m_textColour = PALETTERGB(255, 255, 0);
  m_framed = framed ? 1 : 0;
  SetSkin(nullptr, nullptr);
  m_font = nullptr;
  m_frameSides = framed ? SIDE_ALL : 0;
}

void CGamePanelWnd::SetPaneSize(int width, int height) {
  CLockScope lock(m_lock);
  SetWindowPos(nullptr, 0, 0, width, height, SWP_NOMOVE | SWP_NOZORDER | SWP_NOACTIVATE);
  if (m_owner) m_owner->OnPaneChanged(this);
}

void CGamePanelWnd::MovePane(int x, int y, int width, int height) {
  CLockScope lock(m_lock);
  SetWindowPos(nullptr, x, y, width, height, SWP_NOZORDER | SWP_NOACTIVATE);
  if (m_owner) m_owner->OnPaneChanged(this);
}

void CGamePanelWnd::GetInnerSize(SIZE* out) {
  GetWindowClientSize(this, out);
  if (!m_framed) return;
  out->cx -= 2 * FRAME_BORDER_WIDTH;
  out->cy -= 2 * FRAME_BORDER_HEIGHT;
}

void CGamePanelWnd::GetBorderSize(SIZE* out) {
  out->cx = m_framed ? FRAME_BORDER_WIDTH : 0;
  out->cy = m_framed ? FRAME_BORDER_HEIGHT : 0;
}

BOOL CGamePanelWnd::OnEraseBkgnd(CDC* pDC) {
  // Render covers the whole area itself, so erasing first is left out here. TRUE tells Windows
  // that the background is dealt with.
  if (Background() || m_framed || !pDC) return TRUE;
  CRect client;
  GetClientRect(client);
  pDC->FillSolidRect(client, RGB(0, 0, 0));
  return TRUE;
}

void CGamePanelWnd::OnPaint() {
  PaintFromBuffer([this] {
    if (HasContexts()) Render();
  });
}

void CGamePanelWnd::Render() {
  CGfxContext ctx(MemoryContext());
  ctx.Lock(true);
  gfx::Context* kit = ctx.GetKitContext();
  const int width = kit->Width(), height = kit->Height();
  if (Background()) {
    TilePicture(ctx, 0, 0, width, height, Background());
  } else {
    kit->SetColor(kit->PackColor(RGB(0, 0, 0)));
    kit->FillRect(0, 0, width, height);
  }
  if (m_framed) {
    // A side left out is drawn just outside the window.
    int x = 0, y = 0, w = width, h = height;
    // Moving the origin out by one border and widening by the same amount keeps the right edge in
    // place while the left side is clipped away.
    if (!(m_frameSides & SIDE_LEFT)) {
      x = -FRAME_BORDER_WIDTH;
      w += FRAME_BORDER_WIDTH;
    }
    // The origin stays, so the extra width pushes only the right side out of view.
    if (!(m_frameSides & SIDE_RIGHT)) w += FRAME_BORDER_WIDTH;
    if (!(m_frameSides & SIDE_TOP)) {
      y = -FRAME_BORDER_HEIGHT;
      h += FRAME_BORDER_HEIGHT;
    }
    if (!(m_frameSides & SIDE_BOTTOM)) h += FRAME_BORDER_HEIGHT;
    DrawFrame(ctx, x, y, w, h, Frames());
  }
  ctx.Lock(false);
}

// Sets the colours of static children only; other controls take the base class's answer. The stock
// brush belongs to the system and must not be deleted.
HBRUSH CGamePanelWnd::OnCtlColor(CDC* pDC, CWnd* pWnd, UINT nCtlColor) {
  if (nCtlColor != CTLCOLOR_STATIC) return CCanvasWnd::OnCtlColor(pDC, pWnd, nCtlColor);
  pDC->SetTextColor(m_textColour);
  pDC->SetBkMode(TRANSPARENT);
  if (m_font) pDC->SelectObject(m_font);
  return static_cast<HBRUSH>(GetStockObject(BLACK_BRUSH));
}
