#pragma once
// The item pick panel: the items that can be built, how many, and whether for trade; the chosen
// item's description, costs and picture beside them.
#include "panels/CPanelDialog.h"
#include "platform/ui/CEdit.h"
#include "platform/ui/CListBox.h"
#include "widgets/CPictureWnd.h"

class CItemPickDialog : public CPanelDialog {
 public:
  explicit CItemPickDialog(CWnd* pParent);

  void DoDataExchange(CDataExchange* pDX) override;
  // Lays the picture window over the picture's place.
  BOOL OnInitDialog() override;

  CListBox m_list;
  CEdit m_quantityEdit;
  int m_selected = -1;
  UINT m_quantity = 0;
  int m_forTrade = 0;
  CString m_description;
  CString m_costs;
  CPictureWnd m_picture;
};
