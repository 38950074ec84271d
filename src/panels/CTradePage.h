#pragma once
// The page of each market tab: the available goods on the left, the orders made of them on the
// right, "-->" and "<--" between them, and the units and prices of the next order below. Both
// lists show each row with its goods kind's icon in yellow on black.
#include "panels/CDMPropertyPage.h"
#include "platform/ui/CImageList.h"
#include "platform/ui/CListCtrl.h"

class CTradePage : public CDMPropertyPage {
  DECLARE_DYNCREATE(CTradePage)

 public:
  CTradePage();

  // The lists get their icons and look before the page notice fills them.
  BOOL OnSetActive() override;

  CListCtrl* Available() { return ListAt(IDC_AVAILABLE); }
  CListCtrl* Orders() { return ListAt(IDC_ORDERS); }

 private:
  static constexpr UINT IDC_AVAILABLE = 1152;
  static constexpr UINT IDC_ORDERS = 1114;

  CListCtrl* ListAt(UINT id);
  void SetUpList(CListCtrl* list);

  bool m_iconsSet = false;
  CImageList m_icons;
};
