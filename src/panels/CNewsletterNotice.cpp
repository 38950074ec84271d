/*
 * Fills the newsletter panel with one year's items, stacking each headline and its text from the
 * top down. The constructor takes the texts and headlines out of the record, CreatePanel opens the
 * dialog and sets the year, and LayOutItems then measures each text and moves the dialog's line
 * controls to fit. The two lists are matched by index, and DestroyPanel empties both, so the
 * notice can't be laid out again afterwards.
 */
#include "panels/CNewsletterNotice.h"

#include <algorithm>
#include <memory>

#include "panels/CNewsletterDialog.h"
#include "panels/PanelResource.h"
#include "platform/ui/CDC.h"

namespace {

constexpr int kBodyIndent = 10;  // pixels the text stands in from its headline
constexpr int kGap = 5;           // pixels between two items

}  // namespace

CNewsletterNotice::CNewsletterNotice(CImage*, NewsletterData* data) {
  std::unique_ptr<NewsletterData> record(data);
  if (!record) return;
  m_texts = std::move(record->texts);
  m_headlines = std::move(record->headlines);
  m_year = record->year;
}

CNewsletterNotice::~CNewsletterNotice() {
  // Covers a notice deleted while its panel is still up.
  if (m_dialog) DestroyPanel();
}

SIZE* CNewsletterNotice::GetPanelSize(SIZE* out) {
  *out = SIZE{0, kWholeView};
  return out;
}

void CNewsletterNotice::CreatePanel(CWnd* pane, CFont*) {
  m_dialog = CPanelDialog::Open(std::make_unique<CNewsletterDialog>(pane), pane);
  if (!m_dialog) return;
  m_dialog->m_year.Format("Year: %d", m_year);
  m_dialog->UpdateData(FALSE);
  LayOutItems();
}

void CNewsletterNotice::LayOutItems() {
  CWnd* first = m_dialog->GetDlgItem(IDC_NEWSLETTER_LINE);
  if (!first) return;
  CRect place;
  first->GetWindowRect(place);
  // The rectangle comes in screen coordinates, but SetWindowPos on a child needs the parent's.
  m_dialog->ScreenToClient(place);
  const int width = place.Width();
  int y = place.top;
  CDC* dc = first->GetDC();
  // Measured in the font the lines are drawn in.
  CFont* font = first->GetFont();
  CFont* old = dc && font ? dc->SelectObject(font) : nullptr;
  int k = 0;
  const size_t items = std::min(m_texts.size(), m_headlines.size());
  // Each item uses two controls, an even k for the headline and k + 1 for the text, so 14 lines
  // hold seven items.
  for (size_t i = 0; i < items && k < CNewsletterDialog::kLines; ++i) {
    const CString& text = m_texts[i].Text();
    // An item without text is left out with its headline and uses up no controls.
    if (text.IsEmpty()) continue;
    const CSize extent = dc ? dc->GetTextExtent(text) : CSize(0, 0);
    CWnd* headline = m_dialog->GetDlgItem(IDC_NEWSLETTER_LINE + static_cast<UINT>(k));
    CWnd* body = m_dialog->GetDlgItem(IDC_NEWSLETTER_LINE + static_cast<UINT>(k + 1));
    if (!headline || !body) break;
    headline->SetWindowPos(nullptr, 0, y, width, extent.cy, SWP_NOZORDER | SWP_NOACTIVATE);
    headline->SetWindowText(m_headlines[i].Text());
    headline->ShowWindow(SW_SHOWNA);
    m_dialog->m_bold[k] = 1;
    y += extent.cy;
    // One line more than the text fills; a line too narrow to wrap into counts as one line.
    const int lineWidth = width - kBodyIndent;
    // With a width of 400 and a text measuring 900 by 13, lineWidth is 390 and 900 / 390 + 1 gives
    // 3 lines, or 39 pixels. The next headline then starts 13 + 39 + 5 = 57 pixels below this one.
    const int height = (lineWidth > 0 ? extent.cx / lineWidth + 1 : 1) * extent.cy;
    body->SetWindowPos(nullptr, kBodyIndent, y, std::max(lineWidth, 0), height, SWP_NOZORDER | SWP_NOACTIVATE);
    body->SetWindowText(text);
    body->ShowWindow(SW_SHOWNA);
    k += 2;
    y += height + kGap;
  }
  if (dc) {
    // The old font has to be back in the device context before it is released.
    if (old) dc->SelectObject(old);
    first->ReleaseDC(dc);
  }
}

void CNewsletterNotice::DestroyPanel() {
  m_texts.clear();
  m_headlines.clear();
  CPanelDialog::Close(m_dialog);
}
