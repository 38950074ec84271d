#pragma once
// The info-text panel: one text and "Done".
#include "panels/CPanelDialog.h"

class CInfoTextDialog : public CPanelDialog {
 public:
  explicit CInfoTextDialog(CWnd* pParent);

  void DoDataExchange(CDataExchange* pDX) override;

  CString m_text;
};
