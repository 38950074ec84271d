#pragma once
// The offer goods panel: the nation's goods, those offered, the units and a message of at most
// 250 characters.
#include "panels/CGoodsPickDialog.h"

class COfferGoodsDialog : public CGoodsPickDialog {
 public:
  static constexpr int kMaxMessage = 250;

  explicit COfferGoodsDialog(CWnd* pParent);

  void DoDataExchange(CDataExchange* pDX) override;

  CString m_message;
};
