#pragma once
// The graph legend: the panel that holds the status graph chart, with an icon and the current
// value of each statistic beside it in the colour of its line. Hovering an icon names it in the
// status line.
#include "panels/CPanelDialog.h"
#include "platform/ui/CStatic.h"

class CScreenServices;

class CGraphLegendDialog : public CPanelDialog {
 public:
  static constexpr int kEntries = 5;

  explicit CGraphLegendDialog(CScreenServices* services, CWnd* pParent = nullptr);

  // Entry i's value is drawn in colour i; at most kEntries are taken.
  void SetLegendColours(const COLORREF colours[], int count);

  void DoDataExchange(CDataExchange* pDX) override;
  BOOL OnInitDialog() override;
  HBRUSH OnCtlColor(CDC* pDC, CWnd* pWnd, UINT nCtlColor) override;
  void OnMouseMove(UINT nFlags, CPoint point) override;

  // The icons, diplomacy first, food last, as the template binds them.
  CStatic m_icons[kEntries];

 private:
  COLORREF m_colours[kEntries] = {};
  CRect m_iconRects[kEntries];
  CScreenServices* m_services;
  int m_lastHover = -1;  // the icon under the pointer when last seen, -1 none
};
