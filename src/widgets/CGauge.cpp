/*
 * Paints a framed percentage bar and repaints it before SetValue returns, whenever the value
 * changes. SetSegments only stores the bands; painting looks up the colour from them, so new bands
 * show with the next paint.
 */
#include "widgets/CGauge.h"

#include <algorithm>

#include "platform/ui/CDC.h"
#include "widgets/GamePalette.h"

BOOL CGauge::Create(CWnd* parent, int left, int top, int right, int bottom) {
  return CWnd::Create(nullptr, "", WS_CHILD | WS_VISIBLE, CRect(left, top, right, bottom), parent, 0);
}

void CGauge::SetSegments(const int bounds[], const COLORREF colours[], int count) {
  CLockScope lock(m_lock);
  m_segmentCount = std::clamp(count, 0, MAX_SEGMENTS);
  for (int i = 0; i < m_segmentCount; ++i) {
    m_bounds[i] = bounds[i];
    m_colours[i] = colours[i];
  }
}

void CGauge::SetValue(int value) {
  value = std::clamp(value, 0, 100);
  if (value == m_value) return;
  m_value = value;
  Invalidate();
  UpdateWindow();
}

COLORREF CGauge::BarColour() const {
  for (int i = 0; i < m_segmentCount; ++i) {
    // Bounds are inclusive and searched in array order, so they must ascend: with bounds 30, 70
    // and 100 a value of 30 takes the first colour and 31 the second. A value above the last bound
    // ends up black.
    if (m_bounds[i] >= m_value) return m_colours[i];
  }
  return RGB(0, 0, 0);
}

BOOL CGauge::OnEraseBkgnd(CDC*) { return TRUE; }

void CGauge::OnPaint() {
  CLockScope lock(m_lock);
  CPaintDC dc(this);
  CRect client;
  GetClientRect(client);
  CPen frame(PS_SOLID, 1, RGB(128, 128, 128));
  CBrush inside(RGB(0, 0, 0));
  CPen* oldPen = dc.SelectObject(&frame);
  CBrush* oldBrush = dc.SelectObject(&inside);
  dc.Rectangle(client);
  dc.SelectObject(oldPen);
  dc.SelectObject(oldBrush);
  if (m_value <= 0) return;
  const COLORREF colour = BarColour() | PALETTERGB(0, 0, 0);
  if ((dc.GetNearestColor(colour) & 0xFFFFFF) != (colour & 0xFFFFFF) && GetGamePalette()) {
    dc.SelectPalette(CPalette::FromHandle(GetGamePalette()), FALSE);
    dc.RealizePalette();
  }
  CBrush bar(colour);
  // One pixel on either side belongs to the frame: a client 102 wide at value 50 gives 100 * 50 /
  // 100 = 50.
  const int width = std::max(1, (client.Width() - 2) * m_value / 100);
  dc.FillRect(CRect(1, 1, 1 + width, client.Height() - 1), &bar);
}
