#pragma once
// The panels of the assignment engine: the dialog in the dialog pane (professions and miners)
// and the economy notice's page (scientists and producers). Both carry the same controls, which
// the engine reaches through AssignControls.
#include "panels/CDMPropertyPage.h"
#include "panels/CPanelDialog.h"
#include "platform/ui/CEdit.h"
#include "platform/ui/CListBox.h"

struct AssignControls {
  CListBox m_list;
  CEdit m_amount;

  void Bind(CDataExchange* pDX);
};

class CAssignPeopleDialog : public CPanelDialog, public AssignControls {
 public:
  explicit CAssignPeopleDialog(CWnd* pParent);
  void DoDataExchange(CDataExchange* pDX) override;
};

class CAssignPage : public CDMPropertyPage, public AssignControls {
 public:
  CAssignPage();
  void DoDataExchange(CDataExchange* pDX) override;
};
