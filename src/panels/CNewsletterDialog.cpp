/*
 * Builds the newsletter panel and draws its headlines, title and year in bold. The template holds
 * a fixed run of hidden, empty lines; the notice later places, fills and shows the ones it needs
 * and marks headlines in m_bold. OnInitDialog makes the bold font, and OnCtlColor selects it
 * whenever a marked line is painted.
 */
#include "panels/CNewsletterDialog.h"

#include "panels/PanelResource.h"
#include "platform/ui/CDC.h"

namespace {

DialogTemplate NewsletterTemplate() {
  std::vector<DialogItem> items = {
      LText("Daily Events Newsletter", IDC_NEWSLETTER_TITLE, 0, 0, 150, 10),
      LText("Year:", IDC_NEWSLETTER_YEAR, 200, 0, 85, 10),
  };
  for (int i = 0; i < CNewsletterDialog::kLines; ++i) {
    // The ids run on from IDC_NEWSLETTER_LINE, which lets OnCtlColor and the notice turn an id
    // into a line index and back.
    items.push_back(LText("", IDC_NEWSLETTER_LINE + static_cast<UINT>(i), 0, 14 + 12 * i, 285, 10).Not(WS_VISIBLE));
  }
  items.push_back(DefPushButton("Done", IDOK, 245, 235, 40, 14));
  return DialogResource(IDD_NEWSLETTER, 0, 0, 285, 249, WS_CHILD | WS_VISIBLE | WS_CLIPCHILDREN | DS_SETFONT, "",
                        std::move(items));
}

const bool kNewsletterRegistered = plat::ui::RegisterDialogTemplate(NewsletterTemplate());

}  // namespace

CNewsletterDialog::CNewsletterDialog(CWnd* pParent) : CPanelDialog(IDD_NEWSLETTER, pParent) {}

void CNewsletterDialog::DoDataExchange(CDataExchange* pDX) {
  CPanelDialog::DoDataExchange(pDX);
  DDX_Text(pDX, IDC_NEWSLETTER_YEAR, m_year);
}

BOOL CNewsletterDialog::OnInitDialog() {
  CPanelDialog::OnInitDialog();
  LOGFONT font{};
  // Copying the panel font's description keeps face and size. If there is none, m_boldFont stays
  // without a handle and OnCtlColor leaves the text plain.
  if (CFont* own = GetFont(); own && own->GetLogFont(&font)) {
    font.lfWeight = FW_BOLD;
    m_boldFont.CreateFontIndirect(&font);
  }
  return TRUE;
}

HBRUSH CNewsletterDialog::OnCtlColor(CDC* pDC, CWnd* pWnd, UINT nCtlColor) {
  const HBRUSH brush = CPanelDialog::OnCtlColor(pDC, pWnd, nCtlColor);
  if (nCtlColor != CTLCOLOR_STATIC || !pWnd || !m_boldFont.m_hObject) return brush;
  const int id = pWnd->GetDlgCtrlID();
  const int line = id - static_cast<int>(IDC_NEWSLETTER_LINE);
  // The range test must come before m_bold[line], since other controls give indexes outside the
  // array.
  const bool headline = line >= 0 && line < kLines && m_bold[line];
  if (headline || id == static_cast<int>(IDC_NEWSLETTER_TITLE) || id == static_cast<int>(IDC_NEWSLETTER_YEAR)) {
    pDC->SelectObject(&m_boldFont);
  }
  return brush;
}
