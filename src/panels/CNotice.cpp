/*
 * Keeps the last control's id as the state; IDOK and IDCANCEL equal the accepted and cancelled
 * states, which later events can't overwrite.
 */
#include "panels/CNotice.h"

#include "platform/ui/CWnd.h"

bool CNotice::OnPanelEvent(const PanelEvent* event) {
  if (IsAnswered()) return true;
  m_state = event && event->control ? event->control->GetDlgCtrlID() : STATE_OPEN;
  return true;
}
