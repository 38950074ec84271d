#pragma once
// The list that pops up over the map for the go-to command: while shown it holds the mouse, and
// a click outside it (or anything that cancels the capture) hides it again.
#include "platform/ui/CListCtrl.h"

class CPopupListCtrl : public CListCtrl {
 public:
  // Shows the list and captures the mouse.
  void Show();
  // Releases the mouse and hides the list.
  void Hide();

  void OnLButtonDown(UINT nFlags, CPoint point) override;
  void OnCancelMode() override;
};
