/*
 * Draws one picture into the window's off-screen canvas and paints the window from there. A
 * picture given before the canvas contexts exist is only remembered, and the first paint that
 * finds m_drawn at 0 draws it. A resize that replaces the canvas resets m_drawn, so the next paint
 * fills the new one.
 */
#include "widgets/CPictureWnd.h"

#include "platform/gfx/Context.h"
#include "widgets/CGfxContext.h"
#include "widgets/CImage.h"

BOOL CPictureWnd::Create(CWnd* parent) { return CreateCanvas(parent, false, WS_CHILD | WS_VISIBLE); }

void CPictureWnd::DrawImageInWindow(CImage* picture, BOOL repaint) {
  m_picture = picture;
  if (HasContexts()) {
    CGfxContext ctx(MemoryContext());
    ctx.Lock(true);
    gfx::Context* kit = ctx.GetKitContext();
    kit->SetColor(kit->PackColor(m_backgroundColour));
    kit->FillRect(0, 0, kit->Width(), kit->Height());
    if (HasPixels(picture)) {
      // A picture wider than the canvas gets a negative offset and stays centred: 40 in 30 gives
      // -5.
      const int x = (kit->Width() - picture->GetWidth()) / 2;
      const int y = (kit->Height() - picture->GetHeight()) / 2;
      kit->PutBitmapTransparent(x, y, *picture->GetBitmap(), picture->GetTransparentIndex());
    }
    m_drawn = 1;
    ctx.Lock(false);
  }
  if (!repaint || !m_hWnd) return;
  Invalidate(FALSE);
  UpdateWindow();
}

void CPictureWnd::OnSize(UINT nType, int cx, int cy) {
  const int before = CanvasSerial();
  CCanvasWnd::OnSize(nType, cx, cy);
  // A new off-screen picture starts empty: draw into it again at the next paint.
  if (CanvasSerial() != before) m_drawn = 0;
}

BOOL CPictureWnd::OnEraseBkgnd(CDC*) { return TRUE; }

void CPictureWnd::OnPaint() {
  PaintFromBuffer([this] {
    // No repaint is requested, since invalidating during a paint would cause another one.
    if (!m_drawn) DrawImageInWindow(m_picture, FALSE);
  });
}
