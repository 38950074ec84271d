/*
 * Gives the panels their common behaviour: place in the pane, colours, event reporting and
 * lifetime. Windows messages from controls are turned into a PanelEvent and handed to the global
 * sink, while other notifications go on to CDialog. The static helpers do the work without using
 * the members, so other windows can share them. A panel lives on the heap and ends with its
 * window, which is why Open and Close manage it instead of its owner deleting it.
 */
#include "panels/CPanelDialog.h"

#include "platform/ui/CDC.h"
#include "platform/ui/CEdit.h"
#include "platform/ui/CListBox.h"
#include "platform/ui/CListCtrl.h"

CPanelDialog::CPanelDialog(UINT nIDTemplate, CWnd* pParent)
    : CDialog(nIDTemplate, pParent), m_templateId(nIDTemplate) {}

CPanelDialog::~CPanelDialog() = default;

void CPanelDialog::DoDataExchange(CDataExchange* pDX) { CDialog::DoDataExchange(pDX); }

BOOL CPanelDialog::OnInitDialog() {
  CDialog::OnInitDialog();
  CentreInPane(this);
  return TRUE;
}

void CPanelDialog::CentreInPane(CWnd* panel) {
  // A panel larger than its pane overlaps the pane's edges.
  CWnd* parent = panel->GetParent();
  if (!parent) return;
  CRect outer;
  CRect placed;
  parent->GetClientRect(outer);
  panel->GetWindowRect(placed);
  // A panel 400 wide in a pane 600 wide is put at 100; one 700 wide is put at -50.
  panel->SetWindowPos(nullptr, (outer.Width() - placed.Width()) / 2, (outer.Height() - placed.Height()) / 2, 0, 0,
                      SWP_NOSIZE | SWP_NOZORDER | SWP_NOACTIVATE);
}

bool CPanelDialog::CommandEvent(CWnd* dialog, WPARAM wParam, PanelEvent* event) {
  const int id = LOWORD(wParam);
  switch (HIWORD(wParam)) {
    // OK and Cancel are clicks as well, so they go to the sink and CDialog's own closing of the
    // dialog is not reached.
    case BN_CLICKED:
    case EN_CHANGE: *event = PanelEvent{dialog->GetDlgItem(id), PanelEvent::CLICKED_OR_EDITED, id}; return true;
    case LBN_SELCHANGE: *event = PanelEvent{dialog->GetDlgItem(id), PanelEvent::SELECTION_CHANGED, id}; return true;
    default: return false;
  }
}

bool CPanelDialog::NotifyEvent(CWnd* dialog, LPARAM lParam, PanelEvent* event) {
  const auto* header = reinterpret_cast<const NMHDR*>(lParam);
  if (!header || header->code != LVN_ITEMCHANGED) return false;
  const auto* change = reinterpret_cast<const NMLISTVIEW*>(lParam);
  // List views also report text and image changes this way; those are no selection events. A row
  // that loses its selection is reported like one that gains it.
  if (!(change->uChanged & LVIF_STATE)) return false;
  const int id = static_cast<int>(header->idFrom);
  *event = PanelEvent{dialog->GetDlgItem(id), PanelEvent::SELECTION_CHANGED, id};
  return true;
}

BOOL CPanelDialog::OnCommand(WPARAM wParam, LPARAM lParam) {
  PanelEvent event{};
  if (!CommandEvent(this, wParam, &event)) return CDialog::OnCommand(wParam, lParam);
  // The answer may close the notice and destroy this panel: nothing of it is touched after.
  if (CPanelEventSink* sink = CPanelEventSink::s_dialogSink) sink->OnPanelEvent(GetParent(), &event, 0);
  // The command counts as handled even when no sink is set.
  return TRUE;
}

BOOL CPanelDialog::OnNotify(WPARAM wParam, LPARAM lParam, LRESULT* pResult) {
  PanelEvent event{};
  if (!NotifyEvent(this, lParam, &event)) return CDialog::OnNotify(wParam, lParam, pResult);
  *pResult = 0;
  // The result is written before this call because the sink may destroy the panel.
  if (CPanelEventSink* sink = CPanelEventSink::s_dialogSink) sink->OnPanelEvent(GetParent(), &event, 0);
  return TRUE;
}

void CPanelDialog::FillBlack(CWnd* w, CDC* pDC) {
  CRect client;
  w->GetClientRect(client);
  pDC->PatBlt(client.left, client.top, client.Width(), client.Height(), BLACKNESS);
}

BOOL CPanelDialog::OnEraseBkgnd(CDC* pDC) {
  FillBlack(this, pDC);
  return TRUE;
}

HBRUSH CPanelDialog::GameColours(CDC* pDC, UINT nCtlColor, int dialogBrush) {
  switch (nCtlColor) {
    case CTLCOLOR_MSGBOX:
    case CTLCOLOR_EDIT:
    case CTLCOLOR_LISTBOX:
    case CTLCOLOR_STATIC:
      pDC->SetBkColor(RGB(0, 0, 0));
      pDC->SetTextColor(RGB(255, 255, 0));
      // Stock brushes are shared by the system and must not be deleted by the caller.
      return static_cast<HBRUSH>(GetStockObject(BLACK_BRUSH));
    case CTLCOLOR_DLG: return static_cast<HBRUSH>(GetStockObject(dialogBrush));
    default: return nullptr;
  }
}

HBRUSH CPanelDialog::OnCtlColor(CDC* pDC, CWnd* pWnd, UINT nCtlColor) {
  // The hollow brush paints nothing, so the black from OnEraseBkgnd stays. Buttons and other kinds
  // get null and fall through to CDialog.
  if (HBRUSH brush = GameColours(pDC, nCtlColor, HOLLOW_BRUSH)) return brush;
  return CDialog::OnCtlColor(pDC, pWnd, nCtlColor);
}

BOOL CPanelDialog::PreCreateWindow(CREATESTRUCT& cs) {
  if (!CDialog::PreCreateWindow(cs)) return FALSE;
  // Clipping keeps the black fill off the controls, and the transparent style has the siblings
  // beneath painted first.
  cs.style |= WS_CLIPCHILDREN;
  cs.dwExStyle |= WS_EX_TRANSPARENT;
  return TRUE;
}

void CPanelDialog::PostNcDestroy() {
  CDialog::PostNcDestroy();
  // When creation fails inside Open, this flag tells it that the object is already deleted, so it
  // does not delete it twice. After a successful Open the pointer is null, as the flag was local
  // to that call.
  if (m_gone) *m_gone = true;
  delete this;
}
