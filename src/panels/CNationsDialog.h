#pragma once
// The nations panel: the other nations' leaders, what spies found out about the one chosen, and
// the three acts "Spy", "Sabotage..." and "Offer...".
#include "panels/CPanelDialog.h"
#include "platform/ui/CListBox.h"

class CNationsDialog : public CPanelDialog {
 public:
  explicit CNationsDialog(CWnd* pParent);

  void DoDataExchange(CDataExchange* pDX) override;

  CListBox m_nations;
  CListBox m_resources;
  CString m_cells, m_morale, m_diplomacy, m_points, m_food, m_scrap, m_population, m_territory, m_age;
};
