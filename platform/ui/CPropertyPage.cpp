/*
 * Ties a dialog to the sheet that holds it: the template gives the page its size and, when no
 * caption was set, its tab text, while the window itself is made through the sheet.
 */
#include "platform/ui/CPropertyPage.h"

#include "platform/ui/CPropertySheet.h"

IMPLEMENT_DYNAMIC(CPropertyPage, CDialog)

CPropertyPage::CPropertyPage() = default;

CPropertyPage::CPropertyPage(UINT nIDTemplate, UINT nIDCaption) : CDialog(nIDTemplate, nullptr) {
  if (nIDCaption) m_strCaption.LoadString(nIDCaption);
}

CString CPropertyPage::TabText() const {
  if (!m_strCaption.IsEmpty()) return m_strCaption;
  const DialogTemplate* t = plat::ui::FindDialogTemplate(TemplateId());
  return t ? t->caption : CString();
}

BOOL CPropertyPage::OnSetActive() {
  if (m_hWnd) return TRUE;
  // Goes back through the sheet, which knows the display area; a page never added to one has
  // nowhere to be made.
  return m_sheet ? m_sheet->MakePageWindow(this) : FALSE;
}

BOOL CPropertyPage::OnKillActive() { return UpdateData(TRUE); }

void CPropertyPage::OnOK() {}

void CPropertyPage::OnCancel() {}

BOOL CPropertyPage::CreatePage(CPropertySheet* sheet, const CRect& place) {
  const DialogTemplate* t = plat::ui::FindDialogTemplate(TemplateId());
  m_sheet = sheet;
  return t ? CreateFromTemplate(*t, sheet, Kind::Page, &place) : FALSE;
}

CSize CPropertyPage::TemplateSize() const {
  const DialogTemplate* t = plat::ui::FindDialogTemplate(TemplateId());
  if (!t) return CSize();
  // Dialog units scale with the template's font, so the same template gives other pixel sizes
  // under another font.
  const CSize base = plat::ui::DialogBaseUnits(plat::ui::TemplateFont(*t));
  return plat::ui::DialogUnitsToPixels(CRect(0, 0, t->cx, t->cy), base).Size();
}
