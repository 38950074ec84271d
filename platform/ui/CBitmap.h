#pragma once
// Bitmaps: pictures loaded from the program's bitmap resources (8-bit Windows bitmaps with
// their own colour table) and drawn into device contexts, each colour to the nearest entry of
// the context's palette.
#include <cstdint>
#include <functional>
#include <optional>

#include "platform/gfx/Bitmap.h"
#include "platform/ui/CGdiObject.h"

class CDC;

struct BITMAP {
  LONG bmType;
  LONG bmWidth;
  LONG bmHeight;
  LONG bmWidthBytes;
  WORD bmPlanes;
  WORD bmBitsPixel;
  LPVOID bmBits;
};

namespace plat::ui {

struct BitmapObject : GdiObject {
  gfx::Bitmap bitmap;
  // The colour of pixel (x, y), top row first.
  COLORREF ColorAt(int x, int y) const;
};

// Draws a width x height picture at (x, y) of the context: `color` answers the colour of each
// pixel (x, y of the picture) or nothing where the picture is transparent. Colours go to the
// nearest entry of the context's palette.
void DrawPixels(CDC& dc, int x, int y, int width, int height,
                const std::function<std::optional<COLORREF>(int, int)>& color);

}  // namespace plat::ui

class CBitmap : public CGdiObject {
 public:
  BOOL LoadBitmap(UINT nIDResource);
  BOOL LoadBitmap(LPCTSTR lpszResourceName);
  int GetBitmap(BITMAP* pBitMap) const;
  operator HBITMAP() const { return static_cast<HBITMAP>(m_hObject); }  // NOLINT
  static CBitmap* FromHandle(HBITMAP hBitmap);
};

// The program's bitmap resource of that name ("#156" or MAKEINTRESOURCE(156)); null when there
// is none or it cannot be read.
HBITMAP LoadBitmap(HINSTANCE hInstance, LPCTSTR lpBitmapName);
