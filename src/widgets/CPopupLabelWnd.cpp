/*
 * Shows the window text word-wrapped in a borrowed font. SizeToText and OnPaint use the same font
 * and format flags, so the measured box fits the painted text. After BeginTransient, a button
 * release or cancelled capture destroys the window; OnDestroy then has the parent redraw that area
 * and PostNcDestroy deletes the object, so a transient label must come from new.
 */
#include "widgets/CPopupLabelWnd.h"

#include "platform/gfx/Text.h"
#include "platform/ui/CDC.h"

namespace {

constexpr UINT kTextFormat = DT_WORDBREAK | DT_EXPANDTABS;

}  // namespace

CPopupLabelWnd::~CPopupLabelWnd() {
  if (m_hWnd) DestroyWindow();
  // Without the detach, the font member's destructor would delete a handle that others still use.
  m_font.Detach();
}

void CPopupLabelWnd::SetFont(CFont* font) {
  m_font.Detach();
  if (font && font->GetSafeHandle()) m_font.Attach(font->GetSafeHandle());
}

void CPopupLabelWnd::SizeToText(int width) {
  CClientDC dc(this);
  if (m_font.GetSafeHandle()) dc.SelectObject(&m_font);
  CString text;
  GetWindowText(text);
  CRect measured(0, 0, width, 0);
  // Draws nothing: the rectangle goes in with height 0 and comes back with that of the wrapped
  // lines.
  dc.DrawText(text, measured, DT_CALCRECT | kTextFormat);
  SetWindowPos(nullptr, 0, 0, measured.Width(), measured.Height(), SWP_NOMOVE | SWP_NOZORDER | SWP_NOACTIVATE);
}

void CPopupLabelWnd::BeginTransient() {
  m_transient = 1;
  SetCapture();
}

BOOL CPopupLabelWnd::OnEraseBkgnd(CDC* pDC) {
  if (!pDC) return TRUE;
  CRect client;
  GetClientRect(client);
  CBrush brush;
  if (brush.CreateSolidBrush(m_backgroundColour)) {
    pDC->FillRect(client, &brush);
  } else {
    pDC->FillSolidRect(client, RGB(0, 0, 0));
  }
  return TRUE;
}

void CPopupLabelWnd::OnPaint() {
  CPaintDC dc(this);
  dc.SetBkColor(m_backgroundColour);
  dc.SetTextColor(m_textColour);
  if (m_font.GetSafeHandle()) dc.SelectObject(&m_font);
  CString text;
  GetWindowText(text);
  CRect client;
  GetClientRect(client);
  dc.DrawText(text, client, kTextFormat);
}

void CPopupLabelWnd::OnLButtonUp(UINT nFlags, CPoint point) {
  if (!m_transient) {
    CWnd::OnLButtonUp(nFlags, point);
    return;
  }
  ReleaseCapture();
  // The object is already deleted when this returns, so no member may be used after it.
  if (m_hWnd) DestroyWindow();
}

void CPopupLabelWnd::OnCancelMode() {
  CWnd::OnCancelMode();
  if (m_transient && m_hWnd) DestroyWindow();
}

void CPopupLabelWnd::OnDestroy() {
  CWnd::OnDestroy();
  CWnd* parent = GetParent();
  if (!parent) return;
  // The parent shows again where the label was.
  CRect area;
  GetWindowRect(area);
  parent->ScreenToClient(area);
  parent->InvalidateRect(area, FALSE);
}

void CPopupLabelWnd::PostNcDestroy() {
  if (m_transient) delete this;
}
