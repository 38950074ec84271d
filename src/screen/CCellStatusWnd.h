#pragma once
// The cell status pane: the cell's title, morale, food production, scrap mining and protection,
// with gauges scaled by the nation's largest figures of one cell.
#include "runtime/CLock.h"
#include "screen/CCellPaneWnd.h"

class CCellStatusDialog;
class CPanelEventSink;
class CStatisticSource;

class CCellStatusWnd : public CCellPaneWnd {
 public:
  CCellStatusWnd(CPanelEventSink* owner, CStatisticSource* source);

  void SetCell(const CCellAddress* address, CCell* record, const CCollectableString* name) override;
  void CreatePanel(CWnd* parent) override;

  // Null before CreatePanel or once the dialog went with the pane.
  CCellStatusDialog* GetDialog();

 private:
  CStatisticSource* m_source;
  CCellStatusDialog* m_dialog = nullptr;
  bool m_panelCreated = false;
  CLock m_lock;
};
