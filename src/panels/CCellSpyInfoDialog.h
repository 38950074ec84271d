#pragma once
// The spy information panel: the spied cell's owner and figures, the spy history, the resources
// known there, a hidden place for the cell's contents, "Spy again" and "Done".
#include "panels/CPanelDialog.h"
#include "platform/ui/CListBox.h"

class CCellSpyInfoDialog : public CPanelDialog {
 public:
  explicit CCellSpyInfoDialog(CWnd* pParent);

  void DoDataExchange(CDataExchange* pDX) override;

  CListBox m_history;
  CListBox m_resources;
  CString m_owner, m_population, m_morale, m_protection, m_food, m_scrap;
};
