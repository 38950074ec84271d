#pragma once
// The economy-flow pane's panel: seven value fields in colours of their own over places for ten
// pictures, with a light grey box down the middle behind the stocks.
#include "panels/CPanelDialog.h"

class CEconomyFlowDialog : public CPanelDialog {
 public:
  static constexpr int kValues = 7;
  static constexpr int kPictures = 10;

  explicit CEconomyFlowDialog(CWnd* pParent = nullptr);

  // Value i is written in colours[i], and on light grey where highlight[i] is set.
  void SetValueLook(const COLORREF colours[kValues], const int highlight[kValues]);

  BOOL OnInitDialog() override;
  HBRUSH OnCtlColor(CDC* pDC, CWnd* pWnd, UINT nCtlColor) override;
  BOOL OnEraseBkgnd(CDC* pDC) override;

 private:
  COLORREF m_colours[kValues] = {};
  int m_highlight[kValues] = {};
  CRect m_boxRect;
};
