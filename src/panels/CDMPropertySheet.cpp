/*
 * Gives the tabbed sheet its colours by way of CPanelDialog's shared helpers.
 */
#include "panels/CDMPropertySheet.h"

#include "panels/CPanelDialog.h"

IMPLEMENT_DYNAMIC(CDMPropertySheet, CPropertySheet)

CDMPropertySheet::CDMPropertySheet(UINT nIDCaption, CWnd* pParentWnd, UINT iSelectPage)
    : CPropertySheet(nIDCaption, pParentWnd, iSelectPage) {}

CDMPropertySheet::CDMPropertySheet(LPCTSTR pszCaption, CWnd* pParentWnd, UINT iSelectPage)
    : CPropertySheet(pszCaption, pParentWnd, iSelectPage) {}

HBRUSH CDMPropertySheet::OnCtlColor(CDC* pDC, CWnd* pWnd, UINT nCtlColor) {
  // A null brush means that the helper has no colours for this kind of control, so the base class
  // decides.
  if (HBRUSH brush = CPanelDialog::GameColours(pDC, nCtlColor, BLACK_BRUSH)) return brush;
  return CPropertySheet::OnCtlColor(pDC, pWnd, nCtlColor);
}

BOOL CDMPropertySheet::OnEraseBkgnd(CDC* pDC) {
  CPanelDialog::FillBlack(this, pDC);
  return static_cast<BOOL>(Default());
}
