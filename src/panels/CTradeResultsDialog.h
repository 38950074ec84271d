#pragma once
// The trade results panel: a title, one line per traded good, and "Done".
#include "panels/CPanelDialog.h"
#include "platform/ui/CListBox.h"
#include "platform/ui/CStatic.h"

class CTradeResultsDialog : public CPanelDialog {
 public:
  explicit CTradeResultsDialog(CWnd* pParent);

  void DoDataExchange(CDataExchange* pDX) override;

  CStatic m_title;
  CListBox m_lines;
};
