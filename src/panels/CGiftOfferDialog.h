#pragma once
// The panel of an offering received or of the answer to one of ours: the header line, the
// goods and, for an offering, the response to it.
#include "panels/CPanelDialog.h"

class CGiftOfferDialog : public CPanelDialog {
 public:
  static constexpr int kMaxResponse = 250;

  explicit CGiftOfferDialog(CWnd* pParent);

  void DoDataExchange(CDataExchange* pDX) override;

  CString m_header;
  CString m_response;
};
