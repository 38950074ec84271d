#pragma once
// The goals panel: the goal's name, score and description, the list of conditions with their
// current values, and five picture places, each with a check box and a caption, hidden until
// the notice fills them.
#include "panels/CPanelDialog.h"
#include "platform/ui/CListCtrl.h"

class CGoalsDialog : public CPanelDialog {
 public:
  static constexpr int kPictures = 5;

  explicit CGoalsDialog(CWnd* pParent);

  void DoDataExchange(CDataExchange* pDX) override;

  CListCtrl m_conditions;
  CString m_name, m_score, m_description;
};
