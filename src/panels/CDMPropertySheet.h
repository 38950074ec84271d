#pragma once
// The property sheet of the tabbed notices, a child of the dialog pane, in the game's look:
// black behind the tabs and the pages, yellow text on black for its statics.
#include "platform/ui/CPropertySheet.h"

class CDMPropertySheet : public CPropertySheet {
  DECLARE_DYNAMIC(CDMPropertySheet)

 public:
  explicit CDMPropertySheet(UINT nIDCaption, CWnd* pParentWnd = nullptr, UINT iSelectPage = 0);
  explicit CDMPropertySheet(LPCTSTR pszCaption, CWnd* pParentWnd = nullptr, UINT iSelectPage = 0);

  HBRUSH OnCtlColor(CDC* pDC, CWnd* pWnd, UINT nCtlColor) override;
  BOOL OnEraseBkgnd(CDC* pDC) override;
};
