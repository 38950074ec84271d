/*
 * Fills the window's background with black and destroys a window still open at destruction.
 */
#include "screen/DMMiniFrameWnd.h"

#include "platform/ui/CDC.h"

IMPLEMENT_DYNCREATE(DMMiniFrameWnd, CMiniFrameWnd)

DMMiniFrameWnd::~DMMiniFrameWnd() {
  if (m_hWnd) DestroyWindow();
}

BOOL DMMiniFrameWnd::OnEraseBkgnd(CDC* pDC) {
  CRect client;
  GetClientRect(client);
  pDC->FillSolidRect(client, RGB(0, 0, 0));
  return TRUE;
}
