/*
 * Lays out the industries page and draws its advice line in a colour the notice chooses. The
 * notice fills the report and the text; this class just answers the colour request each time the
 * line is painted.
 */
#include "panels/CProductionPage.h"

#include "panels/PanelResource.h"
#include "platform/ui/CDC.h"
#include "platform/ui/CListCtrl.h"
#include "widgets/GamePalette.h"

IMPLEMENT_DYNCREATE(CProductionPage, CDMPropertyPage)

namespace {

const bool kProductionPageRegistered = plat::ui::RegisterDialogTemplate(
    DialogResource(IDD_PRODUCTION_PAGE, 0, 0, 275, 125, WS_CHILD | DS_SETFONT, "",
                   {
                       LText("", IDC_PRODUCTION_ADVICE, 0, 5, 235, 32),
                       Control("", IDC_ECONOMY_REPORT, WC_LISTVIEW, LVS_REPORT | LVS_NOSORTHEADER | WS_BORDER, 0, 42, 275, 83),
                       DefPushButton("Done", IDOK, 235, 5, 40, 14),
                       PushButton("Cancel", IDCANCEL, 235, 22, 40, 14),
                   }));

}  // namespace

CProductionPage::CProductionPage() : CDMPropertyPage(IDD_PRODUCTION_PAGE) {}

HBRUSH CProductionPage::OnCtlColor(CDC* pDC, CWnd* pWnd, UINT nCtlColor) {
  // The base call comes first because it supplies the brush and the usual colours, of which the
  // text colour is then replaced for the advice line.
  HBRUSH brush = CDMPropertyPage::OnCtlColor(pDC, pWnd, nCtlColor);
  if (nCtlColor == CTLCOLOR_STATIC && pWnd && pWnd->GetDlgCtrlID() == static_cast<int>(IDC_PRODUCTION_ADVICE)) {
    if (HPALETTE palette = GetGamePalette()) {
      // On a palette display, PALETTERGB colours are matched against the palette selected in the
      // device context.
      pDC->SelectPalette(CPalette::FromHandle(palette), FALSE);
      pDC->RealizePalette();
    }
    pDC->SetTextColor(m_adviceColour);
  }
  return brush;
}
