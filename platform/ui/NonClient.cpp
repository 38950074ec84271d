/*
 * Works out and paints what surrounds a window's client area: frame, caption, caption buttons and
 * sunken edge. Sizes come from the style bits and system metrics through shared helpers, so
 * painting and hit testing use the same rectangles. These are relative to the window's top left
 * corner, and HitTest converts its screen point to match. Paint works inward from the frame to the
 * caption and the edge, leaving the bar's fill, icon and title to DrawCaption, which also accepts
 * a caption rectangle elsewhere.
 */
#include "platform/ui/NonClient.h"

#include <algorithm>
#include <cstdio>

#include "platform/ui/CDC.h"
#include "platform/ui/DeviceContext.h"
#include "platform/ui/InputRouter.h"
#include "platform/ui/WindowClass.h"
#include "platform/ui/WindowTree.h"

namespace plat::ui {

namespace {

// The first match wins, so a sizing frame hides the dialog and border bits. WS_CAPTION includes
// WS_DLGFRAME, so a captioned window without a sizing frame gets the dialog width.
int FrameWidth(DWORD style, DWORD exStyle) {
  if (style & WS_THICKFRAME) return GetSystemMetrics(SM_CXFRAME);
  if ((style & WS_DLGFRAME) || (exStyle & WS_EX_DLGMODALFRAME)) return GetSystemMetrics(SM_CXDLGFRAME);
  if (style & WS_BORDER) return GetSystemMetrics(SM_CXBORDER);
  return 0;
}

int EdgeWidth(DWORD exStyle) {
  // The two edge styles add up when both are set.
  return ((exStyle & WS_EX_CLIENTEDGE) ? GetSystemMetrics(SM_CXEDGE) : 0) + ((exStyle & WS_EX_STATICEDGE) ? 1 : 0);
}

// WS_CAPTION is two bits, WS_BORDER and WS_DLGFRAME. Testing for either one would give a merely
// bordered window a caption.
bool HasCaption(DWORD style) { return (style & WS_CAPTION) == WS_CAPTION; }

int CaptionHeight(DWORD style, DWORD exStyle) {
  if (!HasCaption(style)) return 0;
  return GetSystemMetrics((exStyle & WS_EX_TOOLWINDOW) ? SM_CYSMCAPTION : SM_CYCAPTION);
}

CSize ButtonSize(DWORD exStyle) {
  const bool small = (exStyle & WS_EX_TOOLWINDOW) != 0;
  return CSize(GetSystemMetrics(small ? SM_CXSMSIZE : SM_CXSIZE) - 2,
               GetSystemMetrics(small ? SM_CYSMSIZE : SM_CYSIZE) - 4);
}

CRect WindowBox(const CWnd* w) {
  CRect r;
  w->GetWindowRect(r);
  // Moves the window's rectangle to the origin, the coordinates in which the non-client parts are
  // laid out.
  r.OffsetRect(-r.left, -r.top);
  return r;
}

// A raised (or sunken) two-pixel edge just inside `r`.
void Edge(CDC& dc, const CRect& r, bool raised) {
  CRect outer = r;
  dc.Draw3dRect(outer, GetSysColor(raised ? COLOR_3DLIGHT : COLOR_BTNSHADOW),
                GetSysColor(raised ? COLOR_3DDKSHADOW : COLOR_BTNHIGHLIGHT));
  // The second ring lies one pixel further in; together they make the two-pixel bevel.
  outer.DeflateRect(1, 1);
  dc.Draw3dRect(outer, GetSysColor(raised ? COLOR_BTNHIGHLIGHT : COLOR_3DDKSHADOW),
                GetSysColor(raised ? COLOR_BTNSHADOW : COLOR_3DLIGHT));
}

}  // namespace

CRect NonClient::ClientArea(DWORD style, DWORD exStyle, int width, int height) {
  const int inset = FrameWidth(style, exStyle) + EdgeWidth(exStyle);
  // With a 3-pixel frame, no edge and a 19-pixel caption, a window of 200 by 100 has the client
  // area (3, 22, 197, 97).
  CRect r(inset, inset + CaptionHeight(style, exStyle), width - inset, height - inset);
  // Scroll bars sit inside the frame, along the right and bottom of the client area.
  if (style & WS_VSCROLL) r.right -= GetSystemMetrics(SM_CXVSCROLL);
  if (style & WS_HSCROLL) r.bottom -= GetSystemMetrics(SM_CYHSCROLL);
  // A window smaller than its own frame gets an empty client area rather than an inverted one.
  if (r.right < r.left) r.right = r.left;
  if (r.bottom < r.top) r.bottom = r.top;
  return r;
}

CRect NonClient::CaptionBar(const CWnd* w) {
  const int caption = CaptionHeight(w->GetStyle(), w->GetExStyle());
  if (!caption) return CRect();
  const int f = FrameWidth(w->GetStyle(), w->GetExStyle());
  const CRect box = WindowBox(w);
  // One pixel less than the caption height: with a 3-pixel frame and a caption of 19 the bar
  // covers rows 3 to 20, and Paint draws the separating line on row 21.
  return CRect(f, f, box.right - f, f + caption - 1);
}

CRect NonClient::CloseButton(const CWnd* w) {
  const CRect bar = CaptionBar(w);
  // The close button depends on the system menu style as well as on a caption.
  if (bar.IsRectEmpty() || !(w->GetStyle() & WS_SYSMENU)) return CRect();
  const CSize size = ButtonSize(w->GetExStyle());
  const int top = bar.top + (bar.Height() - size.cy) / 2;
  return CRect(bar.right - 2 - size.cx, top, bar.right - 2, top + size.cy);
}

CRect NonClient::MinimizeButton(const CWnd* w) {
  const CRect close = CloseButton(w);
  // Placed from the close button, so a window without one has no minimize button either. Child and
  // tool windows don't get one.
  if (close.IsRectEmpty() || !(w->GetStyle() & WS_MINIMIZEBOX) || (w->GetStyle() & WS_CHILD) ||
      (w->GetExStyle() & WS_EX_TOOLWINDOW)) {
    return CRect();
  }
  return CRect(close.left - 2 - close.Width(), close.top, close.left - 2, close.bottom);
}

// The buttons are tested before the bar because they lie inside it. Whatever remains within the
// window, including the scroll bar strips and the line under the caption, counts as border.
LRESULT NonClient::HitTest(const CWnd* w, POINT screen) {
  CRect window;
  w->GetWindowRect(window);
  if (!window.PtInRect(screen)) return HTNOWHERE;
  const CPoint p(screen.x - window.left, screen.y - window.top);
  CRect client = ClientArea(w->GetStyle(), w->GetExStyle(), window.Width(), window.Height());
  if (client.PtInRect(p)) return HTCLIENT;
  if (CloseButton(w).PtInRect(p)) return HTCLOSE;
  if (MinimizeButton(w).PtInRect(p)) return HTMINBUTTON;
  const CRect bar = CaptionBar(w);
  if (bar.PtInRect(p)) {
    // The icon opens the system menu; a caption without one is all title.
    const bool icon = (w->GetStyle() & WS_SYSMENU) && !(w->GetExStyle() & WS_EX_TOOLWINDOW) && CaptionIcon(w);
    // The icon's zone is a square at the left end, as wide as the bar is high.
    return icon && p.x < bar.left + bar.Height() ? HTSYSMENU : HTCAPTION;
  }
  return HTBORDER;
}

// Prefers the window's small icon, then its large one, then the icon of its class; null when none
// is set.
HICON NonClient::CaptionIcon(const CWnd* w) {
  if (HICON icon = w->GetIcon(FALSE)) return icon;
  if (HICON icon = w->GetIcon(TRUE)) return icon;
  const WindowClass* cls = WindowTree::Class(w);
  return cls ? cls->icon : nullptr;
}

void NonClient::Paint(CWnd* w) {
  const DWORD style = w->GetStyle(), exStyle = w->GetExStyle();
  const int f = FrameWidth(style, exStyle);
  const int e = EdgeWidth(exStyle);
  if (!f && !e) return;
  HDC hdc = DeviceContext::ForWindow(w, false, nullptr);
  CDC& dc = *CDC::FromHandle(hdc);
  const CRect box = WindowBox(w);
  // A one-pixel frame is a flat line. A wider one gets a two-pixel raised bevel, and the rest is
  // filled ring by ring: a width of 4 adds two rings.
  if (f == 1) {
    CBrush frame(GetSysColor(COLOR_WINDOWFRAME));
    dc.FrameRect(box, &frame);
  } else if (f > 1) {
    Edge(dc, box, true);
    CRect rest = box;
    rest.DeflateRect(2, 2);
    for (int i = 2; i < f; ++i, rest.DeflateRect(1, 1)) dc.Draw3dRect(rest, GetSysColor(COLOR_BTNFACE), GetSysColor(COLOR_BTNFACE));
  }
  const CRect bar = CaptionBar(w);
  if (!bar.IsRectEmpty()) {
    UINT flags = DC_TEXT | (InputRouter::IsCaptionActive(w) ? DC_ACTIVE : 0);
    // A tool window gets the small caption and no icon, even if it has a system menu.
    if (exStyle & WS_EX_TOOLWINDOW) {
      flags |= DC_SMALLCAP;
    } else if (style & WS_SYSMENU) {
      flags |= DC_ICON;
    }
    DrawCaption(w, hdc, bar, flags);
    // Fills the row that CaptionBar leaves out of the caption height.
    dc.FillSolidRect(bar.left, bar.bottom, bar.Width(), 1, GetSysColor(COLOR_BTNFACE));
    const int pressed = InputRouter::PressedCaptionButton(w);
    CRect close = CloseButton(w), minimize = MinimizeButton(w);
    if (!close.IsRectEmpty()) dc.DrawFrameControl(close, DFC_CAPTION, DFCS_CAPTIONCLOSE | (pressed == HTCLOSE ? DFCS_PUSHED : 0));
    if (!minimize.IsRectEmpty()) {
      dc.DrawFrameControl(minimize, DFC_CAPTION, DFCS_CAPTIONMIN | (pressed == HTMINBUTTON ? DFCS_PUSHED : 0));
    }
  }
  if (e) {
    const CRect client = ClientArea(style, exStyle, box.Width(), box.Height());
    // Rebuilds the edge's outer bounds from the client area: first the scroll bars are added back,
    // then the edge's own width.
    CRect edge = client;
    // The edge goes round the scroll bars too.
    if (style & WS_VSCROLL) edge.right += GetSystemMetrics(SM_CXVSCROLL);
    if (style & WS_HSCROLL) edge.bottom += GetSystemMetrics(SM_CYHSCROLL);
    edge.InflateRect(e, e);
    if (e >= 2) {
      Edge(dc, edge, false);
    } else {
      dc.Draw3dRect(edge, GetSysColor(COLOR_BTNSHADOW), GetSysColor(COLOR_BTNHIGHLIGHT));
    }
  }
  // Releases the device context taken at the top; a return added in between would have to do the
  // same.
  DeviceContext::Free(hdc);
}

}  // namespace plat::ui

BOOL DrawCaption(HWND hwnd, HDC hdc, const RECT* lprc, UINT flags) {
  using plat::ui::NonClient;
  if (!hdc || !lprc) return FALSE;
  CDC& dc = *CDC::FromHandle(hdc);
  const CRect r(lprc);
  const bool active = (flags & DC_ACTIVE) != 0;
  dc.FillSolidRect(r, GetSysColor(active ? COLOR_ACTIVECAPTION : COLOR_INACTIVECAPTION));
  // The left end of the free space; it moves right past the icon if one is drawn.
  int x = r.left + 2;
  if ((flags & DC_ICON) && hwnd) {
    if (HICON icon = NonClient::CaptionIcon(hwnd)) {
      // Limits the icon to the bar's height, then centres it: 16 pixels in a bar 18 high start one
      // pixel down.
      const int side = std::min(GetSystemMetrics(SM_CXSMICON), r.Height());
      dc.m_hDC->Draw([&](gfx::Context& ctx, const gfx::Palette& pal) {
        plat::ui::DrawIconInto(ctx, pal, x, r.top + (r.Height() - side) / 2, icon, side, side);
      });
      x += side + 2;
    }
  }
  if ((flags & DC_TEXT) && hwnd) {
    static CFont captionFont;
    // The font is created on the first caption with text and shared by later calls. The negative
    // height asks for a character height of 11, without internal leading.
    static const bool made = [] {
      LOGFONT lf{};
      lf.lfHeight = -11;
      lf.lfWeight = FW_BOLD;
      std::snprintf(lf.lfFaceName, sizeof lf.lfFaceName, "%s", "MS Sans Serif");
      return captionFont.CreateFontIndirect(&lf) != FALSE;
    }();
    (void)made;
    CString title;
    hwnd->GetWindowText(title);
    CFont* old = dc.SelectObject(&captionFont);
    const int oldMode = dc.SetBkMode(TRANSPARENT);
    const COLORREF oldColor =
        dc.SetTextColor(GetSysColor(active ? COLOR_CAPTIONTEXT : COLOR_INACTIVECAPTIONTEXT));
    CRect text(x, r.top, r.right - 2, r.bottom);
    const CRect minimize = NonClient::MinimizeButton(hwnd), close = NonClient::CloseButton(hwnd);
    // The minimize button stands left of the close button, so when present it is the one the title
    // must stop at.
    const CRect& first = minimize.IsRectEmpty() ? close : minimize;
    // Buttons are placed in the window's own caption; a caption drawn elsewhere keeps its width.
    if (!first.IsRectEmpty() && r == NonClient::CaptionBar(hwnd)) text.right = first.left - 2;
    dc.DrawText(title, text, DT_LEFT | DT_VCENTER | DT_SINGLELINE | DT_NOPREFIX);
    // The device context belongs to the caller, so its text colour, background mode and font are
    // put back.
    dc.SetTextColor(oldColor);
    dc.SetBkMode(oldMode);
    if (old) dc.SelectObject(old);
  }
  return TRUE;
}
