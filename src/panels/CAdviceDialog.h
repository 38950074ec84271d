#pragma once
// The advice panel: the advisor's picture, the message, "Ask advisor" to switch between the
// event and the advice, "Go there" to show the cell concerned, and "Done".
#include "panels/CPanelDialog.h"
#include "widgets/CPictureWnd.h"

class CAdviceDialog : public CPanelDialog {
 public:
  explicit CAdviceDialog(CWnd* pParent);

  void DoDataExchange(CDataExchange* pDX) override;
  // Lays the picture window over the picture's place.
  BOOL OnInitDialog() override;

  CPictureWnd m_picture;
  CString m_message;
};
