#pragma once
// The scroll bars of a control (list box, list view, edit), drawn in its non-client area where
// WS_VSCROLL and WS_HSCROLL leave room: arrow buttons, the track and a thumb sized to the
// visible share. The bars hold the control's scroll positions, in the control's own units
// (rows, lines, pixels), from 0 to total - page. A press on an arrow moves one unit, on the
// track one page, and the thumb is dragged.
#include "platform/ui/CWnd.h"

namespace plat::ui {

class ScrollBarPart {
 public:
  explicit ScrollBarPart(bool vertical) : m_vertical(vertical) {}

  // The position is kept within the new range.
  void SetRange(int total, int page);
  int Pos() const { return m_pos; }
  int Page() const { return m_page; }
  int MaxPos() const { return m_total > m_page ? m_total - m_page : 0; }
  // Clamped to 0..MaxPos; answers whether it moved.
  bool SetPos(int pos);
  // More to show than fits.
  bool Needed() const { return m_total > m_page; }
  DWORD StyleBit() const { return m_vertical ? WS_VSCROLL : WS_HSCROLL; }
  // The bar's rectangle on the screen; empty when the window has no such bar.
  CRect ScreenRect(const CWnd* w) const;
  void Paint(CWnd* w) const;

  // Mouse, with screen points. Press answers whether the point is on the bar (it is then
  // tracked until Release); Press and Drag answer whether the position changed.
  bool Press(const CWnd* w, CPoint screen);
  bool Drag(const CWnd* w, CPoint screen);
  void Release() { m_track = kNone; }
  bool Tracking() const { return m_track != kNone; }

 private:
  enum Part { kNone, kLineBack, kLineForward, kPageBack, kPageForward, kThumb };
  struct Layout {
    CRect back, forward, track, thumb;
  };
  Layout LayoutOf(const CRect& bar) const;
  Part PartAt(const Layout& layout, CPoint p) const;
  int Along(CPoint p) const { return m_vertical ? p.y : p.x; }
  int Length(const CRect& r) const { return m_vertical ? r.Height() : r.Width(); }
  int Start(const CRect& r) const { return m_vertical ? r.top : r.left; }

  bool m_vertical;
  int m_total = 0;
  int m_page = 0;
  int m_pos = 0;
  Part m_track = kNone;
  bool m_over = false;  // the pointer is over the part being tracked
  int m_grab = 0;       // pointer offset from the thumb's start while it is dragged
};

// Both bars of a control and their share of its messages.
class ScrollBars {
 public:
  ScrollBarPart vertical{true};
  ScrollBarPart horizontal{false};

  // Runs the bars' part of a message: their hit test, painting and mouse tracking. True when
  // the control has nothing more to do with the message (*result holds the answer).
  bool Handle(CWnd* w, UINT message, WPARAM wParam, LPARAM lParam, LRESULT* result);
  // Handle, and the control repainted when a bar moved.
  bool HandleAndRepaint(CWnd* w, UINT message, WPARAM wParam, LPARAM lParam, LRESULT* result);
  // Gives the window the bars that `vertical` and `horizontal` need (their style bits), and
  // repaints them; answers whether a bar came or went (the client area changed).
  bool Fit(CWnd* w, bool showVertical, bool showHorizontal);
  // Repaints the bars.
  static void Refresh(CWnd* w);
};

}  // namespace plat::ui
