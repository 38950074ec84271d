#pragma once
// Drawing objects: pens, brushes, fonts and palettes, and the stock ones. A handle stays valid
// until DeleteObject; a device context that has an object selected keeps it alive until it is
// deselected, so deleting a selected object never leaves the context dangling. Stock objects
// are never deleted. Any thread may make and use them.
#include <memory>

#include "platform/gfx/Font.h"
#include "platform/gfx/Palette.h"
#include "platform/ui/CObject.h"
#include "platform/ui/WinConst.h"

class CGdiObject;
class CDC;

struct LOGFONT {
  LONG lfHeight;  // negative: character height in pixels; positive: cell height
  LONG lfWidth;
  LONG lfEscapement;
  LONG lfOrientation;
  LONG lfWeight;
  BYTE lfItalic;
  BYTE lfUnderline;
  BYTE lfStrikeOut;
  BYTE lfCharSet;
  BYTE lfOutPrecision;
  BYTE lfClipPrecision;
  BYTE lfQuality;
  BYTE lfPitchAndFamily;
  char lfFaceName[32];
};
using LPLOGFONT = LOGFONT*;

namespace plat::ui {

struct GdiObject : std::enable_shared_from_this<GdiObject> {
  virtual ~GdiObject();
  bool stock = false;
  std::unique_ptr<CGdiObject> wrapper;  // the CGdiObject that FromHandle answers
};

struct PenObject : GdiObject {
  int style = PS_SOLID;
  int width = 1;
  COLORREF color = 0;
};

struct BrushObject : GdiObject {
  bool hollow = false;
  COLORREF color = 0;
};

struct FontObject : GdiObject {
  LOGFONT logFont{};
  std::shared_ptr<const gfx::Font> font;  // never null
};

// The object of a handle, kept alive by the caller's reference; null for a deleted handle.
std::shared_ptr<GdiObject> Share(HGDIOBJ handle);

// The kit font for a logical font; fonts are made once per face, height, weight and slant.
std::shared_ptr<const gfx::Font> FontFor(const LOGFONT& logFont);

}  // namespace plat::ui

struct PaletteObject : plat::ui::GdiObject {
  gfx::Palette entries{};
  int count = 0;
};

// --- The MFC-shaped wrappers ---------------------------------------------------------------------

class CGdiObject : public CObject {
 public:
  CGdiObject() = default;
  ~CGdiObject() override;
  CGdiObject(const CGdiObject&) = delete;
  CGdiObject& operator=(const CGdiObject&) = delete;

  HGDIOBJ m_hObject = nullptr;
  operator HGDIOBJ() const { return m_hObject; }  // NOLINT
  HGDIOBJ GetSafeHandle() const { return m_hObject; }
  // Takes over a handle: this object deletes it.
  BOOL Attach(HGDIOBJ hObject);
  HGDIOBJ Detach();
  BOOL DeleteObject();
  BOOL CreateStockObject(int nIndex);

 protected:
  // The wrapper of a handle that FromHandle answers, made with `make` on first use; it does
  // not delete the handle.
  static CGdiObject* WrapperFor(HGDIOBJ handle, CGdiObject* (*make)());

  bool m_owned = true;
};

class CPen : public CGdiObject {
 public:
  CPen() = default;
  CPen(int nPenStyle, int nWidth, COLORREF crColor) { CreatePen(nPenStyle, nWidth, crColor); }
  BOOL CreatePen(int nPenStyle, int nWidth, COLORREF crColor);
  operator HPEN() const { return static_cast<HPEN>(m_hObject); }  // NOLINT
  static CPen* FromHandle(HPEN hPen);
};

class CBrush : public CGdiObject {
 public:
  CBrush() = default;
  explicit CBrush(COLORREF crColor) { CreateSolidBrush(crColor); }
  BOOL CreateSolidBrush(COLORREF crColor);
  operator HBRUSH() const { return static_cast<HBRUSH>(m_hObject); }  // NOLINT
  static CBrush* FromHandle(HBRUSH hBrush);
};

class CFont : public CGdiObject {
 public:
  // nPointSize in tenths of a point, scaled by the context's (or the display's) logical
  // pixels per inch.
  BOOL CreatePointFont(int nPointSize, LPCTSTR lpszFaceName, CDC* pDC = nullptr);
  BOOL CreatePointFontIndirect(const LOGFONT* lpLogFont, CDC* pDC = nullptr);
  BOOL CreateFontIndirect(const LOGFONT* lpLogFont);
  int GetLogFont(LOGFONT* pLogFont) const;
  operator HFONT() const { return static_cast<HFONT>(m_hObject); }  // NOLINT
  static CFont* FromHandle(HFONT hFont);
};

class CPalette : public CGdiObject {
 public:
  BOOL CreatePalette(const LOGPALETTE* lpLogPalette);
  int GetEntryCount() const;
  UINT GetPaletteEntries(UINT nStartIndex, UINT nNumEntries, PALETTEENTRY* lpPaletteColors) const;
  UINT GetNearestPaletteIndex(COLORREF crColor) const;
  operator HPALETTE() const { return static_cast<HPALETTE>(m_hObject); }  // NOLINT
  static CPalette* FromHandle(HPALETTE hPalette);
};

HPEN CreatePen(int nPenStyle, int nWidth, COLORREF crColor);
HBRUSH CreateSolidBrush(COLORREF crColor);
HFONT CreateFontIndirect(const LOGFONT* lpLogFont);
HPALETTE CreatePalette(const LOGPALETTE* lpLogPalette);
BOOL DeleteObject(HGDIOBJ hObject);
HGDIOBJ GetStockObject(int nIndex);
// The layer's system colours (the static colours of a palette display) and their brushes.
COLORREF GetSysColor(int nIndex);
HBRUSH GetSysColorBrush(int nIndex);
