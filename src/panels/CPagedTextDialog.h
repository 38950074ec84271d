#pragma once
// The paged text panel: the page area (an invisible static whose place receives the page
// window), the arrows to the previous and next page, and "Done".
#include "panels/CPanelDialog.h"
#include "platform/ui/CButton.h"

class CPagedTextDialog : public CPanelDialog {
 public:
  explicit CPagedTextDialog(CWnd* pParent);

  void DoDataExchange(CDataExchange* pDX) override;

  CButton m_previous;
  CButton m_next;
};
