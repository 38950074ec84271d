/*
 * Carries out device context calls on the graphics kit. The pen, brush, font, palette, colours and
 * current position live in the DeviceContext behind the handle, so two CDC objects holding one
 * handle share them. A drawing method checks its arguments, then passes a lambda to
 * DeviceContext::Draw, which supplies the kit's context and the palette. Colours stay COLORREF
 * values until then and are resolved to palette indexes inside the lambda. Window contexts come
 * from DeviceContext::ForWindow and have to be given back, while a memory context goes with its
 * kit context.
 */
#include "platform/ui/CDC.h"

#include <algorithm>
#include <cstring>
#include <string>
#include <utility>

#include "platform/gfx/LineWalk.h"
#include "platform/gfx/Text.h"
#include "platform/ui/CWnd.h"
#include "platform/ui/Cursors.h"
#include "platform/ui/Desktop.h"
#include "platform/ui/DesktopSurface.h"
#include "platform/ui/DeviceContext.h"
#include "platform/ui/WindowTree.h"

using plat::ui::BrushObject;
using plat::ui::DeviceContext;
using plat::ui::PenObject;

namespace {

// Built anew inside each drawing lambda, because the indexes are only right for the palette that
// this drawing uses.
gfx::TextStyle StyleOf(const DeviceContext& dc, const gfx::Palette& pal) {
  gfx::TextStyle style;
  style.textColor = dc.Resolve(dc.textColor, pal);
  style.opaque = dc.bkMode == OPAQUE;
  // Transparent text has no background to look up.
  if (style.opaque) style.backgroundColor = dc.Resolve(dc.bkColor, pal);
  return style;
}

// The right and bottom edges are exclusive. The context's current colour stays at `index`
// afterwards.
void Fill(gfx::Context& ctx, int index, int left, int top, int right, int bottom) {
  ctx.SetColor(index);
  ctx.FillRect(left, top, right, bottom);
}

// The pixels of a line from (x1, y1) up to, not including, (x2, y2), each a square of the
// pen's width.
void PenLine(gfx::Context& ctx, int x1, int y1, int x2, int y2, int width) {
  // An even width puts the extra pixel to the right and below: width 3 covers x - 1 to x + 1,
  // width 4 covers x - 1 to x + 2.
  const int half = (width - 1) / 2;
  gfx::WalkLine(x1, y1, x2, y2, [&](int x, int y) {
    // The walk also visits the end point, which is skipped here so that the next LineTo can start
    // on it. A line of zero length therefore draws nothing.
    if (x != x2 || y != y2) ctx.FillRect(x - half, y - half, x - half + width, y - half + width);
  });
}

// The top and left strips stop one pixel short, so the top right and bottom left corners take the
// bottomRight colour. In a 10 by 10 rectangle the top strip covers columns 0 to 8 and column 9
// belongs to the right strip.
void Edges(gfx::Context& ctx, const CRect& r, int topLeft, int bottomRight) {
  Fill(ctx, topLeft, r.left, r.top, r.right - 1, r.top + 1);
  Fill(ctx, topLeft, r.left, r.top, r.left + 1, r.bottom - 1);
  Fill(ctx, bottomRight, r.right - 1, r.top, r.right, r.bottom);
  Fill(ctx, bottomRight, r.left, r.bottom - 1, r.right, r.bottom);
}

}  // namespace

// The base class releases nothing. CPaintDC, CClientDC and CWindowDC give their contexts back in
// their own destructors.
CDC::~CDC() = default;

// The wrapper is made on the first call and owned by the context, so later calls return the same
// pointer. Callers must not delete it or keep it after the context is freed.
CDC* CDC::FromHandle(HDC hDC) {
  if (!hDC) return nullptr;
  if (!hDC->wrapper) {
    hDC->wrapper = std::make_unique<CDC>();
    hDC->wrapper->m_hDC = hDC;
  }
  return hDC->wrapper.get();
}

BOOL CDC::Attach(HDC hDC) {
  // A handle already held is not replaced; Detach has to come first.
  if (!hDC || m_hDC) return FALSE;
  m_hDC = hDC;
  return TRUE;
}

HDC CDC::Detach() {
  HDC h = m_hDC;
  m_hDC = nullptr;
  return h;
}

// --- Objects and attributes ------------------------------------------------------------------

HGDIOBJ CDC::SelectObject(HGDIOBJ hObject) {
  if (!m_hDC || !hObject) return nullptr;
  // The context holds a shared reference, so a selected object stays alive even if its creator
  // lets go of it.
  std::shared_ptr<plat::ui::GdiObject> object = plat::ui::Share(hObject);
  if (!object) return nullptr;
  std::shared_ptr<plat::ui::GdiObject>* slot = nullptr;
  // The dynamic type of the object picks the slot to replace. A palette matches none of the three
  // and is refused here; it goes through SelectPalette.
  if (dynamic_cast<PenObject*>(hObject)) slot = &m_hDC->pen;
  if (dynamic_cast<BrushObject*>(hObject)) slot = &m_hDC->brush;
  if (dynamic_cast<plat::ui::FontObject*>(hObject)) slot = &m_hDC->font;
  if (!slot) return nullptr;
  // Read before the slot is overwritten. The caller gets a plain pointer, without a share in the
  // old object's lifetime.
  HGDIOBJ old = slot->get();
  *slot = std::move(object);
  return old;
}

CPen* CDC::SelectObject(CPen* pPen) {
  // The cast holds because a pen can only displace what was in the pen slot. A null pen leaves the
  // selection as it was. The brush and font versions work the same way.
  return pPen ? CPen::FromHandle(static_cast<HPEN>(SelectObject(pPen->m_hObject))) : nullptr;
}

CBrush* CDC::SelectObject(CBrush* pBrush) {
  return pBrush ? CBrush::FromHandle(static_cast<HBRUSH>(SelectObject(pBrush->m_hObject))) : nullptr;
}

CFont* CDC::SelectObject(CFont* pFont) {
  return pFont ? CFont::FromHandle(static_cast<HFONT>(SelectObject(pFont->m_hObject))) : nullptr;
}

CGdiObject* CDC::SelectStockObject(int nIndex) {
  HGDIOBJ old = SelectObject(GetStockObject(nIndex));
  // The displaced object has the same kind as the stock object, so its type decides which wrapper
  // to return. If nothing was selected, `old` is null, each cast fails and the result is null.
  if (auto* pen = dynamic_cast<PenObject*>(old)) return CPen::FromHandle(pen);
  if (auto* brush = dynamic_cast<BrushObject*>(old)) return CBrush::FromHandle(brush);
  if (auto* font = dynamic_cast<plat::ui::FontObject*>(old)) return CFont::FromHandle(font);
  return nullptr;
}

// The background flag is ignored. Selecting changes only this context; the display keeps its
// colours until RealizePalette.
CPalette* CDC::SelectPalette(CPalette* pPalette, BOOL) {
  if (!m_hDC || !pPalette) return nullptr;
  std::shared_ptr<plat::ui::GdiObject> object = plat::ui::Share(pPalette->m_hObject);
  if (!object) return nullptr;
  auto* old = static_cast<PaletteObject*>(m_hDC->palette.get());
  m_hDC->palette = std::move(object);
  return CPalette::FromHandle(old);
}

UINT CDC::RealizePalette() {
  // Only window contexts can change the display's palette. A memory context gets 0 and nothing
  // happens.
  if (!m_hDC || !m_hDC->window) return 0;
  auto* palette = static_cast<PaletteObject*>(m_hDC->palette.get());
  plat::ui::Desktop* d = plat::ui::Desktop::Get();
  if (!palette || !d) return 0;
  // Starting from the display's present colours keeps the entries beyond the selected palette.
  // With a count of 16, entries 0 to 15 are replaced and the rest stay.
  gfx::Palette entries = d->Surface().Palette();
  for (int i = 0; i < palette->count; ++i)
    entries[static_cast<std::size_t>(i)] = palette->entries[static_cast<std::size_t>(i)];
  std::lock_guard<std::recursive_mutex> lock(d->Mutex());
  return static_cast<UINT>(d->Surface().RealizeForeground(entries));
}

COLORREF CDC::SetTextColor(COLORREF crColor) {
  if (!m_hDC) return CLR_INVALID;
  return std::exchange(m_hDC->textColor, crColor);
}

COLORREF CDC::GetTextColor() const { return m_hDC ? m_hDC->textColor : CLR_INVALID; }

COLORREF CDC::SetBkColor(COLORREF crColor) {
  if (!m_hDC) return CLR_INVALID;
  return std::exchange(m_hDC->bkColor, crColor);
}

COLORREF CDC::GetBkColor() const { return m_hDC ? m_hDC->bkColor : CLR_INVALID; }

int CDC::SetBkMode(int nBkMode) {
  // 0 is neither of the two modes, so it marks a missing context or an unknown mode; the old mode
  // is kept then.
  if (!m_hDC || (nBkMode != OPAQUE && nBkMode != TRANSPARENT)) return 0;
  return std::exchange(m_hDC->bkMode, nBkMode);
}

int CDC::GetBkMode() const { return m_hDC ? m_hDC->bkMode : 0; }

COLORREF CDC::GetNearestColor(COLORREF crColor) const {
  if (!m_hDC || !m_hDC->target) return CLR_INVALID;
  gfx::Palette palette;
  // A window is shown through the display's palette, which is shared and read under the desktop
  // lock. A memory context is resolved against its own palette.
  if (m_hDC->window) {
    plat::ui::Desktop* d = plat::ui::Desktop::Get();
    if (!d) return CLR_INVALID;
    std::lock_guard<std::recursive_mutex> lock(d->Mutex());
    palette = d->Surface().Palette();
  } else {
    palette = m_hDC->target->GetPalette();
  }
  const gfx::PaletteEntry& e = palette[static_cast<std::size_t>(m_hDC->Resolve(crColor, palette))];
  return RGB(e.red, e.green, e.blue);
}

int CDC::GetDeviceCaps(int nIndex) const {
  plat::ui::Desktop* d = plat::ui::Desktop::Get();
  // Default settings answer the query while no desktop exists.
  const plat::ui::DesktopConfig fallback;
  const plat::ui::DesktopConfig& c = d ? d->Config() : fallback;
  switch (nIndex) {
    // A memory context reports the size of its own surface; a window context reports the whole
    // screen, not the window.
    case HORZRES: return m_hDC && !m_hDC->window && m_hDC->target ? m_hDC->target->Width() : c.width;
    case VERTRES: return m_hDC && !m_hDC->window && m_hDC->target ? m_hDC->target->Height() : c.height;
    case LOGPIXELSX: return c.logPixelsX;
    case LOGPIXELSY: return c.logPixelsY;
    case BITSPIXEL: return c.bitsPixel;
    case PLANES: return c.planes;
    case NUMCOLORS: return c.numColors;
    case RASTERCAPS: return c.rasterCaps;
    case SIZEPALETTE: return c.sizePalette;
    case NUMRESERVED: return c.numReserved;
    default: return 0;
  }
}

CPoint CDC::GetCurrentPosition() const { return m_hDC ? m_hDC->position : CPoint(); }

// --- Drawing ---------------------------------------------------------------------------------

void CDC::FillRect(LPCRECT lpRect, CBrush* pBrush) {
  if (!m_hDC || !lpRect || !pBrush) return;
  // The brush is passed in rather than selected, so the context's own brush is neither used nor
  // changed. A hollow brush paints nothing.
  auto* brush = static_cast<BrushObject*>(pBrush->m_hObject);
  if (!brush || brush->hollow) return;
  const CRect r(lpRect);
  const COLORREF color = brush->color;
  m_hDC->Draw([&](gfx::Context& ctx, const gfx::Palette& pal) {
    Fill(ctx, m_hDC->Resolve(color, pal), r.left, r.top, r.right, r.bottom);
  });
}

void CDC::FillSolidRect(LPCRECT lpRect, COLORREF clr) {
  if (!m_hDC || !lpRect) return;
  // The background colour stays changed after the call, so opaque text drawn later uses `clr`
  // unless SetBkColor is called again.
  m_hDC->bkColor = clr;
  const CRect r(lpRect);
  m_hDC->Draw([&](gfx::Context& ctx, const gfx::Palette& pal) {
    Fill(ctx, m_hDC->Resolve(clr, pal), r.left, r.top, r.right, r.bottom);
  });
}

void CDC::FillSolidRect(int x, int y, int cx, int cy, COLORREF clr) {
  const CRect r(x, y, x + cx, y + cy);
  FillSolidRect(&r, clr);
}

void CDC::FrameRect(LPCRECT lpRect, CBrush* pBrush) {
  if (!m_hDC || !lpRect || !pBrush) return;
  auto* brush = static_cast<BrushObject*>(pBrush->m_hObject);
  if (!brush || brush->hollow) return;
  const CRect r(lpRect);
  m_hDC->Draw([&](gfx::Context& ctx, const gfx::Palette& pal) {
    ctx.SetColor(m_hDC->Resolve(brush->color, pal));
    ctx.FrameRect(r.left, r.top, r.right, r.bottom);
  });
}

BOOL CDC::Rectangle(int x1, int y1, int x2, int y2) {
  if (!m_hDC) return FALSE;
  CRect r(x1, y1, x2, y2);
  // The corners may come in any order; the insets below rely on left <= right and top <= bottom.
  r.NormalizeRect();
  auto* pen = static_cast<PenObject*>(m_hDC->pen.get());
  auto* brush = static_cast<BrushObject*>(m_hDC->brush.get());
  const bool outline = pen && pen->style != PS_NULL;
  m_hDC->Draw([&](gfx::Context& ctx, const gfx::Palette& pal) {
    if (!outline) {
      // Without an outline the fill stops one pixel short at the right and bottom: corners (0, 0)
      // and (10, 10) fill pixels 0 to 8. With a pen the outline reaches pixel 9.
      if (brush && !brush->hollow)
        Fill(ctx, m_hDC->Resolve(brush->color, pal), r.left, r.top, r.right - 1, r.bottom - 1);
      return;
    }
    if (brush && !brush->hollow) {
      // The fill goes first, because a pen wider than one pixel then draws its inner rings over
      // it.
      Fill(ctx, m_hDC->Resolve(brush->color, pal), r.left + 1, r.top + 1, r.right - 1, r.bottom - 1);
    }
    ctx.SetColor(m_hDC->Resolve(pen->color, pal));
    // A wide pen is a set of nested one-pixel frames growing inwards. The size tests stop them
    // from crossing: in a 4 by 4 rectangle a pen of width 3 draws rings 0 and 1 only, since 4 > 4
    // fails.
    for (int i = 0; i < pen->width && r.Width() > 2 * i && r.Height() > 2 * i; ++i) {
      ctx.FrameRect(r.left + i, r.top + i, r.right - i, r.bottom - i);
    }
  });
  return TRUE;
}

BOOL CDC::Rectangle(LPCRECT lpRect) {
  return lpRect ? Rectangle(lpRect->left, lpRect->top, lpRect->right, lpRect->bottom) : FALSE;
}

BOOL CDC::PatBlt(int x, int y, int nWidth, int nHeight, DWORD dwRop) {
  if (!m_hDC) return FALSE;
  CRect r(x, y, x + nWidth, y + nHeight);
  // Negative sizes extend to the left or upwards: x = 10 with nWidth = -4 covers 6 to 9.
  r.NormalizeRect();
  auto* brush = static_cast<BrushObject*>(m_hDC->brush.get());
  // This test lets the lambda read `brush` without checking it: only PATCOPY uses the brush, and
  // then it is neither null nor hollow. Having nothing to paint still counts as success.
  if (dwRop == PATCOPY && (!brush || brush->hollow)) return TRUE;
  if (dwRop != BLACKNESS && dwRop != WHITENESS && dwRop != PATCOPY) return FALSE;
  m_hDC->Draw([&](gfx::Context& ctx, const gfx::Palette& pal) {
    // BLACKNESS and WHITENESS write all bits clear or set: entries 0 and 255.
    const int index = dwRop == BLACKNESS ? 0 : dwRop == WHITENESS ? 255 : m_hDC->Resolve(brush->color, pal);
    Fill(ctx, index, r.left, r.top, r.right, r.bottom);
  });
  return TRUE;
}

void CDC::Draw3dRect(LPCRECT lpRect, COLORREF clrTopLeft, COLORREF clrBottomRight) {
  if (!m_hDC || !lpRect) return;
  const CRect r(lpRect);
  m_hDC->Draw([&](gfx::Context& ctx, const gfx::Palette& pal) {
    Edges(ctx, r, m_hDC->Resolve(clrTopLeft, pal), m_hDC->Resolve(clrBottomRight, pal));
  });
}

CPoint CDC::MoveTo(int x, int y) {
  if (!m_hDC) return CPoint();
  return std::exchange(m_hDC->position, CPoint(x, y));
}

BOOL CDC::LineTo(int x, int y) {
  if (!m_hDC) return FALSE;
  // The position moves even when the pen draws nothing, so a chain of LineTo calls keeps its
  // shape.
  const CPoint from = std::exchange(m_hDC->position, CPoint(x, y));
  auto* pen = static_cast<PenObject*>(m_hDC->pen.get());
  if (!pen || pen->style == PS_NULL) return TRUE;
  m_hDC->Draw([&](gfx::Context& ctx, const gfx::Palette& pal) {
    ctx.SetColor(m_hDC->Resolve(pen->color, pal));
    PenLine(ctx, from.x, from.y, x, y, pen->width);
  });
  return TRUE;
}

BOOL CDC::DrawIcon(int x, int y, HICON hIcon) {
  if (!m_hDC || !hIcon) return FALSE;
  m_hDC->Draw([&](gfx::Context& ctx, const gfx::Palette& pal) {
    plat::ui::DrawIconInto(ctx, pal, x, y, hIcon, hIcon->width, hIcon->height);
  });
  return TRUE;
}

BOOL CDC::DrawFrameControl(LPRECT lpRect, UINT nType, UINT nState) {
  if (!m_hDC || !lpRect || nType != DFC_CAPTION) return FALSE;
  const CRect r(lpRect);
  const bool pushed = (nState & DFCS_PUSHED) != 0;
  // The low byte selects the glyph; the pushed and inactive flags lie above it.
  const UINT glyph = nState & 0xFF;
  m_hDC->Draw([&](gfx::Context& ctx, const gfx::Palette& pal) {
    auto sys = [&](int index) { return m_hDC->Resolve(GetSysColor(index), pal); };
    Fill(ctx, sys(COLOR_BTNFACE), r.left, r.top, r.right, r.bottom);
    CRect inner = r;
    // Two nested one-pixel edges give the raised look. When pushed, dark colours go to the top
    // left and light ones to the bottom right, which makes the button look sunken.
    Edges(ctx, inner, pushed ? sys(COLOR_3DDKSHADOW) : sys(COLOR_3DLIGHT),
          pushed ? sys(COLOR_BTNHIGHLIGHT) : sys(COLOR_3DDKSHADOW));
    inner.DeflateRect(1, 1);
    Edges(ctx, inner, pushed ? sys(COLOR_BTNSHADOW) : sys(COLOR_BTNHIGHLIGHT),
          pushed ? sys(COLOR_3DLIGHT) : sys(COLOR_BTNSHADOW));
    // The glyph in a square in the middle, one pixel down and right when pushed.
    const int side = std::max(2, std::min(r.Width(), r.Height()) / 2);
    // For a 16 by 14 button the side is 14 / 2 = 7, so the glyph starts at offset (4, 3), or (5,
    // 4) when pushed.
    const int gx = r.left + (r.Width() - side) / 2 + (pushed ? 1 : 0);
    const int gy = r.top + (r.Height() - side) / 2 + (pushed ? 1 : 0);
    ctx.SetColor((nState & DFCS_INACTIVE) ? sys(COLOR_GRAYTEXT) : sys(COLOR_BTNTEXT));
    if (glyph == DFCS_CAPTIONCLOSE) {
      // Both diagonals are drawn row by row with strokes two pixels wide. With a side of 7, row 0
      // covers columns 0-1 and 5-6, and row 3 covers 3-4 and 2-3.
      for (int i = 0; i < side; ++i) {
        ctx.FillRect(gx + i, gy + i, gx + i + 2, gy + i + 1);
        ctx.FillRect(gx + side - 1 - i - 1, gy + i, gx + side - i, gy + i + 1);
      }
    } else if (glyph == DFCS_CAPTIONMIN) {
      // A bar two pixels high along the bottom of the square, about three quarters as wide: 6
      // pixels for a side of 7.
      ctx.FillRect(gx, gy + side - 2, gx + side - side / 4, gy + side);
    } else {
      // Any other glyph code is drawn as a box with a thicker top edge.
      ctx.FrameRect(gx, gy, gx + side, gy + side);
      ctx.FillRect(gx, gy, gx + side, gy + 2);
    }
  });
  return TRUE;
}

// --- Text ------------------------------------------------------------------------------------

BOOL CDC::TextOut(int x, int y, LPCTSTR lpszString, int nCount) {
  if (!m_hDC || !lpszString) return FALSE;
  const gfx::Font* font = m_hDC->Font();
  if (!font) return FALSE;
  // A negative count means that the string ends at its zero byte.
  if (nCount < 0) nCount = static_cast<int>(std::strlen(lpszString));
  m_hDC->Draw([&](gfx::Context& ctx, const gfx::Palette& pal) {
    gfx::TextOut(ctx, *font, x, y, lpszString, nCount, StyleOf(*m_hDC, pal));
  });
  return TRUE;
}

int CDC::DrawText(LPCTSTR lpszString, int nCount, LPRECT lpRect, UINT nFormat) {
  if (!m_hDC || !lpszString || !lpRect) return 0;
  const gfx::Font* font = m_hDC->Font();
  if (!font) return 0;
  // A lone carriage return breaks the line as a line feed does.
  if (nCount < 0) nCount = static_cast<int>(std::strlen(lpszString));
  std::string text(lpszString, static_cast<std::size_t>(nCount));
  // The copy lets the text be changed without touching the caller's string. Each replacement is
  // one character for one, so nCount stays right: "a\rb\r\nc" becomes "a\nb\r\nc".
  for (std::size_t i = 0; i < text.size(); ++i) {
    if (text[i] == '\r' && (i + 1 == text.size() || text[i + 1] != '\n')) text[i] = '\n';
  }
  lpszString = text.c_str();
  gfx::Rect rect{lpRect->left, lpRect->top, lpRect->right, lpRect->bottom};
  int height = 0;
  if (nFormat & DT_CALCRECT) {
    // The null context makes this a pure measurement. This is the only path that writes to the
    // caller's rectangle.
    height = gfx::DrawText(nullptr, *font, lpszString, nCount, rect, nFormat, gfx::TextStyle{});
    *lpRect = RECT{rect.left, rect.top, rect.right, rect.bottom};
    return height;
  }
  m_hDC->Draw([&](gfx::Context& ctx, const gfx::Palette& pal) {
    // The layout takes its rectangle by reference and may change it, so each run of the lambda
    // works on a fresh copy.
    gfx::Rect each = rect;
    height = gfx::DrawText(&ctx, *font, lpszString, nCount, each, nFormat, StyleOf(*m_hDC, pal));
  });
  // The height is still 0 if the drawing pass never ran or laid out nothing. Measuring on another
  // copy gives the caller a height to advance by all the same.
  if (height == 0) {
    gfx::Rect measure = rect;
    height = gfx::DrawText(nullptr, *font, lpszString, nCount, measure, nFormat | DT_CALCRECT, gfx::TextStyle{});
  }
  return height;
}

// Measures with the font alone and draws nothing. A missing context, font or string gives a zero
// size.
CSize CDC::GetTextExtent(LPCTSTR lpszString, int nCount) const {
  const gfx::Font* font = m_hDC ? m_hDC->Font() : nullptr;
  if (!font || !lpszString) return CSize();
  if (nCount < 0) nCount = static_cast<int>(std::strlen(lpszString));
  const gfx::Size size = font->TextExtent(lpszString, nCount);
  return CSize(size.cx, size.cy);
}

int CDC::GetClipBox(LPRECT lpRect) const {
  if (!lpRect) return RGN_ERROR;
  *lpRect = CRect();
  // The rectangle has been cleared by now, so a caller that ignores RGN_ERROR sees an empty box.
  gfx::Context* ctx = m_hDC ? m_hDC->target : nullptr;
  if (!ctx) return RGN_ERROR;
  CRect box;
  // A WindowBinding attached to the kit's context marks it as belonging to a window. Its own clip
  // is not used then; the binding works out what is visible.
  if (auto* binding = dynamic_cast<plat::ui::WindowBinding*>(ctx->GetAttachment())) {
    box = binding->VisibleBounds(*ctx);
  } else {
    const gfx::Rect& clip = ctx->GetClipRect();
    box = CRect(clip.left, clip.top, clip.right, clip.bottom);
  }
  *lpRect = box;
  return box.IsRectEmpty() ? NULLREGION : SIMPLEREGION;
}

BOOL CDC::GetTextMetrics(LPTEXTMETRIC lpMetrics) const {
  const gfx::Font* font = m_hDC ? m_hDC->Font() : nullptr;
  if (!font || !lpMetrics) return FALSE;
  const gfx::TextMetrics& m = font->Metrics();
  const auto* object = static_cast<const plat::ui::FontObject*>(m_hDC->font.get());
  // A negative lfHeight asks for a character height without internal leading. With lfHeight = -12
  // and a font height of 15, the internal leading is 3; a zero or positive lfHeight gives 0.
  const LONG em = object->logFont.lfHeight < 0 ? -object->logFont.lfHeight : m.height;
  *lpMetrics = TEXTMETRIC{m.height,
                          m.ascent,
                          m.descent,
                          std::max<LONG>(0, m.height - em),
                          m.externalLeading,
                          m.aveCharWidth,
                          m.maxCharWidth,
                          object->logFont.lfWeight > 0 ? object->logFont.lfWeight : FW_NORMAL,
                          object->logFont.lfItalic,
                          VARIABLE_PITCH};
  return TRUE;
}

// --- Contexts of windows ---------------------------------------------------------------------

CPaintDC::CPaintDC(CWnd* pWnd) : m_pWnd(pWnd) {
  CDC* dc = pWnd ? pWnd->BeginPaint(&m_ps) : nullptr;
  // Only the handle is borrowed. The wrapper returned by BeginPaint stays with the context.
  m_hDC = dc ? dc->m_hDC : nullptr;
}

CPaintDC::~CPaintDC() {
  // EndPaint is called only if BeginPaint yielded a context, which keeps the two calls paired.
  if (m_pWnd && m_hDC) m_pWnd->EndPaint(&m_ps);
  m_hDC = nullptr;
}

void CDC::TakeWindowContext(CWnd* pWnd, bool clientOnly) {
  // This object holds the handle itself, so no separate wrapper is made. For a window that does
  // not exist the handle stays null and the drawing calls do nothing.
  m_hDC = pWnd && IsWindow(pWnd) ? DeviceContext::ForWindow(pWnd, clientOnly, nullptr) : nullptr;
}

void CDC::GiveBackWindowContext() {
  DeviceContext::Free(m_hDC);
  m_hDC = nullptr;
}

CDC* CWnd::GetDC() {
  if (!IsWindow(this)) return nullptr;
  // The returned pointer is good until ReleaseDC, which every successful call needs.
  return CDC::FromHandle(DeviceContext::ForWindow(this, true, nullptr));
}

CDC* CWnd::GetWindowDC() {
  if (!IsWindow(this)) return nullptr;
  return CDC::FromHandle(DeviceContext::ForWindow(this, false, nullptr));
}

int CWnd::ReleaseDC(CDC* pDC) {
  // Memory contexts are refused, as they are freed with their kit context.
  if (!pDC || !pDC->m_hDC || !pDC->m_hDC->window) return 0;
  DeviceContext::Free(pDC->m_hDC);  // the wrapper goes with it
  return 1;
}
