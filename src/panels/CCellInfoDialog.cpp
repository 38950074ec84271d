/*
 * Shows a cell's terrain texts and gauges, and floats the full description while the mouse button
 * is held on it. OnInitDialog records the description's rectangle, which the mouse handlers then
 * use for hit tests and placement. One label window is lent to the desktop on button down and
 * taken back on button up or when the mouse mode is cancelled; m_showing tells which of the two
 * states holds.
 */
#include "panels/CCellInfoDialog.h"

#include "panels/PaneDialogs.h"
#include "panels/PanelResource.h"
#include "platform/ui/CDC.h"
#include "model/CScreenServices.h"

namespace {

// The gauges' row, under the name and owner lines.
constexpr int kGaugeRow = 19;

// Invisible place holder for a gauge. Each letter is 8 units wide and its gauge follows at once:
// the letter at 30 has its gauge from 38 to 56, before the next letter at 60.
DialogItem GaugePlaceAtX(UINT id, int x) { return LText("", id, x, kGaugeRow, 18, 8).Not(WS_VISIBLE); }

const bool kCellInfoRegistered = plat::ui::RegisterDialogTemplate(
    DialogResource(IDD_CELL_TERRAIN, 0, 0, 97, 53, WS_CHILD | WS_VISIBLE | WS_CLIPCHILDREN | DS_SETFONT, "",
                   {
                       LText("", IDC_TERRAIN_NAME, 0, 0, 95, 8),
                       LText("", IDC_TERRAIN_OWNER, 0, 9, 95, 8),
                       LText("F:", IDC_STATIC, 0, kGaugeRow, 8, 8),
                       GaugePlaceAtX(IDC_FOOD_GAUGE, 8),
                       LText("R:", IDC_STATIC, 30, kGaugeRow, 8, 8),
                       GaugePlaceAtX(IDC_SCRAP_GAUGE, 38),
                       LText("S:", IDC_STATIC, 60, kGaugeRow, 8, 8),
                       GaugePlaceAtX(IDC_SETTLEMENT_GAUGE, 68),
                       LText("H", IDC_TERRAIN_POPUP, 88, kGaugeRow, 9, 8).Not(WS_VISIBLE),
                       LText("", IDC_TERRAIN_TEXT, 0, 28, 95, 25),
                   }));

constexpr const char* kHoverTip = "Click on terrain text to see full description";

}  // namespace

CCellInfoDialog::CCellInfoDialog(CScreenServices* services, CWnd* pParent)
    : CPanelDialog(IDD_CELL_TERRAIN, pParent), m_services(services) {}

void CCellInfoDialog::DoDataExchange(CDataExchange* pDX) {
  CPanelDialog::DoDataExchange(pDX);
  DDX_Control(pDX, IDC_TERRAIN_TEXT, m_descriptionStatic);
  DDX_Text(pDX, IDC_TERRAIN_TEXT, m_description);
  DDX_Text(pDX, IDC_TERRAIN_NAME, m_nameLine);
  DDX_Text(pDX, IDC_TERRAIN_OWNER, m_ownerLine);
}

BOOL CCellInfoDialog::OnInitDialog() {
  CPanelDialog::OnInitDialog();
  CreateGaugeOver(this, IDC_FOOD_GAUGE, m_foodGauge);
  CreateGaugeOver(this, IDC_SCRAP_GAUGE, m_scrapGauge);
  CreateGaugeOver(this, IDC_SETTLEMENT_GAUGE, m_settlementGauge);
  GetControlPlace(this, IDC_TERRAIN_TEXT, m_descriptionRect);
  // Created without WS_VISIBLE, so it stays hidden until the first press.
  m_descriptionLabel.CreateEx(0, nullptr, "", WS_CHILD, m_descriptionRect, this, IDC_TERRAIN_POPUP);
  m_descriptionLabel.SetFont(GetFont());
  return TRUE;
}

void CCellInfoDialog::OnMouseMove(UINT nFlags, CPoint point) {
  CPanelDialog::OnMouseMove(nFlags, point);
  const bool inside = m_descriptionRect.PtInRect(point);
  // The status text changes only when the mouse crosses the rectangle's edge, not on every move.
  if (inside == m_hovering) return;
  m_hovering = inside;
  if (m_services) m_services->SetStatusText(inside ? kHoverTip : "", false);
}

// A static text without SS_NOTIFY lets mouse messages through to its parent, so presses on the
// description arrive here in client coordinates.
void CCellInfoDialog::OnLButtonDown(UINT nFlags, CPoint point) {
  CPanelDialog::OnLButtonDown(nFlags, point);
  if (!m_descriptionRect.PtInRect(point) || !m_descriptionLabel.m_hWnd) return;
  CRect text = m_descriptionRect;
  if (CDC* dc = m_descriptionStatic.GetDC()) {
    CFont* old = dc->SelectObject(GetFont());
    // DT_CALCRECT with word breaks keeps the width and sets the bottom to the height the whole
    // text needs. The dialog's font must be selected first, or the measure would not fit the
    // label.
    text.bottom = text.top;
    dc->DrawText(m_description, text, DT_CALCRECT | DT_WORDBREAK | DT_EXPANDTABS);
    dc->SelectObject(old);
    m_descriptionStatic.ReleaseDC(dc);
  }
  // The label is about to become a child of the desktop, so the rectangle goes from client to
  // screen to desktop coordinates.
  ClientToScreen(text);
  CWnd* desktop = CWnd::GetDesktopWindow();
  desktop->ScreenToClient(text);
  m_descriptionLabel.SetWindowPos(nullptr, text.left, text.top, text.Width(), text.Height(),
                                  SWP_NOZORDER | SWP_NOREDRAW | SWP_NOACTIVATE);
  m_descriptionLabel.SetWindowText(m_description);
  // The parent changes while the label is still hidden, so it is never seen at a wrong place.
  m_descriptionLabel.SetParent(desktop);
  m_descriptionLabel.ShowWindow(SW_SHOW);
  // With the capture, the button's release reaches this dialog even when the mouse has left it.
  SetCapture();
  m_showing = 1;
}

void CCellInfoDialog::OnLButtonUp(UINT nFlags, CPoint point) {
  CPanelDialog::OnLButtonUp(nFlags, point);
  if (!m_showing || !m_descriptionLabel.IsWindowVisible()) return;
  TakeBackLabel();
  ReleaseCapture();
}

// The system cancels mouse modes when, for example, a message box opens. The button's release may
// then never arrive, so the label is taken back here.
void CCellInfoDialog::OnCancelMode() {
  CPanelDialog::OnCancelMode();
  if (m_showing) TakeBackLabel();
}

void CCellInfoDialog::TakeBackLabel() {
  m_descriptionLabel.ShowWindow(SW_HIDE);
  // As a child of the dialog again, the label is destroyed along with it.
  m_descriptionLabel.SetParent(this);
  m_showing = 0;
}
