#pragma once
// What the panes share about their permanent panel dialogs: opening one in its pane, and the
// places of its controls, over which the panes put windows of their own.
#include <memory>

#include "panels/CPanelDialog.h"

class CGauge;

// Opens the panel in its pane (see CPanelDialog::Open). The pane clips its children from then
// on: it draws itself from an off-screen picture, which would otherwise cover the panel's
// gauges, pictures and charts whenever the pane repaints.
template <class Panel>
Panel* OpenInPane(std::unique_ptr<Panel> panel, CWnd* pane) {
  if (pane) pane->ModifyStyle(0, WS_CLIPCHILDREN);
  return CPanelDialog::Open(std::move(panel), pane);
}

// The window rectangle of the dialog's control `id` in the dialog's client coordinates; false
// (and `out` untouched) when there is no such control.
bool GetControlPlace(const CWnd* dialog, int id, CRect& out);
// The same place as a value: an empty rectangle when there is no such control.
CRect ControlPlace(const CWnd* dialog, int id);
// Makes the gauge on the place of the dialog's control `id`.
void CreateGaugeOver(CWnd* dialog, int id, CGauge& gauge);
