#pragma once
// The panels on which the player puts a negotiation's goods together: the demand panel (no
// proposal of the other side on the table) and the counter-offer panel, which also shows what
// the other side proposed.
#include "panels/CGoodsPickDialog.h"

class CNegotiationDemandDialog : public CGoodsPickDialog {
 public:
  static constexpr UINT kMaxUnits = 100000000;
  explicit CNegotiationDemandDialog(CWnd* pParent);
};

class CNegotiationOfferDialog : public CGoodsPickDialog {
 public:
  static constexpr UINT kMaxUnits = 10000000;
  explicit CNegotiationOfferDialog(CWnd* pParent);
};
