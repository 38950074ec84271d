/*
 * Turns clicks on two arrow buttons into one-row scrolls of the owning list. Create hands both
 * buttons the shared arrow pictures and makes the strip their click sink, so a click reaches
 * OnButtonClicked and goes on to the owner's ScrollRows.
 */
#include "widgets/CScrollButtonPair.h"

#include "platform/ui/CDC.h"
#include "widgets/COptionListCtrl.h"
#include "model/CScreenServices.h"

namespace {

// Skin pictures 20..22 and 23..25.
constexpr int kUpArrowSkin = 20;
constexpr int kDownArrowSkin = 23;
constexpr int kArrowSize = 7;

CImage* g_upArrows[3] = {};
CImage* g_downArrows[3] = {};

}  // namespace

void LoadScrollArrowPictures(CScreenServices* services) {
  for (int i = 0; i < 3; ++i) {
    g_upArrows[i] = services->GetSkinImage(kUpArrowSkin + i);
    g_downArrows[i] = services->GetSkinImage(kDownArrowSkin + i);
  }
}

BOOL CScrollButtonPair::Create(CWnd* parent) {
  if (!CCanvasWnd::Create(parent, false)) return FALSE;
  m_up.SetPictures(g_upArrows);
  m_up.SetClickSink(this);
  m_down.SetPictures(g_downArrows);
  m_down.SetClickSink(this);
  return m_up.Create(this) && m_down.Create(this);
}

void CScrollButtonPair::OnButtonClicked(CImageButton* button) {
  if (m_owner) m_owner->ScrollRows(button == &m_up ? 1 : 0);
}

BOOL CScrollButtonPair::OnEraseBkgnd(CDC*) { return TRUE; }

void CScrollButtonPair::OnPaint() {
  // Constructed before the early return because it validates the window; otherwise Windows would
  // keep sending paint messages.
  CPaintDC dc(this);
  if (!m_owner || !(m_owner->GetListStyle() & OLS_BORDER)) return;
  CRect client;
  GetClientRect(client);
  CBrush border(m_owner->GetBorderColour());
  dc.FrameRect(client, &border);
}

void CScrollButtonPair::OnSize(UINT nType, int cx, int cy) {
  CCanvasWnd::OnSize(nType, cx, cy);
  if (m_up.m_hWnd) m_up.SetWindowPos(nullptr, 1, 1, kArrowSize, kArrowSize, SWP_NOZORDER | SWP_NOACTIVATE);
  // The 8 is the arrow's 7 pixels plus a 1-pixel margin: with cy 50 it covers rows 42 to 48.
  if (m_down.m_hWnd) m_down.SetWindowPos(nullptr, 1, cy - 8, kArrowSize, kArrowSize, SWP_NOZORDER | SWP_NOACTIVATE);
}
