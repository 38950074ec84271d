#pragma once
// The cell terrain pane's panel: the terrain's name line, who owns the cell, its description and
// three gauges (food, scrap, settlement cost). The description is clipped to its place; pressing
// the mouse on it floats the whole text above everything until the button is released.
#include "panels/CPanelDialog.h"
#include "platform/ui/CStatic.h"
#include "widgets/CGauge.h"
#include "widgets/CPopupLabelWnd.h"

class CScreenServices;

class CCellInfoDialog : public CPanelDialog {
 public:
  CCellInfoDialog(CScreenServices* services, CWnd* pParent);

  void DoDataExchange(CDataExchange* pDX) override;
  BOOL OnInitDialog() override;
  void OnMouseMove(UINT nFlags, CPoint point) override;
  void OnLButtonDown(UINT nFlags, CPoint point) override;
  void OnLButtonUp(UINT nFlags, CPoint point) override;
  void OnCancelMode() override;

  bool IsShowingDescription() const { return m_showing != 0; }
  CPopupLabelWnd& GetDescriptionLabel() { return m_descriptionLabel; }

  CPopupLabelWnd m_descriptionLabel;
  CScreenServices* m_services;
  CStatic m_descriptionStatic;
  CString m_description;
  CString m_nameLine;
  CString m_ownerLine;
  CGauge m_foodGauge;
  CGauge m_scrapGauge;
  CGauge m_settlementGauge;

 private:
  // The floating description goes back into the dialog, hidden.
  void TakeBackLabel();

  CRect m_descriptionRect;
  bool m_hovering = false;
  int m_showing = 0;
};
