#pragma once
// The parts of a window the layer draws itself: the frame, the caption bar with its icon,
// title and minimize and close buttons, and the client edge; their layout and hit testing.
#include "platform/ui/CWnd.h"

namespace plat::ui {

struct NonClient {
  // The client area inside a window of these styles and size, in window coordinates.
  static CRect ClientArea(DWORD style, DWORD exStyle, int width, int height);
  // In window coordinates; empty when the window has no such part.
  static CRect CaptionBar(const CWnd* w);
  static CRect CloseButton(const CWnd* w);
  static CRect MinimizeButton(const CWnd* w);
  // The default WM_NCHITTEST answer for a screen point.
  static LRESULT HitTest(const CWnd* w, POINT screen);
  // The default WM_NCPAINT: frame, caption and client edge.
  static void Paint(CWnd* w);
  // The icon shown in a window's caption: its own, else its class's.
  static HICON CaptionIcon(const CWnd* w);
};

}  // namespace plat::ui

// Draws a caption bar (colours by DC_ACTIVE; icon with DC_ICON, title with DC_TEXT; DC_SMALLCAP
// for the small caption of a tool window) into `lprc` of the context.
BOOL DrawCaption(HWND hwnd, HDC hdc, const RECT* lprc, UINT flags);
