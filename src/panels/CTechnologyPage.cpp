/*
 * Lays out two technology lists with their texts and buttons, and supplies the two heights between
 * which the description of the used technology switches. Its template is registered during static
 * initialisation, ahead of any page being built from it. OnInitDialog hides the optional texts,
 * and OnSetActive measures the description while it still has its full height.
 */
#include "panels/CTechnologyPage.h"

#include "panels/PanelResource.h"
#include "platform/ui/CDC.h"
#include "platform/ui/CListBox.h"

IMPLEMENT_DYNCREATE(CTechnologyPage, CDMPropertyPage)

namespace {

// LBS_SORT is absent on purpose of the index rule: rows stay in the order added, and the page
// notice uses a row's index to find its technology.
constexpr DWORD kTechnologyList = LBS_NOTIFY | LBS_NOINTEGRALHEIGHT | WS_VSCROLL | WS_BORDER | WS_TABSTOP;

// The used description starts at 47 and is 78 high, reaching 125. Halved to 39 it ends at 86, just
// above the extra text at 87; moving either control means checking this sum again.
const bool kTechnologyPageRegistered = plat::ui::RegisterDialogTemplate(
    DialogResource(IDD_TECHNOLOGY_PAGE, 0, 0, 277, 125, WS_CHILD | DS_SETFONT, "",
                   {
                       LText("U&nused Technologies:", IDC_STATIC, 0, 5, 113, 8),
                       ListBox(IDC_TECH_UNUSED, 0, 15, 113, 43, kTechnologyList),
                       LText("", IDC_TECH_UNUSED_TEXT, 0, 57, 113, 46),
                       LText("", IDC_TECH_UNUSED_COSTS, 0, 109, 113, 16),
                       PushButton("--->", IDC_TECH_USE, 118, 15, 40, 14),
                       PushButton("<---", IDC_TECH_UNUSE, 118, 30, 40, 14),
                       DefPushButton("Done", IDOK, 118, 73, 40, 14),
                       PushButton("Cancel", IDCANCEL, 118, 89, 40, 14),
                       LText("&Used Technologies:", IDC_STATIC, 164, 5, 113, 8),
                       ListBox(IDC_TECH_USED, 163, 15, 113, 32, kTechnologyList),
                       LText("", IDC_TECH_USED_TEXT, 163, 47, 113, 78),
                       LText("", IDC_TECH_EXTRA_TEXT, 163, 87, 113, 38),
                       LText("", IDC_TECH_USED_COSTS, 163, 109, 113, 16),
                   }));

}  // namespace

CTechnologyPage::CTechnologyPage() : CDMPropertyPage(IDD_TECHNOLOGY_PAGE) {}

// Measures once, while the stored height is still 0. Measuring again after the description had
// been halved would take the reduced height for the full one.
BOOL CTechnologyPage::OnSetActive() {
  if (m_fullTextHeight == 0 && m_hWnd) {
    if (CWnd* text = GetDlgItem(IDC_TECH_USED_TEXT)) {
      CRect client;
      text->GetClientRect(client);
      m_fullTextHeight = client.Height();
    }
  }
  return CDMPropertyPage::OnSetActive();
}

BOOL CTechnologyPage::OnInitDialog() {
  CDMPropertyPage::OnInitDialog();
  // The costs of the technology in use are never shown; its extra text only when it has one.
  for (UINT id : {IDC_TECH_USED_COSTS, IDC_TECH_EXTRA_TEXT}) {
    if (CWnd* control = GetDlgItem(id)) control->ShowWindow(SW_HIDE);
  }
  return TRUE;
}

// The text background is set to black to match the brush, or the letters would stand on blocks of
// another colour. A stock brush is shared by the system and needs no deletion.
HBRUSH CTechnologyPage::OnCtlColor(CDC* pDC, CWnd* pWnd, UINT nCtlColor) {
  if (pWnd && pWnd->GetDlgCtrlID() == static_cast<int>(IDC_TECH_EXTRA_TEXT)) {
    pDC->SetBkColor(RGB(0, 0, 0));
    pDC->SetTextColor(RGB(255, 0, 0));
    return static_cast<HBRUSH>(GetStockObject(BLACK_BRUSH));
  }
  return CDMPropertyPage::OnCtlColor(pDC, pWnd, nCtlColor);
}
