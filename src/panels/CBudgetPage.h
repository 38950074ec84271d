#pragma once
// The "Budget" page of the economy notice: the budget's categories, indented by depth, with
// their revenues and expenditures.
#include "panels/CDMPropertyPage.h"
#include "platform/ui/CListCtrl.h"

class CBudgetPage : public CDMPropertyPage {
  DECLARE_DYNCREATE(CBudgetPage)

 public:
  CBudgetPage();

  void DoDataExchange(CDataExchange* pDX) override;

  CListCtrl m_list;
};
