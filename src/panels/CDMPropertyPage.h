#pragma once
// The base of every page of the tabbed notices: it forwards its control events to the game
// screen as the panels do, with the dialog pane (the sheet's parent) as the pane, fills itself
// through its page notice when it is shown, and stretches over the sheet's tab area each time it
// becomes active. A page whose window was made deletes itself when the window goes.
#include "platform/ui/CPropertyPage.h"

class CDMPropertySheet;
class CNotice;

class CDMPropertyPage : public CPropertyPage {
  DECLARE_DYNCREATE(CDMPropertyPage)

 public:
  CDMPropertyPage();
  explicit CDMPropertyPage(UINT nIDTemplate);

  virtual void SetOwnerNotice(CNotice* notice) { m_ownerNotice = notice; }
  virtual void SetSheet(CDMPropertySheet* sheet) { m_sheet = sheet; }
  CNotice* GetOwnerNotice() const { return m_ownerNotice; }

  BOOL OnSetActive() override;
  BOOL OnCommand(WPARAM wParam, LPARAM lParam) override;
  BOOL OnNotify(WPARAM wParam, LPARAM lParam, LRESULT* pResult) override;
  void DoDataExchange(CDataExchange* pDX) override;
  HBRUSH OnCtlColor(CDC* pDC, CWnd* pWnd, UINT nCtlColor) override;
  BOOL OnEraseBkgnd(CDC* pDC) override;
  BOOL PreCreateWindow(CREATESTRUCT& cs) override;
  void PostNcDestroy() override;

 private:
  // The dialog pane: the sheet's parent.
  CWnd* Pane() const;

  CNotice* m_ownerNotice = nullptr;
  CDMPropertySheet* m_sheet = nullptr;
};
