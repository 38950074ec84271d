/*
 * Lays out, paints and tracks the scroll bars in a window's frame, just outside its client area.
 * ScrollBars passes window messages to a vertical and a horizontal part: a press picks a spot on
 * the bar and may step the position at once, then mouse moves go to Drag until the button comes up
 * or the capture is lost. Painting and hit testing both take their geometry from LayoutOf, so what
 * is pressed is what is drawn. HandleAndRepaint adds a repaint of the client area when a position
 * moved.
 */
#include "platform/ui/ScrollBar.h"

#include <algorithm>

#include "platform/ui/CDC.h"
#include "platform/ui/ControlPaint.h"

namespace plat::ui {

namespace {

constexpr int kMinThumb = 8;

CRect ToWindow(const CWnd* w, CRect screen) {
  CRect window;
  w->GetWindowRect(window);
  screen.OffsetRect(-window.left, -window.top);
  return screen;
}

// Client mouse messages carry client coordinates, while Drag, like the non-client messages, works
// in screen coordinates.
CPoint ScreenPointOf(const CWnd* w, LPARAM lParam) {
  CPoint p(GET_X_LPARAM(lParam), GET_Y_LPARAM(lParam));
  w->ClientToScreen(&p);
  return p;
}

// A black triangle pointing away from the middle of the button: up, down, left or right.
void DrawArrow(CDC& dc, const CRect& box, bool vertical, bool forward, bool enabled) {
  const int side = std::min(box.Width(), box.Height());
  // A button 16 pixels wide gives 4 rows, with half widths 3, 2, 1, 0 when pointing forward, so
  // lines of 7, 5, 3 and 1 pixels.
  const int rows = std::max(1, (side - 4) / 4 + 1);
  const CPoint c = box.CenterPoint();
  const COLORREF color = GetSysColor(enabled ? COLOR_BTNTEXT : COLOR_GRAYTEXT);
  for (int i = 0; i < rows; ++i) {
    const int half = forward ? rows - 1 - i : i;  // the row's half width
    const int at = (vertical ? c.y : c.x) - rows / 2 + i;
    if (vertical) {
      dc.FillSolidRect(c.x - half, at, 2 * half + 1, 1, color);
    } else {
      dc.FillSolidRect(at, c.y - half, 1, 2 * half + 1, color);
    }
  }
}

void DrawBox(CDC& dc, const CRect& box, bool pressed) {
  dc.FillSolidRect(box, GetSysColor(COLOR_BTNFACE));
  if (pressed) {
    dc.Draw3dRect(box, GetSysColor(COLOR_BTNSHADOW), GetSysColor(COLOR_BTNSHADOW));
  } else {
    DrawRaisedEdge(dc, box);
  }
}

}  // namespace

void ScrollBarPart::SetRange(int total, int page) {
  m_total = std::max(total, 0);
  m_page = std::max(page, 0);
  // Comes after the new range is stored, so that content which shrank pulls the position back
  // within it.
  m_pos = std::clamp(m_pos, 0, MaxPos());
}

bool ScrollBarPart::SetPos(int pos) {
  pos = std::clamp(pos, 0, MaxPos());
  if (pos == m_pos) return false;
  m_pos = pos;
  return true;
}

CRect ScrollBarPart::ScreenRect(const CWnd* w) const {
  // Without its style bit the bar has an empty rectangle, which is how Paint, Press and the hit
  // test pass over it.
  if (!(w->GetStyle() & StyleBit())) return CRect();
  CRect client;
  w->GetClientRect(client);
  w->ClientToScreen(client);
  if (m_vertical) return CRect(client.right, client.top, client.right + GetSystemMetrics(SM_CXVSCROLL), client.bottom);
  return CRect(client.left, client.bottom, client.right, client.bottom + GetSystemMetrics(SM_CYHSCROLL));
}

// Works in whatever coordinates `bar` is given in: Paint passes window coordinates, Press and Drag
// screen coordinates.
ScrollBarPart::Layout ScrollBarPart::LayoutOf(const CRect& bar) const {
  Layout l;
  const int length = Length(bar);
  // On a short bar the buttons share the length: 20 pixels long and 16 wide gives two buttons of
  // 10 and no track.
  const int arrow = std::min(m_vertical ? bar.Width() : bar.Height(), length / 2);
  auto span = [&](int from, int to) {
    return m_vertical ? CRect(bar.left, from, bar.right, to) : CRect(from, bar.top, to, bar.bottom);
  };
  const int start = Start(bar);
  l.back = span(start, start + arrow);
  l.forward = span(start + length - arrow, start + length);
  l.track = span(start + arrow, start + length - arrow);
  const int trackLength = Length(l.track);
  // The thumb stays empty here, and PartAt then answers kNone anywhere on the track.
  if (!Needed() || trackLength < kMinThumb) return l;
  // The thumb takes the page's share of the track: a track of 200 with page 25 of 100 gives 50,
  // leaving 150 of room, and a position halfway to MaxPos() puts it 75 along. A very small share
  // is raised to kMinThumb so it can still be grabbed. The products are 64-bit because track
  // length times a large count can exceed an int.
  const int thumb = std::max(kMinThumb, static_cast<int>(static_cast<long long>(trackLength) * m_page / m_total));
  const int room = trackLength - thumb;
  const int offset = MaxPos() > 0 ? static_cast<int>(static_cast<long long>(room) * m_pos / MaxPos()) : 0;
  l.thumb = span(Start(l.track) + offset, Start(l.track) + offset + thumb);
  return l;
}

ScrollBarPart::Part ScrollBarPart::PartAt(const Layout& l, CPoint p) const {
  if (l.back.PtInRect(p)) return kLineBack;
  if (l.forward.PtInRect(p)) return kLineForward;
  if (!l.track.PtInRect(p) || l.thumb.IsRectEmpty()) return kNone;
  if (l.thumb.PtInRect(p)) return kThumb;
  // The thumb itself was ruled out above, so its start alone tells the two sides apart.
  return Along(p) < Start(l.thumb) ? kPageBack : kPageForward;
}

void ScrollBarPart::Paint(CWnd* w) const {
  const CRect screen = ScreenRect(w);
  if (screen.IsRectEmpty()) return;
  const CRect bar = ToWindow(w, screen);
  const Layout l = LayoutOf(bar);
  const bool enabled = Needed() && w->IsWindowEnabled();
  CWindowDC dc(w);
  DrawBox(dc, l.back, m_track == kLineBack && m_over);
  DrawBox(dc, l.forward, m_track == kLineForward && m_over);
  DrawArrow(dc,
            CRect(l.back.left + (m_track == kLineBack && m_over), l.back.top + (m_track == kLineBack && m_over),
                  l.back.right, l.back.bottom),
            m_vertical, false, enabled);
  DrawArrow(dc,
            CRect(l.forward.left + (m_track == kLineForward && m_over),
                  l.forward.top + (m_track == kLineForward && m_over), l.forward.right, l.forward.bottom),
            m_vertical, true, enabled);
  FillChecker(dc, l.track, GetSysColor(COLOR_BTNHIGHLIGHT), GetSysColor(COLOR_BTNFACE));
  if (!l.thumb.IsRectEmpty()) DrawBox(dc, l.thumb, false);
  // The corner between two bars.
  if (m_vertical && (w->GetStyle() & WS_HSCROLL)) {
    dc.FillSolidRect(bar.left, bar.bottom, bar.Width(), GetSystemMetrics(SM_CYHSCROLL), GetSysColor(COLOR_BTNFACE));
  }
}

bool ScrollBarPart::Press(const CWnd* w, CPoint screen) {
  const CRect bar = ScreenRect(w);
  if (!bar.PtInRect(screen)) return false;
  const Layout l = LayoutOf(bar);
  m_track = PartAt(l, screen);
  m_over = true;
  switch (m_track) {
    case kLineBack: SetPos(m_pos - 1); break;
    case kLineForward: SetPos(m_pos + 1); break;
    // A page of 0 still moves by one, and SetPos stops the step at the ends.
    case kPageBack: SetPos(m_pos - std::max(1, m_page)); break;
    case kPageForward: SetPos(m_pos + std::max(1, m_page)); break;
    // The distance from the thumb's start to the pointer, kept so that the thumb does not jump
    // under the pointer when the drag begins.
    case kThumb: m_grab = Along(screen) - Start(l.thumb); break;
    case kNone:
      m_track = kThumb;
      // A real grab is 0 or more, so -1 makes Drag leave the position alone.
      m_grab = -1;
      break;  // on a bar with nothing to scroll: held, no effect
  }
  return true;
}

bool ScrollBarPart::Drag(const CWnd* w, CPoint screen) {
  const CRect bar = ScreenRect(w);
  const Layout l = LayoutOf(bar);
  if (m_track == kLineBack || m_track == kLineForward) {
    // The step was already taken in Press; sliding off the button and back only changes whether it
    // is drawn pressed.
    m_over = (m_track == kLineBack ? l.back : l.forward).PtInRect(screen);
    return false;
  }
  if (m_track != kThumb || m_grab < 0 || l.thumb.IsRectEmpty()) return false;
  const int room = Length(l.track) - Length(l.thumb);
  if (room <= 0) return false;
  const int offset = std::clamp(Along(screen) - m_grab - Start(l.track), 0, room);
  // The reverse of LayoutOf's offset, rounded to the nearest position by adding half the room.
  // With room 150 and MaxPos() 10, offset 67 gives 4 and offset 68 gives 5. The check above keeps
  // the divisor from being 0.
  return SetPos(static_cast<int>((static_cast<long long>(offset) * MaxPos() + room / 2) / room));
}

bool ScrollBars::HandleAndRepaint(CWnd* w, UINT message, WPARAM wParam, LPARAM lParam, LRESULT* result) {
  // Handle does not report whether anything scrolled, so the positions are compared around it.
  const int beforeV = vertical.Pos(), beforeH = horizontal.Pos();
  if (!Handle(w, message, wParam, lParam, result)) return false;
  if (vertical.Pos() != beforeV || horizontal.Pos() != beforeH) w->Invalidate();
  return true;
}

bool ScrollBars::Handle(CWnd* w, UINT message, WPARAM wParam, LPARAM lParam, LRESULT* result) {
  ScrollBarPart* tracking = vertical.Tracking() ? &vertical : horizontal.Tracking() ? &horizontal : nullptr;
  switch (message) {
    case WM_NCHITTEST: {
      const CPoint p(GET_X_LPARAM(lParam), GET_Y_LPARAM(lParam));
      if (vertical.ScreenRect(w).PtInRect(p)) {
        *result = HTVSCROLL;
        return true;
      }
      if (horizontal.ScreenRect(w).PtInRect(p)) {
        *result = HTHSCROLL;
        return true;
      }
      return false;
    }
    // The default frame is painted first and the bars over it. Naming CWnd explicitly goes past
    // any override in the window's own class.
    case WM_NCPAINT:
      *result = w->CWnd::DefWindowProc(WM_NCPAINT, wParam, lParam);
      vertical.Paint(w);
      horizontal.Paint(w);
      return true;
    case WM_NCLBUTTONDOWN: {
      if (wParam != HTVSCROLL && wParam != HTHSCROLL) return false;
      ScrollBarPart& bar = wParam == HTVSCROLL ? vertical : horizontal;
      bar.Press(w, CPoint(GET_X_LPARAM(lParam), GET_Y_LPARAM(lParam)));
      // With the capture, the moves and the button release reach this window even when the pointer
      // leaves the bar.
      w->SetCapture();
      Refresh(w);
      *result = 0;
      return true;
    }
    case WM_MOUSEMOVE:
      if (!tracking) return false;
      tracking->Drag(w, ScreenPointOf(w, lParam));
      Refresh(w);
      *result = 0;
      return true;
    case WM_LBUTTONUP:
      if (!tracking) return false;
      // The track ends before the capture is given up, so a WM_CAPTURECHANGED that this brings
      // finds it already over. The capture is released only if this window still holds it.
      tracking->Release();
      if (CWnd::GetCapture() == w) ReleaseCapture();
      Refresh(w);
      *result = 0;
      return true;
    case WM_CAPTURECHANGED:
    case WM_CANCELMODE:
      if (tracking) {
        tracking->Release();
        Refresh(w);
      }
      // Answers false even after ending a track, so the window's own handling of the message still
      // runs.
      return false;
    default: return false;
  }
}

// Answers true when a bar appeared or went, which changes the client area, so a caller that lays
// out by client size has to measure again.
bool ScrollBars::Fit(CWnd* w, bool showVertical, bool showHorizontal) {
  const DWORD want = (showVertical ? WS_VSCROLL : 0) | (showHorizontal ? WS_HSCROLL : 0);
  const DWORD have = w->GetStyle() & (WS_VSCROLL | WS_HSCROLL);
  if (want == have) {
    // The same bars stay, but their range or position may have changed since they were drawn.
    Refresh(w);
    return false;
  }
  // Only the differences are passed: with both bars present and only the vertical wanted,
  // WS_HSCROLL is removed and nothing added. SWP_FRAMECHANGED has the frame worked out anew.
  w->ModifyStyle(have & ~want, want & ~have, SWP_FRAMECHANGED);
  return true;
}

void ScrollBars::Refresh(CWnd* w) { w->RedrawWindow(nullptr, nullptr, RDW_FRAME); }

}  // namespace plat::ui
