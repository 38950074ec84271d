/*
 * Connects a tabbed page to the notice behind it and to the shared event sink. Activation first
 * lets the notice act, then fits the page to the tab control. Commands and notifications are
 * translated by CPanelDialog and sent to the sink, and those it does not translate go to the base
 * class.
 */
#include "panels/CDMPropertyPage.h"

#include "panels/CDMPropertySheet.h"
#include "panels/CNotice.h"
#include "panels/CPanelDialog.h"

IMPLEMENT_DYNCREATE(CDMPropertyPage, CPropertyPage)

CDMPropertyPage::CDMPropertyPage() = default;

CDMPropertyPage::CDMPropertyPage(UINT nIDTemplate) : CPropertyPage(nIDTemplate) {}

CWnd* CDMPropertyPage::Pane() const {
  CWnd* sheet = GetParent();
  return sheet ? sheet->GetParent() : nullptr;
}

BOOL CDMPropertyPage::OnSetActive() {
  const BOOL result = CPropertyPage::OnSetActive();
  if (m_ownerNotice) m_ownerNotice->OnPageActivate();
  if (!m_sheet || !m_hWnd) return result;
  // Over the tab control's width down to its bottom; the top stays.
  CRect tabs;
  CRect page;
  m_sheet->GetTabControl()->GetWindowRect(tabs);
  m_sheet->ScreenToClient(tabs);
  GetWindowRect(page);
  m_sheet->ScreenToClient(page);
  // Both rectangles are in the sheet's coordinates by now. With tabs ending at 200 and the page's
  // top at 24, the page becomes 176 high.
  SetWindowPos(nullptr, tabs.left, page.top, tabs.Width(), tabs.bottom - page.top, SWP_NOZORDER | SWP_NOACTIVATE);
  return result;
}

BOOL CDMPropertyPage::OnCommand(WPARAM wParam, LPARAM lParam) {
  PanelEvent event{};
  if (!CPanelDialog::CommandEvent(this, wParam, &event)) return CPropertyPage::OnCommand(wParam, lParam);
  // The answer may close the notice and destroy this page: nothing of it is touched after.
  if (CPanelEventSink* sink = CPanelEventSink::s_pageSink) sink->OnPanelEvent(Pane(), &event, 0);
  return TRUE;
}

BOOL CDMPropertyPage::OnNotify(WPARAM wParam, LPARAM lParam, LRESULT* pResult) {
  PanelEvent event{};
  // As with commands, the page may be destroyed by the sink's answer, so the result is written
  // before the call.
  if (!CPanelDialog::NotifyEvent(this, lParam, &event)) return CPropertyPage::OnNotify(wParam, lParam, pResult);
  *pResult = 0;
  if (CPanelEventSink* sink = CPanelEventSink::s_pageSink) sink->OnPanelEvent(Pane(), &event, 0);
  return TRUE;
}

void CDMPropertyPage::DoDataExchange(CDataExchange* pDX) { CPropertyPage::DoDataExchange(pDX); }

HBRUSH CDMPropertyPage::OnCtlColor(CDC* pDC, CWnd* pWnd, UINT nCtlColor) {
  // The hollow brush paints nothing, so the black laid down by OnEraseBkgnd shows behind the
  // controls.
  if (HBRUSH brush = CPanelDialog::GameColours(pDC, nCtlColor, HOLLOW_BRUSH)) return brush;
  return CPropertyPage::OnCtlColor(pDC, pWnd, nCtlColor);
}

BOOL CDMPropertyPage::OnEraseBkgnd(CDC* pDC) {
  CPanelDialog::FillBlack(this, pDC);
  return TRUE;
}

BOOL CDMPropertyPage::PreCreateWindow(CREATESTRUCT& cs) {
  if (!CPropertyPage::PreCreateWindow(cs)) return FALSE;
  // Added after the base class has set up the structure; windows with this style are painted after
  // the siblings beneath them.
  cs.dwExStyle |= WS_EX_TRANSPARENT;
  return TRUE;
}

void CDMPropertyPage::PostNcDestroy() {
  CPropertyPage::PostNcDestroy();
  // Must come last, and requires that the page was allocated with new.
  delete this;
}
