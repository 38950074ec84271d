#pragma once
// A page of a property sheet: a dialog from its template, made by the sheet the first time it
// is shown, a hidden child of the sheet over its tab control's display area. The sheet calls
// OnSetActive each time it shows the page and OnKillActive before it leaves it (FALSE keeps the
// page).
#include "platform/ui/CDialog.h"

class CPropertySheet;

class CPropertyPage : public CDialog {
  DECLARE_DYNAMIC(CPropertyPage)

 public:
  CPropertyPage();
  explicit CPropertyPage(UINT nIDTemplate, UINT nIDCaption = 0);

  // Makes the page's window when it has none; TRUE.
  virtual BOOL OnSetActive();
  // The page's data from its controls: whether they were valid.
  virtual BOOL OnKillActive();
  // Pages are not ended by Enter and Esc.
  void OnOK() override;
  void OnCancel() override;

  // The text of the page's tab: the caption given, else the template's.
  CString m_strCaption;

 private:
  friend class CPropertySheet;
  // Makes the window as a hidden child of the sheet at `place`.
  BOOL CreatePage(CPropertySheet* sheet, const CRect& place);
  CString TabText() const;
  // The page's size in pixels, from its template.
  CSize TemplateSize() const;

  CPropertySheet* m_sheet = nullptr;
};
