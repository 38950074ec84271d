#include "widgets/CPopupListCtrl.h"

void CPopupListCtrl::Show() {
  ShowWindow(SW_SHOW);
  SetCapture();
}

void CPopupListCtrl::Hide() {
  if (GetCapture() == this) ReleaseCapture();
  ShowWindow(SW_HIDE);
}

void CPopupListCtrl::OnLButtonDown(UINT nFlags, CPoint point) {
  // The capture brings clicks anywhere; the list's own rectangle, in its client coordinates,
  // tells a choice from a click elsewhere.
  CRect own;
  GetWindowRect(own);
  ScreenToClient(own);
  if (own.PtInRect(point)) {
    CListCtrl::OnLButtonDown(nFlags, point);
    return;
  }
  Hide();
}

void CPopupListCtrl::OnCancelMode() { Hide(); }
