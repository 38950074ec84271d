/*
 * Gives controls their shared parts: colours and font, edges and labels, common message handling,
 * notices to the parent and keyboard helpers. A control typically passes its messages to
 * CommonOrDefault with a paint callback; common messages are answered there and the rest go to the
 * base CWnd default. Inside the callback, PrepareColors selects the font and obtains the
 * background brush, and the drawing functions work on the same DC. Notices and colour queries are
 * sent synchronously, so the parent's code runs before these functions return.
 */
#include "platform/ui/ControlPaint.h"

#include <algorithm>
#include <cctype>

#include "platform/ui/CGdiObject.h"
#include "platform/ui/DeviceContext.h"

namespace plat::ui {

HFONT ControlFontHandle(const CWnd* w) {
  auto font = reinterpret_cast<HFONT>(const_cast<CWnd*>(w)->SendMessage(WM_GETFONT));
  // The stock font stands in when none was set, so that ControlFont has a handle to dereference.
  return font ? font : static_cast<HFONT>(GetStockObject(SYSTEM_FONT));
}

const gfx::Font& ControlFont(const CWnd* w) { return *ControlFontHandle(w)->font; }

int TextWidth(const gfx::Font& font, const char* text, int length) { return font.TextExtent(text, length).cx; }

HBRUSH PrepareColors(CWnd* control, CDC& dc, UINT message) {
  // The font is selected before the parent is asked, so a parent that selects another font in its
  // colour handler has the last word.
  dc.SelectObject(CFont::FromHandle(ControlFontHandle(control)));
  CWnd* parent = control->GetParent();
  HBRUSH brush = nullptr;
  if (parent) {
    brush = reinterpret_cast<HBRUSH>(
        parent->SendMessage(message, reinterpret_cast<WPARAM>(dc.m_hDC), reinterpret_cast<LPARAM>(control)));
  }
  if (!brush) {
    // The qualified call goes straight to the base default and skips the control's own overrides.
    // It also covers a parent that returned no brush.
    brush = reinterpret_cast<HBRUSH>(
        control->CWnd::DefWindowProc(message, reinterpret_cast<WPARAM>(dc.m_hDC), reinterpret_cast<LPARAM>(control)));
  }
  return brush;
}

void FillWithBrush(CDC& dc, const CRect& rect, HBRUSH brush) {
  // A null or hollow brush leaves the pixels as they are, so what lies behind the control stays
  // visible.
  if (brush && !brush->hollow) dc.FillRect(rect, CBrush::FromHandle(brush));
}

// Two nested frames, each one pixel wide; the first colour goes to the top and left, the second to
// the bottom and right.
void DrawRaisedEdge(CDC& dc, const CRect& rect) {
  CRect r = rect;
  dc.Draw3dRect(r, GetSysColor(COLOR_3DLIGHT), GetSysColor(COLOR_3DDKSHADOW));
  r.DeflateRect(1, 1);
  dc.Draw3dRect(r, GetSysColor(COLOR_BTNHIGHLIGHT), GetSysColor(COLOR_BTNSHADOW));
}

// Differs from DrawRaisedEdge in that the two light colours are swapped, with the brightest line
// outermost.
void DrawButtonEdge(CDC& dc, const CRect& rect) {
  CRect r = rect;
  dc.Draw3dRect(r, GetSysColor(COLOR_BTNHIGHLIGHT), GetSysColor(COLOR_3DDKSHADOW));
  r.DeflateRect(1, 1);
  dc.Draw3dRect(r, GetSysColor(COLOR_3DLIGHT), GetSysColor(COLOR_BTNSHADOW));
}

void DrawSunkenEdge(CDC& dc, const CRect& rect) {
  CRect r = rect;
  dc.Draw3dRect(r, GetSysColor(COLOR_BTNSHADOW), GetSysColor(COLOR_BTNHIGHLIGHT));
  r.DeflateRect(1, 1);
  dc.Draw3dRect(r, GetSysColor(COLOR_3DDKSHADOW), GetSysColor(COLOR_3DLIGHT));
}

void FillChecker(CDC& dc, const CRect& rect, COLORREF even, COLORREF odd) {
  if (!dc.m_hDC || rect.IsRectEmpty()) return;
  // Colours become 8-bit palette indexes inside the callback, because the palette is only
  // available there.
  dc.m_hDC->Draw([&](gfx::Context& ctx, const gfx::Palette& palette) {
    const std::uint8_t colors[2] = {static_cast<std::uint8_t>(dc.m_hDC->Resolve(even, palette)),
                                    static_cast<std::uint8_t>(dc.m_hDC->Resolve(odd, palette))};
    const gfx::Rect clip = gfx::Intersect(ctx.GetClipRect(), gfx::Rect{rect.left, rect.top, rect.right, rect.bottom});
    ctx.MarkDrawn(clip);
    for (int y = clip.top; y < clip.bottom; ++y) {
      std::uint8_t* row = ctx.Row(y);
      // The pattern counts from the rectangle's corner, not from the clip, so a partial repaint
      // fits what is already there. For a corner at (10,20), pixel (10,20) gets the even colour
      // and (11,20) the odd one.
      for (int x = clip.left; x < clip.right; ++x) row[x] = colors[(x - rect.left + y - rect.top) & 1];
    }
  });
}

void DrawFocusDots(CDC& dc, const CRect& rect) {
  if (!dc.m_hDC || rect.IsRectEmpty()) return;
  const COLORREF color = dc.GetTextColor();
  dc.m_hDC->Draw([&](gfx::Context& ctx, const gfx::Palette& palette) {
    const auto index = static_cast<std::uint8_t>(dc.m_hDC->Resolve(color, palette));
    const gfx::Rect clip = ctx.GetClipRect();
    ctx.MarkDrawn(gfx::Intersect(clip, gfx::Rect{rect.left, rect.top, rect.right, rect.bottom}));
    auto dot = [&](int x, int y) {
      // Every second pixel is set, counted from the corner, and each is checked against the clip
      // because it is written straight into the row. Corners are visited twice, which does no harm
      // as the same index is written.
      if ((x - rect.left + y - rect.top) % 2 == 0 && x >= clip.left && x < clip.right && y >= clip.top &&
          y < clip.bottom) {
        ctx.Row(y)[x] = index;
      }
    };
    for (int x = rect.left; x < rect.right; ++x) {
      dot(x, rect.top);
      // The right and bottom edges are exclusive, so the last row and column lie one pixel inside.
      dot(x, rect.bottom - 1);
    }
    for (int y = rect.top; y < rect.bottom; ++y) {
      dot(rect.left, y);
      dot(rect.right - 1, y);
    }
  });
}

void DrawLabel(CDC& dc, const CString& text, CRect rect, UINT format, bool enabled) {
  if (enabled) {
    dc.DrawText(text, rect, format);
    return;
  }
  // A disabled label is a light copy one pixel down and right with the grey text over it. The
  // background must be transparent, or the second drawing would wipe out parts of the first.
  const int mode = dc.SetBkMode(TRANSPARENT);
  const COLORREF color = dc.SetTextColor(GetSysColor(COLOR_BTNHIGHLIGHT));
  CRect shadow = rect;
  shadow.OffsetRect(1, 1);
  dc.DrawText(text, shadow, format);
  dc.SetTextColor(GetSysColor(COLOR_GRAYTEXT));
  dc.DrawText(text, rect, format);
  dc.SetTextColor(color);
  dc.SetBkMode(mode);
}

bool HandleCommonMessage(CWnd* control, UINT message, WPARAM wParam, LPARAM lParam, const std::function<void()>& paint,
                         LRESULT* result) {
  switch (message) {
    case WM_PAINT:
      paint();
      *result = 0;
      return true;
    // Claims the erasing as done, so the paint callback has to cover the whole background itself.
    case WM_ERASEBKGND: *result = TRUE; return true;
    case WM_SETTEXT:
    case WM_SETFONT:
    case WM_ENABLE:
      *result = control->CWnd::DefWindowProc(message, wParam, lParam);
      if (message == WM_SETTEXT) *result = TRUE;
      // No erase is asked for, since the callback draws the background too.
      control->Invalidate(FALSE);
      return true;
    default: return false;
  }
}

LRESULT CommonOrDefault(CWnd* control, UINT message, WPARAM wParam, LPARAM lParam, const std::function<void()>& paint) {
  LRESULT result = 0;
  if (HandleCommonMessage(control, message, wParam, lParam, paint, &result)) return result;
  return control->CWnd::DefWindowProc(message, wParam, lParam);
}

void NotifyCommand(CWnd* control, UINT code) {
  CWnd* parent = control->GetParent();
  if (!parent) return;
  parent->SendMessage(WM_COMMAND, MAKEWPARAM(control->GetDlgCtrlID(), static_cast<int>(code)),
                      reinterpret_cast<LPARAM>(control));
}

LRESULT NotifyParent(CWnd* control, NMHDR& header, UINT code) {
  CWnd* parent = control->GetParent();
  // Without a parent the answer is 0, the same as for a notice that nobody handles.
  if (!parent) return 0;
  header.hwndFrom = control;
  header.idFrom = static_cast<UINT_PTR>(control->GetDlgCtrlID());
  header.code = code;
  return parent->SendMessage(WM_NOTIFY, header.idFrom, reinterpret_cast<LPARAM>(&header));
}

int RowForKey(UINT key, int current, int count, int page) {
  // -1 means there is no row to go to: the list is empty or, below, the key is not a movement key.
  if (count <= 0) return -1;
  const int at = std::max(current, 0);
  int next = 0;
  switch (key) {
    case VK_UP: next = at - 1; break;
    // With nothing selected, Down goes to row 0; treating -1 as row 0 would skip to row 1.
    case VK_DOWN: next = current < 0 ? 0 : at + 1; break;
    case VK_PRIOR: next = at - page; break;
    case VK_NEXT: next = at + page; break;
    case VK_HOME: next = 0; break;
    case VK_END: next = count - 1; break;
    default: return -1;
  }
  // Movement stops at the ends: from row 8 of 10 with a page of 4, VK_NEXT gives 12, which becomes
  // 9.
  return std::clamp(next, 0, count - 1);
}

char MnemonicOf(const char* text) {
  for (const char* p = text; p && *p; ++p) {
    if (*p != '&') continue;
    // A doubled ampersand is a literal one and both characters are passed over: "Save && E&xit"
    // yields 'x'. A single ampersand at the end of the text yields 0.
    if (p[1] == '&') {
      ++p;
      continue;
    }
    return p[1] ? static_cast<char>(std::tolower(static_cast<unsigned char>(p[1]))) : 0;
  }
  return 0;
}

}  // namespace plat::ui
