#pragma once
// The "Technologies" page of the economy notice: the technologies not in use and those in use
// side by side, each with the description and costs of its selected one; a technology in use may
// carry an extra text in red, which takes the lower half of the description's place.
#include "panels/CDMPropertyPage.h"

class CTechnologyPage : public CDMPropertyPage {
  DECLARE_DYNCREATE(CTechnologyPage)

 public:
  CTechnologyPage();

  // Takes the description's full height before the page is first filled.
  BOOL OnInitDialog() override;
  BOOL OnSetActive() override;
  HBRUSH OnCtlColor(CDC* pDC, CWnd* pWnd, UINT nCtlColor) override;

  int GetFullTextHeight() const { return m_fullTextHeight; }
  int GetReducedTextHeight() const { return m_fullTextHeight / 2; }

 private:
  int m_fullTextHeight = 0;
};
