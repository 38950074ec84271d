/*
 * Picks the shown picture from mouse messages. The first move highlights and takes the capture,
 * because the move outside the client area that ends the highlight would not arrive without it.
 */
#include "widgets/CImageButton.h"

BOOL CImageButton::Create(CWnd* parent) {
  if (!CPictureWnd::Create(parent)) return FALSE;
  ShowState(m_state);
  return TRUE;
}

void CImageButton::ShowState(int state) {
  m_state = state;
  DrawImageInWindow(m_pictures ? m_pictures[state] : nullptr, TRUE);
}

void CImageButton::OnMouseMove(UINT, CPoint point) {
  if (!m_capture) {
    ShowState(STATE_HIGHLIGHTED);
    SetCapture();
    m_capture = 1;
    return;
  }
  CRect client;
  GetClientRect(client);
  if (client.PtInRect(point)) return;
  ReleaseCapture();
  m_capture = 0;
  if (m_state != STATE_NORMAL) ShowState(STATE_NORMAL);
}

void CImageButton::OnLButtonDown(UINT, CPoint) {
  if (m_state != STATE_PRESSED) ShowState(STATE_PRESSED);
  // Last: the sink may take the button away.
  if (m_sink) m_sink->OnButtonClicked(this);
}

void CImageButton::OnLButtonUp(UINT, CPoint) {
  // The capture flag stays set, so the highlight returns only after the pointer has left and
  // entered again.
  if (m_state != STATE_NORMAL) ShowState(STATE_NORMAL);
}
