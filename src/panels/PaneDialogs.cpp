/*
 * Turns a dialog control's screen rectangle into the dialog's own client coordinates, so that a
 * gauge can be made as the dialog's child in that place.
 */
#include "panels/PaneDialogs.h"

#include "widgets/CGauge.h"

bool GetControlPlace(const CWnd* dialog, int id, CRect& out) {
  const CWnd* control = dialog ? dialog->GetDlgItem(id) : nullptr;
  if (!control) return false;
  control->GetWindowRect(out);
  dialog->ScreenToClient(out);
  return true;
}

CRect ControlPlace(const CWnd* dialog, int id) {
  CRect place;
  GetControlPlace(dialog, id, place);
  return place;
}

void CreateGaugeOver(CWnd* dialog, int id, CGauge& gauge) {
  CRect place;
  // Without the control no gauge window is made.
  if (GetControlPlace(dialog, id, place)) gauge.Create(dialog, place.left, place.top, place.right, place.bottom);
}
