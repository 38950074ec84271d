#pragma once
// The message-box panel: a text and one or two buttons at the right, both hidden until the
// notice sets them up.
#include "panels/CPanelDialog.h"
#include "platform/ui/CButton.h"

class CMessageBoxDialog : public CPanelDialog {
 public:
  explicit CMessageBoxDialog(CWnd* pParent);

  void DoDataExchange(CDataExchange* pDX) override;
  BOOL OnInitDialog() override;

  CButton m_first;
  CButton m_second;
  CString m_text;
};
