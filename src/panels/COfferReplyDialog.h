#pragma once
// The panels that end or continue a negotiation the other side started or answered: the offer
// reply panel (the other side's goods, Accept, Reject, Counteroffer, Go there) and the item list
// panel (how it ended and the goods concerned).
#include "panels/CPanelDialog.h"

class COfferReplyDialog : public CPanelDialog {
 public:
  explicit COfferReplyDialog(CWnd* pParent);
  void DoDataExchange(CDataExchange* pDX) override;

  CString m_instruction;
};

class CItemListDialog : public CPanelDialog {
 public:
  explicit CItemListDialog(CWnd* pParent);
  void DoDataExchange(CDataExchange* pDX) override;

  CString m_description;
};
