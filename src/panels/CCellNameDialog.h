#pragma once
// The panels about one cell: its name with the capital box, and a message to its owner.
#include "panels/CPanelDialog.h"

class CCellNameDialog : public CPanelDialog {
 public:
  static constexpr int kMaxName = 31;

  explicit CCellNameDialog(CWnd* pParent);
  void DoDataExchange(CDataExchange* pDX) override;

  CString m_label;
  CString m_name;
  int m_makeCapital = 0;
};

class CCellMessageDialog : public CPanelDialog {
 public:
  // The request carries the text's length in one byte.
  static constexpr int kMaxText = 255;

  explicit CCellMessageDialog(CWnd* pParent);
  void DoDataExchange(CDataExchange* pDX) override;

  CString m_label;
  CString m_text;
};
