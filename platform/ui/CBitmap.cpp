/*
 * Decodes bitmap resources into GDI objects and paints pictures pixel by pixel into a context's
 * 8-bit surface. LoadBitmap finds and decodes the resource, and the CBitmap methods attach or
 * describe the resulting object. DrawPixels needs no bitmap: it takes its colours from a callback,
 * so callers can also draw computed shapes with it.
 */
#include "platform/ui/CBitmap.h"

#include <memory>

#include "platform/ui/CDC.h"
#include "platform/ui/DeviceContext.h"
#include "platform/ui/Resources.h"

namespace plat::ui {

COLORREF BitmapObject::ColorAt(int x, int y) const {
  const gfx::PaletteEntry& e = bitmap.palette[bitmap.Row(y)[x]];
  return RGB(e.red, e.green, e.blue);
}

void DrawPixels(CDC& dc, int x, int y, int width, int height,
                const std::function<std::optional<COLORREF>(int, int)>& color) {
  if (!dc.m_hDC || width <= 0 || height <= 0) return;
  dc.m_hDC->Draw([&](gfx::Context& ctx, const gfx::Palette& palette) {
    // Clipping first keeps the row writes below inside the surface.
    const gfx::Rect clip = gfx::Intersect(ctx.GetClipRect(), gfx::Rect{x, y, x + width, y + height});
    ctx.MarkDrawn(clip);
    for (int py = clip.top; py < clip.bottom; ++py) {
      std::uint8_t* row = ctx.Row(py);
      for (int px = clip.left; px < clip.right; ++px) {
        // The callback gets picture coordinates even when clipped: with x = 10 and a clip that
        // starts at 12, the first column asked for is 2.
        const std::optional<COLORREF> c = color(px - x, py - y);
        // A transparent pixel keeps what is already there, though the area marked as drawn
        // includes it.
        if (!c) continue;
        row[px] = static_cast<std::uint8_t>(
            gfx::NearestIndex(palette.data(), gfx::kPaletteSize, GetRValue(*c), GetGValue(*c), GetBValue(*c)));
      }
    }
  });
}

}  // namespace plat::ui

HBITMAP LoadBitmap(HINSTANCE hInstance, LPCTSTR lpBitmapName) {
  HRSRC found = FindResource(hInstance, lpBitmapName, RT_BITMAP);
  if (!found) return nullptr;
  const auto* data = static_cast<const std::uint8_t*>(LockResource(LoadResource(hInstance, found)));
  std::unique_ptr<gfx::Bitmap> decoded = gfx::DecodeBmp(data, SizeofResource(hInstance, found), true);
  if (!decoded) return nullptr;
  auto object = std::make_shared<plat::ui::BitmapObject>();
  object->bitmap = std::move(*decoded);
  return static_cast<HBITMAP>(plat::ui::AddObject(std::move(object)));
}

BOOL CBitmap::LoadBitmap(UINT nIDResource) {
  return LoadBitmap(MAKEINTRESOURCE(static_cast<int>(nIDResource)));
}

BOOL CBitmap::LoadBitmap(LPCTSTR lpszResourceName) {
  return Attach(::LoadBitmap(AfxGetResourceHandle(), lpszResourceName));
}

// Returns the size of the structure, or 0 without a bitmap or a destination. bmBits points into
// the object's own pixels, so it must not be used after the bitmap is gone.
int CBitmap::GetBitmap(BITMAP* pBitMap) const {
  auto* object = static_cast<plat::ui::BitmapObject*>(m_hObject);
  if (!object || !pBitMap) return 0;
  const gfx::Bitmap& b = object->bitmap;
  *pBitMap = BITMAP{0, b.width, b.height, b.bytesPerLine, 1, static_cast<WORD>(b.bitsPerPixel),
                    const_cast<std::uint8_t*>(b.pixels.data())};
  return static_cast<int>(sizeof(BITMAP));
}

CBitmap* CBitmap::FromHandle(HBITMAP hBitmap) {
  return static_cast<CBitmap*>(WrapperFor(hBitmap, [] { return static_cast<CGdiObject*>(new CBitmap); }));
}
