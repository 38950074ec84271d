#pragma once
// The newsletter panel: the title, the year, fourteen line statics that the notice places and
// fills (a bold headline, then its text), and "Done". It takes the whole height of the view.
#include "panels/CPanelDialog.h"
#include "platform/ui/CGdiObject.h"

class CNewsletterDialog : public CPanelDialog {
 public:
  static constexpr int kLines = 14;

  explicit CNewsletterDialog(CWnd* pParent);

  void DoDataExchange(CDataExchange* pDX) override;
  // Makes the bold twin of the panel's font.
  BOOL OnInitDialog() override;
  // Headlines, the title and the year in bold.
  HBRUSH OnCtlColor(CDC* pDC, CWnd* pWnd, UINT nCtlColor) override;

  CString m_year;
  int m_bold[kLines] = {};
  CFont m_boldFont;
};
